'use strict';
// The users' manual plans: checked on submit, stored per user, and verified
// against every draw of their lottery (the client verifies too; what we
// return on the next load is the record of truth).

const L = require('./lottery');
const { PLAY_TYPES, countHitUnits, readDigits } = require('./rules');
const v = require('./validate');

const MAX_PLANS_PER_USER = 2000;
const MAX_NUMBERS_PER_USER = 1000000; // about 8 MB of stored numbers
const STATUSES = ['inProgress', 'win', 'lose'];

// Fields that may arrive as JSON text inside a string.
function lenient(value, field) {
  if (typeof value !== 'string') return value;
  if (value === '') return null;
  try {
    return JSON.parse(value);
  } catch {
    throw v.bad(`字段 ${field} 不是有效的 JSON`);
  }
}

function digitList(list, field) {
  v.array(list, field, { max: 10 });
  const seen = new Set();
  for (const d of list) {
    if (!Number.isInteger(d) || d < 0 || d > 9 || seen.has(d)) throw v.bad(`字段 ${field} 只能包含不重复的数字 0–9`);
    seen.add(d);
  }
  return [...list];
}

// The parts of a plan that never change after it was submitted, and the ones
// each draw updates: a verification rewrites the small part only.
const BET_FIELDS = ['lotteryType', 'playType', 'startIssue', 'endIssue', 'totalPeriods', 'selectedNumbers', 'unitCost',
  'odds', 'totalBets', 'multipliers', 'extraCombos', 'singleStyleNumbers', 'createdAt'];
const PROGRESS_FIELDS = ['status', 'currentPeriodIndex', 'winAtPeriod', 'winCode', 'periodResults'];

function pick(obj, fields) {
  const out = {};
  for (const f of fields) out[f] = obj[f];
  return out;
}

// When a finished plan was decided; a plan that arrives already finished
// counts from the time it was made.
function finishedAt(plan) {
  if (plan.status === 'inProgress') return null;
  return plan.finishedAt || plan.createdAt;
}

// Column values after the owner, shared with the import of old data files.
const PLAN_COLUMNS = 'lottery_type, play_type, created_at, status, number_count, bet, progress, finished_at';
function planColumns(plan) {
  return [plan.lotteryType, plan.playType, plan.createdAt, plan.status, plan.singleStyleNumbers.length,
    JSON.stringify(pick(plan, BET_FIELDS)), JSON.stringify(pick(plan, PROGRESS_FIELDS)), finishedAt(plan)];
}

const MAX_PAGE_SIZE = 500;

// A user's plans, narrowed by lottery name and play type when those are not
// empty; listing, paging and clearing must all agree on it.
const MINE = "owner_id = ? AND (CAST(? AS TEXT) = '' OR lottery_type = ?) AND (CAST(? AS TEXT) = '' OR play_type = ?)";
const mineArgs = (userId, lotteryName, playType) => [userId, lotteryName, lotteryName, playType, playType];

function fromRow(r, bet = JSON.parse(r.bet)) {
  return { id: String(r.id), ...bet, ...JSON.parse(r.progress) };
}

class Plans {
  constructor(db, engine, { log = () => {} } = {}) {
    this.db = db;
    this.engine = engine;
    this.log = log;
    this.bets = new Map(); // plan id -> parsed bet of a plan still in progress
    this.verifying = Promise.resolve();
  }

  // Verification runs after each draw, one draw at a time and in order.
  onDraw(kind) {
    this.verifying = this.verifying
      .then(() => this.verifyOpen(kind))
      .catch((err) => this.log(`[plans] 验证失败: ${err.message}`));
    return this.verifying;
  }

  idle() {
    return this.verifying;
  }

  async list(userId, lotteryName, playType) {
    const rows = await this.db.all(
      `SELECT id, bet, progress FROM plans WHERE ${MINE} ORDER BY created_at, id`,
      mineArgs(userId, lotteryName, playType),
    );
    return rows.map((r) => toWire(fromRow(r)));
  }

  // One page of what list answers, with the number of plans the filter matches.
  async listPage(userId, lotteryName, playType, { page = 1, pageSize = MAX_PAGE_SIZE } = {}) {
    const args = mineArgs(userId, lotteryName, playType);
    const size = Math.min(Math.max(pageSize, 1), MAX_PAGE_SIZE);
    const rows = await this.db.all(
      `SELECT id, bet, progress FROM plans WHERE ${MINE} ORDER BY created_at, id LIMIT ? OFFSET ?`,
      [...args, size, (page - 1) * size],
    );
    const total = await this.db.get(`SELECT COUNT(*) AS n FROM plans WHERE ${MINE}`, args);
    return { plans: rows.map((r) => toWire(fromRow(r))), total: Number(total.n), page, pageSize: size };
  }

  // The player's won and lost plans decided within [from, to) (local time
  // text, either end open when null), oldest first, one page of them; with
  // the number of such plans and of the plans still running.
  async finished(userId, { from = null, to = null, page = 1, pageSize = 200 } = {}) {
    const where = "owner_id = ? AND status <> 'inProgress' AND (CAST(? AS TEXT) IS NULL OR finished_at >= ?) AND (CAST(? AS TEXT) IS NULL OR finished_at < ?)";
    const args = [userId, from, from, to, to];
    const size = Math.min(Math.max(pageSize, 1), MAX_PAGE_SIZE);
    const rows = await this.db.all(
      `SELECT id, bet, progress, finished_at FROM plans WHERE ${where} ORDER BY finished_at, id LIMIT ? OFFSET ?`,
      [...args, size, (page - 1) * size],
    );
    const total = await this.db.get(`SELECT COUNT(*) AS n FROM plans WHERE ${where}`, args);
    const running = await this.db.get("SELECT COUNT(*) AS n FROM plans WHERE owner_id = ? AND status = 'inProgress'", [userId]);
    return {
      plans: rows.map((r) => ({ ...toWire(fromRow(r)), finishedAt: r.finished_at })),
      total: Number(total.n),
      page,
      pageSize: size,
      running: Number(running.n),
    };
  }

  async clear(userId, lotteryName, playType) {
    const r = await this.db.run(`DELETE FROM plans WHERE ${MINE}`, mineArgs(userId, lotteryName, playType));
    return r.changes;
  }

  async submit(userId, body) {
    const plan = this.parse(body);
    const mine = await this.db.get('SELECT COUNT(*) AS n, COALESCE(SUM(number_count), 0) AS numbers FROM plans WHERE owner_id = ?', [userId]);
    if (Number(mine.n) >= MAX_PLANS_PER_USER) {
      throw v.bad(`计划数量已达上限（${MAX_PLANS_PER_USER} 个），请先清空旧计划`);
    }
    if (Number(mine.numbers) + plan.singleStyleNumbers.length > MAX_NUMBERS_PER_USER) {
      throw v.bad('计划号码总量已达上限，请先清空旧计划');
    }
    plan.ownerId = userId;
    this.catchUp(plan);
    const row = await this.db.get(
      `INSERT INTO plans (owner_id, ${PLAN_COLUMNS}) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id`,
      [userId, ...planColumns(plan)],
    );
    plan.id = String(row.id);
    return plan;
  }

  parse(raw) {
    const b = v.body(raw);
    const kind = L.BY_NAME.get(v.text(b.lotteryType, 'lotteryType', { min: 1, max: 50 }));
    if (!kind) throw v.bad('未知的彩种');
    const playType = v.oneOf(b.playType, 'playType', PLAY_TYPES);
    const totalPeriods = v.int(b.totalPeriods, 'totalPeriods', { min: 1, max: 50 });
    const startIssue = v.text(b.startIssue, 'startIssue', { min: 1, max: 32 });
    const endIssue = v.text(b.endIssue, 'endIssue', { min: 1, max: 32 });
    const startK = L.kOfIssue(kind, startIssue);
    const endK = L.kOfIssue(kind, endIssue);
    if (startK === null || endK === null) throw v.bad('期号格式错误');
    if (endK - startK + 1 !== totalPeriods) throw v.bad('起止期号与期数不符');

    const selectedNumbers = {};
    const sel = lenient(b.selectedNumbers, 'selectedNumbers') ?? {};
    if (!v.isObject(sel)) throw v.bad('字段 selectedNumbers 必须是对象');
    for (const [key, digits] of Object.entries(sel)) {
      if (!/^[0-4]$/.test(key)) throw v.bad('字段 selectedNumbers 的位置无效');
      selectedNumbers[key] = digitList(digits, 'selectedNumbers');
    }

    const multipliers = v.array(lenient(b.multipliers, 'multipliers') ?? [], 'multipliers', { max: 50 })
      .map((m) => v.int(m, 'multipliers', { min: 1, max: 1000000 }));
    const extraCombos = v.array(lenient(b.extraCombos, 'extraCombos') ?? [], 'extraCombos', { max: 32 });
    if (extraCombos.length) v.combos(extraCombos, 'extraCombos');
    const singleStyleNumbers = v.array(lenient(b.singleStyleNumbers, 'singleStyleNumbers') ?? [], 'singleStyleNumbers', { max: 100000 });
    for (const n of singleStyleNumbers) {
      if (typeof n !== 'string' || !/^\d{1,5}$/.test(n)) throw v.bad('字段 singleStyleNumbers 只能包含 1–5 位数字文本');
    }
    const periodResults = v.array(lenient(b.periodResults, 'periodResults') ?? [], 'periodResults', { max: 50 }).map((r) => {
      if (!v.isObject(r)) throw v.bad('字段 periodResults 格式错误');
      return {
        issue: v.text(r.issue, 'periodResults.issue', { max: 32 }),
        code: v.text(r.code, 'periodResults.code', { max: 32 }),
        isHit: r.isHit === true || r.isHit === 1,
        multiplier: v.int(r.multiplier ?? 1, 'periodResults.multiplier', { min: 1, max: 1000000 }),
      };
    });
    const status = b.status == null ? 'inProgress' : v.oneOf(b.status, 'status', STATUSES);
    const createdAt = b.createdAt == null ? null : v.text(b.createdAt, 'createdAt', { max: 40 });
    const createdMs = (createdAt && (this.engine.clock.parseLocal(createdAt) ?? parseZoned(createdAt))) ?? this.engine.clock.now();

    return {
      id: '',
      lotteryType: kind.name,
      playType,
      startIssue,
      endIssue,
      totalPeriods,
      selectedNumbers,
      unitCost: v.num(b.unitCost, 'unitCost', { min: 0.0001, max: 1000000 }),
      odds: v.num(b.odds, 'odds', { min: 0.0001, max: 1000000 }),
      totalBets: v.int(b.totalBets, 'totalBets', { min: 0, max: 10000000 }),
      multipliers,
      extraCombos: extraCombos.map((c) => [...c]),
      singleStyleNumbers: [...singleStyleNumbers],
      status,
      currentPeriodIndex: v.int(b.currentPeriodIndex ?? 1, 'currentPeriodIndex', { min: 1, max: totalPeriods }),
      winAtPeriod: v.int(b.winAtPeriod ?? 0, 'winAtPeriod', { min: 0, max: totalPeriods }),
      winCode: v.text(b.winCode ?? '', 'winCode', { max: 32 }),
      periodResults,
      createdAt: this.engine.clock.formatMillis(createdMs),
    };
  }

  // Verifies every draw of the plan's range made so far that it has not seen;
  // true when something changed. Also covers a plan stored while a draw was
  // being verified elsewhere.
  catchUp(plan) {
    const kind = L.BY_NAME.get(plan.lotteryType);
    const startK = L.kOfIssue(kind, plan.startIssue);
    const last = Math.min(L.kOfIssue(kind, plan.endIssue), this.engine.current(kind.code));
    let changed = false;
    for (let k = startK; k <= last && plan.status === 'inProgress'; k++) {
      const rec = this.engine.record(kind.code, k);
      if (rec && this.verify(plan, kind, k, rec.issue, rec.code)) {
        changed = true;
        if (plan.status !== 'inProgress') plan.finishedAt = this.engine.clock.formatMillis(rec.openMs);
      }
    }
    return changed;
  }

  async verifyOpen(kind) {
    const rows = await this.db.all("SELECT id, bet, progress FROM plans WHERE status = 'inProgress' AND lottery_type = ?", [kind.name]);
    const changed = [];
    const seen = new Set();
    for (const r of rows) {
      seen.add(r.id);
      if (!this.bets.has(r.id)) this.bets.set(r.id, { bet: JSON.parse(r.bet), matcher: null });
      const cached = this.bets.get(r.id);
      const plan = fromRow(r, cached.bet);
      plan.cache = cached;
      if (this.catchUp(plan)) changed.push(plan);
    }
    for (const [id, cached] of this.bets) if (!seen.has(id) && cached.bet.lotteryType === kind.name) this.bets.delete(id);
    if (changed.length === 0) return;
    // One commit for the whole draw; only the verification fields are written.
    await this.db.tx(async (t) => {
      for (const p of changed) {
        await t.run('UPDATE plans SET status = ?, progress = ?, finished_at = ? WHERE id = ?',
          [p.status, JSON.stringify(pick(p, PROGRESS_FIELDS)), finishedAt(p), Number(p.id)]);
      }
    });
  }

  verify(plan, kind, k, issue, code) {
    const startK = L.kOfIssue(kind, plan.startIssue);
    const period = k - startK + 1;
    if (period < 1 || period > plan.totalPeriods) return false;
    if (plan.periodResults.some((r) => r.issue === issue)) return false;
    const hit = countHitUnits(plan.playType, this.betOf(plan), readDigits(code)) > 0;
    const m = plan.multipliers[period - 1] ?? 1;
    plan.periodResults.push({ issue, code, isHit: hit, multiplier: m });
    plan.currentPeriodIndex = period;
    if (hit) {
      plan.status = 'win';
      plan.winAtPeriod = period;
      plan.winCode = code;
    } else if (period < plan.totalPeriods) {
      plan.currentPeriodIndex = period + 1;
    } else {
      plan.status = 'lose';
    }
    return true;
  }

  // The bet in the form the hit rules read, kept while the plan is open.
  betOf(plan) {
    if (plan.cache?.matcher) return plan.cache.matcher;
    const bet = {
      selectedNumbers: new Map(Object.entries(plan.selectedNumbers).map(([p, ds]) => [Number(p), new Set(ds)])),
      combos: plan.extraCombos,
      numbers: new Set(plan.singleStyleNumbers),
    };
    if (plan.cache) plan.cache.matcher = bet;
    return bet;
  }
}

function parseZoned(text) {
  if (!/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(:\d{2}(\.\d+)?)?(Z|[+-]\d{2}:?\d{2})$/.test(text)) return null;
  const ms = Date.parse(text);
  return Number.isNaN(ms) ? null : ms;
}

function toWire(p) {
  return {
    id: p.id,
    lotteryType: p.lotteryType,
    playType: p.playType,
    startIssue: p.startIssue,
    endIssue: p.endIssue,
    totalPeriods: p.totalPeriods,
    selectedNumbers: p.selectedNumbers,
    unitCost: p.unitCost,
    odds: p.odds,
    totalBets: p.totalBets,
    multipliers: p.multipliers,
    extraCombos: p.extraCombos,
    singleStyleNumbers: p.singleStyleNumbers,
    status: p.status,
    currentPeriodIndex: p.currentPeriodIndex,
    winAtPeriod: p.winAtPeriod,
    winCode: p.winCode,
    periodResults: p.periodResults,
    createdAt: p.createdAt,
  };
}

module.exports = { Plans, toWire, planColumns, PLAN_COLUMNS, MAX_PAGE_SIZE };
