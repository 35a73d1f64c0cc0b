// SPDX-License-Identifier: MIT
// The history file beside a character-generator state file: every change of the user codes as
// the editor made it, so that any earlier set can be had back. Read and written by the editor
// and by mikeron-fnt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum {
  HISTORY_CODES = 188,
  HISTORY_MAX_RECORDS = 10000,  // the oldest are folded into the base beyond these
  HISTORY_MAX_BYTES = 10 * 1024 * 1024,
};

// What a record does: a step of its own, or the undo or redo of an earlier step (of).
enum { HISTORY_DO = 0, HISTORY_UNDO = 1, HISTORY_REDO = 2 };
// The kinds of step that change user codes; kept in the file, so the numbers never change.
enum : int16_t {
  HISTORY_REGISTER = 8,     // 登録: a
  HISTORY_DELETE = 9,       // 抹消: a to b
  HISTORY_COPY = 10,        // 編集 複製: a to b
  HISTORY_MOVE = 11,        // 編集 移動: a to b
  HISTORY_SWAP = 12,        // 編集 交換: a and b
  HISTORY_LOAD = 13,        // 読込: name
  HISTORY_START_LOAD = 14,  // the font file named at start: name
  HISTORY_OUTSIDE = 100,    // the state file was changed by something else
  HISTORY_RESTORE = 101,    // mikeron-fnt restore --state: of = the step restored
};

struct HistoryCode {
  uint8_t index;  // the user code's index 0-187
  uint8_t before[32], after[32];
};

struct HistoryRecord {
  uint32_t seq = 0;       // 1, 2, 3, ... in the order written
  int64_t time = 0;       // seconds since 1970
  int16_t kind = 0;       // the step's kind
  uint16_t a = 0, b = 0;  // the codes it worked on, 0 for none
  uint8_t op = HISTORY_DO;
  uint32_t of = 0;   // the seq of the step undone or redone, or restored
  std::string name;  // the font file of a load
  std::vector<HistoryCode> codes;
};

struct HistoryFile {
  uint32_t first_seq = 1;                // the seq of the first record kept
  uint8_t base[HISTORY_CODES][32] = {};  // the user codes before that record
  std::vector<HistoryRecord> records;
  size_t good_bytes = 0;  // the file up to the end of its last whole record
  bool torn = false;      // bytes after that: a record cut short, dropped
};

// Reads the history file at path: 0; 1 when there is none; -1 when it cannot be read; -2 when
// it is damaged (not a history file, or a bad record before the last). A bad last record is a
// write that was cut short: it is left out and torn is set. err says why.
int history_read(const char* path, HistoryFile* h, std::string* err);
// Writes a whole history file through the atomic writer. 0 or -1 with err.
int history_write(const char* path, const HistoryFile& h, std::string* err);
// The bytes of a record as it is appended.
std::string history_encode(const HistoryRecord& r);
// Appends records' bytes at the end of the file and syncs them. 0 or -1 with err.
int history_append(const char* path, const std::string& bytes, std::string* err);
// Cuts the file back to its whole records. 0 or -1.
int history_truncate(const char* path, size_t good_bytes);
// The seq of the first record kept and of the last (first - 1 when it has none) and the size of
// the file as it is now, from its header and its end alone; -1 when it is no history file.
int history_last_seq(const char* path, uint32_t* first, uint32_t* last, uint64_t* size);
// The codes whose patterns differ between two sets, each with its pattern in both, in code order:
// the changes of a record that turns before into after.
std::vector<HistoryCode> history_codes_changed(const uint8_t before[HISTORY_CODES][32],
                                               const uint8_t after[HISTORY_CODES][32]);
// The user codes after the first count records.
void history_state_after(const HistoryFile& h, size_t count, uint8_t out[HISTORY_CODES][32]);
// Folds the oldest records into the base until at most max_records remain and the file is
// at most max_bytes.
void history_fold(HistoryFile* h, size_t max_records, size_t max_bytes);
// What a record did in a few words: "registered 7621", "deleted all 188", "loaded A:\X.FNT".
std::string history_describe(const HistoryRecord& r);
// The size of the header and base, and of one record, in the file.
size_t history_header_bytes();
size_t history_record_bytes(const HistoryRecord& r);
