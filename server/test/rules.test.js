'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { countHitUnits, readDigits } = require('../src/rules');

const sel = (obj) => new Map(Object.entries(obj).map(([p, ds]) => [Number(p), new Set(ds)]));

test('hit units by play type', () => {
  const cases = [
    // name, play type, bet, draw, expected units
    ['定位胆 two positions hit', '定位胆', { selectedNumbers: sel({ 0: [3], 4: [5] }) }, '3,1,4,1,5', 2],
    ['定位胆 miss', '定位胆', { selectedNumbers: sel({ 0: [4] }) }, '3,1,4,1,5', 0],
    ['定位胆 position beyond a short code', '定位胆', { selectedNumbers: sel({ 4: [1] }) }, '1,1,1', 0],
    ['二星直选 numbers on two combos', '二星直选', { combos: [[0, 1], [3, 4]], numbers: new Set(['31', '15']) }, '3,1,4,1,5', 2],
    ['二星直选 order matters', '二星直选', { combos: [[0, 1]], numbers: new Set(['13']) }, '3,1,4,1,5', 0],
    ['二星直选 by selected digits when no numbers', '二星直选', { combos: [[0, 1]], selectedNumbers: sel({ 0: [3], 1: [1, 2] }) }, '3,1,4,1,5', 1],
    ['三星直选 without numbers never hits', '三星直选', { combos: [[0, 1, 2]], selectedNumbers: sel({ 0: [3], 1: [1], 2: [4] }) }, '3,1,4,1,5', 0],
    ['五星直选 whole code', '五星直选', { combos: [[0, 1, 2, 3, 4]], numbers: new Set(['31415']) }, '3,1,4,1,5', 1],
    ['四星直选 combo beyond a short code is skipped', '四星直选', { combos: [[1, 2, 3, 4]], numbers: new Set(['1415']) }, '3,1,4,1', 0],
    ['二星混选 37 hits 3,7', '二星混选', { combos: [[0, 1]], numbers: new Set(['37']) }, '3,7,0,0,0', 1],
    ['二星混选 37 hits 7,3', '二星混选', { combos: [[0, 1]], numbers: new Set(['37']) }, '7,3,0,0,0', 1],
    ['二星混选 pair never hits', '二星混选', { combos: [[0, 1]], numbers: new Set(['33']) }, '3,3,0,0,0', 0],
    ['三星混选 组三 334 hits 4,3,3', '三星混选', { combos: [[0, 1, 2]], numbers: new Set(['334']) }, '4,3,3,0,0', 1],
    ['三星混选 豹子 never hits', '三星混选', { combos: [[0, 1, 2]], numbers: new Set(['333']) }, '3,3,3,0,0', 0],
    ['三星混选 组六 on two combos', '三星混选', { combos: [[0, 1, 2], [2, 3, 4]], numbers: new Set(['134', '145']) }, '3,1,4,1,5', 2],
    ['unknown play type', '大小单双', { numbers: new Set(['1']) }, '1,1,1,1,1', 0],
  ];
  for (const [name, playType, bet, code, expected] of cases) {
    assert.equal(countHitUnits(playType, bet, readDigits(code)), expected, name);
  }
});

test('drawn code text reads leniently', () => {
  assert.deepEqual(readDigits('3, 1,x,4'), [3, 1, 0, 4]);
  assert.deepEqual(readDigits(''), []);
});
