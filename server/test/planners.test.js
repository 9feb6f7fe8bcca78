'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const L = require('../src/lottery');
const { DrawEngine } = require('../src/draws');
const { PlannerSim } = require('../src/planners');
const { countHitUnits } = require('../src/rules');
const { startServer, call, newUser } = require('./helpers');

const FIXED_NOW = Date.UTC(2026, 4, 21, 7, 30, 15); // 15:30:15 at +08:00

function simAt(seed, backfill = 15) {
  const clock = new L.Clock(480);
  clock.now = () => FIXED_NOW;
  const engine = new DrawEngine({ seed, clock, autoDraw: false });
  const sim = new PlannerSim({ engine, seed });
  sim.backfill(backfill);
  return { engine, sim };
}

// The outcome of an emission worked out from the draws alone.
function expectedOutcome(engine, planner, e, numbers) {
  const bet = { numbers: new Set(numbers), combos: e.positions, selectedNumbers: new Map() };
  for (const n of numbers.filter((x) => x.includes(':'))) {
    const [p, d] = n.split(':').map(Number);
    if (!bet.selectedNumbers.has(p)) bet.selectedNumbers.set(p, new Set());
    bet.selectedNumbers.get(p).add(d);
  }
  const last = engine.current(e.lotteryCode);
  for (let period = 1; period <= e.totalPeriods; period++) {
    const k = e.startK + period - 1;
    if (k > last) return { status: 'inProgress', currentPeriodIndex: period, winAtPeriod: 0 };
    if (countHitUnits(planner.playType, bet, engine.digits(e.lotteryCode, k)) > 0) {
      return { status: 'win', currentPeriodIndex: period, winAtPeriod: period, winCode: engine.record(e.lotteryCode, k).code };
    }
  }
  return { status: 'lose', currentPeriodIndex: e.totalPeriods, winAtPeriod: 0 };
}

test('planner simulation on fixed seeds', async (t) => {
  const a = simAt(99);

  await t.test('every emission is settled exactly as the hit rules say', () => {
    let settled = 0;
    for (const p of a.sim.all()) {
      for (const e of p.emissions) {
        const json = a.sim.emissionJson(p, e);
        const want = expectedOutcome(a.engine, p, e, json.numbers);
        assert.equal(json.status, want.status, `planner ${p.id} emission ${e.id}`);
        assert.equal(json.currentPeriodIndex, want.currentPeriodIndex);
        assert.equal(json.winAtPeriod, want.winAtPeriod);
        if (want.winCode) assert.equal(json.winCode, want.winCode);
        if (json.status !== 'inProgress') settled++;
      }
    }
    assert.ok(settled > 200, `enough emissions settled (${settled})`);
  });

  await t.test('statistics agree with the emissions', () => {
    for (const p of a.sim.all()) {
      const s = a.sim.stats(p);
      const wins = p.emissions.filter((e) => e.status === 'win').length;
      assert.equal(s.totalEmit, p.emissions.length);
      assert.equal(s.totalHit, wins);
      assert.equal(s.hitRate, Math.round((wins / p.emissions.length) * 10000) / 10000);
      const settled = p.emissions.filter((e) => e.status !== 'inProgress');
      const last = settled.at(-1);
      let streak = 0;
      for (let i = settled.length - 1; i >= 0 && settled[i].status === last.status; i--) streak++;
      assert.deepEqual([s.currentStreak, s.currentStreakIsHit], [streak, last.status === 'win']);
      assert.ok(s.maxHitStreak >= (s.currentStreakIsHit ? streak : 0));
    }
  });

  await t.test('colour states follow the latest emission', () => {
    const seen = new Set();
    for (const p of a.sim.all()) {
      const colour = a.sim.colorState(p);
      seen.add(colour);
      const latest = p.emissions.at(-1);
      if (colour === 'red') assert.deepEqual([latest.status, latest.currentPeriodIndex], ['inProgress', 1]);
      if (colour === 'yellow') assert.ok(latest.status === 'inProgress' && latest.currentPeriodIndex > 1);
      if (colour === 'green') assert.notEqual(latest.status, 'inProgress');
    }
    assert.deepEqual([...seen].sort(), ['gray', 'green', 'red', 'yellow']);
  });

  await t.test('the same seed replays the same planners; another seed does not', () => {
    const b = simAt(99);
    const c = simAt(100);
    const dump = (s) => s.sim.all().map((p) => s.sim.plannerJson(p, false));
    assert.deepEqual(dump(b), dump(a));
    assert.notDeepEqual(dump(c).map((p) => p.latestEmission.numbers), dump(a).map((p) => p.latestEmission.numbers));
  });
});

const PLANNER_TYPES = {
  id: 'number', name: 'string', avatarColor: 'string', type: 'string', algorithmId: 'string', playType: 'string',
  lotteryCodes: 'object', totalPeriods: 'number', description: 'string', stats: 'object', colorState: 'string',
  latestEmission: 'object', lastEmitAt: 'string', lastEmitLottery: 'string', lastEmitIssue: 'string', isSubscribed: 'boolean',
};

test('planner endpoints', async (t) => {
  const srv = await startServer({ backfill: 12 });
  t.after(() => srv.stop());
  const { base } = srv;
  const u = await newUser(base);
  const filter = `?lotteryCode=TXFFC&playType=${encodeURIComponent('二星直选')}`;

  await t.test('list by lottery and play type with typed fields', async () => {
    const r = await call(base, 'GET', `/api/planners${filter}`, { token: u.token });
    assert.equal(r.status, 200);
    assert.ok(r.json.data.length >= 3);
    for (const p of r.json.data) {
      for (const [key, type] of Object.entries(PLANNER_TYPES)) assert.equal(typeof p[key], type, key);
      assert.deepEqual(p.lotteryCodes, ['TXFFC']);
      assert.equal(p.playType, '二星直选');
      assert.match(p.avatarColor, /^#[0-9A-F]{6}$/);
      assert.ok(['red', 'yellow', 'green', 'gray'].includes(p.colorState));
      assert.ok(p.stats.hitRate >= 0 && p.stats.hitRate <= 1);
      const e = p.latestEmission;
      assert.match(e.emittedAt, /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}$/);
      assert.ok(Array.isArray(e.numbers) && e.numbers.every((n) => /^\d\d$/.test(n)));
      assert.equal(e.totalBets, e.numbers.length * e.positions.length);
    }
    assert.equal((await call(base, 'GET', '/api/planners?lotteryCode=NOPE', { token: u.token })).json.data.length, 0);
    assert.equal((await call(base, 'GET', '/api/planners', {})).status, 401);
  });

  await t.test('subscribe, list subscribed only, unsubscribe', async () => {
    const id = (await call(base, 'GET', `/api/planners${filter}`, { token: u.token })).json.data[1].id;
    assert.equal((await call(base, 'POST', `/api/planners/${id}/subscribe`, { token: u.token })).status, 200);
    assert.equal((await call(base, 'POST', `/api/planners/${id}/subscribe`, { token: u.token })).status, 200, 'idempotent');
    const mine = (await call(base, 'GET', '/api/planners?subscribed=1', { token: u.token })).json.data;
    assert.deepEqual(mine.map((p) => [p.id, p.isSubscribed]), [[id, true]]);
    const other = await newUser(base);
    assert.equal((await call(base, 'GET', '/api/planners?subscribed=1', { token: other.token })).json.data.length, 0);
    assert.equal((await call(base, 'DELETE', `/api/planners/${id}/subscribe`, { token: u.token })).status, 200);
    assert.equal((await call(base, 'GET', '/api/planners?subscribed=1', { token: u.token })).json.data.length, 0);
  });

  await t.test('subscription refusals', async () => {
    const cases = [
      ['POST', '/api/planners/999999/subscribe', u.token, 404, '计划师不存在'],
      ['POST', '/api/planners/abc/subscribe', u.token, 404, '计划师不存在'],
      ['DELETE', '/api/planners/1/subscribe', undefined, 401, '未登录或登录已过期'],
    ];
    for (const [method, path, token, status, error] of cases) {
      const r = await call(base, method, path, { token });
      assert.deepEqual([r.status, r.json.ok, r.json.error], [status, false, error], path);
    }
  });

  await t.test('emissions: snake_case, lists sometimes as JSON text, today statistics', async () => {
    const path = '/api/planners/1/emissions?limit=50&lotteryCode=TXFFC';
    // Emissions with odd ids carry their lists as JSON text, even ones as arrays;
    // ids are shared by all planners. Draw until planner 1 has one of each.
    const parities = async () => new Set((await call(base, 'GET', path)).json.data.map((e) => e.id % 2)).size;
    for (let draws = 0; (await parities()) < 2; draws++) {
      assert.ok(draws < 100, 'planner 1 got emissions with odd and even ids');
      await call(base, 'POST', '/__test/draw', { body: { code: 'TXFFC' } });
    }
    const r = await call(base, 'GET', path);
    assert.equal(r.status, 200);
    const keys = ['id', 'lottery_code', 'start_issue', 'end_issue', 'numbers', 'positions', 'total_periods', 'total_bets',
      'status', 'current_period_index', 'win_at_period', 'win_code', 'emitted_at'];
    assert.ok(r.json.data.length > 2);
    const kinds = new Set();
    for (const e of r.json.data) {
      assert.deepEqual(Object.keys(e), keys);
      const form = e.id % 2 === 1 ? 'string' : 'object';
      assert.deepEqual([typeof e.numbers, typeof e.positions], [form, form], `emission ${e.id}`);
      kinds.add(typeof e.numbers);
      const numbers = typeof e.numbers === 'string' ? JSON.parse(e.numbers) : e.numbers;
      const positions = typeof e.positions === 'string' ? JSON.parse(e.positions) : e.positions;
      assert.ok(Array.isArray(numbers) && Array.isArray(positions));
    }
    assert.deepEqual([...kinds].sort(), ['object', 'string']);
    const ids = r.json.data.map((e) => e.id);
    assert.deepEqual(ids, [...ids].sort((x, y) => y - x), 'newest first');
    const ts = r.json.todayStats;
    for (const key of ['todayEmit', 'todayHit', 'todayMaxHitStreak', 'todayMaxMissStreak', 'currentStreak', 'hitRate']) assert.equal(typeof ts[key], 'number', key);
    assert.equal(typeof ts.currentStreakIsHit, 'boolean');

    assert.equal((await call(base, 'GET', '/api/planners/1/emissions?limit=2')).json.data.length, 2);
    assert.deepEqual((await call(base, 'GET', '/api/planners/1/emissions?lotteryCode=QQFFC')).json.data, []);
    assert.equal((await call(base, 'GET', '/api/planners/999999/emissions')).status, 404);
    assert.equal((await call(base, 'GET', '/api/planners/1/emissions?limit=0')).status, 400);
  });

  await t.test('a draw settles or advances the running emissions', async () => {
    const before = (await call(base, 'GET', `/api/planners${filter}`, { token: u.token })).json.data;
    await call(base, 'POST', '/__test/draw', { body: { code: 'TXFFC' } });
    const after = (await call(base, 'GET', `/api/planners${filter}`, { token: u.token })).json.data;
    for (const p of before) {
      const q = after.find((x) => x.id === p.id);
      const e = p.latestEmission;
      if (e.status === 'inProgress') {
        const same = q.latestEmission.id === e.id ? q.latestEmission : null;
        assert.ok(same, 'no new emission while one runs');
        assert.ok(same.status !== 'inProgress' || same.currentPeriodIndex === e.currentPeriodIndex + 1);
        assert.equal(q.colorState, same.status === 'inProgress' ? 'yellow' : 'green');
      }
    }
  });
});
