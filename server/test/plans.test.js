'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const L = require('../src/lottery');
const { startServer, call, newUser, SEED } = require('./helpers');

const KEYS = ['id', 'lotteryType', 'playType', 'startIssue', 'endIssue', 'totalPeriods', 'selectedNumbers', 'unitCost', 'odds',
  'totalBets', 'multipliers', 'extraCombos', 'singleStyleNumbers', 'status', 'currentPeriodIndex', 'winAtPeriod', 'winCode',
  'periodResults', 'createdAt'];

async function nextIssue(base, code) {
  return (await call(base, 'GET', '/__test/lotteries')).json.data.find((l) => l.lotteryCode === code).nextIssue;
}

function plan(startIssue, periods, extra = {}) {
  const kind = L.BY_CODE.get('TXFFC');
  const startK = L.kOfIssue(kind, startIssue);
  return {
    id: 'client-1',
    lotteryType: '腾讯分分彩',
    playType: '定位胆',
    startIssue,
    endIssue: L.issueOf(kind, startK + periods - 1),
    totalPeriods: periods,
    selectedNumbers: { 4: [0, 1, 2, 3, 4] },
    unitCost: 2.0,
    odds: 1980.0,
    totalBets: 5,
    multipliers: Array.from({ length: periods }, (_, i) => 2 ** i),
    extraCombos: [],
    singleStyleNumbers: [],
    status: 'inProgress',
    currentPeriodIndex: 1,
    winAtPeriod: 0,
    winCode: '',
    periodResults: [],
    createdAt: '2026-05-21T10:00:00.000',
    ...extra,
  };
}

test('plans', async (t) => {
  const srv = await startServer();
  t.after(() => srv.stop());
  const { base } = srv;

  await t.test('submit answers the server id; list filters by lottery name and play type; clear', async () => {
    const u = await newUser(base);
    const start = await nextIssue(base, 'TXFFC');
    const a = await call(base, 'POST', '/api/plans', { token: u.token, body: plan(start, 3) });
    assert.equal(a.status, 200);
    assert.equal(typeof a.json.id, 'string');
    assert.notEqual(a.json.id, 'client-1');
    await call(base, 'POST', '/api/plans', { token: u.token, body: plan(start, 2, { playType: '二星直选', selectedNumbers: {}, extraCombos: [[3, 4]], singleStyleNumbers: ['12', '34'], createdAt: '2026-05-21T09:00:00.000' }) });

    const all = await call(base, 'GET', '/api/plans', { token: u.token });
    assert.deepEqual(all.json.data.map((p) => p.playType), ['二星直选', '定位胆'], 'ordered by createdAt');
    assert.deepEqual(Object.keys(all.json.data[1]), KEYS);
    const q = `?lotteryCode=${encodeURIComponent('腾讯分分彩')}&playType=${encodeURIComponent('定位胆')}`;
    const one = await call(base, 'GET', `/api/plans${q}`, { token: u.token });
    assert.equal(one.json.data.length, 1);
    assert.equal(one.json.data[0].id, a.json.id);
    assert.deepEqual(one.json.data[0].selectedNumbers, { 4: [0, 1, 2, 3, 4] });

    // Another user sees none of them.
    const other = await newUser(base);
    assert.deepEqual((await call(base, 'GET', '/api/plans', { token: other.token })).json.data, []);

    const cleared = await call(base, 'DELETE', `/api/plans${q}`, { token: u.token });
    assert.equal(cleared.json.data.deleted, 1);
    assert.deepEqual((await call(base, 'GET', '/api/plans', { token: u.token })).json.data.map((p) => p.playType), ['二星直选']);
  });

  await t.test('with page the list comes a page at a time, filtered and counted', async () => {
    const u = await newUser(base);
    const other = await newUser(base);
    const start = await nextIssue(base, 'TXFFC');
    const send = async (token, body) => (await call(base, 'POST', '/api/plans', { token, body })).json.id;
    // Sent newest first, so creation order is the reverse of the ids.
    const ids = [];
    for (let i = 4; i >= 0; i--) ids[i] = await send(u.token, plan(start, 2, { createdAt: `2026-05-21T10:0${i}:00.000` }));
    const twoStar = await send(u.token, plan(start, 2, { playType: '二星直选', selectedNumbers: {}, extraCombos: [[3, 4]], singleStyleNumbers: ['12'], createdAt: '2026-05-21T09:00:00.000' }));
    const qq = await send(u.token, plan(await nextIssue(base, 'QQFFC'), 2, { lotteryType: 'QQ分分彩', createdAt: '2026-05-21T11:00:00.000' }));
    await send(other.token, plan(start, 2, { createdAt: '2026-05-21T10:02:30.000' }));
    const paged = async (query) => {
      const r = await call(base, 'GET', `/api/plans${query}`, { token: u.token });
      assert.equal(r.status, 200, query);
      return r.json.data;
    };

    const q = `?lotteryCode=${encodeURIComponent('腾讯分分彩')}&playType=${encodeURIComponent('定位胆')}`;
    const pages = [];
    for (let page = 1; page <= 3; page++) {
      const d = await paged(`${q}&page=${page}&pageSize=2`);
      assert.deepEqual([d.total, d.page, d.pageSize], [5, page, 2]);
      pages.push(d.plans);
    }
    assert.deepEqual(pages.map((p) => p.length), [2, 2, 1]);
    assert.deepEqual(pages.flat().map((p) => p.id), ids, 'creation order, every plan once');
    assert.deepEqual(pages.flat(), (await call(base, 'GET', `/api/plans${q}`, { token: u.token })).json.data, 'the same plans as the whole list');
    assert.deepEqual(await paged(`${q}&page=4&pageSize=2`), { plans: [], total: 5, page: 4, pageSize: 2 });

    // Without pageSize a page holds up to 500; the filter narrows the count as well as the plans.
    for (const [query, expected] of [
      ['', [twoStar, ...ids, qq]],
      [`?lotteryCode=${encodeURIComponent('腾讯分分彩')}`, [twoStar, ...ids]],
      [`?playType=${encodeURIComponent('定位胆')}`, [...ids, qq]],
      [`?lotteryCode=${encodeURIComponent('QQ分分彩')}&playType=${encodeURIComponent('二星直选')}`, []],
    ]) {
      const d = await paged(`${query}${query ? '&' : '?'}page=1`);
      assert.deepEqual([d.plans.map((p) => p.id), d.total, d.pageSize], [expected, expected.length, 500], query);
    }

    const plain = (await call(base, 'GET', '/api/plans', { token: u.token })).json.data;
    assert.ok(Array.isArray(plain), 'no page: the bare array as before');
    assert.deepEqual(plain.map((p) => p.id), [twoStar, ...ids, qq]);
    assert.deepEqual((await call(base, 'GET', '/api/plans?page=1', { token: other.token })).json.data.total, 1);
  });

  await t.test('bad paging values are refused', async () => {
    const u = await newUser(base);
    for (const [query, error] of [
      ['?page=0', '参数 page 必须在 1 到 100000 之间'],
      ['?page=-1', '参数 page 必须是整数'],
      ['?page=x', '参数 page 必须是整数'],
      ['?page=1&pageSize=0', '参数 pageSize 必须在 1 到 500 之间'],
      ['?page=1&pageSize=501', '参数 pageSize 必须在 1 到 500 之间'],
      ['?page=1&pageSize=2.5', '参数 pageSize 必须是整数'],
    ]) {
      const r = await call(base, 'GET', `/api/plans${query}`, { token: u.token });
      assert.deepEqual([r.status, r.json.error], [400, error], query);
    }
  });

  await t.test('plan calls need a session', async () => {
    for (const [method, path] of [['GET', '/api/plans'], ['GET', '/api/plans?page=1'], ['POST', '/api/plans'], ['DELETE', '/api/plans']]) {
      const r = await call(base, method, path, { body: method === 'POST' ? {} : undefined });
      assert.equal(r.status, 401);
      assert.equal(r.json.error, '未登录或登录已过期');
    }
  });

  await t.test('malformed plans are refused', async () => {
    const u = await newUser(base);
    const start = await nextIssue(base, 'TXFFC');
    const cases = [
      ['unknown lottery', { lotteryType: '火星彩' }],
      ['unknown play type', { playType: '大小单双' }],
      ['periods do not match the issues', { totalPeriods: 5 }],
      ['issue of another format', { startIssue: '2026-05-21-0001' }],
      ['digit out of range', { selectedNumbers: { 4: [10] } }],
      ['position out of range', { selectedNumbers: { 7: [1] } }],
      ['bad combination', { extraCombos: [[4, 3]] }],
      ['number not digits', { singleStyleNumbers: ['1a'] }],
      ['multiplier zero', { multipliers: [0, 1, 1] }],
      ['unit cost as text', { unitCost: '2' }],
      ['status unknown', { status: 'paused' }],
      ['periodResults not objects', { periodResults: [1] }],
      ['lenient field that is not JSON', { multipliers: '[1,2' }],
    ];
    for (const [name, extra] of cases) {
      const r = await call(base, 'POST', '/api/plans', { token: u.token, body: plan(start, 3, extra) });
      assert.equal(r.status, 400, name);
      assert.equal(r.json.ok, false, name);
    }
    // The whole five-star space fits; anything over 1 MB does not.
    const all5 = Array.from({ length: 100000 }, (_, i) => String(i).padStart(5, '0'));
    const full = plan(start, 3, { playType: '五星直选', selectedNumbers: {}, extraCombos: [[0, 1, 2, 3, 4]], singleStyleNumbers: all5 });
    assert.equal((await call(base, 'POST', '/api/plans', { token: u.token, body: full })).status, 200);
    const over = plan(start, 3, { winCode: 'x'.repeat(1024 * 1024) });
    const r = await call(base, 'POST', '/api/plans', { token: u.token, body: over });
    assert.equal(r.status, 413, 'over 1 MB');
    assert.equal(r.json.ok, false);
  });

  await t.test('lists given as JSON text are accepted', async () => {
    const u = await newUser(base);
    const start = await nextIssue(base, 'TXFFC');
    const body = plan(start, 2, { multipliers: '[1,3]', selectedNumbers: '{"0":[1,2]}', periodResults: '' });
    assert.equal((await call(base, 'POST', '/api/plans', { token: u.token, body })).status, 200);
    const got = (await call(base, 'GET', '/api/plans', { token: u.token })).json.data[0];
    assert.deepEqual([got.multipliers, got.selectedNumbers, got.periodResults], [[1, 3], { 0: [1, 2] }, []]);
  });

  await t.test('the server verifies plans against its draws', async () => {
    const u = await newUser(base);
    const kind = L.BY_CODE.get('TXFFC');
    const following = (issue) => L.issueOf(kind, L.kOfIssue(kind, issue) + 1);
    const front = (issue) => L.drawDigits(SEED, 'TXFFC', issue).slice(0, 2).join('');
    // The winning bet below needs the two draws to differ in their first two digits.
    let start = await nextIssue(base, 'TXFFC');
    for (let draws = 0; front(start) === front(following(start)); draws++) {
      assert.ok(draws < 20);
      await call(base, 'POST', '/__test/draw', { body: { code: 'TXFFC' } });
      start = await nextIssue(base, 'TXFFC');
    }
    const digits = L.drawDigits(SEED, 'TXFFC', start);
    const second = following(start);
    const d2 = L.drawDigits(SEED, 'TXFFC', second);
    // Bets built from the known draws: one misses both periods, one hits in period 2.
    const miss = (d) => [0, 1, 2, 3, 4, 5, 6, 7, 8, 9].filter((x) => x !== d);
    const losing = plan(start, 2, { selectedNumbers: { 4: miss(digits[4]).filter((x) => x !== d2[4]) } });
    const winning = plan(start, 2, { playType: '二星直选', selectedNumbers: {}, extraCombos: [[0, 1]], singleStyleNumbers: [front(second)] });
    await call(base, 'POST', '/api/plans', { token: u.token, body: losing });
    await call(base, 'POST', '/api/plans', { token: u.token, body: winning });

    await call(base, 'POST', '/__test/draw', { body: { code: 'TXFFC' } });
    let list = (await call(base, 'GET', '/api/plans', { token: u.token })).json.data;
    for (const p of list) {
      assert.equal(p.status, 'inProgress');
      assert.equal(p.currentPeriodIndex, 2);
      assert.deepEqual(p.periodResults, [{ issue: start, code: digits.join(','), isHit: false, multiplier: 1 }]);
    }
    await call(base, 'POST', '/__test/draw', { body: { code: 'TXFFC' } });
    await call(base, 'POST', '/__test/draw', { body: { code: 'TXFFC' } }); // past the end: no change
    list = (await call(base, 'GET', '/api/plans', { token: u.token })).json.data;
    const lost = list.find((p) => p.playType === '定位胆');
    const won = list.find((p) => p.playType === '二星直选');
    assert.deepEqual([lost.status, lost.currentPeriodIndex, lost.periodResults.length], ['lose', 2, 2]);
    assert.deepEqual([won.status, won.winAtPeriod, won.winCode, won.periodResults[1].multiplier], ['win', 2, d2.join(','), 2]);
  });

  await t.test('a plan submitted late catches up with draws already made', async () => {
    const u = await newUser(base);
    const start = await nextIssue(base, 'TXFFC');
    await call(base, 'POST', '/__test/draw', { body: { code: 'TXFFC' } });
    await call(base, 'POST', '/api/plans', { token: u.token, body: plan(start, 3, { selectedNumbers: { 0: [] } }) });
    const p = (await call(base, 'GET', '/api/plans', { token: u.token })).json.data[0];
    assert.equal(p.periodResults.length, 1);
    assert.equal(p.periodResults[0].issue, start);
  });
});

test('finished plans: the player record', async (t) => {
  const srv = await startServer();
  t.after(() => srv.stop());
  const { base } = srv;
  const finished = (token, query = '') => call(base, 'GET', `/api/plans/finished${query}`, { token });

  await t.test('pages through the own won and lost plans by the time they were decided', async () => {
    const u = await newUser(base);
    const other = await newUser(base);
    const start = await nextIssue(base, 'TXFFC');
    // Plans that arrive decided count from the time they were made.
    const days = ['2026-05-18', '2026-05-19', '2026-05-19', '2026-05-20', '2026-05-21'];
    const ids = [];
    for (const [i, day] of [...days.entries()].reverse()) {
      const decided = plan(start, 2, { status: i % 2 ? 'lose' : 'win', winAtPeriod: i % 2 ? 0 : 1, createdAt: `${day}T0${i}:00:00.000` });
      ids[i] = (await call(base, 'POST', '/api/plans', { token: u.token, body: decided })).json.id;
    }
    await call(base, 'POST', '/api/plans', { token: u.token, body: plan(start, 2) }); // still running
    await call(base, 'POST', '/api/plans', { token: other.token, body: plan(start, 2, { status: 'win', winAtPeriod: 1 }) });

    const seen = [];
    for (let page = 1; page <= 3; page++) {
      const r = await finished(u.token, `?page=${page}&pageSize=2`);
      assert.equal(r.status, 200);
      assert.deepEqual([r.json.data.total, r.json.data.running, r.json.data.pageSize], [5, 1, 2]);
      seen.push(...r.json.data.plans.map((p) => p.id));
    }
    assert.deepEqual(seen, ids, 'oldest decided first, every plan once');
    const first = (await finished(u.token, '?pageSize=1')).json.data.plans[0];
    assert.deepEqual([first.status, first.finishedAt, first.unitCost, first.multipliers], ['win', '2026-05-18T00:00:00.000', 2, [1, 2]]);

    // Both ends of a date range are whole days.
    const range = (await finished(u.token, '?from=2026-05-19&to=2026-5-20')).json.data;
    assert.deepEqual([range.total, range.plans.map((p) => p.id)], [3, ids.slice(1, 4)]);
    assert.deepEqual((await finished(u.token, '?from=2026-05-21')).json.data.plans.map((p) => p.id), [ids[4]]);

    const theirs = (await finished(other.token)).json.data;
    assert.deepEqual([theirs.total, theirs.running, theirs.plans.length], [1, 0, 1]);
    assert.ok(!ids.includes(theirs.plans[0].id));
  });

  await t.test('a plan decided by a draw is dated by that draw', async () => {
    const u = await newUser(base);
    const start = await nextIssue(base, 'TXFFC');
    await call(base, 'POST', '/api/plans', { token: u.token, body: plan(start, 2, { selectedNumbers: { 0: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9] } }) });
    assert.equal((await finished(u.token)).json.data.total, 0);
    const drawn = (await call(base, 'POST', '/__test/draw', { body: { code: 'TXFFC' } })).json.data[0];
    const [p] = (await finished(u.token)).json.data.plans;
    assert.deepEqual([p.status, p.winCode], ['win', drawn.code]);
    assert.equal(p.finishedAt.slice(0, 19), drawn.open_date.replace(' ', 'T'));
  });

  await t.test('refuses calls without a session and malformed parameters', async () => {
    assert.equal((await finished(undefined)).status, 401);
    const u = await newUser(base);
    for (const [query, error] of [
      ['?from=2026-02-30', '参数 from 不是有效日期'],
      ['?to=yesterday', '参数 to 格式应为 YYYY-MM-DD'],
      ['?from=2026-05-21&to=2026-05-20', '参数 from 不能晚于 to'],
      ['?pageSize=501', '参数 pageSize 必须在 1 到 500 之间'],
      ['?page=0', '参数 page 必须在 1 到 100000 之间'],
    ]) {
      const r = await finished(u.token, query);
      assert.deepEqual([r.status, r.json.error], [400, error], query);
    }
  });
});
