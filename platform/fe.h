// SPDX-License-Identifier: MIT
// The verbs every front end offers the machine; the services never know which front end runs.
#pragma once

struct FrontEnd {
  // Called at every poll of the mouse or the keyboard, after the machine's own poll work.
  // The headless machine takes its script here, the window its host events.
  void (*poll)();
  // Ends the run with the exit status; must not return.
  void (*exit)(int code);
  // One bell; the machine has already counted it.
  void (*bell)();
};

// The front end in use; the null front end (no input, no output) until one is installed.
extern const FrontEnd* Fe;
extern const FrontEnd NullFrontEnd;
