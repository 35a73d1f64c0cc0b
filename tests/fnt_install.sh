#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `cmake --install` puts mikeron-fnt in bin beside mikeron and its manual page in man1.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/mikeron-fnt"
test -f "$prefix/share/man/man1/mikeron-fnt.1"
"$prefix/bin/mikeron-fnt" --version | grep -q '^mikeron-fnt '
