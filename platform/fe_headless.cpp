// The headless front end. Not built yet.
#include "platform/fe_headless.h"

int fe_headless_load(const char*, std::string*) {
  return 0;
}
void fe_headless_start() {}
