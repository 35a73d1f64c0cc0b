// SPDX-License-Identifier: MIT
// A cache for libX11's compiled Compose table, which it would otherwise build at every start.
#pragma once

// Names a cache directory of the user's to libX11 (XCOMPOSECACHE), made when missing, unless
// the user names one. Before SDL opens the display.
void compose_cache_start();
