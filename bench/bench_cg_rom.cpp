// SPDX-License-Identifier: MIT
// How long power-on takes to build the character generator's ROM from the installed fonts.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/cg.h"

static void BM_CgRomFromFonts(benchmark::State& state) {
  std::string err;
  for (auto _ : state) {
    if (cg_rom_from_fonts(&err) != 0) {
      state.SkipWithError(err.c_str());
      break;
    }
  }
}
BENCHMARK(BM_CgRomFromFonts)->Unit(benchmark::kMillisecond);
