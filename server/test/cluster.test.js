'use strict';
// Two backend processes on one PostgreSQL database serve one client.
const test = require('node:test');
const assert = require('node:assert/strict');
const L = require('../src/lottery');
const { call, connectSocket, once, waitFor, recorder, freshDatabase, PG_ADMIN } = require('./helpers');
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

test('reported draws with two processes: stored once, pushed once, by the leader', { skip: !PG_ADMIN && 'needs scripts/with-postgres.sh' }, async (t) => {
  const database = await freshDatabase();
  const key = 'cluster-feed-key-0123456789';
  const args = ['--database', database, '--draws', 'feed', '--ingest-key', key, '--utc-offset', '480'];
  const a = await launch(args);
  t.after(() => stop(a.proc, 'SIGKILL'));
  const b = await launch(args);
  t.after(() => stop(b.proc));
  const report = (base, body) => call(base, 'POST', '/api/admin/draws', { headers: { 'X-Ingest-Key': key }, body });
  const history = async (base) => (await call(base, 'GET', '/api/lottery/history/TXFFC?limit=20')).json.data.map((d) => [d.issue, d.code]);

  await call(a.base, 'POST', '/api/auth/register', { body: { username: 'feeder', password: 'feeder11' } });
  const token = (await call(a.base, 'POST', '/api/auth/login', { body: { username: 'feeder', password: 'feeder11' } })).json.token;
  const onA = connectSocket(a.base, token);
  const onB = connectSocket(b.base, token);
  t.after(() => { onA.close(); onB.close(); });
  await Promise.all([once(onA, 'connected'), once(onB, 'connected')]);
  onB.emit('lottery:join', 'TXFFC');
  const gotA = recorder(onA);
  const gotB = recorder(onB);
  const drawsOf = (got) => got.filter((e) => e.event === 'lottery:draw').map((e) => e.args[0].issue);

  const kind = L.BY_CODE.get('TXFFC');
  const clock = new L.Clock(480);
  const due = L.scheduledLatest(kind, clock.now(), clock);
  const issue = (k) => L.issueOf(kind, k);

  // B follows; what it takes is stored by B, pushed by A, and reaches both sockets once.
  const first = await report(b.base, { lotteryCode: 'TXFFC', issue: issue(due), code: '1,2,3,4,5' });
  assert.deepEqual(first.json.data, { lotteryCode: 'TXFFC', issue: issue(due), status: 'accepted', pushed: true });
  const older = await report(b.base, { lotteryCode: 'TXFFC', issue: issue(due - 3), code: '0,0,0,0,3' });
  assert.equal(older.json.data.pushed, false);
  for (const base of [a.base, b.base]) {
    await waitFor(async () => (await history(base)).length === 2, 5000, 50, 'both processes serve both draws');
    assert.deepEqual(await history(base), [[issue(due), '1,2,3,4,5'], [issue(due - 3), '0,0,0,0,3']]);
  }
  await new Promise((r) => setTimeout(r, 500));
  assert.deepEqual([drawsOf(gotA), drawsOf(gotB)], [[issue(due)], [issue(due)]]);

  // One issue, two codes, one through each process: the database keeps one.
  const both = await Promise.all([
    report(a.base, { lotteryCode: 'TXFFC', issue: issue(due - 1), code: '7,7,7,7,7' }),
    report(b.base, { lotteryCode: 'TXFFC', issue: issue(due - 1), code: '8,8,8,8,8' }),
  ]);
  assert.deepEqual(both.map((r) => r.status).sort(), [200, 409]);

  // The leader dies: a draw B stores meanwhile is pushed by B once it leads,
  // and verifies the planners' numbers once.
  assert.equal(await stop(a.proc, 'SIGKILL'), null);
  const next = await report(b.base, { lotteryCode: 'TXFFC', issue: issue(due + 1), code: '9,9,9,9,9' });
  assert.equal(next.json.data.status, 'accepted');
  await waitFor(() => drawsOf(gotB).includes(issue(due + 1)), 15000, 100, 'B pushes the draw after taking over');
  await new Promise((r) => setTimeout(r, 500));
  assert.deepEqual(drawsOf(gotB), [issue(due), issue(due + 1)]);
  const verified = gotB.filter((e) => e.event === 'planner:verified').map((e) => e.args[0]);
  assert.ok(verified.length > 0 && verified.every((v) => v.issue === issue(due + 1)));
  assert.equal(new Set(verified.map((v) => v.plannerId)).size, verified.length, 'each planner verified once');
});
