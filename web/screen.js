// SPDX-License-Identifier: MIT
// The canvas: the machine's frames drawn on it, scaled to the stage.
import {SCREEN_H, SCREEN_W, shown, web} from './machine.js';

export const canvas = document.getElementById('screen');
// Desynchronized: a drawing program's canvas, whose every change the browser may show without
// the compositor's full frame (it falls back where it cannot).
const ctx = canvas.getContext('2d', {alpha: false, desynchronized: true});

// The screen at the largest whole scale of device pixels that fits the stage, at least 1, so
// that every dot is the same square of real pixels on any display.
function fit() {
  const stage = canvas.parentElement, dpr = window.devicePixelRatio || 1;
  const s = Math.max(1, Math.floor(Math.min(stage.clientWidth * dpr / SCREEN_W,
                                            stage.clientHeight * dpr / SCREEN_H)));
  web.scale = s / dpr;  // CSS pixels a dot
  canvas.style.width = SCREEN_W * s / dpr + 'px';
  canvas.style.height = SCREEN_H * s / dpr + 'px';
}
window.addEventListener('resize', fit);
fit();

// The whole screen's pixels, of which only the lines first to first + lines - 1 are drawn: the
// browser copies and uploads no more than what changed.
web.present = function (pixels, first = 0, lines = SCREEN_H) {
  const img = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset,
                                                  SCREEN_W * SCREEN_H * 4), SCREEN_W, SCREEN_H);
  ctx.putImageData(img, 0, 0, 0, first, SCREEN_W, lines);
  if (!shown.firstFrame) shown.firstFrame = performance.now();
};
