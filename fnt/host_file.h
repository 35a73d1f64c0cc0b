// SPDX-License-Identifier: MIT
// Whole files of the host, read into memory and written through a temporary and a rename.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Reads a regular file whole; -1 with a message naming it otherwise (a FIFO is refused, not
// waited on).
int read_host_file(const std::string& path, std::vector<uint8_t>* data, std::string* err);
// Writes the file whole or not at all; -1 with a message naming it.
int write_host_file(const std::string& path, const std::string& data, std::string* err);
int write_host_file(const std::string& path, const std::vector<uint8_t>& data, std::string* err);
