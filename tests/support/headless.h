// SPDX-License-Identifier: MIT
// Runs the editor on the headless machine for a test, as a user would, and reads what it left.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HeadlessRun {
  int status = -1;  // exit status of the process
  std::string out;  // standard output: the transcript
  std::string err;  // standard error
  std::string dir;  // the run's working directory (drive A: unless other drives are given)
  // A file the script wrote, by the name used in the script (relative to dir).
  std::string file(const std::string& name) const;
  std::string path(const std::string& name) const { return dir + "/" + name; }
};

// A fresh empty directory under the system's temporary directory.
std::string make_temp_dir();

// Writes the script into a fresh directory (or into dir when given) and runs
// `mikeron --headless script ARGS...` there, with that directory as the working directory.
HeadlessRun run_headless(const std::string& script, const std::vector<std::string>& args = {},
                         const std::string& dir = std::string());

// Runs `mikeron ARGS...` in a fresh directory (or in dir), with NAME=VALUE entries of env added
// to the environment or put in place of the same names; a NAME alone is taken out of it.
HeadlessRun run_mikeron(const std::vector<std::string>& args,
                        const std::string& dir = std::string(),
                        const std::vector<std::string>& env = {});
// The same with another build of the program (such as the one with the drive's fault hook), or
// any other program (found on PATH unless the name has a slash); status 127 when it cannot be
// started.
HeadlessRun run_program(const std::string& binary, const std::vector<std::string>& args,
                        const std::string& dir, const std::vector<std::string>& env);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// A 640 x 400 RGB PNG as 0x00RRGGBB pixels; empty when it cannot be read.
std::vector<uint32_t> read_png(const std::string& path, int* width = nullptr,
                               int* height = nullptr);
// The colour of the editor's palette entries as the screen shows them (component x 17).
uint32_t screen_rgb(uint32_t bbggrr);

// Lines of the `text` output.
std::vector<std::string> split_lines(const std::string& s);
