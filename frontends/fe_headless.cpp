// SPDX-License-Identifier: MIT
// The headless front end: runs the script's input commands at the program's polls and writes
// the outputs it asks for; prints the transcript (beeps and the end) on standard output.
#include "frontends/fe_headless.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "frontends/headless_script.h"
#include "platform/bell.h"
#include "platform/cg.h"
#include "platform/fe.h"
#include "platform/frame.h"
#include "platform/gr.h"
#include "platform/kb.h"
#include "platform/machine.h"
#include "platform/ms.h"
#include "platform/tx.h"

// Every input change is answered with this many polls before the next command is taken.
enum { POLLS_PER_INPUT = 32 };

static std::vector<ScriptStep> Steps;
// Index of the first step not yet run. It only moves forward, so each step runs at most once,
// whether a poll or the program's exit reaches it.
static size_t NextStep;
static int PollsLeft;  // polls still to answer with the current input
// Atomic because the watchdog thread reads it while the program's thread counts.
static std::atomic<uint64_t> PollTicks;

// _exit runs no atexit handlers or static destructors and flushes no stdio, hence the two flushes
// first. That lets the watchdog thread end the process while the program's thread is still
// running.
[[noreturn]] static void finish(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(status);
}

static bool write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
  // Closing before the test pushes out buffered bytes, so a write that fails only at the flush
  // still counts as a failure.
  f.close();
  return bool(f);
}

static std::string hex6(uint32_t v) {
  // The mask keeps the value to six digits, which with the terminating zero take seven of the
  // eight bytes.
  char b[8];
  std::snprintf(b, sizeof b, "%06x", unsigned(v & 0xFFFFFF));
  return b;
}

static std::string state_report() {
  std::ostringstream s;
  s << "pointer: " << Ms.x << ' ' << Ms.y << ' ' << (Ms.shown ? "shown" : "hidden") << '\n';
  s << "range: " << Ms.x1 << ' ' << Ms.y1 << ' ' << Ms.x2 << ' ' << Ms.y2 << '\n';
  s << "pages: visual " << Gr.visual << " active " << Gr.active << '\n';
  s << "graphics: " << (Gr.display ? "on" : "off") << '\n';
  s << "text: " << (Tx.display ? "on" : "off") << '\n';
  s << "cursor: " << (Tx.cursor ? "on" : "off") << '\n';
  s << "fkey-line: " << (Tx.fkey_line ? "on" : "off") << '\n';
  s << "palette:";
  for (uint32_t c : Gr.palette) s << ' ' << hex6(c);
  s << '\n';
  s << "beeps: " << BellCount << '\n';
  return s.str();
}

static void run_output(const ScriptStep& s) {
  bool ok = true;
  switch (s.op) {
    case OP_SCREENSHOT: {
      // Static to keep a whole screen of pixels off the stack.
      static uint32_t frame[GR_WIDTH * GR_HEIGHT];
      frame_compose(frame, true, false);
      ok = png_write_frame(s.bytes.c_str(), frame) == 0;
      break;
    }
    case OP_TEXT:
      ok = write_bytes(s.bytes, tx_dump_text());
      break;
    case OP_ATTRS:
      ok = write_bytes(s.bytes, tx_dump_attrs());
      break;
    case OP_CG: {
      uint8_t dump[CG_STATE_BYTES];
      cg_user_dump(dump);
      ok = write_bytes(s.bytes, std::string(reinterpret_cast<char*>(dump), sizeof dump));
      break;
    }
    case OP_STATE:
      ok = write_bytes(s.bytes, state_report());
      break;
    default:
      break;
  }
  if (!ok) {
    std::fprintf(stderr, "line %d: cannot write %s\n", s.line, s.bytes.c_str());
    finish(2);
  }
}

static void run_input(const ScriptStep& s) {
  switch (s.op) {
    case OP_MOVE:
      ms_host_move(s.a, s.b);
      break;
    case OP_PRESS:
      ms_host_button(s.a, true);
      break;
    case OP_RELEASE:
      ms_host_button(s.a, false);
      break;
    case OP_KEYS:
      kb_host_keys(reinterpret_cast<const uint8_t*>(s.bytes.data()), int(s.bytes.size()));
      break;
    case OP_HOSTKEY:
      kb_host_shortcut(s.a);
      break;
    default:
      break;
  }
}

// Runs the output commands up to the next input command; false when the script is done.
static bool run_outputs() {
  // Stops at an input step without consuming it; the caller decides whether it runs.
  while (NextStep < Steps.size() && !script_step_is_input(Steps[NextStep]))
    run_output(Steps[NextStep++]);
  return NextStep < Steps.size();
}

// With PollsLeft at 0, a poll first runs the waiting outputs, which thus see what the program made
// of the previous input, and then applies the next input. Outputs at the head of the script run at
// the first poll, before any input.
static void headless_poll() {
  PollTicks.fetch_add(1, std::memory_order_relaxed);
  if (PollsLeft > 0) {
    PollsLeft--;
    return;
  }
  if (!run_outputs()) {
    // Has to come before finish, which leaves no exit handler to do it.
    machine_save_cg_state();
    std::fputs("end of script\n", stdout);
    finish(0);
  }
  // Steps marked with_previous join this one in the same poll, so the program sees them together.
  run_input(Steps[NextStep++]);
  while (NextStep < Steps.size() && Steps[NextStep].with_previous) run_input(Steps[NextStep++]);
  // With 32 this leaves 31: the next 31 polls return early and the one after them moves the script
  // on.
  PollsLeft = POLLS_PER_INPUT - 1;  // this poll is the first to see the new input
}

static void headless_exit(int code) {
  // Outputs due after the last input are still written when the program ends before its 32 polls
  // are up; from the next input on, the script is dropped.
  run_outputs();
  std::printf("exit %d\n", code);
  finish(code);
}

static void headless_bell() {
  std::fputs("beep\n", stdout);
  std::fflush(stdout);
}

static const FrontEnd HeadlessFrontEnd = {headless_poll, headless_exit, headless_bell};

// Ends the run when the program has made no poll for ten seconds.
static void watchdog() {
  using namespace std::chrono;
  // The time counts from the thread's start, so a program that never polls at all is caught too.
  uint64_t seen = PollTicks.load();
  auto since = steady_clock::now();
  for (;;) {
    // Sampling every 200 ms means a stall is noticed up to about that much after the ten seconds.
    std::this_thread::sleep_for(milliseconds(200));
    uint64_t now = PollTicks.load(std::memory_order_relaxed);
    if (now != seen) {
      seen = now;
      since = steady_clock::now();
    } else if (steady_clock::now() - since >= seconds(10)) {
      std::fputs("stalled\n", stderr);
      finish(3);
    }
  }
}

int fe_headless_load(const char* script_path, std::string* err) {
  std::ifstream f(script_path, std::ios::binary);
  if (!f) {
    *err = std::string("mikeron: cannot read the script ") + script_path;
    return -1;
  }
  std::ostringstream text;
  text << f.rdbuf();
  return script_parse(text.str(), &Steps, err);
}

void fe_headless_start() {
  Fe = &HeadlessFrontEnd;
  // Detached because the loop has no end of its own; the thread goes with the process.
  std::thread(watchdog).detach();
}
