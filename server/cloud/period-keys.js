'use strict';
// Period keys name the counter columns of the top tables: "w<week>_<year>", "m<month>_<year>", "y<year>",
// decimal without leading zeros. Each key becomes a database column, so only real periods of recent years are
// accepted; anything else would let a client grow the tables without bound. A week key carries the year its week
// belongs to (server/period-calendar.js), so a week number past the weeks of that year names no period.

const { weeksInYear } = require('../period-calendar');

const PATTERNS = [
  { kind: 'week', re: /^w([1-9]\d?)_([1-9]\d{3})$/, max: 53 },
  { kind: 'month', re: /^m([1-9]\d?)_([1-9]\d{3})$/, max: 12 },
  { kind: 'year', re: /^y([1-9]\d{3})$/ },
];

const YEARS_BACK = 5;
const YEARS_AHEAD = 1;

function classify(key, now) {
  for (const { kind, re, max } of PATTERNS) {
    const m = re.exec(key);
    if (!m) continue;
    const year = Number(kind === 'year' ? m[1] : m[2]);
    if (max !== undefined && Number(m[1]) > max) return undefined;
    const current = now.getUTCFullYear();
    if (year < current - YEARS_BACK || year > current + YEARS_AHEAD) return undefined;
    if (kind === 'week' && Number(m[1]) > weeksInYear(year)) return undefined;
    return kind;
  }
  return undefined;
}

// Answers { keys } with the accepted keys in their order, or { error } describing the first problem.
function parsePeriodKeys(keys, now) {
  if (!Array.isArray(keys) || keys.length === 0 || keys.length > 3) {
    return { error: '"keys" must be an array of one to three period keys' };
  }
  const seen = new Set();
  for (const key of keys) {
    const kind = typeof key === 'string' ? classify(key, now) : undefined;
    if (!kind) return { error: `"keys" holds an invalid period key: ${JSON.stringify(key)}` };
    if (seen.has(kind)) return { error: `"keys" holds more than one ${kind} key` };
    seen.add(kind);
  }
  return { keys: keys.slice() };
}

module.exports = { parsePeriodKeys };
