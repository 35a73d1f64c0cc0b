// SPDX-License-Identifier: MIT
// The lock that every writer of a character-generator state file and its history takes.
#pragma once

// Locks the directory of the state file at path against the other writers (copies of the
// editor, mikeron-fnt), waiting up to about two seconds for a writer that holds it. The
// descriptor to give to state_unlock; STATE_LOCK_NONE where the host has no such lock (a
// directory that cannot be opened, a file system without locks: the writer goes on alone), or
// STATE_LOCK_HELD when another writer kept it.
enum { STATE_LOCK_HELD = -1, STATE_LOCK_NONE = -2 };
int state_lock(const char* path);
void state_unlock(int fd);
