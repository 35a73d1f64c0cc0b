// SPDX-License-Identifier: MIT
// Reads and checks the headless machine's script.
#include "frontends/headless_script.h"

#include <cstdlib>
#include <sstream>

#include "platform/kb.h"
#include "platform/sjis.h"

// Turns the text of a script into a flat list of steps in script order. script_parse cuts the text
// into lines, skips blank ones and those that start with #, and hands each other line to
// parse_line, which picks the command by its first word and appends its steps. The small parsers
// only answer false for a bad argument; parse_line words the complaint and script_parse puts the
// line number before it.
static std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Takes an optional minus and decimal digits, so "+5", "1.5" and a lone "-" fail. The limit of six
// characters keeps the value between -99999 and 999999, which atoi can return without overflow. *v
// is left alone on failure.
static bool parse_int(const std::string& s, int* v) {
  if (s.empty() || s.size() > 6) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); k++)
    if (s[k] < '0' || s[k] > '9') return false;
  *v = std::atoi(s.c_str());
  return true;
}

static bool parse_button(const std::string& s, int* b) {
  if (s == "left") return *b = 0, true;
  if (s == "right") return *b = 1, true;
  return false;
}

// Names match with their case: "Enter" passes, "enter" fails. A single character must lie from
// 0x21 to 0x7E, so a blank has to be written as Space. The 0x form takes one or two digits: 0x1B
// gives the same byte as Esc.
static bool parse_key(const std::string& k, std::string* bytes) {
  if (k == "Enter") return *bytes = "\x0D", true;
  if (k == "Esc") return *bytes = "\x1B", true;
  if (k == "Backspace") return *bytes = "\x08", true;
  if (k == "Space") return *bytes = " ", true;
  if (k.size() == 1 && k[0] > 0x20 && k[0] < 0x7F) return *bytes = k, true;
  if (k.size() >= 3 && k.size() <= 4 && k[0] == '0' && (k[1] == 'x' || k[1] == 'X')) {
    // Hex digits only: strtol alone would also take a sign ("0x-1").
    if (k.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos) return false;
    *bytes = std::string(1, char(std::strtol(k.c_str() + 2, nullptr, 16)));
    return true;
  }
  return false;
}

// Splits Shift-JIS text into key presses: a two-byte character is one press.
static void split_keys(const std::string& sjis, int line, std::vector<ScriptStep>* steps) {
  // Steps by the width just taken: 0x82 0xA0 0x41 gives two presses, one of two bytes and one of
  // one. A lead byte with nothing after it goes out alone.
  for (size_t i = 0; i < sjis.size();) {
    uint8_t c = uint8_t(sjis[i]);
    size_t n = sjis_lead_byte(c) && i + 1 < sjis.size() ? 2 : 1;
    ScriptStep s;
    s.op = OP_KEYS;
    s.bytes = sjis.substr(i, n);
    s.line = line;
    steps->push_back(s);
    i += n;
  }
}

// Parses one line; "" on success, else what is wrong with it.
static std::string parse_line(const std::string& raw, int line, std::vector<ScriptStep>* steps) {
  std::string text = trim(raw);
  size_t sp = text.find_first_of(" \t");
  std::string cmd = text.substr(0, sp);
  std::string rest = sp == std::string::npos ? std::string() : trim(text.substr(sp + 1));
  std::istringstream words(rest);
  std::vector<std::string> w;
  for (std::string x; words >> x;) w.push_back(x);
  auto add = [&](ScriptOp op, int a = 0, int b = 0, const std::string& bytes = std::string()) {
    ScriptStep s{op, a, b, bytes, line};
    steps->push_back(s);
  };

  if (cmd == "move" || cmd == "click" || cmd == "rclick" || cmd == "tap") {
    int x, y;
    if (w.size() != 2 || !parse_int(w[0], &x) || !parse_int(w[1], &y))
      return cmd + " takes two decimal numbers X Y";
    // "click 10 20" becomes three steps: the move to 10, 20, then press and release of button 0.
    // For tap the last two are marked to join the step before, so the move opens the batch.
    add(OP_MOVE, x, y);
    if (cmd != "move") {
      int b = cmd == "rclick" ? 1 : 0;
      add(OP_PRESS, b);
      add(OP_RELEASE, b);
    }
    // A tap is the whole click in one input change, as a host that sends it in one batch.
    if (cmd == "tap") steps->end()[-1].with_previous = steps->end()[-2].with_previous = true;
    return "";
  }
  if (cmd == "press" || cmd == "release") {
    int b;
    if (w.size() != 1 || !parse_button(w[0], &b)) return cmd + " takes left or right";
    add(cmd == "press" ? OP_PRESS : OP_RELEASE, b);
    return "";
  }
  if (cmd == "key") {
    std::string bytes;
    if (w.size() != 1 || !parse_key(w[0], &bytes))
      return "key takes a printable character, Enter, Esc, Backspace, Space or 0xNN";
    add(OP_KEYS, 0, 0, bytes);
    return "";
  }
  if (cmd == "hostkey") {
    static const struct {
      const char* name;
      int shortcut;
    } shortcuts[] = {{"ctrl+z", KB_SHORTCUT_UNDO},
                     {"ctrl+y", KB_SHORTCUT_REDO},
                     {"ctrl+shift+z", KB_SHORTCUT_REDO}};
    for (const auto& k : shortcuts)
      if (w.size() == 1 && w[0] == k.name) {
        add(OP_HOSTKEY, k.shortcut);
        return "";
      }
    return "hostkey takes ctrl+z, ctrl+y or ctrl+shift+z";
  }
  if (cmd == "type") {
    // The text is the rest of the line after one blank, trailing blanks included.
    std::string t = raw;
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
    // The command was the first word of the trimmed line, so the first "type" found is the command
    // itself, even after leading blanks. Skipping five characters drops it and one blank; a second
    // blank is already part of the text.
    size_t at = t.find("type");
    t = at + 4 < t.size() ? t.substr(at + 5) : std::string();
    if (t.empty()) return "type needs a text";
    std::string sjis;
    if (utf8_to_sjis(t, &sjis) != 0)
      return "type: the text has a character without a Shift-JIS form";
    split_keys(sjis, line, steps);
    return "";
  }
  static const struct {
    const char* name;
    ScriptOp op;
  } outputs[] = {{"screenshot", OP_SCREENSHOT},
                 {"text", OP_TEXT},
                 {"attrs", OP_ATTRS},
                 {"cg", OP_CG},
                 {"state", OP_STATE}};
  for (const auto& o : outputs)
    if (cmd == o.name) {
      // The name is the whole trimmed rest of the line, not one word of it, so it may contain
      // blanks.
      if (rest.empty()) return cmd + " needs a file name";
      add(o.op, 0, 0, rest);
      return "";
    }
  return "unknown command " + cmd;
}

// Steps are appended to what the vector already holds, and those of the lines before a bad one
// stay in it after -1.
int script_parse(const std::string& text, std::vector<ScriptStep>* steps, std::string* err) {
  std::istringstream in(text);
  std::string raw;
  for (int line = 1; std::getline(in, raw); line++) {
    // getline leaves the CR of a CRLF ending and trim strips only blanks and tabs; kept, it would
    // turn an empty line into an unknown command.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string t = trim(raw);
    if (t.empty() || t[0] == '#') continue;
    // The untrimmed line is passed because type keeps its trailing blanks.
    std::string why = parse_line(raw, line, steps);
    if (!why.empty()) {
      *err = "line " + std::to_string(line) + ": " + why;
      return -1;
    }
  }
  return 0;
}
