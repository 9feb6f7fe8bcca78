#!/usr/bin/env node
'use strict';
// Sends real draws from CSV or JSON files to a server running `--draws feed`,
// e.g. to back-fill history. The server does every check; this tool only
// reads the files, sends them in batches and reports what was refused where.

const fs = require('node:fs');

const USAGE = `用法: node tools/post-draws.js [选项] 文件...
  --url URL         服务器地址（默认 http://127.0.0.1:8787，或环境变量 ORVANE_URL）
  --key KEY         开奖录入密钥（推荐用环境变量 ORVANE_INGEST_KEY，命令行参数对本机其他用户可见）
  --token TOKEN     管理员登录令牌，代替录入密钥（或 ORVANE_TOKEN）
  --lottery CODE    文件中没有彩种列时使用的彩种代码
  --batch N         每次请求的条数（默认 1000，最多 5000）
  --help            显示本帮助

CSV：第一行是列名，需要 issue 与 code 列，可选 lotteryCode（或 lottery_code、lottery）
与 openDate（或 open_date、opendate）列；含逗号的号码加双引号，如 "1,2,3,4,5"，
也可写成 12345 或 1 2 3 4 5。
JSON：开奖记录数组、{"draws": [...]}，或历史接口的回答 {"data": [...]}。
全部接受时退出码为 0，有被拒绝的记录时为 1，参数或读取错误为 2。`;

const COLUMNS = {
  lotteryCode: ['lotterycode', 'lottery_code', 'lottery'],
  issue: ['issue'],
  code: ['code'],
  openDate: ['opendate', 'open_date'],
};

function parseArgs(argv, env) {
  const opts = {
    url: env.ORVANE_URL || 'http://127.0.0.1:8787', key: env.ORVANE_INGEST_KEY || null, token: env.ORVANE_TOKEN || null,
    lottery: null, batch: 1000, files: [], help: false,
  };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--help') {
      opts.help = true;
    } else if (['--url', '--key', '--token', '--lottery', '--batch'].includes(arg)) {
      if (i + 1 >= argv.length) throw new Error(`选项 ${arg} 缺少取值`);
      opts[arg.slice(2)] = argv[++i];
    } else if (arg.startsWith('--')) {
      throw new Error(`未知选项: ${arg}`);
    } else {
      opts.files.push(arg);
    }
  }
  if (!/^\d+$/.test(String(opts.batch)) || Number(opts.batch) < 1 || Number(opts.batch) > 5000) throw new Error('--batch 需要 1 到 5000 之间的整数');
  opts.batch = Number(opts.batch);
  if (!opts.help && opts.files.length === 0) throw new Error('没有给出文件');
  if (!opts.help && !opts.key && !opts.token) throw new Error('需要录入密钥（--key 或 ORVANE_INGEST_KEY）或管理员令牌（--token）');
  opts.url = opts.url.replace(/\/+$/, '');
  return opts;
}

// RFC 4180 rows: quoted fields may hold commas, quotes ("") and line breaks.
// Each row carries the line it starts on.
function parseCsv(text) {
  const rows = [];
  let row = [];
  let field = '';
  let quoted = false;
  let line = 1;
  let rowLine = 1;
  const endField = () => {
    row.push(field);
    field = '';
  };
  const endRow = () => {
    endField();
    if (row.length > 1 || row[0].trim() !== '') rows.push({ line: rowLine, fields: row });
    row = [];
  };
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === '\n') line++;
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        i++;
      } else if (c === '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c === '"' && field === '') {
      quoted = true;
    } else if (c === ',') {
      endField();
    } else if (c === '\n') {
      endRow();
      rowLine = line;
    } else if (c !== '\r') {
      field += c;
    }
  }
  if (field !== '' || row.length) endRow();
  return rows;
}

// "12345", "1 2 3 4 5", "1|2|3|4|5" -> "1,2,3,4,5"; anything else goes as it
// is, so the server's refusal names the problem.
function normaliseCode(code) {
  if (Array.isArray(code)) code = code.join(',');
  if (typeof code === 'number') code = String(code).padStart(5, '0');
  if (typeof code !== 'string') return code;
  const digits = code.replace(/[\s,|]/g, '');
  return /^\d{5}$/.test(digits) ? digits.split('').join(',') : code.trim();
}

function normalise(raw, lottery) {
  const pick = (names) => {
    for (const [key, value] of Object.entries(raw)) if (names.includes(key.toLowerCase()) && value !== '') return value;
    return undefined;
  };
  const draw = { lotteryCode: pick(COLUMNS.lotteryCode) ?? lottery ?? undefined, issue: pick(COLUMNS.issue), code: normaliseCode(pick(COLUMNS.code)) };
  const openDate = pick(COLUMNS.openDate);
  if (openDate !== undefined) draw.openDate = openDate;
  if (typeof draw.issue === 'number') draw.issue = String(draw.issue);
  return draw;
}

// File text -> [{ where, draw }]
function readDraws(name, text, lottery) {
  const trimmed = text.replace(/^\uFEFF/, '').trim();
  if (trimmed.startsWith('[') || trimmed.startsWith('{')) {
    let parsed;
    try {
      parsed = JSON.parse(trimmed);
    } catch (err) {
      throw new Error(`${name}: 不是有效的 JSON（${err.message}）`);
    }
    const list = Array.isArray(parsed) ? parsed : parsed?.draws ?? parsed?.data;
    if (!Array.isArray(list)) throw new Error(`${name}: JSON 应为数组、{"draws": [...]} 或 {"data": [...]}`);
    return list.map((raw, i) => ({ where: `${name}#${i + 1}`, draw: raw && typeof raw === 'object' ? normalise(raw, lottery) : raw }));
  }
  const rows = parseCsv(trimmed);
  if (rows.length === 0) return [];
  const header = rows[0].fields.map((h) => h.trim());
  const known = Object.values(COLUMNS).flat();
  if (!header.some((h) => known.includes(h.toLowerCase()))) throw new Error(`${name}: 第一行应是列名（issue、code 等）`);
  return rows.slice(1).map(({ line, fields }) => {
    const raw = {};
    header.forEach((h, i) => { raw[h] = (fields[i] ?? '').trim(); });
    return { where: `${name}:${line}`, draw: normalise(raw, lottery) };
  });
}

async function post(opts, draws) {
  const headers = { 'Content-Type': 'application/json' };
  if (opts.key) headers['X-Ingest-Key'] = opts.key;
  else headers.Authorization = `Bearer ${opts.token}`;
  const res = await fetch(`${opts.url}/api/admin/draws`, { method: 'POST', headers, body: JSON.stringify({ draws }) });
  const text = await res.text();
  let body = null;
  try {
    body = JSON.parse(text);
  } catch {
    // reported below
  }
  if (!res.ok || !body?.ok) throw new Error(`服务器回答 ${res.status}: ${body?.error ?? text.slice(0, 200)}`);
  return body.data;
}

// Returns the exit code.
async function run(opts, out = process.stdout, err = process.stderr) {
  const items = [];
  for (const name of opts.files) items.push(...readDraws(name, fs.readFileSync(name, 'utf8'), opts.lottery));
  const total = { accepted: 0, duplicate: 0, refused: 0 };
  for (let at = 0; at < items.length; at += opts.batch) {
    const batch = items.slice(at, at + opts.batch);
    const data = await post(opts, batch.map((x) => x.draw));
    for (const key of Object.keys(total)) total[key] += data[key];
    for (const r of data.results) if (r.status === 'refused') err.write(`${batch[r.index].where}: ${r.error}\n`);
  }
  out.write(`共 ${items.length} 条：接受 ${total.accepted}，重复 ${total.duplicate}，拒绝 ${total.refused}\n`);
  return total.refused > 0 ? 1 : 0;
}

async function main() {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2), process.env);
  } catch (e) {
    process.stderr.write(`${e.message}\n${USAGE}\n`);
    process.exit(2);
  }
  if (opts.help) {
    process.stdout.write(`${USAGE}\n`);
    return;
  }
  try {
    process.exitCode = await run(opts);
  } catch (e) {
    process.stderr.write(`${e.message}\n`);
    process.exitCode = 2;
  }
}

if (require.main === module) main();

module.exports = { parseArgs, parseCsv, normaliseCode, readDraws, run };
