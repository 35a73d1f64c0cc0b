// SPDX-License-Identifier: MIT
// mikeron-fnt history and restore: the steps the editor kept beside its state file, and the
// user characters as they stood after any of them, back without the editor.
#include "fnt/history_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "fnt/commands.h"
#include "fnt/host_file.h"
#include "gaiji/atomic_file.h"
#include "gaiji/fnt_records.h"
#include "gaiji/history_file.h"
#include "gaiji/state_lock.h"
#include "gaiji/user_codes.h"
#include "platform/sjis.h"
#include "platform/xdg_dirs.h"

namespace {

// The state file named, or the user's own; its links followed, as the editor follows them.
std::string state_path(const std::string& named) {
  // An empty name means the user's own state file. With no directory for that either, the path
  // stays empty, and read_history reports it.
  std::string path = named;
  if (path.empty()) {
    std::string dir = xdg_dir("XDG_STATE_HOME", ".local/state");
    if (!dir.empty()) path = dir + "/mikeron/cg-state";
  }
  // The history is found by adding to this path, so following links first puts it beside the real
  // file and not beside the link.
  return path.empty() ? path : link_target(path.c_str());
}

// Reads the history beside the state file; EXIT_DONE, or a status with the message told.
int read_history(const std::string& state, HistoryFile* h) {
  if (state.empty()) {
    fnt_error("no state file: neither XDG_STATE_HOME nor HOME is set");
    return EXIT_FAILED;
  }
  std::string path = state + ".history", err;
  int r = history_read(path.c_str(), h, &err);
  // 1 means there is no history file, which gets a message of its own; other nonzero results come
  // with their text in err.
  if (r == 1) {
    fnt_error("no history beside " + state + " (" + path + " does not exist)");
    return EXIT_FAILED;
  }
  if (r != 0) {
    fnt_error(err);
    return EXIT_FAILED;
  }
  return EXIT_DONE;
}

// A name as the machine wrote it (Shift-JIS) in UTF-8.
std::string shown_name(const std::string& sjis) {
  std::string out;
  for (size_t i = 0; i < sjis.size(); i++) {
    uint8_t b = uint8_t(sjis[i]);
    std::string ch;
    // The pair is used up only when it converts. Otherwise the lead byte becomes '?' below and the
    // byte after it is read as a character of its own.
    if (sjis_lead_byte(b) && i + 1 < sjis.size() &&
        cp932_to_utf8(uint16_t(b << 8 | uint8_t(sjis[i + 1])), &ch) == 0) {
      out += ch;
      i++;
    } else if (b >= 0xA1 && b <= 0xDF) {
      // Single-byte half-width katakana lie in the same order in Unicode: 0xB1 becomes U+FF71.
      out += utf8_of(0xFF61 + (b - 0xA1));
    } else {
      out += b < 0x80 ? char(b) : '?';
    }
  }
  return out;
}

std::string codes_of(const HistoryRecord& r) {
  std::string s;
  size_t shown = 0;
  for (const HistoryCode& c : r.codes) {
    // Reached only when a ninth code exists, so the count is at least 1: ten codes print eight and
    // " and 2 more".
    if (shown == 8) {
      s += " and " + std::to_string(r.codes.size() - 8) + " more";
      break;
    }
    char b[8];
    std::snprintf(b, sizeof b, "%s%04X", shown ? " " : "", user_code_at(c.index));
    s += b;
    shown++;
  }
  return s;
}

std::string when(int64_t t) {
  time_t tt = time_t(t);
  struct tm tm {};
  localtime_r(&tt, &tm);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &tm);
  return b;
}

int defined(const uint8_t set[HISTORY_CODES][32]) {
  int n = 0;
  for (int i = 0; i < HISTORY_CODES; i++) n += fnt_pattern_blank(set[i]) ? 0 : 1;
  return n;
}

// The state file's user codes: the file as it is, blank when there is none; -1 when it is no
// state file.
int read_state(const std::string& path, uint8_t out[HISTORY_CODES][32], std::string* err) {
  // Blank before anything else, so a state file that does not exist yet reads as a set without
  // characters.
  std::memset(out, 0, HISTORY_CODES * 32);
  // Only a missing file counts as blank; other access failures go on to the read, which reports
  // them.
  if (access(path.c_str(), F_OK) != 0 && errno == ENOENT) return 0;  // none yet
  std::vector<uint8_t> data;
  if (read_host_file(path, &data, err, 1 << 20) != 0) return -1;
  if (data.size() != size_t(HISTORY_CODES) * size_t(FNT_RECORD_BYTES)) {
    *err = path + " is not a character-generator state file";
    return -1;
  }
  for (int i = 0; i < HISTORY_CODES; i++) {
    // The right size is not enough: each record must carry the code of its position, or out would
    // be filled by the wrong index.
    if (fnt_record_code(&data[i * FNT_RECORD_BYTES]) != user_code_at(i)) {
      *err = path + " is not a character-generator state file";
      return -1;
    }
    // The pattern follows the record's two code bytes.
    std::memcpy(out[i], &data[i * FNT_RECORD_BYTES + 2], 32);
  }
  return 0;
}

}  // namespace

int fnt_history(const std::string& named_state) {
  std::string state = state_path(named_state);
  HistoryFile h;
  if (int r = read_history(state, &h); r != EXIT_DONE) return r;
  // With first_seq 5 and three records, last is 7. With no records it is first_seq - 1, the number
  // of the base set.
  uint32_t last = h.first_seq + uint32_t(h.records.size()) - 1;
  std::printf("the history of %s: steps %u to %u\n", state.c_str(), unsigned(h.first_seq),
              unsigned(last));
  // The base set is listed as the step before the first one kept, and restore accepts that number
  // too.
  std::printf("%6u  %s  %d user characters\n", unsigned(h.first_seq - 1),
              h.first_seq == 1 ? "the set the history began with"
                               : "the set before the steps kept (older ones are folded in)",
              defined(h.base));
  for (const HistoryRecord& r : h.records)
    std::printf("%6u  %s  %s: %s\n", unsigned(r.seq), when(r.time).c_str(),
                shown_name(history_describe(r)).c_str(), codes_of(r).c_str());
  if (h.torn) std::printf("(a last step cut short by a crash is left out)\n");
  return EXIT_DONE;
}

int fnt_restore(const std::string& at_text, const std::string& out, bool into_state,
                const std::string& named_state) {
  char* end;
  unsigned long at = std::strtoul(at_text.c_str(), &end, 10);
  // strtoul takes a minus sign and wraps the value, so a leading one is refused here; *end catches
  // anything after the digits. The limit is that of the 32-bit step numbers.
  if (at_text.empty() || *end || at_text[0] == '-' || at > 0xFFFFFFFFul) {
    fnt_error("--at needs a step number as mikeron-fnt history lists it, not " + at_text +
              " (see mikeron-fnt --help)");
    return EXIT_USAGE;
  }
  if (!into_state) {
    std::string ext = file_extension(out);
    if (ext != ".fnt") {
      fnt_error("restore: " + out + " must end in .FNT (see mikeron-fnt --help)");
      return EXIT_USAGE;
    }
  }
  std::string state = state_path(named_state);
  std::string err;
  // The state file and its history are passed along so that OUT.FNT cannot be either of them.
  // Without a state path there is nothing to compare, and read_history fails soon after.
  if (!into_state && !state.empty() && check_output(out, {state, state + ".history"}, &err) != 0) {
    fnt_error(err);
    return EXIT_USAGE;
  }
  // The whole command under the lock the editor writes under, so that no copy of the editor
  // appends between the reading and the writing.
  int lock = into_state && !state.empty() ? state_lock(state.c_str()) : STATE_LOCK_NONE;
  if (lock == STATE_LOCK_HELD) {
    fnt_error("the state directory of " + state + " stays locked by a running editor; try again");
    return EXIT_FAILED;
  }
  HistoryFile h;
  // Read only after the lock is taken, so the last step number and the length of the history still
  // hold when the new step is appended.
  int r = read_history(state, &h);
  uint32_t last = h.first_seq + uint32_t(h.records.size()) - 1;
  // Written as at + 1 to avoid subtracting from an unsigned number. With steps 5 to 7 kept, 4 to 7
  // are accepted, 4 being the base set.
  if (r == EXIT_DONE && (at + 1 < h.first_seq || at > last)) {
    fnt_error("no step " + std::to_string(at) + ": the history keeps the set after each of steps " +
              std::to_string(h.first_seq - 1) + " to " + std::to_string(last));
    r = EXIT_FAILED;
  }
  if (r != EXIT_DONE) {
    state_unlock(lock);
    return r;
  }
  static uint8_t set[HISTORY_CODES][32];
  // The second argument is how many kept steps to apply to the base. With first_seq 5, step 4
  // applies none and step 7 applies three.
  history_state_after(h, at + 1 - h.first_seq, set);
  if (!into_state) {
    std::string bytes;
    for (int i = 0; i < HISTORY_CODES; i++) {
      // A ".FNT" holds only the codes with a dot, unlike the state file written below, which needs
      // a record for every code.
      if (fnt_pattern_blank(set[i])) continue;
      uint8_t record[FNT_RECORD_BYTES];
      fnt_record_make(user_code_at(i), set[i], record);
      bytes.append(reinterpret_cast<char*>(record), sizeof record);
    }
    if (write_host_file(out, bytes, &err) != 0) {
      fnt_error(err);
      // No unlock is needed on this path: the lock is taken only with into_state.
      return EXIT_FAILED;
    }
    std::printf("%s: %d user characters as after step %lu\n", out.c_str(), defined(set), at);
    return EXIT_DONE;
  }
  // Into the state file: the history first, as the editor writes them, then the state.
  static uint8_t now[HISTORY_CODES][32];
  // The codes that change are worked out from the state file as it is now, not from the last step
  // of the history, since the two may differ.
  if (read_state(state, now, &err) != 0) {
    fnt_error(err);
    state_unlock(lock);
    return EXIT_FAILED;
  }
  HistoryRecord rec;
  rec.seq = last + 1;
  rec.time = int64_t(std::time(nullptr));
  rec.kind = HISTORY_RESTORE;
  rec.of = uint32_t(at);
  rec.codes = history_codes_changed(now, set);
  int status = EXIT_DONE;
  // When the state file already holds the wanted set, neither file is touched and no empty step is
  // added; the command still reports success.
  if (!rec.codes.empty()) {
    std::string data;
    for (int i = 0; i < HISTORY_CODES; i++) {
      uint8_t record[FNT_RECORD_BYTES];
      fnt_record_make(user_code_at(i), set[i], record);
      data.append(reinterpret_cast<char*>(record), sizeof record);
    }
    std::string path = state + ".history";
    // The order matters, and the first failure stops the rest. A torn last step is cut off first,
    // so that the new one follows directly after the last whole record. The state file is replaced
    // last, so it never holds a restored set whose step failed to reach the history.
    if ((h.torn && history_truncate(path.c_str(), h.good_bytes) != 0) ||
        history_append(path.c_str(), history_encode(rec), &err) != 0 ||
        write_file_atomic(state.c_str(), data.data(), data.size(), &err) != 0) {
      fnt_error(err);
      status = EXIT_FAILED;
    }
  }
  state_unlock(lock);
  if (status == EXIT_DONE)
    std::printf("%s: %d user characters as after step %lu\n", state.c_str(), defined(set), at);
  return status;
}

namespace {

const char* const HistoryHelp =
    "usage: mikeron-fnt history [STATE]\n"
    "Lists the steps the editor kept beside its state file STATE (default: the user's own,\n"
    "$XDG_STATE_HOME/mikeron/cg-state), one a line: its number, its time, what it did and the\n"
    "codes it changed. The first line is the set the history begins with.\n"
    "exit status: 0 listed, 1 no history or a damaged one.\n";

const char* const RestoreHelp =
    "usage: mikeron-fnt restore --at N OUT.FNT [STATE]\n"
    "       mikeron-fnt restore --at N --state [STATE]\n"
    "Writes the user characters as they stood after step N of the history beside STATE (the\n"
    "numbers mikeron-fnt history lists) to OUT.FNT, or with --state into the state file itself,\n"
    "as one more step of its history (the editor's Ctrl+Z takes it back).\n"
    "exit status: 0 written, 1 no such step or a file that cannot be read or written, 2 a\n"
    "wrong command line.\n";

int usage(const std::string& message) {
  fnt_error(message + " (see mikeron-fnt --help)");
  return EXIT_USAGE;
}

}  // namespace

int fnt_history_command(int argc, char** argv) {
  // argv[0] is the command's name, not the program's; anything but "restore" is handled as
  // history.
  bool restore = std::strcmp(argv[0], "restore") == 0, into_state = false, at_given = false;
  std::string at;
  std::vector<std::string> operands;
  bool options_end = false;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    // A lone "-" is an operand, and so is everything after "--", which allows file names that
    // begin with a dash.
    if (options_end || a.size() < 2 || a[0] != '-') {
      operands.push_back(a);
    } else if (a == "--") {
      options_end = true;
    } else if (a == "--help" || a == "-h") {
      // Help answers at once: arguments after it are not checked, but a wrong one before it has
      // already ended the command.
      std::fputs(restore ? RestoreHelp : HistoryHelp, stdout);
      return EXIT_DONE;
    } else if (restore && a == "--state") {
      into_state = true;
    } else if (restore && (a == "--at" || a.rfind("--at=", 0) == 0)) {
      // The separate form takes the next argument whatever it looks like, so "--at --state" makes
      // "--state" the step text, which fnt_restore refuses. "--at=" leaves an empty text, refused
      // there too.
      if (a == "--at") {
        if (i + 1 >= argc) return usage("--at needs a step number");
        at = argv[++i];
      } else {
        at = a.substr(5);
      }
      at_given = true;
    } else {
      return usage(std::string(argv[0]) + " takes no option " + a);
    }
  }
  size_t n = operands.size();
  if (!restore) {
    if (n > 1) return usage("history takes at most one state file, got " + std::to_string(n));
    return fnt_history(n ? operands[0] : std::string());
  }
  if (!at_given) return usage("restore needs --at N");
  // With --state the only operand is the state file; without it the first operand is the output
  // and the second the state file. A missing state file is passed on as an empty string, meaning
  // the user's own.
  if (into_state) {
    if (n > 1) return usage("restore --state takes at most one state file");
    return fnt_restore(at, std::string(), true, n ? operands[0] : std::string());
  }
  if (n < 1 || n > 2) return usage("restore needs OUT.FNT, and at most one state file after it");
  return fnt_restore(at, operands[0], false, n == 2 ? operands[1] : std::string());
}
