'use strict';
// Several backend processes on one PostgreSQL database. Exactly one leads: it
// runs the draw clock, the planners' engine, plan verification and the AI
// tasks. Leading means holding a session advisory lock on a connection of its
// own; when the process dies the server drops the connection and the lock,
// and another process, trying every couple of seconds, takes over.

const { EventEmitter } = require('node:events');

const LEADER_LOCK = 7305002;

class Leadership extends EventEmitter {
  constructor(url, { log = () => {}, retryMs = 2000 } = {}) {
    super();
    this.url = url;
    this.log = log;
    this.retryMs = retryMs;
    this.client = null;
    this.leading = false;
    this.timer = null;
    this.closed = false;
  }

  // Resolves after the first attempt: a process alone on the database leads before it serves.
  start() {
    return this._try();
  }

  async _try() {
    if (this.closed || this.leading) return;
    try {
      if (!this.client) {
        const pg = require('pg');
        const client = new pg.Client(this.url);
        client.on('error', () => this._lost(client));
        client.on('end', () => this._lost(client));
        await client.connect();
        this.client = client;
      }
      const { rows } = await this.client.query('SELECT pg_try_advisory_lock($1) AS got', [LEADER_LOCK]);
      if (rows[0].got && !this.closed) {
        this.leading = true;
        this.emit('lead');
        return;
      }
    } catch (err) {
      this.log(`[cluster] ${err.message}`);
    }
    this._again();
  }

  _again() {
    if (this.closed) return;
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this._try(), this.retryMs);
    this.timer.unref?.();
  }

  // Without its connection the lock is gone: somebody else may lead already.
  _lost(client) {
    if (client !== this.client) return;
    this.client = null;
    client.end().catch(() => {});
    if (this.leading) {
      this.leading = false;
      this.emit('follow');
    }
    this._again();
  }

  async close() {
    this.closed = true;
    clearTimeout(this.timer);
    const client = this.client;
    this.client = null;
    this.leading = false;
    if (client) await client.end().catch(() => {});
  }
}

module.exports = { Leadership };
