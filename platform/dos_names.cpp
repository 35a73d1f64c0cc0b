// SPDX-License-Identifier: MIT
// DOS file names: the 8.3 rules, upper case, and the wildcard match of the directory search.
#include <cstring>

#include "platform/dos_host.h"
#include "platform/sjis.h"

bool dos_lead_byte(uint8_t b) {
  return sjis_lead_byte(b);
}

bool dos_trail_byte(uint8_t b) {
  return sjis_trail_byte(b);
}

// Length of the character at s[i]: 2 for a Shift-JIS pair, else 1.
static size_t char_len(const std::string& s, size_t i) {
  if (i + 1 < s.size() && dos_lead_byte(uint8_t(s[i])) && dos_trail_byte(uint8_t(s[i + 1])))
    return 2;
  return 1;
}

std::string dos_upper(const std::string& name) {
  std::string u = name;
  for (size_t i = 0; i < u.size();) {
    size_t n = char_len(u, i);
    if (n == 1 && u[i] >= 'a' && u[i] <= 'z') u[i] = char(u[i] - 'a' + 'A');
    i += n;
  }
  return u;
}

// A byte that stands alone in a name; a lead byte without its second byte is none, or it
// would take the separator after it for its second byte.
static bool name_byte(uint8_t c) {
  if (c >= 0x80) return !dos_lead_byte(c);
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

static bool device_name(const std::string& base) {
  static const char* const devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                        "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  for (const char* d : devices)
    if (base == d) return true;
  return false;
}

bool dos_valid_name(const std::string& upper) {
  std::string base, ext;
  bool in_ext = false;
  for (size_t i = 0; i < upper.size();) {
    size_t n = char_len(upper, i);
    uint8_t c = uint8_t(upper[i]);
    if (n == 1 && c == '.') {
      if (in_ext) return false;
      in_ext = true;
    } else if (n == 2 || name_byte(c)) {
      (in_ext ? ext : base).append(upper, i, n);
    } else {
      return false;
    }
    i += n;
  }
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (in_ext && ext.empty()) return false;
  return !device_name(base);
}

std::string dos_fcb_form(const std::string& upper) {
  if (upper == "." || upper == "..") return upper + std::string(11 - upper.size(), ' ');
  size_t dot = upper.find('.');
  // A dot byte inside a Shift-JIS pair is impossible (trail bytes start at 0x40), so the
  // first dot is the separator of a valid name.
  std::string base = upper.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : upper.substr(dot + 1);
  base.resize(8, ' ');
  ext.resize(3, ' ');
  return base + ext;
}

// One field of a pattern: characters, "?" and "*" (which fills the rest of the field with
// "?"; what follows it up to the next field is ignored, as DOS does).
static int pattern_field(const std::string& p, size_t* i, size_t width, std::string* field) {
  field->clear();
  bool star = false;
  while (*i < p.size() && p[*i] != '.') {
    size_t n = char_len(p, *i);
    uint8_t c = uint8_t(p[*i]);
    if (!star) {
      if (n == 1 && c == '*') {
        star = true;
        field->resize(width, '?');
      } else if (n == 2 || c == '?' || name_byte(c)) {
        field->append(p, *i, n);
      } else {
        return -1;
      }
    }
    *i += n;
  }
  if (field->size() > width) return -1;
  field->resize(width, ' ');
  return 0;
}

int dos_pattern_form(const std::string& pattern, std::string* form) {
  std::string p = dos_upper(pattern), base, ext;
  size_t i = 0;
  if (p.empty() || pattern_field(p, &i, 8, &base) != 0) return -1;
  if (base == std::string(8, ' ')) return -1;
  if (i < p.size()) {
    i++;  // the dot
    if (pattern_field(p, &i, 3, &ext) != 0 || i < p.size()) return -1;
  } else {
    ext = "   ";  // no extension given: only names without one match
  }
  *form = base + ext;
  return 0;
}

bool dos_pattern_match(const std::string& pattern_form, const std::string& fcb_form) {
  for (size_t i = 0; i < 11; i++)
    if (pattern_form[i] != '?' && pattern_form[i] != fcb_form[i]) return false;
  return true;
}
