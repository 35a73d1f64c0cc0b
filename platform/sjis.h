// SPDX-License-Identifier: MIT
// Shift-JIS and JIS codes, and their Unicode forms for the host.
#pragma once
#include <cstdint>
#include <string>

// The bytes of a two-byte character as DOS takes them in names and paths: a lead byte and the
// byte after it are one character, whatever that second byte is (表 is 0x95 0x5C).
bool sjis_lead_byte(uint8_t b);
bool sjis_trail_byte(uint8_t b);
// The offset of the last backslash of s that is a character of its own, not the second byte
// of a two-byte character; -1 when there is none.
int sjis_last_backslash(const char* s);
// Whether s ends with such a backslash.
bool sjis_ends_with_backslash(const char* s);

uint16_t sjis_to_jis(uint16_t sjis);  // 0 when not a double-byte code
uint16_t jis_to_sjis_code(uint16_t jis);
// UTF-8 of a JIS code as the host shows it (a half-width code as its half-width form).
std::string jis_to_utf8(uint16_t jis);
// UTF-8 text to Shift-JIS bytes; -1 when a character has no Shift-JIS form.
int utf8_to_sjis(const std::string& utf8, std::string* sjis);
// The host's CP932 table: UTF-8 of one double-byte Shift-JIS code; -1 when it has none. The
// native builds ask iconv, the page a table the native build wrote.
int cp932_to_utf8(uint16_t sjis, std::string* utf8);
// UTF-8 of one Unicode code point.
std::string utf8_of(uint32_t cp);
