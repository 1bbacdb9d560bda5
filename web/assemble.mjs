// Puts the page together as one file: the template, its style, the core's wasm as base64, the
// Worker's source (the core module's loader, then the Worker's own script) as one string, and
// the bundled page script. The loader is built with the wasm inlined; the wasm is taken out of it
// here, so that the page compiles it once and every Worker, the one after a Cancel too, starts
// from the compiled module instead of decoding and compiling the wasm again.
// Usage: node web/assemble.mjs CORE_JS PAGE_JS OUT_HTML
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [coreJs, pageJs, outHtml] = process.argv.slice(2);
if (!outHtml) {
  console.error('usage: node web/assemble.mjs CORE_JS PAGE_JS OUT_HTML');
  process.exit(2);
}
const here = join(dirname(fileURLToPath(import.meta.url)), 'src');
const read = (path) => readFileSync(path, 'utf8');

// A script's text must not close its own element, whatever it holds.
const inScript = (text) => text.replace(/<\/(script)/gi, '<\\/$1');
// A JavaScript string literal that is safe inside a script element.
const literal = (text) =>
  JSON.stringify(text).replace(/</g, '\\u003c').replace(/\u2028/g, '\\u2028').replace(/\u2029/g, '\\u2029');

// The one place where the loader holds the inlined wasm.
const kInlinedWasm = /wasmBinaryFile="data:application\/octet-stream;base64,([A-Za-z0-9+/=]*)"/g;
const loader = read(coreJs);
const inlined = [...loader.matchAll(kInlinedWasm)];
if (inlined.length !== 1) throw new Error(`${coreJs}: the inlined wasm was not found once`);
const wasmBase64 = inlined[0][1];
const workerSource =
  loader.replace(kInlinedWasm, 'wasmBinaryFile="data:application/octet-stream;base64,"') + '\n' +
  read(join(here, 'worker.js'));
const parts = {
  '/*STYLE*/': read(join(here, 'page.css')),
  '/*WORKER*/': 'var RB_WASM_BASE64 = ' + literal(wasmBase64) + ';\n' +
                'var RB_WORKER_SOURCE = ' + literal(workerSource) + ';',
  '/*SCRIPT*/': inScript(read(pageJs)),
};
let html = read(join(here, 'page.html'));
for (const [marker, text] of Object.entries(parts)) {
  if (!html.includes(marker)) throw new Error(`the template has no ${marker}`);
  html = html.replace(marker, () => text);
}
writeFileSync(outHtml, html);
console.log(`${outHtml}: ${(Buffer.byteLength(html) / 1024).toFixed(0)} KiB`);
