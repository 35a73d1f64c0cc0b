// SPDX-License-Identifier: MIT
// The close button's question and the signals that end the window's run.
#include "frontends/fe_window_close.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/sys.h"

static std::atomic<int> Signal;
// The main thread takes no signal at a poll: the window is still starting, or the dialog is up.
static std::atomic<bool> Unpolled = true;
static int Pipe[2] = {-1, -1};
static Uint32 WakeEvent;

static std::atomic<pid_t> Waiter;  // the thread that waits for the signals, once it does

// Until the waiter is there, a signal ends the start at once. A thread SDL started meanwhile
// takes the signals unblocked: it hands each one to the waiter.
static void on_signal(int sig) {
  pid_t waiter = Waiter.load();
  if (waiter == 0) _exit(128 + sig);
  syscall(SYS_tgkill, getpid(), waiter, sig);
}

static void wait_signals(sigset_t set) {
  Waiter.store(pid_t(syscall(SYS_gettid)));
  for (;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    // Before the first poll nothing has changed, and while the dialog is up the state was
    // written at the poll that took the close: nothing is lost by ending here.
    if (Unpolled.load()) _exit(128 + sig);
    Signal.store(sig);
    char b = 1;
    if (write(Pipe[1], &b, 1) < 0) {
      // The pipe is full: a byte already waits there.
    }
    SDL_Event e = {};
    e.type = WakeEvent;
    SDL_PushEvent(&e);  // wakes SDL's own wait where the display is no X connection
  }
}

static sigset_t close_set() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

// A handler, not yet the waiting thread: while the process has one thread, the C library's
// stdio takes no locks, and Xlib reads the input method's compose table a byte at a time.
void close_signals_start() {
  struct sigaction sa = {};
  sa.sa_handler = on_signal;
  sigfillset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
  if (pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) Pipe[0] = Pipe[1] = -1;
}

void close_signals_polled() {
  sigset_t set = close_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  WakeEvent = SDL_RegisterEvents(1);
  std::thread(wait_signals, set).detach();
  Unpolled.store(false);
}

int close_signal() {
  return Signal.load();
}

int close_signal_fd() {
  return Pipe[0];
}

// The language of the user's messages, as POSIX orders the variables.
static bool japanese() {
  for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* s = std::getenv(v);
    if (s && *s) return std::strncmp(s, "ja", 2) == 0;
  }
  return false;
}

enum { GO_BACK, QUIT };

bool close_confirmed(SDL_Window* win) {
  if (!sys_document_unsaved()) return true;
  bool ja = japanese();
  // Return and Escape both go back: only a deliberate choice loses the changes.
  const SDL_MessageBoxButtonData buttons[] = {
      {0, QUIT, ja ? "終了する" : "Quit anyway"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, GO_BACK,
       ja ? "戻る" : "Go back"},
  };
  SDL_MessageBoxData box = {};
  box.flags = SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.window = win;
  box.title = ja ? "mikeron の終了" : "Quit mikeron?";
  box.message = ja ? "ユーザー文字の変更がフォントファイルにセーブされていません。"
                     "終了しますか？"
                   : "The changes to the user characters are not saved in a font file. "
                     "Quit anyway?";
  box.numbuttons = 2;
  box.buttons = buttons;
  int choice = GO_BACK;
  Unpolled.store(true);
  int shown = SDL_ShowMessageBox(&box, &choice);
  Unpolled.store(false);
  if (shown != 0) {
    std::fprintf(stderr, "mikeron: cannot ask before closing (%s); quit with FILE, 終了\n",
                 SDL_GetError());
    return false;
  }
  return choice == QUIT;
}
