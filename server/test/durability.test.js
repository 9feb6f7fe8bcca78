'use strict';
// kill -9 in the middle of a stream of writes loses none that were acknowledged,
// round after round, on whichever store this run uses.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { call, freshDatabase, PG_ADMIN } = require('./helpers');
const { launch, stop } = require('./processes');

const ROUNDS = 4;
const IN_FLIGHT = 8;

test(`acknowledged writes survive kill -9 during a write storm (${PG_ADMIN ? 'PostgreSQL' : 'SQLite'})`, async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-storm-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const database = await freshDatabase();
  const args = database ? ['--database', database, '--no-auto-draw'] : ['--data', dir, '--no-auto-draw'];

  let run = await launch(args);
  await call(run.base, 'POST', '/api/auth/register', { body: { username: 'stormer', password: 'storm123' } });
  const token = (await call(run.base, 'POST', '/api/auth/login', { body: { username: 'stormer', password: 'storm123' } })).json.token;
  const acknowledged = new Set();
  for (let round = 0; round < ROUNDS; round++) {
    const { base } = run;
    const body = {
      lotteryType: '腾讯五分彩', playType: '定位胆', startIssue: '20260521-0200', endIssue: '20260521-0200', totalPeriods: 1,
      selectedNumbers: { 0: [round] }, unitCost: 2, odds: 1980, totalBets: 1, multipliers: [1], createdAt: '2026-05-21T10:00:00',
    };
    let killed = false;
    const writer = async () => {
      while (!killed) {
        try {
          const r = await call(base, 'POST', '/api/plans', { token, body });
          if (r.status === 200) acknowledged.add(r.json.id);
        } catch {
          return; // the connection died with the process: not acknowledged
        }
      }
    };
    const writers = Array.from({ length: IN_FLIGHT }, writer);
    await new Promise((r) => setTimeout(r, 300 + round * 150));
    killed = true;
    assert.equal(await stop(run.proc, 'SIGKILL'), null);
    await Promise.all(writers);

    run = await launch(args);
    const stored = new Set((await call(run.base, 'GET', '/api/plans', { token })).json.data.map((p) => p.id));
    const lost = [...acknowledged].filter((id) => !stored.has(id));
    assert.deepEqual(lost, [], `round ${round + 1}: ${lost.length} of ${acknowledged.size} acknowledged writes lost`);
  }
  assert.ok(acknowledged.size > ROUNDS * 10, `only ${acknowledged.size} writes made it`);
  assert.equal(await stop(run.proc), 0);
});
