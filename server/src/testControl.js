'use strict';
// Hooks for the client's end-to-end tests, mounted under /__test only when the
// server runs with --test-control: draw now, change intervals, script route
// answers, drop or disconnect sockets, push events, revoke sessions.

const { HttpError } = require('./http');
const L = require('./lottery');
const v = require('./validate');

const METHODS = ['GET', 'POST', 'PUT', 'DELETE', '*'];

class RouteOverrides {
  constructor() {
    this.rules = [];
    this.nextId = 1;
  }

  add(raw) {
    const b = v.body(raw);
    const rule = {
      id: this.nextId++,
      method: v.oneOf((b.method ?? '*').toUpperCase(), 'method', METHODS),
      path: v.text(b.path, 'path', { min: 1, max: 500 }),
      status: v.int(b.status, 'status', { min: 100, max: 599, optional: true }),
      body: b.body === undefined || b.body === null ? null : v.text(b.body, 'body', { max: 1024 * 1024 }),
      contentType: v.text(b.contentType, 'contentType', { max: 200, optional: true }),
      delayMs: v.int(b.delayMs ?? 0, 'delayMs', { min: 0, max: 600000 }),
      drop: b.drop === true,
      times: v.int(b.times, 'times', { min: 1, max: 1000000, optional: true }),
    };
    if (!rule.path.startsWith('/')) throw v.bad('字段 path 必须以 / 开头');
    this.rules.push(rule);
    return rule;
  }

  clear() {
    this.rules = [];
  }

  // Finds the newest matching rule and uses up one of its times.
  take(method, pathname) {
    for (let i = this.rules.length - 1; i >= 0; i--) {
      const r = this.rules[i];
      const pathOk = r.path.endsWith('*') ? pathname.startsWith(r.path.slice(0, -1)) : pathname === r.path;
      if (!pathOk || (r.method !== '*' && r.method !== method)) continue;
      if (r.times !== null) {
        r.times -= 1;
        if (r.times === 0) this.rules.splice(i, 1);
      }
      return r;
    }
    return null;
  }
}

// Applies a matched rule. Returns true when the rule answered the request.
async function applyOverride(rule, req, res) {
  if (rule.delayMs) await new Promise((resolve) => setTimeout(resolve, rule.delayMs));
  if (rule.drop) {
    req.socket.destroy();
    return true;
  }
  if (rule.status === null && rule.body === null) return false; // delay only
  const body = rule.body ?? '';
  res.writeHead(rule.status ?? 200, {
    'Content-Type': rule.contentType ?? 'application/json; charset=utf-8',
    'Content-Length': Buffer.byteLength(body),
  });
  res.end(body);
  return true;
}

function register(router, app) {
  const { engine, accounts, ai, live, overrides } = app;
  const post = (path, h) => router.add('POST', path, h);

  const pickSockets = (b) => {
    const socketId = v.text(b.socketId, 'socketId', { max: 100, optional: true });
    const username = v.text(b.username, 'username', { max: 64, optional: true });
    return live.sockets().filter((s) => (!socketId || s.id === socketId) && (!username || s.data.username === username));
  };
  // Reported draws are the operator's alone.
  const simulated = () => {
    if (engine.book) throw new HttpError(409, '外部开奖模式（--draws feed）下不能由测试接口开奖');
  };
  const codes = (b) => {
    const code = v.text(b.code, 'code', { max: 32, optional: true });
    if (code && !engine.has(code)) throw new HttpError(404, '彩种不存在');
    return code ? [code] : engine.kinds().map((k) => k.code);
  };

  router.add('GET', '/__test/lotteries', () => ({
    data: engine.kinds().map((k) => {
      const st = engine.state.get(k.code);
      return {
        lotteryCode: k.code,
        currentIssue: L.issueOf(k, st.current),
        nextIssue: L.issueOf(k, st.current + 1),
        intervalSeconds: engine.intervalOf(k.code),
        paused: st.paused,
        nextDrawAt: st.paused || st.nextAt === null ? null : new Date(st.nextAt).toISOString(),
      };
    }),
  }));

  post('/__test/draw', async (rq) => {
    simulated();
    const b = v.body((await rq.body()) ?? {});
    const data = codes(b).map((code) => ({ lotteryCode: code, ...engine.wire(code, engine.drawNow(code)) }));
    // Answered once the plans are verified and stored, as a draw from the clock would leave them.
    await app.settled();
    return { data };
  });

  post('/__test/interval', async (rq) => {
    simulated();
    const b = v.body(await rq.body());
    const seconds = v.int(b.seconds, 'seconds', { min: 0, max: 86400 });
    const list = codes(b);
    for (const code of list) engine.setInterval(code, seconds);
    return { data: { codes: list, seconds } };
  });

  post('/__test/route', async (rq) => ({ data: { id: overrides.add(await rq.body()).id } }));
  router.add('DELETE', '/__test/route', () => {
    overrides.clear();
    return {};
  });

  router.add('GET', '/__test/sockets', () => {
    const view = (s) => ({
      id: s.id,
      engineId: s.conn.id,
      userId: s.data.userId,
      username: s.data.username,
      transport: s.conn.transport.name,
      rooms: [...s.rooms].filter((r) => r !== s.id && !r.startsWith('session:')).sort(), // session rooms are plumbing
      events: s.data.events,
    });
    return { data: { connected: live.sockets().map(view), closed: live.closed() } };
  });

  post('/__test/sockets/drop', async (rq) => {
    const list = pickSockets(v.body((await rq.body()) ?? {}));
    for (const s of list) {
      const ws = s.conn.transport.socket;
      if (ws && typeof ws.terminate === 'function') ws.terminate(); // no close frame: the peer sees 1006
      else s.conn.close();
    }
    return { data: { count: list.length } };
  });

  post('/__test/sockets/disconnect', async (rq) => {
    const list = pickSockets(v.body((await rq.body()) ?? {}));
    for (const s of list) s.disconnect(true);
    return { data: { count: list.length } };
  });

  // Sends one raw Engine.IO text frame, e.g. "2{}" or "9".
  post('/__test/sockets/raw', async (rq) => {
    const b = v.body(await rq.body());
    const frame = v.text(b.frame, 'frame', { max: 100000 });
    const list = pickSockets(b).filter((s) => s.conn.transport.name === 'websocket');
    for (const s of list) s.conn.transport.socket.send(frame);
    return { data: { count: list.length } };
  });

  post('/__test/emit', async (rq) => {
    const b = v.body(await rq.body());
    const event = v.text(b.event, 'event', { min: 1, max: 100 });
    const room = v.text(b.room, 'room', { max: 100, optional: true });
    const socketId = v.text(b.socketId, 'socketId', { max: 100, optional: true });
    const target = socketId ?? room;
    const args = Object.prototype.hasOwnProperty.call(b, 'payload') ? [b.payload] : [];
    if (target) live.io.to(target).emit(event, ...args);
    else live.io.emit(event, ...args);
    return {};
  });

  post('/__test/revoke', async (rq) => {
    const b = v.body(await rq.body());
    let count = 0;
    if (b.token !== undefined) count += await accounts.revokeToken(v.text(b.token, 'token', { max: 256 }));
    if (b.username !== undefined) {
      const user = await accounts.byName(v.text(b.username, 'username', { max: 64 }));
      if (!user) throw new HttpError(404, '用户不存在');
      count += await accounts.revokeUser(user.id);
    }
    return { data: { revoked: count } };
  });

  // Outcome of the next AI tasks and/or the default delays.
  post('/__test/ai', async (rq) => {
    const b = v.body(await rq.body());
    if (b.delays !== undefined) {
      const d = v.body(b.delays);
      ai.delays = {
        queueMs: v.int(d.queueMs ?? ai.delays.queueMs, 'delays.queueMs', { min: 0, max: 600000 }),
        runMs: v.int(d.runMs ?? ai.delays.runMs, 'delays.runMs', { min: 0, max: 600000 }),
      };
    }
    if (b.outcome !== undefined) {
      const forced = {
        outcome: v.oneOf(b.outcome, 'outcome', ['done', 'error', 'hang']),
        error: b.error === undefined ? undefined : v.text(b.error, 'error', { max: 500 }),
        queueMs: v.int(b.queueMs, 'queueMs', { min: 0, max: 600000, optional: true }) ?? undefined,
        runMs: v.int(b.runMs, 'runMs', { min: 0, max: 600000, optional: true }) ?? undefined,
      };
      const times = v.int(b.times ?? 1, 'times', { min: 1, max: 1000 });
      for (let i = 0; i < times; i++) ai.forced.push(forced);
    }
    return { data: { delays: ai.delays, pending: ai.forced.length } };
  });

  post('/__test/version', async (rq) => {
    const b = v.body(await rq.body());
    await app.settings.set('version', b.feed === null ? undefined : v.body(b.feed));
    return {};
  });
}

module.exports = { register, RouteOverrides, applyOverride };
