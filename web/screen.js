// SPDX-License-Identifier: MIT
// The canvas: the machine's frames drawn on it, scaled to the stage.
import {SCREEN_H, SCREEN_W, shown, web} from './machine.js';

export const canvas = document.getElementById('screen');
const ctx = canvas.getContext('2d', {alpha: false});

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

web.present = function (pixels) {
  const img = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset,
                                                  SCREEN_W * SCREEN_H * 4), SCREEN_W, SCREEN_H);
  ctx.putImageData(img, 0, 0);
  if (!shown.firstFrame) shown.firstFrame = performance.now();
};
