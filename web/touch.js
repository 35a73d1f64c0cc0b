// SPDX-License-Identifier: MIT
// Touch on the canvas as the machine's mouse, at the finger's place (never the pointer lock): a
// tap or a drag is the left button; the right button is a long press, a tap of two fingers, or
// any touch while the page's "Right button" toggle is on. A touch waits to be one or the other
// until it moves, ends, or has been held for LONG_PRESS_MS.
import {EV_BUTTON, push} from './machine.js';
import {canvas} from './screen.js';
import {pointerAt} from './pointer.js';

const LONG_PRESS_MS = 500;
const SLOP_PX = 10;  // CSS pixels a waiting touch may wander and still be a press in place

const rightToggle = document.getElementById('right-button');
let rightOn = false;
rightToggle.addEventListener('click', () => {
  rightOn = !rightOn;
  rightToggle.setAttribute('aria-pressed', String(rightOn));
});

// The first finger of the current touch: its start, and what it has become.
let first = null;  // {id, start, state: 'waiting' | 'left' | 'right' | 'two', timer}
const fingers = new Set();

function press(b, e) {
  pointerAt(e);
  push(EV_BUTTON, b, 1);
}

canvas.addEventListener('pointerdown', e => {
  if (e.pointerType !== 'touch') return;
  e.preventDefault();
  canvas.setPointerCapture(e.pointerId);
  fingers.add(e.pointerId);
  if (fingers.size === 1) {
    first = {id: e.pointerId, start: e, state: rightOn ? 'right' : 'waiting', timer: null};
    if (rightOn) return press(1, e);
    // The pointer goes where the finger is at once: the program sees it there before the press,
    // as it sees a mouse's (a press in the same poll as its move may miss a code table's cell).
    pointerAt(e);
    first.timer = setTimeout(() => {
      first.state = 'right';
      press(1, first.start);
    }, LONG_PRESS_MS);
  } else if (first && first.state === 'waiting') {
    clearTimeout(first.timer);
    first.state = 'two';  // the right button where the first finger is, when it lifts
  }
});

canvas.addEventListener('pointermove', e => {
  if (e.pointerType !== 'touch' || !first || e.pointerId !== first.id) return;
  if (first.state === 'waiting' &&
      Math.hypot(e.clientX - first.start.clientX, e.clientY - first.start.clientY) > SLOP_PX) {
    clearTimeout(first.timer);
    first.state = 'left';
    press(0, first.start);  // a drag: it starts where the finger came down
  }
  if (first.state === 'left' || first.state === 'right') pointerAt(e);
});

function lift(e, cancelled) {
  if (e.pointerType !== 'touch') return;
  fingers.delete(e.pointerId);
  if (!first || e.pointerId !== first.id) return;
  clearTimeout(first.timer);
  const state = first.state;
  first = null;
  if (state === 'waiting' && !cancelled) {
    press(0, e);  // a tap
    push(EV_BUTTON, 0, 0);
  } else if (state === 'two' && !cancelled) {
    press(1, e);
    push(EV_BUTTON, 1, 0);
  } else if (state === 'left' || state === 'right') {
    if (!cancelled) pointerAt(e);
    push(EV_BUTTON, state === 'left' ? 0 : 1, 0);
  }
}
canvas.addEventListener('pointerup', e => lift(e, false));
canvas.addEventListener('pointercancel', e => lift(e, true));
