// SPDX-License-Identifier: MIT
// File names between the machine and the page: the machine's Shift-JIS bytes, one character a
// byte in the runtime's strings, shown in Unicode; a user's file name as DOS would write it.

// A host name from the bytes at ptr, one character a byte.
function bytesToName(heap, ptr) {
  let s = '';
  for (let c; (c = heap[ptr++]);) s += String.fromCharCode(c);
  return s;
}

// Run before the program starts (a preRun of the runtime). Host names are the machine's own
// bytes (Shift-JIS for a kanji name), not UTF-8: between the C library and the file system each
// byte stands for itself, so that no two names become one.
export function hostNames() {
  SYSCALLS.getStr = ptr => bytesToName(HEAPU8, ptr);
  globalThis.stringToUTF8 = (str, ptr, room) => {
    const n = Math.min(str.length, room - 1);
    for (let i = 0; i < n; i++) HEAPU8[ptr + i] = str.charCodeAt(i) & 0xff;
    HEAPU8[ptr + n] = 0;
    return n;
  };
  globalThis.lengthBytesUTF8 = str => str.length;
}

const shiftJis = new TextDecoder('shift_jis');
export function shownName(name) {
  return shiftJis.decode(Uint8Array.from(name, c => c.charCodeAt(0)));
}

// Names DOS keeps for its devices, whatever the extension: a file of one can never be opened.
const DEVICES = new Set(['CON', 'PRN', 'AUX', 'NUL', 'CLOCK$', 'COM1', 'COM2', 'COM3', 'COM4',
                         'LPT1', 'LPT2', 'LPT3']);
export function deviceName(dos) { return DEVICES.has(dos.split('.')[0]); }

// Is the byte the first of a two-byte Shift-JIS character?
const lead = c => (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);

// A name of the same extension that none of `taken` has: the base cut (never inside a character)
// to leave room for ~1, ~2, ...
export function freeName(dos, taken) {
  const [base, ext] = dos.split('.');
  for (let n = 1; ; n++) {
    const tail = '~' + n;
    let cut = '';
    for (let i = 0; i < base.length;) {
      const len = lead(base.charCodeAt(i)) ? 2 : 1;
      if (cut.length + len + tail.length > 8) break;
      cut += base.slice(i, i + len);
      i += len;
    }
    const name = cut + tail + (ext !== undefined ? '.' + ext : '');
    if (!taken.has(name)) return name;
  }
}

// A file's name as the machine would write it: Shift-JIS bytes (one character a byte in the
// string), ASCII letters in upper case; null when it is no 8.3 DOS name (at most 8 bytes, a dot
// and at most 3, of the characters DOS allows).
let sjisOf = null;  // Unicode character to its Shift-JIS bytes, made at the first use
export function dosName(name) {
  if (!sjisOf) {
    sjisOf = new Map();
    const decode = new TextDecoder('shift_jis', {fatal: true});
    for (let lead = 0x81; lead <= 0xFC; lead++) {
      if (lead > 0x9F && lead < 0xE0) continue;
      for (let trail = 0x40; trail <= 0xFC; trail++) {
        if (trail === 0x7F) continue;
        let ch;
        try { ch = decode.decode(new Uint8Array([lead, trail])); } catch (e) { continue; }
        if (!sjisOf.has(ch)) sjisOf.set(ch, String.fromCharCode(lead, trail));
      }
    }
  }
  const parts = [''];
  for (const ch of name.toUpperCase()) {
    const c = ch.codePointAt(0);
    if (ch === '.') parts.push('');
    else if (c < 0x80 && /[A-Z0-9!#$%&'()\-@^_`{}~]/.test(ch)) parts[parts.length - 1] += ch;
    else if (c >= 0xFF61 && c <= 0xFF9F) parts[parts.length - 1] += String.fromCharCode(c - 0xFF61 + 0xA1);
    else if (sjisOf.has(ch)) parts[parts.length - 1] += sjisOf.get(ch);
    else return null;
  }
  if (parts.length > 2 || parts[0].length < 1 || parts[0].length > 8) return null;
  if (parts.length === 2 && (parts[1].length < 1 || parts[1].length > 3)) return null;
  return parts.join('.');
}
