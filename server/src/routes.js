'use strict';
// The REST endpoints.

const L = require('./lottery');
const { HttpError, send } = require('./http');
const { bannerPng } = require('./ads');
const { NAME: UPLOADED } = require('./uploads');
const { customModelProblem } = require('./ai');
const v = require('./validate');
const { MAX_PAGE_SIZE } = require('./plans');

const DATE = /^(\d{1,4})-(\d{1,2})-(\d{1,2})$/;

function dayOf(text, field) {
  const m = DATE.exec(text);
  if (!m) throw v.bad(`参数 ${field} 格式应为 YYYY-MM-DD`);
  const [y, mo, d] = m.slice(1).map(Number);
  const day = L.dateToDay(y, mo, d);
  const back = L.dayToDate(day);
  if (back.y !== y || back.mo !== mo || back.d !== d) throw v.bad(`参数 ${field} 不是有效日期`);
  return day;
}

// The first moment of a day in the stored time text ("2026-05-21T00:00:00.000").
function dayStart(day) {
  const { y, mo, d } = L.dayToDate(day);
  return `${L.ymd(y, mo, d, '-')}T00:00:00.000`;
}

function defaultVersionFeed(publicUrl) {
  return {
    web: '1.0.6',
    android: { version: '1.0.6', url: `${publicUrl}/downloads/orvane-1.0.6.apk`, size_mb: 23.4, force: false, min_supported_version: '1.0.0' },
    windows: { version: '1.0.6', url: `${publicUrl}/downloads/Orvane-1.0.6-windows-x64.zip`, size_mb: 48.72, force: false, min_supported_version: '1.0.0' },
    linux: { version: '1.0.6', url: `${publicUrl}/downloads/orvane_1.0.6_amd64.deb`, size_mb: 31.4, force: false, min_supported_version: '1.0.0' },
    release_notes: '计划师列表加载更快，修复开奖倒计时偶尔不准的问题',
    released_at: '2025-06-01',
  };
}

function register(router, app) {
  const { engine, sim, accounts, plans, ads, ai, subs, live, options, uploads } = app;
  const clock = engine.clock;

  const get = (path, h) => router.add('GET', path, h);
  const post = (path, h) => router.add('POST', path, h);

  // --- service info --------------------------------------------------------
  get('/', () => ({ data: { name: 'Orvane 参考后端', time: clock.format(clock.now()) } }));

  // --- lottery -------------------------------------------------------------
  get('/api/lottery/meta', () => ({
    data: engine.kinds().map((k) => ({
      lottery_code: k.code,
      name: k.name,
      category: k.category,
      daily_periods: k.dailyPeriods,
      interval_seconds: engine.intervalOf(k.code),
      sort_order: k.sortOrder,
      issue_separator: k.separator,
      issue_serial_padding: k.padding,
      digits: 5,
    })),
  }));

  get('/api/lottery/latest', (rq) => {
    const count = v.queryInt(rq.query.get('limit'), 'limit', { min: 1, max: 100, fallback: 10 });
    const data = {};
    for (const k of engine.kinds()) {
      const draws = engine.latest(k.code, count).map((r) => engine.wire(k.code, r));
      data[k.code] = k.singleLatest ? draws[0] ?? null : draws;
    }
    return { data };
  });

  get('/api/lottery/history/:code', (rq) => {
    const code = rq.params.code;
    if (!engine.has(code)) throw new HttpError(404, '彩种不存在');
    const limit = v.queryInt(rq.query.get('limit'), 'limit', { min: 1, max: 5000, fallback: 100 });
    const start = rq.query.get('startDate');
    const end = rq.query.get('endDate');
    const startDay = start ? dayOf(start, 'startDate') : null;
    const endDay = end ? dayOf(end, 'endDate') : null;
    const data = engine.history(code, { limit, startDay, endDay }).map((r) => engine.wire(code, r));
    return { data };
  });

  // --- accounts ------------------------------------------------------------
  post('/api/auth/register', async (rq) => {
    const b = v.body(await rq.body());
    const user = await accounts.register(b.username, b.password);
    return { userId: user.id, data: { userId: user.id } };
  });

  post('/api/auth/login', async (rq) => {
    const b = v.body(await rq.body());
    const { token, user } = await accounts.login(b.username, b.password, rq.req.socket.remoteAddress ?? '');
    const pub = accounts.publicUser(user);
    return { token, user: pub, data: { token, user: pub } };
  });

  post('/api/auth/change-password', async (rq) => {
    const auth = await rq.auth();
    const b = v.body(await rq.body());
    await accounts.changePassword(auth, b.oldPassword, b.newPassword);
    return { data: { changed: true } };
  });

  get('/api/me', async (rq) => ({ data: accounts.publicUser((await rq.auth()).user) }));

  // --- plans ---------------------------------------------------------------
  const planFilter = (rq) => [
    v.text(rq.query.get('lotteryCode') ?? '', 'lotteryCode', { max: 50 }),
    v.text(rq.query.get('playType') ?? '', 'playType', { max: 20 }),
  ];
  // Paged only when asked: older clients read the whole list as a bare array.
  get('/api/plans', async (rq) => {
    const { user } = await rq.auth();
    const filter = planFilter(rq);
    if (!rq.query.has('page')) return { data: await plans.list(user.id, ...filter) };
    const page = v.queryInt(rq.query.get('page'), 'page', { min: 1, max: 100000, fallback: 1 });
    const pageSize = v.queryInt(rq.query.get('pageSize'), 'pageSize', { min: 1, max: MAX_PAGE_SIZE, fallback: MAX_PAGE_SIZE });
    return { data: await plans.listPage(user.id, ...filter, { page, pageSize }) };
  });
  // The player's record: won and lost plans by the day they were decided, a page at a time.
  get('/api/plans/finished', async (rq) => {
    const { user } = await rq.auth();
    const from = rq.query.get('from');
    const to = rq.query.get('to');
    const fromDay = from ? dayOf(from, 'from') : null;
    const toDay = to ? dayOf(to, 'to') : null;
    if (fromDay !== null && toDay !== null && fromDay > toDay) throw v.bad('参数 from 不能晚于 to');
    const page = v.queryInt(rq.query.get('page'), 'page', { min: 1, max: 100000, fallback: 1 });
    const pageSize = v.queryInt(rq.query.get('pageSize'), 'pageSize', { min: 1, max: MAX_PAGE_SIZE, fallback: 200 });
    const data = await plans.finished(user.id, {
      from: fromDay === null ? null : dayStart(fromDay),
      to: toDay === null ? null : dayStart(toDay + 1),
      page,
      pageSize,
    });
    return { data };
  });
  post('/api/plans', async (rq) => {
    const { user } = await rq.auth();
    const plan = await plans.submit(user.id, await rq.body());
    return { id: plan.id, data: { id: plan.id } };
  });
  router.add('DELETE', '/api/plans', async (rq) => {
    const { user } = await rq.auth();
    return { data: { deleted: await plans.clear(user.id, ...planFilter(rq)) } };
  });

  // --- planners ------------------------------------------------------------
  const visiblePlanner = (id, userId) => {
    const p = sim.get(v.id(id, '计划师不存在'));
    if (!p || (p.type === 'ai' && p.ownerId !== userId)) throw new HttpError(404, '计划师不存在');
    return p;
  };

  get('/api/planners', async (rq) => {
    const { user } = await rq.auth();
    const code = v.text(rq.query.get('lotteryCode') ?? '', 'lotteryCode', { max: 32 });
    const playType = v.text(rq.query.get('playType') ?? '', 'playType', { max: 20 });
    const subscribedOnly = ['1', 'true'].includes(rq.query.get('subscribed') ?? '');
    const mine = new Set(await subs.of(user.id));
    const data = sim.all()
      .filter((p) => (p.type !== 'ai' || p.ownerId === user.id)
        && (!code || p.lotteryCode === code)
        && (!playType || p.playType === playType)
        && (!subscribedOnly || mine.has(p.id)))
      .map((p) => sim.plannerJson(p, mine.has(p.id)));
    return { data };
  });

  post('/api/planners/:id/subscribe', async (rq) => {
    const { user } = await rq.auth();
    const p = visiblePlanner(rq.params.id, user.id);
    await subs.add(user.id, p.id);
    live.joinPlanner(user.id, p.id, true);
    return { data: { plannerId: p.id, isSubscribed: true } };
  });
  router.add('DELETE', '/api/planners/:id/subscribe', async (rq) => {
    const { user } = await rq.auth();
    const p = visiblePlanner(rq.params.id, user.id);
    await subs.remove(user.id, p.id);
    live.joinPlanner(user.id, p.id, false);
    return { data: { plannerId: p.id, isSubscribed: false } };
  });

  get('/api/planners/:id/emissions', async (rq) => {
    const p = sim.get(v.id(rq.params.id, '计划师不存在'));
    if (!p) throw new HttpError(404, '计划师不存在');
    // Everybody sees the public planners; an AI planner is its owner's business alone.
    if (p.type === 'ai') visiblePlanner(p.id, (await rq.auth()).user.id);
    const limit = v.queryInt(rq.query.get('limit'), 'limit', { min: 1, max: 200, fallback: 50 });
    const code = v.text(rq.query.get('lotteryCode') ?? '', 'lotteryCode', { max: 32 });
    const list = code && code !== p.lotteryCode ? [] : p.emissions.slice(-limit).reverse();
    const data = list.map((e) => {
      const j = sim.emissionJson(p, e);
      // Older emissions were stored with the lists as JSON text; they are still served that way.
      const legacy = e.id % 2 === 1;
      return {
        id: j.id,
        lottery_code: j.lotteryCode,
        start_issue: j.startIssue,
        end_issue: j.endIssue,
        numbers: legacy ? JSON.stringify(j.numbers) : j.numbers,
        positions: legacy ? JSON.stringify(j.positions) : j.positions,
        total_periods: j.totalPeriods,
        total_bets: j.totalBets,
        status: j.status,
        current_period_index: j.currentPeriodIndex,
        win_at_period: j.winAtPeriod,
        win_code: j.winCode,
        emitted_at: j.emittedAt,
      };
    });
    return { data, todayStats: sim.todayStats(p) };
  });

  // --- AI ------------------------------------------------------------------
  get('/api/ai/models', () => ({ data: ai.models() }));
  get('/api/ai/knowledge', () => ({ data: ai.knowledge() }));
  get('/api/ai/planners', async (rq) => {
    const { user } = await rq.auth();
    const mine = new Set(await subs.of(user.id));
    const data = sim.all().filter((p) => p.type === 'ai' && p.ownerId === user.id).map((p) => sim.plannerJson(p, mine.has(p.id)));
    return { data };
  });
  post('/api/ai/generate', async (rq) => {
    const { user } = await rq.auth();
    const taskId = await app.aiTasks.submit(user, await rq.body());
    return { data: { taskId, status: 'queued' } };
  });
  get('/api/ai/generate/:taskId', async (rq) => {
    const { user } = await rq.auth();
    if (!/^[0-9a-f]{16}$/.test(rq.params.taskId)) throw new HttpError(404, '任务不存在或已过期');
    return { data: await app.aiTasks.poll(user, rq.params.taskId) };
  });
  post('/api/ai/test-custom-model', async (rq) => {
    await rq.auth();
    const b = v.body(await rq.body());
    const apiUrl = v.text(b.apiUrl ?? '', 'apiUrl', { max: 500 });
    const apiKey = v.text(b.apiKey ?? '', 'apiKey', { max: 500 });
    const modelId = v.text(b.modelId ?? '', 'modelId', { max: 200 });
    const problem = customModelProblem(apiUrl, apiKey, modelId);
    if (problem) return { status: 200, body: { ok: false, error: problem } };
    return { message: `配置校验通过（模型 ${modelId.trim()}）` };
  });

  // --- ads -----------------------------------------------------------------
  get('/api/ads', async () => ({ data: await ads.feed() }));
  post('/api/ads/:id/click', async (rq) => ({ linkUrl: await ads.click(v.id(rq.params.id, '广告不存在')) }));

  get('/api/admin/ads', async (rq) => {
    await rq.admin();
    return { data: (await ads.all()).map((a) => ads.adminJson(a)) };
  });
  post('/api/admin/ads', async (rq) => {
    await rq.admin();
    const ad = await ads.create(await rq.body());
    return { id: ad.id, data: ads.adminJson(ad) };
  });
  router.add('PUT', '/api/admin/ads/:id', async (rq) => {
    await rq.admin();
    const ad = await ads.update(v.id(rq.params.id, '广告不存在'), await rq.body());
    return { data: ads.adminJson(ad) };
  });
  router.add('DELETE', '/api/admin/ads/:id', async (rq) => {
    await rq.admin();
    await ads.remove(v.id(rq.params.id, '广告不存在'));
    return {};
  });

  // --- statistics and public files -----------------------------------------
  get('/api/stats/users', async () => ({ data: { totalUsers: await accounts.count(), onlineUsers: await live.online() } }));

  get('/downloads/version.json', async (rq) => {
    send(rq.res, 200, (await app.settings.get('version')) ?? defaultVersionFeed(options.publicUrl), { 'Cache-Control': 'no-cache' });
  });

  get('/static/ads/:file', (rq) => {
    if (UPLOADED.test(rq.params.file)) return uploads.serve(rq, rq.params.file);
    const m = /^([a-z-]+)\.png$/.exec(rq.params.file);
    const png = m && bannerPng(m[1]);
    if (!png) throw new HttpError(404, '文件不存在');
    rq.res.writeHead(200, { 'Content-Type': 'image/png', 'Content-Length': png.length, 'Cache-Control': 'public, max-age=86400' });
    rq.res.end(png);
  });
}

module.exports = { register, defaultVersionFeed };
