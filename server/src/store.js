'use strict';
// State that outlives a restart: users, sessions (token hashes only), plans,
// subscriptions, ads, settings and AI planners. In memory unless a data
// directory is given; then a snapshot plus an append-only journal of changed
// records. Each change appends one small line, so saving never re-serialises
// the whole store on the request path; start-up replays the journal into a
// fresh snapshot and empties it. Answers that acknowledge a write wait for
// commit(), which resolves once the lines are on disk (fdatasync).

const fs = require('node:fs');
const path = require('node:path');

const FILE = 'orvane-data.json';
const JOURNAL = 'orvane-data.journal';
const FORMAT = 1;

// How each collection's records are told apart.
const KEYS = {
  users: (u) => u.id,
  sessions: (s) => s.hash,
  plans: (p) => p.id,
  subscriptions: (s) => `${s.userId}:${s.plannerId}`,
  ads: (a) => a.id,
  aiPlanners: (p) => p.id,
};
const OBJECTS = ['settings', 'counters'];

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

function writeFileDurably(file, text) {
  const tmp = `${file}.${process.pid}.tmp`;
  const fd = fs.openSync(tmp, 'w', 0o600);
  try {
    fs.writeSync(fd, text);
    fs.fsyncSync(fd);
  } finally {
    fs.closeSync(fd);
  }
  fs.renameSync(tmp, file);
  syncDir(path.dirname(file));
}

// The rename itself must reach the disk before the journal is emptied.
function syncDir(dir) {
  let fd;
  try {
    fd = fs.openSync(dir, 'r');
    fs.fsyncSync(fd);
  } catch {
    // not supported everywhere; the rename is still atomic
  } finally {
    if (fd !== undefined) fs.closeSync(fd);
  }
}

// Every journal line sets a record or an object to a value (never "add one"),
// so replaying a line the snapshot already contains changes nothing.
function apply(data, rec) {
  const { op, c } = rec;
  if (op === 'set' && OBJECTS.includes(c)) {
    data[c] = rec.v && typeof rec.v === 'object' ? rec.v : {};
    return;
  }
  const key = Object.prototype.hasOwnProperty.call(KEYS, c) ? KEYS[c] : null;
  if (!key) throw new Error(`unknown collection ${c}`);
  const list = data[c];
  const at = list.findIndex((x) => key(x) === rec.k);
  if (op === 'put') {
    if (at >= 0) list[at] = rec.v;
    else list.push(rec.v);
  } else if (op === 'patch') {
    if (at >= 0) Object.assign(list[at], rec.v);
  } else if (op === 'del') {
    if (at >= 0) list.splice(at, 1);
  } else {
    throw new Error(`unknown journal operation ${op}`);
  }
}

class Store {
  constructor(dir = null, { log = () => {} } = {}) {
    this.dir = dir;
    this.file = dir ? path.join(dir, FILE) : null;
    this.journalFile = dir ? path.join(dir, JOURNAL) : null;
    this.log = log;
    this.collectors = [];
    this.data = emptyData();
    this.fd = null;
    this.pending = []; // journal lines not yet handed to the disk
    this.seq = 0; // lines recorded so far
    this.durableSeq = 0; // lines known to be on disk
    this.writing = false;
    this.waiters = []; // { seq, resolve, reject }
    this.failed = null;
    this.closing = false;
  }

  // Throws on a file that exists but cannot be read: starting empty would
  // overwrite the users' data on the next save.
  load() {
    if (!this.file) return this;
    fs.mkdirSync(this.dir, { recursive: true });
    // A crash during a snapshot write leaves its temporary file behind.
    for (const name of fs.readdirSync(this.dir)) {
      if (name.startsWith(`${FILE}.`) && name.endsWith('.tmp')) fs.rmSync(path.join(this.dir, name), { force: true });
    }
    const snapshot = readIfExists(this.file);
    if (snapshot !== null) {
      const parsed = JSON.parse(snapshot);
      if (!parsed || typeof parsed !== 'object' || parsed.format !== FORMAT) {
        throw new Error(`${this.file}: unknown data format`);
      }
      this.data = { ...emptyData(), ...parsed, counters: { ...emptyData().counters, ...parsed.counters } };
    }
    const journal = readIfExists(this.journalFile);
    if (journal) this.replay(journal);
    this.compact();
    this.fd = fs.openSync(this.journalFile, 'a', 0o600);
    return this;
  }

  replay(text) {
    const lines = text.split('\n');
    // Only the last line can be cut short (a kill during an append); it was never acknowledged.
    for (let i = 0; i < lines.length - 1; i++) {
      if (lines[i] === '') continue;
      let rec;
      try {
        rec = JSON.parse(lines[i]);
      } catch {
        throw new Error(`${this.journalFile}: line ${i + 1} is damaged`);
      }
      apply(this.data, rec);
    }
    if (!text.endsWith('\n') && lines[lines.length - 1] !== '') this.log('[store] 丢弃日志末尾未写完的一行');
  }

  // Writes the whole state as the snapshot and empties the journal. Only at
  // start and shutdown, where a pause does not hold up anybody's request.
  compact() {
    if (!this.file) return;
    for (const fn of this.collectors) fn(this.data);
    writeFileDurably(this.file, JSON.stringify(this.data));
    fs.writeFileSync(this.journalFile, '', { mode: 0o600 });
    const fd = fs.openSync(this.journalFile, 'r');
    try {
      fs.fsyncSync(fd);
    } finally {
      fs.closeSync(fd);
    }
  }

  // Lets a module copy its live state into `data` just before a snapshot.
  onCollect(fn) {
    this.collectors.push(fn);
  }

  nextId(kind) {
    this.data.counters[kind] = (this.data.counters[kind] || 0) + 1;
    this.set('counters');
    return this.data.counters[kind];
  }

  // --- journal records: the in-memory state is already changed by the caller ---

  put(collection, item) {
    this.record({ op: 'put', c: collection, k: KEYS[collection](item), v: item });
  }

  patch(collection, key, fields) {
    this.record({ op: 'patch', c: collection, k: key, v: fields });
  }

  del(collection, key) {
    this.record({ op: 'del', c: collection, k: key });
  }

  set(object) {
    this.record({ op: 'set', c: object, v: this.data[object] });
  }

  record(rec) {
    if (!this.file) return;
    this.pending.push(`${JSON.stringify(rec)}\n`);
    this.seq++;
    if (!this.writing) {
      this.writing = true;
      setImmediate(() => this.writeLoop());
    }
  }

  // Resolves once everything recorded so far is on disk.
  commit() {
    if (this.failed) return Promise.reject(this.failed);
    if (this.durableSeq >= this.seq) return Promise.resolve();
    return new Promise((resolve, reject) => this.waiters.push({ seq: this.seq, resolve, reject }));
  }

  // One write and one fdatasync for every line recorded meanwhile.
  async writeLoop() {
    while (this.pending.length && this.fd !== null) {
      const lines = this.pending;
      const upTo = this.seq;
      this.pending = [];
      try {
        await writeAll(this.fd, Buffer.from(lines.join(''), 'utf8'));
        await new Promise((resolve, reject) => fs.fdatasync(this.fd, (err) => (err ? reject(err) : resolve())));
      } catch (err) {
        // Acknowledging after a failed write would be a lie: every later commit fails too.
        this.failed = err;
        this.log(`[store] 日志写入失败: ${err.message}`);
        for (const w of this.waiters.splice(0)) w.reject(err);
        this.writing = false;
        return;
      }
      this.durableSeq = upTo;
      this.waiters = this.waiters.filter((w) => {
        if (w.seq > upTo) return true;
        w.resolve();
        return false;
      });
    }
    this.writing = false;
    if (this.closing) this.close();
  }

  // Shutdown: whatever is pending goes into a fresh snapshot.
  flush() {
    if (!this.file) {
      for (const fn of this.collectors) fn(this.data);
      return;
    }
    this.compact();
    this.pending = [];
    this.durableSeq = this.seq;
    for (const w of this.waiters.splice(0)) w.resolve();
  }

  // Closes the journal once a write in flight has finished.
  close() {
    this.closing = true;
    if (!this.writing && this.fd !== null) {
      fs.closeSync(this.fd);
      this.fd = null;
    }
  }
}

function readIfExists(file) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch (err) {
    if (err.code === 'ENOENT') return null;
    throw err;
  }
}

function writeAll(fd, buf) {
  return new Promise((resolve, reject) => {
    const step = (off) => fs.write(fd, buf, off, buf.length - off, null, (err, n) => {
      if (err) reject(err);
      else if (off + n < buf.length) step(off + n);
      else resolve();
    });
    step(0);
  });
}

module.exports = { Store, FILE, JOURNAL };
