'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const { startServer, call, newUser, newAdmin, dumpDatabase } = require('./helpers');
const { Accounts, hashPassword, checkPassword } = require('../src/accounts');
const { openSqlite } = require('../src/db');
const { migrate } = require('../src/schema');

// Logs in over a connection from the given loopback address; resolves with the response.
function loginFrom(base, localAddress, body) {
  return new Promise((resolve, reject) => {
    const req = http.request(`${base}/api/auth/login`, { method: 'POST', localAddress, headers: { 'Content-Type': 'application/json' } }, (res) => {
      res.resume();
      res.on('end', () => resolve(res));
    });
    req.on('error', reject);
    req.end(JSON.stringify(body));
  });
}

test('password hashes', async () => {
  const stored = await hashPassword('secret123', 1024);
  assert.match(stored, /^scrypt\$1024\$[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+$/);
  assert.ok(!stored.includes('secret123'));
  assert.notEqual(await hashPassword('secret123', 1024), stored, 'salted');
  assert.equal(await checkPassword('secret123', stored), true);
  assert.equal(await checkPassword('secret124', stored), false);
});

test('the failure record stays bounded under a flood of names', async () => {
  const db = openSqlite(null);
  await migrate(db);
  const accounts = new Accounts(db, { scryptN: 1024, maxTracked: 5 });
  await accounts.register('victim', 'secret123');
  for (let i = 0; i < 10; i++) await accounts.login('victim', 'wrongpass', '10.0.0.1').catch(() => {});
  await assert.rejects(accounts.login('victim', 'secret123', '10.0.0.1'), { status: 429 });
  for (let i = 0; i < 30; i++) await accounts.login(`name${i}`, 'wrongpass', `10.0.1.${i}`).catch(() => {});
  const tracked = await accounts.failureCount();
  assert.ok(tracked <= 5, `${tracked} entries`);
  assert.equal((await accounts.login('victim', 'secret123', '10.0.0.2')).user.username, 'victim');
});

test('parallel guesses from one address are cut off at the limit', async (t) => {
  const srv = await startServer();
  t.after(() => srv.stop());
  const u = await newUser(srv.base, 'storm');
  const guesses = Array.from({ length: 60 }, (_, i) => (i === 59 ? u.password : `wrong${i}x`));
  const answers = await Promise.all(guesses.map((password) => loginFrom(srv.base, '127.0.0.3', { username: u.username, password })));
  const statuses = answers.map((r) => r.statusCode);
  assert.equal(statuses.filter((s) => s === 401 || s === 200).length, 10, 'tried no more than the limit');
  assert.equal(statuses.filter((s) => s === 429).length, 50);
  assert.notEqual(statuses[59], 200, 'the right password, sent last, did not get in');
});

test('accounts', async (t) => {
  const srv = await startServer();
  t.after(() => srv.stop());
  const { base } = srv;

  await t.test('register, login and /api/me', async () => {
    const reg = await call(base, 'POST', '/api/auth/register', { body: { username: '张三_01', password: 'secret123' } });
    assert.equal(reg.status, 200);
    assert.equal(reg.json.ok, true);
    assert.equal(typeof reg.json.userId, 'number');

    const login = await call(base, 'POST', '/api/auth/login', { body: { username: '张三_01', password: 'secret123' } });
    assert.equal(login.status, 200);
    assert.equal(typeof login.json.token, 'string');
    assert.ok(login.json.token.length >= 32);
    assert.deepEqual(login.json.user, { id: reg.json.userId, username: '张三_01', nickname: '张三_01', vipLevel: 0, isAdmin: false });

    const me = await call(base, 'GET', '/api/me', { token: login.json.token });
    assert.equal(me.status, 200);
    assert.equal(me.json.data.username, '张三_01');

    // Stored state never holds the password or the token.
    const state = await dumpDatabase(srv.app);
    assert.ok(!state.includes('secret123'));
    assert.ok(!state.includes(login.json.token));
  });

  await t.test('refusals carry statuses and Chinese messages', async () => {
    await newUser(base, 'dup');
    const cases = [
      ['duplicate name, any case', { username: 'DUPTAKEN', password: 'secret123' }, 409, '用户名已存在', 'DUPTAKEN'],
      ['short name', { username: 'ab', password: 'secret123' }, 400],
      ['name with spaces', { username: 'a b c', password: 'secret123' }, 400],
      ['short password', { username: 'okname1', password: '12345' }, 400],
      ['password not text', { username: 'okname2', password: 123456 }, 400],
      ['missing fields', {}, 400],
    ];
    await call(base, 'POST', '/api/auth/register', { body: { username: 'duptaken', password: 'secret123' } });
    for (const [name, body, status, message] of cases) {
      const r = await call(base, 'POST', '/api/auth/register', { body });
      assert.equal(r.status, status, name);
      assert.equal(r.json.ok, false, name);
      assert.match(r.json.error, /[\u4e00-\u9fa5]/, name);
      if (message) assert.equal(r.json.error, message, name);
    }
    for (const raw of ['[]', '"text"', '{"username":', 'null']) {
      const r = await call(base, 'POST', '/api/auth/login', { raw, headers: { 'Content-Type': 'application/json' } });
      assert.equal(r.status, 400, raw);
    }
  });

  await t.test('wrong password and unknown user give the same 401', async () => {
    const u = await newUser(base);
    for (const body of [{ username: u.username, password: 'nope-nope' }, { username: 'nobody_here', password: 'secret123' }]) {
      const r = await call(base, 'POST', '/api/auth/login', { body });
      assert.equal(r.status, 401);
      assert.equal(r.json.error, '账号或密码错误');
    }
  });

  await t.test('repeated failures lock the name for that address only', async () => {
    const u = await newUser(base, 'lock');
    const attacker = '127.0.0.2';
    for (let i = 0; i < 10; i++) await loginFrom(base, attacker, { username: u.username, password: 'wrongpass' });
    const locked = await loginFrom(base, attacker, { username: u.username.toUpperCase(), password: u.password });
    assert.equal(locked.statusCode, 429);
    assert.ok(Number(locked.headers['retry-after']) > 0);
    assert.equal((await loginFrom(base, '127.0.0.1', { username: u.username, password: u.password })).statusCode, 200, 'the owner elsewhere still gets in');
  });

  await t.test('/api/me answers 401 for missing, unknown, expired and revoked tokens', async () => {
    const u = await newUser(base);
    for (const headers of [{}, { Authorization: 'Bearer not-a-real-token-000000000' }, { Authorization: `Basic ${u.token}` }]) {
      const r = await call(base, 'GET', '/api/me', { headers });
      assert.equal(r.status, 401);
      assert.equal(r.json.error, '未登录或登录已过期');
    }
    const realNow = srv.app.accounts.now;
    srv.app.accounts.now = () => realNow() + 8 * 24 * 3600 * 1000;
    try {
      assert.equal((await call(base, 'GET', '/api/me', { token: u.token })).status, 401);
    } finally {
      srv.app.accounts.now = realNow;
    }
    assert.equal((await call(base, 'GET', '/api/me', { token: u.token })).status, 200);
    const rv = await call(base, 'POST', '/__test/revoke', { body: { token: u.token } });
    assert.equal(rv.json.data.revoked, 1);
    assert.equal((await call(base, 'GET', '/api/me', { token: u.token })).status, 401);
  });

  await t.test('change password keeps this session and ends the others', async () => {
    const u = await newUser(base);
    const other = (await call(base, 'POST', '/api/auth/login', { body: { username: u.username, password: u.password } })).json.token;
    const cases = [
      [{ oldPassword: 'wrong-one', newPassword: 'newsecret1' }, 400, '原密码错误'],
      [{ oldPassword: u.password, newPassword: '123' }, 400],
      [{ oldPassword: u.password, newPassword: u.password }, 400],
    ];
    for (const [body, status, message] of cases) {
      const r = await call(base, 'POST', '/api/auth/change-password', { token: u.token, body });
      assert.equal(r.status, status);
      if (message) assert.equal(r.json.error, message);
    }
    assert.equal((await call(base, 'POST', '/api/auth/change-password', { body: { oldPassword: u.password, newPassword: 'newsecret1' } })).status, 401);
    const done = await call(base, 'POST', '/api/auth/change-password', { token: u.token, body: { oldPassword: u.password, newPassword: 'newsecret1' } });
    assert.equal(done.status, 200);
    assert.equal(done.json.ok, true);
    assert.equal((await call(base, 'GET', '/api/me', { token: u.token })).status, 200);
    assert.equal((await call(base, 'GET', '/api/me', { token: other })).status, 401);
    assert.equal((await call(base, 'POST', '/api/auth/login', { body: { username: u.username, password: u.password } })).status, 401);
    assert.equal((await call(base, 'POST', '/api/auth/login', { body: { username: u.username, password: 'newsecret1' } })).status, 200);
  });

  await t.test('administrators are marked', async () => {
    const admin = await newAdmin(srv.app, base);
    assert.equal(admin.user.isAdmin, true);
    assert.equal((await call(base, 'GET', '/api/me', { token: admin.token })).json.data.isAdmin, true);
  });
});
