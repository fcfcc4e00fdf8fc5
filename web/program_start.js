// Part of the program's own script, run before it starts: the WebAssembly
// it carries as base64 (a page opened from the disk may fetch no file of
// its own) is decoded in place and compiled. Left to itself, this
// emscripten fetches it as a data: URL instead, which took the browsers 8
// to 20 ms before the first menu against 2 to 7 ms decoded here.
Module['instantiateWasm'] = function (imports, receiveInstance) {
  WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports).then(function (result) {
    receiveInstance(result.instance, result.module);
  }, abort);
  return {};
};
