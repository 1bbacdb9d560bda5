// A workbook's first sheet as CSV bytes, so that the core's CSV reader reads a spreadsheet as it
// reads an export: the same header rule, the same amounts, the same messages with line and column.
import { readSheet } from 'read-excel-file/web-worker';

// The first bytes of a zip file, which every .xlsx is.
const kZipSignature = [0x50, 0x4b, 0x03, 0x04];

// Returns whether the bytes are a zip file, as an .xlsx workbook is.
export function isWorkbook(bytes) {
  return kZipSignature.every((byte, i) => bytes[i] === byte);
}

function cellText(value) {
  if (value === null || value === undefined) return '';
  if (value instanceof Date) return value.toISOString().slice(0, 10);
  return String(value);
}

function quoted(text) {
  return /[",\r\n]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
}

// Returns the first sheet of the workbook as CSV (LF line ends, RFC 4180 quoting) in UTF-8.
export async function workbookToCsv(bytes) {
  const rows = await readSheet(new Blob([bytes]));
  const lines = rows.map((row) => row.map((cell) => quoted(cellText(cell))).join(','));
  return new TextEncoder().encode(lines.join('\n') + '\n');
}
