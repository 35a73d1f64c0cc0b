// SPDX-License-Identifier: MIT
// How long mikeron-fnt takes to convert a full set of 188 codes to and from each format.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fnt/formats.h"
#include "fnt/ttf_writer.h"

// Fills one glyph set with pseudo-random bytes and times the exporters on it, then the readers on
// bytes those exporters wrote. Each benchmark builds its set, and the import its input, before the
// timed loop, so only the conversion is measured.
static GlyphSet full_set() {
  GlyphSet set;
  uint32_t seed = 1;
  // A linear congruential step, wrapping at 32 bits, gives each byte from bits 16-23 of the new
  // seed: seed 1 becomes 0x41C67EA6 and yields 0xC6. The fixed start gives every run the same
  // glyphs.
  for (auto& pattern : set.pattern)
    for (uint8_t& b : pattern) b = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
  return set;
}

static void BM_ExportTtf(benchmark::State& state) {
  GlyphSet set = full_set();
  std::vector<uint8_t> out;
  std::string err;
  for (auto _ : state) {
    ttf_font_bytes(set, TtfOptions{}, &out, &err);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ExportTtf)->Unit(benchmark::kMicrosecond);

static void BM_ExportBdf(benchmark::State& state) {
  GlyphSet set = full_set();
  for (auto _ : state) benchmark::DoNotOptimize(bdf_bytes(set, "Mikeron Gaiji", false));
}
BENCHMARK(BM_ExportBdf)->Unit(benchmark::kMicrosecond);

static void BM_ExportPng(benchmark::State& state) {
  GlyphSet set = full_set();
  std::vector<uint8_t> out;
  std::string err;
  for (auto _ : state) png_sheet_bytes(set, 4, &out, &err);
}
BENCHMARK(BM_ExportPng)->Unit(benchmark::kMicrosecond);

// Reading back what the exports wrote.
static void BM_Import(benchmark::State& state) {
  GlyphSet set = full_set(), back;
  std::vector<uint8_t> data;
  std::string err, text;
  // The four readers share this signature, so one timed loop serves them all; the switch picks the
  // reader and writes its input.
  int (*reader)(const std::vector<uint8_t>&, GlyphSet*, Warnings*, std::string*) = nullptr;
  switch (state.range(0)) {
    case 0:
      ttf_font_bytes(set, TtfOptions{}, &data, &err);
      reader = freetype_read;
      state.SetLabel("ttf through FreeType");
      break;
    case 1:
      text = bdf_bytes(set, "Mikeron Gaiji", false);
      data.assign(text.begin(), text.end());
      reader = bdf_read;
      state.SetLabel("bdf");
      break;
    case 2:
      text = hex_bytes(set);
      data.assign(text.begin(), text.end());
      reader = hex_read;
      state.SetLabel("hex");
      break;
    default:
      png_sheet_bytes(set, 4, &data, &err);
      reader = png_sheet_read;
      state.SetLabel("png");
  }
  // Warnings start empty on each pass, so none pile up across iterations.
  for (auto _ : state) {
    Warnings warnings;
    reader(data, &back, &warnings, &err);
  }
}
// Arguments 0 to 3; 3 takes the default branch, png.
BENCHMARK(BM_Import)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
