'use strict';
// Planner simulation: algorithm planners publish numbers for the next draws,
// every emission is verified against each draw with the play-type hit rules,
// and the statistics and colour states follow from those results.

const { EventEmitter } = require('node:events');
const L = require('./lottery');
const { PLAY_TYPES, PLAY_INFO, countHitUnits } = require('./rules');

const KEEP_EMISSIONS = 60; // per planner; the client asks for 50
const KEEP_NUMBERS_INLINE = 300; // larger settled sets are regenerated on demand

const ALGORITHMS = [
  { id: 'hot', label: '热号追踪', description: '跟踪近 30 期各位置出现最多的数字，顺势取号。' },
  { id: 'cold', label: '冷号回补', description: '挑选近 30 期遗漏较久的数字，等待回补。' },
  { id: 'balance', label: '均衡精选', description: '按位置均衡分布随机精选，不追冷热。' },
];

const NICKS = ['金手指', '追风', '稳赢', '星河', '锦鲤', '夜猫子', '老司机', '小鱼儿', '青龙', '白虎', '玄武',
  '朱雀', '乘风', '破浪', '长虹', '流星', '天机', '北斗', '南山', '东风', '西岭'];
const COLOURS = ['#D32F2F', '#1976D2', '#388E3C', '#7B1FA2', '#F57C00', '#0097A7', '#5D4037', '#C2185B', '#455A64'];

// Candidate combinations and number-set sizes per play type.
const SHAPES = {
  定位胆: { combos: [[[4]], [[0]], [[3], [4]]], size: [3, 6] },
  二星直选: { combos: [[[3, 4]], [[0, 1]]], size: [35, 70] },
  三星直选: { combos: [[[2, 3, 4]], [[0, 1, 2]], [[1, 2, 3]]], size: [350, 700] },
  四星直选: { combos: [[[1, 2, 3, 4]], [[0, 1, 2, 3]]], size: [500, 1000] },
  五星直选: { combos: [[[0, 1, 2, 3, 4]]], size: [800, 1500] },
  二星混选: { combos: [[[3, 4]], [[0, 1]]], size: [15, 28] },
  三星混选: { combos: [[[2, 3, 4]], [[0, 1, 2]]], size: [60, 120] },
};

// Largest number of distinct numbers a play type can hold for one combination.
function spaceOf(playType) {
  if (playType === '二星混选') return 45;
  if (playType === '三星混选') return 210;
  return PLAY_INFO[playType].fullBetCount;
}

function newStats() {
  return {
    totalEmit: 0, totalHit: 0, currentStreak: 0, currentStreakIsHit: false,
    maxHitStreak: 0, maxMissStreak: 0,
    day: null, todayEmit: 0, todayHit: 0, todayMaxHitStreak: 0, todayMaxMissStreak: 0, todayStreak: 0, todayStreakIsHit: false,
  };
}

class PlannerSim extends EventEmitter {
  constructor({ engine, seed }) {
    super();
    this.engine = engine;
    this.clock = engine.clock;
    this.seed = String(seed);
    this.planners = new Map();
    this.byLottery = new Map();
    this.nextEmissionId = 1;
    this.nextAiId = 100001;
    this.quiet = false; // no events while replaying history at start
    this._createAlgorithmPlanners();
    engine.on('draw', (d) => this.onDraw(d.lotteryCode, d.k));
  }

  _createAlgorithmPlanners() {
    let id = 1;
    for (const kind of this.engine.kinds()) {
      for (const playType of PLAY_TYPES) {
        for (const algo of ALGORITHMS) {
          const r = L.rng(`${this.seed}|planner|${id}`);
          const shape = SHAPES[playType];
          const combos = shape.combos[Math.floor(r() * shape.combos.length)];
          const size = shape.size[0] + Math.floor(r() * (shape.size[1] - shape.size[0] + 1));
          const nick = NICKS[Math.floor(r() * NICKS.length)];
          this._add({
            id,
            name: `${nick}·${algo.label}`,
            avatarColor: COLOURS[Math.floor(r() * COLOURS.length)],
            type: 'algorithm',
            algorithmId: algo.id,
            playType,
            lotteryCode: kind.code,
            totalPeriods: 1 + Math.floor(r() * 3),
            description: `${kind.name}${playType}：${algo.description}`,
            combos,
            size,
            ownerId: null,
          });
          id++;
        }
      }
    }
  }

  _add(def) {
    const p = {
      ...def,
      emissions: [],
      active: [],
      restUntilK: -Infinity,
      offlineUntilK: -Infinity,
      stats: newStats(),
    };
    this.planners.set(p.id, p);
    if (!this.byLottery.has(p.lotteryCode)) this.byLottery.set(p.lotteryCode, []);
    this.byLottery.get(p.lotteryCode).push(p);
    return p;
  }

  get(id) {
    return this.planners.get(id);
  }

  all() {
    return [...this.planners.values()];
  }

  // Replays the last `count` draws of every lottery so planners start with a history.
  backfill(count) {
    this.quiet = true;
    try {
      for (const kind of this.engine.kinds()) {
        const cur = this.engine.current(kind.code);
        for (let k = cur - count + 1; k <= cur; k++) this.onDraw(kind.code, k);
      }
    } finally {
      this.quiet = false;
    }
  }

  onDraw(code, k) {
    const list = this.byLottery.get(code) || [];
    const rec = this.engine.record(code, k);
    if (!rec) return; // a gap in reported history
    const digits = rec.code.split(',').map(Number);
    for (const planner of list) {
      for (const e of [...planner.active]) this._verify(planner, e, rec, digits);
      if (planner.type === 'algorithm' && planner.active.length === 0
          && k > planner.restUntilK && k >= planner.offlineUntilK) {
        this._emitAlgorithm(planner, k, rec.openMs);
      }
    }
  }

  _verify(planner, e, rec, digits) {
    if (rec.k < e.startK || rec.k <= e.lastK) return;
    const period = rec.k - e.startK + 1;
    const hit = period <= e.totalPeriods && countHitUnits(planner.playType, this._bet(planner, e), digits) > 0;
    e.lastK = rec.k;
    if (hit) {
      e.status = 'win';
      e.currentPeriodIndex = period;
      e.winAtPeriod = period;
      e.winCode = rec.code;
    } else if (period < e.totalPeriods) {
      e.currentPeriodIndex = period + 1;
    } else {
      e.status = 'lose';
      e.currentPeriodIndex = e.totalPeriods;
    }
    if (e.status !== 'inProgress') this._settle(planner, e, rec.k);
    if (!this.quiet) {
      this.emit('verified', {
        planner,
        emission: e,
        payload: {
          plannerId: planner.id,
          lotteryCode: e.lotteryCode,
          emissionId: e.id,
          issue: rec.issue,
          code: rec.code,
          isHit: hit,
          status: e.status,
          currentPeriodIndex: e.currentPeriodIndex,
          winAtPeriod: e.winAtPeriod,
          winCode: e.winCode,
        },
      });
    }
  }

  _settle(planner, e, k) {
    planner.active = planner.active.filter((x) => x !== e);
    e.numberSet = null;
    if (planner.type === 'algorithm' && e.numbers && e.numbers.length > KEEP_NUMBERS_INLINE) e.numbers = null;
    const s = planner.stats;
    const won = e.status === 'win';
    if (won) s.totalHit++;
    s.currentStreak = s.currentStreak > 0 && s.currentStreakIsHit === won ? s.currentStreak + 1 : 1;
    s.currentStreakIsHit = won;
    if (won) s.maxHitStreak = Math.max(s.maxHitStreak, s.currentStreak);
    else s.maxMissStreak = Math.max(s.maxMissStreak, s.currentStreak);
    this._rollDay(s, this.engine.openTime(e.lotteryCode, k));
    if (won) s.todayHit++;
    s.todayStreak = s.todayStreak > 0 && s.todayStreakIsHit === won ? s.todayStreak + 1 : 1;
    s.todayStreakIsHit = won;
    if (won) s.todayMaxHitStreak = Math.max(s.todayMaxHitStreak, s.todayStreak);
    else s.todayMaxMissStreak = Math.max(s.todayMaxMissStreak, s.todayStreak);
    // Rest one draw so the finished state stays visible; now and then go offline.
    planner.restUntilK = k;
    if (planner.type === 'algorithm') {
      const r = L.rng(`${this.seed}|rest|${planner.id}|${k}`);
      if (r() < 0.04) planner.offlineUntilK = k + 4 + Math.floor(r() * 9);
    }
  }

  _rollDay(s, ms) {
    const day = this.clock.dayNumber(ms);
    if (s.day === day) return;
    if (s.day !== null && day < s.day) return;
    Object.assign(s, { day, todayEmit: 0, todayHit: 0, todayMaxHitStreak: 0, todayMaxMissStreak: 0, todayStreak: 0, todayStreakIsHit: false });
  }

  _emitAlgorithm(planner, k, openMs) {
    const numbers = this._algorithmNumbers(planner, k + 1);
    // Publishing takes a moment after the draw; replayed history gets the same offset.
    const emittedAt = this.quiet ? openMs + 3000 : this.clock.now();
    // The id follows from planner and issue: every process that replays the same draws names it alike.
    // Rising with the issue, far above the AI emissions' counter, odd or even at random.
    const bit = L.rng(`${this.seed}|emission|${planner.id}|${k + 1}`)() < 0.5 ? 1 : 0;
    const id = ((k + 1) * 4096 + planner.id) * 2 + bit;
    return this._addEmission(planner, { startK: k + 1, numbers, positions: planner.combos, totalPeriods: planner.totalPeriods, emittedAt, id });
  }

  // Adds an emission that starts at startK; used by algorithm and AI planners.
  _addEmission(planner, { startK, numbers, positions, totalPeriods, emittedAt, id }) {
    const e = {
      id: id ?? this.nextEmissionId++,
      plannerId: planner.id,
      lotteryCode: planner.lotteryCode,
      startK,
      totalPeriods,
      positions,
      numbers,
      numberSet: null,
      totalBets: numbers.length * (planner.playType === '定位胆' ? 1 : positions.length),
      status: 'inProgress',
      currentPeriodIndex: 1,
      winAtPeriod: 0,
      winCode: '',
      emittedAt,
      lastK: startK - 1,
    };
    planner.emissions.push(e);
    if (planner.emissions.length > KEEP_EMISSIONS) planner.emissions.shift();
    planner.active.push(e);
    const s = planner.stats;
    s.totalEmit++;
    this._rollDay(s, emittedAt);
    if (this.clock.dayNumber(emittedAt) === s.day) s.todayEmit++;
    if (!this.quiet) this.emit('emit', { planner, emission: e });
    return e;
  }

  numbersOf(planner, e) {
    if (!e.numbers) e.numbers = this._algorithmNumbers(planner, e.startK);
    return e.numbers;
  }

  _bet(planner, e) {
    if (!e.numberSet) {
      const numbers = this.numbersOf(planner, e);
      e.numberSet = new Set(numbers);
      if (planner.playType === '定位胆') {
        const sel = new Map();
        for (const n of numbers) {
          const [p, d] = n.split(':').map(Number);
          if (!sel.has(p)) sel.set(p, new Set());
          sel.get(p).add(d);
        }
        e.selected = sel;
      }
    }
    return { numbers: e.numberSet, combos: e.positions, selectedNumbers: e.selected };
  }

  // Digit weights per position from the 30 draws before startK.
  _weights(planner, startK) {
    const counts = [0, 1, 2, 3, 4].map(() => new Array(10).fill(0));
    for (let k = startK - 30; k < startK; k++) {
      this.engine.digits(planner.lotteryCode, k)?.forEach((d, p) => { counts[p][d]++; });
    }
    return counts.map((row) => {
      if (planner.algorithmId === 'hot') return row.map((c) => 1 + c);
      if (planner.algorithmId === 'cold') {
        const max = Math.max(...row);
        return row.map((c) => 1 + (max - c));
      }
      return row.map(() => 1);
    });
  }

  _algorithmNumbers(planner, startK) {
    const r = L.rng(`${this.seed}|numbers|${planner.id}|${startK}`);
    const weights = this._weights(planner, startK);
    return pickNumbers(planner.playType, planner.combos, planner.size, weights, r);
  }

  // --- reading -----------------------------------------------------------

  colorState(planner) {
    const cur = this.engine.current(planner.lotteryCode);
    if (cur < planner.offlineUntilK) return 'gray';
    const latest = planner.emissions[planner.emissions.length - 1];
    if (!latest) return 'gray';
    if (latest.status === 'inProgress') return latest.currentPeriodIndex > 1 ? 'yellow' : 'red';
    return 'green';
  }

  stats(planner) {
    const s = planner.stats;
    return {
      totalEmit: s.totalEmit,
      totalHit: s.totalHit,
      currentStreak: s.currentStreak,
      currentStreakIsHit: s.currentStreakIsHit,
      maxHitStreak: s.maxHitStreak,
      maxMissStreak: s.maxMissStreak,
      hitRate: s.totalEmit > 0 ? round4(s.totalHit / s.totalEmit) : 0,
    };
  }

  todayStats(planner) {
    const s = planner.stats;
    const today = s.day === this.clock.dayNumber(this.clock.now());
    const emit = today ? s.todayEmit : 0;
    const hit = today ? s.todayHit : 0;
    return {
      todayEmit: emit,
      todayHit: hit,
      todayMaxHitStreak: today ? s.todayMaxHitStreak : 0,
      todayMaxMissStreak: today ? s.todayMaxMissStreak : 0,
      currentStreak: s.currentStreak,
      currentStreakIsHit: s.currentStreakIsHit,
      hitRate: emit > 0 ? round4(hit / emit) : 0,
    };
  }

  emissionJson(planner, e) {
    const kind = L.BY_CODE.get(e.lotteryCode);
    return {
      id: e.id,
      lotteryCode: e.lotteryCode,
      startIssue: L.issueOf(kind, e.startK),
      endIssue: L.issueOf(kind, e.startK + e.totalPeriods - 1),
      numbers: this.numbersOf(planner, e),
      positions: e.positions,
      totalPeriods: e.totalPeriods,
      totalBets: e.totalBets,
      status: e.status,
      currentPeriodIndex: e.currentPeriodIndex,
      winAtPeriod: e.winAtPeriod,
      winCode: e.winCode,
      emittedAt: this.clock.format(e.emittedAt, 'T'),
    };
  }

  plannerJson(planner, subscribed) {
    const latest = planner.emissions[planner.emissions.length - 1];
    const latestJson = latest ? this.emissionJson(planner, latest) : null;
    return {
      id: planner.id,
      name: planner.name,
      avatarColor: planner.avatarColor,
      type: planner.type,
      algorithmId: planner.algorithmId,
      playType: planner.playType,
      lotteryCodes: [planner.lotteryCode],
      totalPeriods: planner.totalPeriods,
      description: planner.description,
      stats: this.stats(planner),
      colorState: this.colorState(planner),
      latestEmission: latestJson,
      lastEmitAt: latestJson ? latestJson.emittedAt : null,
      lastEmitLottery: latestJson ? latestJson.lotteryCode : null,
      lastEmitIssue: latestJson ? latestJson.startIssue : null,
      isSubscribed: !!subscribed,
    };
  }

  // --- AI planners ---------------------------------------------------------

  findAiPlanner(ownerId, lotteryCode, playType) {
    return this.all().find((p) => p.type === 'ai' && p.ownerId === ownerId
      && p.lotteryCode === lotteryCode && p.playType === playType);
  }

  // Creates or updates the owner's AI planner and publishes the numbers from the next draw on.
  publishAi({ ownerId, lotteryCode, playType, positions, numbers, totalPeriods, model }) {
    let planner = this.findAiPlanner(ownerId, lotteryCode, playType);
    const kind = L.BY_CODE.get(lotteryCode);
    if (!planner) {
      planner = this._add({
        id: this.nextAiId++,
        name: `AI·${model.name}`,
        avatarColor: '#7B1FA2',
        type: 'ai',
        algorithmId: `ai:${model.modelId}`,
        playType,
        lotteryCode,
        totalPeriods,
        description: `${kind.name}${playType}：由 ${model.name} 生成的号码。`,
        combos: positions,
        size: numbers.length,
        ownerId,
      });
    }
    planner.name = `AI·${model.name}`;
    planner.algorithmId = `ai:${model.modelId}`;
    planner.totalPeriods = totalPeriods;
    planner.combos = positions;
    planner.description = `${kind.name}${playType}：由 ${model.name} 生成的号码。`;
    const startK = this.engine.current(lotteryCode) + 1;
    const emission = this._addEmission(planner, { startK, numbers, positions, totalPeriods, emittedAt: this.clock.now() });
    return { planner, emission };
  }

  // Persistent form of the AI planners (algorithm planners are re-derived from the seed).
  exportAi() {
    return this.all().filter((p) => p.type === 'ai').map((p) => this.exportOne(p));
  }

  // The saved form of one AI planner: its latest emissions are enough to go on.
  exportOne(p) {
    return {
      id: p.id, ownerId: p.ownerId, name: p.name, avatarColor: p.avatarColor, algorithmId: p.algorithmId,
      playType: p.playType, lotteryCode: p.lotteryCode, totalPeriods: p.totalPeriods, description: p.description,
      combos: p.combos, stats: p.stats, restUntilK: Number.isFinite(p.restUntilK) ? p.restUntilK : null,
      emissions: p.emissions.slice(-20).map((e) => ({
        id: e.id, startK: e.startK, totalPeriods: e.totalPeriods, positions: e.positions, numbers: e.numbers,
        totalBets: e.totalBets, status: e.status, currentPeriodIndex: e.currentPeriodIndex,
        winAtPeriod: e.winAtPeriod, winCode: e.winCode, emittedAt: e.emittedAt, lastK: e.lastK,
      })),
    };
  }

  // Takes an AI planner as another process saved it, replacing this process's copy.
  replaceAi(d) {
    const old = this.planners.get(d.id);
    if (old) {
      this.planners.delete(d.id);
      const list = this.byLottery.get(old.lotteryCode);
      list.splice(list.indexOf(old), 1);
    }
    this.importAi([d]);
  }

  importAi(list) {
    for (const d of list || []) {
      if (!L.BY_CODE.has(d.lotteryCode) || !PLAY_TYPES.includes(d.playType) || this.planners.has(d.id)) continue;
      const p = this._add({
        id: d.id, name: d.name, avatarColor: d.avatarColor, type: 'ai', algorithmId: d.algorithmId,
        playType: d.playType, lotteryCode: d.lotteryCode, totalPeriods: d.totalPeriods,
        description: d.description, combos: d.combos, size: 0, ownerId: d.ownerId,
      });
      p.stats = { ...newStats(), ...d.stats };
      p.restUntilK = d.restUntilK ?? -Infinity;
      for (const e of d.emissions || []) {
        const em = { ...e, plannerId: p.id, lotteryCode: p.lotteryCode, numberSet: null };
        p.emissions.push(em);
        if (em.status === 'inProgress') p.active.push(em);
        this.nextEmissionId = Math.max(this.nextEmissionId, em.id + 1);
      }
      this.nextAiId = Math.max(this.nextAiId, p.id + 1);
    }
    // Draws made while the server was down are verified now, without events.
    this.quiet = true;
    try {
      for (const p of this.all()) {
        if (p.type !== 'ai') continue;
        for (const e of [...p.active]) {
          const cur = this.engine.current(p.lotteryCode);
          for (let k = e.lastK + 1; k <= cur && e.status === 'inProgress'; k++) {
            const rec = this.engine.record(p.lotteryCode, k);
            if (rec) this._verify(p, e, rec, rec.code.split(',').map(Number));
          }
        }
      }
    } finally {
      this.quiet = false;
    }
  }
}

function round4(x) {
  return Math.round(x * 10000) / 10000;
}

// Picks `size` distinct numbers of the play type, digits drawn by per-position weights.
function pickNumbers(playType, combos, size, weights, r) {
  const cumulative = weights.map((row) => {
    let t = 0;
    return row.map((x) => (t += x));
  });
  const digit = (p) => {
    const c = cumulative[p];
    const t = r() * c[9];
    let d = 0;
    while (d < 9 && t >= c[d]) d++;
    return d;
  };
  if (playType === '定位胆') {
    const out = [];
    for (const [p] of combos) {
      const chosen = new Set();
      const want = Math.min(size, 9);
      for (let guard = 0; chosen.size < want && guard < 1000; guard++) chosen.add(digit(p));
      for (let d = 0; chosen.size < want; d++) chosen.add(d); // degenerate weights
      [...chosen].sort((a, b) => a - b).forEach((d) => out.push(`${p}:${d}`));
    }
    return out;
  }
  const combo = combos[0];
  const width = combo.length;
  const want = Math.min(size, Math.floor(spaceOf(playType) * 0.8));
  const cands = candidates(playType, width);
  if (cands) {
    // Weighted sampling without replacement: keep the largest log(u)/w keys.
    const keys = new Float64Array(cands.digits.length);
    cands.digits.forEach((ds, j) => {
      let w = 1;
      for (let i = 0; i < width; i++) w *= weights[combo[i]][ds[i]];
      keys[j] = Math.log(r() || Number.MIN_VALUE) / w;
    });
    const order = Int32Array.from(keys.keys()).sort((a, b) => keys[b] - keys[a]);
    return Array.from(order.subarray(0, want).sort(), (j) => cands.texts[j]);
  }
  // Whole space too large to rank: draw until enough distinct numbers.
  stamp += 1;
  const picked = new Int32Array(want);
  let count = 0;
  for (let guard = want * 50; count < want && guard > 0; guard--) {
    let n = 0;
    for (let i = 0; i < width; i++) n = n * 10 + digit(combo[i]);
    if (SEEN[n] !== stamp) {
      SEEN[n] = stamp;
      picked[count++] = n;
    }
  }
  return Array.from(picked.subarray(0, count).sort(), (n) => String(n).padStart(width, '0'));
}

// Marks of the numbers already drawn in the current call (stamp = call number).
const SEEN = new Uint32Array(100000);
let stamp = 0;

const CANDIDATES = new Map();

// Every valid number of the play type as digit lists, for spaces small enough to rank.
function candidates(playType, width) {
  if (width > 3) return null;
  const key = `${playType}|${width}`;
  if (!CANDIDATES.has(key)) {
    const group = playType === '二星混选' || playType === '三星混选';
    const texts = [];
    for (let n = 0; n < 10 ** width; n++) {
      const text = String(n).padStart(width, '0');
      const ds = text.split('').map(Number);
      if (group && (ds.some((d, i) => i > 0 && d < ds[i - 1]) || ds[0] === ds[width - 1])) continue;
      texts.push(text); // ascending, so index order is text order
    }
    CANDIDATES.set(key, { texts, digits: texts.map((t) => t.split('').map(Number)) });
  }
  return CANDIDATES.get(key);
}

module.exports = { PlannerSim, pickNumbers, spaceOf, ALGORITHMS };
