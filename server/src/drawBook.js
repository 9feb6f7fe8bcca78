'use strict';
// Draws an operator reported (`--draws feed`), per lottery in issue order.
// The database holds them (table reported_draws, one row per lottery and
// issue); this is the in-memory index the engine reads synchronously. An
// accepted draw never changes, so adding one twice is harmless.

const fs = require('node:fs');
const path = require('node:path');
const L = require('./lottery');

// Where the file store kept them; imported once, then moved aside.
const FILE = 'orvane-draws.jsonl';
const IMPORTED = '.imported';

// Index of the first element of the ascending `list` greater than `k`.
function upperBound(list, k) {
  let lo = 0;
  let hi = list.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (list[mid] <= k) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

const INSERT = 'INSERT INTO reported_draws (lottery_code, issue, code, open_ms) VALUES (?, ?, ?, ?) ON CONFLICT (lottery_code, issue) DO NOTHING';

class DrawBook {
  constructor() {
    this.lotteries = new Map(L.CATALOGUE.map((kind) => [kind.code, { kind, ks: [], draws: new Map() }]));
  }

  // Everything stored; rows already known stay as they are.
  async load(db) {
    for (const r of await db.all('SELECT lottery_code, issue, code, open_ms FROM reported_draws')) {
      const kind = L.BY_CODE.get(r.lottery_code);
      const k = kind ? L.kOfIssue(kind, r.issue) : null;
      if (k !== null) this.put(kind.code, k, r.code, Number(r.open_ms));
    }
    return this;
  }

  // Stores draws ({kind, issue, code, openMs}) in one transaction. The
  // database decides between two reports of one issue, whichever process
  // took them: -> per draw, null when this call stored it, else the code
  // stored before.
  async store(db, draws) {
    if (!draws.length) return [];
    return db.tx(async (t) => {
      const out = [];
      for (const d of draws) {
        const { changes } = await t.run(INSERT, [d.kind.code, d.issue, d.code, d.openMs]);
        if (changes === 1) {
          out.push(null);
        } else {
          const row = await t.get('SELECT code FROM reported_draws WHERE lottery_code = ? AND issue = ?', [d.kind.code, d.issue]);
          out.push(row.code);
        }
      }
      return out;
    });
  }

  get(code, k) {
    return this.lotteries.get(code).draws.get(k);
  }

  maxK(code) {
    const { ks } = this.lotteries.get(code);
    return ks.length ? ks[ks.length - 1] : null;
  }

  // Draw numbers newest first, within [lo, hi], at most `limit`.
  newest(code, { lo = -Infinity, hi = Infinity, limit }) {
    const { ks } = this.lotteries.get(code);
    const out = [];
    for (let i = upperBound(ks, hi) - 1; i >= 0 && ks[i] >= lo && out.length < limit; i--) out.push(ks[i]);
    return out;
  }

  // Draw numbers above `k`, oldest first.
  after(code, k) {
    const { ks } = this.lotteries.get(code);
    return ks.slice(upperBound(ks, k));
  }

  put(code, k, digits, openMs) {
    const { ks, draws } = this.lotteries.get(code);
    if (draws.has(k)) return;
    draws.set(k, { code: digits, openMs });
    if (!ks.length || ks[ks.length - 1] < k) ks.push(k);
    else ks.splice(upperBound(ks, k), 0, k);
  }
}

function parseLine(line) {
  let d;
  try {
    d = JSON.parse(line);
  } catch {
    return null;
  }
  const kind = d && L.BY_CODE.get(d.lotteryCode);
  const k = kind ? L.kOfIssue(kind, d.issue) : null;
  if (k === null || typeof d.code !== 'string' || !Number.isFinite(d.openMs)) return null;
  return { kind, issue: L.issueOf(kind, k), code: d.code, openMs: d.openMs };
}

// Moves the draws of a file-store data directory into the database, once:
// the file is renamed afterwards, never deleted. A damaged line other than
// the last stops the start: going on without those draws would rewrite
// history. Returns how many draws the file held, or null without a file.
async function importDrawFile(db, dir, { log = () => {} } = {}) {
  if (!dir) return null;
  const file = path.join(dir, FILE);
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (err) {
    if (err.code === 'ENOENT') return null;
    throw err;
  }
  const lines = text.split('\n');
  const draws = [];
  for (let i = 0; i < lines.length; i++) {
    if (lines[i] === '') continue;
    const d = parseLine(lines[i]);
    if (d) {
      draws.push(d);
      continue;
    }
    // A kill during an append cuts the last line short; it was never acknowledged.
    if (i !== lines.length - 1) throw new Error(`${file}: 第 ${i + 1} 行已损坏`);
    log(`[draws] 丢弃 ${FILE} 末尾未写完的一行`);
  }
  await db.tx(async (t) => {
    for (const d of draws) await t.run(INSERT, [d.kind.code, d.issue, d.code, d.openMs]);
  });
  fs.renameSync(file, `${file}${IMPORTED}`);
  log(`[draws] 已从 ${FILE} 导入 ${draws.length} 期开奖`);
  return draws.length;
}

module.exports = { DrawBook, importDrawFile, FILE, IMPORTED };
