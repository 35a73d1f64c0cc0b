// SPDX-License-Identifier: MIT
// The reference figures for saving and loading a set of 188 user characters: the same 6392
// bytes written durably through plain stdio (temporary file, fsync, rename, the directory
// synced) and read back through stdio. Prints "save MS load MS", medians of COUNT runs.
// Usage: stdio_ref DIR [COUNT]
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

static double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: stdio_ref DIR [COUNT]\n");
    return 2;
  }
  std::string dir = argv[1], file = dir + "/STDIO.FNT", temp = dir + "/STDIO.$$$";
  int count = argc > 2 ? std::atoi(argv[2]) : 200;
  unsigned char record[34];
  std::vector<double> save, load;
  for (int run = 0; run < count; run++) {
    double t0 = now_ms();
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return 1;
    for (int i = 0; i < 188; i++) {
      record[0] = uint8_t(0x76 + i / 94);
      record[1] = uint8_t(0x21 + i % 94);
      for (int b = 2; b < 34; b++) record[b] = uint8_t(i + b);
      std::fwrite(record, 1, sizeof record, f);
    }
    if (std::fflush(f) != 0 || fsync(fileno(f)) != 0 || std::fclose(f) != 0) return 1;
    if (std::rename(temp.c_str(), file.c_str()) != 0) return 1;
    int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (d < 0 || fsync(d) != 0) return 1;
    close(d);
    save.push_back(now_ms() - t0);

    t0 = now_ms();
    f = std::fopen(file.c_str(), "rb");
    if (!f) return 1;
    int records = 0;
    while (std::fread(record, 1, sizeof record, f) == sizeof record) records++;
    std::fclose(f);
    load.push_back(now_ms() - t0);
    if (records != 188) return 1;
  }
  unlink(file.c_str());
  std::printf("save %.4f load %.4f\n", median(save), median(load));
  return 0;
}
