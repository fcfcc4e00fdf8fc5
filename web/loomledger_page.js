// The web edition's page: a terminal for the program, with the line editing
// a keeper knows from a real one, the key for the pause, the program's end,
// and the price file moved to and from the disk. Loaded after the
// terminal's options and the line discipline, before the program's own
// script, which it hands `Module`.
//
// Each part below owns what its top comment says and shares state only
// through `shared`, made once here:
//   term, terminalBox  the terminal and the box it is drawn in;
//   discipline         the keeper's typing (line_discipline.js);
//   written            every byte the program wrote, one character a byte;
//   storing, ended     a chosen file being stored; the program's end.
'use strict';

(function () {
  // --- The terminal's size: its font, its columns and rows, kept to the
  // window and widened for the program's widest line. The dialogue's widest
  // line is the banner's 52 characters (the table's rows take 48): the font
  // shrinks, down to 10 pixels, until so many columns fit the window. Where
  // they do not even then, or a line is wider still (prices of more than
  // seven digits), the terminal takes more columns than the window shows and
  // scrolls sideways: no line of the program's ever wraps. Gives back the
  // function that counts the program's columns.
  function fitTheWindow(shared) {
    const kColumnsWanted = 52;
    const kLargestFont = 15;
    const kSmallestFont = 10;
    const term = shared.term;
    const fit = new FitAddon.FitAddon();
    term.loadAddon(fit);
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
    return function makeRoomFor(bytes) {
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
    };
  }

  // --- The keeper's typing into the line discipline: a desktop's keys from
  // xterm.js, a phone's from the events of the input element, and a tap or a
  // click on the terminal, which at the pause turns the page as a key does
  // (one that ends a drag, a selection or a scroll, leaves it be).
  function takeTyping(shared) {
    const discipline = shared.discipline;
    const inputElement = shared.term.textarea;
    shared.term.onData(discipline.take);

    // No corrections, capitals or suggestions: what is typed is what is sent.
    for (const [name, value] of [['autocomplete', 'off'], ['autocorrect', 'off'],
      ['autocapitalize', 'off'], ['spellcheck', 'false'], ['writingsuggestions', 'false']]) {
      inputElement.setAttribute(name, value);
    }
    // Caught on the way down, before xterm.js's own listeners; a key's
    // release wherever it lands.
    for (const type of ['keydown', 'keyup', 'beforeinput', 'input', 'compositionstart', 'compositionupdate',
      'compositionend']) {
      shared.terminalBox.addEventListener(type, function (event) {
        if (event.target !== inputElement && type !== 'keyup') return;
        const action = discipline.inputEvents(event);
        if (action.stop) event.stopPropagation();
        if (action.prevent) event.preventDefault();
        if (action.clear) inputElement.value = '';
      }, true);
    }

    let pressedAt = null;
    shared.terminalBox.addEventListener('pointerdown', function (event) {
      pressedAt = { x: event.clientX, y: event.clientY };
    }, true);
    shared.terminalBox.addEventListener('click', function (event) {
      const still = pressedAt !== null &&
        Math.abs(event.clientX - pressedAt.x) + Math.abs(event.clientY - pressedAt.y) < 10;
      if (still) discipline.tap();
    });
  }

  // --- What is said aloud: whenever the program waits, what it wrote since
  // it was last said, ending with the line it waits on (the prompt, or the
  // pause's), in the page's one live region. xterm.js's own region reads
  // the output out as it is drawn, and that followed by the page's said a
  // prompt twice; it is kept quiet, so that each line is said once,
  // whatever it would do. Output too long to hear through (a page of the
  // table) is counted rather than read; the terminal's lines stay in the
  // accessibility tree to read at will. Gives back the function that says.
  function sayAloud(shared) {
    const kLinesRead = 20; // as many as xterm.js's region would read
    const awaited = document.getElementById('awaited');
    let saidUpTo = 0; // the length of `written` last said
    for (const region of shared.terminalBox.querySelectorAll('[aria-live]')) {
      region.setAttribute('aria-live', 'off');
      region.setAttribute('aria-hidden', 'true');
    }

    const linesOf = (text) => text.split('\n').map((line) => line.trim()).filter((line) => line !== '');

    return function sayWhatIsAwaited() {
      const written = shared.written;
      let lines = linesOf(written.slice(saidUpTo));
      saidUpTo = written.length;
      // Nothing new: the line waited on is the last one written.
      if (lines.length === 0) lines = linesOf(written).slice(-1);
      if (lines.length > kLinesRead) {
        lines = [(lines.length - 1) + ' lines written: read them in the terminal.', lines[lines.length - 1]];
      }
      // New lines each time, so that the same prompt again is said again;
      // each in an element of its own, to be said as a line.
      awaited.replaceChildren(...lines.map(function (line) {
        const said = document.createElement('div');
        said.textContent = line;
        return said;
      }));
    };
  }

  // --- The program's side, called from its own script: its output, kept
  // whole for the tests and shown as it comes; its reads; its end.
  function programSide(shared, makeRoomFor, sayWhatIsAwaited, tell) {
    const term = shared.term;
    const discipline = shared.discipline;

    // Said only when the read is not served at once from what was typed ahead.
    function waited(reading) {
      if (discipline.waitingFor() !== null) sayWhatIsAwaited();
      return reading;
    }

    return {
      // `bytes` may be a view of the program's memory: the terminal draws
      // later, so it gets a copy.
      write: function (bytes) {
        const copy = new Uint8Array(bytes);
        const kPiece = 8192; // as many as one call takes as arguments
        for (let at = 0; at < copy.length; at += kPiece) {
          shared.written += String.fromCharCode.apply(null, copy.subarray(at, at + kPiece));
        }
        makeRoomFor(copy);
        term.write(copy);
      },

      // `bytes` are the program's own copy.
      showError: function (bytes) {
        term.write(bytes);
      },

      // The next piece of a line, up to `size` bytes; empty at the end of input.
      readLine: function (size) {
        return waited(discipline.readLine(size));
      },

      readKey: function () {
        return waited(discipline.readKey());
      },

      ended: function () {
        shared.ended = true;
        discipline.end();
        term.write('\r\n\x1b[2m[The Loomledger has ended.]\x1b[0m\r\n');
        tell.ended();
      },
    };
  }

  // --- The buttons and what they say: the price file downloaded from the
  // store, a file from the disk put in it, and the program started again.
  // Gives back what the program's end shows.
  function offerButtons(shared) {
    const kPriceFileSize = 76;
    const term = shared.term;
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

    document.getElementById('download').addEventListener('click', async function () {
      await downloadPriceFile();
      term.focus();
    });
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
      shared.storing = true;
      try {
        await storeChosenFile(file);
      } catch (error) {
        say('"' + file.name + '" could not be read: nothing was replaced.', true);
      } finally {
        shared.storing = false;
        term.focus();
      }
    });
    // The program starts afresh with the page; the store keeps the prices.
    restartButton.addEventListener('click', function () {
      location.reload();
    });

    return {
      ended: function () {
        say('The Loomledger has ended. Your saved prices stay in this browser.');
        restartButton.hidden = false;
        restartButton.focus();
      },
    };
  }

  // --- The page as an app: served over HTTP(S), it keeps its whole folder
  // for use without the network, and a browser may install it. From the
  // disk none of this applies: the page runs as it is.
  function offerTheApp() {
    if (location.protocol !== 'https:' && location.protocol !== 'http:') return;
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.append(manifest);
    // Only a secure origin (HTTPS, or this machine) has service workers.
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('service_worker.js').catch(function () {});
    }
  }

  // --- For tests: every byte written, what the program waits for, and the
  // terminal itself.
  function forTests(shared) {
    return {
      output: function () {
        return shared.written;
      },
      terminal: shared.term,
      state: function () {
        if (shared.ended) return 'ended';
        const waiting = shared.discipline.waitingFor();
        if (shared.storing || waiting === null) return 'busy';
        return waiting;
      },
    };
  }

  // --- The page, its parts put together.
  const term = new Terminal(loomledgerTerminalOptions);
  const shared = {
    term: term,
    terminalBox: document.getElementById('terminal'),
    discipline: loomledgerLineDiscipline(function (text) {
      term.write(text);
    }),
    written: '',
    storing: false,
    ended: false,
  };
  term.open(shared.terminalBox);

  const makeRoomFor = fitTheWindow(shared);
  takeTyping(shared);
  const say = sayAloud(shared);
  const tell = offerButtons(shared);
  offerTheApp();

  window.Module = { loomledgerPage: programSide(shared, makeRoomFor, say, tell) };
  window.loomledger = forTests(shared);
  term.focus();
})();
