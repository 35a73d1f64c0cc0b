// SPDX-License-Identifier: MIT
// What `mikeron --help` and `mikeron --version` print.
#pragma once
#include <string>

#include "platform/machine.h"

// The usage on standard output; state_path is where this user's state file lives (empty: none).
void print_usage(const std::string& state_path);
// The name, the version and where the character generator's ROM comes from, on standard
// output; the fonts are looked for, not read.
void print_version(const MachineOptions& o);
