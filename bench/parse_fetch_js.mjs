// The catalogue fetch made with the JavaScript SDK (the `parse` npm package of server/), for comparison with
// parse_fetch_bench. Prints one JSON line: records, runs, CPU milliseconds per fetch, records per second.
//   node bench/parse_fetch_js.mjs [envFile] [runs]
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const envFile = process.argv[2] || join(process.env.TESVANE_SERVER_DATA || join(root, 'server', '.data'), 'env');
const runs = Number(process.argv[3] || 5);

const env = Object.fromEntries(
  readFileSync(envFile, 'utf8')
    .split('\n')
    .filter((line) => line.includes('='))
    .map((line) => [line.slice(0, line.indexOf('=')), line.slice(line.indexOf('=') + 1)]),
);

const require = createRequire(join(root, 'server', 'package.json'));
const Parse = require('parse/node');
Parse.initialize(env.TESVANE_APP_ID, env.TESVANE_CLIENT_KEY);
Parse.serverURL = env.TESVANE_SERVER_URL;

const keys = ['savesCount', 'categories', 'order', 'availableFrom', 'ipadRetina_RU', 'selectedCountries', 'titles',
  'isSecretWallpaper'];

async function fetchCatalogue() {
  const query = new Parse.Query('Wallpaper');
  query.limit(10000);
  query.skip(0);
  query.select(...keys);
  query.exists('availableFrom');
  query.exists('order');
  query.descending('order');
  const results = await query.find();
  // Read every selected key once, as the app reads its records.
  let touched = 0;
  for (const r of results) for (const k of keys) if (r.get(k) !== undefined) touched++;
  return { count: results.length, touched };
}

await fetchCatalogue(); // warm-up: connection, JIT
let cpuMicros = 0;
let wallMs = 0;
let records = 0;
for (let i = 0; i < runs; i++) {
  const cpu = process.cpuUsage();
  const start = performance.now();
  const { count } = await fetchCatalogue();
  wallMs += performance.now() - start;
  const used = process.cpuUsage(cpu);
  cpuMicros += used.user + used.system;
  records = count;
}
console.log(JSON.stringify({
  client: 'parse-js ' + JSON.parse(readFileSync(join(root, 'server', 'node_modules', 'parse', 'package.json'))).version,
  records,
  runs,
  cpuMsPerFetch: cpuMicros / runs / 1000,
  recordsPerSecond: (records * runs) / (wallMs / 1000),
}));
