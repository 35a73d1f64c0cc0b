// SPDX-License-Identifier: MIT
// The host's mouse or pen on the canvas as the machine's mouse (touch is touch.js's).
import {EV_BUTTON, EV_MOVE, EV_SHIFT, SCREEN_H, SCREEN_W, push, web} from './machine.js';
import {canvas} from './screen.js';
import {holdKeys} from './keys.js';

// Absolute while the host pointer may be where the machine's is; only motion while it is
// locked (the program keeps the pointer in part of the screen) and after the program moved the
// pointer, until the host pointer leaves the canvas.
// Touch is always absolute and never takes the lock: a finger is where it taps.
let shiftX = 0, shiftY = 0, relative = false, inside = false, lastMouse = true;
export function pointerAt(e) {
  const r = canvas.getBoundingClientRect();
  const x = Math.floor((e.clientX - r.left) * SCREEN_W / r.width);
  const y = Math.floor((e.clientY - r.top) * SCREEN_H / r.height);
  push(EV_MOVE, Math.min(SCREEN_W - 1, Math.max(0, x)), Math.min(SCREEN_H - 1, Math.max(0, y)));
}
function locked() { return document.pointerLockElement === canvas; }
function requestLock() {
  try {
    const p = canvas.requestPointerLock();
    if (p && p.catch) p.catch(() => {});
  } catch (e) { /* no pointer lock here: the range still holds the pointer */ }
}
web.wantLock = function (on) {
  web.lockWanted = !!on;
  if (on && lastMouse && !locked()) requestLock();
  if (!on && locked()) document.exitPointerLock();
};
// A host pointer that comes onto the canvas after the program moved the machine's takes it
// where it comes in.
web.pointerMoved = function () { relative = inside; };
function absolute() { return !locked() && !relative; }
const touch = e => e.pointerType === 'touch';
canvas.addEventListener('pointerenter', e => { if (!touch(e)) inside = true; });
canvas.addEventListener('pointerleave', e => { if (!touch(e)) inside = relative = false; });
canvas.addEventListener('pointermove', e => {
  if (touch(e)) return;
  if (absolute()) return pointerAt(e);
  shiftX += e.movementX / web.scale;
  shiftY += e.movementY / web.scale;
  const dx = Math.trunc(shiftX), dy = Math.trunc(shiftY);
  if (dx || dy) {
    shiftX -= dx, shiftY -= dy;
    push(EV_SHIFT, dx, dy);
  }
});
function button(e) { return e.button === 0 ? 0 : e.button === 2 ? 1 : -1; }
canvas.addEventListener('pointerdown', e => {
  lastMouse = !touch(e);
  if (touch(e)) {
    if (locked()) document.exitPointerLock();
    return;
  }
  e.preventDefault();
  holdKeys();
  if (web.lockWanted && !locked()) requestLock();
  const b = button(e);
  if (b < 0) return;
  if (!locked()) canvas.setPointerCapture(e.pointerId);  // the release comes here even off it
  if (absolute()) pointerAt(e);
  push(EV_BUTTON, b, 1);
});
canvas.addEventListener('pointerup', e => {
  if (touch(e)) return;
  const b = button(e);
  if (b < 0) return;
  if (absolute()) pointerAt(e);
  push(EV_BUTTON, b, 0);
});
canvas.addEventListener('pointercancel', e => {
  if (touch(e)) return;
  push(EV_BUTTON, 0, 0);
  push(EV_BUTTON, 1, 0);
});
canvas.addEventListener('contextmenu', e => e.preventDefault());
// A button held while the page lost the focus never reports its release here.
window.addEventListener('blur', () => { push(EV_BUTTON, 0, 0); push(EV_BUTTON, 1, 0); });
