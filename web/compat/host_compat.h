// SPDX-License-Identifier: MIT
// What the page's C library lacks of the Linux calls the machine makes: renameat2 and its
// flags, syscall for openat2, and getrandom (web/compat/host_compat.cpp has them). The web build
// reads this before every file.
#pragma once

#define RENAME_NOREPLACE 1
#define RENAME_EXCHANGE 2

#ifdef __cplusplus
extern "C" {
#endif
int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags);
long syscall(long number, ...);
#ifdef __cplusplus
}
#endif
