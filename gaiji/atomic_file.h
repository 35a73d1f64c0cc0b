// SPDX-License-Identifier: MIT
// Writing a whole file on the host so that a crash at any moment leaves the old file or the new
// one, never a torn one; for the files written outside the drives.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Writes data to a temporary file beside path, then renames it over path; the mode of the file
// replaced is kept, a new file gets the usual mode under the umask. The temporary is locked
// just after its creation until its rename; one that a clean-up by another run took for stale in
// between is given up for a new one. On failure nothing is left behind and err says what went
// wrong, naming path. 0 or -1.
int write_file_atomic(const char* path, const void* data, size_t size, std::string* err);

// The same in pieces, for an output too large to hold: open, write as often as needed, then
// commit (fsync, rename, fsync of the directory) or abandon (the temporary removed, the old file
// untouched). A replaced file's owner is kept where the writer may give it (the superuser), as
// its mode is.
struct AtomicFile {
  int fd = -1;
  std::string path, temp;
  int error = 0;  // the first write's failure, told at commit
  // Whether commit syncs the directory too; a writer of many files in one directory clears it
  // and syncs the directory once at the end (sync_directory).
  bool sync_dir = true;
};
int atomic_file_open(const char* path, AtomicFile* f, std::string* err);
void atomic_file_write(AtomicFile* f, const void* data, size_t size);
int atomic_file_commit(AtomicFile* f, std::string* err);
void atomic_file_abandon(AtomicFile* f);
// Removes the temporaries that writes of path left behind when they were cut short (a kill, a
// power cut): regular files of exactly the temporary's naming that no write in progress holds.
void remove_stale_temporaries(const char* path);
// The same for many files of one directory, reading it once; names: the files' names, sorted.
void remove_stale_temporaries_in(const char* dir, const std::vector<std::string>& names);
// Test-only: called with a temporary's name between its creation and its lock, the moment at
// which a clean-up by another run may find it unlocked. Null in the program.
extern void (*AtomicFileCreated)(const char* temp);
// Makes the renames done in dir durable.
void sync_directory(const char* dir);
// The file a path names once its symbolic links are followed, a dangling one too (the file it
// would create); the path itself when it is no link. Writing there replaces the file a link
// leads to and keeps the link.
std::string link_target(const char* path);
