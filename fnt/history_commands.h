// SPDX-License-Identifier: MIT
// mikeron-fnt history and restore: the editor's history of the user characters.
#pragma once
#include <string>

// mikeron-fnt history ... and restore ...: argv[0] is the command; its options and operands
// checked here. The exit status.
int fnt_history_command(int argc, char** argv);

// Lists the steps kept beside the state file (empty: the user's own), one a line.
int fnt_history(const std::string& state);
// Writes the user characters as they stood after step at to out (a ".FNT"), or with into_state
// into the state file itself, as one more step of its history.
int fnt_restore(const std::string& at, const std::string& out, bool into_state,
                const std::string& state);
