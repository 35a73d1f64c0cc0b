// SPDX-License-Identifier: MIT
// The help panel: open on the first visit and one click away after, in English or Japanese as
// the browser's languages prefer (switchable, and kept); while the machine's pointer is on a
// button of the menu bar it names that button from the label table the README's tables are
// (docs/labels.tsv, made into labels.js when the site is built).
import LABELS from './labels.js';
import TEXT from './help_text.js';
import {whenPanelShown} from './panel.js';

const SEEN = 'mikeron-help-seen', LANG = 'mikeron-help-lang';
const help = document.getElementById('help');
const toggle = document.getElementById('help-toggle');
const canvas = document.getElementById('screen');

function stored(key) {
  try { return localStorage.getItem(key); } catch (e) { return null; }
}
function store(key, value) {
  try { localStorage.setItem(key, value); } catch (e) { /* not kept: the help asks again */ }
}

// The first of the browser's languages the help has; English when it has none of them.
function preferredLang() {
  for (const l of navigator.languages || [navigator.language || 'en']) {
    const code = l.toLowerCase().split('-')[0];
    if (code in TEXT) return code;
  }
  return 'en';
}
let lang = TEXT[stored(LANG)] ? stored(LANG) : preferredLang();

// Every name a label cell holds ("OR / XOR", "上 左 右 下"), with its reading where the cell gives
// one a name, and the screens it stands on: made as the panel is shown.
const ENTRIES = [];
function makeEntries() {
  for (const row of LABELS) {
    const names = row.label.split(/[\s,/]+/).filter(n => n);
    const each = (text, sep) => {
      const parts = text.split(sep);
      return i => parts.length === names.length ? parts[i].trim() : text;
    };
    const reading = each(row.reading, /,\s*/), readingJa = each(row.reading_ja, '、');
    names.forEach((name, i) => ENTRIES.push({
      name, screens: row.screen.split(/,\s*/), row, reading: {en: reading(i), ja: readingJa(i)},
    }));
  }
}

// The entry for the label at a button, read with the other labels on the bar: the screen whose
// labels the bar shows most of decides between two meanings of one label (移動, 実行, 参照).
function entryFor(label, bar) {
  const found = ENTRIES.filter(e => e.name === label);
  if (found.length < 2) return found[0] || null;
  const score = screen => bar.filter(l => ENTRIES.some(e => e.name === l && e.screens.includes(screen))).length;
  let best = null, bestScore = -1;
  for (const e of found) {
    const s = Math.max(...e.screens.map(score)) - (e.screens.length > 3 ? 0.5 : 0);  // the specific first
    if (s > bestScore) best = e, bestScore = s;
  }
  return best;
}

let menu = {button: -1, labels: []};

function nameButton() {
  const out = help.querySelector('.button-name');
  if (!out) return;
  const label = menu.labels[menu.button];
  const e = menu.button >= 0 && label ? entryFor(label, menu.labels) : null;
  out.textContent = '';
  if (!e) {
    out.textContent = TEXT[lang].pointAt;
    return;
  }
  const name = document.createElement('b');
  name.lang = 'ja';
  name.textContent = e.name;
  const reading = e.reading[lang] ? ' (' + e.reading[lang] + ')' : '';
  out.append(name, reading + ': ' + (lang === 'ja' ? e.row.meaning_ja : e.row.meaning));
}

// What the canvas shows, for those who cannot see it.
function describeScreen() {
  const bar = menu.labels.filter(l => l).join(' ');
  canvas.setAttribute('aria-label', 'The editor\'s screen, in Japanese: the PC-98 user-character editor ' +
                      'ミケロン. Menu bar: ' + (bar || 'none') + '. Below it the reference grid (参照, left) ' +
                      'and the edit grid (編集, right), 16 by 16 dots each, and the current font file.');
}

function render() {
  const t = TEXT[lang];
  help.lang = lang;
  help.textContent = '';
  const head = document.createElement('div');
  head.className = 'help-head';
  const title = document.createElement('h2');
  title.textContent = t.title;
  const other = document.createElement('button');
  other.type = 'button';
  other.className = 'help-lang';
  other.lang = t.otherLang;
  other.textContent = t.other;
  other.title = t.otherTitle;
  other.addEventListener('click', () => {
    lang = t.otherLang;
    store(LANG, lang);
    render();
  });
  const close = document.createElement('button');
  close.type = 'button';
  close.className = 'help-close';
  close.textContent = '×';
  close.title = close.ariaLabel = t.close;
  close.addEventListener('click', () => show(false));
  head.append(title, other, close);
  const body = document.createElement('div');
  body.innerHTML = t.body;
  const name = document.createElement('p');
  name.className = 'button-name';
  name.setAttribute('aria-live', 'polite');
  const links = document.createElement('div');
  links.innerHTML = t.links;
  help.append(head, body, name, links);
  toggle.textContent = t.toggle;
  toggle.lang = lang;
  nameButton();
}

function show(on) {
  help.hidden = !on;
  if (on) nameButton();
  toggle.setAttribute('aria-expanded', String(on));
  store(SEEN, '1');
}

document.addEventListener('mikeron-menu', e => {
  const [button, ...labels] = e.detail.split('\t');
  menu = {button: Number(button), labels: labels.map(l => l.trim())};
  if (!help.hidden) nameButton();
  describeScreen();
});
toggle.addEventListener('click', () => show(help.hidden));
describeScreen();
whenPanelShown(() => {
  makeEntries();
  render();
  show(!stored(SEEN));
});
