'use strict';
// State that outlives a restart: users, sessions (token hashes only), plans,
// subscriptions, ads, settings and AI planners. In memory unless a data
// directory is given; then one JSON file, rewritten atomically shortly after
// each change and on shutdown.

const fs = require('node:fs');
const path = require('node:path');

const FILE = 'orvane-data.json';
const FORMAT = 1;

function emptyData() {
  return {
    format: FORMAT,
    users: [],
    sessions: [],
    plans: [],
    subscriptions: [],
    ads: [],
    aiPlanners: [],
    settings: {},
    counters: { user: 0, plan: 0, ad: 0 },
  };
}

class Store {
  constructor(dir = null, { delayMs = 50 } = {}) {
    this.dir = dir;
    this.file = dir ? path.join(dir, FILE) : null;
    this.delayMs = delayMs;
    this.timer = null;
    this.collectors = [];
    this.data = emptyData();
  }

  // Throws on a file that exists but cannot be read: starting empty would
  // overwrite the users' data on the next save.
  load() {
    if (!this.file) return this;
    fs.mkdirSync(this.dir, { recursive: true });
    let text;
    try {
      text = fs.readFileSync(this.file, 'utf8');
    } catch (err) {
      if (err.code === 'ENOENT') return this;
      throw err;
    }
    const parsed = JSON.parse(text);
    if (!parsed || typeof parsed !== 'object' || parsed.format !== FORMAT) {
      throw new Error(`${this.file}: unknown data format`);
    }
    this.data = { ...emptyData(), ...parsed, counters: { ...emptyData().counters, ...parsed.counters } };
    return this;
  }

  // Lets a module copy its live state into `data` just before a write.
  onCollect(fn) {
    this.collectors.push(fn);
  }

  nextId(kind) {
    this.data.counters[kind] = (this.data.counters[kind] || 0) + 1;
    return this.data.counters[kind];
  }

  changed() {
    if (!this.file || this.timer) return;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.flush();
    }, this.delayMs);
  }

  flush() {
    if (this.timer) {
      clearTimeout(this.timer);
      this.timer = null;
    }
    for (const fn of this.collectors) fn(this.data);
    if (!this.file) return;
    const tmp = `${this.file}.${process.pid}.tmp`;
    const fd = fs.openSync(tmp, 'w', 0o600);
    try {
      fs.writeSync(fd, JSON.stringify(this.data));
      fs.fsyncSync(fd);
    } finally {
      fs.closeSync(fd);
    }
    fs.renameSync(tmp, this.file);
  }
}

module.exports = { Store, FILE };
