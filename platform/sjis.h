// Shift-JIS and JIS codes, and their Unicode forms for the host.
#pragma once
#include <cstdint>
#include <string>

uint16_t sjis_to_jis(uint16_t sjis);  // 0 when not a double-byte code
uint16_t jis_to_sjis_code(uint16_t jis);
// UTF-8 of a JIS code as the host shows it (a half-width code as its half-width form).
std::string jis_to_utf8(uint16_t jis);
// UTF-8 text to Shift-JIS bytes; -1 when a character has no Shift-JIS form.
int utf8_to_sjis(const std::string& utf8, std::string* sjis);
// UTF-8 of one Unicode code point.
std::string utf8_of(uint32_t cp);
