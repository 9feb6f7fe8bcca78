'use strict';
// The Socket.IO side: bearer-token handshake, lottery and planner rooms, and
// the live planner events.

const { Server } = require('socket.io');

const MAX_RECORDED = 200;
const MAX_CLOSED = 50;

function attachIo(httpServer, { accounts, sim, engine, subscriptions, options, adapter = null, isLeader = () => true }) {
  const io = new Server(httpServer, {
    serveClient: false,
    pingInterval: options.pingInterval,
    pingTimeout: options.pingTimeout,
    connectTimeout: options.connectTimeout,
    maxHttpBufferSize: 1e6,
  });
  // Several processes: rooms and events span all of them.
  if (adapter) io.adapter(adapter);
  const record = !!options.testControl;
  const closed = [];

  io.use(async (socket, next) => {
    const auth = socket.handshake.auth;
    let found = null;
    try {
      found = auth && typeof auth === 'object' ? await accounts.authenticate(auth.token) : null;
    } catch (err) {
      options.log(`[io] ${err.message}`);
    }
    if (!found) {
      const err = new Error('not authorized');
      err.data = { code: 401, message: '未登录或登录已过期' };
      next(err);
      return;
    }
    socket.data.userId = found.user.id;
    socket.data.username = found.user.username;
    socket.data.tokenHash = found.session.hash;
    socket.data.connectedAt = Date.now();
    socket.data.events = [];
    try {
      socket.data.subscriptions = await subscriptions.of(found.user.id);
    } catch (err) {
      next(err);
      return;
    }
    next();
  });

  io.on('connection', (socket) => {
    const { userId } = socket.data;
    socket.join(`user:${userId}`);
    // A room per session: a revocation on any process reaches the sockets it opened.
    socket.join(`session:${socket.data.tokenHash}`);
    for (const id of socket.data.subscriptions) socket.join(`planner:${id}`);
    if (record) {
      socket.onAny((event, ...args) => {
        socket.data.events.push({ event, args, at: Date.now() });
        if (socket.data.events.length > MAX_RECORDED) socket.data.events.shift();
      });
    }

    socket.on('lottery:join', (code) => {
      if (typeof code === 'string' && engine.has(code)) socket.join(`lottery:${code}`);
    });
    socket.on('lottery:leave', (code) => {
      if (typeof code === 'string') socket.leave(`lottery:${code}`);
    });
    // The same rule as the REST subscription: somebody else's AI planner does not exist for this user.
    socket.on('planner:subscribe', (id, ack) => {
      const p = Number.isInteger(id) ? sim.get(id) : null;
      const visible = !!p && (p.type !== 'ai' || p.ownerId === userId);
      if (visible) socket.join(`planner:${id}`);
      if (typeof ack === 'function') ack(visible ? { ok: true } : { ok: false, error: '计划师不存在' });
    });
    socket.on('planner:unsubscribe', (id) => {
      if (Number.isInteger(id)) socket.leave(`planner:${id}`);
    });
    socket.on('disconnect', (reason) => {
      if (!record) return;
      closed.push({ id: socket.id, userId, username: socket.data.username, reason, events: socket.data.events, closedAt: Date.now() });
      if (closed.length > MAX_CLOSED) closed.shift();
    });

    socket.emit('connected', { sid: socket.id, userId, serverTime: new Date().toISOString() });
  });

  // Every draw goes to everybody, ahead of the planners' verifications of it,
  // so a client shows the draw before the results that depend on it.
  engine.prependListener('draw', (d) => {
    if (!isLeader()) return;
    io.emit('lottery:draw', { lotteryCode: d.lotteryCode, issue: d.issue, code: d.code, openDate: engine.clock.format(d.openMs) });
  });

  // An AI planner's events go to its owner only, never to the whole lottery room.
  const roomsOf = (planner) => (planner.type === 'ai'
    ? [`planner:${planner.id}`, `user:${planner.ownerId}`]
    : [`lottery:${planner.lotteryCode}`, `planner:${planner.id}`]);
  // Every process follows the draws; only the leader's events go out.
  sim.on('emit', ({ planner, emission }) => {
    if (!isLeader()) return;
    io.to(roomsOf(planner)).emit('planner:emit', { plannerId: planner.id, emission: sim.emissionJson(planner, emission) });
  });
  sim.on('verified', ({ planner, payload }) => {
    if (!isLeader()) return;
    io.to(roomsOf(planner)).emit('planner:verified', payload);
  });

  // A revoked or expired session loses its live connection too.
  accounts.on('revoked', (hash) => {
    io.in(`session:${hash}`).disconnectSockets(true);
  });
  const sweep = setInterval(async () => {
    const sockets = [...io.of('/').sockets.values()];
    if (sockets.length === 0) return;
    try {
      const valid = await accounts.validSessions(new Set(sockets.map((s) => s.data.tokenHash)));
      for (const s of sockets) if (!valid.has(s.data.tokenHash)) s.disconnect(true);
    } catch (err) {
      options.log(`[io] ${err.message}`);
    }
  }, 30000);
  sweep.unref?.();

  return {
    io,
    online: async () => (adapter ? (await io.fetchSockets()).length : io.of('/').sockets.size),
    sockets: () => [...io.of('/').sockets.values()],
    closed: () => closed,
    joinPlanner(userId, plannerId, join) {
      const room = io.to(`user:${userId}`);
      if (join) room.socketsJoin(`planner:${plannerId}`);
      else room.socketsLeave(`planner:${plannerId}`);
    },
    close() {
      clearInterval(sweep);
    },
  };
}

module.exports = { attachIo };
