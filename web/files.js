// SPDX-License-Identifier: MIT
// The file panel: drive A:'s files to download or delete, and files opened or dropped into A:.
import {DRIVE, onWritten, storageReady, sync} from './storage.js';
import {deviceName, dosName, freeName, shownName} from './names.js';
import {fntProblems, fntSizeText} from './fnt_file.js';
import {say} from './status.js';
import {isImageName, putImage} from './image_drive.js';

const fileList = document.getElementById('files');
const picker = document.getElementById('picker');

let urls = [];
function showFiles() {
  for (const u of urls) URL.revokeObjectURL(u);
  urls = [];
  fileList.textContent = '';
  let names = [];
  try { names = FS.readdir(DRIVE).filter(n => n !== '.' && n !== '..'); } catch (e) { return; }
  names.sort();
  for (const name of names) {
    const path = DRIVE + '/' + name;
    if (!FS.isFile(FS.stat(path).mode)) continue;
    const bytes = FS.readFile(path);
    const li = document.createElement('li');
    const a = document.createElement('a');
    a.download = shownName(name);
    a.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    urls.push(a.href);
    a.textContent = a.download;
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = fntSizeText(bytes.length);
    const del = document.createElement('button');
    del.textContent = 'Delete';
    del.title = 'Delete ' + a.download + ' from A:';
    del.addEventListener('click', () => {
      if (!window.confirm('Delete ' + a.download + ' from A:?')) return;
      try { FS.unlink(path); } catch (e) { say('Cannot delete ' + a.download); }
      sync();
    });
    li.append(a, size, del);
    fileList.append(li);
  }
}
onWritten(showFiles);

function namesInA() {
  try { return new Set(FS.readdir(DRIVE)); } catch (e) { return new Set(); }
}

// Files put into A: under their DOS names. Refused, with the reason: names that are no 8.3 DOS
// name, DOS's device names, files that are no ".FNT". A name A: already holds is replaced only
// when the user says so; otherwise the opened file goes in under a free name. A ".FNT" that is
// no sound font file goes in, said as mikeron-fnt info says it.
async function addFiles(files) {
  // Files opened while another tab runs wait for this one to start on the storage.
  let waited = false;
  storageReady.then(() => { waited = true; });
  await Promise.resolve();
  if (!waited) say('The opened files go into A: when this page starts.');
  await storageReady;
  const refused = {notDos: [], device: [], notFnt: []}, told = [];
  for (const f of files) {
    if (isImageName(f.name)) {  // a disk image is drive B:, never a file of A:
      told.push(await putImage(f));
      continue;
    }
    let name = dosName(f.name);
    if (name === null) {
      refused.notDos.push(f.name);
      continue;
    }
    if (deviceName(name)) {
      refused.device.push(f.name);
      continue;
    }
    if (!/\.FNT$/.test(name)) {
      refused.notFnt.push(f.name);
      continue;
    }
    const bytes = new Uint8Array(await f.arrayBuffer());
    const taken = namesInA();
    if (taken.has(name)) {
      const old = FS.stat(DRIVE + '/' + name).size;
      if (window.confirm('A: already holds ' + shownName(name) + ' (' + fntSizeText(old) + '). Replace it ' +
                         'with the opened ' + f.name + ' (' + fntSizeText(bytes.length) + ')?\n\n' +
                         'Cancel keeps both: the opened file goes into A: under a free name.')) {
        told.push('Replaced A:' + shownName(name) + ' with ' + f.name + '.');
      } else {
        name = freeName(name, taken);
        told.push('Kept both: ' + f.name + ' is A:' + shownName(name) + '.');
      }
    }
    FS.writeFile(DRIVE + '/' + name, bytes);
    const problems = fntProblems(bytes);
    if (problems.length)
      told.push('A:' + shownName(name) + ' is not a sound font file: ' + problems.slice(0, 3).join('; ') +
                (problems.length > 3 ? '; and ' + (problems.length - 3) + ' more' : '') + '.');
  }
  const lines = [];
  if (refused.notDos.length) lines.push('Not a DOS file name (8 bytes, a dot, 3): ' + refused.notDos.join(', '));
  if (refused.device.length)
    lines.push('A name DOS keeps for a device (CON, PRN, AUX, NUL, COM1-4, LPT1-3, CLOCK$): ' +
               refused.device.join(', '));
  if (refused.notFnt.length) lines.push('Not a .FNT font file: ' + refused.notFnt.join(', '));
  say([...lines, ...told].join('\n'));
  await sync();
}
picker.addEventListener('change', () => {
  addFiles(Array.from(picker.files)).then(() => { picker.value = ''; });
});
document.addEventListener('dragover', e => {
  e.preventDefault();
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
document.addEventListener('drop', e => {
  e.preventDefault();
  document.body.classList.remove('dragging');
  addFiles(Array.from(e.dataTransfer.files));
});
