// SPDX-License-Identifier: MIT
// openat2's structure and flags as Linux defines them, for the page's build, whose C library has
// no such header.
#pragma once
#include <stdint.h>

struct open_how {
  uint64_t flags;
  uint64_t mode;
  uint64_t resolve;
};

#define RESOLVE_NO_XDEV 0x01
#define RESOLVE_NO_MAGICLINKS 0x02
#define RESOLVE_NO_SYMLINKS 0x04
#define RESOLVE_BENEATH 0x08
#define RESOLVE_IN_ROOT 0x10

#ifndef SYS_openat2
#define SYS_openat2 437
#endif
