// The page's speed against the native command line, in the same run: least excess and most
// bundles on 1001 receipts of 100..30000 yen, the start of the core module, and the file's size.
// Each time is the best of a few runs, the command line's and the page's taken in turn so that
// both meet the same load of the machine; the page's is measured inside the page, from the call
// of receiptBundler.bundle to its answer; the command line's from its start to its end.
import { statSync } from 'node:fs';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { startBrowser, executable, pagePath } from './test/browser.mjs';
import { amounts, seeded } from './test/fixtures.mjs';

const kRuns = 5;
const kGoal = 100000;
const kTargets = {
  leastExcessRatio: 2,      // the page within twice the command line
  mostBundlesMs: 1500,
  startMs: 100,
  sizeBytes: 1.5e6,
};

const list = amounts(seeded(30000), 1001, 100, 30000).join('\n') + '\n';
const folder = mkdtempSync(join(tmpdir(), 'rb-bench-'));
const file = join(folder, 'receipts.txt');
writeFileSync(file, list);

function nativeMs(strategy) {
  const began = process.hrtime.bigint();
  execFileSync(executable, ['--goal', String(kGoal), '--strategy', strategy, '--format', 'json', file]);
  return Number(process.hrtime.bigint() - began) / 1e6;
}

async function pageFigures(browser) {
  const starts = [];
  for (let i = 0; i < kRuns; ++i) {
    const { page, context } = await browser.open();
    starts.push(await page.evaluate(() => window.receiptBundler.ready()));
    if (i < kRuns - 1) await context.close();
    else return { starts, page };
  }
}

async function pageMs(page, strategy) {
  return page.evaluate(async ([text, goal, which]) => {
    const data = new TextEncoder().encode(text);
    const began = performance.now();
    await window.receiptBundler.bundle(data, { goal, strategy: which });
    return performance.now() - began;
  }, [list, kGoal, strategy]);
}

// Returns the best times of the command line and of the page, run in turn.
async function bestInTurn(page, strategy) {
  let native = Infinity;
  let web = Infinity;
  for (let i = 0; i < kRuns; ++i) {
    native = Math.min(native, nativeMs(strategy));
    web = Math.min(web, await pageMs(page, strategy));
  }
  return { native, web };
}

const verdict = (met) => (met ? 'within target' : 'OVER TARGET');
const browser = await startBrowser();
try {
  const { starts, page } = await pageFigures(browser);
  const rows = [];
  for (const strategy of ['least-excess', 'most-bundles'])
    rows.push({ strategy, ...(await bestInTurn(page, strategy)) });
  const size = statSync(pagePath).size;
  const start = Math.min(...starts);
  console.log(`1001 receipts of 100..30000, goal ${kGoal}; best of ${kRuns}`);
  console.log('| strategy | command line | page | page/command line |');
  console.log('|---|---:|---:|---:|');
  for (const r of rows)
    console.log(`| ${r.strategy} | ${r.native.toFixed(1)} ms | ${r.web.toFixed(1)} ms | ${(r.web / r.native).toFixed(2)} |`);
  const [least, most] = rows;
  console.log(`least excess, page/command line: ${(least.web / least.native).toFixed(2)} ` +
              `(target ${kTargets.leastExcessRatio}): ${verdict(least.web / least.native <= kTargets.leastExcessRatio)}`);
  console.log(`most bundles on the page: ${most.web.toFixed(0)} ms (target ${kTargets.mostBundlesMs} ms): ` +
              verdict(most.web <= kTargets.mostBundlesMs));
  console.log(`module start: ${start.toFixed(1)} ms, best of ${starts.map((s) => s.toFixed(0)).join(', ')} ` +
              `(target ${kTargets.startMs} ms): ${verdict(start <= kTargets.startMs)}`);
  console.log(`page file: ${(size / 1e6).toFixed(2)} MB (target ${kTargets.sizeBytes / 1e6} MB): ` +
              verdict(size <= kTargets.sizeBytes));
} finally {
  await browser.browser.close();
  rmSync(folder, { recursive: true, force: true });
}
