'use strict';
// Users, password hashing and bearer sessions. Passwords are stored as scrypt
// hashes; tokens are random and only their SHA-256 is kept, so neither the
// data file nor memory holds anything that logs a user in.

const crypto = require('node:crypto');
const { EventEmitter } = require('node:events');
const { HttpError } = require('./http');
const v = require('./validate');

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

class Accounts extends EventEmitter {
  constructor(store, { tokenTtlMs = 7 * 24 * 3600 * 1000, scryptN = 16384, now = Date.now, maxTracked = LOGIN_MAX_TRACKED } = {}) {
    super();
    this.store = store;
    this.tokenTtlMs = tokenTtlMs;
    this.scryptN = scryptN;
    this.now = now;
    // "address name" -> { count, since }: a stranger's failures lock only the stranger out.
    this.failures = new Map();
    this.maxTracked = maxTracked;
    this.dummyHash = null;
  }

  get users() {
    return this.store.data.users;
  }

  byName(username) {
    const lower = String(username).toLowerCase();
    return this.users.find((u) => u.username.toLowerCase() === lower);
  }

  byId(id) {
    return this.users.find((u) => u.id === id);
  }

  publicUser(u) {
    return { id: u.id, username: u.username, nickname: u.nickname, vipLevel: u.vipLevel, isAdmin: !!u.isAdmin };
  }

  async register(username, password, { isAdmin = false, nickname = null, vipLevel = 0 } = {}) {
    v.text(username, 'username', { max: 20 });
    if (!USERNAME.test(username)) throw v.bad('用户名须为 3–20 位字母、数字、下划线或汉字');
    checkPasswordRules(password, 'password');
    if (this.byName(username)) throw new HttpError(409, '用户名已存在');
    const passwordHash = await hashPassword(password, this.scryptN);
    if (this.byName(username)) throw new HttpError(409, '用户名已存在'); // raced with another register
    const user = {
      id: this.store.nextId('user'),
      username,
      nickname: nickname ?? username,
      vipLevel,
      isAdmin,
      passwordHash,
      createdAt: new Date(this.now()).toISOString(),
    };
    this.users.push(user);
    this.store.put('users', user);
    return user;
  }

  // Creates the account or, when it exists, makes it match the given rights and password.
  async ensure(username, password, { isAdmin = false, nickname, vipLevel = 0 } = {}) {
    const existing = this.byName(username);
    if (!existing) return { user: await this.register(username, password, { isAdmin, nickname, vipLevel }), created: true };
    if (password !== null) existing.passwordHash = await hashPassword(password, this.scryptN);
    existing.isAdmin = isAdmin;
    this.store.put('users', existing);
    return { user: existing, created: false };
  }

  async login(username, password, address = '') {
    if (typeof username !== 'string' || typeof password !== 'string'
        || username.length > 64 || password.length > 64 || username === '' || password === '') {
      throw v.bad('请输入用户名和密码');
    }
    const key = `${address} ${username.toLowerCase()}`;
    const now = this.now();
    const f = this.failures.get(key);
    if (f && now - f.since < LOGIN_WINDOW_MS && f.count >= LOGIN_MAX_FAILURES) {
      const minutes = Math.ceil((LOGIN_WINDOW_MS - (now - f.since)) / 60000);
      throw new HttpError(429, `登录失败次数过多，请 ${minutes} 分钟后再试`, { 'Retry-After': String(minutes * 60) });
    }
    const user = this.byName(username);
    if (!this.dummyHash) this.dummyHash = await hashPassword('not-a-password', this.scryptN);
    // Hash even for unknown names so the answer time does not reveal them.
    const good = await checkPassword(password, user ? user.passwordHash : this.dummyHash);
    if (!user || !good) {
      const entry = f && now - f.since < LOGIN_WINDOW_MS ? f : { count: 0, since: now };
      entry.count++;
      this.failures.delete(key); // re-inserted last: the map stays ordered by last failure
      this.noteFailure(key, entry, now);
      throw new HttpError(401, '账号或密码错误');
    }
    this.failures.delete(key);
    return { token: this.issueToken(user), user };
  }

  // Bounded: a flood of names or addresses forgets the stalest entries first.
  noteFailure(key, entry, now) {
    if (this.failures.size >= this.maxTracked) {
      for (const [k, f] of this.failures) if (now - f.since >= LOGIN_WINDOW_MS) this.failures.delete(k);
      while (this.failures.size >= this.maxTracked) this.failures.delete(this.failures.keys().next().value);
    }
    this.failures.set(key, entry);
  }

  issueToken(user) {
    const token = crypto.randomBytes(32).toString('base64url');
    const now = this.now();
    const session = { hash: tokenHash(token), userId: user.id, createdAt: now, expiresAt: now + this.tokenTtlMs };
    this.store.data.sessions.push(session);
    this.store.put('sessions', session);
    this.pruneSessions();
    return token;
  }

  pruneSessions() {
    const now = this.now();
    for (const s of this.store.data.sessions) if (s.expiresAt <= now) this.store.del('sessions', s.hash);
    this.store.data.sessions = this.store.data.sessions.filter((s) => s.expiresAt > now);
  }

  // Token -> { user, session } or null.
  authenticate(token) {
    if (typeof token !== 'string' || token.length < 16 || token.length > 256) return null;
    const hash = tokenHash(token);
    const session = this.store.data.sessions.find((s) => s.hash === hash);
    if (!session || session.expiresAt <= this.now()) return null;
    const user = this.byId(session.userId);
    return user ? { user, session } : null;
  }

  sessionValid(hash) {
    const session = this.store.data.sessions.find((s) => s.hash === hash);
    return !!session && session.expiresAt > this.now();
  }

  async changePassword(auth, oldPassword, newPassword) {
    v.text(oldPassword, 'oldPassword', { max: 64 });
    checkPasswordRules(newPassword, 'newPassword');
    if (!(await checkPassword(oldPassword, auth.user.passwordHash))) throw v.bad('原密码错误');
    if (oldPassword === newPassword) throw v.bad('新密码不能与原密码相同');
    auth.user.passwordHash = await hashPassword(newPassword, this.scryptN);
    // Other sessions end; the one that changed the password stays.
    this.store.put('users', auth.user);
    this._revoke((s) => s.userId === auth.user.id && s.hash !== auth.session.hash);
  }

  revokeToken(token) {
    const hash = tokenHash(String(token));
    return this._revoke((s) => s.hash === hash);
  }

  revokeUser(userId) {
    return this._revoke((s) => s.userId === userId);
  }

  _revoke(pred) {
    const gone = this.store.data.sessions.filter(pred);
    if (gone.length === 0) return 0;
    this.store.data.sessions = this.store.data.sessions.filter((s) => !pred(s));
    for (const s of gone) this.store.del('sessions', s.hash);
    for (const s of gone) this.emit('revoked', s.hash);
    return gone.length;
  }
}

module.exports = { Accounts, tokenHash, hashPassword, checkPassword };
