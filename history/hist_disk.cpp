// SPDX-License-Identifier: MIT
// The history file beside the state file (PATH.history): every step that changed the user
// codes, appended as it happens, so that Ctrl+Z after a restart undoes the last change of the
// run before and mikeron-fnt can give back any set it lists (the format: gaiji/history_file.cpp).
//
// Crash rules. Every write of the state file and of its history is made with the lock on their
// directory held (gaiji/state_lock.h), by every copy of the editor and by mikeron-fnt.
//  - A step's record is appended, whole, with one write at the end of the file and synced
//    (fdatasync) before the state file is rewritten (temporary, fsync, rename, fsync of the
//    directory). So the history is never behind the state file; a kill between the two leaves
//    it ahead by the records of that write.
//  - The file is first written with the first change (its base the state file as it stood
//    before that change), through the atomic writer, so that a run that changes nothing writes
//    nothing.
//  - Past 10,000 records or 10 MB the oldest records are folded into the base and the whole
//    file is written again through the atomic writer: the old file or the new, never a torn one.
//  - The next open, under the lock: a last record cut short (a kill during its write) is
//    dropped and the file cut back to its whole records; a file that is no history or has a bad
//    record before its last is renamed aside as PATH.history.damaged-YYYYMMDD-HHMMSS and a new
//    history begins with the next change, said once on standard error; a file that cannot be
//    read is left alone and no history is kept, said once. Neither ever stops the start.
//  - Then the set the history ends with is compared with the state file. When the state file
//    is that set with the last records not yet in it (the kill above), those records stand and
//    the state file is written again; when it is any other set (changed outside the editor,
//    set aside as damaged), a record of that change is appended, so that the history always
//    ends with the state file and Ctrl+Z gives back what the history had.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "gaiji/atomic_file.h"
#include "gaiji/history_file.h"
#include "gaiji/state_lock.h"
#include "gaiji/user_codes.h"
#include "history/hist_step.h"
#include "history/history.h"
#include "platform/cg.h"
#include "platform/dos.h"
#include "platform/machine.h"

static std::string Path;                    // the history file, empty when none is kept
static std::vector<HistoryRecord> Pending;  // made since the last write, numbered from PendingFrom
static uint32_t NextSeq = 1;
static bool Said;  // a failure was told

static void say_once(const std::string& what) {
  if (Said) return;
  Said = true;
  std::fprintf(stderr, "mikeron: %s; the history of the user characters is not kept from here\n",
               what.c_str());
}

static void user_codes_now(uint8_t out[HISTORY_CODES][32]) {
  uint8_t dump[CG_STATE_BYTES];
  cg_user_dump(dump);
  for (int i = 0; i < HISTORY_CODES; i++) std::memcpy(out[i], dump + 34 * i + 2, 32);
}

// A load's file as the machine names it in full: "A:\FONTS\MYSET.FNT".
static std::string full_name(const std::string& name) {
  std::string full = name;
  if (name.size() < 2 || name[1] != ':') {
    char dir[260];
    if (get_current_dir(dir, sizeof dir) == 0) {
      full = dir;
      if (full.empty() || full.back() != '\\') full += '\\';
      full += name;
    }
  }
  return full + ".FNT";
}

static HistoryRecord record_of(const HistStep& s, uint8_t op, bool undo) {
  HistoryRecord r;
  r.seq = NextSeq++;
  r.time = s.time;
  r.kind = s.kind;
  r.a = s.a;
  r.b = s.b;
  r.op = op;
  if (s.kind == HIST_LOAD || s.kind == HIST_START_LOAD) r.name = full_name(s.name);
  for (const HistChange& c : s.changes) {
    if (c.target != HIST_TARGET_USER) continue;
    HistoryCode code;
    code.index = c.index;
    std::memcpy(code.before, undo ? c.after : c.before, 32);
    std::memcpy(code.after, undo ? c.before : c.after, 32);
    r.codes.push_back(code);
  }
  return r;
}

void hist_step_done(HistStep* step) {
  if (Path.empty()) return;
  HistoryRecord r = record_of(*step, HISTORY_DO, false);
  if (r.codes.empty()) {
    NextSeq--;
    return;
  }
  step->seq = r.seq;
  Pending.push_back(std::move(r));
}

void hist_step_undone(HistStep* step, bool undo) {
  if (Path.empty() || step->seq == 0) return;
  HistoryRecord r = record_of(*step, undo ? HISTORY_UNDO : HISTORY_REDO, undo);
  r.of = step->seq;
  r.time = int64_t(std::time(nullptr));
  Pending.push_back(std::move(r));
}

// The first write of a history: its base is the state file as it is now, before the records
// (its rewrite comes after them), blank when there is none.
static void create_history() {
  HistoryFile h;
  uint8_t data[CG_STATE_BYTES];
  std::string err;
  if (cg_state_read(MachineCgStatePath.c_str(), data, &err) == 0)
    for (int i = 0; i < HISTORY_CODES; i++) std::memcpy(h.base[i], data + 34 * i + 2, 32);
  int64_t delta = 1 - int64_t(Pending.front().seq);
  uint32_t from = Pending.front().seq;
  for (HistoryRecord& r : Pending) {
    r.seq = uint32_t(int64_t(r.seq) + delta);
    if (r.of >= from) r.of = uint32_t(int64_t(r.of) + delta);
  }
  if (delta != 0) hist_ring_renumber(from, delta);
  NextSeq = uint32_t(int64_t(NextSeq) + delta);
  h.records = std::move(Pending);
  Pending.clear();
  if (history_write(Path.c_str(), h, &err) != 0) {
    say_once(err);
    Path.clear();
  }
}

// Appends the records made since the last write, with the lock held (the machine's write of the
// state file calls it). Another copy may have appended meanwhile: ours take the numbers after.
static void write_pending() {
  hist_end_if_user_codes_changed();
  if (Path.empty() || Pending.empty()) return;
  uint32_t first = 0, last = 0;
  uint64_t size = 0;
  std::string err;
  if (access(Path.c_str(), F_OK) != 0 && errno == ENOENT) {
    create_history();
    return;
  }
  if (history_last_seq(Path.c_str(), &first, &last, &size) != 0) {
    say_once("the history " + Path + " is gone or damaged");
    Path.clear();
    Pending.clear();
    return;
  }
  uint32_t from = Pending.front().seq;
  int64_t delta = int64_t(last) + 1 - int64_t(from);
  if (delta != 0) {
    for (HistoryRecord& r : Pending) {
      r.seq = uint32_t(int64_t(r.seq) + delta);
      if (r.of >= from) r.of = uint32_t(int64_t(r.of) + delta);
    }
    hist_ring_renumber(from, delta);
    NextSeq = uint32_t(int64_t(NextSeq) + delta);
  }
  std::string bytes;
  for (const HistoryRecord& r : Pending) bytes += history_encode(r);
  size_t records = size_t(last - first + 1) + Pending.size();
  int written;
  if (records > HISTORY_MAX_RECORDS || size + bytes.size() > HISTORY_MAX_BYTES) {
    // Folded to nine tenths of the bounds, so that this is done once in a thousand steps.
    HistoryFile h;
    written = history_read(Path.c_str(), &h, &err) == 0 ? 0 : -1;
    if (written == 0) {
      for (HistoryRecord& r : Pending) h.records.push_back(std::move(r));
      history_fold(&h, HISTORY_MAX_RECORDS * 9 / 10, HISTORY_MAX_BYTES / 10 * 9);
      written = history_write(Path.c_str(), h, &err);
    }
  } else {
    written = history_append(Path.c_str(), bytes, &err);
  }
  Pending.clear();
  if (written != 0) {
    say_once(err.empty() ? "cannot write the history " + Path : err);
    Path.clear();
  }
}

// The steps of the history as the ring holds them: the records replayed, an undo taking its
// step off the done ones, a redo putting it back.
static void seed_ring(const HistoryFile& h) {
  std::vector<HistStep> done, redo;
  auto take = [](std::vector<HistStep>* from, uint32_t seq, HistStep* out) {
    for (size_t i = from->size(); i-- > 0;)
      if ((*from)[i].seq == seq) {
        *out = std::move((*from)[i]);
        from->erase(from->begin() + long(i));
        return true;
      }
    return false;
  };
  for (const HistoryRecord& r : h.records) {
    HistStep s;
    if (r.op == HISTORY_UNDO) {
      if (take(&done, r.of, &s)) redo.push_back(std::move(s));
      continue;
    }
    if (r.op == HISTORY_REDO) {
      if (take(&redo, r.of, &s)) done.push_back(std::move(s));
      continue;
    }
    s.kind = r.kind;
    s.a = r.a;
    s.b = r.b;
    s.time = r.time;
    s.seq = r.seq;
    s.name = r.name;
    for (const HistoryCode& c : r.codes) {
      HistChange ch;
      ch.target = HIST_TARGET_USER;
      ch.index = c.index;
      std::memcpy(ch.before, c.before, 32);
      std::memcpy(ch.after, c.after, 32);
      s.changes.push_back(ch);
    }
    done.push_back(std::move(s));
    redo.clear();
  }
  std::reverse(redo.begin(), redo.end());
  hist_ring_seed(&done, &redo);
}

// The state file is what the history ends with, less its last records (the kill between the
// two writes): puts those in the character generator, to be written at the next poll.
static bool roll_forward(const HistoryFile& h, uint8_t ends[HISTORY_CODES][32],
                         uint8_t state[HISTORY_CODES][32]) {
  static uint8_t back[HISTORY_CODES][32];
  std::memcpy(back, ends, sizeof back);
  size_t n = h.records.size();
  for (size_t k = n; k-- > 0 && n - k <= 64;) {
    for (const HistoryCode& c : h.records[k].codes) std::memcpy(back[c.index], c.before, 32);
    if (std::memcmp(back, state, sizeof back) != 0) continue;
    for (int i = 0; i < HISTORY_CODES; i++) {
      if (std::memcmp(ends[i], state[i], 32) == 0) continue;
      uint8_t record[34] = {uint8_t(user_code_at(i) >> 8), uint8_t(user_code_at(i))};
      std::memcpy(record + 2, ends[i], 32);
      cg_define_char(user_code_at(i), record);
    }
    return true;
  }
  return false;
}

// Opens the history beside the state file in use, under the lock, as the crash rules say.
static void open_history(const std::string& path) {
  static uint8_t state[HISTORY_CODES][32], ends[HISTORY_CODES][32];
  int lock = state_lock(MachineCgStatePath.c_str());
  if (lock == STATE_LOCK_HELD) {
    say_once("the state directory stays locked by another writer");
    return;
  }
  // Under the lock: a temporary of another copy's write is never taken for a stale one.
  remove_stale_temporaries(path.c_str());
  HistoryFile h;
  std::string err, aside;
  int r = history_read(path.c_str(), &h, &err);
  user_codes_now(state);
  if (r == -1) {
    say_once(err);
    state_unlock(lock);
    return;
  }
  if (r == -2) {
    if (cg_state_set_aside(path.c_str(), &aside) != 0) {  // never written over
      say_once(err);
      state_unlock(lock);
      return;
    }
    std::fprintf(stderr, "mikeron: %s; it is kept as %s and a new history begins\n", err.c_str(),
                 aside.c_str());
  }
  if (r != 0) {
    // None yet: the first change writes it, so that a run that changes nothing writes nothing.
    Path = path;
    NextSeq = 1;
    state_unlock(lock);
    return;
  }
  if (h.torn && history_truncate(path.c_str(), h.good_bytes) != 0) {
    say_once("cannot cut the history " + path + " back to its whole records");
    state_unlock(lock);
    return;
  }
  Path = path;
  NextSeq = h.first_seq + uint32_t(h.records.size());
  history_state_after(h, h.records.size(), ends);
  if (std::memcmp(ends, state, sizeof state) != 0 && !roll_forward(h, ends, state)) {
    HistoryRecord outside;
    outside.seq = NextSeq++;
    outside.time = int64_t(std::time(nullptr));
    outside.kind = HISTORY_OUTSIDE;
    outside.codes = history_codes_changed(ends, state);
    if (history_append(path.c_str(), history_encode(outside), &err) != 0) {
      say_once(err);
      Path.clear();
    } else {
      h.records.push_back(std::move(outside));
    }
  }
  seed_ring(h);
  state_unlock(lock);
}

void hist_open() {
  Path.clear();
  Pending.clear();
  Said = false;
  CgStateBeforeWrite = write_pending;
  if (MachineCgStatePath.empty()) return;
  open_history(MachineCgStatePath + ".history");
}
