'use strict';
// Backend processes started through the command line, as launchers do.

const test = require('node:test');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { once, DEADLINE_MS } = require('./helpers');

const INDEX = path.join(__dirname, '..', 'index.js');
const QUIET_ENV = { PATH: process.env.PATH, HOME: process.env.HOME };
// Starting node on busy cores can take a while.
const START_DEADLINE_MS = 60000;

// Every server a test file starts; whatever is still running at the end is
// killed, so a failing test cannot keep the run waiting on a live child.
const running = new Set();
test.after(() => {
  for (const proc of running) proc.kill('SIGKILL');
});

// Starts the CLI; resolves once `lines` stdout lines arrived.
function launch(args, env = {}, lines = 2, index = INDEX) {
  const proc = spawn(process.execPath, [index, '--port', '0', '--backfill', '0', ...args], { env: { ...QUIET_ENV, ...env } });
  running.add(proc);
  proc.on('exit', () => running.delete(proc));
  return new Promise((resolve, reject) => {
    let out = '';
    let err = '';
    const timer = setTimeout(() => {
      proc.kill('SIGKILL');
      reject(new Error(`no ${lines} lines on stdout in time: ${JSON.stringify(out)} ${err}`));
    }, START_DEADLINE_MS);
    proc.stderr.on('data', (d) => { err += d; });
    proc.stdout.on('data', (d) => {
      out += d;
      const got = out.split('\n');
      if (got.length > lines) {
        clearTimeout(timer);
        resolve({ proc, out: got, port: Number(got[0]), base: `http://127.0.0.1:${Number(got[0])}`, stderr: () => err });
      }
    });
    proc.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`exited ${code}: ${err}`));
    });
  });
}

async function stop(proc, signal = 'SIGTERM') {
  if (proc.exitCode !== null || proc.signalCode !== null) return proc.exitCode;
  const exited = once(proc, 'exit', DEADLINE_MS);
  proc.kill(signal);
  return (await exited)[0];
}

module.exports = { launch, stop, INDEX, QUIET_ENV, START_DEADLINE_MS };
