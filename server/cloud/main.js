'use strict';
// Cloud code: the save report "like" and the guards of the beta sign-up class.

const { REGION_TABLES } = require('../schema');
const { parsePeriodKeys } = require('./period-keys');

const WORLD_TABLE = 'Saves3';
const OBJECT_ID = /^[A-Za-z0-9]{1,32}$/;

function invalid(message) {
  return new Parse.Error(Parse.Error.VALIDATION_ERROR, message);
}

// One writer at a time per top-table row, so two saves of a new wallpaper cannot both create its row.
const rowLocks = new Map();
async function withRowLock(key, work) {
  const previous = rowLocks.get(key) || Promise.resolve();
  let release;
  const current = new Promise((resolve) => (release = resolve));
  const chained = previous.then(() => current);
  rowLocks.set(key, chained);
  await previous;
  try {
    return await work();
  } finally {
    release();
    if (rowLocks.get(key) === chained) rowLocks.delete(key);
  }
}

async function addSaves(table, wallpaperId, keys) {
  return withRowLock(`${table}/${wallpaperId}`, async () => {
    const query = new Parse.Query(table);
    query.equalTo('wallpaperIDString', wallpaperId);
    query.ascending('createdAt');
    let row = await query.first({ useMasterKey: true });
    if (!row) {
      row = new Parse.Object(table);
      row.set('wallpaperIDString', wallpaperId);
    }
    for (const key of keys) row.increment(key, 1);
    await row.save(null, { useMasterKey: true });
    return row;
  });
}

Parse.Cloud.define('like', async (request) => {
  const params = request.params || {};
  const { id, region } = params;
  if (typeof id !== 'string' || !OBJECT_ID.test(id)) {
    throw invalid('"id" must be a wallpaper object id');
  }
  if (typeof region !== 'string' || !REGION_TABLES.includes(region)) {
    throw invalid(`"region" must be one of ${REGION_TABLES.join(', ')}`);
  }
  const parsed = parsePeriodKeys(params.keys, new Date());
  if (parsed.error) {
    throw invalid(parsed.error);
  }
  const wallpaper = await new Parse.Query('Wallpaper').get(id, { useMasterKey: true }).catch((err) => {
    if (err && err.code === Parse.Error.OBJECT_NOT_FOUND) return undefined;
    throw err;
  });
  if (!wallpaper) {
    throw new Parse.Error(Parse.Error.OBJECT_NOT_FOUND, `no wallpaper with id ${id}`);
  }

  await addSaves(WORLD_TABLE, id, parsed.keys);
  await addSaves(region, id, parsed.keys);
  wallpaper.increment('savesCount', 1);
  await wallpaper.save(null, { useMasterKey: true });
  return { id, keys: parsed.keys, region, savesCount: wallpaper.get('savesCount') };
});

// Beta sign-ups: one per address, clean values only.
const EMAIL = /^[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4}$/;
const MAX_FIELD = 200;

Parse.Cloud.beforeSave('TestUsersForOmbrel', async (request) => {
  if (request.master) return;
  const object = request.object;
  if (!object.isNew()) throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, 'sign-ups cannot be changed');
  for (const field of object.dirtyKeys()) {
    if (!['name', 'surname', 'email'].includes(field)) throw invalid(`unexpected field "${field}"`);
  }
  for (const field of ['name', 'surname', 'email']) {
    const value = object.get(field);
    if (typeof value !== 'string' || value.length === 0 || value.length > MAX_FIELD || /\s/.test(value)) {
      throw invalid(`"${field}" must be a non-empty text without spaces`);
    }
  }
  if (!EMAIL.test(object.get('email'))) throw invalid('"email" is not a valid address');
  const existing = await new Parse.Query('TestUsersForOmbrel')
    .equalTo('email', object.get('email'))
    .first({ useMasterKey: true });
  if (existing) throw new Parse.Error(Parse.Error.DUPLICATE_VALUE, 'this email already exists');
});

// Clients may only ask whether one address is registered; the list of sign-ups stays private.
Parse.Cloud.beforeFind('TestUsersForOmbrel', (request) => {
  if (request.master) return;
  const where = request.query.toJSON().where || {};
  const keys = Object.keys(where);
  if (keys.length !== 1 || keys[0] !== 'email' || typeof where.email !== 'string') {
    throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, 'sign-ups can only be looked up by one email address');
  }
  // A fresh query, so no keys, order or limit of the client's survive.
  return new Parse.Query('TestUsersForOmbrel').equalTo('email', where.email).select('email').limit(1);
});

// On PostgreSQL a descending order puts rows without the column first, where the document store the catalogue was
// designed on puts them last: a top list ordered by a period would fill up with wallpapers never saved in that
// period. Rows without the ordered period column are left out instead.
for (const table of [WORLD_TABLE, ...REGION_TABLES]) {
  Parse.Cloud.beforeFind(table, (request) => {
    const order = request.query.toJSON().order;
    if (typeof order !== 'string') return;
    for (const field of order.split(',')) {
      const key = field.startsWith('-') ? field.slice(1) : field;
      if (field.startsWith('-') && /^(w\d+_\d+|m\d+_\d+|y\d+)$/.test(key)) request.query.exists(key);
    }
  });
}
