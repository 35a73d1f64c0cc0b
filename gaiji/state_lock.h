// SPDX-License-Identifier: MIT
// The lock that every writer of a character-generator state file and its history takes.
#pragma once

// Locks the directory of the state file at path against the other writers (copies of the
// editor, mikeron-fnt), waiting up to about two seconds for a writer that holds it; a file
// system without locks is taken as locked. The descriptor to give to state_unlock, or -1.
int state_lock(const char* path);
void state_unlock(int fd);
