// SPDX-License-Identifier: MIT
// The panel beside the screen is laid out only once the screen's first frame is painted, or
// sooner when the page has something to say: its text (and the fonts it asks for) never keeps
// the screen waiting.
const LATEST_MS = 3000;  // and at the latest this long after the page began, whatever happened

let shownYet = false;
const waiting = [];  // what fills the panel, run as it is shown

export function showPanel() {
  if (shownYet) return;
  shownYet = true;
  for (const fn of waiting.splice(0)) fn();
  document.documentElement.classList.add('panel-shown');
}

// Runs fn as the panel is shown (at once where it is shown already).
export function whenPanelShown(fn) {
  if (shownYet) fn();
  else waiting.push(fn);
}
setTimeout(showPanel, LATEST_MS);

// After the next paint: the frame drawn now reaches the screen before the panel's layout.
export function showPanelAfterPaint() {
  requestAnimationFrame(() => setTimeout(showPanel, 0));
}
