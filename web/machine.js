// SPDX-License-Identifier: MIT
// The page's side of the web front end (Module.web, which fe_web.cpp calls): the input queue
// the machine polls, and what tests and benchmarks read of the run (window.mikeron).

export const SCREEN_W = 640, SCREEN_H = 400;

// The same numbers as the events in fe_web.cpp.
export const EV_MOVE = 1, EV_SHIFT = 2, EV_BUTTON = 3, EV_CHAR = 4, EV_KEY = 5, EV_SHORTCUT = 6;

export const web = {
  events: [],
  wake: null,
  fsDirty: false,
  syncing: Promise.resolve(),
  writes: 0,            // writes to the storage asked for and not yet ended
  lockWanted: false,
  scale: 1,
};

// For tests and benchmarks: when the first frame was drawn, and how the run ended.
export const shown = window.mikeron = {
  firstPresent: 0,      // ms after the navigation began: the first frame on the canvas
  firstFrame: 0,        // and the program's first screen, whole, as it first waits for the user
  ended: null,
  bells: 0,
  waiting: false,       // the program sleeps until the page has news
  // Work the page still has: events the program has not taken, and writes of the page's own
  // (a file opened into A: or deleted) that the browser has not finished.
  pending: () => web.events.length + web.writes,
};

export function push(type, a, b) {
  web.events.push([type, a | 0, b | 0]);
  if (web.wake) web.wake();
}
