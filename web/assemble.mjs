// Puts the page together as one file: the template, its style, the Worker's source (the core
// module's loader with the wasm inlined, then the Worker's own script) as one string, and the
// bundled page script.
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

const workerSource = read(coreJs) + '\n' + read(join(here, 'worker.js'));
const parts = {
  '/*STYLE*/': read(join(here, 'page.css')),
  '/*WORKER*/': 'var RB_WORKER_SOURCE = ' + literal(workerSource) + ';',
  '/*SCRIPT*/': inScript(read(pageJs)),
};
let html = read(join(here, 'page.html'));
for (const [marker, text] of Object.entries(parts)) {
  if (!html.includes(marker)) throw new Error(`the template has no ${marker}`);
  html = html.replace(marker, () => text);
}
writeFileSync(outHtml, html);
console.log(`${outHtml}: ${(Buffer.byteLength(html) / 1024).toFixed(0)} KiB`);
