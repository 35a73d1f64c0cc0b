// SPDX-License-Identifier: MIT
// The script of the headless machine: its commands, read and checked before the program starts.
#pragma once
#include <string>
#include <vector>

enum ScriptOp {
  // Input: each changes what the program sees at its next poll.
  OP_MOVE,     // a, b: pointer position
  OP_PRESS,    // a: 0 left, 1 right
  OP_RELEASE,  // a: 0 left, 1 right
  OP_KEYS,     // bytes: one key press (one or two bytes of Shift-JIS)
  OP_HOSTKEY,  // a: one of the window's own shortcuts (KB_SHORTCUT_UNDO or _REDO)
  // Output: run when the machine takes the next command.
  OP_SCREENSHOT,
  OP_TEXT,
  OP_ATTRS,
  OP_CG,
  OP_STATE,
};

struct ScriptStep {
  ScriptOp op;
  int a = 0, b = 0;
  std::string bytes;  // the key's bytes, or the output file
  int line = 0;       // line of the script it came from
  // Taken in the same input change as the step before, with no poll between (a tap).
  bool with_previous = false;
};

inline bool script_step_is_input(const ScriptStep& s) {
  return s.op <= OP_HOSTKEY;
}

// Parses a whole script into steps (click, rclick, tap and type expand into several input
// steps).
// -1 with "line N: ..." in err at the first bad line.
int script_parse(const std::string& text, std::vector<ScriptStep>* steps, std::string* err);
