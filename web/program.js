// SPDX-License-Identifier: MIT
// The program's pauses and its end: where the page writes the storage and the program sleeps
// until the page has news.
import {shown, web} from './machine.js';
import {canvas} from './screen.js';
import {sync} from './storage.js';
import {showPanelAfterPaint} from './panel.js';
import {say} from './status.js';

web.wait = async function (ms) {
  if (web.fsDirty) await sync();
  if (ms !== 0 && web.events.length) return;
  await new Promise(resolve => {
    let timer = null;
    shown.waiting = ms !== 0;
    // The first time the program waits for the user, its screen is drawn and on the canvas.
    if (shown.waiting && !shown.firstFrame) {
      shown.firstFrame = performance.now();
      showPanelAfterPaint();
    }
    web.wake = () => {
      web.wake = null;
      shown.waiting = false;
      if (timer !== null) clearTimeout(timer);
      resolve();
    };
    if (ms >= 0) timer = setTimeout(web.wake, ms);
  });
};

web.end = async function (code, message) {
  await sync();
  shown.ended = message ? {message} : {code};
  say(message ? message : 'The program ended. Reload the page to start it again.');
  canvas.style.opacity = '0.5';
  await new Promise(() => {});  // an ended run never resumes
};
