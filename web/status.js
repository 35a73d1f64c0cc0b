// SPDX-License-Identifier: MIT
// The status line under the file panel: what the page has to tell the user.

const statusLine = document.getElementById('status');

export function say(text) { statusLine.textContent = text; }
