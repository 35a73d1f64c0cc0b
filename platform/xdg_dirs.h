// SPDX-License-Identifier: MIT
// The user's base directories on the host, as the XDG base-directory rules name them.
#pragma once
#include <string>

// $variable when it names an absolute directory (a relative one is ignored, as the rules ask),
// else $HOME/below_home; empty without a home. A relative HOME is no home either: it would put
// the directory wherever the program happens to run.
std::string xdg_dir(const char* variable, const char* below_home);
// A user directory as xdg-user-dirs names it in $XDG_CONFIG_HOME/user-dirs.dirs (the line
// XDG_<name>_DIR="$HOME/..." or an absolute path: ~/ドキュメント on a Japanese desktop), else
// $HOME/fallback; empty without a home.
std::string xdg_user_dir(const char* name, const char* fallback);
// What is wrong with HOME ("HOME is not set", ...), or empty when it is an absolute path.
std::string xdg_home_fault();
