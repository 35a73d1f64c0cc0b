// SPDX-License-Identifier: MIT
// The canvas: the machine's frames drawn on it, scaled to the room the page leaves it.
//
// "exact pixels": the largest whole number of device pixels a dot that fits (at least 1), so
// every dot is the same square of real pixels. "fit" (the default): the same where that whole
// scale fills at least FILL of the largest picture that fits; otherwise the screen at that
// largest size, drawn sharp: each dot first blown up by the next whole number with nearest
// neighbour, then the whole reduced smoothly, so that edges stay crisp and every dot is the
// same size to within one device pixel.
import {SCREEN_H, SCREEN_W, shown, web} from './machine.js';

export const canvas = document.getElementById('screen');
// Desynchronized: a drawing program's canvas, whose every change the browser may show without
// the compositor's full frame (it falls back where it cannot).
const ctx = canvas.getContext('2d', {alpha: false, desynchronized: true});
const stage = canvas.parentElement;
const FILL = 0.7;  // of the largest picture's area
const MODE_KEY = 'mikeron-scale';

// The last frame at 1:1, and the blown-up picture of the sharp drawing.
const frame = document.createElement('canvas');
frame.width = SCREEN_W, frame.height = SCREEN_H;
const frameCtx = frame.getContext('2d', {alpha: false});
const big = document.createElement('canvas');
const bigCtx = big.getContext('2d', {alpha: false});
let sharp = false;
let drawing = 0;  // the animation frame that draws the sharp picture, at most one a frame

let chosen = 'fit';
try { if (localStorage.getItem(MODE_KEY) === 'exact') chosen = 'exact'; } catch (e) { /* fit */ }
const mode = () => chosen;

function draw() {
  if (!sharp) return ctx.drawImage(frame, 0, 0);
  bigCtx.imageSmoothingEnabled = false;
  bigCtx.drawImage(frame, 0, 0, big.width, big.height);
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(big, 0, 0, canvas.width, canvas.height);
}

// The panel beside the screen where the screen is still at least a CSS pixel a dot and near as
// large as with the panel below it (then on a page scrolled down to it); the room is the stage,
// or with the panel below the page's width and the window's height.
const BESIDE = 0.85;
function layout() {
  const em = parseFloat(getComputedStyle(document.body).fontSize);
  const panelW = 17 * em + 1;  // the side panel's width and its border, as the style sheet has it
  const beside = Math.min((window.innerWidth - panelW) / SCREEN_W, window.innerHeight / SCREEN_H);
  const below = Math.min(window.innerWidth / SCREEN_W, window.innerHeight / SCREEN_H);
  document.documentElement.classList.toggle('panel-below', !(beside >= 1 && beside >= BESIDE * below));
}

function fit() {
  layout();
  const dpr = window.devicePixelRatio || 1;
  const below = document.documentElement.classList.contains('panel-below');
  const roomW = stage.clientWidth * dpr, roomH = (below ? window.innerHeight : stage.clientHeight) * dpr;
  const largest = Math.min(roomW / SCREEN_W, roomH / SCREEN_H), whole = Math.floor(largest);
  const exact = mode() === 'exact' || (whole >= 1 && (whole / largest) ** 2 >= FILL);
  const s = exact ? Math.max(1, whole) : largest;
  const w = Math.round(SCREEN_W * s), h = Math.round(SCREEN_H * s);
  web.scale = s / dpr;  // CSS pixels a dot
  canvas.style.width = w / dpr + 'px';
  canvas.style.height = h / dpr + 'px';
  stage.style.height = below ? Math.min(h / dpr, window.innerHeight) + 'px' : '';
  sharp = !exact;
  canvas.classList.toggle('sharp', sharp);
  const cw = sharp ? w : SCREEN_W, ch = sharp ? h : SCREEN_H;
  if (canvas.width !== cw || canvas.height !== ch) canvas.width = cw, canvas.height = ch;
  if (sharp) {
    const k = Math.ceil(s);
    if (big.width !== SCREEN_W * k) big.width = SCREEN_W * k, big.height = SCREEN_H * k;
  }
  draw();
}
window.addEventListener('resize', fit);
fit();

// The user's choice, kept in this browser.
for (const input of document.querySelectorAll('input[name=scale]')) {
  input.checked = input.value === mode();
  input.addEventListener('change', () => {
    chosen = input.value;
    try { localStorage.setItem(MODE_KEY, input.value); } catch (e) { /* kept for this page only */ }
    fit();
  });
}

// The whole screen's pixels, of which only the lines first to first + lines - 1 are drawn: the
// browser copies and uploads no more than what changed.
web.present = function (pixels, first = 0, lines = SCREEN_H) {
  const img = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset,
                                                  SCREEN_W * SCREEN_H * 4), SCREEN_W, SCREEN_H);
  frameCtx.putImageData(img, 0, 0, 0, first, SCREEN_W, lines);
  if (!sharp) ctx.putImageData(img, 0, 0, 0, first, SCREEN_W, lines);
  else if (!drawing) drawing = requestAnimationFrame(() => { drawing = 0; draw(); });
  if (!shown.firstPresent) shown.firstPresent = performance.now();
};

// For tests: the screen as the machine made it, 640 x 400, whatever the canvas shows.
shown.frame = frame;
