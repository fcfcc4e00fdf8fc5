// The web edition's page: a terminal for the program, with the line editing
// a keeper knows from a real one, the key for the pause, the program's end,
// and the price file moved to and from the disk. Loaded before the
// program's own script, which it hands `Module`.
'use strict';

(function () {
  const kPriceFileSize = 76;
  const encoder = new TextEncoder();

  // The screen-reader mode keeps the terminal's lines in the accessibility
  // tree as text and reads new output out through a live region.
  const term = new Terminal({
    convertEol: true, cursorBlink: true, scrollback: 5000, screenReaderMode: true,
  });
  const fit = new FitAddon.FitAddon();
  const terminalBox = document.getElementById('terminal');
  term.loadAddon(fit);
  term.open(terminalBox);

  // --- The terminal's size. The dialogue's widest line is the banner's 52
  // characters (the table's rows take 48): the font shrinks, down to 10
  // pixels, until so many columns fit the window. Where they do not even
  // then, or a line is wider still (prices of more than seven digits), the
  // terminal takes more columns than the window shows and scrolls sideways:
  // no line of the program's ever wraps.

  const kColumnsWanted = 52;
  const kLargestFont = 15;
  const kSmallestFont = 10;
  let widest = 0; // the program's widest line so far
  let column = 0; // where the program's next character goes

  function fitTerminal() {
    let size = kLargestFont;
    term.options.fontSize = size;
    let fitted = fit.proposeDimensions();
    while (fitted && fitted.cols < kColumnsWanted && size > kSmallestFont) {
      const guess = Math.floor((size * fitted.cols) / kColumnsWanted * 2) / 2;
      size = Math.max(kSmallestFont, Math.min(size - 0.5, guess));
      term.options.fontSize = size;
      fitted = fit.proposeDimensions();
    }
    if (fitted) term.resize(Math.max(fitted.cols, widest), fitted.rows);
  }
  fitTerminal();
  window.addEventListener('resize', fitTerminal);

  // Counts the columns of the program's lines (the bytes of a character
  // after its first take none) and widens the terminal before one wraps.
  function makeRoomFor(bytes) {
    for (const byte of bytes) {
      if (byte === 0x0a || byte === 0x0d) {
        column = 0;
      } else if (byte === 0x08) {
        column = Math.max(0, column - 1);
      } else if (byte < 0x80 || byte >= 0xc0) {
        widest = Math.max(widest, ++column);
      }
    }
    if (widest > term.cols) term.resize(widest, term.rows);
  }

  // --- What the program writes: kept whole for the tests, shown as it comes.

  let written = '';

  // `bytes` may be a view of the program's memory: the terminal draws later,
  // so it gets a copy.
  function write(bytes) {
    const copy = new Uint8Array(bytes);
    const kPiece = 8192; // as many as one call takes as arguments
    for (let at = 0; at < copy.length; at += kPiece) {
      written += String.fromCharCode.apply(null, copy.subarray(at, at + kPiece));
    }
    makeRoomFor(copy);
    term.write(copy);
  }

  // --- The keeper's typing, as a terminal's line discipline treats it.

  const typed = []; // whole keys not yet taken, oldest first
  let line = []; // the keys of the line being edited
  let sent = new Uint8Array(0); // what is left of a line handed over
  let waiting = null; // { kind: 'line' or 'key', resolve }
  let storing = false;
  let ended = false;

  // A cursor or function key arrives as one escape sequence, Alt and a key
  // as ESC and the key, a character beyond the BMP as two code units: each
  // is one key. A paste is many keys in one piece.
  function splitKeys(data) {
    const keys = [];
    let i = 0;
    while (i < data.length) {
      let end = i + 1;
      const code = data.charCodeAt(i);
      if (data[i] === '\x1b' && data[i + 1] === '[') {
        end = i + 2;
        while (end < data.length && data.charCodeAt(end) >= 0x20 && data.charCodeAt(end) <= 0x3f) {
          ++end;
        }
        end = Math.min(end + 1, data.length);
      } else if (data[i] === '\x1b' && data[i + 1] === 'O') {
        end = Math.min(i + 3, data.length);
      } else if (data[i] === '\x1b' && i + 1 < data.length) {
        end = i + 2;
      } else if (code >= 0xd800 && code <= 0xdbff) {
        end = Math.min(i + 2, data.length);
      }
      keys.push(data.slice(i, end));
      i = end;
    }
    return keys;
  }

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

  // Edits the line with the keys typed so far; Enter sends it with its line
  // end, Ctrl-D sends it without one, and on an empty line ends the input.
  function editLine(size) {
    while (typed.length > 0) {
      const key = typed.shift();
      if (key === '\r' || key === '\n') {
        term.write('\r\n');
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
          term.write('\b \b');
        }
      } else if (key === '\x15') {
        term.write('\b \b'.repeat(line.length));
        line = [];
      } else if (key >= ' ' || key === '\t') {
        line.push(key);
        term.write(key);
      }
      // Other control keys and cursor keys do nothing on the line.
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
    typed.push(...splitKeys(data));
    serve();
  }
  term.onData(take);

  // A phone's keyboard sends no key codes (229, "Unidentified"): its text
  // comes in input events, often inside a composition, its Backspace and
  // Enter as edits of the input element. xterm.js reads such text by
  // comparing the element's contents before and after, which drops or
  // doubles characters that come quickly; here the text is taken from the
  // events themselves, once each, in order, and xterm.js never sees them.
  // Its own keys (a desktop's) still come through term.onData.
  const inputElement = term.textarea;
  // No corrections, capitals or suggestions: what is typed is what is sent.
  for (const [name, value] of [['autocomplete', 'off'], ['autocorrect', 'off'],
    ['autocapitalize', 'off'], ['spellcheck', 'false'], ['writingsuggestions', 'false']]) {
    inputElement.setAttribute(name, value);
  }
  const kEditKeys = {
    deleteContentBackward: '\x7f', insertLineBreak: '\r', insertParagraph: '\r',
  };
  let composing = false;
  // A desktop's key down: xterm.js has sent its text already, and in its
  // screen-reader mode lets the input element take it too, for the reader
  // to echo. The input events that follow are not typing of their own.
  let keyDown = false;

  function onInputElement(type, handle) {
    terminalBox.addEventListener(type, function (event) {
      if (event.target !== inputElement) return;
      event.stopPropagation();
      if (!keyDown) handle(event);
    }, true);
  }
  terminalBox.addEventListener('keydown', function (event) {
    if (event.target !== inputElement) return;
    if (event.keyCode === 229 || event.key === 'Unidentified' || composing) {
      event.stopPropagation();
    } else {
      keyDown = true;
    }
  }, true);
  terminalBox.addEventListener('keyup', function () {
    keyDown = false;
  }, true);
  onInputElement('beforeinput', function (event) {
    if (event.inputType in kEditKeys) {
      event.preventDefault();
      take(kEditKeys[event.inputType]);
    }
  });
  onInputElement('input', function (event) {
    if (composing || event.isComposing || !event.inputType.startsWith('insert')) return;
    if (event.inputType === 'insertCompositionText' || event.inputType === 'insertFromComposition') return;
    const text = event.data !== null ? event.data
      : event.dataTransfer ? event.dataTransfer.getData('text/plain') : '';
    inputElement.value = '';
    take(text);
  });
  onInputElement('compositionstart', function () {
    composing = true;
  });
  onInputElement('compositionupdate', function () {});
  onInputElement('compositionend', function (event) {
    composing = false;
    inputElement.value = '';
    take(event.data || '');
  });

  // A tap or a click on the terminal at the pause turns the page, as a key
  // does; one that ends a drag (a selection, a scroll) leaves it be.
  let pressedAt = null;
  terminalBox.addEventListener('pointerdown', function (event) {
    pressedAt = { x: event.clientX, y: event.clientY };
  }, true);
  terminalBox.addEventListener('click', function (event) {
    const still = pressedAt !== null &&
      Math.abs(event.clientX - pressedAt.x) + Math.abs(event.clientY - pressedAt.y) < 10;
    if (still && waiting !== null && waiting.kind === 'key') handOver();
  });

  // --- What the program waits on, said aloud: the last line it wrote (the
  // prompt, or the pause's), however much came before it.

  const awaited = document.getElementById('awaited');

  function lineWaitedOn() {
    let end = written.length;
    while (end > 0) {
      const start = written.lastIndexOf('\n', end - 1) + 1;
      const text = written.slice(start, end).trim();
      if (text !== '') return text;
      end = start - 1;
    }
    return '';
  }

  function wait(kind, size) {
    return new Promise(function (resolve) {
      waiting = { kind: kind, size: size, resolve: resolve };
      serve();
      // A new text each time, so that the same prompt again is said again.
      if (waiting !== null) awaited.textContent = lineWaitedOn();
    });
  }

  // --- The program's side, called from its own script.

  const page = {
    write: write,

    showError: function (byte) {
      term.write(new Uint8Array([byte]));
    },

    // The next piece of a line, up to `size` bytes; empty at the end of input.
    readLine: function (size) {
      if (sent.length > 0) return Promise.resolve(takeSent(size));
      return wait('line', size);
    },

    readKey: function () {
      return wait('key', 0);
    },

    ended: function () {
      ended = true;
      term.write('\r\n\x1b[2m[The Loomledger has ended.]\x1b[0m\r\n');
      say('The Loomledger has ended. Your saved prices stay in this browser.');
      restartButton.hidden = false;
      restartButton.focus();
    },
  };

  // --- The buttons.

  const message = document.getElementById('message');
  const restartButton = document.getElementById('restart');
  const chosen = document.getElementById('chosen');

  function say(text, trouble) {
    message.textContent = text;
    message.className = trouble ? 'trouble' : '';
  }

  // The file as the store holds it now: another tab may have saved since.
  async function downloadPriceFile() {
    let bytes;
    try {
      bytes = await Module.loomledgerStore.read();
    } catch (error) {
      say('This browser would not give back its weavery.dat.', true);
      return;
    }
    if (bytes === null) {
      say('No prices saved yet: choose 6) Save Current Prices first.', true);
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = 'weavery.dat';
    link.click();
    setTimeout(function () {
      URL.revokeObjectURL(link.href);
    }, 0);
    say('weavery.dat downloaded: the file a native Loomledger keeps beside it.');
  }

  async function storeChosenFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (bytes.length !== kPriceFileSize) {
      say('"' + file.name + '" holds ' + bytes.length + ' bytes, not the ' + kPriceFileSize +
        ' of a price file: nothing was replaced.', true);
      return;
    }
    if (await Module.loomledgerStore.write(bytes)) {
      say('"' + file.name + '" is now this browser\'s weavery.dat: choose 7) Load Saved Prices.');
    } else {
      say('This browser would not keep "' + file.name + '".', true);
    }
  }

  function afterButton(action) {
    return async function () {
      await action();
      term.focus();
    };
  }

  document.getElementById('download').addEventListener('click', afterButton(downloadPriceFile));
  document.getElementById('open').addEventListener('click', function () {
    chosen.click();
  });
  chosen.addEventListener('cancel', function () {
    term.focus();
  });
  chosen.addEventListener('change', async function () {
    const file = chosen.files[0];
    chosen.value = '';
    if (!file) return;
    storing = true;
    try {
      await storeChosenFile(file);
    } catch (error) {
      say('"' + file.name + '" could not be read: nothing was replaced.', true);
    } finally {
      storing = false;
      term.focus();
    }
  });
  // The program starts afresh with the page; the store keeps the prices.
  restartButton.addEventListener('click', function () {
    location.reload();
  });

  // --- For tests: every byte written, what the program waits for, and the
  // terminal itself.

  window.loomledger = {
    output: function () {
      return written;
    },
    terminal: term,
    state: function () {
      if (ended) return 'ended';
      if (storing || waiting === null) return 'busy';
      return waiting.kind;
    },
  };

  // Served over HTTP(S), the page keeps its whole folder for use without
  // the network, and a browser may install it as an app. From the disk
  // none of this applies: the page runs as it is.
  if (location.protocol === 'https:' || location.protocol === 'http:') {
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.append(manifest);
    // Only a secure origin (HTTPS, or this machine) has service workers.
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('service_worker.js').catch(function () {});
    }
  }

  window.Module = { loomledgerPage: page };
  term.focus();
})();
