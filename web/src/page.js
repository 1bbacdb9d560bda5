// The page: it takes a file (dropped, chosen or pasted), shows it as the core reads it, asks the
// goal, the two questions and the strategy, runs the command line's bundling in a Worker and
// shows, exports and prints the bundles. window.receiptBundler.bundle is the same call for
// scripts. Every answer comes from the core; the page only lays it out.
import { CoreClient, kCancelled } from './core_client.js';
import { isWorkbook, workbookToCsv } from './xlsx.js';

// How long a bundling runs before its progress shows.
const kProgressDelayMs = 500;
// How often the elapsed time of a running bundling is redrawn.
const kProgressTickMs = 100;
// The most lines of a plain list, and rows of a table, shown before bundling: a file of more
// receipts than the program takes shows that many and a count of the rest.
const kListPreviewLines = 1001;
const kTablePreviewRows = 1001;
// The name a pasted text gets in messages.
const kPastedName = 'pasted text';
const kProgramPrefix = 'receipt-bundler: ';
const kUsageHint = /; try 'receipt-bundler --help'$/;
// The files read as a table by default; others are read as a plain list.
const kTableNames = /\.(csv|tsv|xlsx)$/i;
// The byte-order marks of UTF-16, which a spreadsheet's "Unicode text" export begins with.
const kUtf16Marks = [[0xff, 0xfe], [0xfe, 0xff]];

const $ = (id) => document.getElementById(id);
const page = {
  source: null,       // {name, bytes}: the file as the core reads it (a workbook as CSV)
  kind: 'list',       // 'table' or 'list'
  table: null,        // the CSV reader's rows, when read as a table
  headerIndex: -1,    // the index in table.rows of the header row, -1 when there is none
  lastRun: null,      // the arguments of the last successful bundling, for the export
  result: null,       // {names, amountColumn}: the columns of the bundles shown
};

let progressText = '';
const client = new CoreClient((text) => { progressText = text; });

// ---- Messages ----

// Returns the core's error line as the page shows it, and the line it names, if any.
function explain(errorText, status) {
  let message = errorText.trim().replace(kProgramPrefix, '').replace(kUsageHint, '');
  if (status === 3 && /bad_alloc|memory|OOM/i.test(message))
    message = 'The browser has no more memory for this search. Try fewer receipts, or close ' +
              'other tabs and bundle again.';
  const located = /^(.+?):(\d+):(\d+): (.*)$/.exec(message);
  if (located)
    return { text: `${located[1]}, line ${located[2]}, column ${located[3]}: ${located[4]}`,
             line: Number(located[2]) };
  const lined = /^(.+?):(\d+): (.*)$/.exec(message);
  if (lined) return { text: `${lined[1]}, line ${lined[2]}: ${lined[3]}`, line: Number(lined[2]) };
  return { text: message || 'The bundling failed.', line: 0 };
}

function showError(text, line = 0) {
  $('error').textContent = text;
  document.querySelectorAll('#preview tr.bad').forEach((row) => row.classList.remove('bad'));
  const bad = line && document.querySelector(`#preview tr[data-line="${line}"]`);
  if (bad) {
    bad.classList.add('bad');
    bad.scrollIntoView({ block: 'nearest' });
  }
  if (text) $('bundle-card').hidden = false;
}

// ---- Input ----

// Returns a name that the core's file system can hold, kept as the user knows it.
function fileName(name) {
  const cleaned = String(name || '').replace(/[/\\\0]/g, '_');
  return cleaned && cleaned !== '-' && cleaned !== '.' && cleaned !== '..' ? cleaned : 'receipts';
}

// Returns whether the bytes look like a table: UTF-16 text (as spreadsheets export their tables),
// or a first row of fields with a word among them, not only numbers.
function looksLikeTable(bytes) {
  if (kUtf16Marks.some(([a, b]) => bytes[0] === a && bytes[1] === b)) return true;
  const text = new TextDecoder().decode(bytes.subarray(0, 4096));
  const first = text.split(/\r\n|\r|\n/).find((line) => line.trim() !== '') || '';
  return /[,\t]/.test(first) && first.split(/[,\t]/).some((field) => !/\d/.test(field));
}

async function loadBytes(name, bytes, pasted) {
  showError('');
  $('results').hidden = true;
  if (isWorkbook(bytes)) {
    try {
      bytes = await workbookToCsv(bytes);
    } catch (error) {
      showError(`${name} cannot be read as an Excel workbook (.xlsx): ${error.message}`);
      return;
    }
  }
  page.source = { name: fileName(name), bytes };
  page.kind = (!pasted && kTableNames.test(name)) || looksLikeTable(bytes) ? 'table' : 'list';
  $('read-as').value = page.kind;
  $('source').textContent = `${name}: ${bytes.length.toLocaleString('en')} bytes`;
  await showSource();
}

async function loadFile(file) {
  if (!file) return;
  showError('');
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    showError(`${file.name} cannot be read: ${error.message}`);
    return;
  }
  await loadBytes(file.name, bytes, false);
}

async function showSource() {
  $('table-card').hidden = false;
  $('bundle-card').hidden = false;
  $('column').disabled = page.kind !== 'table';
  if (page.kind === 'table') {
    const answer = await client.table(page.source.name, page.source.bytes);
    page.table = answer.table;
    page.headerIndex = headerIndex(page.table);
    fillColumns(page.table);
    renderTable(page.table);
    if (page.table.error) showError(explain(page.table.error, 4).text);
    else if (page.table.rows.length > 0 && page.table.amountColumn === 0)
      showError('No column holds only amounts: choose the amount column.');
  } else {
    page.table = null;
    $('column').replaceChildren();
    renderList(page.source.bytes);
  }
}

// Returns the index of the header row: the one the core reads the amount column with, the first
// row when no column holds only amounts, -1 when the amounts start in the first row.
function headerIndex(table) {
  if (!table.amountColumn) return table.rows.length ? 0 : -1;
  return table.rows.findIndex((row) => row.line === table.headerLine);
}

// Returns the names of the table's columns: the header's, or "column N" without one.
function tableHeader(table) {
  if (page.headerIndex >= 0) return table.rows[page.headerIndex].fields;
  const width = Math.max(0, ...table.rows.map((row) => row.fields.length));
  return Array.from({ length: width }, (_, i) => `column ${i + 1}`);
}

function fillColumns(table) {
  const header = tableHeader(table);
  const options = header.map((name, i) => {
    const option = document.createElement('option');
    option.value = String(i + 1);
    option.textContent = `${i + 1}: ${name.trim() || '(no name)'}`;
    return option;
  });
  $('column').replaceChildren(...options);
  if (header.length) $('column').value = String(table.amountColumn || 1);
}

// Returns the text as a person reads it: in a CP932 file the byte of `\` is the yen sign, and
// Japanese Windows shows it so in front of an amount.
function shown(text) {
  return page.table && page.table.cp932 ? text.replace(/^(\s*-?)\\(?=[\d０-９])/, '$1¥') : text;
}

function cell(tag, text, className) {
  const element = document.createElement(tag);
  element.textContent = shown(text);
  if (className) element.className = className;
  return element;
}

// Shows the table as the core split it: the header's names on top, then the rows after the
// header; the lines before it (a statement's title and holder) are shown apart, as left out.
function renderTable(table) {
  const column = Number($('column').value) - 1;
  const before = table.rows.slice(0, Math.max(page.headerIndex, 0));
  const rows = table.rows.slice(page.headerIndex + 1);
  const head = document.createElement('thead');
  const headRow = document.createElement('tr');
  headRow.append(cell('th', 'Line'));
  tableHeader(table).forEach((name, i) =>
    headRow.append(cell('th', name, i === column ? 'amount' : '')));
  head.append(headRow);
  const body = document.createElement('tbody');
  for (const row of before) {
    const tr = document.createElement('tr');
    tr.className = 'before-header';
    tr.dataset.line = row.line;
    tr.append(cell('td', String(row.line)), cell('td', row.fields.join(' ')));
    tr.lastChild.colSpan = Math.max(tableHeader(table).length, 1);
    body.append(tr);
  }
  for (const row of rows.slice(0, kTablePreviewRows)) {
    const tr = document.createElement('tr');
    tr.dataset.line = row.line;
    tr.append(cell('td', String(row.line)));
    row.fields.forEach((text, i) => tr.append(cell('td', text, i === column ? 'amount' : '')));
    body.append(tr);
  }
  if (rows.length > kTablePreviewRows)
    body.append(row('td', ['…', plural(rows.length - kTablePreviewRows, 'more row', 'more rows')]));
  $('preview').replaceChildren(head, body);
}

function renderList(bytes) {
  const lines = new TextDecoder().decode(bytes).split(/\r\n|\r|\n/);
  const head = document.createElement('thead');
  head.append(row('th', ['Line', 'Text']));
  const body = document.createElement('tbody');
  lines.slice(0, kListPreviewLines).forEach((text, i) => {
    const tr = row('td', [String(i + 1), text]);
    tr.dataset.line = i + 1;
    body.append(tr);
  });
  if (lines.length > kListPreviewLines)
    body.append(row('td', ['…', plural(lines.length - kListPreviewLines, 'more line', 'more lines')]));
  $('preview').replaceChildren(head, body);
}

function row(tag, texts, classes = []) {
  const tr = document.createElement('tr');
  texts.forEach((text, i) => tr.append(cell(tag, text, classes[i] || '')));
  return tr;
}

// ---- Bundling ----

// Returns the command line's arguments for the options, the file's name last.
function argumentsFor(options, format, name) {
  const args = ['--goal', String(options.goal).trim(), '--format', format];
  if (options.multiple) args.push('--multiple');
  if (options.joinOverGoal) args.push('--join-over-goal');
  if (options.strategy) args.push('--strategy', options.strategy);
  if (options.csv !== undefined && options.csv !== null) args.push('--csv', String(options.csv));
  return [...args, '--', name];
}

// Returns the goal as typed, without the thousands separators, blanks and yen signs that people
// write around amounts; what is left is for the command line to judge.
function typedGoal() {
  return $('goal').value.replace(/[,\s¥￥円]/g, '');
}

function formOptions() {
  const options = {
    goal: typedGoal(),
    multiple: $('multiple').checked,
    joinOverGoal: $('multiple').checked && $('join').checked,
    strategy: document.querySelector('input[name="strategy"]:checked').value,
  };
  if (page.kind === 'table') options.csv = $('column').value || '1';
  return options;
}

// Runs the command line on the page's file; shows progress after a moment and keeps the
// Cancel button in reach. Returns the core's answer, or null when cancelled.
async function runWithProgress(args) {
  const began = performance.now();
  progressText = '';
  $('run').disabled = true;
  const timer = setInterval(() => {
    const elapsed = performance.now() - began;
    if (elapsed < kProgressDelayMs) return;
    if ($('progress').hidden) {
      $('progress').hidden = false;
      $('cancel').focus();
    }
    // The command line's progress line without its program name and its own clock.
    const search = progressText.replace(kProgramPrefix, '').replace(/, [\d.]+ s$/, '');
    const seconds = (elapsed / 1000).toFixed(1);
    $('progress-detail').textContent = `${seconds} s${search ? ': ' + search : ''}`;
  }, kProgressTickMs);
  try {
    return await client.run(args, page.source.name, page.source.bytes);
  } catch (error) {
    if (error.status === kCancelled) return null;
    return { status: 3, output: '', error: error.message };
  } finally {
    clearInterval(timer);
    const hadFocus = document.activeElement === $('cancel');
    $('progress').hidden = true;
    $('run').disabled = false;
    if (hadFocus) $('run').focus();
  }
}

async function bundleFromForm(event) {
  event.preventDefault();
  if (!page.source || client.busy()) return;
  showError('');
  const options = formOptions();
  const args = argumentsFor(options, 'json', page.source.name);
  const answer = await runWithProgress(args);
  if (answer === null) {
    showError('Cancelled. The receipts and your answers are kept; change them or bundle again.');
    return;
  }
  if (answer.status !== 0) {
    const { text, line } = explain(answer.error, answer.status);
    $('results').hidden = true;
    showError(text, line);
    return;
  }
  page.lastRun = options;
  renderResult(JSON.parse(answer.output));
  $('results').hidden = false;
  $('results-title').focus();
}

// ---- The result ----

function plural(count, one, many) {
  return `${count} ${count === 1 ? one : many}`;
}

// Returns the cells shown for the i-th receipt of a part of the result (a bundle or the rest):
// its row as the core read it, or its amount for a plain list.
function cellsOf(part, i) {
  if (Array.isArray(part.rows) && part.rows[i]) return Object.values(part.rows[i]).map(String);
  return [String(part.amounts[i])];
}

// Returns the names of the result's columns: the keys of the core's rows, in the header's order.
function columnNames(result) {
  const parts = [...result.bundles, result.rest];
  const withRows = parts.find((part) => Array.isArray(part.rows) && part.rows.length);
  return withRows ? Object.keys(withRows.rows[0]) : ['Amount'];
}

// Returns the cells with the amount's moved to the front, where a narrow screen shows it first.
function amountFirst(cells) {
  const amountColumn = page.result.amountColumn;
  return [cells[amountColumn] ?? '', ...cells.filter((_, i) => i !== amountColumn)];
}

// Returns a table of the receipts at the indices of the part, with its sum in the foot: the
// file line, the amount as the file gives it, then the row's other cells.
function receiptTable(part, indices, sum) {
  const names = amountFirst(page.result.names);
  const classes = ['', 'amount'];
  const table = document.createElement('table');
  const head = document.createElement('thead');
  head.append(row('th', ['Line', ...names], classes));
  const body = document.createElement('tbody');
  for (const i of indices)
    body.append(row('td', [String(part.lines[i]), ...amountFirst(cellsOf(part, i))], classes));
  const foot = document.createElement('tfoot');
  foot.append(row('td', ['Sum', String(sum), ...names.slice(1).map(() => '')], classes));
  table.append(head, body, foot);
  const wrap = document.createElement('div');
  wrap.className = 'table-wrap';
  wrap.append(table);
  return wrap;
}

function renderBundle(bundle, number, count) {
  const section = document.createElement('section');
  section.className = 'bundle';
  section.setAttribute('aria-label', `Bundle ${number}`);
  // On paper each bundle says which file and which of how many it is.
  section.append(cell('p', `${page.source.name}: bundle ${number} of ${count}`, 'print-only'));
  section.append(cell('h3', `Bundle ${number}`));
  section.append(cell('p', `Goal ${bundle.goal}, sum ${bundle.sum}, excess ${bundle.excess}`,
                      'figures'));
  section.append(receiptTable(bundle, bundle.positions.map((_, i) => i), bundle.sum));
  return section;
}

function renderRestPart(title, rest, indices) {
  const section = document.createElement('section');
  section.className = 'rest';
  if (!indices.length) {
    section.append(cell('h3', `${title}: none`));
    return section;
  }
  const sum = indices.reduce((total, i) => total + rest.amounts[i], 0);
  section.append(cell('h3', `${title}: ${plural(indices.length, 'receipt', 'receipts')}, sum ${sum}`));
  section.append(receiptTable(rest, indices, sum));
  return section;
}

// Returns the message that names the rows the core left out, or '' when it left none out.
function skippedText(skipped) {
  if (!skipped || !skipped.length) return '';
  const lines = skipped.map((row) => `line ${row.line} (${row.reason})`);
  return `${plural(skipped.length, 'row', 'rows')} left out, not bundled: ${lines.join(', ')}.`;
}

function renderResult(result) {
  const names = columnNames(result);
  const column = Number($('column').value) - 1;
  page.result = { names, amountColumn: page.kind === 'table' && column < names.length ? column : 0 };
  $('skipped').textContent = skippedText(result.skipped);
  const skippedLines = new Set((result.skipped || []).map((row) => String(row.line)));
  document.querySelectorAll('#preview tbody tr').forEach((tr) =>
    tr.classList.toggle('skipped', skippedLines.has(tr.dataset.line)));
  const count = result.bundles.reduce((n, b) => n + b.positions.length, 0) +
                result.rest.positions.length;
  $('summary').textContent = `Goal ${result.goal}: ${plural(count, 'receipt', 'receipts')}, ` +
      `total ${result.total}, ${plural(result.bundles.length, 'bundle', 'bundles')}`;
  $('bound').textContent = result.strategy === 'most-bundles'
      ? `Most bundles: no plan makes more than ${result.upper_bound ?? '?'}; ` +
        (result.proven_optimal ? 'this plan is proven the most' : 'not proven the most')
      : '';
  $('bundles').replaceChildren(
    ...result.bundles.map((b, i) => renderBundle(b, i + 1, result.bundles.length)));
  const kept = new Set(result.rest.kept_out);
  const indices = result.rest.positions.map((_, i) => i);
  $('rest').replaceChildren(
    renderRestPart('Kept out', result.rest, indices.filter((i) => kept.has(result.rest.positions[i]))),
    renderRestPart('Left over', result.rest, indices.filter((i) => !kept.has(result.rest.positions[i]))));
  $('export').disabled = false;
}

// ---- Export and print ----

async function exportCsv() {
  if (!page.lastRun || client.busy()) return;
  const answer = await runWithProgress(argumentsFor(page.lastRun, 'csv', page.source.name));
  if (answer === null) return;
  if (answer.status !== 0) {
    showError(explain(answer.error, answer.status).text);
    return;
  }
  const link = document.createElement('a');
  // The bytes as the core wrote them: in the input's encoding, which may not be UTF-8.
  link.href = URL.createObjectURL(new Blob([answer.bytes], { type: 'text/csv' }));
  link.download = page.source.name.replace(/\.[^.]*$/, '') + '-bundles.csv';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// ---- Wiring ----

function wire() {
  const drop = $('drop');
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', async (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    await loadFile(event.dataTransfer.files[0]);
  });
  // A file dropped beside the zone would open it in place of the page.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());
  $('file').addEventListener('change', async () => {
    await loadFile($('file').files[0]);
  });
  $('use-paste').addEventListener('click', () =>
    loadBytes(kPastedName, new TextEncoder().encode($('paste').value), true));
  $('read-as').addEventListener('change', async () => {
    page.kind = $('read-as').value;
    showError('');
    if (page.source) await showSource();
  });
  $('column').addEventListener('change', () => {
    showError('');
    if (page.table) renderTable(page.table);
  });
  $('multiple').addEventListener('change', () => {
    $('join').disabled = !$('multiple').checked;
    if (!$('multiple').checked) $('join').checked = false;
  });
  $('bundle-form').addEventListener('submit', bundleFromForm);
  $('cancel').addEventListener('click', () => client.cancel());
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && client.busy()) client.cancel();
  });
  $('export').addEventListener('click', exportCsv);
  $('print').addEventListener('click', () => window.print());
  $('results-title').tabIndex = -1;
}

// ---- The call for scripts ----

// Returns a Promise of the command line's JSON text for the file's bytes with the options
// {goal, multiple, joinOverGoal, strategy, csv, name}; rejects with the command line's message,
// its exit status in error.status. A workbook is read as its first sheet in CSV.
async function bundle(data, options) {
  let bytes = data instanceof Uint8Array ? data : new Uint8Array(data);
  const csv = options.csv !== undefined && options.csv !== null;
  const name = fileName(options.name || (csv ? 'receipts.csv' : 'receipts.txt'));
  if (isWorkbook(bytes)) bytes = await workbookToCsv(bytes);
  const answer = await client.run(argumentsFor(options, 'json', name), name, bytes);
  if (answer.status === 0) return answer.output;
  const error = new Error(answer.error.trim().replace(kProgramPrefix, ''));
  error.status = answer.status;
  throw error;
}

wire();
window.receiptBundler = { bundle, ready: () => client.ready };
