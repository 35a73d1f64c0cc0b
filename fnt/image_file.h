// SPDX-License-Identifier: MIT
// Files inside disk images for mikeron-fnt: any FILE argument may be IMAGE::PATH, and the ls
// command lists what an image holds. The image itself is the machine's image service (img.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Whether a FILE argument names a file inside an image ("GAME.HDM::FONTS\MYSET.FNT").
bool is_image_path(const std::string& arg);
// The file inside the image as a descriptor to read from (its bytes copied out), or -1 with a
// line in err.
int open_image_input(const std::string& arg, std::string* err);
// Writes the file inside the image whole, or leaves the image as it was; -1 with a line in err.
int write_image_file(const std::string& arg, const uint8_t* data, size_t size, std::string* err);
// Whether an output inside an image may be written: -1 with a line when it is a directory or
// one of the inputs.
int check_image_output(const std::string& out, const std::vector<std::string>& inputs,
                       std::string* err);

// mikeron-fnt ls IMAGE[::DIR]: a line for each entry, "NAME.EXT<TAB>SIZE" for a file and
// "NAME\" for a directory, names in UTF-8. An exit status.
int fnt_ls(const std::string& arg);
