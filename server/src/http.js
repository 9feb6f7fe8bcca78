'use strict';
// Small HTTP toolkit: the JSON envelope, body reading with a size cap, and a
// router with path parameters.

const MAX_BODY = 1024 * 1024;

// The client went away before its request body arrived: nobody to answer, nothing to log.
class ClientGone extends Error {}

class HttpError extends Error {
  constructor(status, message, headers = {}) {
    super(message);
    this.status = status;
    this.headers = headers;
  }
}

const JSON_TYPE = 'application/json; charset=utf-8';

function send(res, status, body, headers = {}) {
  if (res.headersSent || res.destroyed) return;
  const text = typeof body === 'string' ? body : JSON.stringify(body);
  res.writeHead(status, {
    'Content-Type': JSON_TYPE,
    'Content-Length': Buffer.byteLength(text),
    'Cache-Control': 'no-store',
    'X-Content-Type-Options': 'nosniff',
    ...headers,
  });
  res.end(text);
}

function ok(res, extra = {}) {
  send(res, 200, { ok: true, ...extra });
}

function fail(res, status, message, headers) {
  send(res, status, { ok: false, error: message }, headers);
}

// Reads the whole body, at most `max` bytes; above that 413 with `tooLarge`,
// and nothing more is kept: the connection is closed after the answer.
function readBody(req, max, tooLarge) {
  return new Promise((resolve, reject) => {
    const declared = Number(req.headers['content-length']);
    if (declared > max) {
      reject(new HttpError(413, tooLarge, { Connection: 'close' }));
      req.resume();
      return;
    }
    const chunks = [];
    let size = 0;
    let failed = false;
    req.on('data', (chunk) => {
      if (failed) return;
      size += chunk.length;
      if (size > max) {
        failed = true;
        chunks.length = 0;
        reject(new HttpError(413, tooLarge, { Connection: 'close' }));
        return;
      }
      chunks.push(chunk);
    });
    let ended = false;
    const gone = () => {
      if (!failed && !ended) reject(new ClientGone('request aborted'));
      failed = true;
    };
    req.on('error', gone);
    req.on('close', gone);
    req.on('end', () => {
      ended = true;
      if (!failed) resolve(Buffer.concat(chunks));
    });
  });
}

// Reads the body as JSON. Empty body -> undefined. Content type is not
// trusted either way: some clients send JSON without declaring it.
async function readJson(req) {
  const text = (await readBody(req, MAX_BODY, '请求体过大（上限 1 MB）')).toString('utf8').trim();
  if (text === '') return undefined;
  try {
    return JSON.parse(text);
  } catch {
    throw new HttpError(400, '请求体不是有效的 JSON');
  }
}

class Router {
  constructor() {
    this.routes = [];
  }

  add(method, pattern, handler) {
    const names = [];
    const rx = new RegExp(`^${pattern.replace(/:(\w+)/g, (_, n) => {
      names.push(n);
      return '([^/]+)';
    })}$`);
    this.routes.push({ method, rx, names, handler });
    return this;
  }

  // -> { handler, params } | { allowed: [methods] } | null
  match(method, pathname) {
    const allowed = [];
    for (const r of this.routes) {
      const m = r.rx.exec(pathname);
      if (!m) continue;
      if (r.method !== method) {
        allowed.push(r.method);
        continue;
      }
      const params = {};
      try {
        r.names.forEach((n, i) => { params[n] = decodeURIComponent(m[i + 1]); });
      } catch {
        throw new HttpError(400, '路径参数格式错误');
      }
      return { handler: r.handler, params };
    }
    return allowed.length ? { allowed } : null;
  }
}

module.exports = { HttpError, ClientGone, Router, send, ok, fail, readBody, readJson, MAX_BODY, JSON_TYPE };
