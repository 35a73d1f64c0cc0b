// SPDX-License-Identifier: MIT
// The window front end: the screen in an SDL2 window, host input to the machine, an idle sleep.
#include "frontends/fe_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontends/fe_window_audio.h"
#include "frontends/fe_window_close.h"
#include "frontends/fe_window_compose.h"
#include "frontends/fe_window_fit.h"
#include "frontends/fe_window_icon.h"
#include "frontends/fe_window_picture.h"
#include "frontends/fe_window_pointer.h"
#include "frontends/fe_window_title.h"
#include "platform/fe.h"
#include "platform/frame.h"
#include "platform/gr.h"
#include "platform/kb.h"
#include "platform/machine.h"
#include "platform/ms.h"
#include "platform/sjis.h"
#include "platform/tx.h"

enum {
  PRESENT_MS = 16,  // at most 60 presents a second
  BLINK_MS = 500,   // blinking text and the text cursor: 500 ms on, 500 ms off
  // Polls in a row with no news before the poll may sleep. The program's loops poll without
  // drawing, so once this many polls saw nothing new and the screen is as presented, nothing
  // will change until the host says something.
  IDLE_POLLS = 32,
  // While the program polls without a pause the host is asked for news at most this often:
  // one read of the display connection serves a whole run of polls, and the poll reads it
  // anyway whenever it sleeps.
  PUMP_MS = 16,
  BORDERS_MS = 2000,  // how long after the start a window manager may take to frame the window
};

static SDL_Window* Win;
static bool ForcePresent;     // the window lost its picture (exposed, resized)
static uint64_t LastPresent;  // ms
static uint64_t LastCompose;  // ms
static uint64_t LastPump;     // ms: when the host was last asked for events
static bool Drawn;            // the program has polled, so its first screen is drawn
static int HostFd = -1;       // the X display connection, or -1 where SDL must wait
static int IdlePolls;         // polls in a row that brought nothing new
static int LastKbPending;     // type-ahead bytes waiting at the last poll
static bool Composing;        // an input method holds text being composed
// A button or a key came from the host since the program last went idle: what the program
// draws for it is presented at once, however soon after the last present.
static bool Answering;
static uint64_t FitUntil;  // ms: until when the window manager's borders may still come; 0: done
static void fit_borders(uint64_t now);
[[noreturn]] static void window_exit(int code) {
  machine_save_cg_state();
  fe_window_audio_stop();
  SDL_Quit();
  std::exit(code);
}

// Typed text, input methods included, arrives as UTF-8; each character goes into the
// type-ahead buffer as its Shift-JIS bytes, and one without a Shift-JIS form is dropped.
static void host_text(const char* s) {
  while (*s) {
    uint8_t lead = uint8_t(*s);
    int n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    n = int(strnlen(s, n));
    std::string sjis;
    if (utf8_to_sjis(std::string(s, n), &sjis) == 0)
      kb_host_keys(reinterpret_cast<const uint8_t*>(sjis.data()), int(sjis.size()));
    s += n;
  }
}

static void toggle_full_screen() {
  bool full = SDL_GetWindowFlags(Win) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(Win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  ForcePresent = true;
}

// The machine's keyboard has Return, ESC and the backspace key here; F11 and Alt+Enter belong
// to the window, and so do Ctrl+Z (undo), Ctrl+Y and Ctrl+Shift+Z (redo), which the program
// takes between operations and never sees as keys. Keys an input method is composing with are
// its own.
static void host_key(const SDL_Keysym& k, bool repeat) {
  bool alt = k.mod & KMOD_ALT;
  if (k.sym == SDLK_F11 || (alt && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER))) {
    if (!repeat) toggle_full_screen();
    return;
  }
  if (Composing) return;
  if ((k.mod & KMOD_CTRL) && !alt && (k.sym == SDLK_z || k.sym == SDLK_y)) {
    bool redo = k.sym == SDLK_y || (k.mod & KMOD_SHIFT);
    kb_host_shortcut(redo ? KB_SHORTCUT_REDO : KB_SHORTCUT_UNDO);
    return;
  }
  switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      kb_host_key(0x0D);
      break;
    case SDLK_ESCAPE:
      kb_host_key(0x1B);
      break;
    case SDLK_BACKSPACE:
      kb_host_key(0x08);
      break;
  }
}

static void host_window_event(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      ForcePresent = true;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      if (close_confirmed(Win)) window_exit(0);
      ForcePresent = true;  // the dialog lay over the picture
      break;
    case SDL_WINDOWEVENT_LEAVE:
      pointer_left_window();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      pointer_focus_lost();
      break;
  }
}

static void handle_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:  // the host asks the whole program to end
      if (close_confirmed(Win)) window_exit(0);
      ForcePresent = true;
      break;
    case SDL_MOUSEMOTION:
      pointer_motion(e.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      Answering = true;
      pointer_button(e.button);
      break;
    case SDL_TEXTINPUT:
      Answering = true;
      Composing = false;
      host_text(e.text.text);
      break;
    case SDL_TEXTEDITING:
      Composing = e.edit.text[0] != 0;
      break;
    case SDL_TEXTEDITING_EXT:
      Composing = e.editExt.text && e.editExt.text[0] != 0;
      SDL_free(e.editExt.text);
      break;
    case SDL_KEYDOWN:
      Answering = true;
      host_key(e.key.keysym, e.key.repeat);
      break;
    case SDL_WINDOWEVENT:
      host_window_event(e.window);
      break;
  }
}

// Takes every event already read from the host; true when there was one. SDL_PollEvent
// would read the display connection again for every event.
static bool take_events() {
  bool any = false;
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    handle_event(e);
    any = true;
  }
  return any;
}

// Reads the host's news, unless it was read within the last PUMP_MS, and takes it.
static bool pump_events(uint64_t now) {
  if (now - LastPump >= PUMP_MS) {
    LastPump = now;
    SDL_PumpEvents();
  }
  return take_events();
}

// Sleeps until a host event or timeout_ms (-1: no timeout), then takes the events. On X the
// sleep is on the display connection itself, which is then read once; SDL's own wait reads
// it several times over before and after it sleeps.
static void wait_events(int timeout_ms) {
  bool any;
  if (HostFd >= 0) {
    SDL_PumpEvents();  // what arrived since the last read, and a signal's quit
    any = take_events();
    if (!any) {
      pollfd p[2] = {{HostFd, POLLIN, 0}, {close_signal_fd(), POLLIN, 0}};
      poll(p, 2, timeout_ms);  // a signal ends it early: the next poll ends the run
      SDL_PumpEvents();
      any = take_events();
    }
  } else {
    SDL_Event e;
    any = timeout_ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout_ms);
    if (any) {
      handle_event(e);
      take_events();
    }
  }
  LastPump = SDL_GetTicks64();
  if (any) IdlePolls = 0;
}

// Tells the input method where the text cursor is, so that its window opens beside the name
// being typed.
static void follow_text_cursor() {
  static int col = -1, row = -1;
  if (Tx.col == col && Tx.row == row) return;
  col = Tx.col, row = Tx.row;
  ScreenFit f = picture_fit();
  int x0 = f.x + first_picture_pixel(col * 8, GR_WIDTH, f.w);
  int y0 = f.y + first_picture_pixel(row * 16, GR_HEIGHT, f.h);
  int x1 = f.x + first_picture_pixel(col * 8 + 8, GR_WIDTH, f.w);
  int y1 = f.y + first_picture_pixel(row * 16 + 16, GR_HEIGHT, f.h);
  int wx0, wy0, wx1, wy1;
  window_from_picture(x0, y0, &wx0, &wy0);
  window_from_picture(x1, y1, &wx1, &wy1);
  SDL_Rect r = {wx0, wy0, std::max(wx1 - wx0, 1), std::max(wy1 - wy0, 1)};
  SDL_SetTextInputRect(&r);
}

static bool blink_on(uint64_t now) {
  return (now / BLINK_MS) % 2 == 0;
}

// Composes the lines of the screen that may have changed; true when the screen differs from
// the one presented.
static bool compose(uint64_t now) {
  LastCompose = now;
  return picture_compose(blink_on(now));
}

static void present(uint64_t now) {
  picture_present(ForcePresent);
  LastPresent = now;
  ForcePresent = false;
  follow_text_cursor();
}

static int min_wait(int a, int b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return a < b ? a : b;
}

static void window_poll() {
  // A terminal's Ctrl+C or a session's end: the state is kept, and the status is the shell's.
  if (int sig = close_signal()) window_exit(128 + sig);
  pointer_follow_program();
  title_follow_document(Win);
  uint64_t now = SDL_GetTicks64();
  bool news = pump_events(now);
  if (FitUntil) fit_borders(now);
  int kb = kb_pending();
  if (kb != LastKbPending || Ms.count != 0 || kb_shortcuts_pending() != 0) news = true;
  LastKbPending = kb;
  IdlePolls = news ? 0 : std::min(IdlePolls + 1, int(IDLE_POLLS));
  fe_window_audio_poll(now);
  // The program polls only once its screen is drawn: the window shows nothing before, not
  // even a blank frame.
  if (!Drawn) {
    Drawn = true;
    ForcePresent = true;
    icon_set(Win);  // the palette is the program's now
    compose(now);
    present(now);
    return;
  }
  bool idle = IdlePolls >= IDLE_POLLS;
  // While the program is busy the screen is looked at every PRESENT_MS; once it is idle, at
  // once, so that nothing it drew waits unseen while the poll sleeps.
  if (!idle && !ForcePresent && now - LastCompose < PRESENT_MS) return;
  bool changed = compose(now) || ForcePresent;
  bool answer = idle && Answering;
  if (idle) Answering = false;
  if (changed) {
    if (now - LastPresent < PRESENT_MS && !answer) {
      if (!idle) return;  // a later look presents it
      wait_events(int(PRESENT_MS - (now - LastPresent)));
      now = SDL_GetTicks64();
    }
    present(now);
    IdlePolls = 0;  // the program drew: it may be drawing still
    return;
  }
  if (!idle) return;
  int timeout = -1;
  if (frame_blinks()) timeout = int(BLINK_MS - now % BLINK_MS) + 1;  // just past the toggle
  wait_events(min_wait(timeout, fe_window_audio_wake(now)));
}

static void window_bell() {
  fe_window_audio_bell();
}

static const FrontEnd WindowFrontEnd = {window_poll, window_exit, window_bell};

// Where and how large the window opens, in window coordinates, on a display whose usable area
// (less the window's borders) takes the picture that start_picture gives in real pixels, density
// of them to a coordinate. Where the display says nothing, the whole scale asked for, else 1.
struct StartSize {
  int x, y, w, h;
  bool placed;       // x and y are known
  int brought_down;  // the scale that --scale came down to, or 0
  int area_w, area_h;
};

static StartSize start_size(int display, int density, bool aspect, int top, int left, int bottom,
                            int right) {
  StartSize s = {};
  int scale = machine_options().scale;
  SDL_Rect usable;
  ScreenFit p = {0, 0, GR_WIDTH * std::max(scale, 1), picture_height(aspect) * std::max(scale, 1)};
  if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    int aw = std::max(usable.w - left - right, 1), ah = std::max(usable.h - top - bottom, 1);
    s.area_w = aw * density, s.area_h = ah * density;
    p = start_picture(s.area_w, s.area_h, aspect, scale, &s.brought_down);
    s.placed = true;
    s.x = usable.x + left + std::max(aw - (p.w + density - 1) / density, 0) / 2;
    s.y = usable.y + top + std::max(ah - (p.h + density - 1) / density, 0) / 2;
  }
  s.w = (p.w + density - 1) / density;
  s.h = (p.h + density - 1) / density;
  return s;
}

static StartSize Placed;  // the window as it opened
static int Density = 1;   // real pixels to a window coordinate

static void say_brought_down(const StartSize& s) {
  static bool said;
  if (!s.brought_down || said) return;
  said = true;
  std::fprintf(stderr,
               "mikeron: --scale %d does not fit the display (%d x %d pixels free); the window "
               "opens at --scale %d\n",
               machine_options().scale, s.area_w, s.area_h, s.brought_down);
}

// A window manager tells the window's borders (its title bar and frame) once it has framed the
// window; they must fit the usable area too, so the window is sized and placed again, unless it
// was sized since it opened.
static void fit_borders(uint64_t now) {
  if (now > FitUntil) {
    FitUntil = 0;
    return;
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(Win, &top, &left, &bottom, &right) != 0) return;
  if (top == 0 && left == 0 && bottom == 0 && right == 0) return;
  FitUntil = 0;
  int w = 0, h = 0;
  SDL_GetWindowSize(Win, &w, &h);
  if (w != Placed.w || h != Placed.h) return;
  StartSize s = start_size(std::max(SDL_GetWindowDisplayIndex(Win), 0), Density,
                           machine_options().aspect_4_3, top, left, bottom, right);
  if (s.w != w || s.h != h) SDL_SetWindowSize(Win, s.w, s.h);
  if (s.placed) SDL_SetWindowPosition(Win, s.x, s.y);
  say_brought_down(s);
}

// SDL falls back to drivers that show nothing where there is no display; the window then runs
// unseen, holding the state file, until it is killed. They are taken only when asked for by
// name in SDL_VIDEODRIVER.
static bool invisible_driver_unasked(const char* driver) {
  if (!driver || (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0))
    return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  std::string list = asked ? asked : "";
  for (size_t at = 0; at <= list.size();) {
    size_t end = std::min(list.find(',', at), list.size());
    if (SDL_strcasecmp(list.substr(at, end - at).c_str(), driver) == 0) return false;
    at = end + 1;
  }
  return true;
}

int fe_window_start(std::string* err) {
  // The class the desktop entry names (StartupWMClass), whatever the executable is called.
  setenv("SDL_VIDEO_X11_WMCLASS", "mikeron", 0);
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The machine draws no text being composed; the input method shows it in its own window.
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  // The close button asks first (SDL_WINDOWEVENT_CLOSE), and signals are taken at a poll.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  compose_cache_start();
  close_signals_start();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *err = std::string("cannot open a window: ") + SDL_GetError();
    return -1;
  }
  // On X the window's own surface, not a renderer: a renderer loads the whole GL stack. Other
  // hosts (Wayland) have no surface of their own and need SDL's renderer behind it.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (invisible_driver_unasked(driver)) {
    SDL_Quit();
    *err =
        "no display to open the window on (DISPLAY and WAYLAND_DISPLAY lead to none); "
        "--headless SCRIPT needs none";
    return -1;
  }
  if (driver && std::strcmp(driver, "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  bool aspect = machine_options().aspect_4_3;
  StartSize first = start_size(0, 1, aspect, 0, 0, 0, 0);
  const std::vector<std::string>& args = machine_options().program_args;
  Win = SDL_CreateWindow(title_for(args.empty() ? std::string() : args[0]).c_str(),
                         first.placed ? first.x : int(SDL_WINDOWPOS_CENTERED),
                         first.placed ? first.y : int(SDL_WINDOWPOS_CENTERED), first.w, first.h,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!Win || !picture_start(Win, aspect)) {
    *err = std::string("cannot open a window: ") + SDL_GetError();
    SDL_Quit();
    return -1;
  }
  // On a HiDPI display more real pixels than window coordinates, which the picture counts: the
  // window is sized again in its coordinates.
  int pw = first.w, ph = first.h;
  SDL_GetWindowSizeInPixels(Win, &pw, &ph);
  Density = std::max(1, pw / std::max(first.w, 1));
  Placed = start_size(std::max(SDL_GetWindowDisplayIndex(Win), 0), Density, aspect, 0, 0, 0, 0);
  if (Placed.w != first.w || Placed.h != first.h) SDL_SetWindowSize(Win, Placed.w, Placed.h);
  SDL_SetWindowMinimumSize(Win, (GR_WIDTH + Density - 1) / Density,
                           (GR_HEIGHT + Density - 1) / Density);
  say_brought_down(Placed);
  FitUntil = SDL_GetTicks64() + BORDERS_MS;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(Win, &wm) && wm.subsystem == SDL_SYSWM_X11)
    HostFd = ConnectionNumber(wm.info.x11.display);
  pointer_start(Win);
  SDL_StartTextInput();
  LastKbPending = kb_pending();
  Fe = &WindowFrontEnd;
  close_signals_polled();
  return 0;
}
