// SPDX-License-Identifier: MIT
// The user's base directories on the host, as the XDG base-directory rules name them.
#pragma once
#include <string>

// $variable when it names an absolute directory (a relative one is ignored, as the rules ask),
// else $HOME/below_home; empty without a home.
std::string xdg_dir(const char* variable, const char* below_home);
