'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startServer, call, newUser, connectSocket, once, waitFor, DEADLINE_MS, recorder, serverView, settle } = require('./helpers');

test('an AI planner is its owner\'s alone', async (t) => {
  const srv = await startServer({ backfill: 2 });
  const sockets = [];
  t.after(async () => {
    for (const s of sockets) s.close();
    await srv.stop();
  });
  const { base } = srv;
  const owner = await newUser(base, 'own');
  const stranger = await newUser(base, 'str');
  await call(base, 'POST', '/__test/ai', { body: { delays: { queueMs: 0, runMs: 0 } } });
  const job = { lotteryCode: 'TXFFC', playType: '二星直选', positions: [[3, 4]], modelType: 'free', modelConfig: { freeModelId: 1 }, totalPeriods: 5, betCount: 5 };
  const taskId = (await call(base, 'POST', '/api/ai/generate', { token: owner.token, body: job })).json.data.taskId;
  const { result } = await waitFor(async () => {
    const d = (await call(base, 'GET', `/api/ai/generate/${taskId}`, { token: owner.token })).json.data;
    return d.status === 'done' ? d : null;
  });
  const aiId = result.plannerId;
  const publicId = (await call(base, 'GET', '/api/planners?lotteryCode=TXFFC', { token: owner.token })).json.data.find((p) => p.type !== 'ai').id;

  await t.test('its emission list needs the owner\'s login', async () => {
    const cases = [
      [aiId, undefined, 401, '未登录或登录已过期'],
      [aiId, 'not-a-token-0000000000000', 401, '未登录或登录已过期'],
      [aiId, stranger.token, 404, '计划师不存在'],
    ];
    for (const [id, token, status, error] of cases) {
      const r = await call(base, 'GET', `/api/planners/${id}/emissions`, { token });
      assert.deepEqual([r.status, r.json.ok, r.json.error], [status, false, error], `${id} ${token}`);
    }
    const mine = await call(base, 'GET', `/api/planners/${aiId}/emissions`, { token: owner.token });
    assert.equal(mine.status, 200);
    assert.equal(mine.json.data[0].id, result.emissionId);
    assert.equal((await call(base, 'GET', `/api/planners/${publicId}/emissions`)).status, 200, 'public planners stay public');
  });

  await t.test('a socket cannot subscribe to it, nor hear it through the lottery room', async () => {
    const open = async (token) => {
      const s = connectSocket(base, token);
      sockets.push(s);
      await once(s, 'connect');
      s.emit('lottery:join', 'TXFFC');
      await waitFor(async () => (await serverView(base, s.id))?.rooms.includes('lottery:TXFFC'));
      return s;
    };
    const spy = await open(stranger.token);
    const mine = await open(owner.token);
    const subscribe = (s, id) => s.timeout(DEADLINE_MS).emitWithAck('planner:subscribe', id).catch(() => 'no answer');
    assert.deepEqual(await subscribe(spy, aiId), { ok: false, error: '计划师不存在' });
    assert.deepEqual(await subscribe(spy, publicId), { ok: true });
    assert.deepEqual(await subscribe(mine, aiId), { ok: true });
    assert.ok(!(await serverView(base, spy.id)).rooms.includes(`planner:${aiId}`));

    const spyGot = recorder(spy);
    const ownerGot = recorder(mine);
    const about = (got, id) => got.filter((e) => e.event.startsWith('planner:') && e.args[0]?.plannerId === id);
    // The AI planner's numbers run for several draws; each draw verifies them.
    for (let i = 0; i < 5 && about(ownerGot, aiId).length === 0; i++) {
      await call(base, 'POST', '/__test/draw', { body: { code: 'TXFFC' } });
      await settle(base, mine);
    }
    await settle(base, spy);
    assert.ok(about(ownerGot, aiId).length > 0, 'the owner hears it');
    assert.ok(spyGot.some((e) => e.event.startsWith('planner:')), 'the other socket was listening');
    assert.deepEqual(about(spyGot, aiId), [], 'the other user hears nothing of it');
  });
});
