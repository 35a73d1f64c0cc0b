// SPDX-License-Identifier: MIT
// The web front end: the screen on the page's canvas, pointer and keys from the page, the bell
// through Web Audio, and a poll that hands the browser its turn and sleeps while nothing happens.
#include "frontends/fe_web.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontends/fe_web_menu.h"
#include "platform/fe.h"
#include "platform/frame.h"
#include "platform/gr.h"
#include "platform/kb.h"
#include "platform/machine.h"
#include "platform/ms.h"
#include "platform/sjis.h"

constexpr double PRESENT_MS = 16;  // while the program is busy the screen is looked at this often
constexpr double YIELD_MS = 16;    // and the browser gets its turn at least this often
constexpr int BLINK_MS = 500;      // blinking text and the text cursor: 500 ms on, 500 ms off
enum {
  // Polls in a row with no news before the poll may sleep: once this many polls saw nothing
  // new and the screen is as shown, nothing will change until the page says something.
  IDLE_POLLS = 32,
};

// What the page's handlers queue (web/machine.js, in the same order).
enum {
  EV_MOVE = 1,      // a, b: the pointer at a screen pixel
  EV_SHIFT = 2,     // a, b: the pointer moved by so many screen pixels (pointer lock)
  EV_BUTTON = 3,    // a: 0 left, 1 right; b: 1 down, 0 up
  EV_CHAR = 4,      // a: a typed character, Unicode
  EV_KEY = 5,       // a: the byte of Enter, Esc or Backspace
  EV_SHORTCUT = 6,  // a: 1 undo (Ctrl+Z), 2 redo (Ctrl+Y, Ctrl+Shift+Z)
};

// The page's side of the front end, in web/*.js as Module.web.
EM_JS(int, web_next_event, (int* out), {
  const e = Module.web.events.shift();
  if (!e) return 0;
  HEAP32[out >> 2] = e[1];
  HEAP32[(out >> 2) + 1] = e[2];
  return e[0];
});
// The whole screen's pixels, of which the lines first to first + lines - 1 changed.
EM_JS(void, web_present, (const uint8_t* rgba, int first, int lines),
      { Module.web.present(HEAPU8.subarray(rgba, rgba + 640 * 400 * 4), first, lines); });
EM_JS(void, web_want_lock, (int on), { Module.web.wantLock(on); });
EM_JS(void, web_pointer_moved, (), { Module.web.pointerMoved(); });
EM_JS(void, web_bell, (), { Module.web.bell(); });
EM_JS(void, web_text_wanted, (int on), { Module.web.textWanted(!!on); });
// Writes drive A: and the state to the browser's storage if they changed, then sleeps until the
// page has news or timeout_ms have passed (-1: no timeout; 0: only hands the browser its turn).
EM_ASYNC_JS(void, web_wait, (int timeout_ms), { await Module.web.wait(timeout_ms); });
EM_ASYNC_JS(void, web_end, (int code, const char* message),
            { await Module.web.end(code, message ? UTF8ToString(message) : ""); });

static uint32_t Frame[GR_WIDTH * GR_HEIGHT];  // the screen as last composed, 0x00RRGGBB
static uint32_t Shown[GR_WIDTH * GR_HEIGHT];  // the canvas's pixels, R G B A in memory order
static double LastCompose, LastYield;         // ms
static int IdlePolls;                         // polls in a row that brought nothing new
static int LastKbPending;
static bool HostDown[2];
static int SeenX, SeenY;  // the pointer where the page last put it, or the program

static void host_button(int button, bool down) {
  if (HostDown[button] == down) return;
  HostDown[button] = down;
  ms_host_button(button, down);
}

// Typed text, input methods included: each character goes into the type-ahead buffer as its
// Shift-JIS bytes; one without a Shift-JIS form is dropped.
static void host_char(uint32_t cp) {
  std::string sjis;
  if (utf8_to_sjis(utf8_of(cp), &sjis) == 0 && !sjis.empty())
    kb_host_keys(reinterpret_cast<const uint8_t*>(sjis.data()), int(sjis.size()));
}

// Takes every event the page queued; true when there was one.
static bool take_events() {
  bool any = false;
  int v[2];
  while (int type = web_next_event(v)) {
    any = true;
    switch (type) {
      case EV_MOVE:
        ms_host_move(v[0], v[1]);
        break;
      case EV_SHIFT:
        ms_host_move(Ms.x + v[0], Ms.y + v[1]);
        break;
      case EV_BUTTON:
        if (v[0] == 0 || v[0] == 1) host_button(v[0], v[1] != 0);
        break;
      case EV_CHAR:
        host_char(uint32_t(v[0]));
        break;
      case EV_KEY:
        kb_host_key(uint8_t(v[0]));
        break;
      case EV_SHORTCUT:
        if (v[0] == 1 || v[0] == 2)
          kb_host_shortcut(v[0] == 1 ? KB_SHORTCUT_UNDO : KB_SHORTCUT_REDO);
        break;
    }
  }
  SeenX = Ms.x;
  SeenY = Ms.y;
  return any;
}

// The page cannot put the host's pointer where the program puts the machine's. After the program
// moved it, the page sends the host's motion only, so that the pointer goes on from where the
// program put it (a click without motion lands there); while the program keeps the pointer in
// part of the screen, the page locks the host pointer to the same end.
static void follow_program_pointer() {
  if (Ms.x != SeenX || Ms.y != SeenY) web_pointer_moved();
  SeenX = Ms.x;
  SeenY = Ms.y;
  static int locked = -1;
  int confined = Ms.x1 != 0 || Ms.y1 != 0 || Ms.x2 != GR_WIDTH - 1 || Ms.y2 != GR_HEIGHT - 1;
  if (confined == locked) return;
  locked = confined;
  web_want_lock(confined);
}

// The visible phase of blinking text and the cursor at a time of the page's clock.
static bool blink_on(double now) {
  return int64_t(now) / BLINK_MS % 2 == 0;
}

// Composes the lines that may have changed and hands the page each run of lines that did, on its
// own: a dot and its preview far below are two small images, not the whole screen, and the
// blinking cursor one line of text.
static bool compose(double now, bool blink) {
  LastCompose = now;
  static bool changed[GR_HEIGHT];
  if (frame_compose_changes(Frame, blink, true, changed) == 0) return false;
  for (int y = 0; y < GR_HEIGHT;) {
    if (!changed[y]) {
      y++;
      continue;
    }
    int first = y;
    while (y < GR_HEIGHT && changed[y]) y++;
    for (int i = first * GR_WIDTH; i < y * GR_WIDTH; i++) {
      uint32_t p = Frame[i];  // 0x00RRGGBB to the bytes R, G, B, 255
      Shown[i] = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
    }
    web_present(reinterpret_cast<const uint8_t*>(Shown), first, y - first);
  }
  return true;
}

// The page offers an on-screen keyboard while the program reads typed text.
static void follow_text_wanted() {
  static int told = -1;
  int now = kb_text_wanted();
  if (now == told) return;
  told = now;
  web_text_wanted(now);
}

static void wait(int timeout_ms) {
  fe_web_menu_watch();  // the help names the button under the pointer
  follow_text_wanted();
  web_wait(timeout_ms);
  LastYield = emscripten_get_now();
}

static void web_poll() {
  follow_program_pointer();
  bool news = take_events();
  int kb = kb_pending();
  if (kb != LastKbPending || Ms.count != 0 || kb_shortcuts_pending() != 0) news = true;
  LastKbPending = kb;
  IdlePolls = news ? 0 : IdlePolls < IDLE_POLLS ? IdlePolls + 1 : IDLE_POLLS;
  double now = emscripten_get_now();
  bool idle = IdlePolls >= IDLE_POLLS;
  if (idle || now - LastCompose >= PRESENT_MS) {
    if (compose(now, blink_on(now))) {
      IdlePolls = 0;  // the program drew: it may be drawing still
      idle = false;
    }
  }
  if (!idle) {
    // A busy program still lets the page paint and take its events.
    if (now - LastYield >= YIELD_MS) wait(0);
    return;
  }
  int timeout = -1;
  if (frame_blinks()) timeout = int(BLINK_MS - int64_t(now) % BLINK_MS) + 1;
  wait(timeout);
  if (take_events()) IdlePolls = 0;
}

[[noreturn]] static void web_exit(int code) {
  // The last screen stays on the page as a still picture, so with what blinks shown.
  compose(emscripten_get_now(), true);
  machine_save_cg_state();
  web_end(code, nullptr);
  std::_Exit(code);  // the page never resumes an ended run; only a guard
}

static const FrontEnd WebFrontEnd = {web_poll, web_exit, web_bell};

void fe_web_start() {
  LastKbPending = kb_pending();
  SeenX = Ms.x;
  SeenY = Ms.y;
  Fe = &WebFrontEnd;
  LastYield = emscripten_get_now();
  frame_touch_all();  // the first poll shows the whole screen as the program has drawn it so far
}

void fe_web_fail(const char* message) {
  web_end(-1, message);
  std::_Exit(1);
}
