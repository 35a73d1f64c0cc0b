#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What `cmake --install` gives a desktop: the program, its window module and its ROM, the menu
# entry, the icons, the software-centre entry, the manuals and the documents, each checked by the
# tool that reads it; the installed program answers --help and --version, and starts from its ROM.
# Usage: tests/install.sh BUILD-DIR. A validator that is not installed is skipped, said so.
set -u
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}
# validate PACKAGE COMMAND ARGS...: the validator's output in $work/valid.txt, a failure with it
# where the validator fails; where the validator is not installed, said so, and status 1.
validate() {
  local package=$1
  shift
  command -v "$1" >/dev/null || { echo "skipped: $1 is not installed (package $package)"; return 1; }
  "$@" >"$work/valid.txt" 2>&1 || fail "$1: $(cat "$work/valid.txt")"
}

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAILED: cmake --install"; exit 1; }
root=$work/root/usr
app=io.github.mikeron.mikeron
sizes="16 32 48 64 128 256"
doc=share/doc/mikeron
for f in bin/mikeron lib/mikeron/mikeron-window.so share/mikeron/font.rom \
  share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
  share/icons/hicolor/scalable/apps/mikeron.svg $(for s in $sizes; do echo "share/icons/hicolor/${s}x$s/apps/mikeron.png"; done) \
  share/man/man1/mikeron.1 share/man/man1/mikeron-fnt.1 \
  $doc/README.md $doc/labels.tsv $doc/FIDELITY.md $doc/CHANGELOG.md $doc/LICENSE $doc/NOTICES; do
  [ -s "$root/$f" ] || fail "not installed: $f"
done
[ -x "$root/bin/mikeron" ] || fail "bin/mikeron is not executable"

# The installed program itself, away from the build tree.
version=$("$root/bin/mikeron" --version | head -1) || fail "--version exits $?"
case $version in "mikeron "[0-9]*) ;; *) fail "--version says: $version" ;; esac
number=${version#mikeron }
"$root/bin/mikeron" --help >"$work/help.txt" || fail "--help exits $?"
"$root/bin/mikeron" --no-such-option >/dev/null 2>"$work/err.txt"
status=$?
[ "$status" -eq 2 ] || fail "an unknown option exits $status"
[ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "an unknown option says: $(cat "$work/err.txt")"

# The ROM built with the program: the installed program starts from it with the fonts hidden,
# builds none, and draws every screen as the build tree's program does from the fonts.
source=$(cd "$(dirname "$0")/.." && pwd)
rom=$root/share/mikeron/font.rom
[ "$(stat -c %s "$rom" 2>/dev/null)" = 288768 ] || fail "share/mikeron/font.rom is not a ROM dump"
mkdir -p "$work/nofonts"
shots() { # NAME PROGRAM [VAR=VALUE...]: the README's screenshots, and what was said
  local name=$1 program=$2
  shift 2
  env MIKERON="$program" XDG_CACHE_HOME="$work/cache-$name" "$@" \
    "$source/scripts/screenshots.sh" "$work/shots-$name" >/dev/null 2>"$work/err-$name.txt"
}
shots built "$build/mikeron" || fail "the build tree's screenshots: $(cat "$work/err-built.txt")"
shots installed "$root/bin/mikeron" MIKERON_FONT_DIR="$work/nofonts" ||
  fail "no start from the installed ROM without fonts: $(cat "$work/err-installed.txt")"
[ -s "$work/err-installed.txt" ] && fail "the start from the installed ROM says: $(cat "$work/err-installed.txt")"
[ -e "$work/cache-installed/mikeron/cg-rom" ] && fail "a ROM was built beside the installed one"
for png in "$work"/shots-built/*.png; do
  cmp -s "$png" "$work/shots-installed/${png##*/}" || fail "the installed ROM draws ${png##*/} otherwise"
done
"$root/bin/mikeron" --version | grep -qx "Font ROM: $rom, built with the program from .*" ||
  fail "--version does not name the installed ROM"
# A damaged installed ROM: said in one line, and the ROM is built from the fonts instead; with
# the fonts hidden too, the run ends as without fonts.
head -c 1000 "$rom" >"$work/short.rom" && cp "$work/short.rom" "$rom"
shots damaged "$root/bin/mikeron" || fail "no start beside a damaged installed ROM: $(cat "$work/err-damaged.txt")"
[ "$(grep -c "font.rom" "$work/err-damaged.txt")" = 1 ] && [ "$(wc -l <"$work/err-damaged.txt")" = 1 ] ||
  fail "a damaged installed ROM is said as: $(cat "$work/err-damaged.txt")"
cmp -s "$work/shots-built/main.png" "$work/shots-damaged/main.png" || fail "beside a damaged ROM the screen differs"
echo "screenshot $work/x.png" >"$work/shot.txt"
MIKERON_FONT_DIR="$work/nofonts" XDG_CACHE_HOME="$work/cache-none" "$root/bin/mikeron" \
  --headless "$work/shot.txt" >/dev/null 2>&1
status=$?
[ $status -eq 1 ] || fail "a damaged ROM and no fonts exit $status"

# What the manual names of the program's own in share/ is there (read from its source, where no
# path is hyphenated; the prefix is the one configured, the install's is /usr).
named=$(grep -oE '/share/(mikeron|doc/mikeron)[A-Za-z0-9/._-]*' "$root/share/man/man1/mikeron.1" | sed 's/\.$//')
[ "$(wc -w <<<"$named")" -ge 3 ] || fail "the manual names only: $named"
for path in $named; do
  [ -e "$root$path" ] || fail "the manual names ...$path, which is not installed"
done

# The notices name every author and licence of the fonts in the ROM, as Debian's copyright
# files give them.
for package in xfonts-shinonome xfonts-unifont; do
  copyright=/usr/share/doc/$package/copyright
  [ -f "$copyright" ] || { echo "skipped: $copyright is missing"; continue; }
  # The first stanza of files: its copyright lines and its licence's name.
  while IFS= read -r line; do
    grep -qF -- "$line" "$root/$doc/NOTICES" || fail "NOTICES lacks \"$line\" of $package"
  done < <(awk '/^Files:/ { n++ } n == 1 && /^Copyright:/ { on = 1; sub(/^Copyright: */, "") }
                n == 1 && /^License:/ { on = 0; print }
                n == 1 && on { sub(/^ */, ""); print }' "$copyright")
done

# The menu entry: valid, in Graphics and Utility, with a Japanese name, naming what exists.
desktop=$root/share/applications/$app.desktop
validate desktop-file-utils desktop-file-validate "$desktop" &&
  grep -E "error|warning" "$work/valid.txt" && fail "desktop-file-validate complains"
grep -qx 'Categories=Graphics;Utility;' "$desktop" || fail "Categories"
grep -q '^Name\[ja\]=.' "$desktop" || fail "no Japanese name"
grep -qx 'Exec=mikeron --open %f' "$desktop" || fail "Exec"
grep -qx 'Icon=mikeron' "$desktop" || fail "Icon"
grep -qx 'StartupWMClass=mikeron' "$desktop" || fail "StartupWMClass"

# The software-centre entry: valid offline, for the same program and version.
metainfo=$root/share/metainfo/$app.metainfo.xml
validate appstream appstreamcli validate --no-net --pedantic "$metainfo"
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" || fail "launchable"
grep -q "<release version=\"$number\"" "$metainfo" || fail "metainfo release is not $number"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "metainfo project_license"
grep -q '<url type="homepage">https://' "$metainfo" || fail "metainfo homepage"
# The newest release's notes are the changelog's, and its date heads both manuals.
date=$(sed -n "s/.*<release version=\"$number\" date=\"\([0-9-]*\)\".*/\1/p" "$metainfo")
sed -n "/<release version=\"$number\"/,/<\/release>/p" "$metainfo" | grep -q '<li>' ||
  fail "the release $number has no notes"
grep -q "^## $number ($date)\$" "$root/$doc/CHANGELOG.md" || fail "CHANGELOG.md has no $number of $date"
for page in mikeron mikeron-fnt; do
  grep -qx ".TH ${page^^} 1 $date \"mikeron $number\" \"User Commands\"" "$root/share/man/man1/$page.1" ||
    fail "$page.1 is not headed by $number of $date: $(grep '^.TH' "$root/share/man/man1/$page.1")"
done
fnt_version=$("$root/bin/mikeron-fnt" --version | head -1)
[ "$fnt_version" = "mikeron-fnt $number" ] || fail "mikeron-fnt --version says: $fnt_version"
# The screenshots are the README's, and the installed README shows them.
for png in $(grep -o 'docs/screenshots/[a-z-]*\.png' "$source/README.md"); do
  grep -q "/$png</image>" "$metainfo" || fail "metainfo lacks the screenshot $png"
  [ -s "$root/$doc/$png" ] || fail "the installed README's $png is missing"
done

# The icons: a PNG of every size the desktop asks for, and an SVG.
if command -v identify >/dev/null; then
  for s in $sizes; do
    size=$(identify -format '%wx%h' "$root/share/icons/hicolor/${s}x$s/apps/mikeron.png")
    [ "$size" = "${s}x$s" ] || fail "the ${s}x$s PNG icon is $size"
  done
fi
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$root/share/icons/hicolor/scalable/apps/mikeron.svg" ||
  fail "the SVG icon"

# The manual: no warnings from groff or man, this version, and every option of --help.
man1=$root/share/man/man1/mikeron.1
if command -v groff >/dev/null; then
  groff -ww -man -z "$man1" >"$work/groff.txt" 2>&1
  [ -s "$work/groff.txt" ] && fail "groff -ww: $(cat "$work/groff.txt")"
else
  echo "skipped: groff is not installed"
fi
if command -v man >/dev/null; then
  MANWIDTH=80 man --warnings -l "$man1" >"$work/man.txt" 2>"$work/manerr.txt"
  [ -s "$work/manerr.txt" ] && fail "man --warnings: $(cat "$work/manerr.txt")"
  grep -q "mikeron $number" "$work/man.txt" || fail "the manual is not of version $number"
  for opt in $(grep -oE '^  --[a-z-]+' "$work/help.txt"); do
    grep -qe "$opt" "$work/man.txt" || fail "the manual lacks $opt"
  done
else
  echo "skipped: man is not installed (package man-db)"
fi
exit $failed
