// SPDX-License-Identifier: MIT
// Composing one frame of a typical editor screen, beside a plain copy of a frame of that size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cg.h"
#include "platform/frame.h"
#include "platform/gr.h"
#include "platform/ms.h"
#include "platform/tx.h"
#include "tests/support/sample_screen.h"

static void editor_screen() {
  static bool built = false;
  if (built) return;
  built = true;
  std::string err;
  cg_rom_from_fonts(&err);
  draw_sample_editor_screen();
}

static void BM_ComposeFrame(benchmark::State& state) {
  editor_screen();
  std::vector<uint32_t> frame(GR_WIDTH * GR_HEIGHT);
  bool blink = true;
  for (auto _ : state) {
    frame_compose(frame.data(), blink, true);
    blink = !blink;
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeFrame);

// What the window does as the pointer moves over the grids: only the pointer's bands again.
static void BM_ComposePointerMove(benchmark::State& state) {
  editor_screen();
  std::vector<uint32_t> frame(GR_WIDTH * GR_HEIGHT);
  bool changed[GR_HEIGHT];
  frame_touch_all();
  frame_compose_changes(frame.data(), true, true, changed);
  int step = 0;
  for (auto _ : state) {
    ms_host_move(360 + step % 200, 120 + step % 150);
    step++;
    frame_compose_changes(frame.data(), true, true, changed);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposePointerMove);

static void BM_CopyFrame(benchmark::State& state) {
  std::vector<uint32_t> from(GR_WIDTH * GR_HEIGHT, 0x123456), to(GR_WIDTH * GR_HEIGHT);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyFrame);
