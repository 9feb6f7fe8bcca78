'use strict';
// Ads: the public feed, click counting, administration, and the banner
// images this server hosts itself.

const zlib = require('node:zlib');
const { HttpError } = require('./http');
const v = require('./validate');

const POSITIONS = ['left', 'right', 'full'];
const TIME = /^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})$/;

// A Map: names come from request paths and must not find "constructor" and friends.
const BANNERS = new Map([
  ['plan-verify', ['#C8281A', '#F57C00']],
  ['live-draw', ['#1565C0', '#26A69A']],
  ['ai-pick', ['#6A1B9A', '#EC407A']],
  ['vip-service', ['#2E7D32', '#9CCC65']],
  ['partner', ['#37474F', '#78909C']],
  ['new-season', ['#AD1457', '#FFB300']],
]);

function seedAds(publicUrl) {
  const img = (name) => `/static/ads/${name}.png`;
  return [
    { title: '人工计划验证 · 实时对奖', image_url: img('plan-verify'), link_url: `${publicUrl}/`, position: 'left', sort_order: 10 },
    { title: 'AI 智能出号 · 免费体验', image_url: img('ai-pick'), link_url: `${publicUrl}/#ai`, position: 'left', sort_order: 20 },
    // Absolute address, as ads booked from outside arrive.
    { title: '全网开奖直播', image_url: `${publicUrl}/static/ads/live-draw.png`, link_url: `${publicUrl}/#live`, position: 'right', sort_order: 10 },
    { title: '商务合作 · 共赢未来', image_url: img('partner'), link_url: 'mailto:ads@orvane.invalid', position: 'right', sort_order: 20 },
    { title: '会员专属服务', image_url: img('vip-service'), link_url: '', position: 'right', sort_order: 30 },
    { title: '新赛季计划师招募', image_url: img('new-season'), link_url: `${publicUrl}/#planners`, position: 'full', sort_order: 10 },
  ];
}

function checkTime(value, field, clock) {
  if (value === null || value === undefined || value === '') return null;
  if (typeof value !== 'string' || !TIME.test(value) || clock.parseLocal(value) === null) {
    throw v.bad(`字段 ${field} 格式应为 YYYY-MM-DD HH:MM:SS`);
  }
  return value;
}

function checkLink(value, field, { required }) {
  const s = v.text(value ?? (required ? undefined : ''), field, { max: 1000, trim: true, min: required ? 1 : 0 });
  if (s === '') return s;
  if (field === 'image_url' && s.startsWith('/') && !s.startsWith('//')) return s;
  let url;
  try {
    url = new URL(s);
  } catch {
    throw v.bad(`字段 ${field} 不是有效的链接`);
  }
  const allowed = field === 'image_url' ? ['http:', 'https:'] : ['http:', 'https:', 'mailto:'];
  if (!allowed.includes(url.protocol)) throw v.bad(`字段 ${field} 只支持 ${allowed.map((p) => p.slice(0, -1)).join('、')} 链接`);
  return s;
}

const COLUMNS = 'id, title, image_url, link_url, position, sort_order, weight, start_at, end_at, enabled, view_count, click_count, remark, created_at, updated_at';
const COUNT_FLUSH_MS = 5000;

function fromRow(r) {
  return { ...r, enabled: r.enabled === 1 };
}

class Ads {
  constructor(db, clock, publicUrl, { log = () => {} } = {}) {
    this.db = db;
    this.clock = clock;
    this.publicUrl = publicUrl;
    this.log = log;
    // Views and clicks are counted here and added to the records every few
    // seconds: an anonymous request costs no write of its own and storage
    // does not grow with traffic.
    this.counts = new Map(); // id -> { views, clicks }
    this.timer = setInterval(() => this.flush().catch((err) => this.log(`[ads] 计数保存失败: ${err.message}`)), COUNT_FLUSH_MS);
    this.timer.unref?.();
  }

  // The default ads, once per database (several processes may start together).
  async init() {
    await this.db.tx(async (t) => {
      const r = await t.run("INSERT INTO settings (key, value) VALUES ('adsSeeded', 'true') ON CONFLICT DO NOTHING");
      if (r.changes === 0) return;
      for (const ad of seedAds(this.publicUrl)) await this._insert(t, { ...ad, enabled: true, weight: 1, remark: '默认广告' });
    });
  }

  async all() {
    await this.flush();
    return (await this.db.all(`SELECT ${COLUMNS} FROM ads ORDER BY id`)).map(fromRow);
  }

  async find(id) {
    const r = await this.db.get(`SELECT ${COLUMNS} FROM ads WHERE id = ?`, [id]);
    return r ? fromRow(r) : null;
  }

  bump(id, field) {
    let c = this.counts.get(id);
    if (!c) this.counts.set(id, (c = { views: 0, clicks: 0 }));
    c[field]++;
  }

  async flush() {
    if (this.counts.size === 0) return;
    const counts = [...this.counts];
    this.counts.clear();
    await this.db.tx(async (t) => {
      for (const [id, c] of counts) {
        await t.run('UPDATE ads SET view_count = view_count + ?, click_count = click_count + ? WHERE id = ?', [c.views, c.clicks, id]);
      }
    });
  }

  async close() {
    clearInterval(this.timer);
    await this.flush();
  }

  // Public feed: enabled ads inside their time window, grouped and ordered.
  async feed() {
    const now = this.clock.now();
    const rows = await this.db.all('SELECT id, title, image_url, link_url, position, sort_order, start_at, end_at FROM ads WHERE enabled = 1 ORDER BY sort_order, id');
    const out = { left: [], right: [], full: [] };
    for (const a of rows) {
      if ((a.start_at && this.clock.parseLocal(a.start_at) > now) || (a.end_at && this.clock.parseLocal(a.end_at) <= now)) continue;
      this.bump(a.id, 'views');
      out[a.position].push({ id: a.id, title: a.title, imageUrl: a.image_url, linkUrl: a.link_url, position: a.position, sortOrder: a.sort_order });
    }
    return out;
  }

  async click(id) {
    const ad = await this.db.get('SELECT id, link_url FROM ads WHERE id = ? AND enabled = 1', [id]);
    if (!ad) throw new HttpError(404, '广告不存在');
    this.bump(ad.id, 'clicks');
    return ad.link_url;
  }

  adminJson(a) {
    return { ...a, enabled: a.enabled ? 1 : 0 };
  }

  // Applies the fields present in `b` onto `ad` (whole object on create).
  _apply(ad, raw, creating) {
    const b = v.body(raw);
    const has = (k) => creating || Object.prototype.hasOwnProperty.call(b, k);
    const next = { ...ad };
    if (has('title')) next.title = v.text(b.title, 'title', { min: 1, max: 100, trim: true });
    if (has('image_url')) next.image_url = checkLink(b.image_url, 'image_url', { required: true });
    if (has('link_url')) next.link_url = checkLink(b.link_url, 'link_url', { required: false });
    if (has('position')) next.position = v.oneOf(b.position ?? 'left', 'position', POSITIONS);
    if (has('sort_order')) next.sort_order = v.int(b.sort_order ?? 100, 'sort_order', { min: -1000000, max: 1000000 });
    if (has('weight')) next.weight = v.int(b.weight ?? 1, 'weight', { min: 0, max: 1000 });
    if (has('start_at')) next.start_at = checkTime(b.start_at, 'start_at', this.clock);
    if (has('end_at')) next.end_at = checkTime(b.end_at, 'end_at', this.clock);
    if (has('remark')) next.remark = v.text(b.remark ?? '', 'remark', { max: 500, trim: true });
    if (has('enabled')) {
      const e = b.enabled ?? true;
      if (e !== true && e !== false && e !== 0 && e !== 1) throw v.bad('字段 enabled 必须是布尔值或 0/1');
      next.enabled = e === true || e === 1;
    }
    if (next.start_at && next.end_at && this.clock.parseLocal(next.start_at) >= this.clock.parseLocal(next.end_at)) {
      throw v.bad('生效结束时间必须晚于开始时间');
    }
    return next;
  }

  async _insert(t, raw) {
    const now = this.clock.format(this.clock.now());
    const ad = this._apply({}, raw, true);
    const row = await t.get(
      `INSERT INTO ads (title, image_url, link_url, position, sort_order, weight, start_at, end_at, enabled, view_count, click_count, remark, created_at, updated_at)
       VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?) RETURNING ${COLUMNS}`,
      [ad.title, ad.image_url, ad.link_url, ad.position, ad.sort_order, ad.weight, ad.start_at, ad.end_at, ad.enabled ? 1 : 0, ad.remark, now, now],
    );
    return fromRow(row);
  }

  create(raw) {
    return this._insert(this.db, raw);
  }

  async update(id, raw) {
    const ad = await this.find(id);
    if (!ad) throw new HttpError(404, '广告不存在');
    const next = this._apply(ad, raw, false);
    const row = await this.db.get(
      `UPDATE ads SET title = ?, image_url = ?, link_url = ?, position = ?, sort_order = ?, weight = ?, start_at = ?, end_at = ?,
       enabled = ?, remark = ?, updated_at = ? WHERE id = ? RETURNING ${COLUMNS}`,
      [next.title, next.image_url, next.link_url, next.position, next.sort_order, next.weight, next.start_at, next.end_at,
        next.enabled ? 1 : 0, next.remark, this.clock.format(this.clock.now()), id],
    );
    if (!row) throw new HttpError(404, '广告不存在');
    return fromRow(row);
  }

  async remove(id) {
    const r = await this.db.run('DELETE FROM ads WHERE id = ?', [id]);
    if (r.changes === 0) throw new HttpError(404, '广告不存在');
  }
}

// --- banner images -------------------------------------------------------------

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const td = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(td));
  return Buffer.concat([len, td, crc]);
}

function hex(c) {
  return [1, 3, 5].map((i) => parseInt(c.slice(i, i + 2), 16));
}

// A 640x160 diagonal gradient with soft stripes: enough to tell banners apart.
function bannerPng(name) {
  const colours = BANNERS.get(name);
  if (!colours) return null;
  const [a, b] = colours.map(hex);
  const w = 640;
  const h = 160;
  const raw = Buffer.alloc((w * 3 + 1) * h);
  for (let y = 0; y < h; y++) {
    const row = y * (w * 3 + 1);
    raw[row] = 0;
    for (let x = 0; x < w; x++) {
      const t = (x / w) * 0.8 + (y / h) * 0.2;
      const stripe = ((x + y) >> 4) % 2 === 0 ? 1 : 0.93;
      for (let c = 0; c < 3; c++) raw[row + 1 + x * 3 + c] = Math.round((a[c] * (1 - t) + b[c] * t) * stripe);
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 2; // RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

module.exports = { Ads, bannerPng, BANNERS, POSITIONS };
