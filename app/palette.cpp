// SPDX-License-Identifier: MIT
// The editor's 16 palette entries, loaded at start-up and partly restored after the FILE screen.
#include "app/screen.h"

// Red in the lowest byte, then green, then blue; components 0-15.
const uint32_t EditorPalette[16] = {
    0x040000,  // 0 dark blue: background, clear dots
    0x00000A,  // 1 dark red: the frames of a compose pick
    0x000F0F,  // 2 yellow: lines inside the grids and of the code table
    0x00000A,  // 3
    0x0C0C0C,  // 4 light grey: set dots, previews, blocked code-table cells
    0x00000A,  // 5
    0x06000C,  // 6 button frame, normal
    0x00000A,  // 7
    0x0F000F,  // 8 magenta: button frame, highlighted
    0x00000A,  // 9
    0x000F0F,  // 10 yellow: outer edges of the grids
    0x00000A,  // 11
    0x040000,  // 12 as the background; the frame of the FILE screen
    0x00000A,  // 13
    0x000000,  // 14
    0x000000,  // 15
};
