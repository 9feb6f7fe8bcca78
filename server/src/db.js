'use strict';
// One small query interface over SQLite (better-sqlite3) and PostgreSQL (pg):
// run / get / all with `?` placeholders, and tx() for several statements that
// must land together. The SQL the modules write is the subset both accept
// (ON CONFLICT, RETURNING, LIMIT); the schema is the only place that differs.

const fs = require('node:fs');
const path = require('node:path');

const SQLITE_FILE = 'orvane.sqlite';

class DbError extends Error {}

// better-sqlite3 refuses booleans and undefined.
function sqliteParams(params) {
  return params.map((p) => (p === true ? 1 : p === false ? 0 : p === undefined ? null : p));
}

function isUniqueViolation(err) {
  return err && (err.code === '23505' || err.code === 'SQLITE_CONSTRAINT_UNIQUE' || err.code === 'SQLITE_CONSTRAINT_PRIMARYKEY');
}

// --- SQLite -----------------------------------------------------------------

class SqliteDb {
  // file null: in memory. The directory's lock is taken before anything is read.
  constructor(file) {
    const Database = require('better-sqlite3');
    this.dialect = 'sqlite';
    this.file = file;
    try {
      // The log files SQLite creates beside the database take its mode: only the owner reads them.
      if (file) fs.closeSync(fs.openSync(file, 'a', 0o600));
      this.raw = new Database(file ?? ':memory:', { timeout: 0 });
      if (file) {
        // Exclusive locking: the lock is held from the first transaction until
        // the connection closes (or the process dies), so a second process on
        // the same directory fails here, before it has read or written anything.
        this.raw.pragma('locking_mode = EXCLUSIVE');
        this.raw.pragma('journal_mode = WAL');
        this.raw.exec('BEGIN IMMEDIATE; COMMIT');
      }
      // An acknowledged write is on disk: every commit syncs the WAL.
      this.raw.pragma('synchronous = FULL');
      this.raw.pragma('foreign_keys = ON');
      // A small WAL that is checkpointed and cut back often: storage does not grow with traffic.
      this.raw.pragma('wal_autocheckpoint = 200');
      this.raw.pragma('journal_size_limit = 1048576');
    } catch (err) {
      if (this.raw) this.raw.close();
      if (err.code === 'SQLITE_BUSY') throw new DbError(`${file}: 数据目录正被另一个后端进程使用`);
      throw new DbError(`${file ?? ':memory:'}: ${err.message}`);
    }
    this.cache = new Map();
    this.lock = null; // set while a transaction holds the connection
  }

  stmt(sql) {
    let s = this.cache.get(sql);
    if (!s) {
      s = this.raw.prepare(sql);
      this.cache.set(sql, s);
    }
    return s;
  }

  // Outside a transaction, statements wait for the one in progress: the
  // connection is shared, and its BEGIN would otherwise swallow them.
  async run(sql, params = []) {
    while (this.lock) await this.lock;
    return this._run(sql, params);
  }

  async get(sql, params = []) {
    while (this.lock) await this.lock;
    return this._get(sql, params);
  }

  async all(sql, params = []) {
    while (this.lock) await this.lock;
    return this._all(sql, params);
  }

  _run(sql, params) {
    const s = this.stmt(sql);
    if (s.reader) return { rows: s.all(...sqliteParams(params)), changes: 0 };
    const r = s.run(...sqliteParams(params));
    return { changes: r.changes };
  }

  _get(sql, params) {
    return this.stmt(sql).get(...sqliteParams(params));
  }

  _all(sql, params) {
    return this.stmt(sql).all(...sqliteParams(params));
  }

  async tx(fn) {
    while (this.lock) await this.lock;
    let release;
    this.lock = new Promise((resolve) => { release = resolve; });
    const t = {
      dialect: this.dialect,
      run: async (sql, params = []) => this._run(sql, params),
      get: async (sql, params = []) => this._get(sql, params),
      all: async (sql, params = []) => this._all(sql, params),
    };
    this.raw.exec('BEGIN IMMEDIATE');
    try {
      const out = await fn(t);
      this.raw.exec('COMMIT');
      return out;
    } catch (err) {
      if (this.raw.inTransaction) this.raw.exec('ROLLBACK');
      throw err;
    } finally {
      this.lock = null;
      release();
    }
  }

  exec(sql) {
    this.raw.exec(sql);
  }

  async close() {
    if (this.raw.open) this.raw.close();
  }
}

// --- PostgreSQL -------------------------------------------------------------

function toDollar(sql) {
  let n = 0;
  return sql.replace(/\?/g, () => `$${++n}`);
}

class PgDb {
  constructor(url, { max = 10, log = () => {} } = {}) {
    const pg = require('pg');
    // BIGINT ids and millisecond times fit a double; the wire should not carry strings.
    pg.types.setTypeParser(20, (v) => Number(v));
    this.dialect = 'postgres';
    this.url = url;
    this.pool = new pg.Pool({ connectionString: url, max });
    // An idle client losing its server must not take the process down.
    this.pool.on('error', (err) => log(`[db] ${err.message}`));
  }

  async run(sql, params = []) {
    const r = await this.pool.query(toDollar(sql), params);
    return { rows: r.rows, changes: r.rowCount };
  }

  async get(sql, params = []) {
    return (await this.pool.query(toDollar(sql), params)).rows[0];
  }

  async all(sql, params = []) {
    return (await this.pool.query(toDollar(sql), params)).rows;
  }

  async tx(fn) {
    const client = await this.pool.connect();
    const t = {
      dialect: this.dialect,
      run: async (sql, params = []) => {
        const r = await client.query(toDollar(sql), params);
        return { rows: r.rows, changes: r.rowCount };
      },
      get: async (sql, params = []) => (await client.query(toDollar(sql), params)).rows[0],
      all: async (sql, params = []) => (await client.query(toDollar(sql), params)).rows,
    };
    try {
      await client.query('BEGIN');
      const out = await fn(t);
      await client.query('COMMIT');
      return out;
    } catch (err) {
      await client.query('ROLLBACK').catch(() => {});
      throw err;
    } finally {
      client.release();
    }
  }

  async exec(sql) {
    await this.pool.query(sql);
  }

  async close() {
    await this.pool.end();
  }
}

function openSqlite(dir) {
  if (!dir) return new SqliteDb(null);
  fs.mkdirSync(dir, { recursive: true });
  return new SqliteDb(path.join(dir, SQLITE_FILE));
}

function openPostgres(url, opts) {
  return new PgDb(url, opts);
}

module.exports = { openSqlite, openPostgres, isUniqueViolation, DbError, SQLITE_FILE };
