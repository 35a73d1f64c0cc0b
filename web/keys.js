// SPDX-License-Identifier: MIT
// Keys for the machine: Enter, Esc and Backspace as their bytes, typed text from a field.
import {EV_CHAR, EV_KEY, push} from './machine.js';
import {canvas} from './screen.js';

const keys = document.getElementById('keys');

// Typed text, input methods included, comes from a text field that holds the focus while the
// user types. An idle page lets the field go, for its caret would blink (and cost the browser
// work) forever; the next key brings it back, and the browser then delivers that key's text, or
// its composition, into the field.
const KEY_BYTES = {Enter: 0x0D, Escape: 0x1B, Backspace: 0x08};
const KEYS_IDLE_MS = 5000;
let keysTimer = null, composing = false;
export function holdKeys() {
  if (document.activeElement !== keys) keys.focus({preventScroll: true});
  clearTimeout(keysTimer);
  keysTimer = setTimeout(() => { if (!composing && document.activeElement === keys) keys.blur(); },
                         KEYS_IDLE_MS);
}
function specialKey(e) {
  if (e.isComposing || !(e.key in KEY_BYTES)) return false;
  e.preventDefault();
  push(EV_KEY, KEY_BYTES[e.key], 0);
  return true;
}
keys.addEventListener('keydown', e => {
  holdKeys();
  specialKey(e);
});
// A key while nothing else on the page has the focus (not the file panel's controls).
document.addEventListener('keydown', e => {
  if (e.target !== document.body && e.target !== document.documentElement && e.target !== canvas) return;
  if (!specialKey(e)) holdKeys();
});
function takeText() {
  for (const ch of keys.value) push(EV_CHAR, ch.codePointAt(0), 0);
  keys.value = '';
}
keys.addEventListener('compositionstart', () => { composing = true; });
keys.addEventListener('input', e => {
  holdKeys();
  if (!e.isComposing) takeText();
});
keys.addEventListener('compositionend', () => {
  composing = false;
  takeText();
});
holdKeys();
