'use strict';
// Users, password hashing and bearer sessions. Passwords are stored as scrypt
// hashes; tokens are random and only their SHA-256 is kept, so neither the
// data file nor memory holds anything that logs a user in.

const crypto = require('node:crypto');
const { EventEmitter } = require('node:events');
const { HttpError } = require('./http');
const v = require('./validate');
const { isUniqueViolation } = require('./db');

const USERNAME = /^[A-Za-z0-9_\u4e00-\u9fa5]{3,20}$/;
const LOGIN_WINDOW_MS = 10 * 60 * 1000;
const LOGIN_MAX_FAILURES = 10;
const LOGIN_MAX_TRACKED = 10000;

function scrypt(password, salt, N) {
  return new Promise((resolve, reject) => {
    crypto.scrypt(password, salt, 32, { N, r: 8, p: 1, maxmem: 256 * N * 8 }, (err, key) => {
      if (err) reject(err);
      else resolve(key);
    });
  });
}

async function hashPassword(password, N) {
  const salt = crypto.randomBytes(16);
  const key = await scrypt(password, salt, N);
  return `scrypt$${N}$${salt.toString('base64')}$${key.toString('base64')}`;
}

async function checkPassword(password, stored) {
  const [scheme, n, salt, key] = String(stored).split('$');
  if (scheme !== 'scrypt') return false;
  const expected = Buffer.from(key, 'base64');
  const actual = await scrypt(password, Buffer.from(salt, 'base64'), Number(n));
  return expected.length === actual.length && crypto.timingSafeEqual(expected, actual);
}

function tokenHash(token) {
  return crypto.createHash('sha256').update(token).digest('hex');
}

function checkPasswordRules(password, field) {
  v.text(password, field, { max: 64 });
  if (password.length < 6) throw v.bad('密码长度须为 6–64 位');
  if (/[\u0000-\u001f\u007f]/.test(password)) throw v.bad('密码不能包含控制字符');
  return password;
}

function rowToUser(r) {
  return {
    id: r.id, username: r.username, nickname: r.nickname, vipLevel: r.vip_level,
    isAdmin: r.is_admin === 1, passwordHash: r.password_hash, createdAt: r.created_at,
  };
}

const USER_COLUMNS = 'u.id, u.username, u.nickname, u.vip_level, u.is_admin, u.password_hash, u.created_at';

class Accounts extends EventEmitter {
  constructor(db, { tokenTtlMs = 7 * 24 * 3600 * 1000, scryptN = 16384, now = Date.now, maxTracked = LOGIN_MAX_TRACKED } = {}) {
    super();
    this.db = db;
    this.tokenTtlMs = tokenTtlMs;
    this.scryptN = scryptN;
    this.now = now;
    this.maxTracked = maxTracked;
    this.dummyHash = null;
  }

  async byName(username) {
    const r = await this.db.get(`SELECT ${USER_COLUMNS} FROM users u WHERE u.username_key = ?`, [String(username).toLowerCase()]);
    return r ? rowToUser(r) : null;
  }

  async byId(id) {
    const r = await this.db.get(`SELECT ${USER_COLUMNS} FROM users u WHERE u.id = ?`, [id]);
    return r ? rowToUser(r) : null;
  }

  async count() {
    return Number((await this.db.get('SELECT COUNT(*) AS n FROM users')).n);
  }

  publicUser(u) {
    return { id: u.id, username: u.username, nickname: u.nickname, vipLevel: u.vipLevel, isAdmin: !!u.isAdmin };
  }

  async register(username, password, { isAdmin = false, nickname = null, vipLevel = 0 } = {}) {
    v.text(username, 'username', { max: 20 });
    if (!USERNAME.test(username)) throw v.bad('用户名须为 3–20 位字母、数字、下划线或汉字');
    checkPasswordRules(password, 'password');
    if (await this.byName(username)) throw new HttpError(409, '用户名已存在');
    const passwordHash = await hashPassword(password, this.scryptN);
    const createdAt = new Date(this.now()).toISOString();
    let row;
    try {
      // The id comes from the database, never from a counter of our own.
      row = await this.db.get(
        `INSERT INTO users (username, username_key, nickname, vip_level, is_admin, password_hash, created_at)
         VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id`,
        [username, username.toLowerCase(), nickname ?? username, vipLevel, isAdmin ? 1 : 0, passwordHash, createdAt],
      );
    } catch (err) {
      if (isUniqueViolation(err)) throw new HttpError(409, '用户名已存在'); // raced with another register
      throw err;
    }
    return { id: row.id, username, nickname: nickname ?? username, vipLevel, isAdmin, passwordHash, createdAt };
  }

  // Creates the account or, when it exists, makes it match the given rights and password.
  async ensure(username, password, { isAdmin = false, nickname, vipLevel = 0 } = {}) {
    const existing = await this.byName(username);
    if (!existing) return { user: await this.register(username, password, { isAdmin, nickname, vipLevel }), created: true };
    if (password !== null) existing.passwordHash = await hashPassword(password, this.scryptN);
    existing.isAdmin = isAdmin;
    await this.db.run('UPDATE users SET password_hash = ?, is_admin = ? WHERE id = ?', [existing.passwordHash, isAdmin ? 1 : 0, existing.id]);
    return { user: existing, created: false };
  }

  async login(username, password, address = '') {
    if (typeof username !== 'string' || typeof password !== 'string'
        || username.length > 64 || password.length > 64 || username === '' || password === '') {
      throw v.bad('请输入用户名和密码');
    }
    const key = `${address} ${username.toLowerCase()}`;
    const now = this.now();
    // The attempt is counted before the slow hash: guesses sent in parallel
    // all see each other's counts, so no more than the limit are ever tried.
    const attempt = await this.countAttempt(key, now);
    if (attempt.count > LOGIN_MAX_FAILURES) {
      const minutes = Math.max(1, Math.ceil((LOGIN_WINDOW_MS - (now - attempt.since)) / 60000));
      throw new HttpError(429, `登录失败次数过多，请 ${minutes} 分钟后再试`, { 'Retry-After': String(minutes * 60) });
    }
    const user = await this.byName(username);
    if (!this.dummyHash) this.dummyHash = await hashPassword('not-a-password', this.scryptN);
    // Hash even for unknown names so the answer time does not reveal them.
    const good = await checkPassword(password, user ? user.passwordHash : this.dummyHash);
    if (!user || !good) throw new HttpError(401, '账号或密码错误');
    await this.db.run('DELETE FROM login_failures WHERE key = ?', [key]);
    return { token: await this.issueToken(user), user };
  }

  // One more attempt for `key` inside the window -> { count, since }. Shared
  // by every process on the database.
  async countAttempt(key, now) {
    const stale = now - LOGIN_WINDOW_MS;
    const row = await this.db.get(
      `INSERT INTO login_failures (key, count, since) VALUES (?, 1, ?)
       ON CONFLICT (key) DO UPDATE SET
         count = CASE WHEN login_failures.since <= ? THEN 1 ELSE login_failures.count + 1 END,
         since = CASE WHEN login_failures.since <= ? THEN excluded.since ELSE login_failures.since END
       RETURNING count, since`,
      [key, now, stale, stale],
    );
    if (Number(row.count) === 1) await this.boundFailures(now);
    return { count: Number(row.count), since: Number(row.since) };
  }

  // Bounded: a flood of names or addresses forgets the stalest entries first.
  async boundFailures(now) {
    await this.db.run('DELETE FROM login_failures WHERE since <= ?', [now - LOGIN_WINDOW_MS]);
    const { n } = await this.db.get('SELECT COUNT(*) AS n FROM login_failures');
    const excess = Number(n) - this.maxTracked;
    if (excess > 0) {
      await this.db.run('DELETE FROM login_failures WHERE key IN (SELECT key FROM login_failures ORDER BY since, key LIMIT ?)', [excess]);
    }
  }

  async failureCount() {
    return Number((await this.db.get('SELECT COUNT(*) AS n FROM login_failures')).n);
  }

  async issueToken(user) {
    const token = crypto.randomBytes(32).toString('base64url');
    const now = this.now();
    await this.db.run('INSERT INTO sessions (hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)',
      [tokenHash(token), user.id, now, now + this.tokenTtlMs]);
    await this.db.run('DELETE FROM sessions WHERE expires_at <= ?', [now]);
    return token;
  }

  // Token -> { user, session } or null.
  async authenticate(token) {
    if (typeof token !== 'string' || token.length < 16 || token.length > 256) return null;
    const r = await this.db.get(
      `SELECT ${USER_COLUMNS}, s.hash, s.expires_at FROM sessions s JOIN users u ON u.id = s.user_id
       WHERE s.hash = ? AND s.expires_at > ?`,
      [tokenHash(token), this.now()],
    );
    return r ? { user: rowToUser(r), session: { hash: r.hash, userId: r.id, expiresAt: r.expires_at } } : null;
  }

  // The hashes among `hashes` whose sessions are still valid.
  async validSessions(hashes) {
    const out = new Set();
    const list = [...hashes];
    for (let i = 0; i < list.length; i += 500) {
      const part = list.slice(i, i + 500);
      const rows = await this.db.all(`SELECT hash FROM sessions WHERE expires_at > ? AND hash IN (${part.map(() => '?').join(',')})`, [this.now(), ...part]);
      for (const r of rows) out.add(r.hash);
    }
    return out;
  }

  async changePassword(auth, oldPassword, newPassword) {
    v.text(oldPassword, 'oldPassword', { max: 64 });
    checkPasswordRules(newPassword, 'newPassword');
    if (!(await checkPassword(oldPassword, auth.user.passwordHash))) throw v.bad('原密码错误');
    if (oldPassword === newPassword) throw v.bad('新密码不能与原密码相同');
    const hash = await hashPassword(newPassword, this.scryptN);
    // Other sessions end with the same commit; the one that changed the password stays.
    const gone = await this.db.tx(async (t) => {
      await t.run('UPDATE users SET password_hash = ? WHERE id = ?', [hash, auth.user.id]);
      return this._revoke(t, 'user_id = ? AND hash <> ?', [auth.user.id, auth.session.hash]);
    });
    this._announce(gone);
  }

  async revokeToken(token) {
    return this._revokeNow('hash = ?', [tokenHash(String(token))]);
  }

  async revokeUser(userId) {
    return this._revokeNow('user_id = ?', [userId]);
  }

  async _revokeNow(where, params) {
    const gone = await this.db.tx((t) => this._revoke(t, where, params));
    this._announce(gone);
    return gone.length;
  }

  async _revoke(t, where, params) {
    const rows = await t.all(`SELECT hash FROM sessions WHERE ${where}`, params);
    if (rows.length) await t.run(`DELETE FROM sessions WHERE ${where}`, params);
    return rows.map((r) => r.hash);
  }

  _announce(hashes) {
    for (const h of hashes) this.emit('revoked', h);
  }
}

module.exports = { Accounts, tokenHash, hashPassword, checkPassword };
