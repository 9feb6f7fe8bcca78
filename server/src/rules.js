'use strict';
// Play types and the hit rules shared by plan and planner verification.

const PLAY_TYPES = Object.freeze([
  '定位胆', '二星直选', '三星直选', '四星直选', '五星直选', '二星混选', '三星混选',
]);

// Positions per combination, and the size of the whole number space of one bet.
const PLAY_INFO = Object.freeze({
  定位胆: { comboSize: 1, fullBetCount: 10 },
  二星直选: { comboSize: 2, fullBetCount: 100 },
  三星直选: { comboSize: 3, fullBetCount: 1000 },
  四星直选: { comboSize: 4, fullBetCount: 10000 },
  五星直选: { comboSize: 5, fullBetCount: 100000 },
  二星混选: { comboSize: 2, fullBetCount: 100 },
  三星混选: { comboSize: 3, fullBetCount: 1000 },
});

const DIRECT = new Set(['二星直选', '三星直选', '四星直选', '五星直选']);

// "3,1,4,1,5" -> [3,1,4,1,5]; unreadable pieces count as 0.
function readDigits(code) {
  if (typeof code !== 'string' || code === '') return [];
  return code.split(',').map((piece) => {
    const n = Number.parseInt(piece.trim(), 10);
    return Number.isNaN(n) ? 0 : n;
  });
}

function inRange(combo, digits) {
  return combo.every((p) => Number.isInteger(p) && p >= 0 && p < digits.length);
}

// Number of hit units of a bet against drawn digits.
//   bet.selectedNumbers: Map position -> Set of digits (定位胆, and 二星直选 without numbers)
//   bet.combos:          list of position lists
//   bet.numbers:         Set of number texts
function countHitUnits(playType, bet, digits) {
  const numbers = bet.numbers || new Set();
  const combos = bet.combos || [];
  let hits = 0;
  if (playType === '定位胆') {
    for (const [p, set] of bet.selectedNumbers || new Map()) {
      if (p < digits.length && set.has(digits[p])) hits++;
    }
    return hits;
  }
  if (DIRECT.has(playType)) {
    if (numbers.size > 0) {
      for (const combo of combos) {
        if (inRange(combo, digits) && numbers.has(combo.map((p) => digits[p]).join(''))) hits++;
      }
      return hits;
    }
    if (playType !== '二星直选') return 0;
    const sel = bet.selectedNumbers || new Map();
    for (const combo of combos) {
      if (combo.length !== 2 || !inRange(combo, digits)) continue;
      const [a, b] = combo;
      if (sel.has(a) && sel.has(b) && sel.get(a).has(digits[a]) && sel.get(b).has(digits[b])) hits++;
    }
    return hits;
  }
  if (playType === '二星混选') {
    for (const combo of combos) {
      if (combo.length !== 2 || !inRange(combo, digits)) continue;
      const [x, y] = combo.map((p) => digits[p]);
      if (x !== y && numbers.has(`${Math.min(x, y)}${Math.max(x, y)}`)) hits++;
    }
    return hits;
  }
  if (playType === '三星混选') {
    for (const combo of combos) {
      if (combo.length !== 3 || !inRange(combo, digits)) continue;
      const picked = combo.map((p) => digits[p]).sort((a, b) => a - b);
      if (picked[0] === picked[2]) continue; // 豹子 never hits
      if (numbers.has(picked.join(''))) hits++;
    }
    return hits;
  }
  return 0;
}

module.exports = { PLAY_TYPES, PLAY_INFO, DIRECT, readDigits, countHitUnits };
