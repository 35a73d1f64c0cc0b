// SPDX-License-Identifier: MIT
// The undo history's costs beside what the program does anyway: a stroke painted in the edit
// grid, the same stroke undone and redone, and what recording the stroke adds to it.
#include <benchmark/benchmark.h>

#include "app/shell.h"
#include "glyph/grids.h"
#include "history/history.h"
#include "platform/gr.h"
#include "platform/kb.h"
#include "platform/ms.h"

static void machine() {
  static bool on = false;
  if (on) return;
  on = true;
  gr_power_on();
  ms_power_on(true);
  kb_power_on();
  gr_set_mode(0x65);
}

// A stroke as the main loop paints it: the button held over 16 cells of a row for 32 polls each
// (the headless machine's pace), then released; left sets the dots, right clears them.
static void stroke(int row, bool left) {
  for (int c = 0; c < 16; c++)
    for (int p = 0; p < 32; p++)
      grid_paint_at(int16_t(360 + 16 * c), int16_t(120 + 16 * row), left, !left);
  history_point(SCREEN_MAIN);  // the button is up: the stroke ends
}

static void BM_Stroke(benchmark::State& state) {
  machine();
  bool left = true;
  for (auto _ : state) {
    stroke(5, left);
    left = !left;
  }
}
BENCHMARK(BM_Stroke);

// One undo and one redo of a stroke, the grid drawn again each time as the program draws it.
static void BM_UndoAndRedoStroke(benchmark::State& state) {
  machine();
  stroke(7, true);
  for (auto _ : state) {
    kb_host_shortcut(KB_SHORTCUT_UNDO);
    history_point(SCREEN_MAIN);
    kb_host_shortcut(KB_SHORTCUT_REDO);
    history_point(SCREEN_MAIN);
  }
}
BENCHMARK(BM_UndoAndRedoStroke);

// What recording adds to a stroke: the calls the painting makes at each poll, the grid changed
// as the stroke changes it, and the step ended, without any drawing.
static void BM_RecordStroke(benchmark::State& state) {
  machine();
  uint8_t v = 1;
  for (auto _ : state) {
    for (int c = 0; c < 16; c++)
      for (int p = 0; p < 32; p++) {
        hist_stroke();
        EditGrid[16 * 9 + c] = v;
      }
    hist_poll();
    v ^= 1;
  }
}
BENCHMARK(BM_RecordStroke);
