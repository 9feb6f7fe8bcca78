'use strict';
// The data directory: who may open it, what an old one brings along, and what
// a refused one says.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { call, once, newUser, freshDatabase } = require('./helpers');
const { launch, stop, INDEX, QUIET_ENV, START_DEADLINE_MS } = require('./processes');
const { hashPassword, tokenHash } = require('../src/accounts');

function tempDir(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-store-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// Runs the CLI to its exit; resolves with { code, stderr }.
async function runToExit(args) {
  const proc = spawn(process.execPath, [INDEX, '--port', '0', '--backfill', '0', ...args], { env: QUIET_ENV });
  let stderr = '';
  proc.stderr.on('data', (d) => { stderr += d; });
  const [code] = await once(proc, 'exit', START_DEADLINE_MS);
  return { code, stderr };
}

const planBody = (issue) => ({
  lotteryType: '腾讯五分彩', playType: '定位胆', startIssue: issue, endIssue: issue, totalPeriods: 1, selectedNumbers: { 0: [1] },
  unitCost: 2, odds: 1980, totalBets: 1, multipliers: [1], createdAt: '2026-05-21T10:00:00.000',
});

test('a second process on a directory in use refuses before touching it', async (t) => {
  const dir = tempDir(t);
  const first = await launch(['--data', dir, '--test-control', '--no-auto-draw']);
  t.after(() => stop(first.proc, 'SIGKILL'));
  const u = await newUser(first.base);
  const issue = (await call(first.base, 'GET', '/__test/lotteries')).json.data.find((l) => l.lotteryCode === 'TX5FC').nextIssue;
  const ids = [];
  const write = async () => ids.push((await call(first.base, 'POST', '/api/plans', { token: u.token, body: planBody(issue) })).json.id);
  for (let i = 0; i < 10; i++) await write();
  const before = fs.readdirSync(dir).map((f) => [f, fs.statSync(path.join(dir, f)).mtimeMs]);

  const second = await runToExit(['--data', dir]);
  assert.equal(second.code, 1);
  assert.match(second.stderr, /正被另一个后端进程使用/);
  assert.ok(second.stderr.includes(dir), 'names the directory');
  assert.deepEqual(fs.readdirSync(dir).map((f) => [f, fs.statSync(path.join(dir, f)).mtimeMs]), before, 'nothing touched');

  for (let i = 0; i < 10; i++) await write();
  assert.equal(await stop(first.proc, 'SIGKILL'), null);
  const again = await launch(['--data', dir, '--no-auto-draw']);
  t.after(() => stop(again.proc));
  const stored = (await call(again.base, 'GET', '/api/plans', { token: u.token })).json.data.map((p) => p.id);
  assert.deepEqual(stored.sort(), ids.sort());
});

// A directory as the snapshot-and-journal store left it.
async function legacyDir(t, overrides = {}) {
  const dir = tempDir(t);
  const passwordHash = await hashPassword('oldpass1', 1024);
  const future = Date.now() + 24 * 3600 * 1000;
  const plan = (id) => ({
    id, ownerId: 7, ...planBody('20260521-0001'), startIssue: '20260521-0001', endIssue: '20260521-0001',
    extraCombos: [], singleStyleNumbers: [], status: 'lose', currentPeriodIndex: 1, winAtPeriod: 0, winCode: '', periodResults: [],
    createdAt: '2026-05-21T10:00:00',
  });
  const snapshot = {
    format: 1,
    users: [
      { id: 3, username: 'Veteran', nickname: '老用户', vipLevel: 2, isAdmin: false, passwordHash, createdAt: '2025-01-01T00:00:00.000Z' },
      { id: 7, username: 'planner7', nickname: 'planner7', vipLevel: 0, isAdmin: true, passwordHash, createdAt: '2025-01-02T00:00:00.000Z' },
    ],
    sessions: [{ hash: tokenHash('old-session-token-0123456789'), userId: 7, createdAt: 1, expiresAt: future }],
    plans: [plan('11')],
    subscriptions: [{ userId: 7, plannerId: 5 }, { userId: 7, plannerId: 6 }],
    ads: [{ id: 4, title: '旧广告', image_url: '/static/ads/partner.png', link_url: '', position: 'left', sort_order: 1, weight: 1,
      start_at: null, end_at: null, enabled: true, view_count: 9, click_count: 2, remark: '', created_at: 'x', updated_at: 'x' }],
    aiPlanners: [],
    settings: { adsSeeded: true, version: { web: '9.9.9' } },
    // Counters lagging behind the stored ids, as a damaged file has them.
    counters: { user: 1, plan: 1, ad: 1 },
    ...overrides,
  };
  const journal = [
    { op: 'put', c: 'plans', k: '12', v: plan('12') },
    { op: 'patch', c: 'ads', k: 4, v: { view_count: 15 } },
    { op: 'del', c: 'subscriptions', k: '7:6' },
  ].map((r) => `${JSON.stringify(r)}\n`).join('');
  fs.writeFileSync(path.join(dir, 'orvane-data.json'), JSON.stringify(snapshot));
  // The last line was cut short by a kill: it was never acknowledged.
  fs.writeFileSync(path.join(dir, 'orvane-data.journal'), `${journal}{"op":"put","c":"plans","k":"x","v":{"id`);
  fs.writeFileSync(path.join(dir, 'orvane-data.json.4242.tmp'), '{"format":1,"users":[');
  return dir;
}

test('an old snapshot and journal are imported once and kept aside', async (t) => {
  const dir = await legacyDir(t);
  const database = await freshDatabase();
  const args = ['--data', dir, '--no-auto-draw', ...(database ? ['--database', database] : [])];
  let run = await launch(args);
  t.after(() => stop(run.proc));
  const { base } = run;
  assert.deepEqual(fs.readdirSync(dir).filter((f) => f.startsWith('orvane-data')).sort(),
    ['orvane-data.journal.imported', 'orvane-data.json.imported']);

  const token = 'old-session-token-0123456789';
  const me = await call(base, 'GET', '/api/me', { token });
  assert.deepEqual(me.json.data, { id: 7, username: 'planner7', nickname: 'planner7', vipLevel: 0, isAdmin: true });
  assert.equal((await call(base, 'POST', '/api/auth/login', { body: { username: 'veteran', password: 'oldpass1' } })).status, 200);
  assert.deepEqual((await call(base, 'GET', '/api/plans', { token })).json.data.map((p) => p.id), ['11', '12']);
  assert.deepEqual((await call(base, 'GET', '/api/planners?subscribed=1', { token })).json.data.map((p) => p.id), [5]);
  const ads = (await call(base, 'GET', '/api/admin/ads', { token })).json.data;
  assert.deepEqual(ads.map((a) => [a.id, a.view_count, a.click_count]), [[4, 15, 2]], 'no default ads on top of imported ones');
  assert.equal((await call(base, 'GET', '/downloads/version.json')).json.web, '9.9.9');

  // Ids continue after the stored ones, whatever the old counters said.
  const fresh = await newUser(base, 'new');
  assert.ok(fresh.user.id > 7, `id ${fresh.user.id}`);
  assert.equal((await call(base, 'GET', '/api/me', { token: fresh.token })).json.data.username, fresh.username);
  const plan = await call(base, 'POST', '/api/plans', { token: fresh.token, body: planBody('20260521-0002') });
  assert.ok(Number(plan.json.id) > 12);

  assert.equal(await stop(run.proc), 0);
  run = await launch(args);
  assert.deepEqual((await call(run.base, 'GET', '/api/plans', { token })).json.data.map((p) => p.id), ['11', '12'], 'imported once');
});

test('damaged old files stop the start and name the file', async (t) => {
  const cases = [
    ['a plan that is null', { plans: [null] }, 'orvane-data.json', /plans\[0\]/],
    ['users not a list', { users: {} }, 'orvane-data.json', /users/],
    ['a user without a password hash', { users: [{ id: 1, username: 'x' }] }, 'orvane-data.json', /users\[0\]\.passwordHash/],
    ['a plan with a bad status', { plans: [{ id: '1', ownerId: 3, lotteryType: 'a', playType: 'b', createdAt: 'c', status: 'maybe',
      selectedNumbers: {}, multipliers: [], extraCombos: [], singleStyleNumbers: [], periodResults: [] }] }, 'orvane-data.json', /CHECK|check/],
  ];
  for (const [name, overrides, file, detail] of cases) {
    const dir = await legacyDir(t, overrides);
    const database = await freshDatabase();
    const { code, stderr } = await runToExit(['--data', dir, ...(database ? ['--database', database] : [])]);
    assert.equal(code, 1, name);
    assert.ok(stderr.includes(path.join(dir, file)), `${name}: ${stderr}`);
    assert.match(stderr, detail, name);
    assert.ok(fs.existsSync(path.join(dir, 'orvane-data.json')), `${name}: the old files stay where they were`);
  }
  const files = [
    ['orvane-data.json', '{ broken', /Unexpected|JSON/],
    ['orvane-data.journal', '{ broken\n{"op":"del","c":"users","k":1}\n', /第 1 行已损坏/],
  ];
  for (const [file, text, detail] of files) {
    const dir = await legacyDir(t);
    fs.writeFileSync(path.join(dir, file), text);
    const { code, stderr } = await runToExit(['--data', dir]);
    assert.equal(code, 1, file);
    assert.ok(stderr.includes(path.join(dir, file)), stderr);
    assert.match(stderr, detail);
  }
});
