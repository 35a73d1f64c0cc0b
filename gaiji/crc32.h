// SPDX-License-Identifier: MIT
// CRC-32 (the polynomial of zlib and PNG), with which the history and the disk-image journal
// tell a torn record from a whole one. Our own, since the page's build has no zlib.
#pragma once
#include <cstddef>
#include <cstdint>

uint32_t crc32_of(const uint8_t* p, size_t n);
