// The page as a person uses it, in headless Chromium from file://: files dropped, chosen and
// pasted, the amount column, the bundles on screen, Cancel, the export, the print view, the
// messages, the keyboard alone, a phone's width; no request may leave the page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startBrowser, runNative, screenshotPath } from './browser.mjs';
import { exportFixture, fixture, fixtureFiles, fixtureFolder, longList, workbook, workbookCsv,
         workbookRows } from './fixtures.mjs';

const kDesktop = { width: 1280, height: 900 };
const kPhone = { width: 375, height: 740 };
let browser;
const sessions = [];
let folder;

before(async () => {
  browser = await startBrowser();
  folder = mkdtempSync(join(tmpdir(), 'rb-page-ui-'));
});

after(async () => {
  for (const session of sessions) {
    assert.deepEqual(session.outside, [], 'requests that left the page');
    assert.deepEqual(session.errors, [], 'errors on the page');
  }
  await browser.browser.close();
  rmSync(folder, { recursive: true, force: true });
});

async function open(viewport = kDesktop) {
  const session = await browser.open(viewport);
  sessions.push(session);
  return session.page;
}

// Drops the bytes on the drop zone as a file of that name; waits until the page shows it, or
// shows a message when the file is refused.
async function drop(page, name, bytes, refused = false) {
  const transfer = await page.evaluateHandle(([fileName, data]) => {
    const dataTransfer = new DataTransfer();
    dataTransfer.items.add(new File([new Uint8Array(data)], fileName));
    return dataTransfer;
  }, [name, Array.from(bytes)]);
  await page.dispatchEvent('#drop', 'drop', { dataTransfer: transfer });
  if (refused) await page.waitForFunction(() => document.getElementById('error').textContent);
  else await page.waitForFunction((n) => document.getElementById('source').textContent.startsWith(n), name);
}

// Enters the goal and the answers, presses Bundle, and waits for the bundles or a message.
async function bundle(page, goal, { strategy = 'least-excess', multiple = false } = {}) {
  await page.fill('#goal', String(goal));
  await page.setChecked('#multiple', multiple);
  await page.check(`input[name="strategy"][value="${strategy}"]`);
  await page.click('#run');
  await page.waitForFunction(() =>
    !document.getElementById('results').hidden || document.getElementById('error').textContent);
}

// Returns what the native command line writes for the arguments on the bytes, saved under the
// name: its standard output as text, or as bytes with raw set.
function nativeText(name, bytes, args, raw = false) {
  writeFileSync(join(folder, name), bytes);
  const answer = runNative([...args, join(folder, name)]);
  return raw ? answer.raw : answer.stdout;
}

// Returns the file lines of the receipts in each bundle shown, as the page lists them.
function shownBundles(page) {
  return page.$$eval('#bundles .bundle', (sections) => sections.map((section) =>
    Array.from(section.querySelectorAll('tbody tr'), (row) => Number(row.cells[0].textContent))));
}

test('each fixture dropped is shown with its amount column and bundled as the command line does', async () => {
  const page = await open();
  const expectations = {
    'export.csv': { column: '3', goal: 2000 },
    'export.tsv': { column: '3', goal: 2000 },
    'expenses.csv': { column: '3', goal: 3000 },
    'receipts.txt': { goal: 100 },
    'stack.txt': { goal: 1000 },
  };
  const files = fixtureFiles().filter((file) => file.name in expectations);
  files.push({ name: 'book.xlsx', bytes: workbook(workbookRows) });
  expectations['book.xlsx'] = { column: '3', goal: 2000, csv: workbookCsv };
  for (const { name, bytes } of files) {
    const expected = expectations[name];
    await drop(page, name, bytes);
    if (expected.column) {
      assert.equal(await page.inputValue('#column'), expected.column, name);
      assert.equal(await page.inputValue('#read-as'), 'table', name);
    } else {
      assert.equal(await page.inputValue('#read-as'), 'list', name);
    }
    await bundle(page, expected.goal);
    const input = expected.csv ? new TextEncoder().encode(expected.csv)
                               : bytes;
    const csvArgs = expected.column ? ['--csv', expected.column] : [];
    const json = JSON.parse(nativeText(name, input, ['--goal', String(expected.goal),
                                                     '--format', 'json', ...csvArgs]));
    const text = nativeText(name, input, ['--goal', String(expected.goal), ...csvArgs]);
    assert.equal(await page.textContent('#summary'), text.split('\n')[0], name);
    assert.deepEqual(await shownBundles(page), json.bundles.map((b) => b.lines), name);
  }
});

// Returns the preview's header names and its rows of cells, without the line column.
async function previewTable(page) {
  const header = await page.$$eval('#preview thead th', (cells) =>
    cells.slice(1).map((c) => c.textContent));
  const rows = await page.$$eval('#preview tbody tr:not(.before-header)', (rows) =>
    rows.map((row) => Array.from(row.cells, (c) => c.textContent)));
  return { header, rows };
}

// Returns the rows of each bundle shown and of the rest: the line, then the cells as shown.
function shownRows(page, selector) {
  return page.$$eval(selector, (sections) => sections.map((section) =>
    Array.from(section.querySelectorAll('tbody tr'), (row) =>
      Array.from(row.cells, (c) => c.textContent))));
}

// Returns the cell as the page shows it: in a CP932 file a `\` before an amount is the yen sign.
const asShown = (text, cp932) => (cp932 ? text.replace(/^\\(?=\d)/, '¥') : text);

// The line, the amount cell first, then the row's other cells, as the result tables show them.
function expectedRows(part, amountName, cp932) {
  return part.lines.map((line, i) => {
    const row = part.rows[i];
    return [String(line), row[amountName],
            ...Object.entries(row).filter(([key]) => key !== amountName).map(([, v]) => v)]
      .map((text) => asShown(text, cp932));
  });
}

test('exports in UTF-8, CP932, UTF-16 and TSV are decoded by the core, shown and bundled as the command line does', async () => {
  const page = await open();
  const cases = [
    { name: 'export_utf8_bom.csv', goal: 3000 },
    { name: 'export_cp932.csv', goal: 3000, cp932: true },
    { name: 'export.tsv', goal: 3000 },
    { name: 'unicode_text.txt', goal: 3000 },
    { name: 'card_statement.csv', goal: 3000, before: 3, cp932: true },
  ];
  for (const { name, goal, before = 0, cp932 = false } of cases) {
    const bytes = exportFixture(name);
    await drop(page, name, bytes);
    assert.equal(await page.inputValue('#read-as'), 'table', name);
    const column = await page.inputValue('#column');
    const json = JSON.parse(nativeText(name, bytes, ['--goal', String(goal), '--format', 'json',
                                                     '--csv', column]));
    // The column the core reads is the one its header calls an amount.
    const receipts = [...json.bundles.flatMap((b) => b.rows), ...json.rest.rows];
    const names = Object.keys(receipts[0]);
    assert.match(names[Number(column) - 1], /金額/, name);
    // The table as decoded: the header's names and the receipts' cells, in Japanese.
    const { header, rows } = await previewTable(page);
    assert.deepEqual(header, names, name);
    const lines = [...json.bundles.flatMap((b) => b.lines), ...json.rest.lines];
    for (const [i, line] of lines.entries()) {
      const shown = rows.find((row) => row[0] === String(line));
      assert.deepEqual(shown.slice(1), Object.values(receipts[i]).map((t) => asShown(t, cp932)),
                       `${name} line ${line}`);
    }
    assert.equal(await page.$$eval('#preview tr.before-header', (r) => r.length), before, name);
    // CP932 writes ¥ with the byte of `\`: the page shows it as the spreadsheet does.
    if (name === 'export_cp932.csv') assert.equal(rows[0][3], '¥1,200');
    await bundle(page, goal);
    assert.equal(await page.textContent('#error'), '', name);
    const amountName = names[Number(column) - 1];
    assert.deepEqual(await shownRows(page, '#bundles .bundle'),
                     json.bundles.map((b) => expectedRows(b, amountName, cp932)), name);
    const rest = (await shownRows(page, '#rest .rest')).flat();
    assert.deepEqual(rest, expectedRows(json.rest, amountName, cp932), name);
    assert.equal(await page.textContent('#skipped'), json.skipped.length
      ? `${json.skipped.length === 1 ? '1 row' : json.skipped.length + ' rows'} left out, not bundled: ` +
        json.skipped.map((s) => `line ${s.line} (${s.reason})`).join(', ') + '.'
      : '', name);
    await page.screenshot({ path: screenshotPath(`${name.replace(/\W/g, '-')}.png`), fullPage: true });
  }
});

test('the rows the core leaves out are named with their lines, and shown struck out in the table', async () => {
  const page = await open();
  const statement = exportFixture('card_statement.csv');
  await drop(page, 'card.csv', statement);
  await bundle(page, 3000);
  const json = JSON.parse(nativeText('card.csv', statement,
                                     ['--goal', '3000', '--format', 'json', '--csv', '3']));
  assert.deepEqual(json.skipped, [{ line: 10, reason: 'total row left out' }]);
  assert.equal(await page.textContent('#skipped'), '1 row left out, not bundled: line 10 (total row left out).');
  assert.deepEqual(await page.$$eval('#preview tr.skipped', (rows) => rows.map((r) => r.dataset.line)), ['10']);
  // An empty amount and a total row, in a table typed by hand.
  await page.fill('#paste', 'shop,amount\nA,500\nB,\nC,700\nTotal,1200\n');
  await page.click('#use-paste');
  await page.waitForFunction(() => document.getElementById('column').value === '2');
  await bundle(page, 1000);
  const pasted = JSON.parse(nativeText('pasted.csv', new TextEncoder().encode('shop,amount\nA,500\nB,\nC,700\nTotal,1200\n'),
                                       ['--goal', '1000', '--format', 'json', '--csv', '2']));
  assert.equal(pasted.skipped.length, 2);
  assert.equal(await page.textContent('#skipped'), '2 rows left out, not bundled: ' +
               pasted.skipped.map((s) => `line ${s.line} (${s.reason})`).join(', ') + '.');
});

test('a column picked by hand is the one bundled, and the bundles show the rows\' own cells', async () => {
  const page = await open();
  await drop(page, 'expenses.csv', fixture('expenses.csv'));
  assert.equal(await page.textContent('#preview thead th.amount'), 'price');
  await page.selectOption('#column', '4');
  assert.equal(await page.textContent('#preview thead th.amount'), 'qty');
  await bundle(page, 5, { strategy: 'most-bundles' });
  const json = JSON.parse(nativeText('expenses.csv', fixture('expenses.csv'),
                                     ['--goal', '5', '--format', 'json', '--csv', '4',
                                      '--strategy', 'most-bundles']));
  assert.deepEqual(await shownBundles(page), json.bundles.map((b) => b.lines));
  assert.equal(await page.textContent('#bound'),
               `Most bundles: no plan makes more than ${json.upper_bound}; ` +
               (json.proven_optimal ? 'this plan is proven the most' : 'not proven the most'));
  // Line 9 is the row of stamps, 10 of them: the row's memo and price stand beside it.
  const rowsOfNine = await page.$$eval('#results tbody tr', (rows) =>
    rows.filter((row) => row.cells[0].textContent === '9').map((row) =>
      Array.from(row.cells, (c) => c.textContent)));
  assert.deepEqual(rowsOfNine, [['9', '10', '6', 'stamps', '840']]);
});

test('a pasted table and a pasted list are read as such', async () => {
  const page = await open();
  await page.fill('#paste', 'date,amount\n12-01,"1,200"\n12-02,800\n');
  await page.click('#use-paste');
  await page.waitForSelector('#preview tbody tr');
  assert.equal(await page.inputValue('#read-as'), 'table');
  assert.equal(await page.inputValue('#column'), '2');
  await bundle(page, 2000);
  assert.equal(await page.textContent('#summary'), 'Goal 2000: 2 receipts, total 2000, 1 bundle');
  // As a spreadsheet copies cells: tabs between them, quotes only where a cell needs them.
  await page.fill('#paste', 'date\tshop\tamount\n12-01\tShop, Inc.\t1,200\n12-02\t"a ""b"""\t800\n');
  await page.click('#use-paste');
  await page.waitForFunction(() => document.getElementById('column').value === '3');
  await bundle(page, '¥2,000');  // typed as amounts are written
  assert.equal(await page.textContent('#summary'), 'Goal 2000: 2 receipts, total 2000, 1 bundle');
  assert.deepEqual(await page.$$eval('#bundles tbody tr', (rows) =>
    rows.map((row) => Array.from(row.cells, (c) => c.textContent))),
    [['2', '1,200', '12-01', 'Shop, Inc.'], ['3', '800', '12-02', 'a "b"']]);
  await page.fill('#paste', '30\n50\n70\n40');
  await page.click('#use-paste');
  await page.waitForFunction(() => document.getElementById('read-as').value === 'list');
  await bundle(page, 100);
  assert.equal(await page.textContent('#summary'), 'Goal 100: 4 receipts, total 190, 1 bundle');
});

test('Cancel ends a long run, shown after half a second, and the page bundles again', async () => {
  const page = await open();
  const long = longList();
  await page.fill('#paste', long.text);
  await page.click('#use-paste');
  await page.fill('#goal', String(long.goal));
  const pressed = Date.now();
  await page.click('#run');
  await page.waitForSelector('#progress:not([hidden])');
  assert.ok(Date.now() - pressed >= 450, 'the progress showed before half a second');
  await page.waitForFunction(() => document.getElementById('progress-detail').textContent.includes(':'));
  assert.match(await page.textContent('.progress-text'),
               /Bundling… \d+\.\d s: search 1 \(\w+\), 1000 receipts/);
  assert.ok(await page.isDisabled('#run'));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'cancel');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#progress', { state: 'hidden' });
  assert.match(await page.textContent('#error'), /^Cancelled\./);
  assert.equal(await page.$$eval('#preview tbody tr', (rows) => rows.length) >= 1000, true);
  await page.fill('#paste', '30,50,70,40');
  await page.click('#use-paste');
  await bundle(page, 100);
  assert.equal(await page.textContent('#summary'), 'Goal 100: 4 receipts, total 190, 1 bundle');
});

// Returns the bytes of the file that Export CSV saves, with its suggested name.
async function exported(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export')]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}

test('the export is the command line CSV in the input\'s encoding, and it reads back to the same receipts', async () => {
  const page = await open();
  const cases = [
    { name: 'export.csv', bytes: fixture('export.csv'), goal: 2000 },
    { name: 'export_cp932.csv', bytes: exportFixture('export_cp932.csv'), goal: 3000 },
    { name: 'unicode_text.txt', bytes: exportFixture('unicode_text.txt'), goal: 3000 },
    { name: 'card_statement.csv', bytes: exportFixture('card_statement.csv'), goal: 3000 },
  ];
  for (const { name, bytes, goal } of cases) {
    await drop(page, name, bytes);
    const column = await page.inputValue('#column');
    await bundle(page, goal, { strategy: 'most-bundles' });
    const shown = await shownBundles(page);
    const file = await exported(page);
    assert.equal(file.name, name.replace(/\.[^.]*$/, '') + '-bundles.csv');
    const args = ['--goal', String(goal), '--csv', column, '--strategy', 'most-bundles'];
    assert.ok(file.bytes.equals(nativeText(name, bytes, [...args, '--format', 'csv'], true)), name);
    // Read back through the page: the same table, the bundle column one more.
    const copyName = `copy-${name}`;
    await drop(page, copyName, new Uint8Array(file.bytes));
    assert.equal(await page.inputValue('#column'), column, copyName);
    const header = (await previewTable(page)).header;
    assert.equal(header.at(-1), 'bundle', copyName);
    await bundle(page, goal, { strategy: 'most-bundles' });
    assert.deepEqual(await shownBundles(page), shown, copyName);
    const original = JSON.parse(nativeText(name, bytes, [...args, '--format', 'json']));
    const copy = JSON.parse(nativeText(copyName, file.bytes, [...args, '--format', 'json']));
    const receipts = (json) => [...json.bundles, json.rest].flatMap((part) =>
      part.lines.map((line, i) => [line, part.amounts[i]])).sort((a, b) => a[0] - b[0]);
    assert.deepEqual(receipts(copy), receipts(original), copyName);
  }
});

test('the print view puts each bundle on a page of its own', async () => {
  const page = await open();
  await drop(page, 'stack.txt', fixture('stack.txt'));
  await bundle(page, 1000, { strategy: 'most-bundles' });
  assert.equal((await shownBundles(page)).length, 3);
  await page.emulateMedia({ media: 'print' });
  assert.equal(await page.isVisible('#bundle-form'), false);
  assert.equal(await page.isVisible('#export'), false);
  assert.deepEqual(await page.$$eval('.bundle .print-only', (lines) => lines.map((l) => l.textContent)),
                   ['stack.txt: bundle 1 of 3', 'stack.txt: bundle 2 of 3', 'stack.txt: bundle 3 of 3']);
  assert.equal(await page.isVisible('.bundle .print-only'), true);
  const pdf = (await page.pdf({ format: 'A5' })).toString('latin1');
  // Three bundles, then the kept-out and left-over receipts on the last page.
  assert.equal(pdf.match(/\/Type\s*\/Page[^s]/g).length, 4);
});

test('bad input gives one message naming the line and column, and the table stays', async () => {
  const page = await open();
  await drop(page, 'typo.csv', fixture('typo.csv'));
  assert.equal(await page.textContent('#error'), 'No column holds only amounts: choose the amount column.');
  await page.selectOption('#column', '3');
  await bundle(page, 100);
  assert.equal(await page.textContent('#error'), "typo.csv, line 3, column 3: 'abc' is not an amount");
  assert.equal(await page.getAttribute('#preview tr.bad', 'data-line'), '3');
  assert.equal(await page.$$eval('#preview tbody tr', (rows) => rows.length), 2);
  await page.selectOption('#column', '1');
  await bundle(page, 100);
  assert.equal(await page.textContent('#error'),
               "typo.csv, line 2, column 1: '2026-12-01' is not an amount");
  await drop(page, 'export.csv', fixture('export.csv'));
  for (const [goal, message] of [['0', "the goal must be 1 or more, not '0'"],
                                 ['', "the goal '' is not a whole number"]]) {
    await bundle(page, goal);
    assert.equal(await page.textContent('#error'), message);
  }
  await drop(page, 'many.txt', new TextEncoder().encode('1\n'.repeat(1002)));
  await bundle(page, 10);
  assert.equal(await page.textContent('#error'), 'many.txt: more than 1001 receipts');
  // The first bytes of a real workbook, cut short as a broken download leaves it.
  await drop(page, 'broken.xlsx', exportFixture('workbook.xlsx'), true);
  assert.match(await page.textContent('#error'), /^broken\.xlsx cannot be read as an Excel workbook/);
  assert.match(await page.textContent('#source'), /^many\.txt/, 'the receipts before it are kept');
  await drop(page, 'open.csv', new TextEncoder().encode('amount\n"12\n'));
  assert.equal(await page.textContent('#error'), 'open.csv, line 2, column 1: the quoted field is not closed');
});

// Presses Tab until the element with the id has the focus.
async function tabTo(page, id) {
  for (let i = 0; i < 40; ++i) {
    if (await page.evaluate(() => document.activeElement.id) === id) return;
    await page.keyboard.press('Tab');
  }
  assert.fail(`Tab never reached #${id}`);
}

// Returns the file chooser that the key opens on the focused file control. A busy headless
// browser now and then drops the chooser of a key press, so the key is pressed again, at most
// three times in all, before the test fails.
async function chooserByKey(page, key) {
  for (let attempt = 1; ; ++attempt) {
    try {
      const [chooser] = await Promise.all([
        page.waitForEvent('filechooser', {timeout: 10000}), page.keyboard.press(key)]);
      return chooser;
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
}

test('the keyboard alone chooses a file, bundles, exports and prints; every control is labelled', async () => {
  const page = await open();
  const unlabelled = await page.$$eval('input, select, textarea, button', (controls) =>
    controls.filter((c) => !(c.labels && c.labels.length) && !c.textContent.trim() &&
                           !c.getAttribute('aria-label')).map((c) => c.id));
  assert.deepEqual(unlabelled, []);
  await tabTo(page, 'file');
  const chooser = await chooserByKey(page, 'Space');
  await chooser.setFiles(join(fixtureFolder, 'stack.txt'));
  await page.waitForSelector('#bundle-card:not([hidden])');
  await tabTo(page, 'goal');
  await page.keyboard.type('1000');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Space');
  assert.equal(await page.isChecked('#multiple'), true);
  assert.equal(await page.isEnabled('#join'), true);
  await page.keyboard.press('Space');
  assert.equal(await page.isChecked('#multiple'), false);
  await tabTo(page, 'run');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#results:not([hidden])');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'results-title');
  assert.equal(await page.textContent('#summary'), 'Goal 1000: 6 receipts, total 3350, 2 bundles');
  await tabTo(page, 'export');
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
  assert.match(readFileSync(await download.path(), 'utf8'), /^position,amount,bundle\n/);
});

test('screenshots at desktop and phone width, nothing wider than the phone', async () => {
  const files = [['', 'export.csv', fixture('export.csv'), 1000],
                 ['-statement', 'card_statement.csv', exportFixture('card_statement.csv'), 3000]];
  for (const [name, viewport] of [['desktop', kDesktop], ['phone', kPhone]]) {
    for (const [suffix, file, bytes, goal] of files) {
      const page = await open(viewport);
      await drop(page, file, bytes);
      await bundle(page, goal, { strategy: 'most-bundles' });
      await page.screenshot({ path: screenshotPath(`${name}${suffix}.png`), fullPage: true });
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= viewport.width, `${name} ${file}: the page is ${width} px wide`);
    }
  }
});
