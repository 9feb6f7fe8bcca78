'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const L = require('../src/lottery');
const { startServer, call, SEED } = require('./helpers');

test('issue numbers', async (t) => {
  const clock = new L.Clock(480);
  const day = L.dateToDay(2026, 5, 21);

  await t.test('format and parse round-trip per kind, across the day boundary', () => {
    const cases = [
      // code, serial (1-based) on 2026-05-21, expected issue
      ['TXFFC', 957, '20260521-0957'],
      ['TXFFC', 1440, '20260521-1440'],
      ['DCQQFFC', 1, '202605210001'], // empty separator
      ['TXSFC', 480, '20260521-480'], // three-digit serials
      ['HN5FC', 288, '20260521288'],
    ];
    for (const [code, serial, issue] of cases) {
      const kind = L.BY_CODE.get(code);
      const k = day * kind.dailyPeriods + serial - 1;
      assert.equal(L.issueOf(kind, k), issue);
      assert.equal(L.kOfIssue(kind, issue), k);
      // The next draw after the last serial is serial 1 of the next day.
      if (serial === kind.dailyPeriods) assert.match(L.issueOf(kind, k + 1), /^20260522-?0*1$/);
    }
  });

  await t.test('foreign issue texts are refused', () => {
    const tx = L.BY_CODE.get('TXFFC');
    for (const bad of ['', '2026-0521-0001', '20260521-0000', '20260521-1441', '20260230-0001', '20260521_0001', 'abc', 42]) {
      assert.equal(L.kOfIssue(tx, bad), null, String(bad));
    }
  });

  await t.test('schedule: serial n opens n intervals after local midnight', () => {
    const tx = L.BY_CODE.get('TXFFC');
    const k = day * 1440 + 956; // serial 957
    assert.equal(clock.format(L.scheduledOpen(tx, k, clock)), '2026-05-21 15:57:00');
    const at = clock.parseLocal('2026-05-21 15:57:30');
    assert.equal(L.scheduledLatest(tx, at, clock), k);
    assert.equal(L.scheduledLatest(tx, at - 31000, clock), k - 1);
  });

  await t.test('draw digits depend only on seed, lottery and issue', () => {
    const a = L.drawDigits(1, 'TXFFC', '20260521-0957');
    assert.deepEqual(L.drawDigits(1, 'TXFFC', '20260521-0957'), a);
    assert.equal(a.length, 5);
    assert.ok(a.every((d) => Number.isInteger(d) && d >= 0 && d <= 9));
    const others = [L.drawDigits(2, 'TXFFC', '20260521-0957'), L.drawDigits(1, 'QQFFC', '20260521-0957'), L.drawDigits(1, 'TXFFC', '20260521-0958')];
    assert.ok(others.some((o) => o.join() !== a.join()));
    // Over many issues every digit shows up at every position.
    const seen = [0, 1, 2, 3, 4].map(() => new Set());
    for (let s = 1; s <= 300; s++) L.drawDigits(1, 'TXFFC', `20260521-${String(s).padStart(4, '0')}`).forEach((d, p) => seen[p].add(d));
    assert.ok(seen.every((set) => set.size === 10));
  });
});

test('lottery endpoints', async (t) => {
  const srv = await startServer();
  t.after(() => srv.stop());

  await t.test('meta lists the catalogue with snake_case numbers', async () => {
    const r = await call(srv.base, 'GET', '/api/lottery/meta');
    assert.equal(r.status, 200);
    assert.equal(r.json.ok, true);
    const list = r.json.data;
    assert.ok(list.length >= 8);
    assert.ok(new Set(list.map((m) => m.category)).size >= 3);
    for (const m of list) {
      for (const key of ['daily_periods', 'interval_seconds', 'sort_order', 'issue_serial_padding', 'digits']) {
        assert.equal(typeof m[key], 'number', `${m.lottery_code}.${key}`);
      }
      assert.equal(typeof m.issue_separator, 'string');
      assert.equal(m.daily_periods * m.interval_seconds, 86400);
    }
    const tx = list.find((m) => m.lottery_code === 'TXFFC');
    assert.deepEqual(
      [tx.name, tx.interval_seconds, tx.daily_periods, tx.issue_separator, tx.issue_serial_padding],
      ['腾讯分分彩', 60, 1440, '-', 4],
    );
    assert.ok(list.some((m) => m.interval_seconds === 300));
    assert.ok(list.some((m) => m.issue_separator === ''));
    assert.ok(list.some((m) => m.issue_serial_padding === 3));
  });

  await t.test('latest: arrays newest first, one lottery as a bare object', async () => {
    const r = await call(srv.base, 'GET', '/api/lottery/latest');
    assert.equal(r.json.ok, true);
    const singles = Object.entries(r.json.data).filter(([, v]) => !Array.isArray(v));
    assert.equal(singles.length, 1);
    assert.equal(typeof singles[0][1].opendate, 'string');
    const tx = r.json.data.TXFFC;
    assert.equal(tx.length, 10);
    assert.match(tx[0].code, /^\d,\d,\d,\d,\d$/);
    assert.match(tx[0].open_date, /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/);
    const kind = L.BY_CODE.get('TXFFC');
    assert.equal(L.kOfIssue(kind, tx[0].issue) - 1, L.kOfIssue(kind, tx[1].issue));
    assert.equal(tx[0].code, L.drawDigits(SEED, 'TXFFC', tx[0].issue).join(','));
  });

  await t.test('a test draw moves the latest issue on by one', async () => {
    const before = (await call(srv.base, 'GET', '/api/lottery/latest')).json.data.TX5FC[0].issue;
    const drawn = await call(srv.base, 'POST', '/__test/draw', { body: { code: 'TX5FC' } });
    assert.equal(drawn.json.data.length, 1);
    const after = (await call(srv.base, 'GET', '/api/lottery/latest')).json.data.TX5FC[0];
    const kind = L.BY_CODE.get('TX5FC');
    assert.equal(L.kOfIssue(kind, after.issue), L.kOfIssue(kind, before) + 1);
    assert.equal(after.issue, drawn.json.data[0].issue);
  });

  await t.test('history honours limit and dates', async () => {
    const cases = [
      // query, expected count, check
      ['?limit=1', 1],
      ['?limit=5000', 5000],
      ['?limit=50&startDate=2025-03-01&endDate=2025-03-07', 50, (d) => d[0].issue === '20250307-1440'],
      ['?limit=5000&startDate=2025-03-07&endDate=2025-03-07', 1440, (d) => d.at(-1).issue === '20250307-0001'],
      ['?limit=10&startDate=2025-3-7&endDate=2025-03-01', 0],
    ];
    for (const [q, count, check] of cases) {
      const r = await call(srv.base, 'GET', `/api/lottery/history/TXFFC${q}`);
      assert.equal(r.status, 200, q);
      assert.equal(r.json.data.length, count, q);
      if (check) assert.ok(check(r.json.data), q);
    }
    const one = (await call(srv.base, 'GET', '/api/lottery/history/TXFFC?limit=1&startDate=2025-03-07&endDate=2025-03-07')).json.data[0];
    assert.deepEqual(one, { issue: '20250307-1440', code: L.drawDigits(SEED, 'TXFFC', '20250307-1440').join(','), open_date: '2025-03-08 00:00:00' });
  });

  await t.test('history refuses bad input', async () => {
    const cases = [
      ['/api/lottery/history/NOPE?limit=5', 404],
      ['/api/lottery/history/TXFFC?limit=0', 400],
      ['/api/lottery/history/TXFFC?limit=5001', 400],
      ['/api/lottery/history/TXFFC?limit=abc', 400],
      ['/api/lottery/history/TXFFC?limit=5&startDate=2025-02-30', 400],
      ['/api/lottery/history/TXFFC?limit=5&endDate=yesterday', 400],
    ];
    for (const [path, status] of cases) {
      const r = await call(srv.base, 'GET', path);
      assert.equal(r.status, status, path);
      assert.equal(r.json.ok, false);
      assert.equal(typeof r.json.error, 'string');
    }
  });
});
