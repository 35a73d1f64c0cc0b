// SPDX-License-Identifier: MIT
// The window's bell: a short tone through the host's audio, silent where there is none.
#pragma once
#include <cstdint>

// Sounds one tone, after any tone still playing; the first bell opens the device.
void fe_window_audio_bell();
// Called at every poll: closes the device a while after the last tone, so that no audio
// thread runs while the machine is idle.
void fe_window_audio_poll(uint64_t now_ms);
// Milliseconds until fe_window_audio_poll has work to do, or -1 when it has none.
int fe_window_audio_wake(uint64_t now_ms);
void fe_window_audio_stop();
