'use strict';
// The draw engine: one schedule per lottery on the real clock, with the
// test hooks to draw now, change the interval or pause. Given a book of
// reported draws (`--draws feed`) it draws nothing itself: history is what
// the book holds and reported() moves a lottery on.

const { EventEmitter } = require('node:events');
const L = require('./lottery');

const MAX_CATCH_UP = 200; // draws replayed at once after the process slept
const MAX_REMEMBERED_OPENS = 50000;

class DrawEngine extends EventEmitter {
  constructor({ seed, clock, fastSeconds = 0, autoDraw = true, book = null }) {
    super();
    this.seed = String(seed);
    this.clock = clock;
    this.book = book;
    this.autoDraw = autoDraw && !book;
    this.state = new Map();
    for (const kind of L.CATALOGUE) {
      const fast = fastSeconds > 0 && !book ? Math.max(1, Math.round((fastSeconds * kind.interval) / 60)) : 0;
      const due = L.scheduledLatest(kind, clock.now(), clock);
      this.state.set(kind.code, {
        kind,
        // Reported draws: issues before the one due now are history when they
        // arrive, so back-filling a day does not replay it to every client.
        current: book ? due - 1 : due,
        override: fast, // seconds between draws when not following the calendar, 0 = calendar
        paused: !this.autoDraw,
        timer: null,
        nextAt: null,
        opens: new Map(), // k -> actual open time, for draws that left the calendar
      });
    }
  }

  kinds() {
    return L.CATALOGUE;
  }

  has(code) {
    return this.state.has(code);
  }

  current(code) {
    return this.state.get(code).current;
  }

  intervalOf(code) {
    const st = this.state.get(code);
    return st.override || st.kind.interval;
  }

  start() {
    for (const code of this.state.keys()) this._schedule(code);
  }

  stop() {
    for (const st of this.state.values()) {
      clearTimeout(st.timer);
      st.timer = null;
    }
  }

  // seconds > 0: draw every `seconds` from now on; 0: pause automatic draws.
  setInterval(code, seconds) {
    const st = this.state.get(code);
    st.paused = seconds === 0;
    if (seconds > 0) st.override = seconds;
    st.nextAt = null;
    this._schedule(code, true);
  }

  // Draws the next issue at once and returns it.
  drawNow(code) {
    const st = this.state.get(code);
    const rec = this._draw(st, this.clock.now());
    this._schedule(code, true);
    return rec;
  }

  // Another process drew up to k: the same draws happen here, without a clock.
  follow(code, k, openMs) {
    if (this.book) {
      this.reported(code, k);
      return;
    }
    const st = this.state.get(code);
    while (st.current < k) this._draw(st, st.current + 1 === k && openMs ? openMs : L.scheduledOpen(st.kind, st.current + 1, this.clock));
    // A take-over keeps the cadence the leader had.
    if (st.override && openMs) st.nextAt = openMs + st.override * 1000;
  }

  // Where a process that drew before us left off (start or take-over).
  skipTo(code, k) {
    const st = this.state.get(code);
    if (k > st.current) st.current = k;
  }

  openTime(code, k) {
    const st = this.state.get(code);
    return this.book?.get(code, k)?.openMs ?? st.opens.get(k) ?? L.scheduledOpen(st.kind, k, this.clock);
  }

  // null: no draw for that issue (reported history can have gaps).
  digits(code, k) {
    if (this.book) return this.book.get(code, k)?.code.split(',').map(Number) ?? null;
    return L.drawDigits(this.seed, code, L.issueOf(this.state.get(code).kind, k));
  }

  record(code, k) {
    const kind = this.state.get(code).kind;
    const issue = L.issueOf(kind, k);
    if (this.book) {
      const d = this.book.get(code, k);
      return d ? { k, issue, code: d.code, openMs: d.openMs } : null;
    }
    return {
      k,
      issue,
      code: L.drawDigits(this.seed, code, issue).join(','),
      openMs: this.openTime(code, k),
    };
  }

  // A reported draw, already in the book. One newer than the lottery's latest
  // moves it on like a draw of our own; an older one only fills in history
  // (plans and planners have gone past it). Returns whether it moved on.
  reported(code, k) {
    const st = this.state.get(code);
    const rec = this.record(code, k);
    if (!rec || k <= st.current) return false;
    st.current = k;
    this.emit('draw', { lotteryCode: code, kind: st.kind, ...rec });
    return true;
  }

  // Wire form of a draw. One lottery uses the older `opendate` key.
  wire(code, rec) {
    const st = this.state.get(code);
    const when = this.clock.format(rec.openMs);
    return st.kind.singleLatest
      ? { issue: rec.issue, code: rec.code, opendate: when }
      : { issue: rec.issue, code: rec.code, open_date: when };
  }

  latest(code, count) {
    if (this.book) return this.history(code, { limit: count });
    const cur = this.current(code);
    const out = [];
    for (let k = cur; k > cur - count; k--) out.push(this.record(code, k));
    return out;
  }

  // Newest first; day numbers bound the issue dates, both inclusive.
  history(code, { limit, startDay = null, endDay = null }) {
    const kind = this.state.get(code).kind;
    let hi = this.current(code);
    let lo = -Infinity;
    if (endDay !== null) hi = Math.min(hi, L.kRangeOfDay(kind, endDay)[1]);
    if (startDay !== null) lo = L.kRangeOfDay(kind, startDay)[0];
    if (this.book) return this.book.newest(code, { lo, hi, limit }).map((k) => this.record(code, k));
    const out = [];
    for (let k = hi; k >= lo && out.length < limit; k--) out.push(this.record(code, k));
    return out;
  }

  _draw(st, now) {
    st.current += 1;
    const k = st.current;
    const scheduled = L.scheduledOpen(st.kind, k, this.clock);
    if (scheduled !== now) {
      st.opens.set(k, now);
      if (st.opens.size > MAX_REMEMBERED_OPENS) st.opens.delete(st.opens.keys().next().value);
    }
    const rec = this.record(st.kind.code, k);
    this.emit('draw', { lotteryCode: st.kind.code, kind: st.kind, ...rec });
    return rec;
  }

  _schedule(code, reset = false) {
    const st = this.state.get(code);
    clearTimeout(st.timer);
    st.timer = null;
    if (st.paused || this.book) return;
    const now = this.clock.now();
    if (st.override) {
      if (reset || st.nextAt === null) st.nextAt = now + st.override * 1000;
    } else {
      st.nextAt = Math.max(now, L.scheduledOpen(st.kind, st.current + 1, this.clock));
    }
    st.timer = setTimeout(() => this._tick(code), Math.max(0, st.nextAt - now));
    st.timer.unref?.();
  }

  _tick(code) {
    const st = this.state.get(code);
    st.timer = null;
    const now = this.clock.now();
    if (st.override) {
      this._draw(st, now);
      st.nextAt += st.override * 1000;
      if (st.nextAt < now) st.nextAt = now + st.override * 1000;
    } else {
      const due = L.scheduledLatest(st.kind, now, this.clock);
      if (due - st.current > MAX_CATCH_UP) st.current = due - MAX_CATCH_UP;
      while (st.current < due) {
        const k = st.current + 1;
        this._draw(st, L.scheduledOpen(st.kind, k, this.clock));
      }
    }
    this._schedule(code);
  }
}

module.exports = { DrawEngine };
