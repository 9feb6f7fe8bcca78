'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startServer, call, newUser, newAdmin, connectSocket, once, recorder, settle, waitFor, serverView } = require('./helpers');
const { FILE, IMPORTED } = require('../src/drawBook');

// Test servers start at 2026-05-21 15:30:15 local time: TXFFC issue 0930 is
// the one due, 0931 opens within the allowed clock skew, 0932 is the future.
const KEY = 'feed-key-0123456789abcdef';
const FEED = { drawSource: 'feed', ingestKey: KEY };
const asFeed = { headers: { 'X-Ingest-Key': KEY } };

function draw(issue, code = '1,2,3,4,5', extra = {}) {
  return { lotteryCode: 'TXFFC', issue, code, ...extra };
}

const report = (base, body, how = asFeed) => call(base, 'POST', '/api/admin/draws', { ...how, body });
const history = async (base, code = 'TXFFC') => (await call(base, 'GET', `/api/lottery/history/${code}?limit=100`)).json.data;

test('reported draws', async (t) => {
  const srv = await startServer(FEED);
  const sockets = [];
  t.after(async () => {
    for (const s of sockets) s.close();
    await srv.stop();
  });
  const { base } = srv;
  const user = await newUser(base);
  const admin = await newAdmin(srv.app, base);

  await t.test('nothing is simulated: history starts empty and test control cannot draw', async () => {
    const latest = (await call(base, 'GET', '/api/lottery/latest')).json.data;
    assert.deepEqual(latest.TXFFC, []);
    assert.equal(latest.BTCFFC, null);
    const r = await call(base, 'POST', '/__test/draw', { body: { code: 'TXFFC' } });
    assert.equal(r.status, 409);
    assert.deepEqual(await history(base), []);
  });

  await t.test('each check refuses with a reason', async () => {
    const cases = [
      // draw, status, part of the error
      [{ ...draw('20260521-0900'), lotteryCode: 'NOPE' }, 400, '未知的彩种代码 NOPE'],
      [{ ...draw('20260521-0900'), lotteryCode: undefined }, 400, '缺少字段 lotteryCode'],
      [draw('20260521-900'), 400, '期号 20260521-900 不符合腾讯分分彩的期号格式（例如 20260521-0930）'],
      [draw('202605210900'), 400, '期号格式'],
      [draw('20260521-1441'), 400, '期号格式'],
      [draw('20260230-0001'), 400, '期号格式'],
      [draw(20260521), 400, '字段 issue 必须是字符串'],
      [draw('20260521-0900', '1,2,3,4'), 400, '5 个 0–9 的数字'],
      [draw('20260521-0900', '1,2,3,4,5,6'), 400, '5 个 0–9 的数字'],
      [draw('20260521-0900', '1,2,3,4,10'), 400, '5 个 0–9 的数字'],
      [draw('20260521-0900', '12345'), 400, '5 个 0–9 的数字'],
      [draw('20260521-0900', '1, 2,3,4,5'), 400, '5 个 0–9 的数字'],
      [draw('20260521-0900', [1, 2, 3, 4, 5]), 400, '字段 code 必须是字符串'],
      [draw('20260521-0932'), 400, '第 20260521-0932 期尚未到开奖时间（2026-05-21 15:32:00）'],
      [draw('20260522-0001'), 400, '尚未到开奖时间'],
      [draw('20260521-0900', '1,2,3,4,5', { openDate: '2026-05-21 15:40:00' }), 400, '晚于服务器当前时间'],
      [draw('20260521-0900', '1,2,3,4,5', { openDate: '2026-05-21 14:58:59' }), 400, '早于第 20260521-0900 期的开奖时刻 2026-05-21 15:00:00'],
      [draw('20260521-0900', '1,2,3,4,5', { openDate: '2026-05-21T15:00:00' }), 400, 'openDate 格式'],
      [draw('20260521-0900', '1,2,3,4,5', { openDate: '2026-02-30 15:00:00' }), 400, 'openDate 格式'],
      ['TXFFC 20260521-0900 1,2,3,4,5', 400, '开奖记录必须是 JSON 对象'],
    ];
    for (const [body, status, error] of cases) {
      const r = await report(base, body);
      assert.equal(r.status, status, JSON.stringify(body));
      assert.equal(r.json.ok, false);
      assert.ok(r.json.error.includes(error), `${JSON.stringify(body)}: ${r.json.error}`);
    }
    assert.deepEqual(await history(base), [], 'nothing refused was kept');
  });

  await t.test('who may report: the ingest key or an administrator', async () => {
    const one = draw('20260521-0901', '0,0,0,0,1');
    const cases = [
      // how, status
      [{}, 401],
      [{ token: user.token }, 403],
      [{ headers: { 'X-Ingest-Key': `${KEY}x` } }, 401],
      [{ headers: { 'X-Ingest-Key': '' } }, 401],
      // A wrong key in the header is not rescued by a good token beside it.
      [{ token: admin.token, headers: { 'X-Ingest-Key': 'wrong' } }, 401],
      [{ headers: { Authorization: `Bearer ${KEY}` } }, 200],
      [{ token: admin.token }, 200],
      [asFeed, 200],
    ];
    for (const [how, status] of cases) {
      const r = await report(base, one, how);
      assert.equal(r.status, status, JSON.stringify(how));
    }
    assert.equal((await history(base)).length, 1);
  });

  await t.test('a repeated issue: the same code once, another code never', async () => {
    const first = await report(base, draw('20260521-0902', '3,3,3,3,3'));
    assert.deepEqual([first.status, first.json.data.status], [200, 'accepted']);
    const again = await report(base, draw('20260521-0902', '3,3,3,3,3', { openDate: '2026-05-21 15:02:30' }));
    assert.deepEqual([again.status, again.json.data.status], [200, 'duplicate']);
    const other = await report(base, draw('20260521-0902', '3,3,3,3,4'));
    assert.deepEqual([other.status, other.json.error], [409, '第 20260521-0902 期已有开奖号码 3,3,3,3,3，与提交的 3,3,3,3,4 不同']);
    const kept = (await history(base)).filter((d) => d.issue === '20260521-0902');
    assert.deepEqual(kept, [{ issue: '20260521-0902', code: '3,3,3,3,3', open_date: '2026-05-21 15:02:00' }]);
  });

  await t.test('reports of one issue at once: the first stored wins, the others conflict', async () => {
    const codes = ['4,0,0,0,0', '4,1,1,1,1', '4,2,2,2,2', '4,3,3,3,3'];
    const answers = await Promise.all(codes.map((code) => report(base, draw('20260521-0905', code))));
    const won = answers.filter((r) => r.status === 200);
    assert.equal(won.length, 1, JSON.stringify(answers.map((r) => r.json)));
    assert.deepEqual(answers.filter((r) => r.status === 409).length, codes.length - 1);
    const kept = (await history(base)).filter((d) => d.issue === '20260521-0905');
    assert.equal(kept.length, 1);
    assert.ok(answers.every((r) => r.status === 200 || r.json.error.includes(`已有开奖号码 ${kept[0].code}`)));
  });

  await t.test('a newer draw is pushed, verifies planners and plans, and is served', async () => {
    const s = connectSocket(base, user.token);
    sockets.push(s);
    await once(s, 'connect');
    s.emit('lottery:join', 'TXFFC');
    await waitFor(async () => (await serverView(base, s.id))?.rooms.includes('lottery:TXFFC'));
    const got = recorder(s);
    // Position 4 on 0–4: a draw ending in 3 wins it.
    const plan = {
      id: 'c1', lotteryType: '腾讯分分彩', playType: '定位胆', startIssue: '20260521-0931', endIssue: '20260521-0931', totalPeriods: 1,
      selectedNumbers: { 4: [0, 1, 2, 3, 4] }, unitCost: 2, odds: 19.8, totalBets: 5, multipliers: [1], extraCombos: [], singleStyleNumbers: [],
      status: 'inProgress', currentPeriodIndex: 1, winAtPeriod: 0, winCode: '', periodResults: [], createdAt: '2026-05-21T15:29:00.000',
    };
    assert.equal((await call(base, 'POST', '/api/plans', { token: user.token, body: plan })).status, 200);

    const first = await report(base, draw('20260521-0930', '5,6,7,8,9', { openDate: '2026-05-21 15:30:04' }));
    assert.deepEqual(first.json.data, { lotteryCode: 'TXFFC', issue: '20260521-0930', status: 'accepted', pushed: true });
    const second = await report(base, draw('20260521-0931', '9,8,7,6,3'));
    assert.equal(second.json.data.pushed, true);
    await settle(base, s);

    const draws = got.filter((e) => e.event === 'lottery:draw').map((e) => e.args[0]);
    assert.deepEqual(draws, [
      { lotteryCode: 'TXFFC', issue: '20260521-0930', code: '5,6,7,8,9', openDate: '2026-05-21 15:30:04' },
      { lotteryCode: 'TXFFC', issue: '20260521-0931', code: '9,8,7,6,3', openDate: '2026-05-21 15:31:00' },
    ]);
    // The first draw lets the planners publish for the next one, which verifies them.
    assert.ok(got.some((e) => e.event === 'planner:emit'));
    const verified = got.filter((e) => e.event === 'planner:verified').map((e) => e.args[0]);
    assert.ok(verified.length > 0 && verified.every((p) => p.issue === '20260521-0931' && p.code === '9,8,7,6,3'));

    const [mine] = (await call(base, 'GET', '/api/plans', { token: user.token })).json.data;
    assert.deepEqual([mine.status, mine.winCode, mine.periodResults.length], ['win', '9,8,7,6,3', 1]);
    const latest = (await call(base, 'GET', '/api/lottery/latest?limit=2')).json.data.TXFFC;
    assert.deepEqual(latest.map((d) => d.issue), ['20260521-0931', '20260521-0930']);
    assert.equal(latest[1].open_date, '2026-05-21 15:30:04');
  });

  await t.test('a list: a result per draw, older issues only fill in history', async () => {
    const s = connectSocket(base, user.token);
    sockets.push(s);
    await once(s, 'connect');
    const got = recorder(s);
    const list = [
      draw('20260521-0910', '1,1,1,1,1'),
      { lotteryCode: 'TX5FC', issue: '20260521-186', code: '2,2,2,2,2' }, // the TX5FC draw due now
      draw('20260521-0902', '3,3,3,3,3'), // already known
      draw('20260521-0911', '7,7,7,7,7'),
      draw('20260521-0902', '0,0,0,0,0'),
      42,
    ];
    const r = await report(base, { draws: list });
    assert.equal(r.status, 200);
    const { accepted, duplicate, refused, results } = r.json.data;
    assert.deepEqual([accepted, duplicate, refused], [3, 1, 2]);
    assert.deepEqual(results.map((x) => [x.index, x.issue, x.status, x.pushed]), [
      [0, '20260521-0910', 'accepted', false],
      [1, '20260521-186', 'accepted', true],
      [2, '20260521-0902', 'duplicate', undefined],
      [3, '20260521-0911', 'accepted', false],
      [4, '20260521-0902', 'refused', undefined],
      [5, undefined, 'refused', undefined],
    ]);
    assert.ok(results[4].error.includes('已有开奖号码'));
    await settle(base, s);
    assert.deepEqual(got.filter((e) => e.event === 'lottery:draw').map((e) => e.args[0].issue), ['20260521-186']);
    const issues = (await history(base)).map((d) => d.issue);
    assert.deepEqual(issues.slice(0, 4), ['20260521-0931', '20260521-0930', '20260521-0911', '20260521-0910']);
    assert.equal((await report(base, { draws: 'all' })).status, 400);
  });

  await t.test('a simulating server refuses reported draws', async () => {
    const sim = await startServer({ ingestKey: KEY });
    try {
      const r = await report(sim.base, draw('20260521-0900'));
      assert.deepEqual([r.status, r.json.ok], [409, false]);
      assert.match(r.json.error, /模拟开奖/);
      assert.equal((await report(sim.base, draw('20260521-0900'), {})).status, 401, 'anonymous callers learn nothing');
    } finally {
      await sim.stop();
    }
  });
});

test('reported draws outlive a restart', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-draws-'));
  try {
    let srv = await startServer({ ...FEED, dataDir: dir });
    const r = await report(srv.base, { draws: [draw('20260521-0928', '1,2,3,4,5'), draw('20260521-0929', '5,4,3,2,1')] });
    assert.equal(r.json.data.accepted, 2);
    await srv.stop();

    srv = await startServer({ ...FEED, dataDir: dir });
    assert.deepEqual((await history(srv.base)).map((d) => [d.issue, d.code]), [['20260521-0929', '5,4,3,2,1'], ['20260521-0928', '1,2,3,4,5']]);
    assert.equal((await report(srv.base, draw('20260521-0929', '5,4,3,2,1'))).json.data.status, 'duplicate');
    assert.equal((await report(srv.base, draw('20260521-0929', '0,4,3,2,1'))).status, 409);
    assert.equal((await report(srv.base, draw('20260521-0927', '0,0,0,0,0'))).json.data.status, 'accepted');
    const rows = await srv.app.db.all('SELECT issue, code FROM reported_draws ORDER BY issue');
    assert.deepEqual(rows.map((x) => [x.issue, x.code]), [['20260521-0927', '0,0,0,0,0'], ['20260521-0928', '1,2,3,4,5'], ['20260521-0929', '5,4,3,2,1']]);
    await srv.stop();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a draw file of the file store is imported once and kept aside', async (t) => {
  const line = (issue, code, openMs = Date.UTC(2026, 4, 21, 7, 0)) => `${JSON.stringify({ lotteryCode: 'TXFFC', issue, code, openMs })}\n`;
  const file = line('20260521-0900', '1,1,1,1,1') + line('20260521-0901', '2,2,2,2,2');
  const cases = [
    // what the file holds, the issues served afterwards (null: the start fails)
    ['whole lines', file, ['20260521-0901', '20260521-0900']],
    // What a kill during an append leaves behind: never acknowledged, dropped.
    ['a cut last line', `${file}{"lotteryCode":"TXFFC","issue":"2026`, ['20260521-0901', '20260521-0900']],
    ['a damaged line before others', `{ broken\n${file}`, null],
  ];
  for (const [name, text, issues] of cases) {
    await t.test(name, async () => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-draws-'));
      try {
        fs.writeFileSync(path.join(dir, FILE), text);
        if (issues === null) {
          await assert.rejects(startServer({ ...FEED, dataDir: dir }), /第 1 行已损坏/);
          assert.equal(fs.readFileSync(path.join(dir, FILE), 'utf8'), text, 'left for the operator to repair');
          return;
        }
        let srv = await startServer({ ...FEED, dataDir: dir });
        assert.deepEqual((await history(srv.base)).map((d) => d.issue), issues);
        await srv.stop();
        assert.equal(fs.existsSync(path.join(dir, FILE)), false);
        assert.equal(fs.readFileSync(path.join(dir, `${FILE}${IMPORTED}`), 'utf8'), text);
        // A second start finds them in the database alone.
        srv = await startServer({ ...FEED, dataDir: dir });
        assert.deepEqual((await history(srv.base)).map((d) => d.issue), issues);
        await srv.stop();
      } finally {
        fs.rmSync(dir, { recursive: true, force: true });
      }
    });
  }
});
