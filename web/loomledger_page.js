// The web edition's page: a terminal for the program, with the line editing
// a keeper knows from a real one, the key for the pause, the program's end,
// and the price file moved to and from the disk. Loaded before the
// program's own script, which it hands `Module`.
'use strict';

(function () {
  const kPriceFileSize = 76;
  const encoder = new TextEncoder();

  const term = new Terminal({ convertEol: true, cursorBlink: true, scrollback: 5000 });
  const fit = new FitAddon.FitAddon();
  term.loadAddon(fit);
  term.open(document.getElementById('terminal'));
  fit.fit();
  window.addEventListener('resize', function () {
    fit.fit();
  });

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

  term.onData(function (data) {
    typed.push(...splitKeys(data));
    serve();
  });

  function wait(kind, size) {
    return new Promise(function (resolve) {
      waiting = { kind: kind, size: size, resolve: resolve };
      serve();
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

  // --- For tests: every byte written, and what the program waits for.

  window.loomledger = {
    output: function () {
      return written;
    },
    state: function () {
      if (ended) return 'ended';
      if (storing || waiting === null) return 'busy';
      return waiting.kind;
    },
  };

  window.Module = { loomledgerPage: page };
  term.focus();
})();
