// SPDX-License-Identifier: MIT
// The file panel: drive A:'s files to download or delete, and files opened or dropped into A:.
import {DRIVE, onWritten, storageReady, sync} from './storage.js';
import {dosName, shownName} from './names.js';
import {say} from './status.js';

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
    size.textContent = bytes.length + ' B';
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

async function addFiles(files) {
  // Files opened while another tab runs wait for this one to start on the storage.
  let waited = false;
  storageReady.then(() => { waited = true; });
  await Promise.resolve();
  if (!waited) say('The opened files go into A: when this page starts.');
  await storageReady;
  const refused = [];
  for (const f of files) {
    const name = dosName(f.name);
    if (name === null) {
      refused.push(f.name);
      continue;
    }
    FS.writeFile(DRIVE + '/' + name, new Uint8Array(await f.arrayBuffer()));
  }
  say(refused.length ? 'Not a DOS file name (8 bytes, a dot, 3): ' + refused.join(', ') : '');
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
