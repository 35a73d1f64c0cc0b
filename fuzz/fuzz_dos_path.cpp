// SPDX-License-Identifier: MIT
// Feeds arbitrary machine paths to the drive layer: splitting, resolving, opening, searching,
// creating, renaming and deleting. Whatever the path, nothing outside the drive's directory is
// named, read or changed, and a path that splits gives valid DOS components only.
//
// The input is one path, or two separated by a NUL byte (the second is a rename's target).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_host.h"

namespace fs = std::filesystem;

static std::string Top, Drive, Outside, OutsideBefore, DriveBefore;

// A broken check names itself before the abort that libFuzzer reports.
static void fail(const char* what, int line) {
  std::fprintf(stderr, "fuzz_dos_path.cpp:%d: check failed: %s\n", line, what);
  std::abort();
}
#define check(ok) ((ok) ? (void)0 : fail(#ok, __LINE__))

static void put(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  check(f != nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Every entry below a directory with its bytes: what must never change outside the drive.
static std::string listing(const std::string& dir) {
  std::vector<std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    struct stat st;
    lstat(e.path().c_str(), &st);
    std::string s = e.path().string() + " " + std::to_string(st.st_mode) + "\n";
    if (e.is_symlink()) {
      s += fs::read_symlink(e.path()).string();
    } else if (e.is_regular_file()) {
      FILE* f = std::fopen(e.path().c_str(), "rb");
      char buf[64];
      size_t n = f ? std::fread(buf, 1, sizeof buf, f) : 0;
      if (f) std::fclose(f);
      s.append(buf, n);
    }
    entries.push_back(s);
  }
  std::sort(entries.begin(), entries.end());
  std::string all;
  for (const std::string& s : entries) all += s;
  return all;
}

// The drive as every input finds it: a set, a directory named 図表, links in and out.
static void fresh_drive() {
  std::error_code ec;
  fs::remove_all(Drive, ec);
  fs::create_directories(Drive + "/FONTS/SUB");
  fs::create_directories(Drive + "/\x90\x7D\x95\x5C");
  put(Drive + "/MYSET.FNT", std::string(34, 'x'));
  put(Drive + "/FONTS/OLD.FNT", "old");
  check(symlink("../outside", (Drive + "/OUT").c_str()) == 0);
  check(symlink("../outside/SECRET.FNT", (Drive + "/SECRET.FNT").c_str()) == 0);
  check(symlink("FONTS", (Drive + "/IN").c_str()) == 0);
}

static void clean_up() {
  std::error_code ec;
  fs::remove_all(Top, ec);
}

static void set_up() {
  char templ[] = "/tmp/mikeron-fuzz-XXXXXX";
  check(mkdtemp(templ) != nullptr);
  Top = templ;
  Drive = Top + "/drive";
  Outside = Top + "/outside";
  std::atexit(clean_up);
  fs::create_directories(Outside + "/DIR");
  put(Outside + "/SECRET.FNT", "secret");
  put(Outside + "/DIR/X.FNT", "x");
  OutsideBefore = listing(Outside);
  fresh_drive();
  DriveBefore = listing(Drive);
}

// The machine as every input finds it: drive A: at A:\FONTS, no handle open, no search.
static void power_on() {
  dos_power_on();
  std::string err;
  check(dos_map_drive('A', Drive, &err) == 0 && dos_set_current("A:\\FONTS", &err) == 0);
}

// Whether a host path, or the directory it would be created in, lies in the drive.
static bool inside_drive(const std::string& host, bool may_be_new) {
  char real[PATH_MAX];
  std::string probe = host;
  if (may_be_new && !fs::exists(fs::symlink_status(host)))
    probe = fs::path(host).parent_path().string();
  if (!realpath(probe.c_str(), real)) return false;
  std::string root = DosDrives[0].host, r = real;
  return r == root ||
         (r.size() > root.size() && r.compare(0, root.size(), root) == 0 && r[root.size()] == '/');
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (Top.empty()) set_up();
  power_on();
  std::string in(reinterpret_cast<const char*>(data), size);
  size_t nul = in.find('\0');
  std::string path = in.substr(0, nul);
  std::string to = nul == std::string::npos ? std::string() : in.substr(nul + 1);
  to = to.substr(0, to.find('\0'));
  const char* p = path.c_str();

  int drive;
  std::vector<std::string> parts;
  std::string last;
  if (dos_split_path(p, &drive, &parts, &last) == 0) {
    check(drive >= 0 && drive < 26 && DosDrives[drive].mapped);
    for (const std::string& c : parts)
      check(!c.empty() && c != "." && c != ".." && dos_upper(c) == c && dos_valid_name(c));
  }
  std::string host;
  if (dos_resolve(p, false, &host) == 0) check(inside_drive(host, false));
  if (dos_resolve(p, true, &host) == 0) check(inside_drive(host, true));

  int h = dos_open(p);
  if (h >= 0) {
    char buf[16];
    check(dos_read(h, buf, sizeof buf) >= 0);
    check(dos_close(h) == 0);
  }
  DosFind find;
  int found = 0;
  for (int r = dos_find_first(p, 0x16, &find); r == 0 && found < 100; r = dos_find_next(&find)) {
    check(std::strlen(find.name) > 0 && std::strlen(find.name) <= 12);
    found++;
  }
  h = dos_create(p);
  if (h >= 0) {
    check(dos_write(h, "new", 3) == 3);
    check(dos_close(h) == 0);
    if (!to.empty()) dos_rename(p, to.c_str());
  }
  if (!to.empty()) dos_delete(to.c_str());
  dos_delete(p);

  check(listing(Outside) == OutsideBefore);
  if (listing(Drive) != DriveBefore) fresh_drive();
  return 0;
}
