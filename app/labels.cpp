// SPDX-License-Identifier: MIT
// The table of every menu label, in Shift-JIS; each entry's comment shows the text.
#include "app/menu_bar.h"

// Labels 41 and 43 write their digits as the half-width double-byte forms (0x85 0x55, 0x85
// 0x56: one cell each), so that "76台" fits the four cells of a button.
char MenuLabels[MENU_LABEL_COUNT][MENU_LABEL_BYTES] = {
    "\x81\x40\x81\x40",  // 0 two full-width spaces
    "\x81\xA3",          // 1 ▲
    "\x81\xA5",          // 2 ▼
    "  ",                // 3 two single-byte spaces
    "\x94\xBD\x93\x5D",  // 4 反転
    "\x8D\x87\x90\xAC",  // 5 合成
    "\x88\xDA\x93\xAE",  // 6 移動
    "\x8F\xC1\x8B\x8E",  // 7 消去
    "\x8E\x51\x8F\xC6",  // 8 参照
    "\x8C\xC4\x8F\x6F",  // 9 呼出
    "\x93\x6F\x98\x5E",  // 10 登録
    "\x96\x95\x8F\xC1",  // 11 抹消
    "\x95\xD2\x8F\x57",  // 12 編集
    "FILE",              // 13 FILE
    "\x96\xDF\x82\xE9",  // 14 戻る
    "\x94\x92\x8D\x95",  // 15 白黒
    "\x8F\xE3\x89\xBA",  // 16 上下
    "\x8D\xB6\x89\x45",  // 17 左右
    "\x8F\x63\x89\xA1",  // 18 縦横
    " OR ",              // 19 " OR "; the compose menu turns its first byte into "X" and back
    "\x96\xDF\x82\xE9",  // 20 戻る
    "\x91\x53\x91\xCC",  // 21 全体
    "\x95\x94\x95\xAA",  // 22 部分
    "\x20\x8F\xE3\x20",  // 23 " 上 "
    "\x20\x8D\xB6\x20",  // 24 " 左 "
    "\x96\xDF\x82\xE9",  // 25 戻る
    "\x20\x89\x45\x20",  // 26 " 右 "
    "\x20\x89\xBA\x20",  // 27 " 下 "
    "1DOT",              // 28 1DOT
    "2DOT",              // 29 2DOT
    "4DOT",              // 30 4DOT
    "6DOT",              // 31 6DOT
    "8DOT",              // 32 8DOT
    "\x8E\x51\x8F\xC6",  // 33 参照
    "\x96\xDF\x82\xE9",  // 34 戻る
    "\x95\xD2\x8F\x57",  // 35 編集
    "\x91\x4F\x95\xC5",  // 36 前頁
    "\x96\xDF\x82\xE9",  // 37 戻る
    "\x8C\xE3\x95\xC5",  // 38 後頁
    "\x8E\xC0\x8D\x73",  // 39 実行
    "\x8E\xC0\x8D\x73",  // 40 実行
    "\x85\x56\x85\x55\x91\xE4",  // 41 76台
    "\x96\xDF\x82\xE9",          // 42 戻る
    "\x85\x56\x85\x56\x91\xE4",  // 43 77台
    "\x88\xEA\x8A\x87",          // 44 一括
    "\x94\xCD\x88\xCD",          // 45 範囲
    "\x95\xA1\x90\xBB",          // 46 複製
    "\x88\xDA\x93\xAE",          // 47 移動
    "\x8C\xF0\x8A\xB7",          // 48 交換
    "\x8F\x91\x8D\x9E",          // 49 書込
    "\x93\xC7\x8D\x9E",          // 50 読込
    "\x96\xDF\x82\xE9",          // 51 戻る
    "\x8F\x49\x97\xB9",          // 52 終了
    // One label in two pieces, only for the line's length.
    ("\x82\xBD\x82\xBE\x82\xA2\x82\xDC\x8E\xC0\x8D\x73\x92\x86\x81\x45\x81\x45\x81"
     "\x45"),  // 53 ただいま実行中・・・
};
