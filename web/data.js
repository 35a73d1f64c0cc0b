// SPDX-License-Identifier: MIT
// The machine's data files in /data before the program starts, as data_worker.js made them.
import {say} from './status.js';

const NAMES = ['font.rom', 'cp932.tbl'];  // in the order the worker posts them

// Run before the program starts (a preRun of the runtime).
export function loadData() {
  addRunDependency('data');
  globalThis.mikeronEarly.data.then(files => {
    FS.mkdir('/data');
    NAMES.forEach((name, i) => FS.writeFile('/data/' + name, files[i]));
    removeRunDependency('data');
  }, err => say(err.message));
}
