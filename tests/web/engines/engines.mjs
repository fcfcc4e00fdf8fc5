// The engines a keeper's browser may be built on, each behind the same few
// verbs: Debian's Firefox ESR and Chromium (over WebDriver BiDi and the
// DevTools protocol, with puppeteer-core) and WebKitGTK's MiniBrowser (over
// WebDriver, with selenium-webdriver and WebKitWebDriver, under an X server
// of its own: run it in xvfb-run). Each opener takes a fresh profile
// folder; `run` calls a function in the page with JSON arguments and gives
// back its (awaited) result; `wait`, `type` and `enter` make the engine a
// keeper for typeScript.
import { spawn } from 'node:child_process';
import { constants } from 'node:fs';
import { access, readdir } from 'node:fs/promises';
import net from 'node:net';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { Builder, By, Key } from 'selenium-webdriver';

// Run in the page: what the program waits for, once it waits: 'line', 'key'
// or 'ended'.
function programWaits() {
  return new Promise((resolve) => {
    const look = () => {
      const state = window.loomledger && window.loomledger.state();
      if (state && state !== 'busy') resolve(state);
      else setTimeout(look, 1);
    };
    look();
  });
}

const viewport = { width: 900, height: 640 };
export const kWaitLimit = 30000;

async function openWithPuppeteer(browserOptions, profile) {
  const browser = await puppeteer.launch({
    ...browserOptions, headless: true, userDataDir: profile, defaultViewport: viewport,
  });
  const page = (await browser.pages())[0] || (await browser.newPage());
  return {
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    run: (action, ...values) => page.evaluate(action, ...values),
    wait: () => page.evaluate(programWaits),
    type: (text) => page.keyboard.type(text),
    enter: () => page.keyboard.press('Enter'),
    click: (selector) => page.click(selector),
    close: () => browser.close(),
  };
}

export const openFirefox = (profile) =>
  openWithPuppeteer({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr' }, profile);
export const openChromium = (profile) =>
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
export async function openWebKit(profile) {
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
      wait: () => driver.executeScript(programWaits),
      type: (text) => driver.actions().sendKeys(text).perform(),
      enter: () => driver.actions().sendKeys(Key.ENTER).perform(),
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
