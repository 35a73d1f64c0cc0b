// SPDX-License-Identifier: MIT
// info, show, export, import and text.
#include "fnt/commands.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "fnt/formats.h"
#include "fnt/glyph_set.h"
#include "fnt/host_file.h"
#include "fnt/html_page.h"
#include "fnt/packed_input.h"
#include "fnt/text_convert.h"
#include "fnt/text_files.h"
#include "fnt/ttf_writer.h"
#include "platform/sjis.h"

void fnt_error(const std::string& message) {
  std::fprintf(stderr, "mikeron-fnt: %s\n", message.c_str());
}

// A dot before the last slash belongs to a directory: "fonts.d/set" has no extension. The uint8_t
// cast is needed because tolower is undefined for a negative char other than EOF.
std::string file_extension(const std::string& path) {
  size_t slash = path.rfind('/'), dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext) c = char(std::tolower(uint8_t(c)));
  return ext;
}

namespace {

// Reads a record file, saying on standard error what it left out.
int read_set(const std::string& file, GlyphSet* set) {
  // Only a nonzero return of read_record_file is a failure; problems in the contents are told and
  // the set is still used.
  RecordFileReport report;
  std::string err;
  if (read_record_file(file, set, &report, &err) != 0) {
    fnt_error(err);
    return -1;
  }
  for (const std::string& p : report.problems.first) fnt_error(file + ": " + p);
  std::string more = report.problems.more("problems");
  if (!more.empty()) fnt_error(file + ": " + more);
  return 0;
}

void warn_all(const std::string& file, const Warnings& warnings) {
  for (const std::string& w : warnings.first) fnt_error(file + ": " + w);
  std::string more = warnings.more("warnings");
  if (!more.empty()) fnt_error(file + ": " + more);
}

// Refuses an output that is no regular file or is one of the inputs, before anything is read.
bool output_refused(const std::string& out, const std::vector<std::string>& inputs) {
  std::string err;
  if (check_output(out, inputs, &err) == 0) return false;
  fnt_error(err);
  return true;
}

int write_output(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string err;
  if (write_host_file(path, bytes, &err) != 0) {
    fnt_error(err);
    return EXIT_FAILED;
  }
  return EXIT_DONE;
}

// The codes held, as ranges: "7621-7625 7630 7721-777E".
std::string code_ranges(const GlyphSet& set) {
  // A run goes on while index and code both step by one. The code test splits it where the index
  // is consecutive but the code is not, between 767E and 7721, so a full set prints as "7621-767E
  // 7721-777E".
  std::string out;
  for (int i = 0; i < USER_CODES;) {
    if (glyph_blank(set, i)) {
      i++;
      continue;
    }
    int j = i;
    while (j + 1 < USER_CODES && !glyph_blank(set, j + 1) &&
           user_code_at(j + 1) == user_code_at(j) + 1)
      j++;
    if (!out.empty()) out += ' ';
    out += hex_code(user_code_at(i));
    if (j > i) out += "-" + hex_code(user_code_at(j));
    i = j + 1;
  }
  return out.empty() ? "none" : out;
}

// "7621", "0x7621" or "U+E000".
uint16_t parse_code(const std::string& s) {
  bool unicode = s.size() > 2 && (s[0] == 'U' || s[0] == 'u') && s[1] == '+';
  std::string digits = unicode                                            ? s.substr(2)
                       : (s.rfind("0x", 0) == 0 || s.rfind("0X", 0) == 0) ? s.substr(2)
                                                                          : s;
  // strtoul would accept a sign or leading blanks, so the digits are checked first; six at most
  // keep the value in range.
  if (digits.empty() || digits.size() > 6 ||
      digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return 0;
  unsigned long v = std::strtoul(digits.c_str(), nullptr, 16);
  if (unicode) return user_code_of_unicode(uint32_t(v));
  // The size is tested before the cast, or "17621" would be cut to 7621. 0 means no user code,
  // which fnt_show tests for.
  return v <= 0xFFFF && user_code_index(uint16_t(v)) >= 0 ? uint16_t(v) : 0;
}

}  // namespace

// Does not go through read_set, since here the problems are part of the report and go to standard
// output, after the counts and codes.
int fnt_info(const std::string& file) {
  GlyphSet set;
  RecordFileReport report;
  std::string err;
  if (read_record_file(file, &set, &report, &err) != 0) {
    fnt_error(err);
    return 2;
  }
  int held = 0;
  for (int i = 0; i < USER_CODES; i++) held += !glyph_blank(set, i);
  std::printf("%s: %s, %s, %s with dots\n", file.c_str(),
              report.state_file ? "188 records in code order (a character-generator state file)"
                                : "a font file",
              count_of(report.records, "record", "records").c_str(),
              count_of(size_t(held), "code", "codes").c_str());
  std::printf("codes: %s\n", code_ranges(set).c_str());
  for (const std::string& p : report.problems.first) std::printf("problem: %s\n", p.c_str());
  std::string more = report.problems.more("problems");
  if (!more.empty()) std::printf("problem: %s\n", more.c_str());
  return report.problems.empty() ? EXIT_DONE : 1;
}

// The codes are parsed before the file is read, so a mistyped one gives EXIT_USAGE with nothing on
// standard output. Named codes are shown in the order given, repeats and blanks included; with
// none named, the codes that hold dots are shown in index order.
int fnt_show(const std::string& file, const std::vector<std::string>& codes) {
  std::vector<uint16_t> wanted;
  for (const std::string& c : codes) {
    uint16_t code = parse_code(c);
    if (!code) {
      fnt_error("show: " + c + " is not a user code (7621-767E, 7721-777E or U+E000-U+E0BB)");
      return EXIT_USAGE;
    }
    wanted.push_back(code);
  }
  GlyphSet set;
  if (read_set(file, &set) != 0) return EXIT_FAILED;
  if (codes.empty())
    for (int i = 0; i < USER_CODES; i++)
      if (!glyph_blank(set, i)) wanted.push_back(user_code_at(i));
  std::string out;
  for (uint16_t code : wanted) {
    int i = user_code_index(code);
    uint32_t u = user_code_unicode(code);
    out += hex_code(code) + " U+" + hex_code(u) + " " + utf8_of(u);
    if (glyph_blank(set, i)) {
      out += " (blank)\n";
      continue;
    }
    out += '\n';
    // Two dot rows a line: the upper half block for the upper dot, the lower for the lower.
    static const char* const Blocks[4] = {" ", "\u2580", "\u2584", "\u2588"};
    // The upper dot is bit 0 and the lower bit 1 of the index into Blocks: upper alone is 1, lower
    // alone 2, both 3. The 16 rows come out as 8 lines.
    for (int y = 0; y < 16; y += 2) {
      std::string line;
      for (int x = 0; x < 16; x++)
        line += Blocks[glyph_dot(set.pattern[i], x, y) | glyph_dot(set.pattern[i], x, y + 1) << 1];
      out += line + '\n';
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return EXIT_DONE;
}

// Makes all the bytes in memory and writes them last, so a failed conversion leaves an existing
// output as it was. An extension other than .ttf, .bdf and .hex gets the PNG sheet; it is not
// checked here.
int fnt_export(const std::string& file, const std::string& out, const FntOptions& o) {
  std::string ext = file_extension(out);
  if (output_refused(out, {file})) return EXIT_USAGE;
  GlyphSet set;
  if (read_set(file, &set) != 0) return EXIT_FAILED;
  // A font of no glyph is nothing anyone can use (and bdftopcf and its kin refuse one).
  if (set_blank(set)) {
    fnt_error(file + ": no code holds a dot; " + out + " not written");
    return EXIT_FAILED;
  }
  std::vector<uint8_t> bytes;
  std::string err;
  if (ext == ".ttf") {
    TtfOptions t;
    t.family = o.family;
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");  // for reproducible builds
    // An empty SOURCE_DATE_EPOCH counts as unset, and the current time is used.
    t.time = epoch && *epoch ? std::strtoll(epoch, nullptr, 10) : int64_t(std::time(nullptr));
    if (ttf_font_bytes(set, t, &bytes, &err) != 0) {
      fnt_error(err);
      return EXIT_USAGE;
    }
  } else if (ext == ".bdf") {
    // bdf_bytes does no decoding of the name, so it is given the ASCII form made here.
    std::string family;
    if (bdf_family_name(o.family, &family, &err) != 0) {
      fnt_error(err);
      return EXIT_USAGE;
    }
    std::string s = bdf_bytes(set, family, o.unicode);
    bytes.assign(s.begin(), s.end());
  } else if (ext == ".hex") {
    std::string s = hex_bytes(set);
    bytes.assign(s.begin(), s.end());
  } else if (png_sheet_bytes(set, o.scale, &bytes, &err) != 0) {
    fnt_error(err);
    return EXIT_FAILED;
  }
  return write_output(out, bytes);
}

// Picks a reader by contents and extension, fills a GlyphSet and writes it as records. Once
// open_host_input has succeeded, fd must be closed on every way out: the first branch closes it
// early, the second after the reader returns.
int fnt_import(const std::string& in, const std::string& out) {
  if (output_refused(out, {in})) return EXIT_USAGE;
  // Records written over a font or a text would destroy it.
  if (file_extension(out) != ".fnt") {
    fnt_error("import: " + out +
              " must end in .FNT (a mikeron font file) (see mikeron-fnt --help)");
    return EXIT_USAGE;
  }
  std::string err;
  int fd = open_host_input(in, &err);
  if (fd < 0) {
    fnt_error(err);
    return EXIT_FAILED;
  }
  uint8_t magic[3] = {};
  // pread does not move the file position, so the readers below get fd as it was opened. got may
  // be -1 or short, and data then holds only the bytes that were read.
  ssize_t got = pread(fd, magic, sizeof magic, 0);
  std::vector<uint8_t> data(magic, magic + (got > 0 ? got : 0));
  std::string ext = file_extension(in);
  GlyphSet set;
  Warnings warnings;
  int r;
  if (packed_input(data) || ext == ".png") {
    // Read whole, within limits: a packed font to unpack, or an image.
    close(fd);
    // Noted now, as data no longer shows the packing once it is unpacked.
    bool gzip = packed_input(data);
    if (read_host_file(in, &data, &err, IMPORT_FILE_LIMIT) != 0) {
      fnt_error(err);
      return EXIT_FAILED;
    }
    if (unpack_input(&data, &err) != 0) {
      fnt_error(in + ": " + err);
      return EXIT_FAILED;
    }
    // A packed file is read as what it holds: "set.bdf.gz" as a BDF.
    if (gzip && ext == ".gz") ext = file_extension(in.substr(0, in.size() - 3));
    // FreeType is the fallback: "font.pcf.gz" has become ".pcf" by now and goes there, as does a
    // packed file with an ending not listed.
    r = ext == ".bdf"   ? bdf_read(data, &set, &warnings, &err)
        : ext == ".hex" ? hex_read(data, &set, &warnings, &err)
        : ext == ".png" ? png_sheet_read(data, &set, &warnings, &err)
                        : freetype_read(data, &set, &warnings, &err);
  } else {
    // Read as it goes, whatever the file's size.
    r = ext == ".bdf"   ? bdf_read_file(fd, &set, &warnings, &err)
        : ext == ".hex" ? hex_read_file(fd, &set, &warnings, &err)
                        : freetype_read_file(fd, &set, &warnings, &err);
    close(fd);
  }
  // Told before r is looked at, so a failed import still says what was left out on the way.
  warn_all(in, warnings);
  if (r != 0) {
    fnt_error(in + ": " + err);
    return EXIT_FAILED;
  }
  if (set_blank(set)) {  // the readers say what they found; this keeps OUT whatever they say
    fnt_error(in + ": no code holds a dot; " + out + " not written");
    return EXIT_FAILED;
  }
  return write_output(out, fnt_file_bytes(set));
}

// Without an HTML font the whole job is text_convert_file's. With one, the text and the font are
// read, the font is tried, and the page is built in memory and written last.
int fnt_text(const std::string& in, const std::string& out, const FntOptions& o) {
  if (o.html_font.empty()) return text_convert_file(in, out);
  // The font is an input as well, so the page may not be written over it either.
  if (output_refused(out, {in, o.html_font})) return EXIT_USAGE;
  std::vector<uint8_t> data, font;
  std::string err;
  if (read_host_file(in, &data, &err) != 0) {
    fnt_error(err);
    return EXIT_FAILED;
  }
  if (read_host_file(o.html_font, &font, &err, IMPORT_FILE_LIMIT) != 0) {
    fnt_error(err);
    return EXIT_FAILED;
  }
  // A trial read: the glyphs and warnings are thrown away, and only success matters. As
  // freetype_read fails when no user code gets a dot, a font without such glyphs stops here,
  // before a page is made.
  GlyphSet check;
  Warnings ignored;
  if (freetype_read(font, &check, &ignored, &err) != 0) {
    fnt_error(o.html_font + ": " + err);
    return EXIT_FAILED;
  }
  ProblemLog problems;
  std::string text = sjis_document_to_utf8(data, &problems);
  for (const std::string& p : problems.first) fnt_error(in + ": " + p);
  std::string more = problems.more("places written as U+FFFD");
  if (!more.empty()) fnt_error(in + ": " + more);
  size_t slash = in.rfind('/');
  std::string page;
  if (html_page(slash == std::string::npos ? in : in.substr(slash + 1), text, font, o.modern_text,
                &page, &err) != 0) {
    fnt_error(err + "; with --modern-text the browser's fonts draw all but the gaiji");
    return EXIT_FAILED;
  }
  text = std::move(page);
  if (write_output(out, std::vector<uint8_t>(text.begin(), text.end())) != EXIT_DONE)
    return EXIT_FAILED;
  // The page is written even with problems; the status still tells the caller that some places
  // became U+FFFD.
  return problems.empty() ? EXIT_DONE : EXIT_FAILED;
}

int fnt_text_many(const std::vector<std::string>& inputs, const FntOptions& o) {
  return text_convert_files(inputs, o.out_dir, o.recursive);
}
