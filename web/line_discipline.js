// The keeper's typing, as a terminal's line discipline treats it, with no
// page around it: keys come in as xterm.js's term.onData gives them or as a
// phone's input and composition events carry them, the echo goes out
// through `echo`, and a line or a single key goes to whichever read waits.
// Keys typed while nothing waits are kept, unechoed, for the next read.
//
// Like Linux's terminal in canonical mode: Enter (CR or LF) hands the line
// over with its LF; Ctrl-D hands it over without one, and on an empty line
// so ends the input; Backspace and DEL erase one character (a character
// beyond the BMP whole), Ctrl-U the line; a paste is typed a key at a time,
// though its CR LF is one Enter (Linux would read an empty line after it:
// xterm.js makes one of it too). Unlike it, every other control key and
// every cursor or function key is dropped from the line rather than put in
// as its bytes (and echoed as ^W or ^[[A): the program reads numbers, which
// such bytes only spoil, and has no history or word to move by. So Ctrl-W
// erases no word and Ctrl-V quotes nothing; Ctrl-C and Ctrl-Z, which a
// browser keeps for copying and undoing, send no signal. Ctrl-H erases as
// DEL does (keyboards send either for Backspace), where Linux takes only
// DEL; a Tab erased steps back one column, not to where the Tab began. At
// the pause any one key counts, as there. On the keys both take alike the
// echo and the lines are Linux's, which the tests check against a
// pseudo-terminal.
//
// A classic script for the page (one global) and a module for node's tests.
'use strict';

var loomledgerLineDiscipline = (function () {
  function makeLineDiscipline(echo) {
    const encoder = new TextEncoder();
    const typed = []; // whole keys not yet taken, oldest first
    let partial = ''; // the start of a key whose end is still to come
    let line = []; // the keys of the line being edited
    let sent = new Uint8Array(0); // what is left of a line handed over
    let waiting = null; // { kind: 'line' or 'key', size, resolve }
    let ended = false;

    function handOver(result) {
      const resolve = waiting.resolve;
      waiting = null;
      resolve(result);
    }

    // Up to `size` bytes of what is left of the line handed over.
    function takeSent(size) {
      const piece = sent.slice(0, size);
      sent = sent.slice(size);
      return piece;
    }

    function sendLine(text, size) {
      sent = encoder.encode(text);
      line = [];
      handOver(takeSent(size));
    }

    // Edits the line with the keys typed so far until one hands it over.
    function editLine(size) {
      while (typed.length > 0) {
        const key = typed.shift();
        if (key === '\r' || key === '\n' || key === '\r\n') {
          echo('\r\n');
          sendLine(line.join('') + '\n', size);
          return;
        }
        if (key === '\x04') {
          sendLine(line.join(''), size);
          return;
        }
        if (key === '\x7f' || key === '\b') {
          if (line.length > 0) {
            line.pop();
            echo('\b \b');
          }
        } else if (key === '\x15') {
          echo('\b \b'.repeat(line.length));
          line = [];
        } else if (key >= ' ' || key === '\t') {
          line.push(key);
          echo(key);
        }
      }
    }

    function serve() {
      if (waiting === null) return;
      if (waiting.kind === 'line') {
        editLine(waiting.size);
      } else if (typed.length > 0) {
        typed.shift();
        handOver();
      }
    }

    function take(data) {
      if (ended) return;
      const split = splitKeys(partial + data);
      partial = split.partial;
      typed.push(...split.keys);
      serve();
    }

    function wait(kind, size) {
      return new Promise(function (resolve) {
        waiting = { kind: kind, size: size, resolve: resolve };
        serve();
      });
    }

    return {
      take: take,
      inputEvents: phoneInput(take),

      // The next piece of a line, up to `size` bytes; empty at the end of input.
      readLine: function (size) {
        if (sent.length > 0) return Promise.resolve(takeSent(size));
        return wait('line', size);
      },

      readKey: function () {
        return wait('key', 0);
      },

      // A tap on the terminal: at the pause it counts as a key.
      tap: function () {
        if (waiting !== null && waiting.kind === 'key') handOver();
      },

      // 'line', 'key', or null while nothing waits.
      waitingFor: function () {
        return waiting === null ? null : waiting.kind;
      },

      // Once the program has ended nothing it could read is kept.
      end: function () {
        ended = true;
        typed.length = 0;
        partial = '';
      },
    };
  }

  // A cursor or function key arrives as one escape sequence (CSI: ESC [,
  // parameters, a final byte; SS3: ESC O and one byte), Alt and a key as ESC
  // and the key, a character beyond the BMP as two code units: each is one
  // key. A paste is many keys in one piece, and its CR LF one Enter, as
  // xterm.js makes it of a paste it takes itself. A key cut off at the end of
  // `data` is the `partial` put before the next piece, as a sequence may come
  // in two; so Alt and [ (ESC [) waits for the key after it, as a terminal's
  // reader of sequences would. A lone ESC at the end is the Escape key.
  function splitKeys(data) {
    const keys = [];
    let i = 0;
    while (i < data.length) {
      const end = keyEnd(data, i);
      if (end > data.length) return { keys: keys, partial: data.slice(i) };
      keys.push(data.slice(i, end));
      i = end;
    }
    return { keys: keys, partial: '' };
  }

  // Where the key starting at `i` ends: past the end of `data` when its end
  // is still to come.
  function keyEnd(data, i) {
    const code = data.charCodeAt(i);
    if (code === 0x1b && data[i + 1] === '[') {
      let end = i + 2;
      while (end < data.length && data.charCodeAt(end) >= 0x20 && data.charCodeAt(end) <= 0x3f) ++end;
      if (end === data.length) return end + 1;
      const final = data.charCodeAt(end);
      return final >= 0x40 && final <= 0x7e ? end + 1 : end;
    }
    if (code === 0x1b && data[i + 1] === 'O') return i + 3;
    if (code === 0x1b && i + 1 < data.length) return i + 2;
    if (code === 0x0d && data[i + 1] === '\n') return i + 2;
    if (code >= 0xd800 && code <= 0xdbff) return i + 2;
    return i + 1;
  }

  // A phone's keyboard sends no key codes (229, "Unidentified"): its text
  // comes in input events, often inside a composition, its Backspace and
  // Enter as edits of the input element. xterm.js reads such text by
  // comparing the element's contents before and after, which drops or
  // doubles characters that come quickly; here the text is taken from the
  // events themselves, once each, in order, and xterm.js never sees them.
  // Its own keys (a desktop's) still come through term.onData.
  //
  // Given an event of the input element, says what the page does with it:
  // `stop` keeps it from xterm.js, `prevent` from the browser's own editing,
  // `clear` empties the element of the text just taken.
  function phoneInput(take) {
    const kEditKeys = {
      deleteContentBackward: '\x7f', insertLineBreak: '\r', insertParagraph: '\r',
    };
    let composing = false;
    // A desktop's key down: xterm.js has sent its text already, and in its
    // screen-reader mode lets the input element take it too, for the reader
    // to echo. The input events that follow are not typing of their own.
    let keyDown = false;

    function inserted(event) {
      if (composing || event.isComposing || !event.inputType.startsWith('insert')) return null;
      if (event.inputType === 'insertCompositionText' || event.inputType === 'insertFromComposition') {
        return null;
      }
      if (event.data !== null) return event.data;
      return event.dataTransfer ? event.dataTransfer.getData('text/plain') : '';
    }

    const handlers = {
      beforeinput: function (event) {
        if (!(event.inputType in kEditKeys)) return { stop: true };
        take(kEditKeys[event.inputType]);
        return { stop: true, prevent: true };
      },
      input: function (event) {
        const text = inserted(event);
        if (text === null) return { stop: true };
        take(text);
        return { stop: true, clear: true };
      },
      compositionstart: function () {
        composing = true;
        return { stop: true };
      },
      compositionupdate: function () {
        return { stop: true };
      },
      compositionend: function (event) {
        composing = false;
        take(event.data || '');
        return { stop: true, clear: true };
      },
    };

    return function (event) {
      if (event.type === 'keydown') {
        if (event.keyCode === 229 || event.key === 'Unidentified' || composing) return { stop: true };
        keyDown = true;
        return {};
      }
      if (event.type === 'keyup') {
        keyDown = false;
        return {};
      }
      if (keyDown) return { stop: true };
      return handlers[event.type](event);
    };
  }

  return makeLineDiscipline;
})();

if (typeof module !== 'undefined') module.exports = loomledgerLineDiscipline;
