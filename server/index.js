#!/usr/bin/env node
'use strict';
// Command line of the reference backend. The first line on stdout is the
// bound port and nothing else, so launchers can read it.

const crypto = require('node:crypto');
const { createApp, DEFAULTS } = require('./src/app');

const USAGE = `用法: node index.js [选项]
  --port N              监听端口（默认 8787，0 = 随机空闲端口）
  --host ADDR           监听地址（默认 127.0.0.1）
  --data DIR            数据目录（SQLite）；不给则只保存在内存
  --database URL        PostgreSQL 连接串 postgres://…（或环境变量 ORVANE_DATABASE_URL）
  --seed N              开奖生成器种子（默认 ${DEFAULTS.seed}）
  --fast                快速模式：分分彩每 10 秒开奖，其余按比例缩短；AI 任务约 1 秒完成
  --no-auto-draw        不按时钟自动开奖（仅测试接口触发）
  --draws sim|feed      开奖来源：sim 模拟开奖（默认）；feed 只接受运营方通过 POST /api/admin/draws 录入的开奖
  --ingest-key KEY      开奖录入密钥，至少 16 个字符（或环境变量 ORVANE_INGEST_KEY，推荐：命令行参数对本机其他用户可见）
  --backfill N          启动时为计划师回放的最近期数（默认 ${DEFAULTS.backfill}）
  --demo                演示模式：创建演示用户与管理员并打印登录信息
  --test-control        启用 /__test 测试控制接口
  --admin-user NAME     管理员用户名（或环境变量 ORVANE_ADMIN_USER）
  --admin-password PW   管理员密码（或 ORVANE_ADMIN_PASSWORD；演示模式下不给则随机生成）
  --demo-user NAME      演示用户名（或 ORVANE_DEMO_USER，默认 demo）
  --demo-password PW    演示用户密码（或 ORVANE_DEMO_PASSWORD，不给则随机生成）
  --token-ttl SECONDS   登录令牌有效期（默认 ${DEFAULTS.tokenTtlSeconds}）
  --ping-interval MS    Socket.IO 心跳间隔（默认 ${DEFAULTS.pingInterval}）
  --ping-timeout MS     Socket.IO 心跳超时（默认 ${DEFAULTS.pingTimeout}）
  --connect-timeout MS  Socket.IO 连接超时（默认 ${DEFAULTS.connectTimeout}）
  --utc-offset MINUTES  期号与开奖时间使用的时区偏移（默认取本机）
  --public-url URL      对外地址，用于广告图片与下载链接（默认 http://host:port）
  --help                显示本帮助`;

const FLAGS = {
  '--port': ['port', 'int', 0, 65535],
  '--host': ['host', 'text'],
  '--data': ['dataDir', 'text'],
  '--database': ['database', 'text'],
  '--seed': ['seed', 'int', 0, 2 ** 31 - 1],
  '--backfill': ['backfill', 'int', 0, 2000],
  '--admin-user': ['adminUser', 'text'],
  '--admin-password': ['adminPassword', 'text'],
  '--demo-user': ['demoUser', 'text'],
  '--demo-password': ['demoPassword', 'text'],
  '--token-ttl': ['tokenTtlSeconds', 'int', 1, 365 * 24 * 3600],
  '--ping-interval': ['pingInterval', 'int', 10, 3600000],
  '--ping-timeout': ['pingTimeout', 'int', 10, 3600000],
  '--connect-timeout': ['connectTimeout', 'int', 10, 3600000],
  '--utc-offset': ['utcOffsetMinutes', 'int', -840, 840],
  '--public-url': ['publicUrl', 'text'],
  '--draws': ['drawSource', 'text'],
  '--ingest-key': ['ingestKey', 'text'],
};
const SWITCHES = { '--fast': 'fast', '--test-control': 'testControl', '--demo': 'demo', '--no-auto-draw': 'autoDraw', '--help': 'help' };

// argv (without node and script) + env -> options; throws Error with a message on bad input.
function parseArgs(argv, env = {}) {
  const out = {};
  for (let i = 0; i < argv.length; i++) {
    let arg = argv[i];
    let value = null;
    const eq = arg.indexOf('=');
    if (arg.startsWith('--') && eq > 0) {
      value = arg.slice(eq + 1);
      arg = arg.slice(0, eq);
    }
    if (SWITCHES[arg] && value === null) {
      out[SWITCHES[arg]] = arg !== '--no-auto-draw';
      continue;
    }
    const flag = FLAGS[arg];
    if (!flag) throw new Error(`未知选项: ${argv[i]}`);
    if (value === null) {
      if (i + 1 >= argv.length) throw new Error(`选项 ${arg} 缺少取值`);
      value = argv[++i];
    }
    const [key, type, min, max] = flag;
    if (type === 'int') {
      if (!/^-?\d+$/.test(value) || Number(value) < min || Number(value) > max) {
        throw new Error(`选项 ${arg} 需要 ${min} 到 ${max} 之间的整数`);
      }
      out[key] = Number(value);
    } else {
      if (value === '') throw new Error(`选项 ${arg} 不能为空`);
      out[key] = value;
    }
  }
  const fromEnv = {
    database: 'ORVANE_DATABASE_URL',
    adminUser: 'ORVANE_ADMIN_USER',
    adminPassword: 'ORVANE_ADMIN_PASSWORD',
    demoUser: 'ORVANE_DEMO_USER',
    demoPassword: 'ORVANE_DEMO_PASSWORD',
    ingestKey: 'ORVANE_INGEST_KEY',
  };
  for (const [key, name] of Object.entries(fromEnv)) if (out[key] === undefined && env[name]) out[key] = env[name];
  if (out.drawSource !== undefined && !['sim', 'feed'].includes(out.drawSource)) throw new Error('选项 --draws 只能是 sim 或 feed');
  if (out.ingestKey !== undefined && out.ingestKey.length < 16) throw new Error('开奖录入密钥至少需要 16 个字符');
  if (out.adminPassword && !out.adminUser && !out.demo) throw new Error('给出了管理员密码但没有管理员用户名');
  return out;
}

function randomPassword() {
  return crypto.randomBytes(9).toString('base64url');
}

// Creates the configured accounts; returns the lines to print.
async function seedAccounts(app, opts) {
  const lines = [];
  const adminUser = opts.adminUser ?? (opts.demo ? 'admin' : null);
  if (adminUser) {
    const given = opts.adminPassword ?? null;
    const exists = !!(await app.accounts.byName(adminUser));
    const password = given ?? (exists ? null : randomPassword());
    await app.accounts.ensure(adminUser, password, { isAdmin: true, nickname: '管理员' });
    if (opts.demo) lines.push(`管理员: ${adminUser} / ${password ?? '(沿用已保存的密码)'}`);
  }
  if (opts.demo) {
    const demoUser = opts.demoUser ?? 'demo';
    const exists = !!(await app.accounts.byName(demoUser));
    const password = opts.demoPassword ?? (exists ? null : randomPassword());
    const { user } = await app.accounts.ensure(demoUser, password, { nickname: '演示用户', vipLevel: 1 });
    // Demo favourites: one planner of each play type on the default lottery.
    const picks = app.sim.all().filter((p) => p.type === 'algorithm' && p.lotteryCode === 'TXFFC' && p.algorithmId === 'hot');
    for (const p of picks) await app.subs.add(user.id, p.id);
    lines.push(`演示用户: ${demoUser} / ${password ?? '(沿用已保存的密码)'}`);
  }
  return lines;
}

async function main() {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2), process.env);
  } catch (err) {
    process.stderr.write(`${err.message}\n${USAGE}\n`);
    process.exit(2);
  }
  if (opts.help) {
    process.stdout.write(`${USAGE}\n`);
    return;
  }
  let app;
  let lines;
  try {
    app = createApp(opts);
    await app.ready();
    // Accounts exist before the port is announced: a launcher may log in at once.
    lines = await seedAccounts(app, opts);
  } catch (err) {
    process.stderr.write(`无法启动: ${err.message}\n`);
    process.exit(1);
  }
  let port;
  try {
    port = await app.start();
  } catch (err) {
    process.stderr.write(`无法监听 ${opts.host ?? DEFAULTS.host}:${opts.port ?? DEFAULTS.port}: ${err.message}\n`);
    process.exit(1);
  }
  process.stdout.write(`${port}\n`);
  const where = app.options.database ? 'PostgreSQL 数据库' : app.options.dataDir ? `数据目录 ${app.options.dataDir}` : '数据仅在内存中';
  process.stdout.write(`Orvane 参考后端已启动: ${app.options.publicUrl}（${where}${opts.testControl ? '，测试控制已启用' : ''}${opts.fast ? '，快速开奖' : ''}${opts.drawSource === 'feed' ? '，开奖由运营方录入' : ''}）\n`);
  for (const line of lines) process.stdout.write(`${line}\n`);

  let stopping = false;
  const stop = async () => {
    if (stopping) return;
    stopping = true;
    await app.stop();
    process.exit(0);
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

if (require.main === module) main();

module.exports = { parseArgs, seedAccounts, USAGE };
