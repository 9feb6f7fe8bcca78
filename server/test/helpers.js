'use strict';
// Shared fixtures: an in-process server on a free port, a JSON client and
// quick account helpers.

const { createApp } = require('../src/app');
const { io: ioClient } = require('socket.io-client');

const SEED = 4242;

// Servers in tests start at a fixed local time and then follow the real clock,
// so the issues in play (and with the seed, every draw and planner emission)
// are the same on every run, whatever the time of day. 15:30:15 at +08:00 is
// far from midnight: a run never crosses a day boundary.
const START_AT = Date.UTC(2026, 4, 21, 7, 30, 15);
const UTC_OFFSET = 480;

function steadyClock(startAt = START_AT) {
  const t0 = Date.now();
  return () => startAt + (Date.now() - t0);
}

// Generous: the deadlines only matter when something is wrong, and CI runs
// these tests on busy cores.
const DEADLINE_MS = 15000;

// Under scripts/with-postgres.sh every server gets a database of its own,
// dropped at the end of the run's process; otherwise null (SQLite).
const PG_ADMIN = process.env.ORVANE_TEST_POSTGRES || null;
let databases = 0;
async function freshDatabase() {
  if (!PG_ADMIN) return null;
  const pg = require('pg');
  const name = `orvane_t${process.pid}_${++databases}`;
  const admin = new pg.Client(PG_ADMIN);
  await admin.connect();
  try {
    await admin.query(`CREATE DATABASE ${name}`);
  } finally {
    await admin.end();
  }
  const url = new URL(PG_ADMIN);
  url.pathname = `/${name}`;
  return url.toString();
}

async function startServer(opts = {}) {
  const database = opts.dataDir ? null : await freshDatabase();
  const app = createApp({
    database,
    port: 0,
    seed: SEED,
    backfill: 0, // planner history costs start-up time; tests about planners ask for it
    scryptN: 1024, // fast hashing; the format is the same
    testControl: true,
    autoDraw: false,
    utcOffsetMinutes: UTC_OFFSET,
    now: steadyClock(),
    log: () => {},
    ...opts,
  });
  const port = await app.start();
  const base = `http://127.0.0.1:${port}`;
  return { app, port, base, stop: () => app.stop() };
}

// Every stored row, as text: for checks that something is never stored.
async function dumpDatabase(app) {
  const tables = ['users', 'sessions', 'plans', 'subscriptions', 'ads', 'settings', 'ai_planners', 'login_failures'];
  const out = {};
  for (const t of tables) out[t] = await app.db.all(`SELECT * FROM ${t}`);
  return JSON.stringify(out);
}

// fetch wrapper: JSON body in, parsed JSON (when it parses) out.
async function call(base, method, path, { token, body, raw, headers = {} } = {}) {
  const h = { ...headers };
  if (token) h.Authorization = `Bearer ${token}`;
  let payload;
  if (raw !== undefined) payload = raw;
  else if (body !== undefined) {
    payload = JSON.stringify(body);
    h['Content-Type'] = 'application/json; charset=utf-8';
  }
  const res = await fetch(base + path, { method, headers: h, body: payload });
  const text = await res.text();
  let json;
  try {
    json = JSON.parse(text);
  } catch {
    json = undefined;
  }
  return { status: res.status, headers: res.headers, text, json };
}

let counter = 0;

// Registers and logs in a fresh user; returns { token, user, username, password }.
async function newUser(base, prefix = 'u') {
  counter += 1;
  const username = `${prefix}${process.pid % 1000}x${counter}`;
  const password = 'secret123';
  const reg = await call(base, 'POST', '/api/auth/register', { body: { username, password } });
  if (reg.status !== 200) throw new Error(`register failed: ${reg.text}`);
  const login = await call(base, 'POST', '/api/auth/login', { body: { username, password } });
  return { token: login.json.token, user: login.json.user, username, password };
}

async function newAdmin(app, base) {
  counter += 1;
  const username = `admin${counter}`;
  await app.accounts.ensure(username, 'adminpass1', { isAdmin: true });
  const login = await call(base, 'POST', '/api/auth/login', { body: { username, password: 'adminpass1' } });
  return { token: login.json.token, user: login.json.user };
}

function connectSocket(base, token, opts = {}) {
  return ioClient(base, { transports: ['websocket'], reconnection: false, auth: token === undefined ? {} : { token }, ...opts });
}

// Resolves with the args of the next `event`, or rejects after ms.
function once(emitter, event, ms = DEADLINE_MS) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`timed out waiting for ${event}`)), ms);
    emitter.once(event, (...args) => {
      clearTimeout(timer);
      resolve(args);
    });
  });
}

// Polls until predicate() gives a truthy value and returns it; rejects after ms.
async function waitFor(predicate, ms = DEADLINE_MS, step = 20, what = 'condition') {
  const until = Date.now() + ms;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > until) throw new Error(`${what} not met in time`);
    await new Promise((r) => setTimeout(r, step));
  }
}

// Collects every event a client socket receives.
function recorder(socket) {
  const got = [];
  socket.onAny((event, ...args) => got.push({ event, args }));
  return got;
}

// The server's record of one socket: its rooms and the events it sent.
async function serverView(base, socketId) {
  return (await call(base, 'GET', '/__test/sockets')).json.data.connected.find((s) => s.id === socketId);
}

// Resolves once the socket has received everything the server sent it before
// this call: packets to one socket arrive in order, so a marker sent now comes
// after them.
async function settle(base, socket) {
  const marker = once(socket, 'test:marker');
  await call(base, 'POST', '/__test/emit', { body: { event: 'test:marker', socketId: socket.id } });
  await marker;
}

module.exports = { PG_ADMIN, freshDatabase, dumpDatabase, recorder, serverView, settle, SEED, START_AT, UTC_OFFSET, DEADLINE_MS, steadyClock, startServer, call, newUser, newAdmin, connectSocket, once, waitFor };
