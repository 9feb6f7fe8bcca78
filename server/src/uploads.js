'use strict';
// Ad images uploaded by administrators: recognised by their first bytes
// (never by name or declared type), stored under a generated name and
// served under /static/ads/. Without a data directory they live in a
// temporary directory that goes away with the server.

const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pipeline } = require('node:stream/promises');
const { HttpError, readBody } = require('./http');
const v = require('./validate');

const MAX_IMAGE = 5 * 1024 * 1024;
const STALE_MS = 3600 * 1000;
const NAME = /^[0-9a-f]{32}\.(jpg|png|gif|webp)$/;

const ascii = (buf, from, to) => buf.subarray(from, to).toString('latin1');
const FORMATS = [
  { ext: 'jpg', type: 'image/jpeg', is: (b) => b.length >= 4 && b[0] === 0xff && b[1] === 0xd8 && b[2] === 0xff },
  { ext: 'png', type: 'image/png', is: (b) => ascii(b, 0, 8) === '\x89PNG\r\n\x1a\n' && ascii(b, 12, 16) === 'IHDR' },
  { ext: 'gif', type: 'image/gif', is: (b) => /^GIF8[79]a$/.test(ascii(b, 0, 6)) },
  { ext: 'webp', type: 'image/webp', is: (b) => ascii(b, 0, 4) === 'RIFF' && ascii(b, 8, 12) === 'WEBP' && /^VP8[ LX]$/.test(ascii(b, 12, 16)) },
];
const TYPE_OF = new Map(FORMATS.map((f) => [f.ext, f.type]));

function sniff(buf) {
  return FORMATS.find((f) => f.is(buf)) ?? null;
}

class Uploads {
  constructor(dataDir) {
    this.dir = dataDir ? path.join(dataDir, 'ads') : null;
    this.temporary = !dataDir;
    // What a crash during a save leaves behind; never answered for. Only old
    // ones: another process sharing the directory may be saving right now.
    if (this.dir && fs.existsSync(this.dir)) {
      for (const name of fs.readdirSync(this.dir)) {
        const file = path.join(this.dir, name);
        if (name.endsWith('.tmp') && Date.now() - fs.statSync(file).mtimeMs > STALE_MS) fs.rmSync(file, { force: true });
      }
    }
  }

  _ensureDir() {
    if (!this.dir) this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-ads-'));
    fs.mkdirSync(this.dir, { recursive: true, mode: 0o700 });
    return this.dir;
  }

  // Writes the image durably under a fresh name; returns the name.
  async save(buf, format) {
    const dir = this._ensureDir();
    const name = `${crypto.randomBytes(16).toString('hex')}.${format.ext}`;
    const tmp = path.join(dir, `${name}.tmp`);
    const fh = await fs.promises.open(tmp, 'wx', 0o600);
    try {
      await fh.writeFile(buf);
      await fh.sync();
    } finally {
      await fh.close();
    }
    await fs.promises.rename(tmp, path.join(dir, name));
    return name;
  }

  // Answers GET /static/ads/<name> for an uploaded image, or 404. Only names
  // of the generated shape reach the file system.
  async serve(rq, name) {
    let fh = null;
    if (this.dir && NAME.test(name)) fh = await fs.promises.open(path.join(this.dir, name), 'r').catch(() => null);
    if (!fh) throw new HttpError(404, '文件不存在');
    try {
      const { size } = await fh.stat();
      rq.res.writeHead(200, {
        'Content-Type': TYPE_OF.get(name.slice(name.lastIndexOf('.') + 1)),
        'Content-Length': size,
        'X-Content-Type-Options': 'nosniff',
        // A name is never reused for other bytes.
        'Cache-Control': 'public, max-age=31536000, immutable',
      });
      if (rq.req.method === 'HEAD') rq.res.end();
      else await pipeline(fh.createReadStream({ autoClose: false }), rq.res).catch(() => rq.res.destroy());
    } finally {
      await fh.close();
    }
  }

  close() {
    if (this.temporary && this.dir) fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

function register(router, app) {
  router.add('POST', '/api/admin/ads/upload', async (rq) => {
    await rq.admin();
    const body = await readBody(rq.req, MAX_IMAGE, '图片不能超过 5 MB');
    if (body.length === 0) throw v.bad('请选择要上传的图片');
    const format = sniff(body);
    if (!format) {
      const multipart = /^multipart\//i.test(rq.req.headers['content-type'] ?? '');
      throw new HttpError(415, multipart ? '请直接以图片内容作为请求体上传，不要用表单' : '只支持 JPEG、PNG、GIF 或 WebP 图片');
    }
    const pathname = `/static/ads/${await app.uploads.save(body, format)}`;
    const url = `${app.options.publicUrl}${pathname}`;
    return { url, data: { url, path: pathname, contentType: format.type, size: body.length } };
  });
}

module.exports = { Uploads, register, sniff, MAX_IMAGE, NAME };
