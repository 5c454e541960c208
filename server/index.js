'use strict';
// Local Parse Server for Tesvane: the catalogue API, the "like" cloud function, the media files and the
// remote-config document, all on one loopback port. Settings come from the environment (tesvane-server sets them).

const fs = require('fs');
const http = require('http');
const path = require('path');
const { defaultRemoteConfig } = require('./remote-config-defaults');

const env = process.env;
const host = env.TESVANE_SERVER_HOST || '127.0.0.1';
const port = Number(env.TESVANE_SERVER_PORT || 1337);
const mountPath = '/parse/tesvane-new';
const dataDir = path.resolve(env.TESVANE_SERVER_DATA || path.join(__dirname, '.data'));
const mediaDir = path.join(dataDir, 'media');
const remoteConfigFile = path.join(dataDir, 'remote-config.json');
const appStoreFile = path.join(dataDir, 'app-store.json');
const defaultAppStoreRecords = { 'com.tesvane.app': { version: '1.0', trackId: 1440000001 } };

function required(name) {
  const value = env[name];
  if (!value) {
    console.error(`tesvane server: ${name} is not set`);
    process.exit(2);
  }
  return value;
}

const appId = required('TESVANE_APP_ID');
const clientKey = required('TESVANE_CLIENT_KEY');
const masterKey = required('TESVANE_MASTER_KEY');
const databaseURI = required('TESVANE_DATABASE_URI');

fs.mkdirSync(mediaDir, { recursive: true });
if (!fs.existsSync(remoteConfigFile)) {
  fs.writeFileSync(remoteConfigFile, JSON.stringify(defaultRemoteConfig(), null, 2) + '\n');
}
// Parse Server's default log folder and the files adapter's uploads are relative to the working directory, which is
// fixed before the modules load.
process.chdir(dataDir);

const express = require('express');
const { ParseServer } = require('parse-server');
const FSFilesAdapter = require('@parse/fs-files-adapter');
const { schemaDefinitions } = require('./schema');

async function main() {
  const serverURL = `http://127.0.0.1:${port}${mountPath}`;
  const parseServer = new ParseServer({
    appId,
    clientKey,
    // The JavaScript SDK (used by the benchmarks) sends its key as the JavaScript key: the same public value.
    javascriptKey: clientKey,
    masterKey,
    // The master key is for the seeder and the integration tests on this machine only.
    masterKeyIps: ['127.0.0.1', '::1'],
    databaseURI,
    serverURL,
    publicServerURL: serverURL,
    cloud: path.join(__dirname, 'cloud', 'main.js'),
    filesAdapter: new FSFilesAdapter({ filesSubDirectory: 'parse' }),
    // Seeded rows get stable ids so that demos and tests can name them.
    allowCustomObjectId: true,
    allowClientClassCreation: false,
    enableAnonymousUsers: false,
    enableProductPurchaseLegacyApi: false,
    fileUpload: {
      enableForPublic: false,
      enableForAnonymousUser: false,
      enableForAuthenticatedUser: false,
      allowedFileUrlDomains: [],
    },
    // The coming defaults of this Parse Server line, taken now.
    readOnlyMasterKeyIps: ['127.0.0.1', '::1'],
    pages: { encodePageParamHeaders: true },
    requestComplexity: {
      includeDepth: 10,
      includeCount: 100,
      subqueryDepth: 10,
      queryDepth: 10,
      graphQLDepth: 20,
      graphQLFields: 200,
      batchRequestLimit: 100,
    },
    protectedFieldsOwnerExempt: false,
    protectedFieldsTriggerExempt: true,
    protectedFieldsSaveResponseExempt: false,
    installation: { duplicateDeviceTokenActionEnforceAuth: true },
    allowAggregationForReadOnlyMasterKey: false,
    logsFolder: path.join(dataDir, 'logs'),
    schema: {
      definitions: schemaDefinitions(),
      strict: false,
      deleteExtraFields: false,
      recreateModifiedFields: false,
      lockSchemas: false,
    },
    logLevel: env.TESVANE_LOG_LEVEL || 'warn',
    verbose: false,
  });
  await parseServer.start();

  const app = express();
  app.disable('x-powered-by');
  app.use(mountPath, parseServer.app);
  // Wallpaper images, badges, icons and live videos; express static answers Range requests for resumed downloads.
  app.use('/media', express.static(mediaDir, { fallthrough: false, index: false, dotfiles: 'deny' }));
  // The remote-config document is read afresh on every request so tests can change it while the server runs.
  app.get('/remote-config.json', (req, res) => {
    fs.readFile(remoteConfigFile, 'utf8', (err, text) => {
      if (err) {
        res.status(500).json({ error: 'remote config unreadable' });
        return;
      }
      try {
        JSON.parse(text);
      } catch (e) {
        res.status(500).json({ error: 'remote config is not valid JSON' });
        return;
      }
      res.type('application/json').set('Cache-Control', 'no-store').send(text);
    });
  });
  // The App Store's lookup service, for the application's own record: its store id and newest version.
  // <data>/app-store.json ({"<bundle id>": {"version": ..., "trackId": ...}}) overrides the built-in record.
  app.get('/lookup', (req, res) => {
    const bundleId = typeof req.query.bundleId === 'string' ? req.query.bundleId : '';
    fs.readFile(appStoreFile, 'utf8', (err, text) => {
      let records = defaultAppStoreRecords;
      if (!err) {
        try {
          const parsed = JSON.parse(text);
          if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) records = parsed;
        } catch (e) {
          res.status(500).json({ error: 'app-store.json is not valid JSON' });
          return;
        }
      }
      const record = Object.prototype.hasOwnProperty.call(records, bundleId) ? records[bundleId] : null;
      const results = record ? [{ bundleId, version: String(record.version), trackId: Number(record.trackId) }] : [];
      res.set('Cache-Control', 'no-store').json({ resultCount: results.length, results });
    });
  });
  app.get('/health', (req, res) => res.json({ status: 'ok' }));

  const httpServer = http.createServer(app);
  httpServer.listen(port, host);
  httpServer.on('listening', () => {
    console.log(`tesvane server listening on http://${host}:${port} (parse at ${mountPath})`);
  });
  httpServer.on('error', (err) => {
    console.error(`tesvane server: cannot listen on ${host}:${port}: ${err.message}`);
    process.exit(1);
  });
  const shutdown = () => {
    httpServer.close(() => process.exit(0));
    setTimeout(() => process.exit(0), 3000).unref();
  };
  process.on('SIGTERM', shutdown);
  process.on('SIGINT', shutdown);
}

main().catch((err) => {
  console.error('tesvane server failed to start:', err && err.stack ? err.stack : err);
  process.exit(1);
});
