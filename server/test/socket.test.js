'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startServer, call, newUser, connectSocket, once, waitFor, recorder, serverView: viewOf, settle: settleOn } = require('./helpers');

const EMISSION_KEYS = ['id', 'lotteryCode', 'startIssue', 'endIssue', 'numbers', 'positions', 'totalPeriods', 'totalBets',
  'status', 'currentPeriodIndex', 'winAtPeriod', 'winCode', 'emittedAt'];

test('real-time channel', async (t) => {
  const srv = await startServer({ backfill: 4 });
  const sockets = [];
  t.after(async () => {
    for (const s of sockets) s.close();
    await srv.stop();
  });
  const { base } = srv;
  const u = await newUser(base);
  const open = async (token) => {
    const s = connectSocket(base, token);
    sockets.push(s);
    return s;
  };
  const serverView = (id) => viewOf(base, id);
  const settle = (s) => settleOn(base, s);

  await t.test('the handshake needs a valid token in auth', async () => {
    for (const token of [undefined, 'not-a-token-0000000000000']) {
      const s = await open(token);
      const [err] = await once(s, 'connect_error');
      assert.equal(err.message, 'not authorized');
      assert.equal(err.data.code, 401);
    }
    const s = await open(u.token);
    const [payload] = await once(s, 'connected');
    assert.equal(payload.sid, s.id);
    assert.equal(payload.userId, u.user.id);
    assert.equal((await call(base, 'GET', '/api/stats/users')).json.data.onlineUsers, 1);
    s.close();
    await waitFor(async () => (await call(base, 'GET', '/api/stats/users')).json.data.onlineUsers === 0);
  });

  await t.test('lottery rooms deliver emissions and verifications of that lottery only', async () => {
    const s = await open(u.token);
    await once(s, 'connect');
    const got = recorder(s);
    s.emit('lottery:join', 'TXFFC');
    s.emit('lottery:join', 'NOPE'); // ignored
    s.emit('lottery:join', { code: 'TXFFC' }); // ignored
    await waitFor(async () => (await serverView(s.id))?.rooms.includes('lottery:TXFFC'));
    assert.deepEqual((await serverView(s.id)).rooms, ['lottery:TXFFC', `user:${u.user.id}`]);

    await call(base, 'POST', '/__test/draw', { body: { code: 'TXFFC' } });
    await call(base, 'POST', '/__test/draw', { body: { code: 'QQFFC' } });
    await settle(s);
    const verified = got.filter((e) => e.event === 'planner:verified');
    const emits = got.filter((e) => e.event === 'planner:emit');
    assert.ok(verified.length > 0, 'verifications of the draw');
    assert.ok(emits.length > 0, 'new emissions after the draw');
    for (const { args: [p] } of verified) {
      assert.equal(p.lotteryCode, 'TXFFC');
      for (const [key, type] of Object.entries({ plannerId: 'number', emissionId: 'number', issue: 'string', code: 'string', isHit: 'boolean',
        status: 'string', currentPeriodIndex: 'number', winAtPeriod: 'number', winCode: 'string' })) assert.equal(typeof p[key], type, key);
      assert.equal(p.isHit, p.status === 'win');
    }
    for (const { args: [p] } of emits) {
      assert.equal(typeof p.plannerId, 'number');
      assert.deepEqual(Object.keys(p.emission), EMISSION_KEYS);
      assert.equal(p.emission.lotteryCode, 'TXFFC');
      assert.equal(p.emission.status, 'inProgress');
    }

    s.emit('lottery:leave', 'TXFFC');
    await waitFor(async () => !(await serverView(s.id)).rooms.includes('lottery:TXFFC'));
    got.length = 0;
    await call(base, 'POST', '/__test/draw', { body: { code: 'TXFFC' } });
    await settle(s);
    assert.deepEqual(got.map((e) => e.event), ['lottery:draw', 'test:marker'], 'nothing from the lottery left but the draw itself');
    s.close();
  });

  await t.test('every socket hears each draw, before the verifications it causes', async () => {
    const v = await newUser(base);
    const inRoom = await open(u.token);
    const outside = await open(v.token);
    await Promise.all([once(inRoom, 'connect'), once(outside, 'connect')]);
    inRoom.emit('lottery:join', 'TXFFC');
    await waitFor(async () => (await serverView(inRoom.id))?.rooms.includes('lottery:TXFFC'));
    const gotIn = recorder(inRoom);
    const gotOut = recorder(outside);

    const drawn = (await call(base, 'POST', '/__test/draw', { body: { code: 'TXFFC' } })).json.data[0];
    await Promise.all([settle(inRoom), settle(outside)]);
    const latest = (await call(base, 'GET', '/api/lottery/latest?limit=1')).json.data.TXFFC[0];
    const expected = { lotteryCode: 'TXFFC', issue: drawn.issue, code: latest.code, openDate: latest.open_date };
    for (const got of [gotIn, gotOut]) {
      assert.deepEqual(got.filter((e) => e.event === 'lottery:draw').map((e) => e.args[0]), [expected]);
    }
    const events = gotIn.map((e) => e.event);
    assert.ok(events.includes('planner:verified'), 'the draw verified some planner');
    assert.equal(events.indexOf('lottery:draw'), 0, events.join(' '));
    assert.ok(!gotOut.some((e) => e.event.startsWith('planner:')), 'no room, no planner events');

    // Draws of the schedule itself go out the same way.
    const next = once(outside, 'lottery:draw');
    await call(base, 'POST', '/__test/interval', { body: { code: 'JSSSC', seconds: 1 } });
    let scheduled;
    try {
      [scheduled] = await next;
    } finally {
      await call(base, 'POST', '/__test/interval', { body: { code: 'JSSSC', seconds: 0 } });
    }
    assert.equal(scheduled.lotteryCode, 'JSSSC');
    const served = (await call(base, 'GET', '/api/lottery/history/JSSSC?limit=5')).json.data.find((d) => d.issue === scheduled.issue);
    assert.deepEqual([scheduled.code, scheduled.openDate], [served.code, served.open_date]);
    inRoom.close();
    outside.close();
  });

  await t.test('subscriptions from REST reach the socket, also after a reconnect', async () => {
    const planners = (await call(base, 'GET', '/api/planners?lotteryCode=QQFFC', { token: u.token })).json.data;
    // One with numbers running, so the next draw surely verifies them.
    const { id } = planners.find((p) => p.latestEmission?.status === 'inProgress');
    const s = await open(u.token);
    await once(s, 'connect');
    await call(base, 'POST', `/api/planners/${id}/subscribe`, { token: u.token });
    await waitFor(async () => (await serverView(s.id)).rooms.includes(`planner:${id}`));
    s.close();

    const again = await open(u.token);
    await once(again, 'connect');
    assert.ok((await serverView(again.id)).rooms.includes(`planner:${id}`));
    const got = recorder(again);
    for (let i = 0; i < 4 && !got.some((e) => e.args[0]?.plannerId === id); i++) {
      await call(base, 'POST', '/__test/draw', { body: { code: 'QQFFC' } });
      await settle(again);
    }
    assert.ok(got.some((e) => e.args[0]?.plannerId === id));
    assert.ok(got.every((e) => !e.event.startsWith('planner:') || e.args[0].plannerId === id), 'nothing from other planners');

    again.emit('planner:unsubscribe', id);
    await waitFor(async () => !(await serverView(again.id)).rooms.includes(`planner:${id}`));
    again.emit('planner:subscribe', id);
    await waitFor(async () => (await serverView(again.id)).rooms.includes(`planner:${id}`));
    again.emit('planner:subscribe', 'x');
    again.emit('planner:subscribe', 424242);
    const view = await serverView(again.id);
    assert.deepEqual(view.events.map((e) => e.event), ['planner:unsubscribe', 'planner:subscribe', 'planner:subscribe', 'planner:subscribe']);
    assert.ok(!view.rooms.includes('planner:424242'));
    again.close();
  });

  await t.test('test control: disconnect, drop, raw frames, emit', async () => {
    const s1 = await open(u.token);
    await once(s1, 'connect');
    const firstId = s1.id; // the client forgets it on disconnect
    let gone = once(s1, 'disconnect');
    await call(base, 'POST', '/__test/sockets/disconnect', { body: { socketId: s1.id } });
    assert.equal((await gone)[0], 'io server disconnect');

    const s2 = await open(u.token);
    await once(s2, 'connect');
    gone = once(s2, 'disconnect');
    const dropped = await call(base, 'POST', '/__test/sockets/drop', { body: { socketId: s2.id } });
    assert.equal(dropped.json.data.count, 1);
    assert.equal((await gone)[0], 'transport close');

    const s3 = await open(u.token);
    await once(s3, 'connect');
    gone = once(s3, 'disconnect');
    await call(base, 'POST', '/__test/sockets/raw', { body: { socketId: s3.id, frame: '42["connect"]' } });
    assert.equal((await gone)[0], 'parse error');

    const s4 = await open(u.token);
    await once(s4, 'connect');
    const waiting = once(s4, 'planner:verified');
    await call(base, 'POST', '/__test/emit', { body: { event: 'planner:verified', payload: 'not an object', socketId: s4.id } });
    assert.deepEqual(await waiting, ['not an object']);
    const closed = (await call(base, 'GET', '/__test/sockets')).json.data.closed;
    assert.ok(closed.some((c) => c.id === firstId && c.reason === 'server namespace disconnect'));
    s4.close();
  });

  await t.test('revoking a session closes its sockets', async () => {
    const v = await newUser(base);
    const s = await open(v.token);
    await once(s, 'connect');
    const gone = once(s, 'disconnect');
    await call(base, 'POST', '/__test/revoke', { body: { username: v.username } });
    assert.equal((await gone)[0], 'io server disconnect');
    s.connect();
    assert.equal((await once(s, 'connect_error'))[0].message, 'not authorized');
  });
});
