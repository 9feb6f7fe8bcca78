'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const net = require('node:net');
const { startServer, call, newUser, waitFor, DEADLINE_MS } = require('./helpers');

// Sends raw bytes and returns the raw answer.
function rawRequest(port, text) {
  return new Promise((resolve, reject) => {
    const sock = net.connect(port, '127.0.0.1', () => sock.end(text));
    let out = '';
    sock.on('data', (d) => { out += d; });
    sock.on('end', () => resolve(out));
    sock.on('error', reject);
  });
}

test('HTTP conventions', async (t) => {
  const srv = await startServer();
  t.after(() => srv.stop());
  const { base } = srv;

  await t.test('every failure is a JSON envelope with a Chinese message', async () => {
    const u = await newUser(base);
    const cases = [
      ['GET', '/api/nothing', undefined, 404],
      ['PATCH', '/api/plans', undefined, 405],
      ['POST', '/api/auth/login', '{"username":', 400],
      ['POST', '/api/auth/login', '[1,2]', 400],
      ['POST', '/api/plans', 'null', 400, u.token],
      ['GET', '/api/planners/%E0%A4%A/emissions', undefined, 400],
      ['GET', '/api/lottery/history/TXFFC?limit=-1', undefined, 400],
    ];
    for (const [method, path, raw, status, token] of cases) {
      const r = await call(base, method, path, { raw, token });
      assert.equal(r.status, status, `${method} ${path}`);
      assert.match(r.headers.get('content-type'), /^application\/json/);
      assert.equal(r.json.ok, false);
      assert.match(r.json.error, /[\u4e00-\u9fa5]/);
    }
    const r405 = await call(base, 'PATCH', '/api/plans');
    assert.match(r405.headers.get('allow'), /GET/);
  });

  await t.test('odd bodies never make any endpoint fail with 5xx', async () => {
    const u = await newUser(base);
    const admin = (await call(base, 'POST', '/api/auth/login', { body: { username: u.username, password: u.password } })).json.token;
    await srv.app.accounts.ensure(u.username, null, { isAdmin: true });
    const targets = [
      ['POST', '/api/auth/register'], ['POST', '/api/auth/login'], ['POST', '/api/auth/change-password'],
      ['POST', '/api/plans'], ['POST', '/api/ai/generate'], ['POST', '/api/ai/test-custom-model'],
      ['POST', '/api/admin/ads'], ['PUT', '/api/admin/ads/1'], ['POST', '/api/planners/1/subscribe'], ['POST', '/api/ads/1/click'],
    ];
    const deep = '['.repeat(5000) + ']'.repeat(5000);
    const bodies = ['[]', '"x"', '0', 'null', '{}', deep, '{"username":{},"password":[]}', '{"lotteryType":1,"positions":{"0":1}}',
      '{"modelConfig":{"customModel":{"apiUrl":{}}}}', '{"title":"t","image_url":"/a.png","start_at":"2025-01-01 00:00:00","end_at":1}',
      '{"selectedNumbers":"{\\"0\\":\\"x\\"}","multipliers":"[[]]"}', '\u0000\u0001', '{"__proto__":{"isAdmin":true}}'];
    for (const [method, path] of targets) {
      for (const raw of bodies) {
        const r = await call(base, method, path, { raw, token: admin });
        assert.ok(r.status < 500, `${method} ${path} ${raw.slice(0, 40)} -> ${r.status}`);
        assert.equal(typeof r.json.ok, 'boolean');
      }
    }
    assert.equal(({}).isAdmin, undefined);
  });

  await t.test('bodies over 1 MB are refused without reading them', async () => {
    const r = await call(base, 'POST', '/api/auth/register', { raw: 'x'.repeat(1024 * 1024 + 1), headers: { 'Content-Type': 'application/json' } });
    assert.equal(r.status, 413);
    assert.equal(r.json.ok, false);
  });

  await t.test('garbage on the wire gets a 400, and the server stays up', async () => {
    const out = await rawRequest(srv.port, 'GET /api/\u00ff\u00fe HTTP/1.1\r\nHost: x\r\n\r\n');
    assert.match(out, /^HTTP\/1\.1 400/);
    assert.equal((await call(base, 'GET', '/api/lottery/meta')).status, 200);
  });

  await t.test('version feed is a plain object with platform entries', async () => {
    const r = await call(base, 'GET', '/downloads/version.json');
    assert.equal(r.status, 200);
    assert.equal(r.json.ok, undefined, 'no envelope');
    assert.equal(typeof r.json.web, 'string');
    for (const platform of ['windows', 'android', 'linux']) {
      const e = r.json[platform];
      assert.equal(typeof e.version, 'string');
      assert.equal(typeof e.url, 'string');
      assert.equal(typeof e.size_mb, 'number');
      assert.equal(typeof e.force, 'boolean');
    }
    assert.equal(typeof r.json.release_notes, 'string');
    assert.match(r.json.linux.url, /\/downloads\/orvane_[\d.]+_amd64\.deb$/, 'the Debian package');
    await call(base, 'POST', '/__test/version', { body: { feed: { web: '9.9.9' } } });
    assert.deepEqual((await call(base, 'GET', '/downloads/version.json')).json, { web: '9.9.9' });
  });

  await t.test('scripted route answers: status, body, delay, count, drop', async () => {
    await call(base, 'POST', '/__test/route', { body: { method: 'GET', path: '/api/stats/users', status: 503, body: 'oops', contentType: 'text/plain', times: 1 } });
    const first = await call(base, 'GET', '/api/stats/users');
    assert.deepEqual([first.status, first.text, first.headers.get('content-type')], [503, 'oops', 'text/plain']);
    assert.equal((await call(base, 'GET', '/api/stats/users')).status, 200, 'used up after one answer');

    await call(base, 'POST', '/__test/route', { body: { path: '/api/ads', delayMs: 150 } });
    const t0 = Date.now();
    const slow = await call(base, 'GET', '/api/ads');
    assert.ok(Date.now() - t0 >= 140);
    assert.equal(slow.json.ok, true, 'delay only: the real answer follows');

    await call(base, 'POST', '/__test/route', { body: { path: '/api/ai/*', status: 200, body: '{"ok":"true"}' } });
    assert.equal((await call(base, 'GET', '/api/ai/models')).json.ok, 'true');
    await call(base, 'POST', '/__test/route', { body: { path: '/api/me', drop: true } });
    await assert.rejects(fetch(`${base}/api/me`));
    await call(base, 'DELETE', '/__test/route');
    assert.equal((await call(base, 'GET', '/api/ai/models')).json.ok, true);
    assert.equal((await call(base, 'POST', '/__test/route', { body: { path: 'no-slash' } })).status, 400);
  });

  await t.test('draw interval can be changed and paused', async () => {
    const txffc = async () => (await call(base, 'GET', '/__test/lotteries')).json.data.find((l) => l.lotteryCode === 'TXFFC');
    const before = await txffc(); // paused: no draw before the interval is set
    assert.deepEqual([before.paused, before.nextDrawAt], [true, null]);
    // The draws as they happen, however late this test gets to look at them.
    const drawn = [];
    const record = (d) => { if (d.lotteryCode === 'TXFFC') drawn.push(d.issue); };
    srv.app.engine.on('draw', record);
    try {
      const r = await call(base, 'POST', '/__test/interval', { body: { code: 'TXFFC', seconds: 1 } });
      assert.equal(r.status, 200);
      const running = await txffc();
      assert.equal(running.paused, false);
      assert.equal(running.intervalSeconds, 1);
      assert.equal(typeof running.nextDrawAt, 'string');
      await waitFor(() => drawn.length > 0, DEADLINE_MS, 20, 'a draw from the 1 s interval');
      assert.equal(drawn[0], before.nextIssue);
      assert.equal((await call(base, 'GET', '/api/lottery/meta')).json.data.find((m) => m.lottery_code === 'TXFFC').interval_seconds, 1);
      await call(base, 'POST', '/__test/interval', { body: { code: 'TXFFC', seconds: 0 } });
      const paused = await txffc();
      assert.deepEqual([paused.paused, paused.nextDrawAt], [true, null]);
      assert.equal(paused.currentIssue, drawn.at(-1));
    } finally {
      srv.app.engine.off('draw', record);
    }
    assert.equal((await call(base, 'POST', '/__test/interval', { body: { code: 'NOPE', seconds: 5 } })).status, 404);
  });
});

test('test control exists only when asked for', async () => {
  const srv = await startServer({ testControl: false });
  try {
    assert.equal((await call(srv.base, 'POST', '/__test/draw', { body: {} })).status, 404);
    assert.equal((await call(srv.base, 'GET', '/__test/sockets')).status, 404);
  } finally {
    await srv.stop();
  }
});

// Connects and sends `text`, then never reads; resolves with the client socket.
function silentClient(port, text) {
  return new Promise((resolve, reject) => {
    const sock = net.connect(port, '127.0.0.1', () => {
      sock.pause();
      sock.write(text);
      resolve(sock);
    });
    sock.on('error', reject);
  });
}

const openConnections = (server) => new Promise((resolve, reject) => server.getConnections((err, n) => (err ? reject(err) : resolve(n))));

test('refused and slow requests let go of their connections', async (t) => {
  const lines = [];
  const srv = await startServer({ headersTimeout: 300, requestTimeout: 600, log: (line) => lines.push(line) });
  t.after(() => srv.stop());
  const { port, base, app } = srv;

  await t.test('a malformed request from a peer that never reads is closed', async () => {
    const socks = await Promise.all(Array.from({ length: 20 }, () => silentClient(port, 'NOT HTTP AT ALL\r\n\r\n')));
    t.after(() => socks.forEach((s) => s.destroy()));
    await waitFor(async () => (await openConnections(app.server)) === 0, DEADLINE_MS, 20, 'server-side sockets closed');
  });

  await t.test('time-outs answer 408', async () => {
    const cases = [
      ['headers never finish', 'GET /api/ads HTTP/1.1\r\nHost: x\r\n'],
      ['body never finishes', 'POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 50\r\n\r\n{"user'],
    ];
    for (const [name, text] of cases) {
      const answer = await new Promise((resolve, reject) => {
        const sock = net.connect(port, '127.0.0.1', () => sock.write(text));
        let out = '';
        sock.on('data', (d) => { out += d; });
        sock.on('close', () => resolve(out));
        sock.on('error', reject);
      });
      assert.match(answer, /^HTTP\/1\.1 408 /, name);
      assert.match(answer, /请求超时/, name);
    }
  });

  await t.test('a body cut off by the client is no internal error', async () => {
    const u = await newUser(base);
    lines.length = 0;
    await new Promise((resolve) => {
      const sock = net.connect(port, '127.0.0.1', () => {
        sock.write(`POST /api/plans HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer ${u.token}\r\nContent-Length: 500\r\n\r\n{"lottery`);
        setTimeout(() => { sock.destroy(); resolve(); }, 100);
      });
    });
    await new Promise((r) => setTimeout(r, 200));
    assert.equal((await call(base, 'GET', '/api/me', { token: u.token })).status, 200, 'still serving');
    assert.deepEqual(lines.filter((l) => l.startsWith('[http]')), []);
  });
});
