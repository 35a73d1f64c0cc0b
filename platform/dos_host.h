// What the drive, path, file and search services share: the drive map and DOS names.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A drive letter over a host directory. The current directory is kept as its upper-case DOS
// components below the root, as DOS keeps one per drive.
struct DosDrive {
  bool mapped;
  std::string host;              // canonical host directory (realpath)
  std::vector<std::string> cwd;  // "\FONTS\SUB" as {"FONTS", "SUB"}
};
extern DosDrive DosDrives[26];

int dos_current_drive();  // 0 for A:, -1 when no drive is mapped

// DOS names, byte by byte: Shift-JIS pairs count as two name bytes and are never split,
// upper-cased or taken for a separator.
bool dos_lead_byte(uint8_t b);
bool dos_trail_byte(uint8_t b);
std::string dos_upper(const std::string& name);  // a-z to A-Z outside Shift-JIS pairs
bool dos_valid_name(const std::string& upper);   // 8.3, DOS characters, not a device name
// The 11-byte directory form ("MYSET   FNT"); "." and ".." as DOS stores them.
std::string dos_fcb_form(const std::string& upper);
// The 11-byte form of a wildcard pattern ("*.FNT" is "????????FNT"), or -1 when malformed.
int dos_pattern_form(const std::string& pattern, std::string* form);
bool dos_pattern_match(const std::string& pattern_form, const std::string& fcb_form);

// A machine path split into its drive, the directory components below the drive's root
// ("." and ".." applied, each a valid upper-case name) and the last component as written.
// -1 for an unmapped drive, a "/", an empty or invalid component, or ".." above the root.
int dos_split_path(const char* path, int* drive, std::vector<std::string>* dir, std::string* last);
// Applies one component to a list of components: "." stays, ".." steps up (-1 at the root),
// a valid name is appended upper-cased; anything else is -1.
int dos_push_component(std::vector<std::string>* parts, const std::string& component);

// The real host directory of a drive's directory components; -1 when a component is
// missing, not a directory, or leads out of the drive.
int dos_host_dir(int drive, const std::vector<std::string>& parts, std::string* host);
// Whether a canonical host path lies in the drive's directory (the root included).
bool dos_host_inside(int drive, const std::string& real);
// A host directory and a name in it as one path ("/" and "x" give "/x").
std::string dos_host_join(const std::string& dir, const std::string& name);

// A file of the machine on the host. entry is the directory entry itself (for rename and
// delete), real its canonical path (empty when it does not exist yet).
struct DosHostFile {
  int drive;
  std::string dir;    // real host directory holding it
  std::string entry;  // dir + "/" + host name (the upper-case DOS name for a new file)
  std::string real;
  bool exists;
};
// -1 when the path is invalid, leaves its drive, or (without for_create) names nothing.
int dos_host_file(const char* path, bool for_create, DosHostFile* f);

// Resets of the handle and search tables at power-on.
void dos_files_power_on();
void dos_find_power_on();
