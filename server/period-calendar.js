'use strict';
// Period keys as the app computes them: Gregorian calendar in the local time zone, weeks starting on Sunday, week 1
// being the week that holds 1 January (en_US rules), and the week number paired with the year that week belongs to,
// so the last days of December that fall in week 1 give "w1_<next year>". Last month and last year are the
// previous calendar month and year.
//
// Run as a script, it prints the keys of each ISO date given, so tests can hold the app's keys against these.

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
  const week = weekOfYear(date);
  const year = week === 1 && date.getMonth() === 11 ? date.getFullYear() + 1 : date.getFullYear();
  return `w${week}_${year}`;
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

function lastMonthKey(date) {
  return monthKey(new Date(date.getFullYear(), date.getMonth() - 1, 1));
}

function lastYearKey(date) {
  return `y${date.getFullYear() - 1}`;
}

// The weeks of a week-year: 53 when the week holding 31 December is not yet the next year's week 1.
function weeksInYear(year) {
  for (let day = 31; ; --day) {
    const week = weekOfYear(new Date(year, 11, day));
    if (week !== 1) return week;
  }
}

// The counter columns the app reads at `now`: this week (and the week before, its fallback), this month, last
// month, this year and last year.
function seededPeriods(now) {
  const [week, month, year] = periodKeys(now);
  const previousWeek = weekKey(new Date(now.getFullYear(), now.getMonth(), now.getDate() - 7, 12));
  return { week, previousWeek, month, lastMonth: lastMonthKey(now), year, lastYear: lastYearKey(now) };
}

module.exports = { weekOfYear, weekKey, monthKey, yearKey, periodKeys, lastMonthKey, lastYearKey, weeksInYear, seededPeriods };

if (require.main === module) {
  const out = {};
  for (const iso of process.argv.slice(2)) {
    const date = new Date(iso);
    if (Number.isNaN(date.getTime())) {
      console.error(`not a date: ${iso}`);
      process.exit(2);
    }
    out[iso] = seededPeriods(date);
  }
  console.log(JSON.stringify(out));
}
