// SPDX-License-Identifier: MIT
// Draws the program's icon from the character generator's own pattern of 外 (the "gai" of
// gaiji): PNGs of 16 x 16 pixels, one pixel a dot, and of every whole enlargement the desktop
// asks for, each dot N x N pixels so that it stays sharp, and a scalable SVG of the same dots on
// the edit grid's colours. Usage: make-icon OUTDIR [SIZE...] (writes OUTDIR/mikeron.svg and
// OUTDIR/mikeron-SIZE.png for SIZE 16, 32, 48, 64, 128 and 256, and for each SIZE given: a
// multiple of 16 up to 1024, as the web app's manifest asks for 192 and 512).
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "app/screen.h"
#include "platform/cg.h"
#include "platform/frame.h"

// A palette entry of the editor as the screen shows it, 0x00RRGGBB.
static uint32_t rgb(int index) {
  uint32_t c = EditorPalette[index];
  return (c & 15) * 17 << 16 | ((c >> 8) & 15) * 17 << 8 | ((c >> 16) & 15) * 17;
}

static bool dot(const uint8_t* pattern, int x, int y) {
  return pattern[2 * y + x / 8] & (0x80 >> (x % 8));
}

static const int IconSizes[] = {16, 32, 48, 64, 128, 256};

static int write_png(const std::string& path, int size) {
  static uint32_t px[1024 * 1024];
  cg_icon_draw(px, size, rgb(4), rgb(0));  // as the window draws its own
  return png_write_rgb(path.c_str(), px, size, size);
}

// The dots as light-grey squares inside the yellow edge of the edit grid, on its dark blue.
static int write_svg(const std::string& path, const uint8_t* pattern) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return -1;
  std::fprintf(f,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" "
               "viewBox=\"0 0 20 20\">\n"
               "  <rect x=\"0.5\" y=\"0.5\" width=\"19\" height=\"19\" rx=\"2\" fill=\"#%06x\" "
               "stroke=\"#%06x\" stroke-width=\"0.6\"/>\n"
               "  <path fill=\"#%06x\" d=\"",
               rgb(0), rgb(10), rgb(4));
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++)
      if (dot(pattern, x, y)) std::fprintf(f, "\n    M%d.05 %d.05h.9v.9h-.9z", x + 2, y + 2);
  std::fprintf(f, "\"/>\n</svg>\n");
  return std::fclose(f) == 0 ? 0 : -1;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make-icon OUTDIR [SIZE...]\n");
    return 2;
  }
  std::vector<int> sizes(std::begin(IconSizes), std::end(IconSizes));
  for (int i = 2; i < argc; i++) {
    char* end = nullptr;
    long size = std::strtol(argv[i], &end, 10);
    if (*end || size < 16 || size > 1024 || size % 16) {
      std::fprintf(stderr, "make-icon: a size is a multiple of 16 up to 1024, not %s\n", argv[i]);
      return 2;
    }
    sizes.push_back(int(size));
  }
  std::string err;
  if (cg_rom_from_fonts(&err) != 0) {
    std::fprintf(stderr, "make-icon: %s\n", err.c_str());
    return 1;
  }
  bool half = false;
  const uint8_t* pattern = cg_glyph(CG_ICON_CODE, &half);
  std::string dir = argv[1];
  bool ok = write_svg(dir + "/mikeron.svg", pattern) == 0;
  for (int size : sizes)
    ok = ok && write_png(dir + "/mikeron-" + std::to_string(size) + ".png", size) == 0;
  if (!ok) {
    std::fprintf(stderr, "make-icon: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
