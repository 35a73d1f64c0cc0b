// SPDX-License-Identifier: MIT
// WOFF 1.0, the web's wrapping of a TrueType font: each table compressed with zlib.
#pragma once
#include <cstdint>
#include <vector>

// The WOFF file of a well-formed sfnt (as ttf_font_bytes writes it), its tables in the same
// order; a table that does not shrink is stored as it is.
std::vector<uint8_t> woff_from_sfnt(const std::vector<uint8_t>& sfnt);
