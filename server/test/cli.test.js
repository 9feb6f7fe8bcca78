'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { call, once, waitFor, DEADLINE_MS } = require('./helpers');
const { parseArgs } = require('../index');

const INDEX = path.join(__dirname, '..', 'index.js');
const QUIET_ENV = { PATH: process.env.PATH, HOME: process.env.HOME };
// Starting node on busy cores can take a while.
const START_DEADLINE_MS = 60000;

// Every server this file starts; whatever is still running at the end is killed,
// so a failing test cannot keep the run waiting on a live child.
const running = new Set();
test.after(() => {
  for (const proc of running) proc.kill('SIGKILL');
});

// Starts the CLI; resolves once `lines` stdout lines arrived.
function launch(args, env = {}, lines = 2) {
  const proc = spawn(process.execPath, [INDEX, '--port', '0', '--backfill', '0', ...args], { env: { ...QUIET_ENV, ...env } });
  running.add(proc);
  proc.on('exit', () => running.delete(proc));
  return new Promise((resolve, reject) => {
    let out = '';
    let err = '';
    const timer = setTimeout(() => {
      proc.kill('SIGKILL');
      reject(new Error(`no ${lines} lines on stdout in time: ${JSON.stringify(out)} ${err}`));
    }, START_DEADLINE_MS);
    proc.stderr.on('data', (d) => { err += d; });
    proc.stdout.on('data', (d) => {
      out += d;
      const got = out.split('\n');
      if (got.length > lines) {
        clearTimeout(timer);
        resolve({ proc, out: got, port: Number(got[0]), base: `http://127.0.0.1:${Number(got[0])}` });
      }
    });
    proc.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`exited ${code}: ${err}`));
    });
  });
}

async function stop(proc, signal = 'SIGTERM') {
  if (proc.exitCode !== null) return proc.exitCode;
  const exited = once(proc, 'exit', DEADLINE_MS);
  proc.kill(signal);
  return (await exited)[0];
}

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

    const onDisk = files().map((f) => fs.readFileSync(path.join(dir, f), 'utf8')).join('');
    assert.ok(!onDisk.includes('keeper123') && !onDisk.includes(token), 'no passwords or tokens on disk');
    for (const f of files()) assert.equal((fs.statSync(path.join(dir, f)).mode & 0o777).toString(8), '600', f);
    // What a kill in the middle of a snapshot or an append leaves behind.
    fs.writeFileSync(path.join(dir, 'orvane-data.json.99999.tmp'), '{"format":1,"users":[');
    fs.appendFileSync(path.join(dir, 'orvane-data.journal'), '{"op":"put","c":"plans","k":"x","v":{"id');

    run = await launch(['--data', dir, '--no-auto-draw'], env);
    ({ base } = run);
    assert.deepEqual(files(), ['orvane-data.journal', 'orvane-data.json'], 'no temporary file left');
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
    assert.ok(fs.readFileSync(path.join(dir, 'orvane-data.json'), 'utf8').includes('"another"'), 'shutdown writes a full snapshot');

    fs.writeFileSync(path.join(dir, 'orvane-data.journal'), '{ broken\n{"op":"del","c":"users","k":1}\n');
    await assert.rejects(launch(['--data', dir], env), /exited 1/, 'a damaged line that is not the last one stops the start');
    fs.writeFileSync(path.join(dir, 'orvane-data.json'), '{ broken');
    await assert.rejects(launch(['--data', dir], env), /exited 1/);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
