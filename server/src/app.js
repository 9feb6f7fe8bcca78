'use strict';
// Builds the whole backend: state, simulation, HTTP routes and Socket.IO.

const http = require('node:http');
const { openSqlite, openPostgres } = require('./db');
const { migrate } = require('./schema');
const { importLegacy } = require('./legacy');
const { Leadership } = require('./cluster');
const L = require('./lottery');
const { DrawEngine } = require('./draws');
const { DrawBook, importDrawFile } = require('./drawBook');
const { PlannerSim } = require('./planners');
const { Accounts } = require('./accounts');
const { Plans } = require('./plans');
const { Ads } = require('./ads');
const { AiService } = require('./ai');
const { Subscriptions } = require('./subscriptions');
const { attachIo } = require('./io');
const { Router, HttpError, ClientGone, send, ok, fail, readJson } = require('./http');
const routes = require('./routes');
const testControl = require('./testControl');
const ingest = require('./ingest');
const uploads = require('./uploads');

const DEFAULTS = {
  port: 8787,
  host: '127.0.0.1',
  dataDir: null,
  database: null, // postgres://… keeps the state in PostgreSQL; otherwise SQLite in dataDir (or in memory)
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
  headersTimeout: 20000,
  requestTimeout: 60000,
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

const STATUS_OF_CLIENT_ERROR = {
  ERR_HTTP_REQUEST_TIMEOUT: [408, 'Request Timeout', '请求超时'],
  HPE_HEADER_OVERFLOW: [431, 'Request Header Fields Too Large', '请求头过大'],
};

// A malformed or timed-out request gets its answer and then loses its
// socket: end() alone would keep the descriptor for a peer that never reads.
function answerClientError(err, socket) {
  if (socket.writable && !socket.destroyed) {
    const [status, reason, message] = STATUS_OF_CLIENT_ERROR[err.code] ?? [400, 'Bad Request', '请求格式错误'];
    const body = JSON.stringify({ ok: false, error: message });
    socket.end(`HTTP/1.1 ${status} ${reason}\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: ${Buffer.byteLength(body)}\r\nConnection: close\r\n\r\n${body}`, () => socket.destroy());
    setTimeout(() => socket.destroy(), 1000).unref();
  } else {
    socket.destroy();
  }
}

// The adapter delivers a broadcast once its NOTIFY returned, and runs
// concurrent NOTIFYs on different pooled connections: a draw could reach a
// client after the verifications it caused. One publish at a time keeps
// the order events were emitted in, here and on the other processes.
function orderedAdapter(make) {
  return function adapter(nsp) {
    const a = make(nsp);
    const publish = a.doPublish.bind(a);
    let last = Promise.resolve();
    a.doPublish = (message) => {
      last = last.catch(() => {}).then(() => publish(message));
      return last;
    };
    return a;
  };
}

function openDatabase(options) {
  return options.database ? openPostgres(options.database, { log: options.log }) : openSqlite(options.dataDir);
}

// Creates the app; nothing listens until start(). The data directory's lock
// is taken here, before anything is read from it.
function createApp(opts = {}) {
  const options = { ...DEFAULTS, ...opts };
  const offset = options.utcOffsetMinutes ?? -new Date().getTimezoneOffset();
  const clock = new L.Clock(offset);
  if (typeof options.now === 'function') clock.now = options.now;
  if (!['sim', 'feed'].includes(options.drawSource)) throw new Error(`unknown draw source ${options.drawSource}`);
  const db = openDatabase(options);
  const book = options.drawSource === 'feed' ? new DrawBook() : null;
  const engine = new DrawEngine({ seed: options.seed, clock, fastSeconds: options.fast ? 10 : 0, autoDraw: options.autoDraw, book });
  const sim = new PlannerSim({ engine, seed: options.seed });
  const accounts = new Accounts(db, { tokenTtlMs: options.tokenTtlSeconds * 1000, scryptN: options.scryptN });
  const plans = new Plans(db, engine, { log: options.log });
  const subs = new Subscriptions(db);

  // AI planners are saved whole, one row each, updated in place; saves run in order.
  let saving = Promise.resolve();
  const saveAi = (planner) => {
    const state = sim.exportOne(planner);
    saving = saving.then(() => db.run(
      `INSERT INTO ai_planners (id, owner_id, lottery_code, play_type, state) VALUES (?, ?, ?, ?, ?)
       ON CONFLICT (id) DO UPDATE SET state = excluded.state`,
      [state.id, state.ownerId, state.lotteryCode, state.playType, JSON.stringify(state)],
    )).then(() => broadcast('orvane:ai', state))
      .catch((err) => options.log(`[store] AI 计划师保存失败: ${err.message}`));
    return saving;
  };
  const ai = new AiService({ engine, sim, seed: options.seed, fast: options.fast, persist: saveAi });
  const overrides = new testControl.RouteOverrides();
  const server = http.createServer({ connectionsCheckingInterval: Math.max(50, Math.min(5000, options.headersTimeout / 4)) });
  server.requestTimeout = options.requestTimeout;
  server.headersTimeout = options.headersTimeout;

  // On PostgreSQL several processes may serve; one leads (see cluster.js).
  const clustered = db.dialect === 'postgres';
  const leadership = clustered ? new Leadership(options.database, { log: options.log }) : null;
  const broadcast = (event, ...args) => {
    if (clustered && app.live) app.live.io.serverSideEmit(event, ...args);
  };

  engine.on('draw', (d) => {
    if (!app.leading) return;
    plans.onDraw(d.kind);
    // AI planners change on every draw of their lottery.
    for (const p of sim.all()) if (p.type === 'ai' && p.lotteryCode === d.lotteryCode) saveAi(p);
    if (clustered) {
      saving = saving.then(() => db.run('INSERT INTO draw_state (code, k) VALUES (?, ?) ON CONFLICT (code) DO UPDATE SET k = excluded.k', [d.lotteryCode, d.k]))
        .catch((err) => options.log(`[store] ${err.message}`));
      broadcast('orvane:draw', d.lotteryCode, d.k, d.openMs, d.code);
    }
  });

  const app = {
    options, clock, db, book, leading: !clustered, engine, sim, accounts, plans, subs, ai, overrides, server, ads: null, live: null,
    uploads: new uploads.Uploads(options.dataDir),
  };

  app.settings = {
    async get(key) {
      const r = await db.get('SELECT value FROM settings WHERE key = ?', [key]);
      return r ? JSON.parse(r.value) : undefined;
    },
    async set(key, value) {
      if (value === undefined) await db.run('DELETE FROM settings WHERE key = ?', [key]);
      else await db.run('INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value', [key, JSON.stringify(value)]);
    },
  };

  // Draws another process made while this one was not listening.
  const catchUpDraws = async (replay) => {
    for (const r of await db.all('SELECT code, k FROM draw_state')) {
      if (!engine.has(r.code)) continue;
      if (replay) engine.follow(r.code, r.k);
      else engine.skipTo(r.code, r.k);
    }
  };

  // The answers of the other processes; those that did not answer in time are missing.
  const askOthers = async (event, ...args) => {
    try {
      return await app.live.io.serverSideEmitWithAck(event, ...args); // the adapter times out after 5 s
    } catch (err) {
      return err.responses ?? [];
    }
  };
  // AI tasks run where the engine runs; other processes hand them over.
  const askLeader = async (event, ...args) => {
    const answer = (await askOthers(event, ...args)).find((a) => a);
    if (!answer) throw new HttpError(503, '服务暂时不可用，请稍后再试');
    if (answer.error) throw new HttpError(answer.error.status, answer.error.message);
    return answer.value;
  };
  const onLeader = (event, fn) => app.live.io.on(event, (...args) => {
    const ack = args.pop();
    if (!app.leading) {
      ack(null);
      return;
    }
    try {
      ack({ value: fn(...args) });
    } catch (err) {
      ack({ error: { status: err instanceof HttpError ? err.status : 500, message: err instanceof HttpError ? err.message : '服务器内部错误' } });
    }
  });
  app.aiTasks = {
    submit: (user, body) => (app.leading ? ai.submit(user, body) : askLeader('orvane:ai:submit', user.id, body)),
    poll: (user, taskId) => (app.leading ? ai.poll(user, taskId) : askLeader('orvane:ai:poll', user.id, taskId)),
  };

  // Reported draws the leader has not pushed yet (it just took over, or a
  // follower stored them while nobody led), oldest first.
  const pushStored = () => {
    for (const kind of engine.kinds()) for (const k of book.after(kind.code, engine.current(kind.code))) engine.reported(kind.code, k);
  };
  const advance = (draws) => {
    for (const d of draws) book.put(d.lotteryCode, d.k, d.code, d.openMs);
    return app.leading ? draws.map((d) => engine.reported(d.lotteryCode, d.k)) : null;
  };
  // Reported draws, once stored, reach every process's book; the leader
  // pushes them and answers which moved their lottery on. Without a leader
  // (a take-over in progress) the answer is null and the next leader
  // pushes them when it takes over.
  app.feed = {
    async reported(draws) {
      const here = advance(draws);
      if (!clustered || !draws.length) return here ?? [];
      if (here) {
        broadcast('orvane:reported', draws);
        return here;
      }
      return (await askOthers('orvane:reported', draws)).find((a) => a) ?? draws.map(() => null);
    },
  };

  let ready = null;
  app.ready = () => {
    ready ??= (async () => {
      await migrate(db);
      await importLegacy(db, options.dataDir, { log: options.log });
      await importDrawFile(db, options.dataDir, { log: options.log });
      if (book) await book.load(db);
      if (clustered) await catchUpDraws(false);
      else if (book) for (const kind of engine.kinds()) engine.skipTo(kind.code, book.maxK(kind.code) ?? -Infinity);
      // Stored AI emissions keep their ids; replayed history numbers after them.
      const rows = await db.all('SELECT state FROM ai_planners ORDER BY id');
      sim.importAi(rows.map((r) => JSON.parse(r.state)));
      sim.backfill(options.backfill);
    })();
    return ready;
  };
  // Everything a draw set off has reached the database.
  app.settled = async () => {
    await plans.idle();
    await saving;
  };

  const router = new Router();
  const testRouter = new Router();

  server.on('request', (req, res) => {
    handle(app, router, testRouter, req, res).catch((err) => {
      if (err instanceof ClientGone) {
        res.destroy();
        return;
      }
      options.log(`[http] ${req.method} ${req.url}: ${err && err.stack ? err.stack : err}`);
      if (!res.headersSent) fail(res, 500, '服务器内部错误');
      else res.destroy();
    });
  });
  server.on('clientError', answerClientError);

  let started = false;
  app.start = async () => {
    await app.ready();
    await new Promise((resolve, reject) => {
      server.once('error', reject);
      server.listen(options.port, options.host, () => {
        server.off('error', reject);
        resolve();
      });
    });
    const { port } = server.address();
    options.publicUrl ??= `http://${options.host.includes(':') ? `[${options.host}]` : options.host}:${port}`;
    app.ads = new Ads(db, clock, options.publicUrl, { log: options.log });
    await app.ads.init();
    const adapter = clustered ? orderedAdapter(require('@socket.io/postgres-adapter').createAdapter(db.pool, { errorHandler: (err) => options.log(`[io] ${err.message}`) })) : null;
    app.live = attachIo(server, { accounts, sim, engine, subscriptions: subs, options, adapter, isLeader: () => app.leading });
    routes.register(router, app);
    ingest.register(router, app);
    uploads.register(router, app);
    if (options.testControl) testControl.register(testRouter, app);
    if (clustered) {
      const { io } = app.live;
      io.on('orvane:draw', (code, k, openMs, digits) => {
        if (app.leading || !engine.has(code)) return;
        book?.put(code, k, digits, openMs);
        engine.follow(code, k, openMs);
      });
      if (book) {
        io.on('orvane:reported', (draws, ack) => {
          const pushed = advance(draws);
          if (typeof ack === 'function') ack(pushed);
        });
      }
      io.on('orvane:ai', (state) => {
        if (!app.leading) sim.replaceAi(state);
      });
      onLeader('orvane:ai:submit', (userId, body) => ai.submit({ id: userId }, body));
      onLeader('orvane:ai:poll', (userId, taskId) => ai.poll({ id: userId }, taskId));
      leadership.on('lead', () => {
        (async () => {
          if (book) await book.load(db);
          await catchUpDraws(true);
        })().catch((err) => options.log(`[cluster] ${err.message}`)).finally(() => {
          if (!leadership.leading) return;
          app.leading = true;
          if (book) pushStored();
          engine.start();
          options.log('[cluster] 本进程负责开奖、计划师与 AI 任务');
        });
      });
      leadership.on('follow', () => {
        app.leading = false;
        engine.stop();
      });
      await leadership.start();
    } else {
      engine.start();
    }
    started = true;
    return port;
  };

  app.stop = async () => {
    engine.stop();
    if (leadership) await leadership.close();
    ai.close();
    app.uploads.close();
    if (app.live) app.live.close();
    if (started) {
      await new Promise((resolve) => {
        app.live.io.close(() => resolve());
        server.closeAllConnections?.();
      });
    }
    try {
      await app.settled();
      if (app.ads) await app.ads.close();
    } catch (err) {
      options.log(`[store] 保存失败: ${err.message}`);
    }
    await db.close();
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
    async auth() {
      const auth = await app.accounts.authenticate(bearer(req));
      if (!auth) throw new HttpError(401, '未登录或登录已过期', { 'WWW-Authenticate': 'Bearer' });
      return auth;
    },
    async admin() {
      const auth = await this.auth();
      if (!auth.user.isAdmin) throw new HttpError(403, '没有权限');
      return auth;
    },
  };
  try {
    // Every write has committed (and so is durable) before its handler returns.
    const result = await found.handler(rq);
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
