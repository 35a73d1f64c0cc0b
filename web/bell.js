// SPDX-License-Identifier: MIT
// The machine's bell: a 2 kHz square wave of 100 ms.
import {shown, web} from './machine.js';

let audio = null;
web.bell = function () {
  shown.bells++;
  try {
    if (!audio) audio = new AudioContext();
    if (audio.state === 'suspended') audio.resume();
    const osc = audio.createOscillator(), gain = audio.createGain();
    osc.type = 'square';
    osc.frequency.value = 2000;
    gain.gain.value = 0.1;
    osc.connect(gain).connect(audio.destination);
    osc.start();
    osc.stop(audio.currentTime + 0.1);
  } catch (e) { /* no audio here: the bell stays silent */ }
};
