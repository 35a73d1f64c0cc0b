// SPDX-License-Identifier: MIT
// Files inside disk images for mikeron-fnt, through the machine's image service.
#include "fnt/image_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "fnt/commands.h"
#include "platform/img.h"
#include "platform/sjis.h"

namespace {

// IMAGE::PATH split at its last "::"; the path in Shift-JIS (given so, or in UTF-8).
bool split_arg(const std::string& arg, std::string* image, std::string* path) {
  // The last "::" splits, so "a::b::C" is the file C in the image "a::b". An argument whose only
  // "::" is at its start has no image name and is refused, while an empty path after the "::" is
  // accepted.
  size_t at = arg.rfind("::");
  if (at == std::string::npos || at == 0) return false;
  *image = arg.substr(0, at);
  std::string p = arg.substr(at + 2), sjis;
  // A path with bytes above 0x7F is tried as UTF-8 first; when the conversion fails, its bytes are
  // used as they stand.
  bool ascii = true;
  for (char c : p) ascii = ascii && uint8_t(c) < 0x80;
  *path = !ascii && utf8_to_sjis(p, &sjis) == 0 ? sjis : p;
  return true;
}

// The image mounted, what it says of itself on standard error; -1 with a line in err.
int mount(const std::string& image, std::string* err) {
  std::string why, note;
  // The caller owns the volume returned and must unmount it on every way out.
  int volume = img_mount(image, &why, &note);
  if (volume < 0) {
    *err = image + ": " + why;
    return -1;
  }
  if (!note.empty()) fnt_error(image + ": " + note);
  return volume;
}

// The image of IMAGE::PATH mounted and the file's directory and name in it; -1 with a line in
// err ("cannot <verb> ...") when the path is no DOS file name or the image cannot be mounted.
int mount_file(const std::string& arg, const char* verb, std::vector<std::string>* dir,
               std::string* last, std::string* err) {
  std::string image, path;
  // The result needs no test here: the host functions call the image ones only after is_image_path
  // has accepted the same argument.
  split_arg(arg, &image, &path);
  // Checked before the mount, so a bad name leaves nothing to unmount.
  if (img_split_path(path, dir, last) != 0 || last->empty()) {
    *err = "cannot " + std::string(verb) + " " + arg + ": not a DOS file name";
    return -1;
  }
  return mount(image, err);
}

// A name of the image in UTF-8: two-byte characters through CP932, half-width katakana as
// their Unicode forms.
std::string utf8_name(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    uint8_t c = uint8_t(s[i]);
    std::string u;
    // A pair takes two bytes, so i moves once more: 0x82 0xA0 is looked up as 0x82A0. A pair with
    // no conversion falls through, and its second byte is then looked at on its own.
    if (i + 1 < s.size() && sjis_lead_byte(c) && sjis_trail_byte(uint8_t(s[i + 1])) &&
        cp932_to_utf8(uint16_t(c << 8 | uint8_t(s[i + 1])), &u) == 0) {
      out += u;
      i++;
    } else if (c >= 0xA1 && c <= 0xDF) {
      // 0xB1 becomes 0xFF61 + 0x10 = U+FF71.
      out += utf8_of(0xFF61 + (c - 0xA1));
    } else {
      out += char(c);
    }
  }
  return out;
}

}  // namespace

// Goes by the spelling alone; nothing is opened, so a host name with "::" after its first
// character counts as a file in an image.
bool is_image_path(const std::string& arg) {
  std::string image, path;
  return split_arg(arg, &image, &path);
}

// Copies the file into an anonymous memory file, so the image can be unmounted before returning.
// The caller gets an ordinary descriptor, whose fstat gives the size read_host_file checks, and
// must close it.
int open_image_input(const std::string& arg, std::string* err) {
  std::string last;
  std::vector<std::string> dir;
  int volume = mount_file(arg, "read", &dir, &last, err);
  if (volume < 0) return -1;
  ImgEntry e;
  int file =
      img_stat(volume, dir, last, &e) == 0 && !(e.attr & 0x10) ? img_open(volume, dir, last) : -1;
  int fd = file < 0 ? -1 : memfd_create("mikeron-fnt-image-file", MFD_CLOEXEC);
  bool ok = fd >= 0;
  uint8_t buffer[65536];
  // Testing ok first keeps img_read from being called with a file that was not opened.
  for (int n; ok && (n = img_read(file, buffer, sizeof buffer)) > 0;)
    ok = write(fd, buffer, size_t(n)) == n;
  if (file >= 0) img_close(file);
  img_unmount(volume);
  if (!ok) {
    if (fd >= 0) close(fd);
    *err = "cannot read " + arg + ": " + (file < 0 ? "no such file in the image" : "an I/O error");
    return -1;
  }
  // The writes left the offset at the end; without this the caller's first read would find no
  // bytes.
  lseek(fd, 0, SEEK_SET);
  return fd;
}

int check_image_output(const std::string& out, const std::vector<std::string>& inputs,
                       std::string* err) {
  for (const std::string& in : inputs)
    if (in == out) {
      *err = out + " is the same file as the input " + in + "; write to another name";
      return -1;
    }
  return 0;
}

int write_image_file(const std::string& arg, const uint8_t* data, size_t size, std::string* err) {
  std::string last;
  std::vector<std::string> dir;
  int volume = mount_file(arg, "write", &dir, &last, err);
  if (volume < 0) return -1;
  ImgEntry e;
  // Also the state of the write: while it is empty nothing has gone wrong, and the first objection
  // found keeps the file from being created.
  std::string why;
  if (!img_writable(volume))
    why = "the image is write-protected or read-only";
  else if (img_dir_exists(volume, dir) != 0)
    why = "no such directory in the image";
  else if (img_stat(volume, dir, last, &e) == 0 && (e.attr & 0x10))
    why = "a directory";
  else if (img_stat(volume, dir, last, &e) == 0 && (e.attr & 0x01))
    why = "a read-only file";
  int file = why.empty() ? img_create(volume, dir, last) : -1;
  if (file >= 0) {
    bool ok = img_write(file, data, int(size)) == int(size) && size <= 0x7FFFFFFF;
    // img_close stands first so that the file is closed even after a failed write, and its own
    // failure counts as a failed write too.
    if (img_close(file) != 0 || !ok) why = "the disk is full, or the image could not be written";
  } else if (why.empty()) {
    why = "the image could not be written";
  }
  img_unmount(volume);
  if (why.empty()) return 0;
  *err = "cannot write " + arg + ": " + why + "; the image is as it was";
  return -1;
}

int fnt_ls(const std::string& arg) {
  // Starts as the whole argument: with no "::" that is the image, and the path stays empty.
  std::string image = arg, path, last, err;
  std::vector<std::string> dir;
  if (is_image_path(arg)) split_arg(arg, &image, &path);
  if (img_split_path(path, &dir, &last) != 0) {
    fnt_error("ls: " + arg + ": not a DOS path");
    return EXIT_USAGE;
  }
  int volume = mount(image, &err);
  if (volume < 0) {
    fnt_error(err);
    return EXIT_FAILED;
  }
  // The split set the last name apart as if it were a file, but here it is a directory to list:
  // FONTS goes back on the end of dir.
  if (!last.empty()) dir.push_back(last);
  std::vector<ImgEntry> entries;
  if (img_list(volume, dir, &entries) != 0) {
    img_unmount(volume);
    fnt_error("ls: " + arg + ": no such directory in the image");
    return EXIT_FAILED;
  }
  for (const ImgEntry& e : entries) {
    if (e.attr & 0x10)
      std::printf("%s\\\n", utf8_name(e.name).c_str());
    else
      std::printf("%s\t%u\n", utf8_name(e.name).c_str(), e.size);
  }
  img_unmount(volume);
  return EXIT_DONE;
}
