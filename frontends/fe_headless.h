// SPDX-License-Identifier: MIT
// The headless front end: the machine driven by a script, for tests and automation.
#pragma once
#include <string>

// Reads and checks the whole script; -1 with "line N: ..." in err.
int fe_headless_load(const char* script_path, std::string* err);
// Installs the front end; the script runs from the program's first poll.
void fe_headless_start();
