// The web edition's page in the other engines a keeper's browser may be
// built on: Debian's Firefox ESR (over WebDriver BiDi, with puppeteer-core)
// and WebKitGTK's MiniBrowser (over WebDriver, with selenium-webdriver and
// WebKitWebDriver, under an X server of its own: run it in xvfb-run). The
// native program's sessions typed into the page give its bytes, the
// downloaded weavery.dat included, and a save outlasts a reload. Chromium
// has its own, wider test beside this folder (../page_test.mjs).
//
// Usage: node engines_test.mjs SITE NATIVE_PROGRAM [--only NAME] [--measure RUNS [--compare SITE,...]]
// SITE is the built folder (build/web/site), NATIVE_PROGRAM the native
// program the bytes are compared with; --only runs the tests whose names
// hold NAME. --measure times, in Chromium, Firefox and WebKit, the page's
// start to its first menu against the same page starting xterm.js alone
// (and against other builds' pages, --compare), instead of testing.
import { spawn } from 'node:child_process';
import { constants } from 'node:fs';
import { access, copyFile, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import net from 'node:net';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { Builder, By, Key } from 'selenium-webdriver';
import {
  commandLine, loadScript, median, nativeSessions, runNative, same, saveScript, scratchFolders, serveSite,
} from '../support.mjs';

const { site, native, fileUrl, options: { measure: measureRuns, compare: compared, only } } = commandLine(
  'usage: node engines_test.mjs SITE NATIVE_PROGRAM [--only NAME] [--measure RUNS [--compare SITE,...]]',
  ['measure', 'compare', 'only']);
const { scratch, newFolder } = await scratchFolders('loomledger-engines-');

// --- The engines, each behind the same few verbs. `run` calls a function
// in the page with JSON arguments and gives back its (awaited) result.

const viewport = { width: 900, height: 640 };
const kWaitLimit = 30000;

// Firefox for the checks; Chromium only for --measure, as the page test
// drives Chromium itself.
async function openWithPuppeteer(browserOptions, profile) {
  const browser = await puppeteer.launch({
    ...browserOptions, headless: true, userDataDir: profile, defaultViewport: viewport,
  });
  const page = (await browser.pages())[0] || (await browser.newPage());
  return {
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    run: (action, ...values) => page.evaluate(action, ...values),
    typeLine: async (text) => {
      await page.keyboard.type(text);
      await page.keyboard.press('Enter');
    },
    pressKey: () => page.keyboard.press('x'),
    click: (selector) => page.click(selector),
    close: () => browser.close(),
  };
}

const openFirefox = (profile) =>
  openWithPuppeteer({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr' }, profile);
const openChromium = (profile) =>
  openWithPuppeteer({ browser: 'chrome', executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] }, profile);

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function listening(port, service) {
  for (let tries = 0; tries < 200; ++tries) {
    if (service.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${service.exitCode}`);
    const connected = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => {
        socket.end();
        resolve(true);
      });
      socket.on('error', () => resolve(false));
    });
    if (connected) return;
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  throw new Error('WebKitWebDriver never listened');
}

// MiniBrowser keeps its store under the home and data folders it is given:
// a fresh one for each test.
async function openWebKit(profile) {
  const port = await freePort();
  const environment = { ...process.env, HOME: profile, XDG_DATA_HOME: path.join(profile, 'data'),
    XDG_CACHE_HOME: path.join(profile, 'cache'), XDG_CONFIG_HOME: path.join(profile, 'config'),
    // Its drawing would otherwise fill the cache after the browser is gone.
    MESA_SHADER_CACHE_DISABLE: 'true' };
  const service = spawn('/usr/bin/WebKitWebDriver', [`--port=${port}`],
    { env: environment, stdio: ['ignore', 'ignore', 'inherit'] });
  try {
    await listening(port, service);
    const driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: await miniBrowser(), args: ['--automation'] },
    }).build();
    await driver.manage().setTimeouts({ script: kWaitLimit });
    await driver.manage().window().setRect(viewport);
    return {
      goto: (url) => driver.get(url),
      reload: () => driver.navigate().refresh(),
      run: (action, ...values) => driver.executeScript(action, ...values),
      typeLine: (text) => driver.actions().sendKeys(text, Key.ENTER).perform(),
      pressKey: () => driver.actions().sendKeys('x').perform(),
      click: async (selector) => (await driver.findElement(By.css(selector))).click(),
      close: async () => {
        try {
          await driver.quit();
        } finally {
          await stop(service);
        }
      },
    };
  } catch (error) {
    await stop(service);
    throw error;
  }
}

function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  const exited = new Promise((resolve) => child.once('exit', resolve));
  child.kill();
  return exited;
}

// Debian puts it in the folder of the machine's architecture and of the
// WebKitGTK API version it ships, e.g. x86_64-linux-gnu/webkit2gtk-4.1.
async function miniBrowser() {
  for (const entry of await readdir('/usr/lib', { withFileTypes: true })) {
    if (!entry.isDirectory() || !entry.name.includes('-linux-')) continue;
    const folder = path.join('/usr/lib', entry.name);
    const versions = (await readdir(folder)).filter((name) => /^webkit2?gtk-[0-9.]+$/.test(name));
    for (const version of versions.sort().reverse()) {
      const binary = path.join(folder, version, 'MiniBrowser');
      try {
        await access(binary, constants.X_OK);
        return binary;
      } catch {
        // Not this version.
      }
    }
  }
  throw new Error('no MiniBrowser in /usr/lib/*-linux-*/webkit*gtk-*');
}

const engines = { Firefox: openFirefox, WebKit: openWebKit };

// --- Driving the page as a keeper would.

// What the program waits for once it waits: 'line', 'key' or 'ended'.
function waitForProgram(engine) {
  return engine.run(() => new Promise((resolve) => {
    const look = () => {
      const state = window.loomledger && window.loomledger.state();
      if (state && state !== 'busy') resolve(state);
      else setTimeout(look, 1);
    };
    look();
  }));
}

// Types each line of `script` when the program waits for a line, and a
// letter at each pause; then waits for the next wait.
async function typeScript(engine, script) {
  for (const text of script.split('\n').slice(0, -1)) {
    let state;
    while ((state = await waitForProgram(engine)) === 'key') await engine.pressKey();
    if (state !== 'line') throw new Error(`the program ${state} before "${text}" was typed`);
    await engine.typeLine(text);
  }
  return waitForProgram(engine);
}

const output = (engine) => engine.run(() => window.loomledger.output());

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

async function saveSession(engine, expected) {
  same(await typeScript(engine, saveScript), 'ended', 'the end of the save session');
  same(await output(engine), expected.saved, 'the save session');
  same(await download(engine), expected.file, 'the downloaded weavery.dat');
}

const checks = {
  async SessionFromTheDiskMatchesTheNativeProgram(engine, expected) {
    await engine.goto(fileUrl);
    await saveSession(engine, expected);
  },

  // From a web server, the other origin a keeper opens the page from.
  async SaveLastsAcrossAReload(engine, expected) {
    const server = await serveSite(site);
    try {
      await engine.goto(`http://127.0.0.1:${server.address().port}/`);
      await saveSession(engine, expected);
      await engine.reload();
      same(await typeScript(engine, loadScript), 'ended', 'the end of the load session');
      same(await output(engine), expected.loaded, 'loading after a reload');
    } finally {
      server.close();
    }
  },
};

// A wait that never ends fails the test instead of stopping CI.
function withinLimit(promise, what) {
  let timer;
  const limit = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no end after ${2 * kWaitLimit} ms`)), 2 * kWaitLimit);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

async function runChecks() {
  const expected = await nativeSessions(native, newFolder);
  let failed = 0;
  for (const [engineName, open] of Object.entries(engines)) {
    for (const [checkName, check] of Object.entries(checks)) {
      const name = `${engineName}.${checkName}`;
      if (only && !name.includes(only)) continue;
      try {
        const engine = await open(await newFolder(engineName));
        try {
          await withinLimit(check(engine, expected), name);
        } finally {
          await engine.close();
        }
        console.log(`ok      ${name}`);
      } catch (error) {
        ++failed;
        console.log(`FAILED  ${name}\n${error.stack || error}`);
      }
    }
  }
  return failed;
}

// --- Start time: the page against the same page starting xterm.js alone.

// Marks the moment the program first waits for a line, in the page's own
// clock from the start of its loading, whatever the driver's delays.
const kStartedMark = '<script>(function look() {' +
  " if (window.loomledger && window.loomledger.state() === 'line') window.startedAt = performance.now();" +
  ' else setTimeout(look, 0); })();</script>';

// A copy of `folder` whose page carries the mark.
async function markedCopy(folder) {
  const copy = await newFolder('measured');
  for (const name of await readdir(folder)) await copyFile(path.join(folder, name), path.join(copy, name));
  const page = (await readFile(path.join(folder, 'index.html'), 'utf8')).replace('<head>', `<head>\n${kStartedMark}`);
  await writeFile(path.join(copy, 'index.html'), page);
  return copy;
}

// The same page with xterm.js alone, no program and no page script of its
// own, showing the program's first screen.
async function xtermAlone() {
  const folder = await markedCopy(site);
  const firstScreen = await runNative(native, '', await newFolder());
  const starting = `<script>
  const term = new Terminal({ convertEol: true, cursorBlink: true, scrollback: 5000 });
  const fit = new FitAddon.FitAddon();
  term.loadAddon(fit);
  term.open(document.getElementById('terminal'));
  fit.fit();
  term.write(${JSON.stringify(firstScreen)});
  term.focus();
  window.loomledger = { state: () => 'line' };
</script>
</body>`;
  const page = (await readFile(path.join(folder, 'index.html'), 'utf8'))
    .replace(/<script src="(?!xterm\.js"|addon-fit\.js")[^"]*"><\/script>\n?/g, '').replace('</body>', starting);
  await writeFile(path.join(folder, 'index.html'), page);
  return folder;
}

async function startTime(engine, folder) {
  await engine.goto(pathToFileURL(path.join(folder, 'index.html')).href);
  return engine.run(() => new Promise((resolve) => {
    const look = () => (window.startedAt === undefined ? setTimeout(look, 5) : resolve(window.startedAt));
    look();
  }));
}

// Each engine loads the pages in turn, after one load of each not counted:
// the site's, xterm.js alone, and other builds' (`compared`, a list) if given.
async function measure(runs, compared) {
  const pages = { 'xterm.js alone': await xtermAlone(), page: await markedCopy(site) };
  for (const other of compared ? compared.split(',') : []) pages[other] = await markedCopy(path.resolve(other));
  for (const [engineName, open] of Object.entries({ Chromium: openChromium, ...engines })) {
    const engine = await open(await newFolder(engineName));
    const starts = Object.fromEntries(Object.keys(pages).map((name) => [name, []]));
    try {
      const order = Object.entries(pages);
      for (let run = 0; run <= runs; ++run) {
        for (const [name, folder] of order) {
          const start = await startTime(engine, folder);
          if (run > 0) starts[name].push(start);
        }
        // What the page before left behind (an open store, say) weighs on
        // the next: each page takes its turn after each other.
        order.push(order.shift());
      }
    } finally {
      await engine.close();
    }
    // The least time too: on a busy machine the others' work only adds.
    const alone = median(starts['xterm.js alone']);
    const aloneLeast = Math.min(...starts['xterm.js alone']);
    console.log(`${engineName}, the start to the first menu in ms, median of ${runs} and least:`);
    for (const [name, times] of Object.entries(starts)) {
      const least = Math.min(...times);
      console.log(`  ${median(times).toFixed(0).padStart(5)} ${(median(times) / alone).toFixed(2)}x` +
        `  ${least.toFixed(0).padStart(5)} ${(least / aloneLeast).toFixed(2)}x  ${name}`);
    }
  }
}

let failed = 0;
try {
  if (measureRuns) {
    await measure(Number(measureRuns), compared);
  } else {
    failed = await runChecks();
  }
} finally {
  // The browsers' helper processes may still be writing their caches.
  await rm(scratch, { recursive: true, force: true, maxRetries: 10 });
}
process.exit(failed ? 1 : 0);
