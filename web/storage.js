// SPDX-License-Identifier: MIT
// The browser's storage: drive A: and the character generator's state in IndexedDB (/store),
// one tab at a time, every change of a file written back at the next pause of the program.
import {web} from './machine.js';
import {say} from './status.js';

export const STORE = '/store';
export const DRIVE = STORE + '/A';

const written = [];  // called after each write to the storage
export function onWritten(fn) { written.push(fn); }

export function sync() {
  web.fsDirty = false;
  web.syncing = web.syncing.then(() => new Promise(done => FS.syncfs(false, err => {
    if (err) say('Cannot write to the browser\'s storage: ' + err);
    for (const fn of written) fn();
    done();
  })));
  return web.syncing;
}

// Run before the program starts (a preRun of the runtime): the storage mounted and read, and
// every later change of a file noted for the next write.
export function openStorage() {
  // One tab at a time: each holds its own copy of the storage and writes all of it back, so a
  // second one would undo the first one's changes. A second tab waits, and starts when the
  // first one closes.
  addRunDependency('tab');
  if (navigator.locks) {
    let granted = false;
    navigator.locks.request('mikeron', () => {
      granted = true;
      say('');
      removeRunDependency('tab');
      return new Promise(() => {});  // held while the page lives
    });
    navigator.locks.query().then(state => {
      if (!granted && state.held.some(l => l.name === 'mikeron'))
        say('mikeron is already open in another tab or window of this browser; ' +
            'this page starts when that one closes.');
    });
  } else {
    removeRunDependency('tab');
  }
  addRunDependency('store');
  FS.mkdir(STORE);
  FS.mount(IDBFS, {}, STORE);
  FS.syncfs(true, err => {
    if (err) say('Cannot read the browser\'s storage: ' + err);
    try { FS.mkdir(DRIVE); } catch (e) { /* kept from an earlier visit */ }
    for (const f of ['write', 'rename', 'unlink', 'rmdir', 'mkdir', 'truncate', 'ftruncate']) {
      const real = FS[f];
      FS[f] = function () {
        web.fsDirty = true;
        return real.apply(this, arguments);
      };
    }
    for (const fn of written) fn();
    removeRunDependency('store');
  });
}
