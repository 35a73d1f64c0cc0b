// SPDX-License-Identifier: MIT
// mikeron-fnt's text command on documents as users have them: every two-byte code as CP932 has
// it, documents of any size in pieces, floods of broken bytes, and many files into a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fnt/text_convert.h"
#include "platform/sjis.h"
#include "tests/image_support.h"
#include "tests/support/fnt_sets.h"
#include "tests/support/headless.h"

namespace {

using namespace fnt_sets;

HeadlessRun sh(const std::string& command, const std::string& dir) {
  return run_program("sh", {"-c", command}, dir, {});
}

size_t lines_in(const std::string& s) {
  return size_t(std::count(s.begin(), s.end(), '\n'));
}

std::vector<std::string> split_at_newlines(const std::string& s) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t nl; (nl = s.find('\n', at)) != std::string::npos; at = nl + 1)
    out.push_back(s.substr(at, nl - at));
  return out;
}

// Every two-byte code, each on a line of its own, through iconv and through the text command.
TEST(FntTextCodes, EveryTwoByteCodeIsWhatIconvMakesOfItSaveTheMachinesOwnRows) {
  std::string doc;
  std::vector<uint16_t> codes;
  for (int lead = 0x81; lead <= 0xFC; lead++) {
    if (lead >= 0xA0 && lead <= 0xDF) continue;
    for (int trail = 0x40; trail <= 0xFC; trail++) {
      if (trail == 0x7F) continue;
      codes.push_back(uint16_t(lead << 8 | trail));
      doc += char(lead);
      doc += char(trail);
      doc += '\n';
    }
  }
  std::string dir = make_temp_dir();
  write_file(dir + "/all.txt", doc);
  // iconv -c leaves out what it cannot convert, and of a broken pair it keeps the second byte
  // when that is a character by itself: a line that is empty or the second byte's own character
  // (ASCII, half-width katakana) is a code CP932 has no character for.
  HeadlessRun ref = sh("iconv -c -f CP932 -t UTF-8 all.txt > ref.txt; test -s ref.txt", dir);
  ASSERT_EQ(ref.status, 0) << ref.err;
  HeadlessRun r = fnt({"text", "all.txt", "ours.txt"}, dir);
  EXPECT_EQ(r.status, 1);  // the codes of no character
  std::vector<std::string> theirs = split_at_newlines(read_file(dir + "/ref.txt"));
  std::vector<std::string> ours = split_at_newlines(read_file(dir + "/ours.txt"));
  ASSERT_EQ(theirs.size(), codes.size());
  ASSERT_EQ(ours.size(), codes.size());
  // The rows where the machine has forms of its own: the half-width double-byte characters and
  // the user codes.
  struct Own {
    uint16_t first, last;
    const char* what;
  } own[] = {{0x8540, 0x86FC, "the half-width rows"}, {0xEB9F, 0xEC9E, "the user codes"}};
  const std::string replacement = "\uFFFD";
  int differ = 0, machine = 0, none = 0, ibm = 0, windows_user = 0;
  for (size_t k = 0; k < codes.size(); k++) {
    uint16_t code = codes[k];
    uint8_t trail = uint8_t(code);
    std::string alone = trail < 0x80                     ? std::string(1, char(trail))
                        : trail >= 0xA1 && trail <= 0xDF ? utf8_of(0xFF61 + trail - 0xA1)
                                                         : std::string();
    bool theirs_none = theirs[k].empty() || theirs[k] == alone;
    bool is_own = false;
    for (const Own& o : own) is_own |= code >= o.first && code <= o.last;
    if (is_own) {  // one character, or U+FFFD where the machine has none
      machine++;
      EXPECT_FALSE(ours[k].empty()) << std::hex << code;
      continue;
    }
    // No byte of a pair ever comes out as a character of its own.
    for (char c : ours[k]) EXPECT_GE(uint8_t(c), 0x80) << std::hex << code;
    if (theirs_none) {
      none++;
      differ += ours[k] != replacement;
      EXPECT_EQ(ours[k], replacement) << std::hex << code;
    } else {
      differ += ours[k] != theirs[k];
      EXPECT_EQ(ours[k], theirs[k]) << std::hex << code;
    }
    ibm += code >= 0xFA40 && code <= 0xFC4B && !theirs_none;
    windows_user += code >= 0xF040 && code <= 0xF9FC;
  }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(ibm, 388);            // the IBM extensions, every one
  EXPECT_EQ(windows_user, 1880);  // ten rows of 188
  EXPECT_GT(none, 0);
  EXPECT_GT(machine, 0);
  // The Windows user area's first and last codes.
  write_file(dir + "/user.txt", "\xF0\x40\xF9\xFC");
  ASSERT_EQ(fnt({"text", "user.txt", "user.out"}, dir).status, 0);
  EXPECT_EQ(read_file(dir + "/user.out"), "\uE000\uE757");
}

// A document read in pieces converts as a whole: a pair, an 0x1A or a broken byte at the seam of
// two pieces are what they would be anywhere else.
TEST(FntTextStream, ThePiecesOfALongDocumentJoinWithoutASeam) {
  const size_t piece = 65536;
  struct Case {
    const char* what;
    std::string at_seam;  // the bytes that straddle the end of the first piece
    std::string utf8;
    int status;
  } cases[] = {
      {"a pair", "\x82\xA0", "あ", 0},
      {"an 0x1A inside", "\x1A\x1A", "\x1A\x1A", 0},
      {"a lead byte before a byte that cannot follow it", "\x82\x0D", "\uFFFD\r", 1},
      {"an IBM extension", "\xFA\x40", "ⅰ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir();
    std::string doc = std::string(piece - 1, 'a') + c.at_seam + std::string(piece, 'b') + "\x1A";
    write_file(dir + "/long.txt", doc);
    HeadlessRun r = fnt({"text", "long.txt", "long.out"}, dir);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(read_file(dir + "/long.out") ==
                std::string(piece - 1, 'a') + c.utf8 + std::string(piece, 'b'));
    if (c.status) {
      EXPECT_NE(r.err.find("offset 65535 (0xFFFF): lead byte 0x82"), std::string::npos);
    }
  }
}

// Random documents (bytes of every kind, lead bytes and 0x1A often) cut into random pieces
// convert to the same text and the same problems as in one piece.
TEST(FntTextStream, AnyCutIntoPiecesConvertsAsTheWhole) {
  uint32_t seed = 7;
  auto next = [&] { return (seed = seed * 1103515245 + 12345) >> 16; };
  const uint8_t often[] = {0x82, 0xA0, 0x1A, 0xFA, 0x40, 0xEB, 0x9F, 0x80, 0x0D, 0x0A, 'a'};
  for (int round = 0; round < 200; round++) {
    std::vector<uint8_t> doc(next() % 300);
    for (uint8_t& b : doc) b = next() % 2 ? often[next() % sizeof often] : uint8_t(next());
    ProblemLog whole_problems;
    std::string whole = sjis_document_to_utf8(doc, &whole_problems);
    SjisStream s;
    ProblemLog problems;
    std::string pieces;
    for (size_t at = 0; at < doc.size();) {
      size_t n = std::min(doc.size() - at, size_t(next() % 4));
      sjis_stream_piece(&s, doc.data() + at, n, &pieces, &problems);
      at += n;
    }
    sjis_stream_end(&s, &pieces, &problems);
    ASSERT_EQ(pieces, whole) << "round " << round;
    ASSERT_EQ(problems.first, whole_problems.first) << "round " << round;
  }
}

TEST(FntTextStream, AFloodOfBrokenBytesIsToldInAHundredLinesAndACount) {
  std::string dir = make_temp_dir();
  std::string doc(1 << 20, '\x80');
  doc += "\x82\x20\xEB\x40";
  write_file(dir + "/flood.txt", doc);
  HeadlessRun r = fnt({"text", "flood.txt", "flood.out"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(lines_in(r.err), 101u);
  std::vector<std::string> lines = split_lines(r.err);
  EXPECT_EQ(
      lines[0],
      "mikeron-fnt: flood.txt: offset 0 (0x0): byte 0x80 is not Shift-JIS; written as U+FFFD");
  EXPECT_EQ(lines.back(),
            "mikeron-fnt: flood.txt: 1,048,478 more places written as U+FFFD: 1,048,476 bytes that "
            "are not Shift-JIS, 1 lead byte without a second byte, 1 code with no character");
  std::string out = read_file(dir + "/flood.out");
  EXPECT_EQ(out.size(), 3u * ((1 << 20) + 2) + 1);
}

// --- Many files ---

TEST(FntTextFiles, ManyInputsGoIntoTheFolderEachWrittenAndSummed) {
  std::string dir = make_temp_dir();
  write_file(dir + "/A.TXT", "\x82\xA0\r\n");
  write_file(dir + "/B.TXT", "b\x80\r\n");
  write_file(dir + "/C.TXT", "\xEB\x9F");
  std::filesystem::create_directory(dir + "/folder");
  HeadlessRun r = fnt({"text", "-o", "out", "A.TXT", "B.TXT", "NONE.TXT", "folder", "C.TXT"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file(dir + "/out/A.TXT"), "あ\r\n");
  EXPECT_EQ(read_file(dir + "/out/B.TXT"), "b\uFFFD\r\n");
  EXPECT_EQ(read_file(dir + "/out/C.TXT"), "\uE000");
  EXPECT_FALSE(std::filesystem::exists(dir + "/out/NONE.TXT"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/out/folder"));
  EXPECT_EQ(r.err.find('\r'), std::string::npos) << "no progress line when not on a terminal";
  for (const char* line : {"B.TXT: offset 1 (0x1): byte 0x80", "cannot read NONE.TXT",
                           "folder is a folder; -r converts",
                           "mikeron-fnt: 4 files, 10 bytes: 2 converted clean, 1 with problems "
                           "(1 place written as U+FFFD), 2 not converted\n"})
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir + "/out"))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));  // no temporary

  HeadlessRun clean = fnt({"text", "-o", "out2", "A.TXT", "C.TXT"}, dir);
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.err, "mikeron-fnt: 2 files, 6 bytes: 2 converted clean\n");
}

TEST(FntTextFiles, AFolderTreeKeepsItsShape) {
  std::string dir = make_temp_dir();
  std::filesystem::create_directories(dir + "/docs/sub/deeper");
  write_file(dir + "/docs/TOP.TXT", "top");
  write_file(dir + "/docs/sub/MID.TXT", "\x82\xA0");
  write_file(dir + "/docs/sub/deeper/LOW.TXT", "\xEB\x9F");
  std::filesystem::create_directory(dir + "/docs/empty");
  // The output folder inside the tree is not converted again.
  HeadlessRun r = fnt({"text", "-r", "-o", "docs/utf8", "docs"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir + "/docs/utf8/docs/TOP.TXT"), "top");
  EXPECT_EQ(read_file(dir + "/docs/utf8/docs/sub/MID.TXT"), "あ");
  EXPECT_EQ(read_file(dir + "/docs/utf8/docs/sub/deeper/LOW.TXT"), "\uE000");
  EXPECT_NE(r.err.find("3 files"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/docs/utf8/docs/utf8"));

  // Two inputs of one name: the first keeps it, the second is refused.
  std::filesystem::create_directories(dir + "/a");
  std::filesystem::create_directories(dir + "/b");
  write_file(dir + "/a/X.TXT", "from a");
  write_file(dir + "/b/X.TXT", "from b");
  HeadlessRun twice = fnt({"text", "-o", "flat", "a/X.TXT", "b/X.TXT"}, dir);
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(read_file(dir + "/flat/X.TXT"), "from a");
  EXPECT_NE(twice.err.find("b/X.TXT: flat/X.TXT is written from another input already"),
            std::string::npos)
      << twice.err;

  // An output that is another file's input is never written over it.
  write_file(dir + "/flat/Y.TXT", "input");
  write_file(dir + "/a/Y.TXT", "from a");
  HeadlessRun over = fnt({"text", "-o", "flat", "a/Y.TXT", "flat/Y.TXT"}, dir);
  EXPECT_EQ(over.status, 2);
  EXPECT_EQ(read_file(dir + "/flat/Y.TXT"), "input");
  EXPECT_NE(over.err.find("a/Y.TXT: flat/Y.TXT is one of the inputs; left out"), std::string::npos)
      << over.err;
}

TEST(FntTextFiles, ATerminalSeesAProgressLine) {
  if (sh("command -v script >/dev/null", make_temp_dir()).status != 0)
    GTEST_SKIP() << "script (util-linux) is not installed";
  std::string dir = make_temp_dir();
  for (int i = 0; i < 3; i++) write_file(dir + "/D" + std::to_string(i) + ".TXT", "text");
  HeadlessRun r = sh("script -qec '" + std::string(MIKERON_FNT_BIN) +
                         " text -o out D0.TXT D1.TXT D2.TXT' /dev/null > typescript",
                     dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string seen = read_file(dir + "/typescript");
  EXPECT_NE(seen.find("\r\033[K3 of 3 files, 0 MB, 0 problems"), std::string::npos) << seen;
  EXPECT_NE(seen.find("3 files, 12 bytes: 3 converted clean"), std::string::npos) << seen;
}

TEST(FntTextFiles, CommandLineMistakes) {
  std::string dir = make_temp_dir();
  write_file(dir + "/A.TXT", "a");
  write_file(dir + "/FILE", "x");
  std::vector<std::vector<std::string>> mistakes = {
      {"text", "A.TXT"},
      {"text", "A.TXT", "B", "C"},
      {"text", "-r", "A.TXT", "B"},
      {"text", "-o"},
      {"text", "-o", "out"},
      {"text", "-o", "out", "--html", "A.TXT", "A.TXT"},
      {"text", "-o", "FILE", "A.TXT"},
  };
  expect_refused(mistakes, dir);
  EXPECT_FALSE(std::filesystem::exists(dir + "/out"));
}

// Documents inside a disk image come out under their own names.
TEST(FntTextFiles, DocumentsInsideADiskImage) {
  if (!have_image_tools()) GTEST_SKIP() << "needs mtools and dosfstools";
  std::string dir = make_temp_dir();
  std::string img = dir + "/GAME.HDM";
  make_floppy(img, kind_2hd());
  mmd(img, "DOCS");
  mput(img, "DOCS/LETTER.TXT", "\x82\xA0\r\n");
  HeadlessRun r = fnt({"text", "-o", "out", "GAME.HDM::DOCS\\LETTER.TXT"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir + "/out/LETTER.TXT"), "あ\r\n");
  HeadlessRun into = fnt({"text", "-o", "GAME.HDM::OUT", "GAME.HDM::DOCS\\LETTER.TXT"}, dir);
  EXPECT_EQ(into.status, 2);
  EXPECT_FALSE(std::filesystem::exists(dir + "/GAME.HDM::OUT"));
}

}  // namespace
