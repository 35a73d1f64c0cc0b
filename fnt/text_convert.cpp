// SPDX-License-Identifier: MIT
// Converting a PC-98 Shift-JIS document.
#include "fnt/text_convert.h"

#include <cstdio>
#include <cstring>

#include "platform/sjis.h"

const char* const TEXT_NOT_SHIFT_JIS = "byte that is not Shift-JIS|bytes that are not Shift-JIS";
const char* const TEXT_BROKEN_PAIR =
    "lead byte without a second byte|lead bytes without a second byte";
const char* const TEXT_NO_CHARACTER = "code with no character|codes with no character";

namespace {

bool lead_byte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool trail_byte(uint8_t b) {
  return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// The UTF-8 of each two-byte code, built a lead byte's row at a time when first met; len 0:
// no character.
struct Utf8Code {
  uint8_t len;
  char bytes[7];
};
Utf8Code Codes[64][256];  // by lead byte (0x81-0x9F, 0xE0-0xFC as 0-62), then trail byte
bool RowBuilt[64];

int row_of(uint8_t lead) {
  return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
}

void build_row(uint8_t lead) {
  static const std::string replacement = utf8_of(0xFFFD);
  Utf8Code* row = Codes[row_of(lead)];
  for (int t = 0x40; t <= 0xFC; t++) {
    if (t == 0x7F) continue;
    uint16_t sjis = uint16_t(lead << 8 | t);
    std::string c;
    if (lead >= 0xF0 && lead <= 0xF9) {
      // The Windows user area, ten rows of 188 in code order.
      c = utf8_of(0xE000 + (lead - 0xF0) * 188 + (t - 0x40 - (t > 0x7F)));
    } else if (lead >= 0xFA) {
      if (cp932_to_utf8(sjis, &c) != 0) c.clear();
    } else {
      // The machine's own forms: the user codes, the half-width rows, CP932 for the rest
      // (which holds the NEC special characters and the NEC-selected extension kanji).
      c = jis_to_utf8(sjis_to_jis(sjis));
      if (c == replacement) c.clear();
    }
    row[t].len = uint8_t(c.size() < sizeof row[t].bytes ? c.size() : 0);
    std::memcpy(row[t].bytes, c.data(), row[t].len);
  }
  RowBuilt[row_of(lead)] = true;
}

// Counts a problem at offset at; its line is built only while lines are kept, so that a flood
// of broken bytes costs no more than a count each.
void problem(ProblemLog* problems, const char* kind, uint64_t at, const uint8_t* p, size_t left) {
  if (!problems->keeps()) {
    problems->count(kind);
    return;
  }
  char line[160];
  int n = std::snprintf(line, sizeof line, "offset %llu (0x%llX): ", (unsigned long long)at,
                        (unsigned long long)at);
  char* o = line + n;
  size_t room = sizeof line - size_t(n);
  if (kind == TEXT_NO_CHARACTER)
    std::snprintf(o, room, "Shift-JIS %02X%02X has no character", p[0], p[1]);
  else if (kind == TEXT_NOT_SHIFT_JIS)
    std::snprintf(o, room, "byte 0x%02X is not Shift-JIS", p[0]);
  else if (left > 1)
    std::snprintf(o, room, "lead byte 0x%02X before 0x%02X, which cannot follow it", p[0], p[1]);
  else
    std::snprintf(o, room, "lead byte 0x%02X at the end of the file", p[0]);
  problems->add(kind, std::string(line) + "; written as U+FFFD");
}

const char Replacement[3] = {char(0xEF), char(0xBF), char(0xBD)};

// Converts in[0, n) into out (room for 3 bytes an input byte), the first byte at offset; when
// not at the end, stops before a last byte that is a lead byte or an 0x1A. Returns the bytes
// taken; *written, the bytes put.
size_t decode(const uint8_t* in, size_t n, bool end, uint64_t offset, char* out, size_t* written,
              ProblemLog* problems) {
  char* o = out;
  size_t i = 0;
  while (i < n) {
    uint8_t b = in[i];
    if (b < 0x80) {
      if (b == 0x1A && i + 1 == n) {
        if (!end) break;
        i++;  // DOS's end-of-file mark
        continue;
      }
      *o++ = char(b);
      i++;
      // Runs of ASCII, the most of most documents.
      while (i < n && in[i] < 0x80 && in[i] != 0x1A) *o++ = char(in[i++]);
    } else if (b >= 0xA1 && b <= 0xDF) {
      uint32_t cp = 0xFF61 + (b - 0xA1);  // half-width katakana
      *o++ = char(0xE0 | cp >> 12);
      *o++ = char(0x80 | (cp >> 6 & 0x3F));
      *o++ = char(0x80 | (cp & 0x3F));
      i++;
    } else if (lead_byte(b)) {
      if (i + 1 == n && !end) break;
      if (i + 1 < n && trail_byte(in[i + 1])) {
        if (!RowBuilt[row_of(b)]) build_row(b);
        const Utf8Code& c = Codes[row_of(b)][in[i + 1]];
        if (c.len) {
          std::memcpy(o, c.bytes, sizeof c.bytes);
          o += c.len;
        } else {
          problem(problems, TEXT_NO_CHARACTER, offset + i, in + i, n - i);
          std::memcpy(o, Replacement, 3);
          o += 3;
        }
        i += 2;
      } else {
        problem(problems, TEXT_BROKEN_PAIR, offset + i, in + i, n - i);
        std::memcpy(o, Replacement, 3);
        o += 3;
        i++;
      }
    } else {
      problem(problems, TEXT_NOT_SHIFT_JIS, offset + i, in + i, n - i);
      std::memcpy(o, Replacement, 3);
      o += 3;
      i++;
    }
  }
  *written = size_t(o - out);
  return i;
}

// Appends what decode makes of in to out.
size_t decode_into(const uint8_t* in, size_t n, bool end, uint64_t offset, std::string* out,
                   ProblemLog* problems) {
  size_t at = out->size(), written = 0;
  // 3 bytes an input byte at most, and the 8 that a table entry's copy may touch.
  out->resize(at + 3 * n + 8);
  size_t taken = decode(in, n, end, offset, out->data() + at, &written, problems);
  out->resize(at + written);
  return taken;
}

void piece(SjisStream* s, const uint8_t* in, size_t n, bool end, std::string* out,
           ProblemLog* problems) {
  if (s->carried) {
    // The bytes carried and the first of this piece, through a small buffer of their own.
    uint8_t joint[4];
    size_t k = n < 2 ? n : 2;
    std::memcpy(joint, s->carry, size_t(s->carried));
    if (k) std::memcpy(joint + s->carried, in, k);
    size_t all = size_t(s->carried) + k;
    size_t taken = decode_into(joint, all, end && k == n, s->offset, out, problems);
    if (taken < size_t(s->carried)) {  // nothing new to go on: all is still waiting
      std::memmove(s->carry, joint + taken, all - taken);
      s->offset += taken;
      s->carried = int(all - taken);
      return;
    }
    size_t from_piece = taken - size_t(s->carried);
    s->offset += taken;
    s->carried = 0;
    in += from_piece;
    n -= from_piece;
  }
  if (n == 0) return;
  size_t taken = decode_into(in, n, end, s->offset, out, problems);
  s->offset += taken;
  s->carried = int(n - taken);
  std::memcpy(s->carry, in + taken, n - taken);
}

}  // namespace

void sjis_stream_piece(SjisStream* s, const uint8_t* in, size_t n, std::string* out,
                       ProblemLog* problems) {
  piece(s, in, n, false, out, problems);
}

void sjis_stream_end(SjisStream* s, std::string* out, ProblemLog* problems) {
  piece(s, nullptr, 0, true, out, problems);
}

std::string sjis_document_to_utf8(const std::vector<uint8_t>& in, ProblemLog* problems) {
  SjisStream s;
  std::string out;
  out.reserve(in.size() + in.size() / 2);
  sjis_stream_piece(&s, in.data(), in.size(), &out, problems);
  sjis_stream_end(&s, &out, problems);
  return out;
}
