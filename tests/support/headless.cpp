// SPDX-License-Identifier: MIT
// Runs the editor on the headless machine for a test.
#include "tests/support/headless.h"

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Starts a program as a child process with its own directory, environment and captured output,
// waits for it to end and hands back what it wrote. run_headless writes the script and passes
// through run_mikeron to run_program, where the spawning happens. Output goes through files in the
// run directory rather than pipes, so a long transcript cannot block the child. The remaining
// helpers turn files, pixels and text into values a test can compare.
extern char** environ;

std::string HeadlessRun::file(const std::string& name) const {
  return read_file(path(name));
}

// The directories a test process made, removed when it ends (MIKERON_KEEP_TEST_DIRS keeps them
// for a look after a failure).
static std::vector<std::string>& temp_dirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

// The error_code overload keeps a failed removal from throwing during exit, so the loop goes on to
// the remaining directories.
static void remove_temp_dirs() {
  if (std::getenv("MIKERON_KEEP_TEST_DIRS")) return;
  for (const auto& d : temp_dirs()) {
    std::error_code ec;
    std::filesystem::remove_all(d, ec);
  }
}

std::string make_temp_dir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/mikeron-test-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back(0);
  // mkdtemp overwrites the XXXXXX in place, hence the writable, null-terminated copy.
  if (!mkdtemp(buf.data())) std::abort();
  // The handler is registered once, with the first directory. The call to temp_dirs() here has
  // already built the static vector, so it is destroyed only after the handler has run.
  if (temp_dirs().empty()) std::atexit(remove_temp_dirs);
  temp_dirs().push_back(buf.data());
  return std::string(buf.data());
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

HeadlessRun run_mikeron(const std::vector<std::string>& args, const std::string& dir,
                        const std::vector<std::string>& env) {
  return run_program(MIKERON_BIN, args, dir, env);
}

HeadlessRun run_program(const std::string& binary, const std::vector<std::string>& args,
                        const std::string& dir, const std::vector<std::string>& env) {
  HeadlessRun r;
  r.dir = dir.empty() ? make_temp_dir() : dir;
  std::string out_path = r.dir + "/.stdout", err_path = r.dir + "/.stderr";
  std::vector<std::string> argv_s = {binary};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  // These pointers look into argv_s, which must not change from here until the spawn.
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The test's own environment, with the given NAME=VALUE entries in place of their namesakes;
  // a NAME alone removes it.
  std::vector<std::string> env_s;
  // With env {"A=1", "B"}, A=1 is added here and the loop below drops any inherited A and B, so B
  // ends up unset.
  for (const auto& v : env)
    if (v.find('=') != std::string::npos) env_s.push_back(v);
  for (char** e = environ; *e; e++) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& v : env)
      if (v.substr(0, v.find('=')) == name) replaced = true;
    if (!replaced) env_s.push_back(entry);
  }
  std::vector<char*> envp;
  for (auto& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The directory change comes after the opens, so a relative dir names the same output files for
  // the child as for the reads below.
  posix_spawn_file_actions_addchdir_np(&fa, r.dir.c_str());
  pid_t pid;
  int spawned = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (spawned != 0) {
    r.status = 127;  // not found, as a shell says
    return r;
  }
  int st = 0;
  waitpid(pid, &st, 0);
  // Death by a signal is reported as a shell does: SIGKILL, 9, gives 137.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  r.out = read_file(out_path);
  r.err = read_file(err_path);
  return r;
}

HeadlessRun run_headless(const std::string& script, const std::vector<std::string>& args,
                         const std::string& dir) {
  std::string run_dir = dir.empty() ? make_temp_dir() : dir;
  std::string script_path = run_dir + "/.script";
  write_file(script_path, script);
  std::vector<std::string> all = {"--headless", script_path};
  all.insert(all.end(), args.begin(), args.end());
  return run_mikeron(all, run_dir);
}

// On failure the result is empty and width and height are left untouched.
std::vector<uint32_t> read_png(const std::string& path, int* width, int* height) {
  std::vector<uint32_t> px;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return px;
  img.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) return px;
  px.resize(size_t(img.width) * img.height);
  for (size_t i = 0; i < px.size(); i++)
    px[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  if (width) *width = int(img.width);
  if (height) *height = int(img.height);
  return px;
}

// Only the low four bits of each component count, and red moves from the lowest byte to the
// highest: 0x000A0F becomes 0xFFAA00.
uint32_t screen_rgb(uint32_t c) {
  uint32_t r = c & 15, g = (c >> 8) & 15, b = (c >> 16) & 15;
  return (r * 17) << 16 | (g * 17) << 8 | b * 17;
}

// A final newline adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> split_lines(const std::string& s) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}
