// The page's side of the Worker that holds the core: one request at a time, answered by a
// Promise; cancel() ends the Worker at once, and a new one is started for what comes next.
/* global RB_WASM_BASE64, RB_WORKER_SOURCE */

// The exit status of a run that was cancelled, as the page reports it.
export const kCancelled = 'cancelled';

function wasmBytes() {
  const text = atob(RB_WASM_BASE64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

export class CoreClient {
  // onProgress receives the progress line's text while a run goes on ('' once it is cleared).
  constructor(onProgress) {
    this.onProgress = onProgress;
    this.url = URL.createObjectURL(new Blob([RB_WORKER_SOURCE], { type: 'text/javascript' }));
    // Compiled once; each Worker instantiates it.
    this.compiled = WebAssembly.compile(wasmBytes());
    this.nextId = 1;
    this.pending = null;
    this.start();
  }

  // Starts a Worker; ready resolves with the milliseconds the module took to start.
  start() {
    const began = performance.now();
    this.worker = new Worker(this.url);
    this.ready = new Promise((resolve, reject) => {
      this.worker.onmessage = (event) => {
        const message = event.data;
        if (message.type === 'ready') resolve(performance.now() - began);
        else if (message.type === 'failed') reject(new Error(message.message));
        else if (message.type === 'progress') this.onProgress(message.text);
        else if (message.type === 'done') this.finish(message);
      };
      this.worker.onerror = (event) => {
        event.preventDefault();
        const error = new Error(event.message || 'the bundling stopped unexpectedly');
        reject(error);
        this.fail(error);
      };
      const worker = this.worker;
      // A wasm that does not compile stays so: no new Worker would help.
      this.compiled.then((module) => worker.postMessage({ type: 'wasm', module }), (error) => {
        reject(error);
        const pending = this.pending;
        this.pending = null;
        if (pending) pending.reject(error);
      });
    });
    this.ready.catch(() => {});
  }

  // Returns a Promise of the core's answer: {status, output, bytes, error} for a run (output is
  // the bytes as UTF-8 text), {table} for a table.
  request(message) {
    if (this.pending) return Promise.reject(new Error('a bundling is already running'));
    const id = this.nextId++;
    const data = message.data.slice();
    return new Promise((resolve, reject) => {
      this.pending = { id, resolve, reject };
      this.worker.postMessage({ ...message, id, data }, [data.buffer]);
    });
  }

  // Returns a Promise of the command line's answer to the arguments on the file's bytes.
  run(args, name, data) {
    return this.request({ op: 'run', args, name, data });
  }

  // Returns a Promise of the CSV reader's table of the bytes.
  table(name, data) {
    return this.request({ op: 'table', name, data });
  }

  busy() {
    return this.pending !== null;
  }

  // Ends the Worker and what it was doing; the request's Promise rejects with kCancelled.
  cancel() {
    this.worker.terminate();
    const pending = this.pending;
    this.pending = null;
    this.start();
    if (pending) {
      const error = new Error('the bundling was cancelled');
      error.status = kCancelled;
      pending.reject(error);
    }
  }

  finish(message) {
    const pending = this.pending;
    if (!pending || pending.id !== message.id) return;
    this.pending = null;
    if (message.broken) {
      this.worker.terminate();
      this.start();
    }
    pending.resolve(message);
  }

  fail(error) {
    const pending = this.pending;
    this.pending = null;
    this.worker.terminate();
    this.start();
    if (pending) pending.reject(error);
  }
}
