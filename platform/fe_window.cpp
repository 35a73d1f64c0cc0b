// The window front end (SDL2). Not built yet.
#include "platform/fe_window.h"

int fe_window_start(std::string* err) {
  *err = "the window is not built yet";
  return -1;
}
