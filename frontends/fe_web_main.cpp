// SPDX-License-Identifier: MIT
// mikeron in the browser: the machine with drive A: and the state in the browser's storage, the
// ROM and the CP932 table from the site, and the web front end.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/shell.h"
#include "frontends/fe_web.h"
#include "platform/cp932_table.h"
#include "platform/machine.h"

// Where the page (web/storage.js, web/data.js) puts things before the program starts.
static const char* const DataDir = "/data";    // font.rom and cp932.tbl, fetched from the site
static const char* const StoreDir = "/store";  // the browser's storage: A and cg-state

static bool read_file(const std::string& path, std::vector<uint8_t>* out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out->insert(out->end(), chunk, chunk + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

int main() {
  // The runtime starts with a umask that leaves a new file no permissions at all; no shell set
  // one here, so take the usual.
  umask(022);
  std::string err, table = std::string(DataDir) + "/cp932.tbl";
  std::vector<uint8_t> bytes;
  if (!read_file(table, &bytes)) fe_web_fail(("cannot read " + table).c_str());
  if (cp932_table_load(bytes.data(), bytes.size(), &err) != 0) fe_web_fail(err.c_str());
  MachineOptions o;
  o.drives.push_back({'A', std::string(StoreDir) + "/A"});
  o.font_rom = std::string(DataDir) + "/font.rom";
  o.cg_state = std::string(StoreDir) + "/cg-state";
  int status = 0;
  if (machine_power_on(o, &err, &status) != 0) fe_web_fail(err.c_str());
  fe_web_map_image_drive();
  fe_web_start();
  static char name[] = "MIKERON.EXE";
  char* args[] = {name, nullptr};
  mikeron_main(1, args);
}
