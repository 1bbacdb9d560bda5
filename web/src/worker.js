// The Worker's side of the page: it follows the core module's loader in the same Blob, starts
// the core from the compiled wasm that the page sends first, answers each request with the
// core's answer, and passes the progress line on. A request that comes before the core is ready
// waits for it.
/* global createBundlerCore */
let core = null;
const waiting = [];

function startCore(compiled) {
  createBundlerCore({
    onProgress: (text) => postMessage({ type: 'progress', text }),
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then(
        (instance) => receive(instance, compiled),
        (error) => postMessage({ type: 'failed', message: String(error && error.message) }));
      return {};
    },
  }).then(
    (module) => {
      core = module;
      postMessage({ type: 'ready' });
      waiting.splice(0).forEach(answer);
    },
    (error) => postMessage({ type: 'failed', message: String(error && error.message) }));
}

onmessage = (event) => {
  if (event.data.type === 'wasm') startCore(event.data.module);
  else if (core) answer(event.data);
  else waiting.push(event.data);
};

// Copies the bytes into the module's memory; returns the address, to be freed by the caller.
function place(bytes) {
  const address = core._malloc(Math.max(bytes.length, 1));
  if (!address) throw new Error('the page has no memory left for the file');
  core.HEAPU8.set(bytes, address);
  return address;
}

// Returns a copy of what the last call wrote on standard output, as bytes.
function outputBytes() {
  const start = core._rbOutput();
  return core.HEAPU8.slice(start, start + core._rbOutputSize());
}

function answer(request) {
  const encoder = new TextEncoder();
  const name = encoder.encode(request.name + '\0');
  const data = request.data;
  const addresses = [];
  try {
    const nameAt = place(name);
    addresses.push(nameAt);
    const dataAt = place(data);
    addresses.push(dataAt);
    if (request.op === 'table') {
      core._rbTable(nameAt, dataAt, data.length);
      const table = JSON.parse(new TextDecoder().decode(outputBytes()));
      postMessage({ type: 'done', id: request.id, table });
      return;
    }
    const packed = encoder.encode(request.args.map((a) => a + '\0').join(''));
    const argsAt = place(packed);
    addresses.push(argsAt);
    const status = core._rbRun(argsAt, packed.length, nameAt, dataAt, data.length);
    // The JSON is UTF-8; a CSV copy is in the input's encoding, so its bytes go along as they are.
    const bytes = outputBytes();
    postMessage({
      type: 'done',
      id: request.id,
      status,
      output: new TextDecoder().decode(bytes),
      bytes,
      error: core.UTF8ToString(core._rbError()),
    });
  } catch (error) {
    // The module may be left in pieces: the page starts a new Worker after this answer.
    postMessage({ type: 'done', id: request.id, status: 3, output: '', broken: true,
                  error: 'receipt-bundler: ' + String(error && error.message) + '\n' });
  } finally {
    addresses.forEach((address) => core._free(address));
  }
}
