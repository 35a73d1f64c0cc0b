// Writing a whole file on the host so that a crash at any moment leaves the old file or the new
// one, never a torn one; for the files written outside the drives.
#pragma once
#include <cstddef>
#include <string>

// Writes data to a temporary file beside path, then renames it over path; the mode of the file
// replaced is kept, a new file gets the usual mode under the umask. On failure nothing is left
// behind and err says what went wrong, naming path. 0 or -1.
int write_file_atomic(const char* path, const void* data, size_t size, std::string* err);
