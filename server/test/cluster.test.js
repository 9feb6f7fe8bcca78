'use strict';
// Two backend processes on one PostgreSQL database serve one client.
const test = require('node:test');
const assert = require('node:assert/strict');
const { call, connectSocket, once, waitFor, freshDatabase, PG_ADMIN } = require('./helpers');
const { launch, stop } = require('./processes');

const currentIssue = async (base, code) => (await call(base, 'GET', '/__test/lotteries')).json.data.find((l) => l.lotteryCode === code).currentIssue;

test('two processes on one PostgreSQL', { skip: !PG_ADMIN && 'needs scripts/with-postgres.sh' }, async (t) => {
  const database = await freshDatabase();
  const args = ['--database', database, '--test-control', '--fast', '--backfill', '3'];
  const a = await launch(args);
  t.after(() => stop(a.proc, 'SIGKILL'));
  const b = await launch(args);
  t.after(() => stop(b.proc));

  // An account made through A logs in through B.
  await call(a.base, 'POST', '/api/auth/register', { body: { username: 'twoproc', password: 'twoproc1' } });
  const token = (await call(b.base, 'POST', '/api/auth/login', { body: { username: 'twoproc', password: 'twoproc1' } })).json.token;
  const socket = connectSocket(b.base, token);
  t.after(() => socket.close());
  await once(socket, 'connected');
  socket.emit('lottery:join', 'TXFFC');
  await new Promise((r) => setTimeout(r, 200));

  // A leads: its draw makes planner events, which reach the socket on B.
  const emitted = once(socket, 'planner:emit');
  const verified = once(socket, 'planner:verified');
  const drawn = (await call(a.base, 'POST', '/__test/draw', { body: { code: 'TXFFC' } })).json.data[0];
  const [emit] = await emitted;
  const [verdict] = await verified;
  assert.equal(emit.emission.lotteryCode, 'TXFFC');
  assert.equal(verdict.issue, drawn.issue);
  // B follows A's draws: its answers show the same draw and the same emission.
  await waitFor(async () => (await currentIssue(b.base, 'TXFFC')) === drawn.issue, 5000, 50, 'B follows the draw');
  const onB = (await call(b.base, 'GET', `/api/planners/${emit.plannerId}/emissions?limit=1`)).json.data[0];
  assert.equal(onB.id, emit.emission.id);

  // AI tasks asked of B run on A's engine; B answers for them.
  await call(a.base, 'POST', '/__test/ai', { body: { delays: { queueMs: 0, runMs: 0 } } });
  const ask = { lotteryCode: 'TXFFC', playType: '二星直选', positions: [[3, 4]], modelType: 'free', modelConfig: { freeModelId: 1 }, totalPeriods: 2, betCount: 5 };
  const taskId = (await call(b.base, 'POST', '/api/ai/generate', { token, body: ask })).json.data.taskId;
  const done = await waitFor(async () => {
    const data = (await call(b.base, 'GET', `/api/ai/generate/${taskId}`, { token })).json.data;
    return data.status === 'done' && data;
  }, 10000, 50, 'AI task done');
  await waitFor(async () => (await call(b.base, 'GET', '/api/ai/planners', { token })).json.data.some((p) => p.id === done.result.plannerId), 5000, 50, 'B knows the AI planner');

  // kill -9 of the leader: B takes over and draws within 10 s.
  const before = await currentIssue(b.base, 'TXFFC');
  const killedAt = Date.now();
  assert.equal(await stop(a.proc, 'SIGKILL'), null);
  await waitFor(async () => (await currentIssue(b.base, 'TXFFC')) !== before, 10000, 100, 'B draws after the leader died');
  const took = Date.now() - killedAt;
  assert.ok(took <= 10000, `${took} ms`);
  // And its events reach the client too.
  const [again] = await once(socket, 'planner:verified', 15000);
  assert.equal(again.lotteryCode, 'TXFFC');
});
