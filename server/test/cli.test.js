'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { call, once, waitFor, DEADLINE_MS } = require('./helpers');
const { launch, stop, INDEX, QUIET_ENV, START_DEADLINE_MS } = require('./processes');
const { parseArgs } = require('../index');

test('argument parsing', () => {
  assert.deepEqual(parseArgs(['--port', '0', '--fast', '--seed=7', '--no-auto-draw'], {}), { port: 0, fast: true, seed: 7, autoDraw: false });
  assert.deepEqual(parseArgs([], { ORVANE_ADMIN_USER: 'boss', ORVANE_ADMIN_PASSWORD: 'pw123456' }), { adminUser: 'boss', adminPassword: 'pw123456' });
  assert.deepEqual(parseArgs(['--draws', 'feed'], { ORVANE_INGEST_KEY: 'k'.repeat(16) }), { drawSource: 'feed', ingestKey: 'k'.repeat(16) });
  assert.deepEqual(parseArgs(['--ingest-key', 'a'.repeat(16)], { ORVANE_INGEST_KEY: 'k'.repeat(16) }), { ingestKey: 'a'.repeat(16) });
  for (const bad of [['--port', '70000'], ['--port'], ['--bogus'], ['--seed', 'x'], ['--ping-interval', '-5'], ['--admin-password', 'x'],
    ['--draws', 'live'], ['--ingest-key', 'short']]) {
    assert.throws(() => parseArgs(bad, {}), Error, bad.join(' '));
  }
});

test('the first line is the port; demo mode prints working logins', async () => {
  const env = { ORVANE_ADMIN_USER: 'chief', ORVANE_ADMIN_PASSWORD: 'chiefpass1', ORVANE_DEMO_USER: 'guest' };
  const { proc, out, base } = await launch(['--demo'], env, 4);
  try {
    assert.match(out[0], /^\d+$/);
    assert.ok(out.includes('管理员: chief / chiefpass1'));
    const demoLine = out.find((l) => l.startsWith('演示用户: guest / '));
    const demoPassword = demoLine.split(' / ')[1];
    assert.ok(demoPassword.length >= 10, 'generated, not built in');
    const admin = await call(base, 'POST', '/api/auth/login', { body: { username: 'chief', password: 'chiefpass1' } });
    assert.equal(admin.json.user.isAdmin, true);
    const demo = await call(base, 'POST', '/api/auth/login', { body: { username: 'guest', password: demoPassword } });
    assert.equal(demo.json.user.isAdmin, false);
    const favourites = await call(base, 'GET', '/api/planners?subscribed=1', { token: demo.json.token });
    assert.ok(favourites.json.data.length > 0);
  } finally {
    assert.equal(await stop(proc), 0);
  }
});

test('bad options exit with usage', async () => {
  const proc = spawn(process.execPath, [INDEX, '--nope'], { env: QUIET_ENV });
  let err = '';
  proc.stderr.on('data', (d) => { err += d; });
  const [code] = await once(proc, 'exit', START_DEADLINE_MS);
  assert.equal(code, 2);
  assert.match(err, /未知选项: --nope/);
  assert.match(err, /--test-control/);
});

test('every acknowledged write survives a kill -9', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-data-'));
  const env = { ORVANE_ADMIN_USER: 'chief', ORVANE_ADMIN_PASSWORD: 'chiefpass1' };
  const files = () => fs.readdirSync(dir).sort();
  try {
    // No draws from the clock: nothing but the calls below changes the state.
    let run = await launch(['--data', dir, '--test-control', '--no-auto-draw'], env);
    let { base } = run;
    const keeper = (await call(base, 'POST', '/api/auth/register', { body: { username: 'keeper', password: 'keeper123' } })).json.userId;
    const token = (await call(base, 'POST', '/api/auth/login', { body: { username: 'keeper', password: 'keeper123' } })).json.token;
    const next = (await call(base, 'GET', '/__test/lotteries')).json.data.find((l) => l.lotteryCode === 'TX5FC').nextIssue;
    const plan = (digit) => ({
      lotteryType: '腾讯五分彩', playType: '定位胆', startIssue: next, endIssue: next, totalPeriods: 1, selectedNumbers: { 0: [digit] },
      unitCost: 2, odds: 1980, totalBets: 1, multipliers: [1], createdAt: '2026-05-21T10:00:00.000',
    });
    assert.equal((await call(base, 'POST', '/api/planners/5/subscribe', { token })).status, 200);
    const chief = (await call(base, 'POST', '/api/auth/login', { body: { username: 'chief', password: 'chiefpass1' } })).json.token;
    const adId = (await call(base, 'POST', '/api/admin/ads', { token: chief, body: { title: '留存', image_url: '/static/ads/partner.png', position: 'full' } })).json.id;
    await call(base, 'POST', '/__test/ai', { body: { delays: { queueMs: 0, runMs: 0 } } });
    const task = (await call(base, 'POST', '/api/ai/generate', {
      token, body: { lotteryCode: 'TX5FC', playType: '二星直选', positions: [[3, 4]], modelType: 'free', modelConfig: { freeModelId: 1 }, totalPeriods: 2, betCount: 5 },
    })).json.data.taskId;
    const finished = await waitFor(async () => {
      const data = (await call(base, 'GET', `/api/ai/generate/${task}`, { token })).json.data;
      return data.status === 'queued' || data.status === 'running' ? null : data;
    }, DEADLINE_MS, 20, 'AI task finished');
    assert.equal(finished.status, 'done');

    // Plans one after another, killed the moment the last one is acknowledged:
    // a save that waits for a timer loses the tail.
    const answers = [];
    for (let i = 0; i < 20; i++) answers.push(await call(base, 'POST', '/api/plans', { token, body: plan(i % 10) }));
    assert.deepEqual(answers.map((a) => a.status), Array(20).fill(200));
    const planIds = answers.map((a) => a.json.id).sort();
    assert.equal(await stop(run.proc, 'SIGKILL'), null, 'killed, not shut down');

    const onDisk = files().map((f) => fs.readFileSync(path.join(dir, f), 'latin1')).join('');
    assert.ok(!onDisk.includes('keeper123') && !onDisk.includes(token), 'no passwords or tokens on disk');
    for (const f of files()) assert.equal((fs.statSync(path.join(dir, f)).mode & 0o777).toString(8), '600', f);
    run = await launch(['--data', dir, '--no-auto-draw'], env);
    ({ base } = run);
    assert.equal((await call(base, 'GET', '/api/me', { token })).status, 200, 'sessions survive');
    const plans = (await call(base, 'GET', '/api/plans', { token })).json.data;
    assert.deepEqual(plans.map((p) => p.id).sort(), planIds);
    const favourites = (await call(base, 'GET', '/api/planners?subscribed=1', { token })).json.data;
    assert.deepEqual(favourites.map((p) => p.id), [5]);
    const aiPlanners = (await call(base, 'GET', '/api/ai/planners', { token })).json.data;
    assert.equal(aiPlanners.length, 1);
    assert.deepEqual(aiPlanners[0].latestEmission.positions, [[3, 4]]);
    assert.equal(aiPlanners[0].latestEmission.id, finished.result.emissionId);
    assert.ok((await call(base, 'GET', '/api/ads')).json.data.full.some((a) => a.id === adId));
    const fresh = await call(base, 'POST', '/api/auth/register', { body: { username: 'another', password: 'another1' } });
    assert.ok(fresh.json.userId > keeper, 'ids keep counting');
    assert.equal(await stop(run.proc), 0);
    assert.deepEqual(files(), ['orvane.sqlite'], 'a clean stop folds the write-ahead log into the database');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
