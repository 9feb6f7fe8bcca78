'use strict';
// Real draws from an operator (`--draws feed`): who may report them, the
// checks each one passes, and the route that takes one draw or a list.

const crypto = require('node:crypto');
const L = require('./lottery');
const { HttpError } = require('./http');
const v = require('./validate');

const SKEW_MS = 60000; // the operator's clock may run a little ahead of ours
const MAX_LIST = 5000;
const CODE = /^[0-9](,[0-9]){4}$/;
const TIME = /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/;

// Compares hashes, so neither the length nor the content of the key leaks through timing.
function sameSecret(given, key) {
  const hash = (s) => crypto.createHash('sha256').update(String(s)).digest();
  return crypto.timingSafeEqual(hash(given), hash(key));
}

// The ingest key (X-Ingest-Key, or as the bearer token) or an administrator's token.
async function authorize(rq, key) {
  const header = rq.req.headers['x-ingest-key'];
  if (header !== undefined) {
    if (key && typeof header === 'string' && sameSecret(header.trim(), key)) return;
    throw new HttpError(401, '开奖录入密钥无效');
  }
  const token = rq.bearer();
  if (key && token && sameSecret(token, key)) return;
  await rq.admin();
}

const conflict = (issue, known, code) => new HttpError(409, `第 ${issue} 期已有开奖号码 ${known}，与提交的 ${code} 不同`);

// One reported draw -> { kind, k, issue, code, openMs, known } or throws
// HttpError: 400 for a malformed draw, 409 for a different code of a known issue.
function checkDraw(raw, engine, book) {
  if (!v.isObject(raw)) throw v.bad('开奖记录必须是 JSON 对象');
  const lotteryCode = v.text(raw.lotteryCode, 'lotteryCode', { max: 32 });
  const kind = L.BY_CODE.get(lotteryCode);
  if (!kind) throw v.bad(`未知的彩种代码 ${lotteryCode}`);
  const issue = v.text(raw.issue, 'issue', { max: 32 });
  const k = L.kOfIssue(kind, issue);
  // Only the canonical spelling: "20260521-957" would be a second name for one draw.
  if (k === null || L.issueOf(kind, k) !== issue) {
    const example = L.issueOf(kind, L.scheduledLatest(kind, engine.clock.now(), engine.clock));
    throw v.bad(`期号 ${issue} 不符合${kind.name}的期号格式（例如 ${example}）`);
  }
  const code = v.text(raw.code, 'code', { max: 32 });
  if (!CODE.test(code)) throw v.bad('开奖号码必须是 5 个 0–9 的数字，以英文逗号分隔，例如 1,2,3,4,5');

  const clock = engine.clock;
  const now = clock.now();
  const scheduled = L.scheduledOpen(kind, k, clock);
  if (scheduled > now + SKEW_MS) throw v.bad(`第 ${issue} 期尚未到开奖时间（${clock.format(scheduled)}）`);
  let openMs = scheduled;
  const openDate = v.text(raw.openDate, 'openDate', { max: 32, optional: true });
  if (openDate !== null) {
    openMs = TIME.test(openDate) ? clock.parseLocal(openDate) : null;
    if (openMs === null) throw v.bad('字段 openDate 格式应为 YYYY-MM-DD HH:MM:SS');
    if (openMs > now + SKEW_MS) throw v.bad(`开奖时间 ${openDate} 晚于服务器当前时间`);
    if (openMs < scheduled - SKEW_MS) throw v.bad(`开奖时间 ${openDate} 早于第 ${issue} 期的开奖时刻 ${clock.format(scheduled)}`);
  }

  const known = book.get(kind.code, k);
  if (known && known.code !== code) throw conflict(issue, known.code, code);
  return { kind, k, issue, code, openMs, known: !!known };
}

// Checks and records a list of draws. Accepted draws are in the database
// before any of them is verified or pushed; then the leading process moves
// their lotteries on in issue order (app.feed).
async function ingest(app, list) {
  const results = [];
  const checked = [];
  list.forEach((raw, index) => {
    // Enough of a refused draw for the operator to find it in the file.
    const echo = {};
    for (const key of ['lotteryCode', 'issue']) if (typeof raw?.[key] === 'string') echo[key] = raw[key].slice(0, 32);
    try {
      const d = checkDraw(raw, app.engine, app.book);
      const result = { index, lotteryCode: d.kind.code, issue: d.issue, status: d.known ? 'duplicate' : 'accepted' };
      if (!d.known) checked.push({ d, result });
      results.push(result);
    } catch (err) {
      if (!(err instanceof HttpError)) throw err;
      results.push({ index, ...echo, status: 'refused', error: err.message, httpStatus: err.status });
    }
  });
  // Another request, here or on another process, may have stored the same issue meanwhile.
  const before = await app.book.store(app.db, checked.map((c) => c.d));
  const fresh = [];
  checked.forEach(({ d, result }, i) => {
    if (before[i] === null) fresh.push({ d, result });
    else if (before[i] === d.code) result.status = 'duplicate';
    else Object.assign(result, { status: 'refused', error: conflict(d.issue, before[i], d.code).message, httpStatus: 409 });
  });
  fresh.sort((a, b) => a.d.k - b.d.k);
  const pushed = await app.feed.reported(fresh.map(({ d }) => ({ lotteryCode: d.kind.code, k: d.k, code: d.code, openMs: d.openMs })));
  fresh.forEach(({ result }, i) => { result.pushed = pushed[i]; });
  return results;
}

function register(router, app) {
  router.add('POST', '/api/admin/draws', async (rq) => {
    await authorize(rq, app.options.ingestKey);
    if (!app.book) throw new HttpError(409, '服务器使用模拟开奖（--draws sim），不接受外部开奖');
    const body = await rq.body();
    if (v.isObject(body) && Object.prototype.hasOwnProperty.call(body, 'draws')) {
      const results = await ingest(app, v.array(body.draws, 'draws', { max: MAX_LIST }));
      const count = (status) => results.filter((r) => r.status === status).length;
      for (const r of results) delete r.httpStatus;
      return { data: { accepted: count('accepted'), duplicate: count('duplicate'), refused: count('refused'), results } };
    }
    const [result] = await ingest(app, [body]);
    if (result.status === 'refused') throw new HttpError(result.httpStatus, result.error);
    delete result.index;
    return { data: result };
  });
}

module.exports = { register, checkDraw, authorize, SKEW_MS };
