// Tab-separated bytes as CSV bytes, so that the core's CSV reader reads a .tsv file or a table
// copied from a spreadsheet: each tab becomes a comma, and a field that holds a comma or a double
// quote is put in double quotes. A field that starts with a double quote is already quoted as
// CSV quotes it and is copied as it is. Works on bytes: tab, comma, quote and the line ends are
// single bytes in UTF-8 and in the multibyte Japanese encodings alike, so no decoding is needed.
const kTab = 0x09;
const kLf = 0x0a;
const kCr = 0x0d;
const kQuote = 0x22;
const kComma = 0x2c;

// Returns whether the first line that is not empty has a tab and no comma.
export function looksTabSeparated(bytes) {
  let start = 0;
  while (start < bytes.length && (bytes[start] === kLf || bytes[start] === kCr)) ++start;
  let tab = false;
  for (let i = start; i < bytes.length && bytes[i] !== kLf && bytes[i] !== kCr; ++i) {
    if (bytes[i] === kComma) return false;
    if (bytes[i] === kTab) tab = true;
  }
  return tab;
}

// Returns the index just past the quoted field that starts at i.
function quotedEnd(bytes, i) {
  for (++i; i < bytes.length; ++i) {
    if (bytes[i] !== kQuote) continue;
    if (bytes[i + 1] === kQuote) ++i;
    else return i + 1;
  }
  return i;
}

export function tabsToCsv(bytes) {
  const out = [];
  let i = 0;
  while (i <= bytes.length) {
    if (bytes[i] === kQuote) {
      const end = quotedEnd(bytes, i);
      for (let k = i; k < end; ++k) out.push(bytes[k]);
      i = end;
    }
    const start = i;
    let special = false;
    while (i < bytes.length && bytes[i] !== kTab && bytes[i] !== kLf && bytes[i] !== kCr) {
      special ||= bytes[i] === kComma || bytes[i] === kQuote;
      ++i;
    }
    if (special) out.push(kQuote);
    for (let k = start; k < i; ++k) {
      out.push(bytes[k]);
      if (special && bytes[k] === kQuote) out.push(kQuote);
    }
    if (special) out.push(kQuote);
    if (i >= bytes.length) break;
    out.push(bytes[i] === kTab ? kComma : bytes[i]);
    ++i;
  }
  return new Uint8Array(out);
}
