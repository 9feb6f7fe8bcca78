'use strict';
// Shared fixtures: an in-process server on a free port, a JSON client and
// quick account helpers.

const { createApp } = require('../src/app');
const { io: ioClient } = require('socket.io-client');

const SEED = 4242;

async function startServer(opts = {}) {
  const app = createApp({
    port: 0,
    seed: SEED,
    backfill: 4,
    scryptN: 1024, // fast hashing; the format is the same
    testControl: true,
    autoDraw: false,
    log: () => {},
    ...opts,
  });
  const port = await app.start();
  const base = `http://127.0.0.1:${port}`;
  return { app, port, base, stop: () => app.stop() };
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
function once(emitter, event, ms = 2000) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`timed out waiting for ${event}`)), ms);
    emitter.once(event, (...args) => {
      clearTimeout(timer);
      resolve(args);
    });
  });
}

async function waitFor(predicate, ms = 2000, step = 20) {
  const until = Date.now() + ms;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > until) throw new Error('condition not met in time');
    await new Promise((r) => setTimeout(r, step));
  }
}

module.exports = { SEED, startServer, call, newUser, newAdmin, connectSocket, once, waitFor };
