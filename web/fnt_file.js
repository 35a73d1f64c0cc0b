// SPDX-License-Identifier: MIT
// A ".FNT" file's bytes as mikeron-fnt info reads them: 34-byte records of a code (high byte
// first) and 32 bytes of dots, for codes of the user rows; what is wrong with a file, and its
// size as people read it.

const RECORD = 34;
const userCode = code => (code >> 8 === 0x76 || code >> 8 === 0x77) && (code & 0xFF) >= 0x21 &&
                         (code & 0xFF) <= 0x7E;
const hex = v => v.toString(16).toUpperCase().padStart(4, '0');

const grouped = n => n.toLocaleString('en-US');
const USER_CODES = 188;
const userCodeAt = i => (i < 94 ? 0x7621 : 0x7721 - 94) + i;

// The problems mikeron-fnt info would name, in its words; none for a sound file. A state file
// (the 188 user codes in order) may hold blank records.
export function fntProblems(bytes) {
  const problems = [], whole = bytes.length - bytes.length % RECORD, first = new Map();
  const codeAt = at => bytes[at] << 8 | bytes[at + 1];
  let stateFile = bytes.length === USER_CODES * RECORD;
  for (let i = 0; stateFile && i < USER_CODES; i++) stateFile = codeAt(i * RECORD) === userCodeAt(i);
  for (let at = 0; at < whole; at += RECORD) {
    const code = codeAt(at), n = at / RECORD + 1;
    const where = `record ${grouped(n)} (offset ${grouped(at)}): code ${hex(code)}`;
    if (!userCode(code)) {
      problems.push(where + ' is not a user code (7621-767E, 7721-777E); left out');
      continue;
    }
    if (first.has(code)) problems.push(where + ` repeats record ${grouped(first.get(code))}; the later one counts`);
    else first.set(code, n);
    if (!stateFile && bytes.subarray(at + 2, at + RECORD).every(v => v === 0)) problems.push(where + ' is blank');
  }
  if (whole !== bytes.length)
    problems.push(`incomplete record of ${bytes.length - whole} bytes at offset ${grouped(whole)}; left out`);
  return problems;
}

export function sizeText(n) {
  if (n < 1024) return n === 1 ? '1 byte' : n + ' bytes';
  if (n < 1024 * 1024) return (n / 1024).toFixed(1) + ' KB';
  return (n / 1024 / 1024).toFixed(1) + ' MB';
}

// The size, and the characters a file of whole records holds.
export function fntSizeText(n) {
  if (n === 0 || n % RECORD) return sizeText(n);
  const records = n / RECORD;
  return sizeText(n) + ', ' + records + (records === 1 ? ' character' : ' characters');
}
