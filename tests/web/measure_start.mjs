// Times the web edition's page; a tool, not a test. By default, in
// Chromium, Firefox and WebKit (./engines/engines.mjs: run it in
// xvfb-run), its start to its first menu in the page's own clock, against
// the same page starting xterm.js alone with the page's terminal options
// (and against other builds' pages, --compare): medians of RUNS loads
// (21 unless given), every page loaded in turn. With --table, in Chromium
// as the page test drives it: the start as the driver sees it, and one
// whole table in the page against the native program's run.
//
// Usage: node measure_start.mjs SITE NATIVE_PROGRAM [--runs RUNS] [--compare SITE,...] [--table]
import { copyFile, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { openChromium, openFirefox, openWebKit } from './engines/engines.mjs';
import { commandLine, pasteIntoTerminal, runNative, scratchFolders, waitForProgram } from './support.mjs';

const { site, native, fileUrl, options } = commandLine(
  'usage: node measure_start.mjs SITE NATIVE_PROGRAM [--runs RUNS] [--compare SITE,...] [--table]',
  ['runs', 'compare'], ['table']);
const runs = Number(options.runs || 21);
const { scratch, newFolder } = await scratchFolders('loomledger-measure-');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// --- The start: the page against the same page starting xterm.js alone.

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

// The same page with xterm.js alone, its options the page's, no program
// and no page script of its own, showing the program's first screen.
async function xtermAlone() {
  const folder = await markedCopy(site);
  const firstScreen = await runNative(native, '', await newFolder());
  const starting = `<script src="terminal_options.js"></script>
<script>
  const term = new Terminal(loomledgerTerminalOptions);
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
async function measureStart(compared) {
  const pages = { 'xterm.js alone': await xtermAlone(), page: await markedCopy(site) };
  for (const other of compared ? compared.split(',') : []) pages[other] = await markedCopy(path.resolve(other));
  const engines = { Chromium: openChromium, Firefox: openFirefox, WebKit: openWebKit };
  for (const [engineName, open] of Object.entries(engines)) {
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

// --- A table, in Chromium as the page test drives it.

// Run in the page: the same table timed with no driver between, the
// typing pasted (`paste`), the program's waits looked at after each
// hand-over.
async function tableInThePage(paste) {
  const channel = new MessageChannel();
  const yieldOnce = () => new Promise((resolve) => {
    channel.port1.onmessage = resolve;
    channel.port2.postMessage(0);
  });
  const type = async (text) => {
    paste(text);
    do await yieldOnce(); while (window.loomledger.state() === 'busy');
  };
  const started = performance.now();
  await type('5\n');
  await type('x');
  await type('x');
  return performance.now() - started;
}

// Milliseconds from the page's load to its first menu, and from Enter on
// "5" to the menu after both pages of the table, in the page; the native
// program's whole run of the same.
async function measureTable() {
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  const starts = [];
  const tables = [];
  const roundTrips = [];
  const inPage = [];
  try {
    const context = await browser.newContext({ viewport: { width: 900, height: 640 } });
    for (let run = 0; run < runs; ++run) {
      const page = await context.newPage();
      const loaded = Date.now();
      await page.goto(fileUrl);
      await waitForProgram(page);
      starts.push(Date.now() - loaded);
      // What a key and the look at the state cost the driver by themselves.
      const pressed = Date.now();
      await page.keyboard.press('Shift');
      await waitForProgram(page);
      roundTrips.push(Date.now() - pressed);
      await page.keyboard.type('5');
      const asked = Date.now();
      await page.keyboard.press('Enter');
      await waitForProgram(page);
      await page.keyboard.press('x');
      await waitForProgram(page);
      await page.keyboard.press('x');
      await waitForProgram(page);
      tables.push(Date.now() - asked);
      inPage.push(await page.evaluate(`(${tableInThePage})(${pasteIntoTerminal})`));
      await page.close();
    }
  } finally {
    await browser.close();
  }
  const nativeRun = async (input) => {
    const times = [];
    for (let run = 0; run < runs; ++run) {
      const folder = await newFolder();
      const started = process.hrtime.bigint();
      await runNative(native, input, folder);
      times.push(Number(process.hrtime.bigint() - started) / 1e6);
    }
    return median(times);
  };
  const nativeStart = await nativeRun('8\n');
  const nativeTable = await nativeRun('5\n8\n');
  console.log(`page start (load to first menu): median ${median(starts)} ms of ${runs}`);
  console.log(`one whole table in the page (Enter to menu, two key presses): median ${median(tables)} ms`);
  console.log(`one whole table timed in the page: median ${median(inPage).toFixed(1)} ms`);
  console.log(`the driver's own round trip (a key and a look): median ${median(roundTrips)} ms, three in each table`);
  console.log(`native program, start and quit: median ${nativeStart.toFixed(1)} ms; ` +
    `with a table between: ${nativeTable.toFixed(1)} ms`);
}

try {
  if (options.table) await measureTable();
  else await measureStart(options.compare);
} finally {
  // The browsers' helper processes may still be writing their caches.
  await rm(scratch, { recursive: true, force: true, maxRetries: 10 });
}
