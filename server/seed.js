'use strict';
// Wipes and rebuilds the demo catalogue through the REST API with the master key.
//   node seed.js [--size N] [--maintenance]
// The first 60 wallpapers carry every kind of record the app handles (upcoming, secret, live, country-limited,
// badged, uncategorised, non-positive order...); any further ones are plain wallpapers reusing the image pool.
// A description of what was seeded is written to <data>/seed.json for demos and tests.

const fs = require('fs');
const path = require('path');
const media = require('./media');
const { REGION_TABLES, LANGUAGES, capitalized } = require('./schema');
const { defaultRemoteConfig } = require('./remote-config-defaults');
const { seededPeriods } = require('./period-calendar');

const env = process.env;
const port = Number(env.TESVANE_SERVER_PORT || 1337);
const dataDir = path.resolve(env.TESVANE_SERVER_DATA || path.join(__dirname, '.data'));
const mediaDir = path.join(dataDir, 'media');
const mediaURL = env.TESVANE_MEDIA_URL || `http://media.localhost:${port}/media`;
const apiURL = `http://127.0.0.1:${port}/parse/tesvane-new`;
const appId = env.TESVANE_APP_ID;
const masterKey = env.TESVANE_MASTER_KEY;

const HOUR = 3600e3;
const DAY = 24 * HOUR;
const BATCH = 50;
const PARALLEL_BATCHES = 4;

function usage(message) {
  if (message) console.error(`seed: ${message}`);
  console.error('usage: seed.js [--size N] [--maintenance]');
  process.exit(2);
}

function parseArgs(argv) {
  const options = { size: 60, maintenance: false };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--maintenance') options.maintenance = true;
    else if (arg === '--size' || arg.startsWith('--size=')) {
      const value = arg === '--size' ? argv[++i] : arg.slice('--size='.length);
      if (!/^[1-9]\d*$/.test(value || '') || Number(value) > 100000) usage('--size takes a whole number from 1 to 100000');
      options.size = Number(value);
    } else usage(`unknown argument ${arg}`);
  }
  return options;
}

async function api(method, route, body) {
  const response = await fetch(`${apiURL}${route}`, {
    method,
    headers: { 'X-Parse-Application-Id': appId, 'X-Parse-Master-Key': masterKey, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  let json;
  try {
    json = text ? JSON.parse(text) : {};
  } catch {
    throw new Error(`${method} ${route}: HTTP ${response.status}: ${text.slice(0, 200)}`);
  }
  if (!response.ok) throw new Error(`${method} ${route}: HTTP ${response.status}: ${json.error || text.slice(0, 200)}`);
  return json;
}

const parseDate = (date) => ({ __type: 'Date', iso: date.toISOString() });

// Creates rows with their own object ids, BATCH at a time, a few batches in flight.
async function createAll(className, rows) {
  const batches = [];
  for (let i = 0; i < rows.length; i += BATCH) batches.push(rows.slice(i, i + BATCH));
  let next = 0;
  async function worker() {
    while (next < batches.length) {
      const batch = batches[next++];
      const answer = await api('POST', '/batch', {
        requests: batch.map((row) => ({ method: 'POST', path: `/parse/tesvane-new/classes/${className}`, body: row })),
      });
      const failed = answer.find((item) => item.error);
      if (failed) throw new Error(`creating ${className}: ${JSON.stringify(failed.error)}`);
    }
  }
  await Promise.all(Array.from({ length: Math.min(PARALLEL_BATCHES, batches.length) }, worker));
}

// A small deterministic generator so every seed of the same size gives the same numbers.
function random(seed) {
  let state = seed >>> 0 || 1;
  return () => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) / 4294967296;
  };
}

const wallpaperId = (n) => `Wp${String(n).padStart(8, '0')}`;

const CATEGORIES = [
  { id: 'CatNature1', icon: 'nature', name: 'Nature', ru: 'Природа', de: 'Natur', es: 'Naturaleza', fr: 'Nature', order: 1 },
  { id: 'CatCities1', icon: 'cities', name: 'Cities', ru: 'Города', de: 'Städte', es: 'Ciudades', fr: 'Villes', order: 2, isNew: true },
  { id: 'CatSpace01', icon: 'space', name: 'Space', ru: 'Космос', de: 'Weltraum', es: 'Espacio', fr: 'Espace', order: 3 },
  { id: 'CatAbstr01', icon: 'abstract', name: 'Abstract', ru: 'Абстракция', de: 'Abstrakt', es: 'Abstracto', fr: 'Abstrait', order: 4 },
  { id: 'CatAnimal1', icon: 'animals', name: 'Animals', ru: 'Животные', de: 'Tiere', es: 'Animales', fr: 'Animaux', order: 5, isNew: true },
  // An empty localized name: the menu falls back to "name".
  { id: 'CatCars001', icon: 'cars', name: 'Cars', ru: '', de: 'Autos', es: 'Coches', fr: 'Voitures', order: 6 },
  // No localized names at all.
  { id: 'CatMinim01', icon: 'minimal', name: 'Minimal', order: 7 },
  { id: 'CatSeason1', icon: 'seasons', name: 'Seasons', ru: 'Времена года', de: 'Jahreszeiten', es: 'Estaciones', fr: 'Saisons', order: 8 },
];
// A row without "name": the app does not load it.
const NAMELESS_CATEGORY = { id: 'CatHidden1', ru: 'Скрытая', order: 9 };

const TITLES = [
  { id: 'TitleNew01', badge: 'new', active: true },
  { id: 'TitleHot01', badge: 'hot', active: true },
  { id: 'TitleTop01', badge: 'top', active: true },
  // Without "isActive": the app does not load it.
  { id: 'TitleOld01', badge: 'old', active: false },
];

// Roles of the first wallpapers, by number (1 = highest order, the newest).
const UPCOMING = new Map([
  [2, 2 * HOUR],
  [4, 6 * HOUR],
  [8, 1 * DAY],
  [10, 2 * DAY],
  [14, 7 * DAY],
  [12, 3 * HOUR], // the upcoming secret one
]);
const SECRET = new Set([3, 12]);
const LIVE = [6, 11, 16, 21, 26, 36, 46, 56];
const COUNTRIES = new Map([
  [7, ['us', 'ca']],
  [15, ['ru']],
  [23, ['de', 'at', 'ch']],
  [31, ['jp']],
]);
const WALLPAPER_TITLES = new Map([
  [1, ['TitleNew01']],
  [5, ['TitleHot01']],
  [9, ['TitleTop01', 'TitleHot01']],
  [13, ['TitleOld01']],
]);
const LOWER_CASE_CATEGORIES = 17; // category ids written in lower case: membership ignores letter case
const NO_CATEGORIES = 19;
const WWW_HOST = 25; // image link with "www." in its host, which the app removes

function categoriesOf(n) {
  if (n === NO_CATEGORIES) return '';
  const ids = [CATEGORIES[n % CATEGORIES.length].id];
  if (n % 3 === 0) ids.push(CATEGORIES[(n + 3) % CATEGORIES.length].id);
  const text = ids.join(',');
  return n === LOWER_CASE_CATEGORIES ? text.toLowerCase() : text;
}

// The app reads "availableFrom" as local wall-clock time written in GMT, so release times are set from this
// machine's wall clock: an upcoming wallpaper stays upcoming for a device in this machine's time zone.
function buildWallpapers(size, now) {
  const rows = [];
  const wallClock = now.getTime() - now.getTimezoneOffset() * 60e3;
  const hourNow = Math.floor(wallClock / HOUR) * HOUR;
  for (let n = 1; n <= size; n++) {
    const live = LIVE.indexOf(n);
    const image =
      live >= 0
        ? `${mediaURL}/live/${media.liveName(live + 1)}.jpg`
        : `${mediaURL}/wallpapers/${media.poolName(((n - 1) % media.POOL_SIZE) + 1)}.jpg`;
    const availableFrom = UPCOMING.has(n) ? new Date(hourNow + UPCOMING.get(n)) : new Date(hourNow - (n * 6 + 24) * HOUR);
    const row = {
      objectId: wallpaperId(n),
      order: size - n - 1, // the two oldest get 0 and -1: no tall-screen variant for them
      savesCount: (n * 7919) % 500,
      categories: categoriesOf(n),
      availableFrom: parseDate(availableFrom),
      ipadRetina_RU: n === WWW_HOST ? image.replace('://', '://www.') : image,
    };
    if (SECRET.has(n)) row.isSecretWallpaper = true;
    if (COUNTRIES.has(n)) row.selectedCountries = COUNTRIES.get(n);
    if (WALLPAPER_TITLES.has(n)) row.titles = WALLPAPER_TITLES.get(n);
    if (live >= 0) row.Video = `${mediaURL}/live/${media.liveName(live + 1)}.MOV`;
    rows.push(row);
  }
  return rows;
}

function buildCategories() {
  const rows = CATEGORIES.map((c) => {
    const row = { objectId: c.id, name: c.name, order: c.order, iconNew: `${mediaURL}/icons/category-${c.icon}.png` };
    for (const code of LANGUAGES) if (c[code] !== undefined) row[`${code}Name`] = c[code];
    if (c.isNew) row.isNew = true;
    return row;
  });
  rows.push({ objectId: NAMELESS_CATEGORY.id, ruName: NAMELESS_CATEGORY.ru, order: NAMELESS_CATEGORY.order });
  return rows;
}

function buildTitles() {
  return TITLES.map((t) => {
    const row = { objectId: t.id, url: `${mediaURL}/badges/badge-${t.badge}.png` };
    if (t.active) row.isActive = true;
    return row;
  });
}

// The promos link into the sibling apps whose store ids the app's settings name (LiveAppStoreId, KaltoAppStoreId):
// when the sibling is not installed, a tap opens its store sheet instead.
function buildPromos() {
  return [
    { objectId: 'Promo00001', appName: 'tesvanelive://', wallpaperId: 'abc123', position: 2, text: 'promo_text_1' },
    { objectId: 'Promo00002', appName: 'kalto://', wallpaperId: 'xyz789', position: 6, text: 'promo_text_2' },
  ].map((p, i) => ({ ...p, ipadRetina_RU: `${mediaURL}/promo/${media.promoName(i + 1)}.jpg` }));
}

function buildLinks() {
  const titles = (en, others) => {
    const row = { titleEn: en };
    for (const [code, text] of Object.entries(others)) {
      if (LANGUAGES.includes(code)) row[`title${capitalized(code)}`] = text;
    }
    return row;
  };
  return [
    { objectId: 'Link000001', schemeKey: 'otherapp://', appStoreId: 1000000001, sort: 1, isActive: true, ...titles('Other Wallpapers', { ru: 'Другие обои', de: 'Andere Hintergründe' }) },
    // No store id: the web address is opened instead.
    { objectId: 'Link000002', schemeKey: 'sisterapp://', url: `${mediaURL}/legal/sister.html`, sort: 2, isActive: true, ...titles('Sister App', { ru: 'Сестринское приложение' }) },
    { objectId: 'Link000003', schemeKey: 'thirdapp://', appStoreId: 1000000003, sort: 3, isActive: true, ...titles('Ringtones', {}) },
    { objectId: 'Link000004', schemeKey: 'oldapp://', appStoreId: 1000000004, sort: 4, isActive: false, ...titles('Retired App', {}) },
  ].map((row, i) => ({ ...row, iconImage: `${mediaURL}/icons/link-${i + 1}.png` }));
}

function buildTopRows(wallpapers, periods, seed, share) {
  const next = random(seed);
  const keys = [...new Set(Object.values(periods))];
  const rows = [];
  for (const w of wallpapers) {
    if (next() >= share) continue;
    const row = { wallpaperIDString: w.objectId };
    for (const key of keys) row[key] = 1 + Math.floor(next() * 200);
    rows.push(row);
  }
  return rows;
}

async function purge(className) {
  await api('DELETE', `/purge/${className}`).catch((err) => {
    // A class that was never written has nothing to purge.
    if (!/does not exist|HTTP 400/.test(err.message)) throw err;
  });
}

function serverConfig(now, maintenance) {
  // Outside maintenance a window that ended two days ago is kept, so the catalogue-version rule stays in play.
  const start = maintenance ? new Date(now.getTime() - 60e3) : new Date(now.getTime() - 2 * DAY);
  const end = new Date(start.getTime() + (maintenance ? 60e3 : 0) + HOUR);
  return {
    dictionaryVersion: 1,
    isInviteUsers: false,
    showNewVersionWindow: false,
    showSplashScreenBeforeAd: false,
    splashScreenTimeoutInSeconds: 5,
    startUpdateTime: parseDate(start),
    endUpdateTime: parseDate(end),
  };
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  if (!appId || !masterKey) usage('TESVANE_APP_ID and TESVANE_MASTER_KEY must be set (run it through tesvane-server seed)');
  const started = Date.now();
  const now = new Date();

  const made = await media.ensureMedia(mediaDir);
  const mediaDone = Date.now();

  const classes = ['Wallpaper', 'PromoWallpapers', 'Category', 'WallpaperTitles', 'Saves3', ...REGION_TABLES, 'LinkCategory', 'TestUsersForOmbrel'];
  for (const className of classes) await purge(className);

  const wallpapers = buildWallpapers(options.size, now);
  const periods = seededPeriods(now);
  const topCandidates = wallpapers.slice(0, 300);
  const worldRows = buildTopRows(topCandidates, periods, 7, 0.7);
  // A row for a wallpaper that is not in the catalogue: the app skips it.
  worldRows.push({ wallpaperIDString: 'WpMissing1', [periods.week]: 999, [periods.month]: 999, [periods.year]: 999 });

  await createAll('Category', buildCategories());
  await createAll('WallpaperTitles', buildTitles());
  await createAll('PromoWallpapers', buildPromos());
  await createAll('LinkCategory', buildLinks());
  await createAll('Wallpaper', wallpapers);
  await createAll('Saves3', worldRows);
  const regionCounts = {};
  for (const [i, table] of REGION_TABLES.entries()) {
    const rows = buildTopRows(topCandidates, periods, 100 + i, 0.3);
    regionCounts[table] = rows.length;
    await createAll(table, rows);
  }
  await api('PUT', '/config', { params: serverConfig(now, options.maintenance) });
  fs.writeFileSync(path.join(dataDir, 'remote-config.json'), JSON.stringify(defaultRemoteConfig(mediaURL), null, 2) + '\n');

  const summary = {
    seededAt: now.toISOString(),
    size: options.size,
    maintenance: options.maintenance,
    mediaURL,
    wallpaperIdFormat: 'Wp + 8 digits, Wp00000001 has the highest order',
    upcoming: [...UPCOMING.keys()].filter((n) => n <= options.size).map(wallpaperId),
    secret: [...SECRET].filter((n) => n <= options.size).map(wallpaperId),
    live: LIVE.filter((n) => n <= options.size).map(wallpaperId),
    countryLimited: Object.fromEntries([...COUNTRIES].filter(([n]) => n <= options.size).map(([n, c]) => [wallpaperId(n), c])),
    titled: Object.fromEntries([...WALLPAPER_TITLES].filter(([n]) => n <= options.size).map(([n, t]) => [wallpaperId(n), t])),
    lowerCaseCategories: LOWER_CASE_CATEGORIES <= options.size ? wallpaperId(LOWER_CASE_CATEGORIES) : null,
    noCategories: NO_CATEGORIES <= options.size ? wallpaperId(NO_CATEGORIES) : null,
    wwwHost: WWW_HOST <= options.size ? wallpaperId(WWW_HOST) : null,
    nonPositiveOrder: wallpapers.filter((w) => w.order <= 0).map((w) => w.objectId),
    categories: CATEGORIES.map((c) => c.id),
    namelessCategory: NAMELESS_CATEGORY.id,
    titles: TITLES.map((t) => t.id),
    promos: ['Promo00001', 'Promo00002'],
    links: ['Link000001', 'Link000002', 'Link000003', 'Link000004'],
    periods,
    topRows: { Saves3: worldRows.length, ...regionCounts },
  };
  fs.writeFileSync(path.join(dataDir, 'seed.json'), JSON.stringify(summary, null, 2) + '\n');

  const seconds = (ms) => (ms / 1000).toFixed(1);
  console.log(
    `seeded ${options.size} wallpapers, ${CATEGORIES.length} categories, ${TITLES.length} badges, 2 promos, ` +
      `${worldRows.length} Saves3 rows and ${REGION_TABLES.length} region tables ` +
      `(periods ${Object.values(periods).join(' ')})${options.maintenance ? ', maintenance window active for an hour' : ''}`,
  );
  console.log(`media: ${made} files made in ${seconds(mediaDone - started)} s; catalogue in ${seconds(Date.now() - mediaDone)} s`);
  console.log(`details: ${path.join(dataDir, 'seed.json')}`);
}

main().catch((err) => {
  console.error(`seed failed: ${err.message}`);
  process.exit(1);
});
