'use strict';
// Demo media: wallpaper images in every device variant, badges, icons, short live videos, onboarding art and the
// legal pages, generated into the data directory once and reused by every later seed.

const fs = require('fs');
const os = require('os');
const path = require('path');
const sharp = require('sharp');
const { makeQuickTimeMovie } = require('./quicktime');

// Device variants of a still image: the suffix the app puts before ".jpg" and the pixel size of that screen.
// "" is the unsuffixed original (retina iPads other than the 12.9-inch), "-42" the watch, "-mini" a thumbnail.
const VARIANTS = Object.freeze([
  { suffix: '', width: 1536, height: 2048 },
  { suffix: '-4', width: 640, height: 960 },
  { suffix: '-5', width: 640, height: 1136 },
  { suffix: '-6', width: 750, height: 1334 },
  { suffix: '-6p', width: 1242, height: 2208 },
  { suffix: '-x', width: 1125, height: 2436 },
  { suffix: '-m', width: 768, height: 1024 },
  { suffix: '-pro', width: 2048, height: 2732 },
  { suffix: '-42', width: 312, height: 390 },
  { suffix: '-mini', width: 200, height: 356 },
]);

const POOL_SIZE = 60;
const LIVE_COUNT = 8;
const PROMO_COUNT = 2;
const BADGES = Object.freeze(['NEW', 'HOT', 'TOP', 'OLD']);
const CATEGORY_ICONS = Object.freeze(['nature', 'cities', 'space', 'abstract', 'animals', 'cars', 'minimal', 'seasons']);
const LINK_ICONS = 4;

const pad = (n, width) => String(n).padStart(width, '0');
const poolName = (n) => `wp-${pad(n, 3)}`;
const liveName = (n) => `live-${pad(n, 2)}`;
const promoName = (n) => `promo-${n}`;

function escapeXml(text) {
  return String(text).replace(/[<>&"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

function hueOf(seed) {
  return Math.round((seed * 137.508) % 360);
}

// A diagonal gradient with a large number and a small caption naming the file, so each variant is recognisable.
function stillSvg({ width, height, hue, big, caption }) {
  const fontBig = Math.round(Math.min(width * 0.38, (width * 1.15) / big.length, height * 0.3));
  const fontSmall = Math.max(10, Math.round(width * 0.05));
  return Buffer.from(`<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}">
  <defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">
    <stop offset="0" stop-color="hsl(${hue},75%,62%)"/><stop offset="1" stop-color="hsl(${(hue + 70) % 360},65%,22%)"/>
  </linearGradient></defs>
  <rect width="100%" height="100%" fill="url(#g)"/>
  <text x="50%" y="48%" font-family="DejaVu Sans, sans-serif" font-weight="bold" font-size="${fontBig}"
        fill="#fff" fill-opacity="0.92" text-anchor="middle" dominant-baseline="central">${escapeXml(big)}</text>
  <text x="50%" y="${Math.round(height * 0.9)}" font-family="DejaVu Sans, sans-serif" font-size="${fontSmall}"
        fill="#fff" text-anchor="middle">${escapeXml(caption)}</text>
</svg>`);
}

function badgeSvg(text, hue) {
  return Buffer.from(`<svg xmlns="http://www.w3.org/2000/svg" width="300" height="110">
  <rect x="5" y="5" width="290" height="100" rx="50" fill="hsl(${hue},80%,50%)" stroke="#fff" stroke-width="6"/>
  <text x="150" y="57" font-family="DejaVu Sans, sans-serif" font-weight="bold" font-size="56" fill="#fff"
        text-anchor="middle" dominant-baseline="central">${escapeXml(text)}</text>
</svg>`);
}

function iconSvg(letter, hue) {
  return Buffer.from(`<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96">
  <circle cx="48" cy="48" r="44" fill="hsl(${hue},70%,45%)"/>
  <text x="48" y="50" font-family="DejaVu Sans, sans-serif" font-weight="bold" font-size="48" fill="#fff"
        text-anchor="middle" dominant-baseline="central">${escapeXml(letter)}</text>
</svg>`);
}

function exists(file) {
  try {
    return fs.statSync(file).size > 0;
  } catch {
    return false;
  }
}

// Writes through a temporary name so an interrupted run never leaves a half file that later runs would keep.
async function writeOnce(file, produce) {
  if (exists(file)) return false;
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const tmp = `${file}.tmp-${process.pid}`;
  const data = await produce();
  fs.writeFileSync(tmp, data);
  fs.renameSync(tmp, file);
  return true;
}

async function runPool(tasks, limit) {
  let next = 0;
  let made = 0;
  async function worker() {
    while (next < tasks.length) {
      const task = tasks[next++];
      if (await task()) made++;
    }
  }
  await Promise.all(Array.from({ length: Math.min(limit, tasks.length) }, worker));
  return made;
}

function stillTasks(mediaDir, dir, name, hue, big) {
  return VARIANTS.map(({ suffix, width, height }) => () =>
    writeOnce(path.join(mediaDir, dir, `${name}${suffix}.jpg`), () =>
      sharp(stillSvg({ width, height, hue, big, caption: `${name}${suffix || ' original'} ${width}x${height}` }))
        .jpeg({ quality: 70 })
        .toBuffer(),
    ),
  );
}

async function movieFrames({ hue, label, count, width, height }) {
  const frames = [];
  for (let i = 0; i < count; i++) {
    // A bright band sweeps down the picture so the clip visibly moves.
    const y = Math.round(((i + 0.5) / count) * height);
    const svg = Buffer.from(`<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}">
      <rect width="100%" height="100%" fill="hsl(${(hue + i * 6) % 360},70%,40%)"/>
      <rect x="0" y="${y - 20}" width="${width}" height="40" fill="#fff" fill-opacity="0.35"/>
      <text x="50%" y="45%" font-family="DejaVu Sans, sans-serif" font-weight="bold" font-size="${Math.round(width * 0.2)}"
            fill="#fff" text-anchor="middle" dominant-baseline="central">${escapeXml(label)}</text>
      <text x="50%" y="62%" font-family="DejaVu Sans, sans-serif" font-size="${Math.round(width * 0.08)}"
            fill="#fff" text-anchor="middle">${i + 1}/${count}</text></svg>`);
    frames.push(await sharp(svg).jpeg({ quality: 60 }).toBuffer());
  }
  return frames;
}

function movieTask(file, hue, label) {
  return () =>
    writeOnce(file, async () => {
      const width = 360;
      const height = 640;
      const frames = await movieFrames({ hue, label, count: 12, width, height });
      return makeQuickTimeMovie({ frames, width, height, fps: 6 });
    });
}

function legalPage(title) {
  return `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>${title}</title></head>
<body><h1>${title}</h1><p>Demo text served by the local Tesvane server.</p></body></html>
`;
}

// Bumped whenever the generated pictures change, so older caches are made again.
const MEDIA_VERSION = '2';
const GENERATED_DIRS = ['wallpapers', 'live', 'promo', 'onboarding', 'badges', 'icons', 'legal'];

function dropOutdatedMedia(mediaDir) {
  const stamp = path.join(mediaDir, '.media-version');
  let version = '';
  try {
    version = fs.readFileSync(stamp, 'utf8').trim();
  } catch {
    // no stamp yet
  }
  if (version === MEDIA_VERSION) return;
  for (const dir of GENERATED_DIRS) fs.rmSync(path.join(mediaDir, dir), { recursive: true, force: true });
}

// Generates every missing media file; answers how many files were made.
async function ensureMedia(mediaDir) {
  dropOutdatedMedia(mediaDir);
  const tasks = [];
  for (let n = 1; n <= POOL_SIZE; n++) tasks.push(...stillTasks(mediaDir, 'wallpapers', poolName(n), hueOf(n), String(n)));
  for (let n = 1; n <= LIVE_COUNT; n++) {
    tasks.push(...stillTasks(mediaDir, 'live', liveName(n), hueOf(100 + n), `LIVE ${n}`));
    tasks.push(movieTask(path.join(mediaDir, 'live', `${liveName(n)}.MOV`), hueOf(100 + n), `LIVE ${n}`));
  }
  for (let n = 1; n <= PROMO_COUNT; n++) tasks.push(...stillTasks(mediaDir, 'promo', promoName(n), hueOf(200 + n), `PROMO ${n}`));
  tasks.push(...stillTasks(mediaDir, 'onboarding', 'screen1', hueOf(301), 'HELLO'));
  tasks.push(...stillTasks(mediaDir, 'onboarding', 'screen2', hueOf(302), 'LIVE'));
  tasks.push(movieTask(path.join(mediaDir, 'onboarding', 'screen2.mp4'), hueOf(302), 'LIVE'));
  tasks.push(movieTask(path.join(mediaDir, 'onboarding', 'instructions.mp4'), hueOf(303), 'HOW'));
  BADGES.forEach((text, i) =>
    tasks.push(() =>
      writeOnce(path.join(mediaDir, 'badges', `badge-${text.toLowerCase()}.png`), () =>
        sharp(badgeSvg(text, hueOf(400 + i))).png().toBuffer(),
      ),
    ),
  );
  CATEGORY_ICONS.forEach((slug, i) =>
    tasks.push(() =>
      writeOnce(path.join(mediaDir, 'icons', `category-${slug}.png`), () =>
        sharp(iconSvg(slug[0].toUpperCase(), hueOf(500 + i))).png().toBuffer(),
      ),
    ),
  );
  for (let n = 1; n <= LINK_ICONS; n++) {
    tasks.push(() =>
      writeOnce(path.join(mediaDir, 'icons', `link-${n}.png`), () => sharp(iconSvg(String(n), hueOf(600 + n))).png().toBuffer()),
    );
  }
  for (const [file, title] of [
    ['privacy.html', 'Privacy Policy'],
    ['terms.html', 'Terms of Use'],
    ['sister.html', 'Our sister app'],
    ['developer.html', 'Apps by the makers of Tesvane'],
  ]) {
    tasks.push(() => writeOnce(path.join(mediaDir, 'legal', file), async () => legalPage(title)));
  }
  const made = await runPool(tasks, Math.max(2, os.cpus().length));
  fs.mkdirSync(mediaDir, { recursive: true });
  fs.writeFileSync(path.join(mediaDir, '.media-version'), `${MEDIA_VERSION}\n`);
  return made;
}

module.exports = {
  ensureMedia,
  VARIANTS,
  POOL_SIZE,
  LIVE_COUNT,
  PROMO_COUNT,
  CATEGORY_ICONS,
  poolName,
  liveName,
  promoName,
};
