// SPDX-License-Identifier: MIT
// Every menu label: its text, read back from the Shift-JIS bytes, and its width in text cells.
#include <gtest/gtest.h>

#include <string>

#include "app/menu_bar.h"
#include "platform/sjis.h"

namespace {

// The label as UTF-8 and the number of text cells it takes.
std::string decode(const char* s, int* cells) {
  std::string out;
  *cells = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p;) {
    if ((*p >= 0x81 && *p <= 0x9F) || (*p >= 0xE0 && *p <= 0xEF)) {
      uint16_t sjis = uint16_t(p[0] << 8 | p[1]);
      bool half = p[0] == 0x85 || (p[0] == 0x86 && p[1] < 0x9F);
      out += sjis == 0x8140 ? std::string("　") : jis_to_utf8(sjis_to_jis(sjis));
      *cells += half ? 1 : 2;
      p += 2;
    } else {
      out += char(*p++);
      *cells += 1;
    }
  }
  return out;
}

TEST(MenuLabels, EveryLabel) {
  const char* want[MENU_LABEL_COUNT] = {
      "　　", "▲",    "▼",    "  ",   "反転", "合成", "移動", "消去", "参照",
      "呼出", "登録", "抹消", "編集", "FILE", "戻る", "白黒", "上下", "左右",
      "縦横", " OR ", "戻る", "全体", "部分", " 上 ", " 左 ", "戻る", " 右 ",
      " 下 ", "1DOT", "2DOT", "4DOT", "6DOT", "8DOT", "参照", "戻る", "編集",
      "前頁", "戻る", "後頁", "実行", "実行", "76台", "戻る", "77台", "一括",
      "範囲", "複製", "移動", "交換", "書込", "読込", "戻る", "終了", "ただいま実行中・・・"};
  for (int i = 0; i < MENU_LABEL_COUNT; i++) {
    int cells = 0;
    EXPECT_EQ(decode(MenuLabels[i], &cells), want[i]) << "label " << i;
    int want_cells = i == 53 ? 20 : (i >= 1 && i <= 3) ? 2 : 4;
    EXPECT_EQ(cells, want_cells) << "label " << i;
  }
  // The digits of 76台 and 77台 are the half-width double-byte forms.
  EXPECT_EQ(std::string(MenuLabels[41]), "\x85\x56\x85\x55\x91\xE4");
  EXPECT_EQ(std::string(MenuLabels[43]), "\x85\x56\x85\x56\x91\xE4");
}

}  // namespace
