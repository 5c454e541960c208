'use strict';
// Classes of the catalogue with their columns and class-level permissions. The server applies these at every start,
// so a fresh database has every class before anything is seeded.

// Weekly top tables of the world regions, in region order 1..8 (region 0 also reports "TopAnother").
const REGION_TABLES = Object.freeze([
  'TopNorthAmerica',
  'TopLatinAmerica',
  'TopAfrica',
  'TopMiddleEast',
  'TopEurope',
  'TopAsia',
  'TopPacific',
  'TopAnother',
]);

// Languages with a localized category name ("ruName") and a Discover title ("titleRu").
const LANGUAGES = Object.freeze(['ru', 'de', 'es', 'fr', 'it', 'pt', 'ja', 'ko', 'tr', 'zh']);

const nobody = {};
const everyone = { '*': true };

// Clients may read, only the master key writes.
const readOnly = Object.freeze({
  find: everyone,
  get: everyone,
  count: everyone,
  create: nobody,
  update: nobody,
  delete: nobody,
  addField: nobody,
  protectedFields: { '*': [] },
});

const str = { type: 'String' };
const num = { type: 'Number' };
const bool = { type: 'Boolean' };
const date = { type: 'Date' };
const arr = { type: 'Array' };

const closed = Object.freeze({
  find: nobody,
  get: nobody,
  count: nobody,
  create: nobody,
  update: nobody,
  delete: nobody,
  addField: nobody,
  protectedFields: { '*': [] },
});

function capitalized(code) {
  return code.charAt(0).toUpperCase() + code.slice(1);
}

function topTable(className) {
  // Period columns ("w12_2024", "m3_2024", "y2024") are added by the "like" function as saves arrive.
  return {
    className,
    fields: { wallpaperIDString: str },
    indexes: { [`${className}_wallpaperIDString`]: { wallpaperIDString: 1 } },
    classLevelPermissions: readOnly,
  };
}

function schemaDefinitions() {
  const categoryFields = { name: str, order: num, iconNew: str, isNew: bool };
  for (const code of LANGUAGES) categoryFields[`${code}Name`] = str;

  const linkFields = {
    schemeKey: str,
    appStoreId: num,
    url: str,
    titleEn: str,
    iconImage: str,
    isActive: bool,
    sort: num,
  };
  for (const code of LANGUAGES) linkFields[`title${capitalized(code)}`] = str;

  return [
    // Nobody signs in: the user classes stay closed to clients.
    { className: '_User', classLevelPermissions: closed },
    { className: '_Role', classLevelPermissions: closed },
    { className: '_Installation', classLevelPermissions: closed },
    {
      className: 'Wallpaper',
      fields: {
        order: num,
        savesCount: num,
        categories: str,
        availableFrom: date,
        ipadRetina_RU: str,
        selectedCountries: arr,
        titles: arr,
        isSecretWallpaper: bool,
        Video: str,
      },
      indexes: { Wallpaper_order: { order: 1 } },
      classLevelPermissions: readOnly,
    },
    {
      className: 'PromoWallpapers',
      fields: { appName: str, wallpaperId: str, ipadRetina_RU: str, position: num, text: str },
      classLevelPermissions: readOnly,
    },
    { className: 'Category', fields: categoryFields, classLevelPermissions: readOnly },
    { className: 'WallpaperTitles', fields: { url: str, isActive: bool }, classLevelPermissions: readOnly },
    topTable('Saves3'),
    ...REGION_TABLES.map(topTable),
    { className: 'LinkCategory', fields: linkFields, classLevelPermissions: readOnly },
    {
      // Beta sign-ups: anyone may sign up; reads are narrowed to one address by the cloud code.
      className: 'TestUsersForOmbrel',
      fields: { name: str, surname: str, email: str },
      indexes: { TestUsersForOmbrel_email: { email: 1 } },
      classLevelPermissions: {
        find: everyone,
        get: nobody,
        count: nobody,
        create: everyone,
        update: nobody,
        delete: nobody,
        addField: nobody,
        protectedFields: { '*': [] },
      },
    },
  ];
}

module.exports = { schemaDefinitions, REGION_TABLES, LANGUAGES, capitalized };
