// The keyboard: a type-ahead buffer of Shift-JIS bytes.
#pragma once
#include <cstdint>

void kb_flush();
int kb_poll();  // the next byte, or 0 when none is waiting; one poll; never waits

// The machine's side.
void kb_power_on();
void kb_host_key(uint8_t byte);  // a byte into the type-ahead buffer (dropped when it is full)
int kb_pending();
