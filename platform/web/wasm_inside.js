// Put before the program's generated script (--pre-js): the program's WebAssembly is inside that
// script as a data address, and is made from those bytes here. The generated loader would ask
// the network for the address first, which a site's policy that allows no data: connections
// refuses, with a report of the violation, before it falls back to the same bytes.
Module['instantiateWasm'] = function(imports, receiveInstance) {
  WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports).then(function(output) {
    receiveInstance(output.instance, output.module);
  }, function(reason) {
    // A policy that forbids WebAssembly refuses it here; the page says so (onAbort).
    abort(reason);
  });
  // The exports come later, through receiveInstance.
  return {};
};
