// SPDX-License-Identifier: MIT
// The keyboard: a type-ahead buffer of Shift-JIS bytes.
#pragma once
#include <cstdint>

void kb_flush();
int kb_poll();  // the next byte, or 0 when none is waiting; one poll; never waits

// The machine's side.
void kb_power_on();
void kb_host_key(uint8_t byte);  // a byte into the type-ahead buffer (dropped when it is full)
// One key press of one or two bytes: all of it, or none when the buffer lacks the room, so a
// full buffer never keeps half a two-byte character.
void kb_host_keys(const uint8_t* bytes, int n);
int kb_pending();
