// Part of the program's own script, run before it starts: the WebAssembly
// it carries as base64 (a page opened from the disk may fetch no file of
// its own) is decoded in place and compiled. Left to itself, emscripten
// fetches it as a data: URL instead, which took the browsers 8 to 20 ms
// before the first menu against 2 to 7 ms decoded here.
//
// Compiled there and then where the browser allows it, so that the program
// runs to its first menu within its own script, the page's last, before
// the browser first draws the page, as the terminal alone would. Compiled
// in the background, the program waits for the browser's next turn, and
// WebKit and Firefox draw the page first: 10 to 20 ms more. Where a browser
// refuses (Chromium once did, for all but the smallest), it compiles in the
// background all the same.
//
// Emscripten hands a Module['instantiateWasm'] hook no bytes, only the
// imports: the data: URL, the decoder and the way to stop are its script's
// own wasmBinaryFile, tryParseAsDataURI and abort (3.1.6's), none of them
// promised to stay. The hook is set only where all three are there, found
// before the program's first line runs; elsewhere emscripten's own loading
// starts the program, a few milliseconds later.
(function () {
  // A name the script does not declare throws; its var, not yet set, reads
  // as undefined.
  function declared(read) {
    try {
      read();
      return true;
    } catch (notDeclared) {
      return false;
    }
  }
  const found = typeof tryParseAsDataURI == 'function' && typeof abort == 'function' &&
    declared(function () { return wasmBinaryFile; });
  if (!found) return;

  // The browser's own decoder where it has one: emscripten's takes the
  // characters one by one in script, 3 to 4 ms of the start.
  function decode(dataUrl) {
    if (typeof Uint8Array.fromBase64 != 'function') return tryParseAsDataURI(dataUrl);
    return Uint8Array.fromBase64(dataUrl.slice(dataUrl.indexOf(',') + 1));
  }

  Module['instantiateWasm'] = function (imports, receiveInstance) {
    const bytes = decode(wasmBinaryFile);
    let module;
    try {
      module = new WebAssembly.Module(bytes);
    } catch (refused) {
      WebAssembly.instantiate(bytes, imports).then(function (result) {
        receiveInstance(result.instance, result.module);
      }, abort);
      return {};
    }
    const instance = new WebAssembly.Instance(module, imports);
    receiveInstance(instance, module);
    return instance.exports;
  };
})();
