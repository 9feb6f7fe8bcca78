'use strict';
// Side by side: plan writes per second and p99 read latency with 200 connected
// sockets, for the snapshot-and-journal store (the last commit that had it),
// SQLite and PostgreSQL. Not part of the tests:
//   scripts/with-postgres.sh node bench/store-bench.js
// (without the wrapper PostgreSQL is left out).

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execSync } = require('node:child_process');
const { launch, stop } = require('../test/processes');
const { call, connectSocket, once, freshDatabase } = require('../test/helpers');

const JOURNAL_COMMIT = 'e003bff';
const SOCKETS = 200;
const WRITERS = 16;
const WRITE_MS = 4000;
const READS = 2000;
const READERS = 8;

function oldServer(tmp) {
  const dir = path.join(tmp, 'journal-server');
  fs.mkdirSync(dir);
  const root = execSync('git rev-parse --show-toplevel', { cwd: __dirname }).toString().trim();
  execSync(`git archive ${JOURNAL_COMMIT} server | tar -x -C ${dir}`, { cwd: root });
  fs.symlinkSync(path.join(__dirname, '..', 'node_modules'), path.join(dir, 'server', 'node_modules'));
  return path.join(dir, 'server', 'index.js');
}

async function measure(name, args, index) {
  const run = await launch([...args, '--no-auto-draw'], {}, 2, index);
  const { base } = run;
  await call(base, 'POST', '/api/auth/register', { body: { username: 'bencher', password: 'bench123' } });
  const token = (await call(base, 'POST', '/api/auth/login', { body: { username: 'bencher', password: 'bench123' } })).json.token;
  const sockets = [];
  for (let i = 0; i < SOCKETS; i++) {
    const s = connectSocket(base, token);
    sockets.push(s);
    await once(s, 'connected');
  }
  const body = {
    lotteryType: '腾讯五分彩', playType: '三星直选', startIssue: '20260521-0200', endIssue: '20260521-0200', totalPeriods: 1,
    selectedNumbers: {}, singleStyleNumbers: Array.from({ length: 200 }, (_, i) => String(i).padStart(3, '0')),
    unitCost: 2, odds: 1980, totalBets: 200, multipliers: [1], createdAt: '2026-05-21T10:00:00',
  };
  let writes = 0;
  const until = Date.now() + WRITE_MS;
  await Promise.all(Array.from({ length: WRITERS }, async () => {
    while (Date.now() < until && writes < 1900) {
      if ((await call(base, 'POST', '/api/plans', { token, body })).status === 200) writes++;
    }
  }));
  const perSecond = writes / (WRITE_MS / 1000);
  const latencies = [];
  let next = 0;
  await Promise.all(Array.from({ length: READERS }, async () => {
    while (next++ < READS) {
      const t0 = process.hrtime.bigint();
      await call(base, 'GET', '/api/planners?lotteryCode=TXFFC', { token });
      latencies.push(Number(process.hrtime.bigint() - t0) / 1e6);
    }
  }));
  latencies.sort((a, b) => a - b);
  for (const s of sockets) s.close();
  await stop(run.proc);
  return { store: name, planWritesPerSecond: Math.round(perSecond), readP99Ms: +latencies[Math.floor(latencies.length * 0.99)].toFixed(1), readP50Ms: +latencies[Math.floor(latencies.length * 0.5)].toFixed(1) };
}

(async () => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-bench-'));
  try {
    const rows = [];
    rows.push(await measure('snapshot + journal', ['--data', path.join(tmp, 'journal')], oldServer(tmp)));
    rows.push(await measure('SQLite', ['--data', path.join(tmp, 'sqlite')]));
    const database = await freshDatabase();
    if (database) rows.push(await measure('PostgreSQL', ['--database', database]));
    console.table(rows);
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
  process.exit(0);
})();
