// SPDX-License-Identifier: MIT
// An X client that measures a program's window as a user sees it, for scripts/bench.sh:
//   xprobe first-frame CMD [ARGS...]   starts CMD; prints "PID WINDOW MS" once a new top-level
//                                      window's pixels are not all one colour (polled each ms;
//                                      given up after $XPROBE_TIMEOUT seconds, default 30)
//   xprobe geometry WINDOW             prints "X Y WIDTH HEIGHT" of the window on the screen
//   xprobe motion WINDOW X0 Y0 X1 Y1 SECONDS HZ
//                                      moves the pointer (XTest) to and fro over the rectangle
//   xprobe press WINDOW X Y DX DY COUNT
//                                      presses the left button (XTest) at COUNT places, eight a
//                                      row DX apart, rows DY apart; prints the median ms from
//                                      each press to a change of the pixels around the place
//   xprobe click WINDOW X Y [COUNT]    COUNT left clicks (double-clicks with 2) at (X, Y)
//   xprobe resize WINDOW WIDTH HEIGHT  moves the window to the top left corner, resizes it and
//                                      raises it over the others (there is no window manager)
//   xprobe expose WINDOW COUNT MS      COUNT times: the whole window exposed, MS to repaint
// Coordinates are window pixels.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

static Display* Dpy;

static double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void sleep_ms(double ms) {
  timespec t = {time_t(ms / 1000), long((ms - 1000 * time_t(ms / 1000)) * 1e6)};
  nanosleep(&t, nullptr);
}

static std::vector<Window> top_windows() {
  Window root_ret, parent;
  Window* kids = nullptr;
  unsigned n = 0;
  std::vector<Window> out;
  if (XQueryTree(Dpy, DefaultRootWindow(Dpy), &root_ret, &parent, &kids, &n)) {
    out.assign(kids, kids + n);
    XFree(kids);
  }
  return out;
}

static int ignore_errors(Display*, XErrorEvent*) {
  return 0;
}

// The window's pixels through shared memory (MIT-SHM): a read of a 1280 x 800 window through
// the socket costs the X server and the probe several milliseconds, which would both slow the
// program being watched and make the polling coarser than a millisecond.
static XImage* read_window(Window w, const XWindowAttributes& a, XShmSegmentInfo* shm) {
  if (!XShmQueryExtension(Dpy))
    return XGetImage(Dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  XImage* img = XShmCreateImage(Dpy, a.visual, unsigned(a.depth), ZPixmap, nullptr, shm,
                                unsigned(a.width), unsigned(a.height));
  if (!img) return nullptr;
  shm->shmid = shmget(IPC_PRIVATE, size_t(img->bytes_per_line) * img->height, IPC_CREAT | 0600);
  shm->shmaddr = img->data = static_cast<char*>(shmat(shm->shmid, nullptr, 0));
  shm->readOnly = False;
  shmctl(shm->shmid, IPC_RMID, nullptr);  // gone once both sides have detached
  if (img->data == reinterpret_cast<char*>(-1) || !XShmAttach(Dpy, shm) ||
      !XShmGetImage(Dpy, w, img, 0, 0, AllPlanes)) {
    if (img->data != reinterpret_cast<char*>(-1)) shmdt(shm->shmaddr);
    img->data = nullptr;
    XDestroyImage(img);
    return nullptr;
  }
  return img;
}

static void free_image(XImage* img, XShmSegmentInfo* shm) {
  if (shm->shmaddr) {
    XShmDetach(Dpy, shm);
    shmdt(shm->shmaddr);
    img->data = nullptr;
  }
  XDestroyImage(img);
}

// True when the window is mapped, at least 64 x 64, and its pixels are not all one colour.
static bool drawn(Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(Dpy, w, &a) || a.map_state != IsViewable || a.width < 64 ||
      a.height < 64)
    return false;
  XShmSegmentInfo shm{};
  XImage* img = read_window(w, a, &shm);
  if (!img) return false;
  bool varied = false;
  if (img->bits_per_pixel == 32) {
    for (int y = 0; y < a.height && !varied; y++) {
      auto* row = reinterpret_cast<const uint32_t*>(img->data + y * img->bytes_per_line);
      uint32_t first = *reinterpret_cast<const uint32_t*>(img->data) & 0xFFFFFF;
      for (int x = 0; x < a.width; x++)
        if ((row[x] & 0xFFFFFF) != first) {
          varied = true;
          break;
        }
    }
  } else {
    unsigned long first = XGetPixel(img, 0, 0);
    for (int y = 0; y < a.height && !varied; y++)
      for (int x = 0; x < a.width; x++)
        if (XGetPixel(img, x, y) != first) {
          varied = true;
          break;
        }
  }
  free_image(img, &shm);
  return varied;
}

static int first_frame(char** cmd) {
  std::vector<Window> before = top_windows();
  std::set<Window> old(before.begin(), before.end());
  double t0 = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    setsid();
    execvp(cmd[0], cmd);
    _exit(127);
  }
  const char* limit = std::getenv("XPROBE_TIMEOUT");
  double timeout_ms = 1000 * (limit ? std::atof(limit) : 30);
  while (now_ms() - t0 < timeout_ms) {
    for (Window w : top_windows())
      if (!old.count(w) && drawn(w)) {
        std::printf("%d 0x%lx %.1f\n", int(pid), w, now_ms() - t0);
        return 0;
      }
    int st;
    if (waitpid(pid, &st, WNOHANG) == pid) {
      std::fprintf(stderr, "xprobe: %s ended before it drew a window\n", cmd[0]);
      return 1;
    }
    sleep_ms(1);
  }
  std::fprintf(stderr, "xprobe: no window drawn in %.0f s\n", timeout_ms / 1000);
  return 1;
}

static void to_screen(Window w, int x, int y, int* sx, int* sy) {
  Window child;
  XTranslateCoordinates(Dpy, w, DefaultRootWindow(Dpy), x, y, sx, sy, &child);
}

static void move_to(Window w, int x, int y) {
  int sx, sy;
  to_screen(w, x, y, &sx, &sy);
  XTestFakeMotionEvent(Dpy, -1, sx, sy, CurrentTime);
  XFlush(Dpy);
}

static int motion(Window w, int x0, int y0, int x1, int y1, double seconds, double hz) {
  // A zig-zag: across the rectangle in 64 steps, a row further down each sweep.
  double t0 = now_ms(), step = 1000 / hz;
  for (int i = 0; now_ms() - t0 < seconds * 1000; i++) {
    int sweep = i / 64, k = i % 64;
    int x = sweep % 2 ? x1 - (x1 - x0) * k / 63 : x0 + (x1 - x0) * k / 63;
    int y = y0 + (y1 - y0) * (sweep % 16) / 15;
    move_to(w, x, y);
    double next = t0 + (i + 1) * step, left = next - now_ms();
    if (left > 0) sleep_ms(left);
  }
  XSync(Dpy, False);
  return 0;
}

// The 5 x 5 pixels around (x, y), as read now.
static std::vector<unsigned long> box(Window w, int x, int y) {
  std::vector<unsigned long> px;
  XImage* img = XGetImage(Dpy, w, x - 2, y - 2, 5, 5, AllPlanes, ZPixmap);
  if (!img) return px;
  for (int j = 0; j < 5; j++)
    for (int i = 0; i < 5; i++) px.push_back(XGetPixel(img, i, j));
  XDestroyImage(img);
  return px;
}

static int press(Window w, int x0, int y0, int dx, int dy, int count) {
  std::vector<double> took;
  for (int i = 0; i < count; i++) {
    int x = x0 + dx * (i % 8), y = y0 + dy * (i / 8);
    move_to(w, x, y);
    sleep_ms(60);  // the pointer drawn at its new place, nothing else pending
    std::vector<unsigned long> before = box(w, x, y);
    double t0 = now_ms();
    XTestFakeButtonEvent(Dpy, 1, True, CurrentTime);
    XFlush(Dpy);
    double t = -1;
    while (now_ms() - t0 < 2000) {
      if (box(w, x, y) != before) {
        t = now_ms() - t0;
        break;
      }
    }
    XTestFakeButtonEvent(Dpy, 1, False, CurrentTime);
    XFlush(Dpy);
    if (t < 0) {
      std::fprintf(stderr, "xprobe: no change at (%d, %d) within 2 s\n", x, y);
      return 1;
    }
    took.push_back(t);
    sleep_ms(60);
  }
  std::sort(took.begin(), took.end());
  std::printf("%.3f\n", took[took.size() / 2]);
  return 0;
}

static int click(Window w, int x, int y, int count) {
  move_to(w, x, y);
  sleep_ms(50);
  for (int i = 0; i < count; i++) {
    XTestFakeButtonEvent(Dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(Dpy, 1, False, CurrentTime);
    XFlush(Dpy);
    sleep_ms(40);
  }
  XSync(Dpy, False);
  return 0;
}

static int resize(Window w, int width, int height) {
  XMoveResizeWindow(Dpy, w, 0, 0, unsigned(width), unsigned(height));
  XRaiseWindow(Dpy, w);
  XSync(Dpy, False);
  return 0;
}

// The whole window loses its picture, as when another window leaves it: the program must draw
// all of it again.
static int expose(Window w, int count, double ms) {
  for (int i = 0; i < count; i++) {
    XClearArea(Dpy, w, 0, 0, 0, 0, True);
    XSync(Dpy, False);
    sleep_ms(ms);
  }
  return 0;
}

int main(int argc, char** argv) {
  Dpy = XOpenDisplay(nullptr);
  if (!Dpy) {
    std::fprintf(stderr, "xprobe: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  int ev, err, major, minor;
  if (!XTestQueryExtension(Dpy, &ev, &err, &major, &minor)) {
    std::fprintf(stderr, "xprobe: the display has no XTest\n");
    return 2;
  }
  std::string what = argc > 1 ? argv[1] : "";
  auto num = [&](int i) { return i < argc ? std::atof(argv[i]) : 0.0; };
  Window w = argc > 2 ? Window(std::strtoul(argv[2], nullptr, 0)) : 0;
  if (what == "first-frame" && argc > 2) return first_frame(argv + 2);
  if (what == "geometry" && argc == 3) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(Dpy, w, &a)) return 1;
    int sx, sy;
    to_screen(w, 0, 0, &sx, &sy);
    std::printf("%d %d %d %d\n", sx, sy, a.width, a.height);
    return 0;
  }
  if (what == "motion" && argc == 9)
    return motion(w, int(num(3)), int(num(4)), int(num(5)), int(num(6)), num(7), num(8));
  if (what == "press" && argc == 8)
    return press(w, int(num(3)), int(num(4)), int(num(5)), int(num(6)), int(num(7)));
  if (what == "click" && (argc == 5 || argc == 6))
    return click(w, int(num(3)), int(num(4)), argc == 6 ? int(num(5)) : 1);
  if (what == "resize" && argc == 5) return resize(w, int(num(3)), int(num(4)));
  if (what == "expose" && argc == 5) return expose(w, int(num(3)), num(4));
  std::fprintf(stderr, "usage: see the head of bench/xprobe.cpp\n");
  return 2;
}
