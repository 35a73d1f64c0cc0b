// The window front end: the screen in an SDL2 window, host input to the machine, an idle sleep.
#include "frontends/fe_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frontends/fe_window_audio.h"
#include "frontends/fe_window_fit.h"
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
  WARP_MS = 100,  // how long motion that predates a warp may still arrive
  // While the program polls without a pause the host is asked for news at most this often:
  // one read of the display connection serves a whole run of polls, and the poll reads it
  // anyway whenever it sleeps.
  PUMP_MS = 16,
};

static SDL_Window* Win;
static uint32_t Frame[GR_WIDTH * GR_HEIGHT];  // the screen as last composed
static bool LineChanged[GR_HEIGHT];           // lines that the last compose changed
static bool Unshown[GR_HEIGHT];               // lines composed since the last present
static SDL_Surface* FrameSurface;             // Frame, for the scaled blit
static bool ForcePresent;                     // the window lost its picture (exposed, resized)
static uint64_t LastPresent;                  // ms
static uint64_t LastCompose;                  // ms
static uint64_t LastPump;                     // ms: when the host was last asked for events
static bool Drawn;         // the program has polled, so its first screen is drawn
static int HostFd = -1;    // the X display connection, or -1 where SDL must wait
static int IdlePolls;      // polls in a row that brought nothing new
static int LastKbPending;  // type-ahead bytes waiting at the last poll
static int SeenX, SeenY;   // the pointer where this front end last saw or put it
static bool HostDown[2];   // the host's buttons as reported to the machine
static bool CursorHidden;  // the host cursor is hidden (over the screen)

// After a warp, motion already on its way from the host still shows the old position; it is
// dropped until the warp's own motion arrives (or a short while has passed).
static struct {
  bool on;
  int wx, wy;
  uint64_t until;
} Warp;

[[noreturn]] static void window_exit(int code) {
  machine_save_cg_state();
  fe_window_audio_stop();
  SDL_Quit();
  std::exit(code);
}

static ScreenFit window_fit() {
  int w = 0, h = 0;
  SDL_GetWindowSize(Win, &w, &h);
  return screen_fit(w, h);
}

static void show_host_cursor(bool show) {
  if (CursorHidden != show) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  CursorHidden = !show;
}

static void host_pointer(int wx, int wy) {
  ScreenFit f = window_fit();
  show_host_cursor(!screen_contains(f, wx, wy));
  if (Warp.on) {
    if (wx == Warp.wx && wy == Warp.wy) {
      Warp.on = false;
      return;
    }
    if (SDL_GetTicks64() < Warp.until) return;
    Warp.on = false;
  }
  int x, y;
  screen_from_window(f, wx, wy, &x, &y);
  ms_host_move(x, y);
  SeenX = Ms.x;
  SeenY = Ms.y;
}

static void host_button(int button, bool down) {
  if (HostDown[button] == down) return;
  HostDown[button] = down;
  ms_host_button(button, down);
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

static void host_key(SDL_Keycode key) {
  switch (key) {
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
    case SDL_WINDOWEVENT_LEAVE:
      show_host_cursor(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // A button held while the focus went elsewhere never reports its release here.
      host_button(0, false);
      host_button(1, false);
      break;
  }
}

static void handle_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:  // the window closed, or SIGTERM
      window_exit(0);
    case SDL_MOUSEMOTION:
      host_pointer(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
      // A tap may come without motion before it: the press happens where it is.
      host_pointer(e.button.x, e.button.y);
      host_button(e.button.button == SDL_BUTTON_LEFT ? 0 : 1, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_TEXTINPUT:
      host_text(e.text.text);
      break;
    case SDL_KEYDOWN:
      host_key(e.key.keysym.sym);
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
      pollfd p = {HostFd, POLLIN, 0};
      poll(&p, 1, timeout_ms);  // a signal ends it early: the next read brings its quit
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

// ms_set_pos (and a new range) move the machine's pointer; the host cursor follows.
static void follow_program_pointer() {
  if (Ms.x == SeenX && Ms.y == SeenY) return;
  SeenX = Ms.x;
  SeenY = Ms.y;
  if (SDL_GetKeyboardFocus() != Win) return;  // never pull the pointer out of another window
  // Motion that the host reported before the move is older than the move.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_MOUSEMOTION);
  ScreenFit f = window_fit();
  int wx, wy;
  window_from_screen(f, Ms.x, Ms.y, &wx, &wy);
  Warp = {true, wx, wy, SDL_GetTicks64() + WARP_MS};
  SDL_WarpMouseInWindow(Win, wx, wy);
}

static bool blink_on(uint64_t now) {
  return (now / BLINK_MS) % 2 == 0;
}

// Whether the blink phase shows on the screen at all: the text cursor or a shown blinking cell.
static bool something_blinks() {
  if (Tx.cursor) return true;
  for (const auto& row : Tx.cell)
    for (const TextCell& c : row)
      if ((c.attr & 0x03) == 0x03) return true;
  return false;
}

// Brings the window up to the composed frame. At a whole scale only the band of rows that
// changed is drawn and sent to the display, so that a blinking cursor costs two scan lines.
static void present(uint64_t now) {
  static SDL_Surface* last_ws;
  static int last_w, last_h;
  SDL_Surface* ws = SDL_GetWindowSurface(Win);
  if (ws) {
    ScreenFit f = screen_fit(ws->w, ws->h);
    int scale = f.w / GR_WIDTH;
    bool whole = ForcePresent || scale == 0 || ws != last_ws || ws->w != last_w || ws->h != last_h;
    last_ws = ws, last_w = ws->w, last_h = ws->h;
    int y0 = 0, y1 = GR_HEIGHT - 1;
    if (!whole) {
      while (y0 < y1 && !Unshown[y0]) y0++;
      while (y1 > y0 && !Unshown[y1]) y1--;
    }
    SDL_Rect src = {0, y0, GR_WIDTH, y1 - y0 + 1};
    SDL_Rect dst = {f.x, f.y, f.w, f.h};
    if (whole) {
      int right = f.x + f.w, bottom = f.y + f.h;
      SDL_Rect bars[4] = {{0, 0, ws->w, f.y},
                          {0, bottom, ws->w, ws->h - bottom},
                          {0, f.y, f.x, f.h},
                          {right, f.y, ws->w - right, f.h}};
      SDL_FillRects(ws, bars, 4, SDL_MapRGB(ws->format, 0, 0, 0));
      // Shrunk, nearest pixels would drop whole lines of the grids; blend them instead.
      if (scale >= 1 || SDL_SoftStretchLinear(FrameSurface, nullptr, ws, &dst) != 0)
        SDL_BlitScaled(FrameSurface, nullptr, ws, &dst);
      SDL_UpdateWindowSurface(Win);
    } else {
      dst = {f.x, f.y + y0 * scale, f.w, src.h * scale};
      SDL_BlitScaled(FrameSurface, &src, ws, &dst);
      SDL_UpdateWindowSurfaceRects(Win, &dst, 1);
    }
  }
  std::memset(Unshown, 0, sizeof Unshown);
  LastPresent = now;
  ForcePresent = false;
}

// Composes the lines of the screen that may have changed; true when the screen differs from the
// one presented.
static bool compose(uint64_t now) {
  LastCompose = now;
  frame_compose_changes(Frame, blink_on(now), true, LineChanged);
  bool any = false;
  for (int y = 0; y < GR_HEIGHT; y++) {
    Unshown[y] = Unshown[y] || LineChanged[y];
    any = any || Unshown[y];
  }
  return any;
}

static int min_wait(int a, int b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return a < b ? a : b;
}

static void window_poll() {
  follow_program_pointer();
  uint64_t now = SDL_GetTicks64();
  bool news = pump_events(now);
  int kb = kb_pending();
  if (kb != LastKbPending || Ms.count != 0) news = true;
  LastKbPending = kb;
  IdlePolls = news ? 0 : std::min(IdlePolls + 1, int(IDLE_POLLS));
  fe_window_audio_poll(now);
  // The program polls only once its screen is drawn: the window shows nothing before, not
  // even a blank frame.
  if (!Drawn) {
    Drawn = true;
    ForcePresent = true;
    compose(now);
    present(now);
    return;
  }
  bool idle = IdlePolls >= IDLE_POLLS;
  // While the program is busy the screen is looked at every PRESENT_MS; once it is idle, at
  // once, so that nothing it drew waits unseen while the poll sleeps.
  if (!idle && !ForcePresent && now - LastCompose < PRESENT_MS) return;
  bool changed = compose(now) || ForcePresent;
  if (changed) {
    if (now - LastPresent < PRESENT_MS) {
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
  if (something_blinks()) timeout = int(BLINK_MS - now % BLINK_MS) + 1;  // just past the toggle
  wait_events(min_wait(timeout, fe_window_audio_wake(now)));
}

static void window_bell() {
  fe_window_audio_bell();
}

static const FrontEnd WindowFrontEnd = {window_poll, window_exit, window_bell};

int fe_window_start(std::string* err) {
  // The window's own surface, not a renderer: a renderer loads the whole GL stack.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The machine draws no text being composed; the input method shows it in its own window.
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *err = std::string("cannot open a window: ") + SDL_GetError();
    return -1;
  }
  Win = SDL_CreateWindow("mikeron", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 2 * GR_WIDTH,
                         2 * GR_HEIGHT, SDL_WINDOW_RESIZABLE);
  FrameSurface = SDL_CreateRGBSurfaceWithFormatFrom(Frame, GR_WIDTH, GR_HEIGHT, 32, GR_WIDTH * 4,
                                                    SDL_PIXELFORMAT_XRGB8888);
  if (!Win || !FrameSurface) {
    *err = std::string("cannot open a window: ") + SDL_GetError();
    SDL_Quit();
    return -1;
  }
  SDL_SetSurfaceBlendMode(FrameSurface, SDL_BLENDMODE_NONE);
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(Win, &wm) && wm.subsystem == SDL_SYSWM_X11)
    HostFd = ConnectionNumber(wm.info.x11.display);
  SDL_StartTextInput();
  SeenX = Ms.x;
  SeenY = Ms.y;
  LastKbPending = kb_pending();
  Fe = &WindowFrontEnd;
  return 0;
}
