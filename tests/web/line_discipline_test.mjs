// The page's line discipline without a browser: each row types keys (as
// xterm.js hands them over) and a phone's input events into it while a
// program reads lines (L) and keys (K) in turn, as soon as the one before
// was handed over; the echo and the bytes each read got are exact.
//
// Usage: node --test tests/web/line_discipline_test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import test from 'node:test';
import { fileURLToPath } from 'node:url';

const lineDiscipline = createRequire(import.meta.url)('../../web/line_discipline.js');

const KEY = 'a key'; // what a read of a key got
const END = { end: true }; // the program ends
const TAP = { tap: true }; // a tap on the terminal

// A phone's events, as its keyboard sends them around its text.
const phoneKey = { type: 'keydown', keyCode: 229, key: 'Unidentified' };
const keyUp = { type: 'keyup' };
const inserted = (data) => ({ type: 'input', inputType: 'insertText', data, isComposing: false });
const composed = (data) => ({ type: 'input', inputType: 'insertCompositionText', data, isComposing: true });
const edit = (inputType) => ({ type: 'beforeinput', inputType });
const pasted = (text) => ({
  type: 'input', inputType: 'insertFromPaste', data: null, isComposing: false,
  dataTransfer: { getData: (kind) => (kind === 'text/plain' ? text : '') },
});

const settle = () => new Promise(setImmediate);

async function run({ steps, reads, size = 64 }) {
  let echo = '';
  const discipline = lineDiscipline((text) => {
    echo += text;
  });
  const got = [];
  const program = async () => {
    for (const read of reads) {
      if (read === 'K') {
        await discipline.readKey();
        got.push(KEY);
      } else {
        got.push(Buffer.from(await discipline.readLine(size)).toString('latin1'));
      }
    }
  };
  program();
  const actions = [];
  for (const step of steps) {
    await settle();
    if (typeof step === 'string') discipline.take(step);
    else if (step === END) discipline.end();
    else if (step === TAP) discipline.tap();
    else actions.push(discipline.inputEvents(step));
  }
  await settle();
  return { echo, got, actions };
}

// Expected lines as UTF-8 bytes, spelled as text.
const bytes = (got) => got.map((read) => (read === KEY ? KEY : Buffer.from(read).toString('latin1')));

const cases = [
  ['Enter as CR hands the line over with LF', ['15\r'], 'L', '15\r\n', ['15\n']],
  ['Enter as LF', ['15\n'], 'L', '15\r\n', ['15\n']],
  ['keys one at a time', ['1', '5', '\r'], 'L', '15\r\n', ['15\n']],
  ['Ctrl-D on an empty line ends the input', ['\x04'], 'L', '', ['']],
  ['Ctrl-D on a line hands it over without LF, then ends the input', ['12\x04', '\x04'], 'LL', '12', ['12', '']],
  ['Backspace and DEL erase a character each', ['12\x7f3\b4\r'], 'L', '12\b \b3\b \b4\r\n', ['14\n']],
  ['Backspace and DEL at the line\'s start do nothing', ['\x7f\b5\r'], 'L', '5\r\n', ['5\n']],
  ['Ctrl-U erases the line', ['99\x151\r'], 'L', '99\b \b\b \b1\r\n', ['1\n']],
  ['a character beyond the BMP is typed whole', ['😀\r'], 'L', '😀\r\n', ['😀\n']],
  ['a character beyond the BMP is erased whole', ['1😀', '\x7f2\r'], 'L', '1😀\b \b2\r\n', ['12\n']],
  ['a character beyond the BMP in two pieces', ['\ud83d', '\ude00\r'], 'L', '😀\r\n', ['😀\n']],
  ['cursor and function keys, CSI and SS3, are dropped', ['1\x1b[A\x1b[1;5D\x1bOP\x1b[15~2\r'], 'L', '12\r\n', ['12\n']],
  ['a CSI in two pieces', ['1\x1b[', 'A2\r'], 'L', '12\r\n', ['12\n']],
  ['a CSI cut in its parameters', ['\x1b[1', '5~3\r'], 'L', '3\r\n', ['3\n']],
  ['an SS3 in two pieces', ['\x1bO', 'P3\r'], 'L', '3\r\n', ['3\n']],
  ['Alt and a key is dropped', ['\x1b5', '6\r'], 'L', '6\r\n', ['6\n']],
  ['the Escape key alone is dropped', ['\x1b', '7\r'], 'L', '7\r\n', ['7\n']],
  ['other control keys are dropped, Tab kept', ['1\x17\x03\x16\t2\r'], 'L', '1\t2\r\n', ['1\t2\n']],
  ['a read takes a line in pieces of its size', ['12345\r'], 'LLL', '12345\r\n', ['12', '34', '5\n'], 2],
  ['a paste is handed over a line at a time, the rest kept unechoed', ['1\r2\r3\r'], 'LL', '1\r\n2\r\n',
    ['1\n', '2\n']],
  ['what a paste left is the next read\'s', ['1\r2\r3'], 'LLL', '1\r\n2\r\n3', ['1\n', '2\n']],
  ['CR LF in a paste is one line end', ['1\r\n2\r\n'], 'LLL', '1\r\n2\r\n', ['1\n', '2\n']],
  ['CR and LF typed apart are two', ['1\r', '\n'], 'LL', '1\r\n\r\n', ['1\n', '\n']],
  ['a key typed ahead of a pause ends it, unechoed', ['5\rxy\r'], 'LKL', '5\r\ny\r\n', ['5\n', KEY, 'y\n']],
  ['a pause takes a cursor key whole', ['\x1b[A1\r'], 'KL', '1\r\n', [KEY, '1\n']],
  ['a pause takes a CSI in two pieces whole', ['\x1b[', 'A', '1\r'], 'KL', '1\r\n', [KEY, '1\n']],
  ['a pause takes Alt and a key whole', ['\x1bx1\r'], 'KL', '1\r\n', [KEY, '1\n']],
  ['a pause takes a character beyond the BMP whole', ['😀1\r'], 'KL', '1\r\n', [KEY, '1\n']],
  ['a tap ends a pause', [TAP, '1\r'], 'KL', '1\r\n', [KEY, '1\n']],
  ['a tap at a line does nothing', [TAP, '1\r'], 'L', '1\r\n', ['1\n']],
  ['a phone\'s 229 keys around inserted text', [phoneKey, inserted('1'), keyUp, phoneKey, inserted('2'), keyUp,
    phoneKey, edit('insertLineBreak'), keyUp], 'L', '12\r\n', ['12\n']],
  ['a composition is typed once, when it ends', [{ type: 'compositionstart' }, composed('1'),
    { type: 'compositionupdate' }, composed('12'), { type: 'compositionend', data: '12' }, edit('insertParagraph')],
  'L', '12\r\n', ['12\n']],
  ['text inserted while composing is typed once, when the composition ends', [{ type: 'compositionstart' },
    inserted('1'), { type: 'compositionend', data: '1' }, edit('insertParagraph')], 'L', '1\r\n', ['1\n']],
  ['Backspace and Enter from beforeinput', [inserted('9'), edit('deleteContentBackward'), inserted('1'),
    edit('insertParagraph')], 'L', '9\b \b1\r\n', ['1\n']],
  ['a phone\'s paste of lines', [pasted('1\r\n2\n')], 'LL', '1\r\n2\r\n', ['1\n', '2\n']],
  ['a desktop\'s key is typed once, not again by its input event', [{ type: 'keydown', keyCode: 53, key: '5' }, '5',
    inserted('5'), keyUp, '\r'], 'L', '5\r\n', ['5\n']],
  ['keys after the program has ended are dropped', ['1', END, '2\r', inserted('3')], 'L', '1', []],
];

for (const [name, steps, reads, echo, got, size] of cases) {
  test(name, async () => {
    const done = await run({ steps, reads, size });
    assert.deepEqual({ echo: done.echo, got: done.got }, { echo, got: bytes(got) });
  });
}

// What the page does with each event of the input element: s keeps it
// from xterm.js, p from the browser's own editing, c empties the element.
const spelled = (action) => (action.stop ? 's' : '') + (action.prevent ? 'p' : '') + (action.clear ? 'c' : '');

const routes = [
  ['a phone\'s keys and text are the page\'s alone', [phoneKey, inserted('1'), keyUp], ['s', 'sc', '']],
  ['a key code 229 or a key named Unidentified is a phone\'s', [{ type: 'keydown', keyCode: 229, key: 'Process' },
    { type: 'keydown', keyCode: 0, key: 'Unidentified' }], ['s', 's']],
  ['its edits are not the browser\'s', [edit('deleteContentBackward'), edit('insertLineBreak'),
    edit('insertText')], ['sp', 'sp', 's']],
  ['a composition', [{ type: 'compositionstart' }, { type: 'keydown', keyCode: 65, key: 'a' }, composed('a'),
    { type: 'compositionupdate' }, { type: 'compositionend', data: 'a' }], ['s', 's', 's', 's', 'sc']],
  ['a desktop\'s key goes to xterm.js, its input events nowhere', [{ type: 'keydown', keyCode: 53, key: '5' },
    inserted('5'), edit('deleteContentBackward'), keyUp, inserted('6')], ['', 's', 's', '', 'sc']],
];

for (const [name, steps, expected] of routes) {
  test(`events: ${name}`, async () => {
    assert.deepEqual((await run({ steps, reads: 'L' })).actions.map(spelled), expected);
  });
}

test('the wait is over the moment a read is handed over', async () => {
  for (const [reads, steps, waiting] of [['L', [], 'line'], ['K', [], 'key'], ['L', ['5'], 'line'],
    ['L', ['5\r'], null], ['K', ['x'], null]]) {
    const discipline = lineDiscipline(() => {});
    if (reads === 'K') discipline.readKey();
    else discipline.readLine(64);
    for (const step of steps) discipline.take(step);
    assert.equal(discipline.waitingFor(), waiting, `${reads} after ${JSON.stringify(steps)}`);
  }
});

// Beside the tables, a seeded sample of the keys the page takes as Linux's
// terminal in canonical mode does, typed a key at a time into both: the
// echo and the lines are the same. LOOMLEDGER_SEED=<seed> draws another
// sample; a failure names its seed.
const kSampleSize = 120;
const kSharedKeys = ['1', '5', '0', 'a', ' ', 'é', '😀', '\x7f', '\x15', '\r', '\n', '\x04'];
const python = spawnSync('python3', ['--version']).status === 0;

function drawSequences(seed) {
  let state = seed >>> 0;
  const next = (below) => { // mulberry32
    state = (state + 0x6d2b79f5) >>> 0;
    let mixed = Math.imul(state ^ (state >>> 15), state | 1);
    mixed ^= mixed + Math.imul(mixed ^ (mixed >>> 7), mixed | 61);
    return (((mixed ^ (mixed >>> 14)) >>> 0) % below);
  };
  return Array.from({ length: kSampleSize }, () =>
    Array.from({ length: 1 + next(12) }, () => kSharedKeys[next(kSharedKeys.length)]));
}

test('agrees with Linux\'s terminal on the keys both take', { skip: !python && 'no python3' }, async () => {
  const seed = Number(process.env.LOOMLEDGER_SEED ?? 0x4c6f6f6d);
  const sequences = drawSequences(seed);
  const linux = spawnSync('python3', [fileURLToPath(new URL('linux_line_discipline.py', import.meta.url))],
    { input: JSON.stringify(sequences.map((keys) => keys.join(''))), encoding: 'utf8' });
  assert.equal(linux.status, 0, linux.stderr);
  const expected = JSON.parse(linux.stdout);
  for (const [index, keys] of sequences.entries()) {
    const lineEnds = keys.filter((key) => key === '\r' || key === '\n' || key === '\x04').length;
    const page = await run({ steps: keys, reads: 'L'.repeat(lineEnds + 1) });
    assert.deepEqual({ echo: page.echo, lines: page.got }, expected[index],
      `LOOMLEDGER_SEED=${seed}, keys ${JSON.stringify(keys.join(''))}`);
  }
});
