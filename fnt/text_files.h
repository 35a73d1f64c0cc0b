// SPDX-License-Identifier: MIT
// The text command's files: one document to one output, or many (a folder tree too) into an
// output folder, each converted as it is read, in memory of its own whatever its size.
#pragma once
#include <string>
#include <vector>

// Converts the Shift-JIS document in to UTF-8 in out, atomically, telling its problems on
// standard error (the first hundred, then a count per kind). The exit status: 0 clean, 1 with
// problems (out written all the same) or when a file cannot be read or written, 2 when out is
// the input or no regular file (nothing written).
int text_convert_file(const std::string& in, const std::string& out);

// Converts every input into out_dir under its own name; with recursive, a folder among them
// as its whole tree of regular files, its shape kept (out_dir/NAME/sub/FILE). A progress line
// on a terminal, a summary at the end. Exit 0 when every file converted clean, 1 when any had
// problems or failed (the others still written), 2 when an output was refused.
int text_convert_files(const std::vector<std::string>& inputs, const std::string& out_dir,
                       bool recursive);
