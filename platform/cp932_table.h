// SPDX-License-Identifier: MIT
// CP932 as a table of its own, for hosts without iconv: written once by a native build from the
// host's conversion, read back whole.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum { CP932_JIS_CODES = 94 * 94 };

// The table's bytes: the Unicode character (0: none) of each JIS code 0x2121-0x7E7E in code
// order, then every (Unicode, Shift-JIS) pair the conversion from Unicode knows, by character.
std::vector<uint8_t> cp932_table_encode(const uint16_t unicode_of_jis[CP932_JIS_CODES],
                                        const std::vector<std::pair<uint16_t, uint16_t>>& to_sjis);
// Takes the table in use from its bytes; -1 with a message when they are not such a table.
int cp932_table_load(const uint8_t* data, size_t size, std::string* err);

// The conversions of platform/sjis.h through the loaded table.
int cp932_table_to_utf8(uint16_t sjis, std::string* utf8);
int cp932_table_from_utf8(const std::string& utf8, std::string* sjis);
