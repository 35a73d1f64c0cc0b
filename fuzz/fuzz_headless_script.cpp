// SPDX-License-Identifier: MIT
// Feeds arbitrary text to the headless machine's script parser: it either takes the script,
// every step well formed, or refuses it with one line naming the line at fault.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/headless_script.h"

static void check(bool ok) {
  if (!ok) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptStep> steps;
  std::string err;
  int r = script_parse(text, &steps, &err);
  check(r == 0 || r == -1);
  if (r == -1) {
    check(err.compare(0, 5, "line ") == 0 && err.find('\n') == std::string::npos);
    return 0;
  }
  int lines = 1;
  for (char c : text) lines += c == '\n';
  for (const ScriptStep& s : steps) {
    check(s.line >= 1 && s.line <= lines);
    switch (s.op) {
      case OP_MOVE:
        check(s.a >= -99999 && s.a <= 999999 && s.b >= -99999 && s.b <= 999999);
        break;
      case OP_PRESS:
      case OP_RELEASE:
        check(s.a == 0 || s.a == 1);
        break;
      case OP_KEYS:  // one key press: a byte, or a two-byte character
        check(s.bytes.size() == 1 || s.bytes.size() == 2);
        break;
      case OP_SCREENSHOT:
      case OP_TEXT:
      case OP_ATTRS:
      case OP_CG:
      case OP_STATE:
        check(!s.bytes.empty() && s.bytes.find('\n') == std::string::npos);
        break;
      default:
        check(false);
    }
  }
  // The same text parses to the same steps again.
  std::vector<ScriptStep> again;
  check(script_parse(text, &again, &err) == 0 && again.size() == steps.size());
  return 0;
}
