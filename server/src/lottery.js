'use strict';
// Lottery catalogue, issue numbering and the seeded draw generator.
//
// Every kind draws `dailyPeriods` times a day at a fixed interval, with
// dailyPeriods * interval = 24 h, so draw number k (counted from the epoch in
// the server's fixed time zone) maps to an issue and a scheduled open time
// without any table. The digits of an issue are a pure function of
// (seed, lottery code, issue): the same seed always yields the same history.

const DAY = 86400;

const CATALOGUE = [
  { code: 'TXFFC', name: '腾讯分分彩', category: '分分彩', interval: 60, separator: '-', padding: 4 },
  { code: 'QQFFC', name: 'QQ分分彩', category: '分分彩', interval: 60, separator: '-', padding: 4 },
  { code: 'QQIFFC', name: '奇趣分分彩', category: '分分彩', interval: 60, separator: '-', padding: 4 },
  { code: 'DCQQFFC', name: '多彩奇趣分分彩', category: '分分彩', interval: 60, separator: '', padding: 4 },
  { code: 'TXSFC', name: '腾讯三分彩', category: '分分彩', interval: 180, separator: '-', padding: 3 },
  { code: 'TX5FC', name: '腾讯五分彩', category: '五分彩', interval: 300, separator: '-', padding: 3 },
  { code: 'QQ5FC', name: '奇趣五分彩', category: '五分彩', interval: 300, separator: '-', padding: 4 },
  { code: 'HN5FC', name: '河内五分彩', category: '五分彩', interval: 300, separator: '', padding: 3 },
  { code: 'XYSSC', name: '幸运时时彩', category: '时时彩', interval: 300, separator: '-', padding: 3 },
  { code: 'JSSSC', name: '极速时时彩', category: '时时彩', interval: 90, separator: '-', padding: 4 },
  // The partner feed answers with a bare object and `opendate`; kept that way on purpose.
  { code: 'BTCFFC', name: '比特分分彩', category: '其他', interval: 60, separator: '-', padding: 4, singleLatest: true },
].map((k, i) => Object.freeze({ ...k, dailyPeriods: DAY / k.interval, sortOrder: (i + 1) * 10, singleLatest: !!k.singleLatest }));

const BY_CODE = new Map(CATALOGUE.map((k) => [k.code, k]));
const BY_NAME = new Map(CATALOGUE.map((k) => [k.name, k]));

// --- fixed-offset local time -------------------------------------------------

// The server keeps one UTC offset for its whole run (default: the host's at
// start). A fixed offset keeps every day exactly 86400 s long, which the
// k <-> issue arithmetic relies on.
class Clock {
  constructor(offsetMinutes) {
    this.offsetMs = offsetMinutes * 60000;
  }
  now() {
    return Date.now();
  }
  // Local wall-clock fields of an epoch time.
  parts(ms) {
    const d = new Date(ms + this.offsetMs);
    return {
      y: d.getUTCFullYear(), mo: d.getUTCMonth() + 1, d: d.getUTCDate(),
      h: d.getUTCHours(), mi: d.getUTCMinutes(), s: d.getUTCSeconds(), ms: d.getUTCMilliseconds(),
    };
  }
  localSeconds(ms) {
    return (ms + this.offsetMs) / 1000;
  }
  fromLocalSeconds(sec) {
    return sec * 1000 - this.offsetMs;
  }
  // "yyyy-MM-dd HH:mm:ss" (sep ' ') or "yyyy-MM-ddTHH:mm:ss" (sep 'T'), no zone.
  format(ms, sep = ' ') {
    const p = this.parts(ms);
    return `${ymd(p.y, p.mo, p.d, '-')}${sep}${pad(p.h, 2)}:${pad(p.mi, 2)}:${pad(p.s, 2)}`;
  }
  formatMillis(ms) {
    return `${this.format(ms, 'T')}.${pad(this.parts(ms).ms, 3)}`;
  }
  // Parses local date-time text without zone ("2026-05-21 10:00:00" or with T,
  // optional fraction). Returns epoch ms or null.
  parseLocal(text) {
    const m = /^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?$/.exec(text);
    if (!m) return null;
    const [y, mo, d, h, mi, s] = m.slice(1, 7).map((v) => Number(v || 0));
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return null;
    const utc = Date.UTC(y, mo - 1, d, h, mi, s, m[7] ? Number(m[7].slice(0, 3).padEnd(3, '0')) : 0);
    const back = new Date(utc);
    if (back.getUTCDate() !== d) return null; // 2026-02-30 and the like
    return utc - this.offsetMs;
  }
  dayNumber(ms) {
    return Math.floor(this.localSeconds(ms) / DAY);
  }
}

function pad(n, width) {
  return String(n).padStart(width, '0');
}

function ymd(y, mo, d, sep = '') {
  return `${pad(y, 4)}${sep}${pad(mo, 2)}${sep}${pad(d, 2)}`;
}

// Day number (days since 1970-01-01) -> {y, mo, d}; pure calendar arithmetic.
function dayToDate(day) {
  const d = new Date(day * DAY * 1000);
  return { y: d.getUTCFullYear(), mo: d.getUTCMonth() + 1, d: d.getUTCDate() };
}

function dateToDay(y, mo, d) {
  return Math.floor(Date.UTC(y, mo - 1, d) / 1000 / DAY);
}

// --- issues ------------------------------------------------------------------

function issueOf(kind, k) {
  const day = Math.floor(k / kind.dailyPeriods);
  const serial = k - day * kind.dailyPeriods + 1;
  const date = dayToDate(day);
  return `${ymd(date.y, date.mo, date.d)}${kind.separator}${pad(serial, kind.padding)}`;
}

// Issue text of this kind -> draw number k, or null when it is not one of ours.
function kOfIssue(kind, issue) {
  if (typeof issue !== 'string' || issue.length < 9 || issue.length > 32) return null;
  let dateText;
  let serialText;
  if (kind.separator) {
    const at = issue.lastIndexOf(kind.separator);
    if (at < 0) return null;
    dateText = issue.slice(0, at);
    serialText = issue.slice(at + kind.separator.length);
  } else {
    dateText = issue.slice(0, 8);
    serialText = issue.slice(8);
  }
  if (!/^\d{8}$/.test(dateText) || !/^\d{1,6}$/.test(serialText)) return null;
  const y = Number(dateText.slice(0, 4));
  const mo = Number(dateText.slice(4, 6));
  const d = Number(dateText.slice(6, 8));
  if (mo < 1 || mo > 12 || d < 1 || d > 31) return null;
  const serial = Number(serialText);
  if (serial < 1 || serial > kind.dailyPeriods) return null;
  const day = dateToDay(y, mo, d);
  if (dayToDate(day).d !== d) return null;
  return day * kind.dailyPeriods + serial - 1;
}

// Scheduled open time (epoch ms) of draw k; serial n of a day opens n intervals
// after local midnight, so the last serial opens at the next midnight.
function scheduledOpen(kind, k, clock) {
  return clock.fromLocalSeconds((k + 1) * kind.interval);
}

// Latest draw number whose scheduled time is not after `ms`.
function scheduledLatest(kind, ms, clock) {
  return Math.floor(clock.localSeconds(ms) / kind.interval) - 1;
}

// First and last k whose issue date is the given day number.
function kRangeOfDay(kind, day) {
  return [day * kind.dailyPeriods, (day + 1) * kind.dailyPeriods - 1];
}

// --- seeded generator ----------------------------------------------------------

// 32-bit string hash (FNV-1a followed by a murmur finaliser).
function hash32(text) {
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 0x01000193);
  }
  h ^= h >>> 16;
  h = Math.imul(h, 0x85ebca6b);
  h ^= h >>> 13;
  h = Math.imul(h, 0xc2b2ae35);
  h ^= h >>> 16;
  return h >>> 0;
}

// mulberry32: small, fast, good enough for simulated draws.
function rng(seedText) {
  let a = hash32(String(seedText));
  return function next() {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function drawDigits(seed, code, issue) {
  const r = rng(`${seed}|draw|${code}|${issue}`);
  return [0, 1, 2, 3, 4].map(() => Math.floor(r() * 10));
}

module.exports = {
  DAY, CATALOGUE, BY_CODE, BY_NAME, Clock, pad, ymd, dayToDate, dateToDay,
  issueOf, kOfIssue, scheduledOpen, scheduledLatest, kRangeOfDay, hash32, rng, drawDigits,
};
