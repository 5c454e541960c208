'use strict';
// Period keys as the app computes them: Gregorian calendar in the local time zone, weeks starting on Sunday, week 1
// being the week that holds 1 January (en_US rules), and the week number always paired with the calendar year of
// the date, so the last days of December may give "w1_<that year>".

const DAY_MS = 86400000;

function startOfLocalDay(date) {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate());
}

// Whole local calendar days from a to b (a and b at local midnight), immune to daylight-saving shifts.
function daysBetween(a, b) {
  return Math.round((Date.UTC(b.getFullYear(), b.getMonth(), b.getDate()) - Date.UTC(a.getFullYear(), a.getMonth(), a.getDate())) / DAY_MS);
}

function weekOfYear(date) {
  const day = startOfLocalDay(date);
  const year = day.getFullYear();
  const nextJan1 = new Date(year + 1, 0, 1);
  // The Sunday that starts the week holding next 1 January: from then on the date is in week 1.
  const lastWeekStart = new Date(year + 1, 0, 1 - nextJan1.getDay());
  if (daysBetween(lastWeekStart, day) >= 0) return 1;
  const jan1 = new Date(year, 0, 1);
  return Math.floor((daysBetween(jan1, day) + jan1.getDay()) / 7) + 1;
}

function weekKey(date) {
  return `w${weekOfYear(date)}_${date.getFullYear()}`;
}

function monthKey(date) {
  return `m${date.getMonth() + 1}_${date.getFullYear()}`;
}

function yearKey(date) {
  return `y${date.getFullYear()}`;
}

// The keys of the date, in the order the app sends them to "like".
function periodKeys(date) {
  return [weekKey(date), monthKey(date), yearKey(date)];
}

module.exports = { weekOfYear, weekKey, monthKey, yearKey, periodKeys };
