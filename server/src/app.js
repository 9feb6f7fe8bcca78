'use strict';
// Builds the whole backend: state, simulation, HTTP routes and Socket.IO.

const http = require('node:http');
const { Store } = require('./store');
const L = require('./lottery');
const { DrawEngine } = require('./draws');
const { DrawBook } = require('./drawBook');
const { PlannerSim } = require('./planners');
const { Accounts } = require('./accounts');
const { Plans } = require('./plans');
const { Ads } = require('./ads');
const { AiService } = require('./ai');
const { Subscriptions } = require('./subscriptions');
const { attachIo } = require('./io');
const { Router, HttpError, send, ok, fail, readJson } = require('./http');
const routes = require('./routes');
const testControl = require('./testControl');
const ingest = require('./ingest');
const uploads = require('./uploads');

const DEFAULTS = {
  port: 8787,
  host: '127.0.0.1',
  dataDir: null,
  seed: 20250601,
  fast: false,
  testControl: false,
  autoDraw: true,
  drawSource: 'sim', // 'feed': no simulated draws, an operator reports them
  ingestKey: null, // lets an operator's feed report draws without an administrator's token
  backfill: 40,
  tokenTtlSeconds: 7 * 24 * 3600,
  scryptN: 16384,
  pingInterval: 25000,
  pingTimeout: 20000,
  connectTimeout: 45000,
  utcOffsetMinutes: null, // null: the host's offset at start
  publicUrl: null, // null: http://host:port
  now: null, // null: the real clock; tests pass a function returning epoch ms
  log: (line) => process.stderr.write(`${line}\n`),
};

function bearer(req) {
  const h = req.headers.authorization;
  if (typeof h !== 'string') return null;
  const m = /^Bearer\s+(\S+)$/i.exec(h.trim());
  return m ? m[1] : null;
}

// Creates the app; nothing listens until start().
function createApp(opts = {}) {
  const options = { ...DEFAULTS, ...opts };
  const offset = options.utcOffsetMinutes ?? -new Date().getTimezoneOffset();
  const clock = new L.Clock(offset);
  if (typeof options.now === 'function') clock.now = options.now;
  if (!['sim', 'feed'].includes(options.drawSource)) throw new Error(`unknown draw source ${options.drawSource}`);
  const book = options.drawSource === 'feed' ? new DrawBook(options.dataDir, { log: options.log }).load() : null;
  const store = new Store(options.dataDir, { log: options.log }).load();
  const engine = new DrawEngine({ seed: options.seed, clock, fastSeconds: options.fast ? 10 : 0, autoDraw: options.autoDraw, book });
  const sim = new PlannerSim({ engine, seed: options.seed });
  const accounts = new Accounts(store, { tokenTtlMs: options.tokenTtlSeconds * 1000, scryptN: options.scryptN });
  const plans = new Plans(store, engine);
  const subs = new Subscriptions(store);
  const ai = new AiService({ engine, sim, seed: options.seed, fast: options.fast });
  const overrides = new testControl.RouteOverrides();
  const server = http.createServer();
  server.requestTimeout = 60000;
  server.headersTimeout = 20000;

  // Stored AI emissions keep their ids; replayed history numbers after them.
  sim.importAi(store.data.aiPlanners);
  sim.backfill(options.backfill);
  store.onCollect((data) => { data.aiPlanners = sim.exportAi(); });
  // A new AI emission (and possibly a new AI planner) is a change like any other.
  sim.on('emit', ({ planner }) => {
    if (planner.type === 'ai') store.put('aiPlanners', sim.exportOne(planner));
  });
  // AI planners change on every draw of their lottery; save alongside.
  engine.on('draw', (d) => {
    for (const p of sim.all()) if (p.type === 'ai' && p.lotteryCode === d.lotteryCode) store.put('aiPlanners', sim.exportOne(p));
  });

  const app = {
    options, clock, store, book, engine, sim, accounts, plans, subs, ai, overrides, server, ads: null, live: null,
    uploads: new uploads.Uploads(options.dataDir),
  };

  const router = new Router();
  const testRouter = new Router();

  server.on('request', (req, res) => {
    handle(app, router, testRouter, req, res).catch((err) => {
      options.log(`[http] ${req.method} ${req.url}: ${err && err.stack ? err.stack : err}`);
      if (!res.headersSent) fail(res, 500, '服务器内部错误');
      else res.destroy();
    });
  });
  server.on('clientError', (err, socket) => {
    if (!socket.writable) return;
    const body = JSON.stringify({ ok: false, error: '请求格式错误' });
    socket.end(`HTTP/1.1 400 Bad Request\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: ${Buffer.byteLength(body)}\r\nConnection: close\r\n\r\n${body}`);
  });

  let started = false;
  app.start = () => new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port, options.host, () => {
      server.off('error', reject);
      const { port } = server.address();
      options.publicUrl ??= `http://${options.host.includes(':') ? `[${options.host}]` : options.host}:${port}`;
      app.ads = new Ads(store, clock, options.publicUrl);
      app.live = attachIo(server, { accounts, sim, engine, subscriptions: subs, options });
      routes.register(router, app);
      ingest.register(router, app);
      uploads.register(router, app);
      if (options.testControl) testControl.register(testRouter, app);
      engine.start();
      started = true;
      resolve(port);
    });
  });

  app.stop = async () => {
    engine.stop();
    ai.close();
    await book?.close();
    app.uploads.close();
    if (app.live) app.live.close();
    // A journal write still in flight would land after the snapshot and replay an older state.
    await store.commit().catch(() => {});
    await new Promise((resolve) => stopNow(resolve));
  };

  const stopNow = (resolve) => {
    try {
      store.flush();
    } catch (err) {
      options.log(`[store] 保存失败: ${err.message}`);
    }
    store.close();
    if (!started) {
      resolve();
      return;
    }
    app.live.io.close(() => resolve());
    server.closeAllConnections?.();
  };

  return app;
}

async function handle(app, router, testRouter, req, res) {
  let url;
  try {
    url = new URL(req.url, 'http://localhost');
  } catch {
    fail(res, 400, '请求地址格式错误');
    return;
  }
  const pathname = url.pathname;
  const method = req.method === 'HEAD' ? 'GET' : req.method;
  const isTest = pathname.startsWith('/__test/');

  if (app.options.testControl && !isTest) {
    const rule = app.overrides.take(method, pathname);
    if (rule && (await testControl.applyOverride(rule, req, res))) return;
  }

  const table = isTest ? testRouter : router;
  let found;
  try {
    found = table.match(method, pathname);
  } catch (err) {
    if (err instanceof HttpError) {
      fail(res, err.status, err.message);
      return;
    }
    throw err;
  }
  if (!found) {
    req.resume();
    fail(res, 404, '接口不存在');
    return;
  }
  if (found.allowed) {
    req.resume();
    fail(res, 405, '不支持的请求方法', { Allow: [...new Set(found.allowed)].join(', ') });
    return;
  }

  const rq = {
    req,
    res,
    params: found.params,
    query: url.searchParams,
    body: () => readJson(req),
    bearer: () => bearer(req),
    auth() {
      const auth = app.accounts.authenticate(bearer(req));
      if (!auth) throw new HttpError(401, '未登录或登录已过期', { 'WWW-Authenticate': 'Bearer' });
      return auth;
    },
    admin() {
      const auth = this.auth();
      if (!auth.user.isAdmin) throw new HttpError(403, '没有权限');
      return auth;
    },
  };
  try {
    const result = await found.handler(rq);
    // Nothing is acknowledged before it is on disk.
    await app.store.commit();
    if (result === undefined) return; // the handler answered itself
    if (result.status !== undefined && result.body !== undefined) send(res, result.status, result.body);
    else ok(res, result);
  } catch (err) {
    if (!(err instanceof HttpError)) throw err;
    if (req.readableEnded === false && err.status !== 413) req.resume();
    fail(res, err.status, err.message, err.headers);
    if (err.status === 413) req.socket.end();
  }
}

module.exports = { createApp, DEFAULTS };
