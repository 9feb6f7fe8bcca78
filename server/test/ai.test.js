'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startServer, call, newUser, waitFor, dumpDatabase } = require('./helpers');

function job(extra = {}) {
  return {
    lotteryCode: 'TXFFC',
    playType: '二星直选',
    positions: [[3, 4]],
    modelType: 'free',
    modelConfig: { freeModelId: 1 },
    totalPeriods: 2,
    betCount: 5,
    ...extra,
  };
}

const CUSTOM = { id: 'cm_1', apiUrl: 'https://llm.example.com/v1/chat/completions', apiKey: 'sk-test-1234567890', modelId: 'my-model', name: '我的模型', createdAt: 1 };

test('AI', async (t) => {
  const srv = await startServer();
  t.after(() => srv.stop());
  const { base } = srv;
  await call(base, 'POST', '/__test/ai', { body: { delays: { queueMs: 30, runMs: 60 } } });
  const u = await newUser(base);

  const poll = (taskId, token = u.token) => call(base, 'GET', `/api/ai/generate/${taskId}`, { token });
  const finished = (taskId) => waitFor(async () => {
    const r = await poll(taskId);
    return ['done', 'error'].includes(r.json.data.status) ? r.json.data : null;
  });

  await t.test('free models and knowledge need no session', async () => {
    const models = await call(base, 'GET', '/api/ai/models');
    assert.equal(models.status, 200);
    assert.ok(models.json.data.length >= 2);
    for (const m of models.json.data) {
      assert.equal(typeof m.id, 'number');
      for (const key of ['name', 'provider', 'modelId', 'apiUrl']) assert.equal(typeof m[key], 'string');
    }
    const k = await call(base, 'GET', '/api/ai/knowledge');
    assert.equal(k.json.ok, true);
    assert.equal(typeof k.json.data, 'object');
    assert.ok(!Array.isArray(k.json.data));
  });

  await t.test('a task goes queued, running, done and creates the AI planner', async () => {
    // The states before done, held for as long as it takes to look at them:
    // a task that stays in the queue and one that never finishes running.
    const w = await newUser(base);
    await call(base, 'POST', '/__test/ai', { body: { outcome: 'done', queueMs: 600000 } });
    const waiting = (await call(base, 'POST', '/api/ai/generate', { token: w.token, body: job() })).json.data.taskId;
    const queued = (await poll(waiting, w.token)).json.data;
    assert.deepEqual([queued.status, queued.result, queued.error], ['queued', undefined, undefined]);
    await call(base, 'POST', '/__test/ai', { body: { outcome: 'hang', queueMs: 0 } });
    const stuck = (await call(base, 'POST', '/api/ai/generate', { token: w.token, body: job() })).json.data.taskId;
    const running = await waitFor(async () => {
      const d = (await poll(stuck, w.token)).json.data;
      assert.ok(['queued', 'running'].includes(d.status), d.status);
      return d.status === 'running' ? d : null;
    });
    assert.deepEqual([running.result, running.error], [undefined, undefined]);
    assert.equal((await poll(waiting, w.token)).json.data.status, 'queued', 'still waiting');

    const sub = await call(base, 'POST', '/api/ai/generate', { token: u.token, body: job() });
    assert.equal(sub.status, 200);
    const { taskId } = sub.json.data;
    assert.equal(typeof taskId, 'string');
    // However slowly this poller runs, the states it sees only ever move forward.
    const order = ['queued', 'running', 'done'];
    const seen = [(await poll(taskId)).json.data.status];
    const data = await waitFor(async () => {
      const d = (await poll(taskId)).json.data;
      seen.push(d.status);
      return d.status === 'done' ? d : null;
    });
    const steps = seen.map((s) => order.indexOf(s));
    assert.ok(steps.every((x, i) => x >= 0 && (i === 0 || x >= steps[i - 1])), seen.join(' → '));
    const { result } = data;
    assert.equal(result.numbers.length, 5);
    assert.ok(result.numbers.every((n) => /^\d\d$/.test(n)));
    assert.deepEqual(result.positions, [[3, 4]]);
    assert.equal(result.totalPeriods, 2);
    assert.equal(typeof result.emissionId, 'number');

    const planners = (await call(base, 'GET', '/api/ai/planners', { token: u.token })).json.data;
    assert.equal(planners.length, 1);
    assert.equal(planners[0].type, 'ai');
    assert.equal(planners[0].latestEmission.id, result.emissionId);
    assert.deepEqual(planners[0].latestEmission.numbers, result.numbers);
    assert.equal(planners[0].colorState, 'red');

    // A second run on the same lottery and play type updates that planner.
    const again = (await call(base, 'POST', '/api/ai/generate', { token: u.token, body: job({ betCount: 7 }) })).json.data.taskId;
    const second = await finished(again);
    const list = (await call(base, 'GET', '/api/ai/planners', { token: u.token })).json.data;
    assert.deepEqual([list.length, list[0].latestEmission.id], [1, second.result.emissionId]);
    assert.equal(second.result.numbers.length, 7);
    // It is listed with the others for its owner only.
    assert.ok((await call(base, 'GET', '/api/planners', { token: u.token })).json.data.some((p) => p.id === list[0].id));
    const other = await newUser(base);
    assert.ok(!(await call(base, 'GET', '/api/planners', { token: other.token })).json.data.some((p) => p.id === list[0].id));
    assert.equal((await poll(again, other.token)).status, 404, 'tasks are private');
  });

  await t.test('custom models run locally; positions that do not fit fall back', async () => {
    const r = await call(base, 'POST', '/api/ai/generate', {
      token: u.token,
      body: job({ playType: '定位胆', positions: [[3, 4]], modelType: 'custom', modelConfig: { customModel: CUSTOM }, betCount: 4 }),
    });
    const data = await finished(r.json.data.taskId);
    assert.equal(data.status, 'done');
    assert.deepEqual(data.result.positions, [[4]]);
    assert.ok(data.result.numbers.every((n) => /^4:\d$/.test(n)));
    assert.ok(!(await dumpDatabase(srv.app)).includes(CUSTOM.apiKey), 'the key is not kept');
  });

  await t.test('a failing task ends in error with its message', async () => {
    await call(base, 'POST', '/__test/ai', { body: { outcome: 'error', error: '' } });
    await call(base, 'POST', '/__test/ai', { body: { outcome: 'error', error: '模型超时' } });
    for (const expected of ['', '模型超时']) {
      const id = (await call(base, 'POST', '/api/ai/generate', { token: u.token, body: job() })).json.data.taskId;
      const d = await finished(id);
      assert.deepEqual([d.status, d.error, d.result], ['error', expected, undefined]);
    }
  });

  await t.test('generation requests are validated', async () => {
    const cases = [
      ['unknown lottery', { lotteryCode: 'NOPE' }],
      ['unknown play type', { playType: '大小' }],
      ['positions not combinations', { positions: [3, 4] }],
      ['position out of range', { positions: [[5]] }],
      ['unknown free model', { modelConfig: { freeModelId: 999 } }],
      ['missing model config', { modelConfig: null }],
      ['custom model absent', { modelType: 'custom', modelConfig: { customModel: null } }],
      ['custom model over plain http', { modelType: 'custom', modelConfig: { customModel: { ...CUSTOM, apiUrl: 'http://llm.example.com/v1' } } }],
      ['bet count too large', { betCount: 101 }],
      ['periods not a number', { totalPeriods: '2' }],
    ];
    for (const [name, extra] of cases) {
      const r = await call(base, 'POST', '/api/ai/generate', { token: u.token, body: job(extra) });
      assert.equal(r.status, 400, name);
      assert.equal(typeof r.json.error, 'string', name);
    }
    assert.equal((await call(base, 'POST', '/api/ai/generate', { body: job() })).status, 401);
    assert.equal((await poll('0123456789abcdef')).status, 404);
    assert.equal((await poll('../../etc')).status, 404);
  });

  await t.test('open tasks per user are limited', async () => {
    const v = await newUser(base);
    await call(base, 'POST', '/__test/ai', { body: { outcome: 'hang', times: 3 } });
    for (let i = 0; i < 3; i++) assert.equal((await call(base, 'POST', '/api/ai/generate', { token: v.token, body: job() })).status, 200);
    const r = await call(base, 'POST', '/api/ai/generate', { token: v.token, body: job() });
    assert.equal(r.status, 429);
  });

  await t.test('custom model test checks the configuration only', async () => {
    const cases = [
      [{ apiUrl: CUSTOM.apiUrl, apiKey: CUSTOM.apiKey, modelId: 'gpt-like' }, true],
      [{ apiUrl: 'http://127.0.0.1:11434/v1/chat/completions', apiKey: 'local-key-123', modelId: 'local' }, true],
      [{ apiUrl: 'http://llm.example.com/v1', apiKey: CUSTOM.apiKey, modelId: 'm' }, false],
      [{ apiUrl: 'ftp://llm.example.com', apiKey: CUSTOM.apiKey, modelId: 'm' }, false],
      [{ apiUrl: 'not a url', apiKey: CUSTOM.apiKey, modelId: 'm' }, false],
      [{ apiUrl: CUSTOM.apiUrl, apiKey: 'short', modelId: 'm' }, false],
      [{ apiUrl: CUSTOM.apiUrl, apiKey: CUSTOM.apiKey, modelId: '' }, false],
    ];
    for (const [body, good] of cases) {
      const r = await call(base, 'POST', '/api/ai/test-custom-model', { token: u.token, body });
      assert.equal(r.status, 200, body.apiUrl);
      assert.equal(r.json.ok, good, body.apiUrl);
      assert.equal(typeof (good ? r.json.message : r.json.error), 'string');
    }
    assert.equal((await call(base, 'POST', '/api/ai/test-custom-model', { token: u.token, body: { apiUrl: 1 } })).status, 400);
    assert.equal((await call(base, 'POST', '/api/ai/test-custom-model', { body: cases[0][0] })).status, 401);
  });
});
