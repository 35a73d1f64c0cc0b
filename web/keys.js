// SPDX-License-Identifier: MIT
// Keys for the machine: Enter, Esc and Backspace as their bytes, typed text from a field.
import {EV_CHAR, EV_KEY, EV_SHORTCUT, push, web} from './machine.js';
import {canvas} from './screen.js';

const keys = document.getElementById('keys');

// Typed text, input methods included, comes from a text field that holds the focus while the
// user types. An idle page lets the field go, for its caret would blink (and cost the browser
// work) forever; the next key brings it back, and the browser then delivers that key's text, or
// its composition, into the field.
const KEY_BYTES = {Enter: 0x0D, Escape: 0x1B, Backspace: 0x08};
const KEYS_IDLE_MS = 5000;
// Whether the field keeps the focus: while the name editor a touch opened is open.
let keysTimer = null, composing = false, textWanted = false, touched = false;
document.addEventListener('pointerdown', e => { touched = e.pointerType === 'touch'; }, true);
export function holdKeys() {
  if (document.activeElement !== keys) keys.focus({preventScroll: true});
  clearTimeout(keysTimer);
  keysTimer = setTimeout(() => {
    if (!composing && !textWanted && document.activeElement === keys) keys.blur();
  }, KEYS_IDLE_MS);
}

// While the program reads typed text (the name editor) after a tap, the field keeps the focus,
// so that a phone shows its on-screen keyboard: the tap that opened the editor lets the page
// focus it. Other taps never focus it, and the keyboard goes when the editor closes. With a
// mouse the field goes when idle, as ever (its caret would cost the browser work).
web.textWanted = function (on) {
  textWanted = on && touched;
  document.body.classList.toggle('typing', on);
  if (on) holdKeys();
  else if (document.activeElement === keys) keys.blur();
};
keys.addEventListener('blur', () => {
  if (textWanted) setTimeout(() => { if (textWanted) keys.focus({preventScroll: true}); }, 0);
});
// The name editor's Esc and Enter on the page, for on-screen keyboards without them; they
// leave the focus in the field.
for (const [id, byte] of [['key-esc', 0x1B], ['key-enter', 0x0D]]) {
  const b = document.getElementById(id);
  b.addEventListener('pointerdown', e => e.preventDefault());
  b.addEventListener('click', () => push(EV_KEY, byte, 0));
}
function specialKey(e) {
  if (e.isComposing || !(e.key in KEY_BYTES)) return false;
  e.preventDefault();
  push(EV_KEY, KEY_BYTES[e.key], 0);
  return true;
}
// Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo (Cmd on a Mac): the page's own shortcuts, which
// the program takes between operations and never sees as keys.
function shortcut(e) {
  if (!(e.ctrlKey || e.metaKey) || e.altKey || e.isComposing) return false;
  const k = e.key.toLowerCase();
  if (k !== 'z' && k !== 'y') return false;
  e.preventDefault();
  push(EV_SHORTCUT, k === 'y' || e.shiftKey ? 2 : 1, 0);
  return true;
}
keys.addEventListener('keydown', e => {
  holdKeys();
  if (!shortcut(e)) specialKey(e);
});
// A key while nothing else on the page has the focus (not the file panel's controls).
document.addEventListener('keydown', e => {
  if (e.target !== document.body && e.target !== document.documentElement && e.target !== canvas) return;
  if (!shortcut(e) && !specialKey(e)) holdKeys();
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
