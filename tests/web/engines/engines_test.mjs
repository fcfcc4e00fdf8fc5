// The web edition's page in the other engines a keeper's browser may be
// built on, Firefox ESR and WebKitGTK's MiniBrowser (./engines.mjs; run it
// in xvfb-run): the native program's sessions typed into the page give its
// bytes, the downloaded weavery.dat included, and a save outlasts a
// reload. Chromium has its own, wider test beside this folder
// (../page_test.mjs).
//
// Usage: node [--test-name-pattern=NAME] engines_test.mjs SITE NATIVE_PROGRAM
// SITE is the built folder (build/web/site), NATIVE_PROGRAM the native
// program the bytes are compared with.
import { rm } from 'node:fs/promises';
import { after, before, test } from 'node:test';
import {
  commandLine, loadScript, nativeSessions, same, saveScript, scratchFolders, serveSite, typeScript, using,
} from '../support.mjs';
import { kWaitLimit, openFirefox, openWebKit } from './engines.mjs';

const { site, native, fileUrl } = commandLine('usage: node engines_test.mjs SITE NATIVE_PROGRAM');
const { scratch, newFolder } = await scratchFolders('loomledger-engines-');
let expected;
before(async () => {
  expected = await nativeSessions(native, newFolder);
});
// The browsers' helper processes may still be writing their caches.
after(() => rm(scratch, { recursive: true, force: true, maxRetries: 10 }));

// The bytes "Download weavery.dat" hands the browser. How each engine then
// saves a download is its own affair, not the page's: the link's click is
// stopped and the file's bytes are read from what it would have saved.
async function download(engine) {
  await engine.run(() => {
    window.downloaded = new Promise((resolve) => {
      const makeUrl = URL.createObjectURL;
      URL.createObjectURL = function (blob) {
        blob.arrayBuffer().then((bytes) => resolve(Array.from(new Uint8Array(bytes))));
        return makeUrl.call(URL, blob);
      };
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        if (!this.download) click.call(this);
      };
    });
  });
  await engine.click('#download');
  return Buffer.from(await engine.run(() => window.downloaded)).toString('latin1');
}

const output = (engine) => engine.run(() => window.loomledger.output());

async function saveSession(engine) {
  same(await typeScript(engine, saveScript), 'ended', 'the end of the save session');
  same(await output(engine), expected.saved, 'the save session');
  same(await download(engine), expected.file, 'the downloaded weavery.dat');
}

const checks = {
  async SessionFromTheDiskMatchesTheNativeProgram(engine) {
    await engine.goto(fileUrl);
    await saveSession(engine);
  },

  // From a web server, the other origin a keeper opens the page from.
  SaveLastsAcrossAReload: (engine) => using(serveSite(site), async (server) => {
    await engine.goto(`http://127.0.0.1:${server.address().port}/`);
    await saveSession(engine);
    await engine.reload();
    same(await typeScript(engine, loadScript), 'ended', 'the end of the load session');
    same(await output(engine), expected.loaded, 'loading after a reload');
  }),
};

for (const [engineName, open] of Object.entries({ Firefox: openFirefox, WebKit: openWebKit })) {
  for (const [checkName, check] of Object.entries(checks)) {
    test(`${engineName}.${checkName}`,
      async () => using(open(await newFolder(engineName)), check, 2 * kWaitLimit));
  }
}
