// SPDX-License-Identifier: MIT
// Files of the host: inputs read whole or in pieces, outputs written through a temporary and a
// rename, and the outputs that must not be written at all.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gaiji/atomic_file.h"

// Reads a regular file whole; -1 with a message naming it otherwise (a FIFO is refused, not
// waited on), or when it is larger than limit bytes (the message says so, in MB).
int read_host_file(const std::string& path, std::vector<uint8_t>* data, std::string* err,
                   size_t limit = SIZE_MAX);
// Opens a regular file to be read in pieces; the descriptor, or -1 with a message naming it.
int open_host_input(const std::string& path, std::string* err);

// Whether out may be written by a command that reads inputs: -1 with one line saying why not
// when out (its links followed) is no regular file (a device, a FIFO, a directory) or is the
// same file as one of the inputs; 0 for a regular file or a new name.
int check_output(const std::string& out, const std::vector<std::string>& inputs, std::string* err);

// Writes the file whole or not at all; -1 with a message naming it. An output that is a link
// is written where the link leads, and the link stays; the temporaries a killed run of the same
// output left are removed first.
int write_host_file(const std::string& path, const std::string& data, std::string* err);
int write_host_file(const std::string& path, const std::vector<uint8_t>& data, std::string* err);
// The same in pieces (atomic_file_write, then atomic_file_commit or atomic_file_abandon). A
// writer of many files (many) removes the stale temporaries of a directory's outputs at once
// beforehand (remove_stale_temporaries_in) and syncs each directory once at the end.
int open_host_output(const std::string& path, AtomicFile* f, std::string* err, bool many = false);
