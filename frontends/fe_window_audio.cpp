// SPDX-License-Identifier: MIT
// The window's bell: a 2 kHz square wave of 100 ms queued to an SDL audio device.
#include "frontends/fe_window_audio.h"

#include <SDL.h>

#include <algorithm>

enum {
  TONE_HZ = 2000,
  TONE_MS = 100,
  GAP_MS = 30,       // silence after a tone, so that two bells in a row are heard as two
  BACKLOG_MS = 600,  // bells beyond this much queued sound are dropped, not saved up
  LINGER_MS = 1000,  // the device stays open this long after the last tone ends
  // Opening a device may take a while: after a failure, bells stay silent this long rather
  // than each one waiting for another failure.
  RETRY_MS = 10000,
  MAX_RATE = 192000,
};

static SDL_AudioDeviceID Dev;  // open only while a tone plays, and a little after
static int Rate;               // samples a second of the open device
static uint64_t CloseAt;       // when the device may close
static uint64_t RetryAt;       // a device that would not open is not asked again before this
static int16_t Tone[MAX_RATE * (TONE_MS + GAP_MS) / 1000];

static bool open_device() {
  if (SDL_GetTicks64() < RetryAt) return false;
  RetryAt = SDL_GetTicks64() + RETRY_MS;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  Dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (Dev == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Rate = std::clamp(have.freq, 8000, int(MAX_RATE));
  RetryAt = 0;
  return true;
}

static void close_device() {
  SDL_CloseAudioDevice(Dev);
  Dev = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Audio costs while it is up, even silent: an open device keeps a thread waking, and some
// drivers watch for new devices all the time; opening one may take a tenth of a second. So the
// audio comes up at a bell, never at start, and goes down again once the bell has long been
// heard.
void fe_window_audio_bell() {
  if (Dev == 0 && !open_device()) return;
  uint32_t bytes_per_ms = uint32_t(Rate) * sizeof(int16_t) / 1000;
  if (SDL_GetQueuedAudioSize(Dev) > BACKLOG_MS * bytes_per_ms) return;
  int tone = Rate * TONE_MS / 1000, total = Rate * (TONE_MS + GAP_MS) / 1000;
  // Half a period is Rate / (2 * TONE_HZ) samples, rarely a whole number: count in units of
  // 1 / (2 * TONE_HZ) samples so that the pitch stays exact.
  for (int i = 0; i < total; i++) {
    bool high = (int64_t(i) * 2 * TONE_HZ / Rate) % 2 == 0;
    Tone[i] = i < tone ? (high ? 4000 : -4000) : 0;
  }
  SDL_QueueAudio(Dev, Tone, uint32_t(total) * sizeof(int16_t));
  SDL_PauseAudioDevice(Dev, 0);
  uint64_t queued_ms = SDL_GetQueuedAudioSize(Dev) / std::max(bytes_per_ms, 1u);
  CloseAt = SDL_GetTicks64() + queued_ms + LINGER_MS;
}

void fe_window_audio_poll(uint64_t now_ms) {
  if (Dev == 0 || now_ms < CloseAt) return;
  if (SDL_GetQueuedAudioSize(Dev) != 0) {
    CloseAt = now_ms + LINGER_MS;
    return;
  }
  close_device();
}

int fe_window_audio_wake(uint64_t now_ms) {
  if (Dev == 0) return -1;
  return now_ms >= CloseAt ? 0 : int(CloseAt - now_ms);
}

void fe_window_audio_stop() {
  if (Dev != 0) close_device();
}
