'use strict';
// Input checks that answer 400 with a Chinese message naming the field.

const { HttpError } = require('./http');

function bad(message) {
  return new HttpError(400, message);
}

function isObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

function body(v) {
  if (!isObject(v)) throw bad('请求体必须是 JSON 对象');
  return v;
}

function text(v, field, { min = 0, max = 200, optional = false, trim = false } = {}) {
  if (v === undefined || v === null) {
    if (optional) return null;
    throw bad(`缺少字段 ${field}`);
  }
  if (typeof v !== 'string') throw bad(`字段 ${field} 必须是字符串`);
  const s = trim ? v.trim() : v;
  if (s.length < min) throw bad(min <= 1 ? `字段 ${field} 不能为空` : `字段 ${field} 至少 ${min} 个字符`);
  if (s.length > max) throw bad(`字段 ${field} 不能超过 ${max} 个字符`);
  return s;
}

function int(v, field, { min = -Number.MAX_SAFE_INTEGER, max = Number.MAX_SAFE_INTEGER, optional = false } = {}) {
  if (v === undefined || v === null) {
    if (optional) return null;
    throw bad(`缺少字段 ${field}`);
  }
  if (typeof v !== 'number' || !Number.isInteger(v)) throw bad(`字段 ${field} 必须是整数`);
  if (v < min || v > max) throw bad(`字段 ${field} 必须在 ${min} 到 ${max} 之间`);
  return v;
}

function num(v, field, { min = -Infinity, max = Infinity, optional = false } = {}) {
  if (v === undefined || v === null) {
    if (optional) return null;
    throw bad(`缺少字段 ${field}`);
  }
  if (typeof v !== 'number' || !Number.isFinite(v)) throw bad(`字段 ${field} 必须是数字`);
  if (v < min || v > max) throw bad(`字段 ${field} 必须在 ${min} 到 ${max} 之间`);
  return v;
}

function oneOf(v, field, values) {
  if (!values.includes(v)) throw bad(`字段 ${field} 取值无效`);
  return v;
}

function array(v, field, { max = 1000, optional = false } = {}) {
  if (v === undefined || v === null) {
    if (optional) return null;
    throw bad(`缺少字段 ${field}`);
  }
  if (!Array.isArray(v)) throw bad(`字段 ${field} 必须是数组`);
  if (v.length > max) throw bad(`字段 ${field} 最多 ${max} 项`);
  return v;
}

// Query integer: digits only.
function queryInt(v, field, { min, max, fallback }) {
  if (v === null || v === undefined || v === '') return fallback;
  if (!/^\d{1,9}$/.test(v)) throw bad(`参数 ${field} 必须是整数`);
  const n = Number(v);
  if (n < min || n > max) throw bad(`参数 ${field} 必须在 ${min} 到 ${max} 之间`);
  return n;
}

// Positive decimal id from a path segment.
function id(v, notFound) {
  if (!/^\d{1,9}$/.test(v)) throw new HttpError(404, notFound);
  return Number(v);
}

// Position combinations: lists of ascending distinct indexes 0..4.
function combos(v, field, { size = null, max = 32 } = {}) {
  array(v, field, { max });
  if (v.length === 0) throw bad(`字段 ${field} 不能为空`);
  return v.map((c) => {
    if (!Array.isArray(c) || c.length === 0 || c.length > 5) throw bad(`字段 ${field} 格式错误`);
    c.forEach((p, i) => {
      if (!Number.isInteger(p) || p < 0 || p > 4 || (i > 0 && p <= c[i - 1])) throw bad(`字段 ${field} 的位置无效`);
    });
    if (size !== null && c.length !== size) throw bad(`字段 ${field} 与玩法不符`);
    return [...c];
  });
}

module.exports = { bad, isObject, body, text, int, num, oneOf, array, queryInt, id, combos };
