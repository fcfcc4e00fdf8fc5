// What the browser tests share (page_test.mjs in Chromium,
// engines/engines_test.mjs in Firefox and WebKit) and measure_start.mjs
// with them: their command line, the native program whose bytes the page
// must give, the comparison of those bytes, the local web server, a
// browser opened and closed around a test, and a keeper's typing. Node's
// own modules only: the tests have npm folders of their own, and this file
// is in neither.
import { spawn } from 'node:child_process';
import { mkdir, mkdtemp, readFile, writeFile } from 'node:fs/promises';
import http from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const sessions = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'sessions');
export const saveScript = await readFile(path.join(sessions, 'save'), 'latin1');
export const loadScript = await readFile(path.join(sessions, 'load'), 'latin1');

// SITE NATIVE_PROGRAM, and the value after each option of `names` (null
// where it is not given); `flags` are options without a value (true where
// given). Any other count of words prints `usage` and exits with 2.
export function commandLine(usage, names = [], flags = []) {
  const args = process.argv.slice(2);
  const options = {};
  for (const name of names) {
    const at = args.indexOf(`--${name}`);
    options[name] = at < 0 ? null : args.splice(at, 2)[1];
  }
  for (const name of flags) {
    const at = args.indexOf(`--${name}`);
    options[name] = at >= 0;
    if (at >= 0) args.splice(at, 1);
  }
  if (args.length !== 2) {
    console.error(usage);
    process.exit(2);
  }
  const site = path.resolve(args[0]);
  const fileUrl = pathToFileURL(path.join(site, 'index.html')).href;
  return { site, native: path.resolve(args[1]), fileUrl, options };
}

// A scratch folder for the run, and folders of their own in it,
// `kind-N`, numbered across kinds.
export async function scratchFolders(prefix) {
  const scratch = await mkdtemp(path.join(tmpdir(), prefix));
  let folders = 0;
  const newFolder = async (kind = 'native') => {
    const folder = path.join(scratch, `${kind}-${++folders}`);
    await mkdir(folder);
    return folder;
  };
  return { scratch, newFolder };
}

// --- The native program, in a folder of its own, away from any terminal.

export function runNative(native, input, folder) {
  return new Promise((resolve, reject) => {
    // A session of its own: no controlling terminal, so the pauses pass.
    const child = spawn(native, [], { cwd: folder, detached: true, stdio: ['pipe', 'pipe', 'inherit'] });
    const chunks = [];
    child.stdout.on('data', (chunk) => chunks.push(chunk));
    child.on('error', reject);
    child.on('close', (code) => {
      if (code !== 0) reject(new Error(`the native program exited with ${code}`));
      else resolve(Buffer.concat(chunks).toString('latin1'));
    });
    child.stdin.end(Buffer.from(input, 'latin1'));
  });
}

// The save session's output and the weavery.dat it leaves, and the load
// session's output with that file beside it.
export async function nativeSessions(native, newFolder) {
  const saving = await newFolder();
  const saved = await runNative(native, saveScript, saving);
  const file = await readFile(path.join(saving, 'weavery.dat'), 'latin1');
  const loading = await newFolder();
  await writeFile(path.join(loading, 'weavery.dat'), Buffer.from(file, 'latin1'));
  return { saved, file, loaded: await runNative(native, loadScript, loading) };
}

// --- Checking and serving.

export function same(actual, expected, what) {
  if (actual === expected) return;
  let at = 0;
  while (at < actual.length && actual[at] === expected[at]) ++at;
  throw new Error(`${what}: differs from what was expected at byte ${at}:\n` +
    `page:     ${JSON.stringify(actual.slice(at, at + 80))}\n` +
    `expected: ${JSON.stringify(expected.slice(at, at + 80))}`);
}

// A static web server for the site, on this machine only. Its folder
// (`server.root`) may be changed while it serves, as a host's is by a
// release.
export function serveSite(site) {
  const types = {
    '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
  };
  const server = http.createServer(async (request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname.replace(/^\/$/, '/index.html');
    try {
      const body = await readFile(path.join(server.root, path.normalize(name)));
      response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  server.root = site;
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- Around a test.

// Opens something with a close() (a browser, a web server), hands it to
// `use` and closes it however `use` ends: also when it has not ended
// within `limit` ms, so that a wait that never ends fails its test instead
// of holding up the rest (the close fails the driver's pending calls).
export async function using(opening, use, limit = 180000) {
  const opened = await opening;
  let timer;
  const expired = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`no end after ${limit} ms`)), limit);
  });
  try {
    return await Promise.race([use(opened), expired]);
  } finally {
    clearTimeout(timer);
    await opened.close();
  }
}

// --- A keeper at the page.

// What the program in a page driven by playwright waits for once it
// waits: 'line', 'key' or 'ended'. The wait outlasts a reload, as "Start
// again" makes.
export async function waitForProgram(page) {
  const handle = await page.waitForFunction(() => {
    const state = window.loomledger && window.loomledger.state();
    return state && state !== 'busy' ? state : false;
  }, null, { polling: 1 });
  return handle.jsonValue();
}

// Run in the page (the drivers send its source, so it uses nothing from
// here): `text` pasted into the terminal, as a keeper's paste arrives;
// gives what the program does at once after it.
export function pasteIntoTerminal(text) {
  const data = new DataTransfer();
  data.setData('text/plain', text);
  document.querySelector('.xterm-helper-textarea')
    .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  return window.loomledger.state();
}

// Types each line of `script` when the program waits for a line, and a
// letter at each pause, as a keeper would; then gives what the program
// waits for next. `keeper` has wait() (a promise of what the program
// waits for: 'line', 'key' or 'ended'), type(text) and enter().
export async function typeScript(keeper, script) {
  for (const text of script.split('\n').slice(0, -1)) {
    let state;
    while ((state = await keeper.wait()) === 'key') await keeper.type('x');
    if (state !== 'line') throw new Error(`the program ${state} before "${text}" was typed`);
    await keeper.type(text);
    await keeper.enter();
  }
  return keeper.wait();
}
