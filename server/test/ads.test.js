'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startServer, call, newUser, newAdmin } = require('./helpers');

const AD = {
  title: ' 春季活动 ', image_url: '/static/ads/partner.png', link_url: 'https://orvane.example/spring', position: 'right',
  sort_order: 5, weight: 2, start_at: null, end_at: null, enabled: true, remark: '合同 A-1',
};

test('ads', async (t) => {
  const srv = await startServer();
  t.after(() => srv.stop());
  const { base } = srv;
  const admin = await newAdmin(srv.app, base);
  const user = await newUser(base);

  await t.test('public feed is grouped, ordered and partly relative', async () => {
    const r = await call(base, 'GET', '/api/ads');
    assert.equal(r.status, 200);
    const { left, right, full } = r.json.data;
    for (const list of [left, right, full]) {
      assert.ok(list.length > 0);
      for (const ad of list) {
        assert.deepEqual(Object.keys(ad), ['id', 'title', 'imageUrl', 'linkUrl', 'position', 'sortOrder']);
        assert.equal(typeof ad.id, 'number');
      }
      assert.deepEqual(list.map((a) => a.sortOrder), [...list.map((a) => a.sortOrder)].sort((x, y) => x - y));
    }
    const images = [...left, ...right, ...full].map((a) => a.imageUrl);
    assert.ok(images.some((u) => u.startsWith('/')));
    assert.ok(images.some((u) => u.startsWith('http')));
    const png = await fetch(base + left[0].imageUrl);
    assert.equal(png.headers.get('content-type'), 'image/png');
    assert.deepEqual([...new Uint8Array(await png.arrayBuffer()).slice(0, 4)], [0x89, 0x50, 0x4e, 0x47]);
  });

  await t.test('a banner name that is no banner answers 404, built-in names too', async () => {
    for (const name of ['constructor', '__proto__', 'toString', 'nope', 'partner.svg']) {
      const r = await call(base, 'GET', `/static/ads/${name}${name.includes('.') ? '' : '.png'}`);
      assert.deepEqual([r.status, r.json?.error], [404, '文件不存在'], name);
    }
  });

  await t.test('a click is counted and answers the link', async () => {
    const ad = (await call(base, 'GET', '/api/ads')).json.data.left[0];
    const r = await call(base, 'POST', `/api/ads/${ad.id}/click`);
    assert.deepEqual([r.status, r.json.ok, r.json.linkUrl], [200, true, ad.linkUrl]);
    const record = (await call(base, 'GET', '/api/admin/ads', { token: admin.token })).json.data.find((a) => a.id === ad.id);
    assert.equal(record.click_count, 1);
    assert.ok(record.view_count >= 2);
    assert.equal((await call(base, 'POST', '/api/ads/99999/click')).status, 404);
    assert.equal((await call(base, 'POST', '/api/ads/x1/click')).status, 404);
  });

  await t.test('administration is refused to others', async () => {
    const calls = [['GET', '/api/admin/ads'], ['POST', '/api/admin/ads'], ['PUT', '/api/admin/ads/1'], ['DELETE', '/api/admin/ads/1']];
    for (const [method, path] of calls) {
      const body = method === 'POST' || method === 'PUT' ? AD : undefined;
      const anon = await call(base, method, path, { body });
      assert.deepEqual([anon.status, anon.json.error], [401, '未登录或登录已过期'], `${method} ${path}`);
      const plain = await call(base, method, path, { token: user.token, body });
      assert.deepEqual([plain.status, plain.json.ok, plain.json.error], [403, false, '没有权限'], `${method} ${path}`);
    }
    assert.ok(await srv.app.ads.find(1), 'nothing was deleted');
  });

  await t.test('create, update partially, disable, delete', async () => {
    const created = await call(base, 'POST', '/api/admin/ads', { token: admin.token, body: AD });
    assert.equal(created.status, 200);
    const { id } = created.json;
    assert.equal(typeof id, 'number');
    const list = (await call(base, 'GET', '/api/admin/ads', { token: admin.token })).json.data;
    const rec = list.find((a) => a.id === id);
    assert.deepEqual(
      [rec.title, rec.image_url, rec.position, rec.sort_order, rec.weight, rec.enabled, rec.view_count, rec.click_count, rec.remark, rec.start_at],
      ['春季活动', AD.image_url, 'right', 5, 2, 1, 0, 0, '合同 A-1', null],
    );
    for (const key of ['created_at', 'updated_at']) assert.match(rec[key], /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/);
    assert.equal((await call(base, 'GET', '/api/ads')).json.data.right[0].id, id, 'lowest sort order first');

    const off = await call(base, 'PUT', `/api/admin/ads/${id}`, { token: admin.token, body: { enabled: false } });
    assert.equal(off.status, 200);
    const after = (await call(base, 'GET', '/api/admin/ads', { token: admin.token })).json.data.find((a) => a.id === id);
    assert.deepEqual([after.enabled, after.title], [0, '春季活动']);
    assert.ok(!(await call(base, 'GET', '/api/ads')).json.data.right.some((a) => a.id === id));
    assert.equal((await call(base, 'POST', `/api/ads/${id}/click`)).status, 404, 'disabled ads take no clicks');

    assert.equal((await call(base, 'DELETE', `/api/admin/ads/${id}`, { token: admin.token })).status, 200);
    assert.equal((await call(base, 'DELETE', `/api/admin/ads/${id}`, { token: admin.token })).status, 404);
    assert.equal((await call(base, 'PUT', '/api/admin/ads/424242', { token: admin.token, body: { enabled: true } })).status, 404);
  });

  await t.test('a time window hides ads outside it', async () => {
    const body = { ...AD, start_at: '2000-01-01 00:00:00', end_at: '2000-01-02 00:00:00' };
    const { id } = (await call(base, 'POST', '/api/admin/ads', { token: admin.token, body })).json;
    assert.ok(!(await call(base, 'GET', '/api/ads')).json.data.right.some((a) => a.id === id));
    await call(base, 'PUT', `/api/admin/ads/${id}`, { token: admin.token, body: { end_at: null } });
    assert.ok((await call(base, 'GET', '/api/ads')).json.data.right.some((a) => a.id === id));
  });

  await t.test('ad fields are validated', async () => {
    const cases = [
      ['blank title', { title: '   ' }],
      ['missing image', { image_url: undefined }],
      ['script link', { link_url: 'javascript:alert(1)' }],
      ['protocol-relative image', { image_url: '//evil.example/x.png' }],
      ['unknown position', { position: 'top' }],
      ['sort order as text', { sort_order: 'abc' }],
      ['bad time', { start_at: '2025-13-01 00:00:00' }],
      ['end before start', { start_at: '2025-02-01 00:00:00', end_at: '2025-01-01 00:00:00' }],
      ['enabled as text', { enabled: 'yes' }],
      ['huge remark', { remark: 'x'.repeat(501) }],
    ];
    for (const [name, extra] of cases) {
      const r = await call(base, 'POST', '/api/admin/ads', { token: admin.token, body: { ...AD, ...extra } });
      assert.equal(r.status, 400, name);
      assert.equal(r.json.ok, false, name);
    }
    assert.equal((await call(base, 'POST', '/api/admin/ads', { token: admin.token, body: { ...AD, link_url: '', enabled: 0 } })).status, 200);
  });
});

test('user counts', async () => {
  const srv = await startServer();
  try {
    await newUser(srv.base);
    await newUser(srv.base);
    const r = await call(srv.base, 'GET', '/api/stats/users');
    assert.equal(r.status, 200);
    assert.deepEqual(r.json.data, { totalUsers: 2, onlineUsers: 0 });
  } finally {
    await srv.stop();
  }
});

test('anonymous ad traffic does not grow the stored data', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-ads-'));
  const srv = await startServer({ dataDir: dir });
  t.after(async () => {
    await srv.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  });
  const size = () => fs.readdirSync(dir).reduce((n, f) => n + fs.statSync(path.join(dir, f)).size, 0);
  const feed = async (n) => {
    for (let i = 0; i < n; i += 50) await Promise.all(Array.from({ length: 50 }, () => call(srv.base, 'GET', '/api/ads')));
  };
  await feed(100);
  const before = size();
  await feed(1500);
  await call(srv.base, 'POST', '/api/ads/1/click');
  await srv.app.ads.flush();
  const grown = size() - before;
  assert.ok(grown < 256 * 1024, `grew by ${grown} bytes`);
  const admin = await newAdmin(srv.app, srv.base);
  const ad = (await call(srv.base, 'GET', '/api/admin/ads', { token: admin.token })).json.data.find((a) => a.id === 1);
  assert.ok(ad.view_count >= 1600, 'views are still counted');
  assert.equal(ad.click_count, 1);
});
