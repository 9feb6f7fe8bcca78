'use strict';
// Import of a data directory written before the state moved into a database:
// a JSON snapshot plus a journal of changed records. It is read once, checked
// record by record, written in one transaction, and then moved aside (never
// deleted), so an operator can always go back to it.

const fs = require('node:fs');
const path = require('node:path');
const { resyncIds } = require('./schema');
const { planColumns, PLAN_COLUMNS } = require('./plans');

const SNAPSHOT = 'orvane-data.json';
const JOURNAL = 'orvane-data.journal';
const IMPORTED = '.imported';

// How the journal told records apart.
const KEYS = {
  users: (u) => u.id,
  sessions: (s) => s.hash,
  plans: (p) => p.id,
  subscriptions: (s) => `${s.userId}:${s.plannerId}`,
  ads: (a) => a.id,
  aiPlanners: (p) => p.id,
};

class ImportError extends Error {}

function readIfExists(file) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch (err) {
    if (err.code === 'ENOENT') return null;
    throw new ImportError(`${file}: ${err.message}`);
  }
}

function isObject(x) {
  return x !== null && typeof x === 'object' && !Array.isArray(x);
}

// Snapshot and journal -> the collections, as the old store held them.
function readLegacy(dir) {
  const snapFile = path.join(dir, SNAPSHOT);
  const journalFile = path.join(dir, JOURNAL);
  const snapshot = readIfExists(snapFile);
  const journal = readIfExists(journalFile);
  if (snapshot === null && journal === null) return null;
  const data = { users: [], sessions: [], plans: [], subscriptions: [], ads: [], aiPlanners: [], settings: {} };
  if (snapshot !== null) {
    let parsed;
    try {
      parsed = JSON.parse(snapshot);
    } catch (err) {
      throw new ImportError(`${snapFile}: ${err.message}`);
    }
    if (!isObject(parsed) || parsed.format !== 1) throw new ImportError(`${snapFile}: 未知的数据格式`);
    for (const c of Object.keys(KEYS)) {
      if (parsed[c] === undefined) continue;
      if (!Array.isArray(parsed[c])) throw new ImportError(`${snapFile}: ${c} 应为数组`);
      data[c] = parsed[c];
    }
    if (parsed.settings !== undefined && !isObject(parsed.settings)) throw new ImportError(`${snapFile}: settings 应为对象`);
    data.settings = parsed.settings ?? {};
  }
  if (journal) replay(data, journal, journalFile);
  return { data, files: [snapFile, journalFile].filter((f) => fs.existsSync(f)) };
}

function replay(data, text, file) {
  const lines = text.split('\n');
  // Only the last line can be cut short (a kill during an append); it was never acknowledged.
  for (let i = 0; i < lines.length - 1; i++) {
    if (lines[i] === '') continue;
    let rec;
    try {
      rec = JSON.parse(lines[i]);
    } catch {
      throw new ImportError(`${file}: 第 ${i + 1} 行已损坏`);
    }
    if (!isObject(rec)) throw new ImportError(`${file}: 第 ${i + 1} 行已损坏`);
    if (rec.op === 'set' && (rec.c === 'settings' || rec.c === 'counters')) {
      if (rec.c === 'settings') data.settings = isObject(rec.v) ? rec.v : {};
      continue;
    }
    const key = Object.prototype.hasOwnProperty.call(KEYS, rec.c) ? KEYS[rec.c] : null;
    if (!key) throw new ImportError(`${file}: 第 ${i + 1} 行的集合未知`);
    const list = data[rec.c];
    const at = list.findIndex((x) => isObject(x) && key(x) === rec.k);
    if (rec.op === 'put') {
      if (at >= 0) list[at] = rec.v;
      else list.push(rec.v);
    } else if (rec.op === 'patch') {
      if (at >= 0 && isObject(rec.v)) Object.assign(list[at], rec.v);
    } else if (rec.op === 'del') {
      if (at >= 0) list.splice(at, 1);
    } else {
      throw new ImportError(`${file}: 第 ${i + 1} 行的操作未知`);
    }
  }
}

// Checks that each record is an object carrying the fields the table needs;
// the table's own constraints refuse the rest.
function records(data, c, fields) {
  return data[c].map((r, i) => {
    if (!isObject(r)) throw new ImportError(`${c}[${i}] 不是对象`);
    for (const [f, type] of Object.entries(fields)) {
      const ok = type === 'int' ? Number.isSafeInteger(r[f]) && r[f] > 0 : typeof r[f] === type; // eslint-disable-line valid-typeof
      if (!ok) throw new ImportError(`${c}[${i}].${f} 无效`);
    }
    return r;
  });
}

async function insertAll(t, data, now) {
  const users = records(data, 'users', { id: 'int', username: 'string', passwordHash: 'string' });
  for (const u of users) {
    await t.run(`INSERT INTO users (id, username, username_key, nickname, vip_level, is_admin, password_hash, created_at)
                 VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
    [u.id, u.username, u.username.toLowerCase(), u.nickname ?? u.username, u.vipLevel ?? 0, u.isAdmin ? 1 : 0, u.passwordHash, u.createdAt ?? new Date(now).toISOString()]);
  }
  const known = new Set(users.map((u) => u.id));
  // Sessions of vanished users and expired ones log nobody in: dropped.
  for (const s of records(data, 'sessions', { hash: 'string', userId: 'int', expiresAt: 'number' })) {
    if (!known.has(s.userId) || s.expiresAt <= now) continue;
    await t.run('INSERT INTO sessions (hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)', [s.hash, s.userId, s.createdAt ?? now, s.expiresAt]);
  }
  const plans = records(data, 'plans', { id: 'string', ownerId: 'int', lotteryType: 'string', playType: 'string', createdAt: 'string', status: 'string' });
  plans.forEach((p, i) => {
    if (!/^[1-9]\d{0,14}$/.test(p.id)) throw new ImportError(`plans[${i}].id 无效`);
    for (const f of ['selectedNumbers']) if (!isObject(p[f])) throw new ImportError(`plans[${i}].${f} 无效`);
    for (const f of ['multipliers', 'extraCombos', 'singleStyleNumbers', 'periodResults']) if (!Array.isArray(p[f])) throw new ImportError(`plans[${i}].${f} 无效`);
  });
  for (const p of plans) {
    await t.run(`INSERT INTO plans (id, owner_id, ${PLAN_COLUMNS}) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
      [Number(p.id), p.ownerId, ...planColumns(p)]);
  }
  for (const s of records(data, 'subscriptions', { userId: 'int', plannerId: 'int' })) {
    if (known.has(s.userId)) await t.run('INSERT INTO subscriptions (user_id, planner_id) VALUES (?, ?) ON CONFLICT DO NOTHING', [s.userId, s.plannerId]);
  }
  for (const a of records(data, 'ads', { id: 'int', title: 'string', image_url: 'string', position: 'string' })) {
    await t.run(`INSERT INTO ads (id, title, image_url, link_url, position, sort_order, weight, start_at, end_at, enabled, view_count, click_count, remark, created_at, updated_at)
                 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
    [a.id, a.title, a.image_url, a.link_url ?? '', a.position, a.sort_order ?? 100, a.weight ?? 1, a.start_at ?? null, a.end_at ?? null,
      a.enabled ? 1 : 0, a.view_count ?? 0, a.click_count ?? 0, a.remark ?? '', a.created_at ?? '', a.updated_at ?? '']);
  }
  for (const p of records(data, 'aiPlanners', { id: 'int', ownerId: 'int', lotteryCode: 'string', playType: 'string' })) {
    if (!known.has(p.ownerId)) continue;
    await t.run('INSERT INTO ai_planners (id, owner_id, lottery_code, play_type, state) VALUES (?, ?, ?, ?, ?)',
      [p.id, p.ownerId, p.lotteryCode, p.playType, JSON.stringify(p)]);
  }
  for (const [key, value] of Object.entries(data.settings)) {
    if (value === undefined) continue;
    await t.run('INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value', [key, JSON.stringify(value)]);
  }
  await resyncIds(t);
}

function moveAside(files) {
  for (const f of files) if (fs.existsSync(f)) fs.renameSync(f, `${f}${IMPORTED}`);
}

// Imports DIR's snapshot and journal into the database when they are there;
// returns what was imported, or null. Errors name the file or the record.
async function importLegacy(db, dir, { now = Date.now(), log = () => {} } = {}) {
  if (!dir) return null;
  // A crash during an old snapshot write left its temporary file behind.
  for (const name of fs.existsSync(dir) ? fs.readdirSync(dir) : []) {
    if (name.startsWith(`${SNAPSHOT}.`) && name.endsWith('.tmp')) fs.rmSync(path.join(dir, name), { force: true });
  }
  const legacy = readLegacy(dir);
  if (!legacy) return null;
  // Imported before, but stopped before the files were moved: only move them.
  if (await db.get("SELECT value FROM settings WHERE key = 'legacyImport'")) {
    moveAside(legacy.files);
    return null;
  }
  const { data } = legacy;
  try {
    await db.tx(async (t) => {
      await insertAll(t, data, now);
      await t.run("INSERT INTO settings (key, value) VALUES ('legacyImport', ?)", [JSON.stringify({ at: new Date(now).toISOString(), files: legacy.files })]);
    });
  } catch (err) {
    throw new ImportError(`${legacy.files[0]}: 无法导入: ${err.message}`);
  }
  moveAside(legacy.files);
  const counts = Object.fromEntries(Object.keys(KEYS).map((c) => [c, data[c].length]));
  log(`[store] 已导入旧数据文件（${Object.entries(counts).map(([c, n]) => `${c} ${n}`).join('，')}），原文件改名为 *${IMPORTED}`);
  return counts;
}

module.exports = { importLegacy, readLegacy, ImportError, SNAPSHOT, JOURNAL, IMPORTED };
