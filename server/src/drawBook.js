'use strict';
// Draws an operator reported (`--draws feed`), per lottery in issue order.
// With a data directory they are appended to their own file, one JSON line
// each. An accepted draw never changes, so the file only grows and a line
// read twice is harmless.

const fs = require('node:fs');
const path = require('node:path');
const L = require('./lottery');

const FILE = 'orvane-draws.jsonl';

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

class DrawBook {
  constructor(dir = null, { log = () => {} } = {}) {
    this.dir = dir;
    this.file = dir ? path.join(dir, FILE) : null;
    this.log = log;
    this.lotteries = new Map(L.CATALOGUE.map((kind) => [kind.code, { kind, ks: [], draws: new Map() }]));
    this.pending = [];
    this.fh = null;
    this.written = Promise.resolve();
  }

  // Throws on a damaged line other than the last: starting without those
  // draws would silently rewrite history.
  load() {
    if (!this.file) return this;
    fs.mkdirSync(this.dir, { recursive: true });
    let text = '';
    try {
      text = fs.readFileSync(this.file, 'utf8');
    } catch (err) {
      if (err.code !== 'ENOENT') throw err;
    }
    const lines = text.split('\n');
    let kept = text;
    for (let i = 0; i < lines.length; i++) {
      if (lines[i] === '') continue;
      const d = parseLine(lines[i]);
      if (!d) {
        // A kill during an append cuts the last line short; it was never acknowledged.
        if (i !== lines.length - 1) throw new Error(`${this.file}: line ${i + 1} is damaged`);
        this.log(`[draws] 丢弃 ${FILE} 末尾未写完的一行`);
        kept = text.slice(0, text.length - lines[i].length);
        break;
      }
      if (!this.get(d.lotteryCode, d.k)) this._insert(d.lotteryCode, d.k, d.code, d.openMs);
    }
    // Cut, never rewrite: a crash now must not cost the lines before. The next
    // append starts on a line of its own.
    if (kept !== text) fs.truncateSync(this.file, Buffer.byteLength(kept));
    if (kept !== '' && !kept.endsWith('\n')) fs.appendFileSync(this.file, '\n');
    this.fh = fs.openSync(this.file, 'a', 0o600);
    return this;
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

  // Records a new draw in memory; commit() puts it on disk.
  add(code, k, digits, openMs) {
    this._insert(code, k, digits, openMs);
    const issue = L.issueOf(this.lotteries.get(code).kind, k);
    if (this.file) this.pending.push(`${JSON.stringify({ lotteryCode: code, issue, code: digits, openMs })}\n`);
  }

  _insert(code, k, digits, openMs) {
    const { ks, draws } = this.lotteries.get(code);
    draws.set(k, { code: digits, openMs });
    if (!ks.length || ks[ks.length - 1] < k) ks.push(k);
    else ks.splice(upperBound(ks, k), 0, k);
  }

  // Resolves once every draw added so far is on disk (fdatasync). After a
  // failed write every later commit fails too: acknowledging would be a lie.
  commit() {
    if (this.pending.length) {
      const buf = Buffer.from(this.pending.join(''), 'utf8');
      this.pending = [];
      this.written = this.written.then(() => new Promise((resolve, reject) => {
        fs.appendFile(this.fh, buf, (err) => {
          if (err) reject(err);
          else fs.fdatasync(this.fh, (e) => (e ? reject(e) : resolve()));
        });
      }));
    }
    return this.written;
  }

  async close() {
    await this.commit().catch(() => {});
    if (this.fh !== null) fs.closeSync(this.fh);
    this.fh = null;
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
  return { lotteryCode: d.lotteryCode, k, code: d.code, openMs: d.openMs };
}

module.exports = { DrawBook, FILE };
