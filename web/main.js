// SPDX-License-Identifier: MIT
// The page around the program: its parts, each a module of its own, and the runtime's Module
// that mikeron.js (a classic script run after this one) takes up.

// First what the first frame waits for, each asked for as its module is read: the program's
// code compiling, the storage's lock and database, the data files.
import {instantiateWasm} from './wasm.js';
import {openStorage} from './storage.js';
import {loadData} from './data.js';
import {web} from './machine.js';
import './screen.js';
import './keys.js';
import './pointer.js';
import './touch.js';
import './bell.js';
import './program.js';
import './files.js';
import './help.js';
import './offline.js';
import {hostNames} from './names.js';

// Before the program starts: names as bytes, the data files in /data, the storage in /store.
globalThis.Module = {web, instantiateWasm, preRun: [hostNames, loadData, openStorage]};
