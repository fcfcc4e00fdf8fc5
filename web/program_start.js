// Part of the program's own script, run before it starts: the WebAssembly
// it carries as base64 (a page opened from the disk may fetch no file of
// its own) is decoded in place and compiled. Left to itself, emscripten
// fetches it as a data: URL instead, which took the browsers 8 to 20 ms
// before the first menu against 2 to 7 ms decoded here.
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
  Module['instantiateWasm'] = function (imports, receiveInstance) {
    WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports).then(function (result) {
      receiveInstance(result.instance, result.module);
    }, abort);
    return {};
  };
})();
