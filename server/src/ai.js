'use strict';
// AI number generation as asynchronous tasks. The models run inside this
// process (a seeded picker over the recent draws); custom models are checked
// for a sane configuration but never called: this server makes no outbound
// requests and never stores an API key.

const crypto = require('node:crypto');
const L = require('./lottery');
const { PLAY_TYPES, PLAY_INFO } = require('./rules');
const { pickNumbers, spaceOf } = require('./planners');
const { HttpError } = require('./http');
const v = require('./validate');

const FREE_MODELS = [
  { id: 1, name: '灵犀 标准版', provider: 'deepseek', modelId: 'lingxi-chat', apiUrl: 'builtin://lingxi-chat', priority: 1 },
  { id: 2, name: '星河 轻量版', provider: 'openai', modelId: 'xinghe-mini', apiUrl: 'builtin://xinghe-mini', priority: 2 },
  // An experimental model whose output sometimes cannot be parsed, as real ones do.
  { id: 3, name: '北斗 实验版', provider: 'orvane', modelId: 'beidou-exp', apiUrl: 'builtin://beidou-exp', priority: 3, flaky: 0.3 },
];

const MAX_OPEN_TASKS_PER_USER = 3;
const TASK_TTL_MS = 60 * 60 * 1000;

const DEFAULT_COMBO = {
  定位胆: [4], 二星直选: [3, 4], 三星直选: [2, 3, 4], 四星直选: [1, 2, 3, 4], 五星直选: [0, 1, 2, 3, 4],
  二星混选: [3, 4], 三星混选: [2, 3, 4],
};

function isLoopback(host) {
  return host === 'localhost' || host === '[::1]' || /^127\.\d+\.\d+\.\d+$/.test(host);
}

// Problems with a custom model configuration, as a user-facing text, or null.
function customModelProblem(apiUrl, apiKey, modelId) {
  if (!apiUrl.trim() || !apiKey.trim() || !modelId.trim()) return '请填写 API URL、Key 和模型名称';
  let url;
  try {
    url = new URL(apiUrl.trim());
  } catch {
    return 'API URL 格式不正确';
  }
  if (url.protocol !== 'https:' && url.protocol !== 'http:') return 'API URL 必须以 http:// 或 https:// 开头';
  // The key would travel in the clear: only allowed to the local machine.
  if (url.protocol === 'http:' && !isLoopback(url.hostname)) return '为保护 API Key，非本机地址必须使用 https://';
  if (url.username || url.password) return 'API URL 不能包含用户名或密码';
  if (apiKey.trim().length < 8 || /\s/.test(apiKey.trim())) return 'API Key 格式不正确';
  if (!/^[\w.:/@+-]{1,200}$/.test(modelId.trim())) return '模型名称格式不正确';
  return null;
}

class AiService {
  constructor({ engine, sim, seed, fast = false, persist = async () => {} }) {
    this.engine = engine;
    this.persist = persist; // saves a published AI planner; the task is done once it is stored
    this.sim = sim;
    this.seed = String(seed);
    this.tasks = new Map();
    this.delays = fast ? { queueMs: 150, runMs: 600 } : { queueMs: 600, runMs: 3500 };
    this.forced = []; // test control: outcomes for the next tasks
    this.sweeper = setInterval(() => this._sweep(), 60000);
    this.sweeper.unref?.();
  }

  close() {
    clearInterval(this.sweeper);
    for (const t of this.tasks.values()) clearTimeout(t.timer);
  }

  models() {
    return FREE_MODELS.map(({ id, name, provider, modelId, apiUrl, priority }) => ({ id, name, provider, modelId, apiUrl, priority }));
  }

  knowledge() {
    const playTypes = {};
    for (const name of PLAY_TYPES) {
      playTypes[name] = { fullBetCount: PLAY_INFO[name].fullBetCount, positionsPerBet: PLAY_INFO[name].comboSize };
    }
    return {
      version: '2025.06',
      positions: ['万', '千', '百', '十', '个'],
      playTypes,
      lotteries: this.engine.kinds().map((k) => ({ lotteryCode: k.code, name: k.name, intervalSeconds: k.interval })),
      tips: [
        '号码由模型参考近 30 期走势生成，仅供娱乐参考。',
        '混选玩法的号码按数字升序书写，例如 37、334。',
        '追号期数越长，单期投入越需要谨慎控制。',
      ],
    };
  }

  // Validates a generation request and starts its task; returns the task id.
  submit(user, raw) {
    const b = v.body(raw);
    const lotteryCode = v.text(b.lotteryCode, 'lotteryCode', { min: 1, max: 32 });
    if (!this.engine.has(lotteryCode)) throw v.bad('未知的彩种代码');
    const playType = v.oneOf(b.playType, 'playType', PLAY_TYPES);
    const size = PLAY_INFO[playType].comboSize;
    // Combinations that do not fit the play type fall back to its usual one.
    const positions = v.combos(b.positions, 'positions', { max: 10 })
      .map((c) => (c.length === size ? c : DEFAULT_COMBO[playType]))
      .filter((c, i, all) => all.findIndex((x) => x.join() === c.join()) === i);
    const modelType = v.oneOf(b.modelType, 'modelType', ['free', 'custom']);
    const cfg = b.modelConfig;
    if (!v.isObject(cfg)) throw v.bad('字段 modelConfig 必须是对象');
    let model;
    if (modelType === 'free') {
      const id = v.int(cfg.freeModelId, 'modelConfig.freeModelId', { min: 0, max: 1e9 });
      model = FREE_MODELS.find((m) => m.id === id);
      if (!model) throw v.bad('所选免费模型不存在');
    } else {
      const cm = cfg.customModel;
      if (!v.isObject(cm)) throw v.bad('请先配置自定义模型');
      const apiUrl = v.text(cm.apiUrl, 'customModel.apiUrl', { max: 500 });
      const apiKey = v.text(cm.apiKey, 'customModel.apiKey', { max: 500 });
      const modelId = v.text(cm.modelId, 'customModel.modelId', { max: 200 });
      const name = v.text(cm.name ?? '', 'customModel.name', { max: 100 }).trim();
      const problem = customModelProblem(apiUrl, apiKey, modelId);
      if (problem) throw v.bad(problem);
      model = { id: null, name: name || modelId.trim(), modelId: modelId.trim() }; // the key goes no further
    }
    const totalPeriods = v.int(b.totalPeriods, 'totalPeriods', { min: 1, max: 10 });
    const betCount = v.int(b.betCount, 'betCount', { min: 1, max: 100 });

    const open = [...this.tasks.values()].filter((t) => t.userId === user.id && (t.status === 'queued' || t.status === 'running'));
    if (open.length >= MAX_OPEN_TASKS_PER_USER) throw new HttpError(429, '已有出号任务在进行，请稍后再试');

    const task = {
      taskId: crypto.randomBytes(8).toString('hex'),
      userId: user.id,
      status: 'queued',
      createdAt: this.engine.clock.now(),
      params: { lotteryCode, playType, positions, modelType, model, totalPeriods, betCount },
      forced: this.forced.length ? this.forced.shift() : null,
      result: null,
      error: null,
      timer: null,
    };
    this.tasks.set(task.taskId, task);
    const queueMs = task.forced?.queueMs ?? this.delays.queueMs;
    task.timer = setTimeout(() => this._run(task), queueMs);
    task.timer.unref?.();
    return task.taskId;
  }

  _run(task) {
    task.status = 'running';
    if (task.forced?.outcome === 'hang') return;
    const runMs = task.forced?.runMs ?? this.delays.runMs;
    task.timer = setTimeout(() => this._finish(task), runMs);
    task.timer.unref?.();
  }

  _finish(task) {
    task.timer = null;
    const p = task.params;
    const r = L.rng(`${this.seed}|ai|${task.taskId}`);
    const flaky = p.model.flaky && r() < p.model.flaky;
    if (task.forced?.outcome === 'error' || flaky) {
      task.status = 'error';
      task.error = task.forced?.error ?? '模型输出无法解析为号码，请重试';
      return;
    }
    const cur = this.engine.current(p.lotteryCode);
    const counts = [0, 1, 2, 3, 4].map(() => new Array(10).fill(1));
    for (let k = cur - 29; k <= cur; k++) this.engine.digits(p.lotteryCode, k)?.forEach((d, i) => { counts[i][d]++; });
    const want = Math.min(p.betCount, Math.floor(spaceOf(p.playType) * 0.8));
    const numbers = pickNumbers(p.playType, p.positions, want, counts, r);
    const { planner, emission } = this.sim.publishAi({
      ownerId: task.userId,
      lotteryCode: p.lotteryCode,
      playType: p.playType,
      positions: p.positions,
      numbers,
      totalPeriods: p.totalPeriods,
      model: p.model,
    });
    const kind = L.BY_CODE.get(p.lotteryCode);
    const result = {
      numbers,
      positions: p.positions,
      totalPeriods: p.totalPeriods,
      emissionId: emission.id,
      plannerId: planner.id,
      lotteryCode: p.lotteryCode,
      startIssue: L.issueOf(kind, emission.startK),
      endIssue: L.issueOf(kind, emission.startK + emission.totalPeriods - 1),
    };
    // Reported done only once the planner is stored: a poll that sees it may rely on it.
    Promise.resolve(this.persist(planner)).then(() => {
      task.status = 'done';
      task.result = result;
    }, () => {
      task.status = 'error';
      task.error = '号码保存失败，请重试';
    });
  }

  poll(user, taskId) {
    const task = this.tasks.get(taskId);
    if (!task || task.userId !== user.id) throw new HttpError(404, '任务不存在或已过期');
    const data = { taskId: task.taskId, status: task.status, createdAt: this.engine.clock.format(task.createdAt, 'T') };
    if (task.status === 'done') data.result = task.result;
    if (task.status === 'error') data.error = task.error;
    return data;
  }

  _sweep() {
    const cutoff = this.engine.clock.now() - TASK_TTL_MS;
    for (const [id, t] of this.tasks) {
      if (t.createdAt < cutoff) {
        clearTimeout(t.timer);
        this.tasks.delete(id);
      }
    }
  }
}

module.exports = { AiService, FREE_MODELS, customModelProblem };
