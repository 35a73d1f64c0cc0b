// SPDX-License-Identifier: MIT
// The machine's data files (the ROM and the CP932 table), fetched while the program loads.
import {say} from './status.js';

const DATA_FILES = ['font.rom', 'cp932.tbl'];

const dataFetched = Promise.all(DATA_FILES.map(name => fetch(name).then(r => {
  if (!r.ok) throw new Error('cannot load ' + name + ' (' + r.status + ')');
  return r.arrayBuffer();
})));

// Run before the program starts (a preRun of the runtime): the files in /data.
export function loadData() {
  addRunDependency('data');
  dataFetched.then(buffers => {
    FS.mkdir('/data');
    DATA_FILES.forEach((name, i) => FS.writeFile('/data/' + name, new Uint8Array(buffers[i])));
    removeRunDependency('data');
  }, err => say(err.message));
}
