// SPDX-License-Identifier: MIT
// The host pointer (mouse, pen or touch) on the canvas as the machine's mouse.
import {EV_BUTTON, EV_MOVE, EV_SHIFT, SCREEN_H, SCREEN_W, push, web} from './machine.js';
import {canvas} from './screen.js';
import {holdKeys} from './keys.js';

// Absolute while the host pointer may be where the machine's is; only motion while it is
// locked (the program keeps the pointer in part of the screen) and after the program moved the
// pointer, until the host pointer leaves the canvas.
let shiftX = 0, shiftY = 0, relative = false, inside = false;
function pointerAt(e) {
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
  if (on && !locked()) requestLock();
  if (!on && locked()) document.exitPointerLock();
};
// A host pointer that comes onto the canvas after the program moved the machine's takes it
// where it comes in.
web.pointerMoved = function () { relative = inside; };
function absolute() { return !locked() && !relative; }
canvas.addEventListener('pointerenter', () => { inside = true; });
canvas.addEventListener('pointerleave', () => { inside = relative = false; });
canvas.addEventListener('pointermove', e => {
  if (absolute()) return pointerAt(e);
  shiftX += e.movementX / web.scale;
  shiftY += e.movementY / web.scale;
  const dx = Math.trunc(shiftX), dy = Math.trunc(shiftY);
  if (dx || dy) {
    shiftX -= dx, shiftY -= dy;
    push(EV_SHIFT, dx, dy);
  }
});
function button(e) { return e.pointerType === 'touch' || e.button === 0 ? 0 : e.button === 2 ? 1 : -1; }
canvas.addEventListener('pointerdown', e => {
  e.preventDefault();
  holdKeys();
  if (web.lockWanted && !locked()) requestLock();
  const b = button(e);
  if (b < 0) return;
  if (!locked()) canvas.setPointerCapture(e.pointerId);  // the release comes here even off it
  if (absolute() || e.pointerType === 'touch') pointerAt(e);  // a tap comes without motion
  push(EV_BUTTON, b, 1);
});
canvas.addEventListener('pointerup', e => {
  const b = button(e);
  if (b < 0) return;
  if (absolute() || e.pointerType === 'touch') pointerAt(e);
  push(EV_BUTTON, b, 0);
});
canvas.addEventListener('pointercancel', () => { push(EV_BUTTON, 0, 0); push(EV_BUTTON, 1, 0); });
canvas.addEventListener('contextmenu', e => e.preventDefault());
// A button held while the page lost the focus never reports its release here.
window.addEventListener('blur', () => { push(EV_BUTTON, 0, 0); push(EV_BUTTON, 1, 0); });
