// SPDX-License-Identifier: MIT
// mikeron-fnt's commands, each given its operands and options already checked for form.
#pragma once
#include <string>
#include <vector>

struct FntOptions {
  std::string family = "Mikeron Gaiji";  // --family NAME
  bool family_given = false;
  bool unicode = false;  // --unicode
  int scale = 4;         // --scale N
  bool scale_given = false;
  std::string html_font;     // --html FONT.ttf
  bool modern_text = false;  // --modern-text
  std::string out_dir;       // text -o OUTDIR
  bool recursive = false;    // text -r
};

// Exit statuses: 0 done; 1 a file could not be read or written, or its contents are wrong; 2 the
// command line is wrong. info: 1 when it found problems, 2 when FILE cannot be read.
enum { EXIT_DONE = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

int fnt_info(const std::string& file);
int fnt_show(const std::string& file, const std::vector<std::string>& codes);
int fnt_export(const std::string& file, const std::string& out, const FntOptions& o);
int fnt_import(const std::string& in, const std::string& out);
int fnt_text(const std::string& in, const std::string& out, const FntOptions& o);
// text -o OUTDIR [-r] IN...
int fnt_text_many(const std::vector<std::string>& inputs, const FntOptions& o);

// "mikeron-fnt: " and the message on standard error, one line.
void fnt_error(const std::string& message);
// The extension of a file name in lower case, with its dot; empty when it has none.
std::string file_extension(const std::string& path);
