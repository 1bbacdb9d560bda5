// window.receiptBundler.bundle against the native command line: the same JSON text, byte for
// byte, on the fixtures, a workbook and random lists, with both strategies; the same messages
// and exit statuses on bad input.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startBrowser, runNative } from './browser.mjs';
import { amounts, exportFixture, fixture, seeded, workbook, workbookCsv, workbookRows } from './fixtures.mjs';

const kStrategies = ['least-excess', 'most-bundles'];
let browser;
let session;
let folder;

before(async () => {
  browser = await startBrowser();
  session = await browser.open();
  folder = mkdtempSync(join(tmpdir(), 'rb-page-'));
});

after(async () => {
  assert.deepEqual(session.outside, [], 'requests that left the page');
  assert.deepEqual(session.errors, [], 'errors on the page');
  await browser.browser.close();
  rmSync(folder, { recursive: true, force: true });
});

// Returns the command line's arguments for the page's options.
function cliArguments(options, name) {
  const args = ['--goal', String(options.goal), '--format', 'json'];
  if (options.multiple) args.push('--multiple');
  if (options.joinOverGoal) args.push('--join-over-goal');
  if (options.strategy) args.push('--strategy', options.strategy);
  if (options.csv !== undefined) args.push('--csv', String(options.csv));
  return [...args, '--', name];
}

// Runs the native command line on the bytes, saved under the name in a folder of its own.
function native(name, bytes, options) {
  writeFileSync(join(folder, name), bytes);
  const args = cliArguments(options, name);
  const here = process.cwd();
  process.chdir(folder);
  try {
    return runNative(args);
  } finally {
    process.chdir(here);
  }
}

// Returns the page's answers to the cases {name, bytes, options}: {json} or {status, message}.
function pageAnswers(cases) {
  return session.page.evaluate(async (list) => {
    const answers = [];
    for (const c of list) {
      try {
        answers.push({ json: await window.receiptBundler.bundle(new Uint8Array(c.bytes),
                                                                { ...c.options, name: c.name }) });
      } catch (error) {
        answers.push({ status: error.status, message: error.message });
      }
    }
    return answers;
  }, cases.map((c) => ({ ...c, bytes: Array.from(c.bytes) })));
}

async function assertSameAsNative(cases) {
  const answers = await pageAnswers(cases);
  cases.forEach((c, i) => {
    const expected = native(c.name, c.bytes, c.options);
    const label = `${c.name} ${JSON.stringify(c.options)}`;
    if (expected.status === 0) {
      assert.equal(answers[i].json, expected.stdout, label);
    } else {
      assert.equal(answers[i].status, expected.status, label);
      assert.equal(answers[i].message + '\n', expected.stderr.replace('receipt-bundler: ', ''), label);
    }
  });
}

const text = (s) => new TextEncoder().encode(s);

test('the fixtures give the command line JSON, both strategies', async () => {
  const runs = [
    ['receipts.txt', { goal: 100 }],
    ['stack.txt', { goal: 1000 }],
    ['stack.txt', { goal: 300, multiple: true }],
    ['stack.txt', { goal: 300, multiple: true, joinOverGoal: true }],
    ['export.csv', { goal: 2000, csv: 'amount' }],
    ['export.csv', { goal: 1000, csv: 3 }],
    ['expenses.csv', { goal: 3000, csv: 'price' }],
    ['expenses.csv', { goal: 5, csv: 4 }],
  ];
  const cases = runs.flatMap(([name, options]) =>
    kStrategies.map((strategy) => ({ name, bytes: fixture(name), options: { ...options, strategy } })));
  await assertSameAsNative(cases);
});

test('a workbook gives the JSON of the same table as CSV', async () => {
  for (const strategy of kStrategies) {
    const options = { goal: 2000, csv: 'amount', strategy };
    const [answer] = await pageAnswers([{ name: 'book.xlsx', bytes: workbook(workbookRows), options }]);
    assert.equal(answer.json, native('book.xlsx', text(workbookCsv), options).stdout, strategy);
  }
});

test('the exports as spreadsheets and statements write them give the command line JSON', async () => {
  const runs = [
    ['export.tsv', { goal: 2000, csv: 'amount' }, fixture],
    ['export_utf8_bom.csv', { goal: 3000, csv: '金額' }, exportFixture],
    ['export_cp932.csv', { goal: 3000, csv: 3 }, exportFixture],
    ['export.tsv', { goal: 2500, csv: '金額' }, exportFixture],
    ['unicode_text.txt', { goal: 3000, csv: 3 }, exportFixture],
    ['card_statement.csv', { goal: 3000, csv: '利用金額' }, exportFixture],
    ['card_statement.csv', { goal: 1000, csv: 3, multiple: true }, exportFixture],
  ];
  const cases = runs.flatMap(([name, options, read]) =>
    kStrategies.map((strategy) => ({ name, bytes: read(name), options: { ...options, strategy } })));
  await assertSameAsNative(cases);
});

test('100 random lists give the command line JSON, both strategies', async () => {
  const random = seeded(2026);
  const cases = [];
  for (let i = 0; i < 100; ++i) {
    const n = 1 + Math.floor(random() * 60);
    const list = amounts(random, n, -50, 3000);
    const total = list.reduce((a, b) => a + Math.max(b, 0), 0);
    const options = {
      goal: 1 + Math.floor(random() * Math.max(total / 2, 1)),
      multiple: random() < 0.3,
      strategy: kStrategies[i % 2],
    };
    options.joinOverGoal = options.multiple && random() < 0.5;
    cases.push({ name: `random${i}.txt`, bytes: text(list.join(random() < 0.5 ? ',' : '\n')), options });
    cases.push({ name: `random${i}.txt`, bytes: cases.at(-1).bytes,
                 options: { ...options, strategy: kStrategies[(i + 1) % 2] } });
  }
  await assertSameAsNative(cases);
});

test('1001 receipts give the command line JSON, even amounts with an odd goal included', async () => {
  const random = seeded(1001);
  const cases = [
    { list: amounts(random, 1001, 100, 30000), goal: 99999 },
    { list: amounts(random, 1001, 2, 30000, 2), goal: 1234567 },
    { list: amounts(random, 1001, 10, 100000, 10), goal: 250005 },
  ].flatMap(({ list, goal }, i) => kStrategies.map((strategy) =>
    ({ name: `large${i}.txt`, bytes: text(list.join('\n')), options: { goal, strategy } })));
  await assertSameAsNative(cases);
});

test('wide sweeps, whose bitsets the page carries from one calculation to the next, give the command line JSON', async () => {
  // A hundred and more calculations, each sweeping tens of thousands of words, that share many
  // of their checkpoints and sweep answers with the one before.
  const random = seeded(3000);
  await assertSameAsNative([{ name: 'wide.txt', bytes: text(amounts(random, 1001, 1, 1000000).join('\n')),
                              options: { goal: 3000000, strategy: 'least-excess' } }]);
});

test('bad input gives the command line message and status', async () => {
  const cases = [
    { name: 'typo.csv', bytes: fixture('typo.csv'), options: { goal: 100, csv: 'amount' } },
    { name: 'export.csv', bytes: fixture('export.csv'), options: { goal: 100, csv: 'total' } },
    { name: 'export.csv', bytes: fixture('export.csv'), options: { goal: 100, csv: 9 } },
    { name: 'receipts.txt', bytes: fixture('receipts.txt'), options: { goal: 0 } },
    { name: 'receipts.txt', bytes: fixture('receipts.txt'), options: { goal: 'abc' } },
    { name: 'receipts.txt', bytes: fixture('receipts.txt'), options: { goal: 10, strategy: 'fastest' } },
    { name: 'many.txt', bytes: text('1\n'.repeat(1002)), options: { goal: 10 } },
    { name: 'many.csv', bytes: text('amount\n' + '1\n'.repeat(1002)), options: { goal: 10, csv: 1 } },
    { name: 'open.csv', bytes: text('amount\n"12\n'), options: { goal: 10, csv: 1 } },
    { name: 'empty.csv', bytes: text(''), options: { goal: 10, csv: 1 } },
  ];
  await assertSameAsNative(cases);
  const answers = await pageAnswers(cases.slice(0, 1));
  assert.equal(answers[0].message, "typo.csv:3:3: 'abc' is not an amount");
  assert.equal(answers[0].status, 4);
});
