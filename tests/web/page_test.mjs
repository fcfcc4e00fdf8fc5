// The web edition's page in a real browser (Debian's chromium, driven by
// playwright-core): the native program's dialogue scripts typed into it
// from file:// and from a local web server give the native program's bytes;
// the price file lasts across reloads and browser restarts and moves to and
// from the disk byte for byte; the terminal's keys behave as a terminal's.
//
// Usage: node [--test-name-pattern=NAME] page_test.mjs SITE NATIVE_PROGRAM
// SITE is the built folder (build/web/site), NATIVE_PROGRAM the native
// program the bytes are compared with.
import { spawnSync } from 'node:child_process';
import { cp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import vm from 'node:vm';
import { chromium } from 'playwright-core';
import {
  commandLine, loadScript, nativeSessions, pasteIntoTerminal, runNative, same, saveScript, scratchFolders,
  serveSite, typeScript, using, waitForProgram,
} from './support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const axeSource = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const { site, native, fileUrl } = commandLine('usage: node page_test.mjs SITE NATIVE_PROGRAM');
const { scratch, newFolder } = await scratchFolders('loomledger-web-');
let expected;
before(async () => {
  expected = await nativeExpectations();
});
after(() => rm(scratch, { recursive: true, force: true }));

async function nativeExpectations() {
  const first = await newFolder();
  await runNative(native, '6\n8\n', first);
  return {
    ...await nativeSessions(native, newFolder),
    defaultFile: await readFile(path.join(first, 'weavery.dat'), 'latin1'),
    tables: await runNative(native, '5\n5\n8\n', await newFolder()),
    table: await runNative(native, '5\n8\n', await newFolder()),
    edited: await runNative(native, '1\n1\n10\n', await newFolder()),
    endedAtPrompt: await runNative(native, '1\n1\n', await newFolder()),
  };
}

// --- The page.

const launchOptions = { executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] };
const viewport = { width: 900, height: 640 };
// A phone, as Chromium emulates one.
const phone = { viewport: { width: 412, height: 800 }, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true };

// A browser for the test, with a private profile or with `profile`, a
// folder it keeps (Chromium installs nothing from a private window).
const withChromium = (use) => using(chromium.launch(launchOptions), use);
const withProfile = (profile, use) =>
  using(chromium.launchPersistentContext(profile, { ...launchOptions, viewport }), use);
const withServer = (use) => using(serveSite(site), use);
const serverUrl = (server) => `http://127.0.0.1:${server.address().port}/`;

// What the page reports as going wrong, in its console or uncaught, is
// kept in `page.troubles`.
async function openPage(context, url = fileUrl) {
  const page = await context.newPage();
  page.troubles = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.troubles.push(message.text());
  });
  page.on('pageerror', (error) => page.troubles.push(error.message));
  await page.goto(url);
  return page;
}

// A desktop's keyboard: key codes, the text from the keys.
const desktopKeyboard = (page) => ({
  type: (text) => page.keyboard.type(text),
  enter: () => page.keyboard.press('Enter'),
});

// The keeper's typing of `script` (typeScript) on `keyboard`.
const typeInto = (page, script, keyboard = desktopKeyboard(page)) =>
  typeScript({ wait: () => waitForProgram(page), ...keyboard }, script);

// A phone's keyboard, as Chromium gets one from Android: every key a key
// code 229 ("Unidentified") around its text or its edit, each sent at once
// after the one before, as a quick thumb types. With `composing` a line is
// composed as it is typed, and committed whole.
async function phoneKeyboard(page, composing) {
  const cdp = await page.context().newCDPSession(page);
  const phoneKey = (type, commands = []) => cdp.send('Input.dispatchKeyEvent',
    { type, windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229, key: 'Unidentified', commands });
  const key = (around) => [phoneKey('rawKeyDown', around.commands), around.text !== undefined &&
    cdp.send('Input.insertText', { text: around.text }), phoneKey('keyUp')];
  return {
    type: async (text) => {
      if (!composing) {
        await Promise.all([...text].flatMap((character) => key({ text: character })));
        return;
      }
      const sent = [];
      for (let end = 1; end <= text.length; ++end) {
        sent.push(cdp.send('Input.imeSetComposition',
          { text: text.slice(0, end), selectionStart: end, selectionEnd: end }));
      }
      sent.push(cdp.send('Input.insertText', { text }));
      await Promise.all(sent);
    },
    enter: () => Promise.all(key({ commands: ['insertNewline'] })),
    backspace: () => Promise.all(key({ commands: ['deleteBackward'] })),
  };
}

const output = (page) => page.evaluate(() => window.loomledger.output());

// After any button the keeper types on in the terminal.
async function expectTerminalFocused(page, after) {
  const focused = await page.evaluate(() => document.activeElement.className);
  if (!focused.includes('xterm-helper-textarea')) throw new Error(`${after}: the focus is on "${focused}"`);
}

// Once the page's folder is kept for use offline: its service worker, its
// cache filled, serves the page.
async function keptForOffline(page) {
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null,
    { timeout: 10000 }).catch(() => { throw new Error('the page is not kept for use offline'); });
}

async function download(page) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  await expectTerminalFocused(page, 'the download');
  return readFile(await file.path());
}

async function choose(page, file) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#open')]);
  await chooser.setFiles(file);
  await page.waitForFunction(() => window.loomledger.state() !== 'busy', null, { polling: 1 });
  await expectTerminalFocused(page, `opening ${path.basename(file)}`);
}

// The release's version and the files kept, as the build wrote them into
// the site's service worker (`source`).
function keptByTheServiceWorker(source) {
  const scope = 'https://host/';
  const worker = { registration: { scope }, addEventListener: () => {} };
  const [cache, files] = vm.runInNewContext(`${source}\n[kCache, kFiles];`, { self: worker });
  return { version: cache.slice(`loomledger ${scope} `.length).split(' ')[0], files: [...files] };
}

// --- The checks.

const kMainMenu = 'What would you like to change?\n1) Raw Material Costs\n2) Dye Costs\n' +
  '3) Production Costs\n4) Adjust Buy/Sell Prices\n5) Show End Prices\n6) Save Current Prices\n' +
  '7) Load Saved Prices\n8) Quit the Loomledger\n';

async function sessionFromAnyOrigin(context, url) {
  const page = await openPage(context, url);
  same(await typeInto(page, saveScript), 'ended', 'the end of the save session');
  same(await output(page), expected.saved, 'the save session');
  same((await download(page)).toString('latin1'), expected.file, 'the downloaded weavery.dat');
  same(JSON.stringify(page.troubles), '[]', `what went wrong in the page from ${url}`);
  return page;
}

test('Page.SessionFromTheDiskMatchesTheNativeProgram', () => withChromium(async (browser) => {
  await sessionFromAnyOrigin(await browser.newContext({ viewport }), fileUrl);
}));

test('Page.SessionFromAWebServerMatchesTheNativeProgram', () => withServer((server) =>
  withChromium(async (browser) => {
    await sessionFromAnyOrigin(await browser.newContext({ viewport }), serverUrl(server));
  })));

// The program's start hands emscripten its WebAssembly decoded, through
// names of emscripten's script that a later one may not have: where one
// is missing the hook stays out, and emscripten's own loading starts the
// program instead. Where the browser lacks its own base64 decoder, or will
// not compile the WebAssembly there and then, the hook takes the longer
// way (`browserLacks`, run in the page before the program's script).
test('Page.StartsWithoutTheHookWhereEmscriptenLacksItsNames', () => withChromium(async (browser) => {
  const context = await browser.newContext({ viewport });
  for (const { missing, browserLacks, hooked } of [
    { missing: null, hooked: 'function' },
    { missing: 'tryParseAsDataURI', hooked: 'undefined' },
    { missing: 'abort', hooked: 'undefined' },
    { browserLacks: 'delete Uint8Array.fromBase64;', hooked: 'function' },
    {
      browserLacks: 'WebAssembly.Module = function () { throw new RangeError("compile it in the background"); };',
      hooked: 'function',
    },
  ]) {
    const folder = await newFolder('starting');
    await cp(site, folder, { recursive: true });
    if (missing) {
      const script = path.join(folder, 'loomledger.js');
      const parts = (await readFile(script, 'utf8')).split(`function ${missing}(`);
      same(parts.length, 2, `the definitions of ${missing} in the program's script`);
      await writeFile(script, parts.join(`function ${missing}Renamed(`));
    }
    if (browserLacks) {
      const index = path.join(folder, 'index.html');
      const parts = (await readFile(index, 'utf8')).split('<script src="loomledger.js">');
      same(parts.length, 2, 'the program\'s script in the page');
      await writeFile(index, parts.join(`<script>${browserLacks}</script><script src="loomledger.js">`));
    }
    const page = await sessionFromAnyOrigin(context, pathToFileURL(path.join(folder, 'index.html')).href);
    same(await page.evaluate(() => typeof window.Module.instantiateWasm), hooked,
      `the hook without ${missing || browserLacks}`);
  }
}));

// Served over HTTP, the page is an app Chromium may install, and after
// one visit it runs the sessions with the network gone and the server
// stopped.
test('Page.RunsOfflineAfterOneVisit', async () => {
  const profile = await newFolder('offline');
  await withServer((server) => withProfile(profile, async (context) => {
    const url = serverUrl(server);
    const page = await openPage(context, url);
    same(await waitForProgram(page), 'line', 'the first menu');
    await keptForOffline(page);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    same(JSON.stringify(installabilityErrors), '[]', 'what keeps the page from being installed');
    server.close();
    server.closeAllConnections();
    await context.setOffline(true);
    await sessionFromAnyOrigin(context, url);
  }));
});

// A new folder on the host (a release) is fetched whole on the next
// visit and replaces the one kept: the visit after runs it offline, and
// the old one is no longer kept. The service worker keeps every file of
// the folder.
test('Page.ANewFolderReplacesTheKeptOne', async () => {
  const built = keptByTheServiceWorker(await readFile(path.join(site, 'service_worker.js'), 'utf8'));
  const folder = (await readdir(site)).filter((name) => name !== 'service_worker.js').sort();
  same(JSON.stringify(built.files), JSON.stringify(['./', ...folder]), 'the files the service worker keeps');
  const newer = path.join(scratch, 'newer-site');
  await cp(site, newer, { recursive: true });
  const changed = (file, from, to) => readFile(path.join(newer, file), 'utf8')
    .then((text) => writeFile(path.join(newer, file), text.replace(from, to)));
  await changed('index.html', '<title>Loomledger</title>', '<title>Loomledger, newer</title>');
  // Its service worker written as the build writes it, from the changed files.
  const project = path.join(here, '..', '..');
  const written = spawnSync('cmake', [`-DTEMPLATE=${path.join(project, 'web', 'service_worker.js.in')}`,
    `-DSITE=${newer}`, `-DVERSION=${built.version}`, `-DFILES=${built.files.slice(1).join('|')}`,
    '-P', path.join(project, 'cmake', 'web_service_worker.cmake')]);
  if (written.status !== 0) throw new Error(`the new service worker: ${written.stderr}`);
  await withServer((server) => withChromium(async (browser) => {
    const context = await browser.newContext({ viewport });
    const url = serverUrl(server);
    const caching = () => page.evaluate(() => caches.keys());
    let page = await openPage(context, url);
    await keptForOffline(page);
    const old = await caching();
    same(String(old.length), '1', `the caches after the first visit: ${old}`);
    server.root = newer;
    page = await openPage(context, url);
    for (const started = Date.now(); ;) {
      const names = await caching();
      if (names.length === 1 && names[0] !== old[0]) break;
      if (Date.now() - started > 10000) throw new Error(`the caches after the release: ${names}`);
      await page.waitForTimeout(20);
    }
    server.close();
    server.closeAllConnections();
    await context.setOffline(true);
    page = await openPage(context, url);
    same(await page.title(), 'Loomledger, newer', 'the page offline after the release');
    same(await waitForProgram(page), 'line', 'the first menu of the new folder');
  }));
});

// The page's store outlives the page and the browser; its own "Start
// again" starts the program afresh.
test('Page.SaveLastsAcrossReloadsAndBrowserRestarts', async () => {
  const profile = await newFolder('profile');
  await withProfile(profile, async (context) => {
    const page = await sessionFromAnyOrigin(context, fileUrl);
    await page.click('#restart');
    same(await typeInto(page, loadScript), 'ended', 'the end of the load session');
    same(await output(page), expected.loaded, 'loading after a reload');
  });
  await withProfile(profile, async (context) => {
    const again = await openPage(context);
    same(await typeInto(again, loadScript), 'ended', 'the end of the load session');
    same(await output(again), expected.loaded, 'loading in a new browser');
  });
});

// Tabs share the store as programs share a disk: a load or a download
// in any tab gets the last save of any tab, whenever the tab was opened.
test('Page.EveryTabLoadsTheLastSaveOfAnyTab', () => withChromium(async (browser) => {
  const context = await browser.newContext({ viewport });
  const loading = await openPage(context);
  const savingLater = await openPage(context);
  same(await waitForProgram(loading), 'line', 'the first menu of a tab opened before the save');
  const saving = await sessionFromAnyOrigin(context, fileUrl);
  same(await typeInto(loading, loadScript), 'ended', 'the end of the load session');
  same(await output(loading), expected.loaded, 'loading the other tab\'s save');
  same((await download(loading)).toString('latin1'), expected.file, 'the download after another tab saved');
  // The last writer wins, in the tab that saved first too.
  same(await typeInto(savingLater, '6\n'), 'line', 'the menu after the later save');
  same((await download(saving)).toString('latin1'), expected.defaultFile, 'the download after a later save');
}));

// A phone's keyboard types what the keeper typed: each key once, in
// order, whole, its Backspace and Enter as a desktop's, whether its text
// comes key by key or composed a line at a time.
test('Page.APhoneKeyboardTypesTheNativeSessions', () => withChromium(async (browser) => {
  const context = await browser.newContext(phone);
  for (const composing of [false, true]) {
    const page = await openPage(context);
    const keyboard = await phoneKeyboard(page, composing);
    const how = composing ? 'composed' : 'key by key';
    same(await typeInto(page, saveScript, keyboard), 'ended', `the end of the save session, ${how}`);
    same(await output(page), expected.saved, `the save session, ${how}`);
    const editing = await openPage(context);
    const edit = await phoneKeyboard(editing, composing);
    same(await waitForProgram(editing), 'line', 'the first menu');
    for (const keys of [['9', 'Backspace', '1'], ['1'], ['1', '0', '0', 'Backspace']]) {
      for (const typed of keys) await (typed === 'Backspace' ? edit.backspace() : edit.type(typed));
      await edit.enter();
      same(await waitForProgram(editing), 'line', `the wait after ${keys}`);
    }
    same(await output(editing), expected.edited, `the edited lines, ${how}`);
  }
  const [input] = await (await openPage(context)).$$('.xterm-helper-textarea');
  for (const [name, value] of [['autocomplete', 'off'], ['autocorrect', 'off'], ['autocapitalize', 'off'],
    ['spellcheck', 'false']]) {
    same(await input.getAttribute(name), value, `the input element's ${name}`);
  }
}));

// The prices a keeper saved with the earlier page, whose store kept the
// file as a record of emscripten's IDBFS (its bytes an Int8Array, in a
// database named after the folder), load.
test('Page.LoadsWhatTheEarlierPageSaved', () => withChromium(async (browser) => {
  const context = await browser.newContext({ viewport });
  const page = await openPage(context);
  same(await waitForProgram(page), 'line', 'the first menu');
  await page.evaluate((bytes) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/loomledger', window.Module.loomledgerStore.version);
    request.onupgradeneeded = () => {
      request.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = () => {
      const transaction = request.result.transaction(['FILE_DATA'], 'readwrite');
      transaction.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33188, contents: new Int8Array(bytes) },
        '/loomledger/weavery.dat');
      transaction.oncomplete = resolve;
      transaction.onerror = reject;
    };
    request.onerror = reject;
  }), [...Buffer.from(expected.file, 'latin1')]);
  same(await typeInto(page, loadScript), 'ended', 'the end of the load session');
  same(await output(page), expected.loaded, 'loading what the earlier page saved');
}));

// A file of any other size is refused and replaces nothing.
test('Page.OpensANativePriceFileAndRefusesOthers', () => withChromium(async (browser) => {
  const page = await openPage(await browser.newContext({ viewport }));
  const files = await newFolder('files');
  const good = path.join(files, 'weavery.dat');
  await writeFile(good, Buffer.from(expected.file, 'latin1'));
  await choose(page, good);
  for (const size of [0, 75, 77]) {
    const bad = path.join(files, `weavery-${size}.dat`);
    await writeFile(bad, Buffer.alloc(size, 7));
    await choose(page, bad);
    const message = await page.textContent('#message');
    if (!message.includes('nothing was replaced')) throw new Error(`a ${size}-byte file: "${message}"`);
  }
  same(await typeInto(page, loadScript), 'ended', 'the end of the load session');
  same(await output(page), expected.loaded, 'loading the native file');
}));

// A browser that keeps no store for the page (storage turned off): the
// program still runs, and a save says it failed, as a native one would,
// and leaves nothing behind.
test('Page.ASaveTheBrowserCannotKeepSaysSo', () => withChromium(async (browser) => {
  const context = await browser.newContext({ viewport });
  await context.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
  const page = await openPage(context);
  // The failed save is undone: the load after it finds no file.
  same(await typeInto(page, '7\n6\n7\n'), 'line', 'the menu after the load');
  const shown = await output(page);
  let at = 0;
  for (const message of ['\nFile not loaded: No such file or directory.\n\n',
    '\nFile not saved: Input/output error.\n\n', '\nFile not loaded: No such file or directory.\n\n']) {
    at = shown.indexOf(message, at);
    if (at < 0) throw new Error(`no ${JSON.stringify(message)} in turn in ${JSON.stringify(shown)}`);
    at += message.length;
  }
}));

// A browser that stops keeping the store (its quota reached, say): the
// failed save puts the previous file back, as the store still has it.
test('Page.ASaveTheBrowserStopsKeepingLeavesThePreviousFile', () => withChromium(async (browser) => {
  const page = await openPage(await browser.newContext({ viewport }));
  same(await typeInto(page, '6\n'), 'line', 'the menu after the first save');
  // The browser's own refusal: its quota reached.
  await page.evaluate(() => {
    IDBObjectStore.prototype.put = () => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
  });
  same(await typeInto(page, '1\n1\n5\n4\n6\n'), 'line', 'the menu after the failed save');
  if (!(await output(page)).endsWith('\nFile not saved: Input/output error.\n\n' + kMainMenu)) {
    throw new Error(`the failed save not reported: ${JSON.stringify((await output(page)).slice(-300))}`);
  }
  same((await download(page)).toString('latin1'), expected.defaultFile, 'the file after a failed save');
}));

// Modifiers alone are no key; a cursor or function key is one; a key
// typed ahead of a pause ends it; a pasted block is typed line by line.
test('Page.PauseTakesOneWholeKey', () => withChromium(async (browser) => {
  const page = await openPage(await browser.newContext({ viewport }));
  same(await waitForProgram(page), 'line', 'the first wait');
  await page.keyboard.type('5');
  await page.keyboard.press('Enter');
  same(await waitForProgram(page), 'key', 'the first pause');
  for (const modifier of ['Shift', 'Control', 'Alt', 'Meta']) {
    await page.keyboard.press(modifier);
    same(await page.evaluate(() => window.loomledger.state()), 'key', `after ${modifier} alone`);
  }
  await page.keyboard.press('ArrowUp');
  same(await waitForProgram(page), 'key', 'the second pause');
  await page.keyboard.press('F5');
  same(await waitForProgram(page), 'line', 'the menu after the table');
  // The second table's pauses take the typed-ahead "z" and the line end
  // after it, as a terminal would; "8" then quits.
  await page.evaluate(pasteIntoTerminal, '5\nz\n8\n');
  same(await waitForProgram(page), 'ended', 'the end');
  same(await output(page), expected.tables, 'two tables');
}));

// The moment Enter or the key hands the input over, the program is busy:
// a driver never types into a wait that is already over.
test('Page.StateLeavesTheWaitAtOnce', () => withChromium(async (browser) => {
  const page = await openPage(await browser.newContext({ viewport }));
  for (const [waiting, typed] of [['line', '5\n'], ['key', 'x']]) {
    same(await waitForProgram(page), waiting, `the wait for "${typed}"`);
    same(await page.evaluate(pasteIntoTerminal, typed), 'busy', `the state as "${typed}" is handed over`);
  }
}));

// The terminal takes the window's width as the window changes, and the
// table's rows fit in one line each from 80 columns on.
test('Page.TerminalFitsTheWindow', () => withChromium(async (browser) => {
  const context = await browser.newContext({ viewport });
  // The width of one character cell, as xterm.js measures it.
  await context.addInitScript(() => {
    window.cellWidth = () => {
      const measure = document.querySelector('.xterm-char-measure-element');
      return measure.getBoundingClientRect().width / measure.textContent.length;
    };
  });
  const page = await openPage(context);
  same(await typeInto(page, '5\n'), 'key', 'the pause');
  for (const width of [1200, 500, 900]) {
    await page.setViewportSize({ width, height: viewport.height });
    // Within a character or two of the terminal's box (and its
    // scroll bar), whatever the font.
    await page.waitForFunction(() => {
      const box = document.getElementById('terminal').getBoundingClientRect();
      const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
      return screen.right <= box.right && box.width - screen.width < 2 * cellWidth() + 30;
    }, null, { timeout: 5000 });
  }
  const columns = await page.evaluate(() =>
    Math.round(document.querySelector('.xterm-screen').getBoundingClientRect().width / cellWidth()));
  if (columns < 80) throw new Error(`${columns} columns at 900 pixels`);
  const rows = await page.$$eval('.xterm-rows > div', (lines) => lines.map((line) => line.textContent));
  if (!rows.some((row) => /^Fine Blue Cloth +\| +0 \| +0 \| +0 \| *$/.test(row))) {
    throw new Error(`no whole row of the table in ${JSON.stringify(rows)}`);
  }
}));

// On a phone's screen, from 320 pixels wide: no line of the program's
// wraps, the prices of eleven characters' width included; the text stays
// legible; every column can be seen, scrolling sideways where the
// terminal is wider than the screen; the buttons take one line.
test('Page.NothingWrapsOnAPhone', () => withChromium(async (browser) => {
  for (const width of [320, 360, 412]) {
    const context = await browser.newContext({ ...phone, viewport: { width, height: 700 } });
    const page = await openPage(context);
    same(await waitForProgram(page), 'line', 'the first menu');
    const barOnOneLine = await page.evaluate(() => {
      const bar = document.getElementById('bar').getBoundingClientRect();
      const buttons = [...document.querySelectorAll('#bar button:not([hidden])')]
        .map((button) => button.getBoundingClientRect());
      return buttons.every((button) => button.top === buttons[0].top) && bar.height < 2 * buttons[0].height;
    });
    if (!barOnOneLine) throw new Error(`at ${width} pixels the buttons take more than a line`);
    same(await typeInto(page, saveScript), 'ended', `the end of the save session at ${width} pixels`);
    same(await output(page), expected.saved, `the save session at ${width} pixels`);
    const shown = await page.evaluate(() => {
      const buffer = window.loomledger.terminal.buffer.active;
      const wrapped = [];
      for (let row = 0; row < buffer.length; ++row) {
        if (buffer.getLine(row).isWrapped) wrapped.push(buffer.getLine(row - 1).translateToString());
      }
      const box = document.getElementById('terminal');
      box.scrollLeft = box.scrollWidth;
      return {
        wrapped,
        font: parseFloat(getComputedStyle(document.querySelector('.xterm-rows')).fontSize),
        right: document.querySelector('.xterm-screen').getBoundingClientRect().right,
      };
    });
    if (shown.wrapped.length > 0) throw new Error(`at ${width} pixels these wrap: ${JSON.stringify(shown.wrapped)}`);
    if (shown.font < 10) throw new Error(`a ${shown.font}-pixel font at ${width} pixels`);
    if (shown.right > width + 1) throw new Error(`at ${width} pixels the terminal ends at ${shown.right}, out of reach`);
    await context.close();
  }
}));

// On a phone the terminal is tapped: at a prompt the tap brings up the
// keyboard (the input element takes the focus), at the pause it turns
// the page, as a key does.
test('Page.ATapTurnsThePage', () => withChromium(async (browser) => {
  const page = await openPage(await browser.newContext(phone));
  const tapTerminal = async () => {
    const box = await page.locator('#terminal').boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  };
  same(await waitForProgram(page), 'line', 'the first menu');
  await page.evaluate(() => document.activeElement.blur());
  await tapTerminal();
  await expectTerminalFocused(page, 'a tap at the menu');
  same(await typeInto(page, '5\n'), 'key', 'the first pause');
  // Each tap shows the next page: the program waits no more where it was.
  const pauses = () => page.evaluate(() => window.loomledger.output().split('Press any key').length - 1);
  for (const [after, next] of [[1, 'key'], [2, 'line']]) {
    await tapTerminal();
    await page.waitForFunction((count) => window.loomledger.output().split('Press any key').length - 1 > count ||
      window.loomledger.state() !== 'key', after, { timeout: 5000 }).catch(() => {});
    same(await waitForProgram(page), next, `the wait after tap ${after}`);
    same(String(await pauses()), String(Math.min(after + 1, 2)), `the pages shown after tap ${after}`);
  }
  same(await typeInto(page, '8\n'), 'ended', 'the end');
  same(await output(page), expected.table, 'a table paged by taps');
}));

// A screen reader finds the program's lines, the table's rows included,
// in the accessibility tree; new output goes to a live region; whenever
// the program waits, the line it waits on is said once, however long the
// output before it; and axe-core finds nothing against WCAG 2.2 A and AA
// at the first menu, at a pause and at the end.
test('Page.AScreenReaderHearsTheProgram', () => withChromium(async (browser) => {
  const context = await browser.newContext({ viewport });
  // Every text a live region that speaks (not hidden, not turned off)
  // takes on: an atomic one's whole, another's as it is added.
  await context.addInitScript(() => {
    window.announced = [];
    const speaking = (node) => {
      const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
      const region = element && element.closest('[aria-live]');
      return region && region.getAttribute('aria-live') !== 'off' && !region.closest('[aria-hidden="true"]')
        ? region : null;
    };
    new MutationObserver((changes) => {
      for (const change of changes) {
        const region = speaking(change.target);
        if (!region) continue;
        const text = region.getAttribute('aria-atomic') === 'true' ? region.textContent
          : change.type === 'characterData' ? change.target.textContent
            : [...change.addedNodes].map((node) => node.textContent).join('');
        if (text.trim() !== '') window.announced.push(text);
      }
    }).observe(document, { childList: true, characterData: true, subtree: true });
  });
  const page = await openPage(context);
  const cdp = await page.context().newCDPSession(page);
  const heard = async () => {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    return nodes.filter((node) => !node.ignored && node.name).map((node) => node.name.value).join('\n');
  };
  // The terminal draws, and so fills the tree, at the next frame.
  const expectHeard = async (pattern, where) => {
    for (const started = Date.now(); !pattern.test(await heard());) {
      if (Date.now() - started > 5000) throw new Error(`${where}: no ${pattern} in the accessibility tree`);
      await page.waitForTimeout(20);
    }
  };
  // Said last, and once: xterm.js reads out what it draws as it fills
  // the tree with it, so any second saying has come by then.
  const expectAwaited = async (line, where) => {
    await page.waitForFunction((text) => {
      const said = document.getElementById('awaited').lastElementChild;
      return said !== null && said.textContent === text;
    }, line, { timeout: 5000 }).catch(() => { throw new Error(`${where}: "${line}" not said`); });
    await page.waitForFunction((text) =>
      document.querySelector('.xterm-accessibility-tree').textContent.includes(text), line, { timeout: 5000 });
    const times = await page.evaluate((text) => {
      const count = window.announced.filter((said) => said.includes(text)).length;
      window.announced = [];
      return count;
    }, line);
    same(String(times), '1', `${where}: the times "${line}" was said`);
  };
  const expectLive = (text, where) => page.waitForFunction((said) =>
    [...document.querySelectorAll('[aria-live]:not([aria-live="off"])')]
      .some((region) => !region.closest('[aria-hidden="true"]') && region.textContent.includes(said)),
  text, { timeout: 5000 }).catch(() => { throw new Error(`${where}: "${text}" not in a live region`); });
  const expectNoViolations = async (where) => {
    await page.addScriptTag({ content: axeSource });
    const { violations } = await page.evaluate(() => axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
    }));
    if (violations.length > 0) {
      throw new Error(`${where}: ${JSON.stringify(violations.map((v) => [v.id, v.nodes.map((n) => n.target)]))}`);
    }
  };

  same(await waitForProgram(page), 'line', 'the first menu');
  await expectHeard(/What would you like to change\?/, 'the first menu');
  await expectAwaited('8) Quit the Loomledger', 'the first menu');
  await expectNoViolations('the first menu');
  same(await typeInto(page, '1\n'), 'line', 'the costs menu');
  await expectLive('What costs would you like to edit?', 'the costs menu');
  // What came since the last line said, a line an element; a page of the
  // table counted.
  const said = () => page.$$eval('#awaited > *', (lines) => JSON.stringify(lines.map((line) => line.textContent)));
  same(await said(), JSON.stringify(['What costs would you like to edit?', '1) Hemp : 0', '2) Old Man\'s Beard : 0',
    '3) Mineral Prices', '4) Return to Main Menu']), 'what is said at the costs menu');
  same(await typeInto(page, '1\n'), 'line', 'the prompt');
  await expectAwaited('New Hemp price:', 'the prompt');
  same(await typeInto(page, '1\n4\n5\n'), 'key', 'the pause');
  await expectHeard(/\nFine Blue Cloth +\| +\d+ \| +\d+ \| +\d+ \|\n/, 'the pause');
  await expectAwaited('Press any key to continue', 'the pause');
  same(await said(), JSON.stringify(['20 lines written: read them in the terminal.', 'Press any key to continue']),
    'what is said at the pause');
  await expectNoViolations('the pause');
  same(await typeInto(page, '8\n'), 'ended', 'the end');
  await expectNoViolations('the end');
}));

// Backspace and Ctrl-U edit the line; Ctrl-D ends the input at a menu and
// at a prompt; the page then says the program has ended.
test('Page.EditsTheLineAndEndsOnCtrlD', () => withChromium(async (browser) => {
  const context = await browser.newContext({ viewport });
  const page = await openPage(context);
  for (const keys of [['9', '9', 'Control+U', '1'], ['7', 'Backspace', '1'], ['1', '0']]) {
    same(await waitForProgram(page), 'line', 'a menu or prompt');
    for (const key of keys) await page.keyboard.press(key);
    await page.keyboard.press('Enter');
  }
  same(await waitForProgram(page), 'line', 'the menu after the value');
  await page.keyboard.press('Control+D');
  same(await waitForProgram(page), 'ended', 'Ctrl-D at a menu');
  same(await output(page), expected.edited, 'the edited lines');
  if (!(await page.isVisible('#restart'))) throw new Error('no "Start again" once ended');
  if (!(await page.textContent('#message')).includes('ended')) throw new Error('the end not said');

  const prompt = await openPage(context);
  same(await typeInto(prompt, '1\n1\n'), 'line', 'the prompt');
  await prompt.keyboard.press('Control+D');
  same(await waitForProgram(prompt), 'ended', 'Ctrl-D at a prompt');
  same(await output(prompt), expected.endedAtPrompt, 'the end at a prompt');
}));
