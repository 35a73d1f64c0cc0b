// SPDX-License-Identifier: MIT
// The PNG sheet of all 188 codes, out and in.
#include <png.h>

#include <algorithm>
#include <cstring>

#include "fnt/formats.h"

namespace {

// The sheet's four shades, by their index in its palette.
enum : uint8_t { PAPER, INK, FRAME, NO_CODE };
const uint8_t Shades[4] = {255, 0, 128, 224};
enum { SHEET_COLUMNS = 16, SHEET_ROWS = 12, MAX_SCALE = 32 };

// Where everything lies on a sheet of a given dot size. The codes along the edges are drawn
// label x label pixels a dot of a small digit font.
struct SheetLayout {
  int scale, label, margin;
  int left, top;  // the frame's top-left corner
  int pitch;      // from one cell's frame line to the next
  int width, height;
};

SheetLayout sheet_layout(int scale) {
  SheetLayout l;
  l.scale = scale;
  l.label = std::max(1, scale / 2);
  l.margin = 2 * l.label;
  l.left = l.margin + 11 * l.label + l.margin;  // three digits of 3 dots and a dot between
  l.top = l.margin + 5 * l.label + l.margin;
  l.pitch = 16 * scale + 1;
  l.width = l.left + SHEET_COLUMNS * l.pitch + 1 + l.margin;
  l.height = l.top + SHEET_ROWS * l.pitch + 1 + l.margin;
  return l;
}

// The code in a cell of the sheet; 0 for the slots of cells 0x20 and 0x7F, which hold none.
uint16_t sheet_code(int column, int row) {
  int cell = (row % 6 + 2) * 16 + column;
  if (cell < USER_FIRST_CELL || cell > USER_LAST_CELL) return 0;
  return uint16_t((USER_FIRST_ROW + row / 6) << 8 | cell);
}

// 3 x 5 dots for each hex digit, a row in the low three bits of each byte.
const uint8_t Digits[16][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
    {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 7, 4, 7}, {7, 4, 7, 4, 4},
};

struct Canvas {
  int width;  // pixels of palette indices
  std::vector<uint8_t> px;
  void fill(int x, int y, int w, int h, uint8_t v) {
    for (int j = y; j < y + h; j++) std::fill_n(&px[size_t(j) * width + x], w, v);
  }
};

void draw_digit(Canvas* c, int x, int y, int digit, int size) {
  for (int row = 0; row < 5; row++)
    for (int col = 0; col < 3; col++)
      if (Digits[digit][row] >> (2 - col) & 1)
        c->fill(x + col * size, y + row * size, size, size, INK);
}

void append_to_vector(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// Two bits a pixel through the palette: small, and quick to compress.
int write_png(const Canvas& c, int height, std::vector<uint8_t>* out, std::string* err) {
  out->clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    *err = "libpng cannot start";
    return -1;
  }
  // libpng reports its failures by a long jump back here; nothing that needs a destructor may
  // be created between here and the end of the writing.
  std::vector<png_byte> row((c.width + 3) / 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *err = "libpng cannot write the sheet";
    return -1;
  }
  png_set_write_fn(png, out, append_to_vector, nullptr);
  png_set_IHDR(png, info, png_uint_32(c.width), png_uint_32(height), 2, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[4];
  for (int i = 0; i < 4; i++) palette[i] = {Shades[i], Shades[i], Shades[i]};
  png_set_PLTE(png, info, palette, 4);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < height; y++) {
    std::fill(row.begin(), row.end(), 0);
    const uint8_t* p = &c.px[size_t(y) * c.width];
    for (int x = 0; x < c.width; x++) row[x / 4] |= png_byte(p[x] << (6 - 2 * (x % 4)));
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return 0;
}

}  // namespace

int png_sheet_bytes(const GlyphSet& set, int scale, std::vector<uint8_t>* out, std::string* err) {
  if (scale < 1 || scale > MAX_SCALE) {
    *err = "the scale must be 1 to " + std::to_string(MAX_SCALE);
    return -1;
  }
  SheetLayout l = sheet_layout(scale);
  Canvas c{l.width, std::vector<uint8_t>(size_t(l.width) * l.height, PAPER)};
  int digit = 4 * l.label;  // a digit and the space after it
  for (int col = 0; col < SHEET_COLUMNS; col++)
    draw_digit(&c, l.left + col * l.pitch + (l.pitch - 3 * l.label) / 2, l.margin, col, l.label);
  for (int row = 0; row < SHEET_ROWS; row++) {
    int y = l.top + row * l.pitch + (l.pitch - 5 * l.label) / 2;
    int high = (USER_FIRST_ROW + row / 6) << 4 | (row % 6 + 2);  // "762" for 0x7620-0x762F
    for (int k = 0; k < 3; k++)
      draw_digit(&c, l.margin + k * digit, y, high >> (8 - 4 * k) & 15, l.label);
  }
  for (int i = 0; i <= SHEET_COLUMNS; i++)
    c.fill(l.left + i * l.pitch, l.top, 1, SHEET_ROWS * l.pitch + 1, FRAME);
  for (int i = 0; i <= SHEET_ROWS; i++)
    c.fill(l.left, l.top + i * l.pitch, SHEET_COLUMNS * l.pitch + 1, 1, FRAME);
  for (int row = 0; row < SHEET_ROWS; row++) {
    for (int col = 0; col < SHEET_COLUMNS; col++) {
      int x0 = l.left + col * l.pitch + 1, y0 = l.top + row * l.pitch + 1;
      uint16_t code = sheet_code(col, row);
      if (code == 0) {
        c.fill(x0, y0, 16 * scale, 16 * scale, NO_CODE);
        continue;
      }
      const uint8_t* p = set.pattern[user_code_index(code)];
      for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
          if (glyph_dot(p, x, y)) c.fill(x0 + x * scale, y0 + y * scale, scale, scale, INK);
    }
  }
  return write_png(c, l.height, out, err);
}

int png_sheet_read(const std::vector<uint8_t>& data, GlyphSet* set, Warnings* warnings,
                   std::string* err) {
  std::memset(set, 0, sizeof *set);
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) {
    *err = std::string("not a PNG image libpng can read: ") + img.message;
    return -1;
  }
  int scale = 0;
  for (int s = 1; s <= MAX_SCALE && !scale; s++) {
    SheetLayout l = sheet_layout(s);
    if (unsigned(l.width) == img.width && unsigned(l.height) == img.height) scale = s;
  }
  if (!scale) {
    SheetLayout usual = sheet_layout(4);
    *err = "the image is " + std::to_string(img.width) + " x " + std::to_string(img.height) +
           " pixels, not the size of a sheet at any scale (at scale 4 a sheet is " +
           std::to_string(usual.width) + " x " + std::to_string(usual.height) + ")";
    png_image_free(&img);
    return -1;
  }
  img.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
    *err = std::string("libpng cannot read the image: ") + img.message;
    return -1;
  }
  SheetLayout l = sheet_layout(scale);
  auto at = [&](int x, int y) { return px[size_t(y) * l.width + x]; };
  // A sheet has its frame where the layout puts it: the crossings of the frame lines are grey.
  for (int row = 0; row <= SHEET_ROWS; row++) {
    for (int col = 0; col <= SHEET_COLUMNS; col++) {
      uint8_t v = at(l.left + col * l.pitch, l.top + row * l.pitch);
      if (v < 64 || v > 192) {
        *err = "the image has the size of a sheet at scale " + std::to_string(scale) +
               " but no frame where a sheet has it";
        return -1;
      }
    }
  }
  // Each dot is read at the middle of its square: dark is set.
  for (int row = 0; row < SHEET_ROWS; row++) {
    for (int col = 0; col < SHEET_COLUMNS; col++) {
      uint16_t code = sheet_code(col, row);
      if (code == 0) continue;
      uint8_t* p = set->pattern[user_code_index(code)];
      int x0 = l.left + col * l.pitch + 1 + scale / 2, y0 = l.top + row * l.pitch + 1 + scale / 2;
      for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
          if (at(x0 + x * scale, y0 + y * scale) < 128) glyph_set_dot(p, x, y);
    }
  }
  (void)warnings;
  if (set_blank(*set)) {
    *err = "the sheet holds no dot at any code";
    return -1;
  }
  return 0;
}
