'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFile } = require('node:child_process');
const { startServer, call } = require('./helpers');
const { parseCsv, normaliseCode, readDraws, parseArgs } = require('../tools/post-draws');

const TOOL = path.join(__dirname, '..', 'tools', 'post-draws.js');
const KEY = 'backfill-key-0123456789';

test('reading draw files', async (t) => {
  await t.test('CSV: quoted commas, doubled quotes, CRLF, blank lines, line numbers', () => {
    const text = 'issue,code,note\r\n20260521-0900,"1,2,3,4,5","say ""hi"""\r\n\r\n20260521-0901,12345,"two\nlines"\n20260521-0902,9 9 9 9 9,\n';
    assert.deepEqual(parseCsv(text), [
      { line: 1, fields: ['issue', 'code', 'note'] },
      { line: 2, fields: ['20260521-0900', '1,2,3,4,5', 'say "hi"'] },
      { line: 4, fields: ['20260521-0901', '12345', 'two\nlines'] },
      { line: 6, fields: ['20260521-0902', '9 9 9 9 9', ''] },
    ]);
  });

  await t.test('codes in the usual spellings become the wire form; others go as they are', () => {
    const cases = [
      ['1,2,3,4,5', '1,2,3,4,5'], ['12345', '1,2,3,4,5'], ['1 2 3 4 5', '1,2,3,4,5'], ['1|2|3|4|5', '1,2,3,4,5'],
      [[0, 1, 2, 3, 4], '0,1,2,3,4'], [1234, '0,1,2,3,4'], ['1,2,3,4', '1,2,3,4'], ['1,2,3,4,10', '1,2,3,4,10'], [null, null],
    ];
    for (const [given, sent] of cases) assert.deepEqual(normaliseCode(given), sent, String(given));
  });

  await t.test('column names and JSON shapes', () => {
    const expected = [{ lotteryCode: 'TXFFC', issue: '20260521-0900', code: '1,2,3,4,5', openDate: '2026-05-21 15:00:03' }];
    const files = [
      ['a.csv', 'Lottery_Code,Issue,Code,open_date\nTXFFC,20260521-0900,12345,2026-05-21 15:00:03\n', null],
      ['b.csv', 'issue,code,opendate\n20260521-0900,"1,2,3,4,5",2026-05-21 15:00:03\n', 'TXFFC'],
      ['c.json', JSON.stringify([{ lotteryCode: 'TXFFC', issue: '20260521-0900', code: '12345', openDate: '2026-05-21 15:00:03' }]), null],
      ['d.json', JSON.stringify({ draws: [{ lottery: 'TXFFC', issue: '20260521-0900', code: [1, 2, 3, 4, 5], open_date: '2026-05-21 15:00:03' }] }), null],
      // What GET /api/lottery/history answers.
      ['e.json', JSON.stringify({ ok: true, data: [{ issue: '20260521-0900', code: '1,2,3,4,5', open_date: '2026-05-21 15:00:03' }] }), 'TXFFC'],
    ];
    for (const [name, text, lottery] of files) assert.deepEqual(readDraws(name, text, lottery).map((x) => x.draw), expected, name);
    assert.throws(() => readDraws('x.csv', '20260521-0900,12345\n', null), /第一行应是列名/);
    assert.throws(() => readDraws('x.json', '{"rows": []}', null), /JSON 应为数组/);
  });

  await t.test('options', () => {
    assert.equal(parseArgs(['f.csv'], { ORVANE_INGEST_KEY: KEY }).key, KEY);
    for (const bad of [['f.csv'], ['--key', KEY], ['--key', KEY, '--batch', '0', 'f.csv'], ['--key', KEY, '--bogus', 'f.csv']]) {
      assert.throws(() => parseArgs(bad, {}), Error, bad.join(' '));
    }
  });
});

function runTool(args, env = {}) {
  return new Promise((resolve) => {
    execFile(process.execPath, [TOOL, ...args], { env: { PATH: process.env.PATH, ...env } }, (err, stdout, stderr) => {
      resolve({ code: err ? err.code : 0, stdout, stderr });
    });
  });
}

test('posting files to a feed server', async () => {
  const srv = await startServer({ drawSource: 'feed', ingestKey: KEY });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-post-'));
  try {
    const csv = path.join(dir, 'day.csv');
    fs.writeFileSync(csv, [
      'lotteryCode,issue,code',
      'TXFFC,20260521-0900,12345',
      'TXFFC,20260521-0901,"5,4,3,2,1"',
      'TXFFC,20260521-0902,1234',
      'TXFFC,20260521-0900,12345',
      'NOPE,20260521-0903,00000',
      'TXFFC,20260521-0904,00000',
    ].join('\n'));
    const env = { ORVANE_URL: srv.base, ORVANE_INGEST_KEY: KEY };
    const first = await runTool(['--batch', '2', csv], env);
    assert.equal(first.code, 1, first.stderr);
    assert.equal(first.stdout, '共 6 条：接受 3，重复 1，拒绝 2\n');
    assert.deepEqual(first.stderr.trim().split('\n').map((l) => l.slice(dir.length + 1).split(': ')[0]), ['day.csv:4', 'day.csv:6']);

    // Sending the same file again changes nothing.
    const again = await runTool([csv], env);
    assert.equal(again.stdout, '共 6 条：接受 0，重复 4，拒绝 2\n');
    const history = (await call(srv.base, 'GET', '/api/lottery/history/TXFFC?limit=10')).json.data;
    assert.deepEqual(history.map((d) => [d.issue, d.code]), [['20260521-0904', '0,0,0,0,0'], ['20260521-0901', '5,4,3,2,1'], ['20260521-0900', '1,2,3,4,5']]);

    const json = path.join(dir, 'history.json');
    fs.writeFileSync(json, JSON.stringify({ ok: true, data: [{ issue: '20260521-186', code: '7,7,7,7,7', open_date: '2026-05-21 15:30:05' }] }));
    const fromHistory = await runTool(['--lottery', 'TX5FC', json], env);
    assert.deepEqual([fromHistory.code, fromHistory.stdout], [0, '共 1 条：接受 1，重复 0，拒绝 0\n']);

    const wrongKey = await runTool([json], { ...env, ORVANE_INGEST_KEY: 'not-the-key-0000000' });
    assert.equal(wrongKey.code, 2);
    assert.match(wrongKey.stderr, /401: 开奖录入密钥无效/);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
    await srv.stop();
  }
});
