// SPDX-License-Identifier: MIT
// The web front end: the screen on the page's canvas, the page's input to the machine.
#pragma once

// Maps drive B: to the disk image the page keeps, if any (fe_web_image.cpp); before the
// program starts, which learns its drives then.
void fe_web_map_image_drive();
// Installs the front end and shows the first frame.
void fe_web_start();
// Shows a message in the page in place of the program, and stops.
[[noreturn]] void fe_web_fail(const char* message);
