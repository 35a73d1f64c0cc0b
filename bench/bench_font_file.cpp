// SPDX-License-Identifier: MIT
// A full set of 188 codes saved and loaded through the drive, beside the same bytes written
// durably and read back with plain stdio, in one directory of the host.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fontfile/font_file.h"
#include "platform/cg.h"
#include "platform/dos.h"

static std::string Dir;

static void clean_up() {
  std::error_code ec;
  std::filesystem::remove_all(Dir, ec);
}

// Drive A: over a fresh directory with a FONTS folder; every user code holds a pattern.
static void set_up() {
  if (!Dir.empty()) return;
  char templ[] = "/tmp/mikeron-bench-XXXXXX";
  if (!mkdtemp(templ)) std::abort();
  Dir = templ;
  std::atexit(clean_up);
  std::string fonts = Dir + "/FONTS";
  mkdir(fonts.c_str(), 0755);
  std::string err;
  dos_power_on();
  if (dos_map_drive('A', Dir, &err) != 0 || dos_set_current("A:\\FONTS", &err) != 0) std::abort();
  cg_power_on();
  uint8_t rec[34];
  for (int i = 0; i < 188; i++) {
    uint16_t code = uint16_t((0x76 + i / 94) << 8 | (0x21 + i % 94));
    rec[0] = uint8_t(code >> 8);
    rec[1] = uint8_t(code);
    for (int k = 2; k < 34; k++) rec[k] = uint8_t(i * 7 + k) | 1;
    cg_define_char(code, rec);
  }
  std::strcpy(CurrentFileName, "MYSET");
}

static void BM_SaveThroughDrive(benchmark::State& state) {
  set_up();
  for (auto _ : state)
    if (save_font_file() != 0) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveThroughDrive)->Unit(benchmark::kMicrosecond);

// The same 6392 bytes by stdio: a temporary file, fsync, rename over the set, fsync the folder.
static void BM_SaveDurableStdio(benchmark::State& state) {
  set_up();
  std::string set = Dir + "/FONTS/STDIO.FNT", tmp = set + ".tmp";
  uint8_t rec[34] = {0x76, 0x21};
  for (auto _ : state) {
    FILE* f = std::fopen(tmp.c_str(), "wb");
    for (int i = 0; i < 188; i++) std::fwrite(rec, 1, sizeof rec, f);
    std::fflush(f);
    fsync(fileno(f));
    std::fclose(f);
    std::rename(tmp.c_str(), set.c_str());
    int d = open((Dir + "/FONTS").c_str(), O_RDONLY | O_DIRECTORY);
    fsync(d);
    close(d);
  }
}
BENCHMARK(BM_SaveDurableStdio)->Unit(benchmark::kMicrosecond);

static void BM_LoadThroughDrive(benchmark::State& state) {
  set_up();
  if (save_font_file() != 0) state.SkipWithError("save failed");
  for (auto _ : state)
    if (load_font_file() != 0) state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadThroughDrive)->Unit(benchmark::kMicrosecond);

static void BM_LoadStdio(benchmark::State& state) {
  set_up();
  if (save_font_file() != 0) state.SkipWithError("save failed");
  std::string set = Dir + "/FONTS/MYSET.FNT";
  uint8_t rec[34];
  for (auto _ : state) {
    FILE* f = std::fopen(set.c_str(), "rb");
    while (std::fread(rec, 1, sizeof rec, f) == sizeof rec) benchmark::DoNotOptimize(rec);
    std::fclose(f);
  }
}
BENCHMARK(BM_LoadStdio)->Unit(benchmark::kMicrosecond);
