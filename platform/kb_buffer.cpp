// SPDX-License-Identifier: MIT
// The keyboard's type-ahead buffer of Shift-JIS bytes, and the window's shortcuts beside it.
#include "platform/kb.h"
#include "platform/machine.h"

// Key bytes join a ring at its tail and kb_poll takes them from its head; shortcuts wait in a
// plain array that shifts down at each take. Head and the two counts alone decide what is waiting,
// so clearing them empties both stores.
enum { KB_BUFFER_SIZE = 256, KB_SHORTCUTS = 16 };

static uint8_t Buffer[KB_BUFFER_SIZE];  // a ring
static int Head, Count;
static uint8_t Shortcuts[KB_SHORTCUTS];  // in the order pressed
static int ShortcutCount;

void kb_power_on() {
  Head = Count = 0;
  ShortcutCount = 0;
}

void kb_flush() {
  Head = Count = 0;
  ShortcutCount = 0;
}

int kb_poll() {
  // The poll runs first, so a key that the front end delivers during it can be returned by this
  // same call.
  machine_poll();
  ShortcutCount = 0;
  if (Count == 0) return 0;
  uint8_t b = Buffer[Head];
  Head = (Head + 1) % KB_BUFFER_SIZE;
  Count--;
  return b;
}

void kb_host_key(uint8_t byte) {
  if (Count == KB_BUFFER_SIZE) return;
  // With Head 250 and Count 10, the byte goes to index 260 % 256 = 4.
  Buffer[(Head + Count) % KB_BUFFER_SIZE] = byte;
  Count++;
}

void kb_host_keys(const uint8_t* bytes, int n) {
  if (n > KB_BUFFER_SIZE - Count) return;
  for (int i = 0; i < n; i++) kb_host_key(bytes[i]);
}

int kb_pending() {
  return Count;
}

void kb_host_shortcut(int shortcut) {
  if (ShortcutCount == KB_SHORTCUTS) return;
  Shortcuts[ShortcutCount++] = uint8_t(shortcut);
}

int kb_take_shortcut() {
  if (ShortcutCount == 0) return 0;
  int s = Shortcuts[0];
  for (int i = 1; i < ShortcutCount; i++) Shortcuts[i - 1] = Shortcuts[i];
  ShortcutCount--;
  return s;
}

int kb_shortcuts_pending() {
  return ShortcutCount;
}
