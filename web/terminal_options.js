// The terminal's options: the page's, and those of the bare xterm.js page
// its start is measured against. The screen-reader mode keeps the
// terminal's lines in the accessibility tree as text and reads new output
// out through a live region.
'use strict';
var loomledgerTerminalOptions = Object.freeze({
  convertEol: true, cursorBlink: true, scrollback: 5000, screenReaderMode: true,
});
