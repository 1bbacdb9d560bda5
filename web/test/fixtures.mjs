// The files the page's tests hand in: those in fixtures/, a workbook made here (so that no
// binary is kept), and lists made from a seeded generator.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { zipSync, strToU8 } from 'fflate';
import { root } from './browser.mjs';

export const fixtureFolder = join(root, 'web', 'test', 'fixtures');
// The exports as spreadsheets and card statements write them, shared with the reader's tests.
export const exportFolder = join(root, 'tests', 'receipts', 'fixtures');

export function exportFixture(name) {
  return new Uint8Array(readFileSync(join(exportFolder, name)));
}

// Returns every fixture file as {name, bytes}.
export function fixtureFiles() {
  return readdirSync(fixtureFolder).sort().map((name) => ({ name, bytes: fixture(name) }));
}

export function fixture(name) {
  return new Uint8Array(readFileSync(join(fixtureFolder, name)));
}

const escapeXml = (text) => String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;');

function cellXml(value, reference) {
  if (typeof value === 'number') return `<c r="${reference}"><v>${value}</v></c>`;
  return `<c r="${reference}" t="inlineStr"><is><t>${escapeXml(value)}</t></is></c>`;
}

// Returns an .xlsx workbook of one sheet holding the rows (numbers and texts).
export function workbook(rows) {
  const sheetRows = rows.map((row, r) =>
    `<row r="${r + 1}">` +
    row.map((value, c) => cellXml(value, String.fromCharCode(65 + c) + (r + 1))).join('') +
    '</row>').join('');
  const files = {
    '[Content_Types].xml':
      '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
      '<Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' +
      '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' +
      '</Types>',
    '_rels/.rels':
      '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>' +
      '</Relationships>',
    'xl/workbook.xml':
      '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" ' +
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>' +
      '<sheet name="Receipts" sheetId="1" r:id="rId1"/></sheets></workbook>',
    'xl/_rels/workbook.xml.rels':
      '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>' +
      '</Relationships>',
    'xl/worksheets/sheet1.xml':
      '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">' +
      `<sheetData>${sheetRows}</sheetData></worksheet>`,
  };
  return zipSync(Object.fromEntries(Object.entries(files).map(([k, v]) => [k, strToU8(v)])));
}

// The rows of the workbook the tests drop, and the CSV that the core reads from it.
export const workbookRows = [
  ['date', 'shop', 'amount'],
  ['2026-12-01', 'Shop, Inc.', 1200],
  ['2026-12-02', 'Corner', 1800],
  ['2026-12-03', 'Kiosk', 450],
  ['2026-12-04', 'Café "Mori"', 800],
];
export const workbookCsv =
  'date,shop,amount\n2026-12-01,"Shop, Inc.",1200\n2026-12-02,Corner,1800\n' +
  '2026-12-03,Kiosk,450\n2026-12-04,"Café ""Mori""",800\n';

// Returns a generator of numbers in [0, 1) from the seed (mulberry32), the same on every run.
export function seeded(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Returns n amounts from low to high, each a multiple of step.
export function amounts(random, n, low, high, step = 1) {
  const count = Math.floor((high - low) / step) + 1;
  return Array.from({ length: n }, () => low + step * Math.floor(random() * count));
}

// Returns a list on which least excess searches for seconds natively and longer on the page,
// and its goal: 1000 amounts up to five million, every tenth a refund, and half their total.
export function longList() {
  const list = [];
  let x = 12345n;
  for (let k = 1; k <= 1000; ++k) {
    x = (x * 1103515245n + 12345n) % 2147483648n;
    const amount = Number(x % 5000000n) + 1;
    list.push(k % 10 === 0 ? -amount : amount);
  }
  const total = list.reduce((a, b) => a + b, 0);
  return { text: list.join('\n') + '\n', goal: Math.floor(total / 2) + 1 };
}
