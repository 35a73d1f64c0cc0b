// SPDX-License-Identifier: MIT
// mikeron-fnt on files inside disk images: ls, reading IMAGE::PATH and writing into an image.
#include <gtest/gtest.h>

#include "tests/fontfile_support.h"
#include "tests/image_support.h"

namespace {

#define REQUIRE_TOOLS() \
  if (!have_image_tools()) GTEST_SKIP() << "needs mtools and dosfstools"

HeadlessRun fnt(const std::vector<std::string>& args, const std::string& dir) {
  return run_program(MIKERON_FNT_BIN, args, dir, {});
}

const std::string kSet =
    font_record(0x7621, test_pattern(0x7621)) + font_record(0x7721, test_pattern(0x7721));

// A 2HD floppy with \FONTS\MYSET.FNT, \FONTS\表 (0x95 0x5C) and \README.TXT.
std::string floppy(const std::string& dir) {
  std::string img = dir + "/GAME.HDM";
  make_floppy(img, kind_2hd());
  mmd(img, "FONTS");
  mmd(img, "FONTS/KANJI");
  mput(img, "FONTS/MYSET.FNT", kSet);
  mput(img, "README.TXT", "hello\r\n");
  std::string bytes = read_file(img);
  bytes.replace(bytes.find("KANJI      "), 11, "\x95\x5C         ");
  write_file(img, bytes);
  return img;
}

TEST(FntImages, LsListsADirectoryOfAnImageForScripts) {
  REQUIRE_TOOLS();
  std::string dir = make_temp_dir();
  std::string img = floppy(dir);
  write_file(dir + "/GAME.D88", to_d88(read_file(img), 1024, 8));
  struct Case {
    std::string arg, out;
  };
  for (const Case& c : {Case{"GAME.HDM", "FONTS\\\nREADME.TXT\t7\n"},
                        Case{"GAME.HDM::FONTS", "\xE8\xA1\xA8\\\nMYSET.FNT\t68\n"},
                        Case{"GAME.D88::\\FONTS\\", "\xE8\xA1\xA8\\\nMYSET.FNT\t68\n"},
                        Case{"GAME.HDM::FONTS/\xE8\xA1\xA8", ""}}) {
    HeadlessRun r = fnt({"ls", c.arg}, dir);
    EXPECT_EQ(r.status, 0) << c.arg << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.arg;
  }
  HeadlessRun r = fnt({"ls", "GAME.HDM::NOPE"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no such directory"), std::string::npos) << r.err;
}

void bytes_without_kanji(const std::string& img) {
  std::string bytes = read_file(img);
  bytes.replace(bytes.find("\x95\x5C         "), 11, "KANJI      ");
  write_file(img, bytes);
}

// A set inside an image converts exactly as the same set on the host, and an import into an
// image is read back by mtools, the volume clean.
TEST(FntImages, FilesInsideAnImageAreReadAndWrittenAsHostFiles) {
  REQUIRE_TOOLS();
  std::string dir = make_temp_dir();
  std::string img = floppy(dir);
  write_file(dir + "/MYSET.FNT", kSet);
  ASSERT_EQ(fnt({"export", "MYSET.FNT", "host.hex"}, dir).status, 0);
  HeadlessRun r = fnt({"export", "GAME.HDM::FONTS\\MYSET.FNT", "image.hex"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir + "/image.hex"), read_file(dir + "/host.hex"));
  r = fnt({"import", "host.hex", "GAME.HDM::FONTS\\NEW.FNT"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(fnt({"import", "host.hex", "new.fnt"}, dir).status, 0);
  EXPECT_EQ(mtype(img, "FONTS/NEW.FNT"), read_file(dir + "/new.fnt"));
  // Into the directory 表, named in UTF-8, and read back from there.
  r = fnt({"import", "host.hex", "GAME.HDM::FONTS/\xE8\xA1\xA8/NEW.FNT"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(fnt({"export", "GAME.HDM::FONTS\\\x95\x5C\\NEW.FNT", "kanji.hex"}, dir).status, 0);
  EXPECT_EQ(read_file(dir + "/kanji.hex"), read_file(dir + "/host.hex"));
  // fsck.fat takes the 0x5C of 表 for a bad character: the volume is checked without it.
  bytes_without_kanji(img);
  std::string report;
  EXPECT_EQ(fsck_volume(img, &report), 0) << report;
}

// An image that may not be written, a name that is no DOS name, a damaged image: exit status
// 1, one line, the image as it was.
TEST(FntImages, WhatCannotBeWrittenLeavesTheImageAsItWas) {
  REQUIRE_TOOLS();
  std::string dir = make_temp_dir();
  std::string img = floppy(dir);
  write_file(dir + "/RO.D88", to_d88(read_file(img), 1024, 8, true));
  write_file(dir + "/BAD.HDM", read_file(img).substr(0, 5000));
  write_file(dir + "/in.hex", "E000:" + std::string(64, 'F') + "\n");
  struct Case {
    std::string out, says;
  };
  for (const Case& c : {Case{"RO.D88::FONTS\\NEW.FNT", "write-protected"},
                        Case{"GAME.HDM::FONTS\\TOO.LONG.FNT", "not a DOS file name"},
                        Case{"GAME.HDM::NOPE\\NEW.FNT", "no such directory"},
                        Case{"BAD.HDM::NEW.FNT", "BAD.HDM: "}}) {
    std::string image = dir + "/" + c.out.substr(0, c.out.find("::"));
    std::string before = read_file(image);
    HeadlessRun r = fnt({"import", "in.hex", c.out}, dir);
    EXPECT_EQ(r.status, 1) << c.out << "\n" << r.err;
    EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(read_file(image), before) << c.out;
  }
}

}  // namespace
