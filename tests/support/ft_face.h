// SPDX-License-Identifier: MIT
// A font's bytes opened by FreeType, for the tests that look at what a font draws.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <utility>

// The face of a font held in memory, closed with its library when it goes out of scope, also
// when an assertion leaves the test early. face is null when FreeType cannot open the bytes;
// they are kept here, as FreeType reads them for as long as the face is open.
struct FtFace {
  explicit FtFace(std::string font) : bytes(std::move(font)) {
    if (FT_Init_FreeType(&lib) != 0) {
      lib = nullptr;
      return;
    }
    if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes.data()),
                           FT_Long(bytes.size()), 0, &face) != 0)
      face = nullptr;
  }
  ~FtFace() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
  FtFace(const FtFace&) = delete;
  FtFace& operator=(const FtFace&) = delete;

  std::string bytes;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
};
