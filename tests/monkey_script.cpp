// SPDX-License-Identifier: MIT
// Prints a seeded random session as a headless script: monkey_script SEED COUNT [MARK_EVERY].
#include <cstdio>
#include <cstdlib>

#include "tests/support/random_session.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: monkey_script SEED COUNT [MARK_EVERY]\n");
    return 2;
  }
  std::string s = random_session(std::strtoull(argv[1], nullptr, 10), std::atoi(argv[2]),
                                 argc == 4 ? std::atoi(argv[3]) : 0);
  std::fwrite(s.data(), 1, s.size(), stdout);
  return 0;
}
