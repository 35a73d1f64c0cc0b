// SPDX-License-Identifier: MIT
// The host's CP932 conversion through iconv, for the native builds.
#include <iconv.h>

#include "platform/sjis.h"

// One conversion through a descriptor kept open for the run; false when a character has no
// form in the target set.
static bool convert(iconv_t cd, const std::string& in, std::string* out) {
  out->clear();
  if (cd == iconv_t(-1)) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[256];
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  bool ok = true;
  while (left > 0) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out->append(buffer, size_t(dst - buffer));
    if (r == size_t(-1) && dst == buffer) {  // no progress: an unmappable or broken sequence
      ok = false;
      break;
    }
  }
  if (ok) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &room);
    out->append(buffer, size_t(dst - buffer));
  }
  return ok;
}

static iconv_t to_sjis() {
  static iconv_t cd = iconv_open("CP932", "UTF-8");
  return cd;
}

static iconv_t from_sjis() {
  static iconv_t cd = iconv_open("UTF-8", "CP932");
  return cd;
}

int utf8_to_sjis(const std::string& utf8, std::string* sjis) {
  return convert(to_sjis(), utf8, sjis) ? 0 : -1;
}

int cp932_to_utf8(uint16_t sjis, std::string* utf8) {
  std::string in{char(sjis >> 8), char(sjis & 0xFF)};
  return convert(from_sjis(), in, utf8) ? 0 : -1;
}
