// SPDX-License-Identifier: MIT
// The panel's two status lines: what the page has to tell about the last thing done, and how
// the browser keeps the work (a write refused, the storage cleared, lasting storage refused).
import {showPanel} from './panel.js';

const statusLine = document.getElementById('status');
const keptLine = document.getElementById('kept');

export function say(text) {
  statusLine.textContent = text;
  if (text) showPanel();
}

// What the status line says now.
export function saying() {
  return statusLine.textContent;
}

// The keeping line: its text, and a button for what the user can do about it (or none).
export function sayKept(text, action = null) {
  keptLine.textContent = text;
  if (text) showPanel();
  if (action) {
    const b = document.createElement('button');
    b.textContent = action.label;
    b.addEventListener('click', action.run);
    keptLine.append(' ', b);
  }
}
