// SPDX-License-Identifier: MIT
// PC-98 Shift-JIS documents as UTF-8 text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fnt/problem_log.h"

// A document converted piece by piece, in memory of its own whatever its size. Each piece's
// UTF-8 is appended to out; a lead byte or an 0x1A at the end of a piece waits for the next
// (an 0x1A that ends the document, DOS's end-of-file mark, is dropped). The user codes become
// their private-use characters, the Windows user area F040-F9FC U+E000-U+E757 and the IBM
// extensions FA40-FC4B what CP932 makes of them; the half-width double-byte rows their Unicode
// forms. Every byte that is not Shift-JIS, and every code with no character, becomes one
// U+FFFD (a broken pair never leaves its second byte as a character of its own) and is counted
// in problems, the first ones with their offsets: "offset 4 (0x4): byte 0x80 is not Shift-JIS".
struct SjisStream {
  uint64_t offset = 0;  // of the first byte carried, or of the next piece's first byte
  uint8_t carry[2];     // bytes of the last piece that wait for the next
  int carried = 0;
};
void sjis_stream_piece(SjisStream* s, const uint8_t* in, size_t n, std::string* out,
                       ProblemLog* problems);
void sjis_stream_end(SjisStream* s, std::string* out, ProblemLog* problems);

// A whole document at once, as the stream converts it.
std::string sjis_document_to_utf8(const std::vector<uint8_t>& in, ProblemLog* problems);

// The kinds the converter counts problems by (singular|plural).
extern const char* const TEXT_NOT_SHIFT_JIS;  // "bytes that are not Shift-JIS"
extern const char* const TEXT_BROKEN_PAIR;    // "lead bytes without a second byte"
extern const char* const TEXT_NO_CHARACTER;   // "codes with no character"
