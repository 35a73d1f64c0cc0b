// SPDX-License-Identifier: MIT
// The composed screen, or any other picture, written as an RGB PNG.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/frame.h"
#include "platform/gr.h"

int png_write_rgb(const char* path, const uint32_t* pixels, int width, int height) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return -1;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return -1;
  }
  // libpng reports its failures by a long jump back here; nothing that needs a destructor may
  // be created between here and the end of the writing.
  std::vector<png_byte> row(size_t(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return -1;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);  // screenshots are many and small; speed over size
  png_write_info(png, info);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      uint32_t p = pixels[y * width + x];
      row[x * 3] = png_byte(p >> 16), row[x * 3 + 1] = png_byte(p >> 8),
              row[x * 3 + 2] = png_byte(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 ? 0 : -1;
}

int png_write_frame(const char* path, const uint32_t* pixels) {
  return png_write_rgb(path, pixels, GR_WIDTH, GR_HEIGHT);
}
