'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { startServer, call, newUser, newAdmin } = require('./helpers');
const { bannerPng } = require('../src/ads');
const { MAX_IMAGE } = require('../src/uploads');

const PNG = bannerPng('partner');
const bytes = (...parts) => Buffer.concat(parts.map((p) => (typeof p === 'string' ? Buffer.from(p, 'latin1') : Buffer.from(p))));
const JPEG = bytes([0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10], 'JFIF\0', Buffer.alloc(200, 7), [0xff, 0xd9]);
const GIF = bytes('GIF89a', [1, 0, 1, 0, 0x80, 0, 0], Buffer.alloc(40, 1), ';');
const WEBP = bytes('RIFF', [0x24, 0, 0, 0], 'WEBPVP8 ', Buffer.alloc(40, 2));

const upload = (base, token, body, contentType = 'application/octet-stream') => call(base, 'POST', '/api/admin/ads/upload', {
  token, raw: body, headers: { 'Content-Type': contentType },
});

// Sends `total` bytes in chunks without declaring a length; resolves with the
// status, or null when the server closed the connection without an answer.
function uploadChunked(port, token, total) {
  return new Promise((resolve) => {
    const req = http.request({
      port, method: 'POST', path: '/api/admin/ads/upload', headers: { Authorization: `Bearer ${token}`, 'Transfer-Encoding': 'chunked' },
    }, (res) => {
      res.resume();
      res.on('end', () => resolve(res.statusCode));
    });
    req.on('error', () => resolve(null));
    const chunk = Buffer.concat([PNG, Buffer.alloc(64 * 1024 - PNG.length)]);
    let sent = 0;
    const more = () => {
      while (sent < total) {
        sent += chunk.length;
        if (!req.write(chunk)) {
          req.once('drain', more);
          return;
        }
      }
      req.end();
    };
    more();
  });
}

test('ad image uploads', async (t) => {
  const srv = await startServer();
  t.after(() => srv.stop());
  const { base } = srv;
  const admin = await newAdmin(srv.app, base);
  const user = await newUser(base);

  await t.test('recognised by content, whatever name or type is declared', async () => {
    const cases = [
      // body, declared type, expected type (null: refused)
      [PNG, 'application/octet-stream', 'image/png'],
      [JPEG, 'image/png', 'image/jpeg'],
      [GIF, 'image/gif', 'image/gif'],
      [bytes('GIF87a', Buffer.alloc(20)), 'image/gif', 'image/gif'],
      [WEBP, 'image/webp', 'image/webp'],
      [Buffer.from('this is only text, saved as banner.png'), 'image/png', null],
      [Buffer.from('<svg xmlns="http://www.w3.org/2000/svg"></svg>'), 'image/svg+xml', null],
      [Buffer.from('<html><script>alert(1)</script></html>'), 'image/jpeg', null],
      [PNG.subarray(0, 8), 'image/png', null],
      [bytes('RIFF', [0, 0, 0, 0], 'WAVEfmt '), 'image/webp', null],
    ];
    for (const [body, declared, expected] of cases) {
      const r = await upload(base, admin.token, body, declared);
      const what = `${declared}: ${body.subarray(0, 12).toString('latin1')}`;
      if (!expected) {
        assert.deepEqual([r.status, r.json.ok, r.json.error], [415, false, '只支持 JPEG、PNG、GIF 或 WebP 图片'], what);
        continue;
      }
      assert.equal(r.status, 200, what);
      const { url, path: where, contentType, size } = r.json.data;
      assert.equal(r.json.url, url);
      assert.deepEqual([contentType, size], [expected, body.length], what);
      assert.match(where, /^\/static\/ads\/[0-9a-f]{32}\.(jpg|png|gif|webp)$/);
      assert.equal(url, `${base}${where}`);
      const served = await fetch(url);
      assert.equal(served.status, 200);
      assert.equal(served.headers.get('content-type'), expected);
      assert.equal(served.headers.get('x-content-type-options'), 'nosniff');
      assert.ok(Buffer.from(await served.arrayBuffer()).equals(body), what);
    }
  });

  await t.test('refused: empty, forms, other users', async () => {
    const cases = [
      // token, body, content type, status, error
      [admin.token, Buffer.alloc(0), 'image/png', 400, '请选择要上传的图片'],
      [admin.token, bytes('--x\r\nContent-Disposition: form-data; name="file"\r\n\r\n', PNG, '\r\n--x--\r\n'), 'multipart/form-data; boundary=x', 415, '不要用表单'],
      [undefined, PNG, 'image/png', 401, '未登录或登录已过期'],
      [user.token, PNG, 'image/png', 403, '没有权限'],
    ];
    for (const [token, body, type, status, error] of cases) {
      const r = await upload(base, token, body, type);
      assert.equal(r.status, status, error);
      assert.ok(r.json.error.includes(error), r.json.error);
    }
  });

  await t.test('at most 5 MB, declared or not', async () => {
    const exactly = Buffer.concat([PNG, Buffer.alloc(MAX_IMAGE - PNG.length)]);
    assert.equal((await upload(base, admin.token, exactly)).status, 200);
    const over = await upload(base, admin.token, Buffer.concat([exactly, Buffer.alloc(1)]));
    assert.deepEqual([over.status, over.json.error], [413, '图片不能超过 5 MB']);
    // Without a length the server stops reading and closes; whether the client
    // still reads the answer depends on timing, but it never succeeds.
    assert.ok([413, null].includes(await uploadChunked(srv.port, admin.token, MAX_IMAGE + 256 * 1024)));
    assert.equal((await call(base, 'GET', '/api/me', { token: admin.token })).status, 200, 'the server carries on');
  });

  await t.test('only generated names are served', async () => {
    const { path: where } = (await upload(base, admin.token, PNG)).json.data;
    const name = where.split('/').pop();
    const head = await fetch(base + where, { method: 'HEAD' });
    assert.deepEqual([head.status, head.headers.get('content-length')], [200, String(PNG.length)]);
    for (const other of [name.toUpperCase(), `${name}.tmp`, name.replace('.png', '.gif'), `..%2F${name}`, '..%2F..%2Fpackage.json', `${'0'.repeat(32)}.png`]) {
      const r = await call(base, 'GET', `/static/ads/${other}`);
      assert.deepEqual([r.status, r.json?.error], [404, '文件不存在'], other);
    }
    assert.equal((await call(base, 'GET', '/static/ads/')).status, 404, 'no listing');
    assert.equal((await fetch(`${base}/static/ads/partner.png`)).status, 200, 'built-in banners still served');
  });

  await t.test('an uploaded image becomes an ad in the feed', async () => {
    const { url } = (await upload(base, admin.token, JPEG)).json;
    const id = (await call(base, 'POST', '/api/admin/ads', { token: admin.token, body: { title: '上传的图片', image_url: url, position: 'left', sort_order: -1 } })).json.id;
    const [first] = (await call(base, 'GET', '/api/ads')).json.data.left;
    assert.deepEqual([first.id, first.imageUrl], [id, url]);
  });

  await t.test('without a data directory the images go away with the server', async () => {
    const mem = await startServer();
    const boss = await newAdmin(mem.app, mem.base);
    assert.equal((await upload(mem.base, boss.token, PNG)).status, 200);
    const dir = mem.app.uploads.dir;
    assert.ok(dir.startsWith(os.tmpdir()) && fs.readdirSync(dir).length === 1);
    await mem.stop();
    assert.ok(!fs.existsSync(dir));
  });
});

test('uploaded images are kept in the data directory', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-uploads-'));
  try {
    let srv = await startServer({ dataDir: dir });
    const boss = await newAdmin(srv.app, srv.base);
    const { path: where } = (await upload(srv.base, boss.token, GIF)).json.data;
    await srv.stop();
    assert.deepEqual(fs.readdirSync(path.join(dir, 'ads')), [where.split('/').pop()]);
    srv = await startServer({ dataDir: dir });
    const served = await fetch(srv.base + where);
    assert.ok(Buffer.from(await served.arrayBuffer()).equals(GIF));
    await srv.stop();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
