// SPDX-License-Identifier: MIT
// Drive B: of the page: a disk image of the PC-98 emulators (.hdm, .d88, .hdi, ...) opened or
// dropped onto the page, kept in the browser's storage beside A:, and offered back under its own
// name as the program has changed it. frontends/fe_web_image.cpp mounts it.
import {STORE, onWritten, sync} from './storage.js';
import {fntSizeText} from './fnt_file.js';

const IMAGE_DIR = STORE + '/B';
const INCOMING = '/incoming/image';        // where an opened image is tried before it is kept
const REASON = '/tmp/image-drive.txt';     // why the program refused it
const panel = document.getElementById('image');

export function isImageName(name) {
  return /\.(hdm|fdi|d88|d98|nfd|hdi|nhd|hdd|img|ima|xdf|dup)$/i.test(name);
}

function keptImage() {
  try {
    return FS.readdir(IMAGE_DIR).find(n => n !== '.' && n !== '..' && !n.endsWith('.mikeron-journal'));
  } catch (e) {
    return undefined;
  }
}

let url = '';
function showImage() {
  if (url) URL.revokeObjectURL(url);
  url = '';
  panel.textContent = '';
  const name = keptImage();
  if (!name) return;
  const bytes = FS.readFile(IMAGE_DIR + '/' + name);
  const a = document.createElement('a');
  a.download = name;
  a.href = url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
  a.textContent = name;
  const size = document.createElement('span');
  size.className = 'size';
  size.textContent = fntSizeText(bytes.length);
  panel.append('B: ', a, size);
}
onWritten(showImage);

function reason() {
  try { return FS.readFile(REASON, {encoding: 'utf8'}); } catch (e) { return 'it cannot be read'; }
}

// Tries the opened image, keeps it as B: in place of the one before, and says what became of it.
export async function putImage(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  try { FS.mkdir('/incoming'); } catch (e) { /* made before */ }
  FS.writeFile(INCOMING, bytes);
  if (Module._fe_web_image_check() !== 0) {
    FS.unlink(INCOMING);
    return file.name + ' is not a disk image mikeron can use: ' + reason() + '.';
  }
  try { FS.mkdir(IMAGE_DIR); } catch (e) { /* kept from an earlier visit */ }
  for (const n of FS.readdir(IMAGE_DIR)) if (n !== '.' && n !== '..') FS.unlink(IMAGE_DIR + '/' + n);
  FS.rename(INCOMING, IMAGE_DIR + '/' + file.name.replace(/[\/\\]/g, '_'));
  const now = Module._fe_web_image_drive();
  await sync();
  if (now === 0) return 'B: is ' + file.name + ' now.';
  if (now < 0) return file.name + ' cannot be drive B:: ' + reason() + '.';
  const told = file.name + ' becomes drive B: when the page starts again (the program learns its ' +
               'drives at start).';
  if (window.confirm(told + '\n\nStart again now? The user characters and A: are kept.')) location.reload();
  return told;
}
