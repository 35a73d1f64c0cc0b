// SPDX-License-Identifier: MIT
// Fonts kept packed, as X keeps its bitmap fonts (".pcf.gz"): unpacked before they are read,
// within a limit, so that a small file cannot make an import inflate or spend without end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The most an import reads whole of a file (a packed font, an image), and the most a packed one
// may unpack to.
enum : size_t { IMPORT_FILE_LIMIT = size_t(256) << 20, UNPACKED_LIMIT = size_t(64) << 20 };

// Whether data begins as a packed file does (gzip, compress, bzip2); three bytes tell.
bool packed_input(const std::vector<uint8_t>& data);
// Replaces a gzip stream by what it holds; leaves any other data alone. -1 with one line when
// it unpacks to more than UNPACKED_LIMIT, is broken, holds another packed stream, or is packed
// by compress or bzip2 (which FreeType would unpack without a limit).
int unpack_input(std::vector<uint8_t>* data, std::string* err);
