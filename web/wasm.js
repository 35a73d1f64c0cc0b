// SPDX-License-Identifier: MIT
// The program's code for the runtime (mikeron.js), compiled while the rest of the page loads.
import {say} from './status.js';

const compiled = globalThis.mikeronEarly.compiled;  // asked for in early.js

// The runtime's hook (Module.instantiateWasm): the instance made from the compiled module.
export function instantiateWasm(imports, receive) {
  compiled.then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module)))
    .catch(e => say('The program cannot start: ' + (e && e.message || e) + '. Reload the page to try again.'));
  return {};  // the exports come later, through receive
}
