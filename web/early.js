// SPDX-License-Identifier: MIT
// What the program's start waits on longest, asked for before the page reads anything else
// (a classic script in the head, run as the page is parsed): the program's code compiled as it
// arrives, the machine's data files, the lock that lets one tab at a time work on the storage,
// and the storage's database.
// The page's modules (wasm.js, data.js, storage.js) take these up.
'use strict';
(() => {
  const WASM = 'mikeron.wasm';
  // The runtime's IDBFS layout (database "/store", its FILE_DATA store), as earlier visits left it.
  const DB_NAME = '/store', DB_VERSION = 21, FILES = 'FILE_DATA';

  // Compiled as it arrives where the host sends it as application/wasm; from its bytes where not.
  const compiled = (async () => {
    if (WebAssembly.compileStreaming) {
      try {
        return await WebAssembly.compileStreaming(fetch(WASM, {credentials: 'same-origin'}));
      } catch (e) { /* a host with another type for .wasm: compiled from the bytes below */ }
    }
    const r = await fetch(WASM, {credentials: 'same-origin'});
    if (!r.ok) throw new Error('cannot load ' + WASM + ' (' + r.status + ')');
    return WebAssembly.compile(await r.arrayBuffer());
  })();

  // Opening reads nothing: the files are read only under the lock (storage.js).
  const opened = new Promise((resolve, reject) => {
    const req = indexedDB.open(DB_NAME, DB_VERSION);
    req.onupgradeneeded = () => {
      const store = req.result.objectStoreNames.contains(FILES) ? req.transaction.objectStore(FILES)
                                                                : req.result.createObjectStore(FILES);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });

  // The ROM and the CP932 table, fetched and inflated off the page's thread by data_worker.js,
  // whose text the site's build writes here.
  const DATA_WORKER = '@DATA_WORKER@';
  const data = new Promise((resolve, reject) => {
    const url = URL.createObjectURL(new Blob([DATA_WORKER], {type: 'text/javascript'}));
    const worker = new Worker(url);
    const done = () => {
      worker.terminate();
      URL.revokeObjectURL(url);
    };
    worker.onmessage = e => {
      done();
      if (e.data.error) reject(new Error(e.data.error));
      else resolve(e.data.files);
    };
    worker.onerror = e => {
      done();
      reject(new Error('cannot load the machine\'s data files' + (e.message ? ' (' + e.message + ')' : '')));
    };
    worker.postMessage({base: document.baseURI});
  });

  // Held while the page lives; a second tab waits here until the first one closes.
  const early = {compiled, opened, data, files: FILES, locked: null, granted: !navigator.locks};
  early.locked = !navigator.locks ? Promise.resolve() : new Promise(resolve => {
    navigator.locks.request('mikeron', () => {
      early.granted = true;
      resolve();
      return new Promise(() => {});
    });
  });
  for (const p of [compiled, opened, data]) p.catch(() => {});  // told where they are taken up
  globalThis.mikeronEarly = early;
})();
