// SPDX-License-Identifier: MIT
// The mouse driver, the type-ahead buffer and the bell, called as the program calls them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/bell.h"
#include "platform/fe.h"
#include "platform/frame.h"
#include "platform/gr.h"
#include "platform/kb.h"
#include "platform/machine.h"
#include "platform/ms.h"
#include "platform/tx.h"

struct Poll {
  int16_t x, y, left, right;
};

static Poll poll_mouse() {
  Poll p;
  ms_get_state(&p.x, &p.y, &p.left, &p.right);
  return p;
}

class Mouse : public testing::Test {
 protected:
  void SetUp() override {
    ms_power_on(true);
    ASSERT_NE(0, ms_reset());
  }
};

TEST_F(Mouse, ResetAndPowerOn) {
  ms_show();
  ms_set_range(10, 10, 20, 20);
  ms_host_move(15, 15);
  EXPECT_NE(0, ms_reset());
  EXPECT_FALSE(Ms.shown);
  EXPECT_EQ(320, Ms.x);
  EXPECT_EQ(200, Ms.y);
  EXPECT_EQ(0, Ms.x1);
  EXPECT_EQ(0, Ms.y1);
  EXPECT_EQ(639, Ms.x2);
  EXPECT_EQ(399, Ms.y2);
  ms_power_on(false);
  EXPECT_EQ(0, ms_reset());
}

TEST_F(Mouse, RangeTakesCornersInAnyOrderAndHoldsThePointer) {
  const struct {
    int x1, y1, x2, y2;
    int px, py;  // where the pointer at (320, 200) ends up
  } cases[] = {
      {100, 50, 200, 150, 200, 150},  {200, 150, 100, 50, 200, 150},  {200, 50, 100, 150, 200, 150},
      {100, 150, 200, 50, 200, 150},  {400, 300, 500, 350, 400, 300}, {0, 0, 639, 399, 320, 200},
      {320, 200, 320, 200, 320, 200}, {-50, -50, 900, 900, 320, 200},  // kept on the screen
  };
  for (const auto& c : cases) {
    ms_reset();
    ms_set_range(c.x1, c.y1, c.x2, c.y2);
    EXPECT_LE(Ms.x1, Ms.x2);
    EXPECT_LE(Ms.y1, Ms.y2);
    EXPECT_EQ(std::max(0, std::min(c.x1, c.x2)), Ms.x1);
    EXPECT_EQ(std::min(399, std::max(c.y1, c.y2)), Ms.y2);
    Poll p = poll_mouse();
    EXPECT_EQ(c.px, p.x) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_EQ(c.py, p.y) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // the host pointer and the program's own moves stay inside too
    ms_host_move(-1000, 1000);
    EXPECT_EQ(Ms.x1, poll_mouse().x);
    EXPECT_EQ(Ms.y2, poll_mouse().y);
    ms_set_pos(5000, -5000);
    EXPECT_EQ(Ms.x2, poll_mouse().x);
    EXPECT_EQ(Ms.y1, poll_mouse().y);
  }
}

TEST_F(Mouse, ShowAndHideDoNotNest) {
  ms_hide();
  ms_hide();
  ms_hide();
  ms_show();
  EXPECT_TRUE(Ms.shown);
  ms_show();
  ms_show();
  ms_hide();
  EXPECT_FALSE(Ms.shown);
  ms_set_cursor(0);
  EXPECT_FALSE(Ms.shown);
}

// Each poll takes at most one button change, so a quick click is seen down and then up.
TEST_F(Mouse, QueuedButtonChangesAreSeenOnePerPoll) {
  const struct {
    std::vector<std::pair<int, bool>> changes;  // (button, down) between two polls
    std::vector<std::pair<int, int>> polls;     // (left, right) seen by the polls that follow
  } cases[] = {
      // an instant click: the press is seen by two polls, whatever the host batched
      {{{0, true}, {0, false}}, {{1, 0}, {1, 0}, {0, 0}, {0, 0}}},
      {{{1, true}, {1, false}}, {{0, 1}, {0, 1}, {0, 0}}},
      {{{0, true}, {0, false}, {0, true}}, {{1, 0}, {1, 0}, {0, 0}, {1, 0}, {1, 0}}},
      {{{0, true}, {1, true}, {0, false}, {1, false}}, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {{{0, true}, {0, false}, {1, true}, {1, false}},
       {{1, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 1}, {0, 0}}},
      {{{0, true}, {0, true}, {0, false}},
       {{1, 0}, {1, 0}, {0, 0}}},  // a repeated press is no change
      {{{0, false}}, {{0, 0}}},    // nor a release of an idle button
  };
  for (const auto& c : cases) {
    ms_power_on(true);
    ms_reset();
    for (auto [b, down] : c.changes) ms_host_button(b, down);
    for (size_t i = 0; i < c.polls.size(); i++) {
      Poll p = poll_mouse();
      EXPECT_EQ(c.polls[i].first, p.left) << "case " << &c - cases << " poll " << i;
      EXPECT_EQ(c.polls[i].second, p.right) << "case " << &c - cases << " poll " << i;
    }
  }
}

// A press that comes in one batch with a move waits until two polls have seen the pointer at
// its new place with the button up, so that a loop that follows the pointer there has handed
// over to the one under it; the whole click is over well within the 32 polls of an input change.
TEST_F(Mouse, APressThatCameWithAMoveIsSeenWhereThePointerWasSeen) {
  const struct {
    int x, y;                // the move before the press, in the same batch
    std::vector<int> lefts;  // the left button seen by the polls that follow
  } cases[] = {
      {100, 150, {0, 0, 1, 1, 0}},  // a tap somewhere new
      {320, 200, {1, 1, 0}},        // a move to where the pointer already is is no move
  };
  for (const auto& c : cases) {
    ms_power_on(true);
    ms_reset();
    poll_mouse();
    ms_host_move(c.x, c.y);
    ms_host_button(0, true);
    ms_host_button(0, false);
    for (size_t i = 0; i < c.lefts.size(); i++) {
      Poll p = poll_mouse();
      EXPECT_EQ(c.x, p.x) << c.x << " poll " << i;
      EXPECT_EQ(c.y, p.y) << c.x << " poll " << i;
      EXPECT_EQ(c.lefts[i], p.left) << c.x << " poll " << i;
    }
    EXPECT_EQ(0, Ms.count) << c.x;
  }
}

// A press the program has already seen twice is held no longer: its release is seen at once.
TEST_F(Mouse, AReleaseAfterAHeldPressIsSeenAtTheNextPoll) {
  for (int b = 0; b < 2; b++) {
    const struct { int polls_held; } cases[] = {{2}, {3}, {40}};
    for (const auto& c : cases) {
      ms_power_on(true);
      ms_reset();
      ms_host_button(b, true);
      for (int i = 0; i < c.polls_held; i++) poll_mouse();
      ms_host_button(b, false);
      Poll p = poll_mouse();
      EXPECT_EQ(0, b ? p.right : p.left) << "button " << b << " held " << c.polls_held;
      EXPECT_EQ(0, Ms.count);
    }
  }
}

TEST_F(Mouse, AFloodOfChangesEndsWhereTheHostLeftTheButtons) {
  for (int i = 0; i < 301; i++) ms_host_button(0, i % 2 == 0);  // ends pressed
  ms_host_button(1, true);
  Poll p{};
  for (int i = 0; i < 200; i++) p = poll_mouse();
  EXPECT_EQ(1, p.left);
  EXPECT_EQ(1, p.right);
  EXPECT_EQ(0, Ms.count);
}

TEST_F(Mouse, EveryStateReadIsAPoll) {
  uint64_t before = machine_poll_count();
  poll_mouse();
  kb_poll();
  EXPECT_EQ(before + 2, machine_poll_count());
}

// The pointer is the machine's own drawing: only in frames that ask for it, only when shown.
TEST_F(Mouse, PointerIsDrawnWhenShownAndClippedAtTheEdge) {
  gr_power_on();
  tx_power_on();
  Tx.display = false;
  gr_remap_palette(0, 0x050505);
  uint32_t back = 0x555555;
  std::vector<uint32_t> frame(GR_WIDTH * GR_HEIGHT);
  auto pointer_pixels = [&](int x0, int y0) {
    int n = 0;
    for (int y = y0; y < y0 + 24 && y < GR_HEIGHT; y++)
      for (int x = x0; x < x0 + 16 && x < GR_WIDTH; x++) n += frame[y * GR_WIDTH + x] != back;
    return n;
  };
  ms_host_move(100, 100);
  frame_compose(frame.data(), true, true);
  EXPECT_EQ(0, pointer_pixels(100, 100)) << "hidden";
  ms_show();
  frame_compose(frame.data(), true, false);
  EXPECT_EQ(0, pointer_pixels(100, 100)) << "not asked for";
  frame_compose(frame.data(), true, true);
  EXPECT_GT(pointer_pixels(100, 100), 40);
  EXPECT_EQ(0x000000u, frame[100 * GR_WIDTH + 100]) << "the tip sits on the position";
  EXPECT_EQ(back, frame[99 * GR_WIDTH + 100]);
  EXPECT_EQ(back, frame[100 * GR_WIDTH + 99]);
  bool white = false, black = false;
  for (int y = 100; y < 124; y++)
    for (int x = 100; x < 116; x++) {
      white |= frame[y * GR_WIDTH + x] == 0xFFFFFF;
      black |= frame[y * GR_WIDTH + x] == 0x000000;
    }
  EXPECT_TRUE(white && black) << "white with a black outline";
  ms_host_move(639, 399);
  frame_compose(frame.data(), true, true);
  EXPECT_EQ(0x000000u, frame[399 * GR_WIDTH + 639]);
  EXPECT_EQ(back, frame[0]) << "nothing wraps round";
}

TEST(Keyboard, TypeAheadBuffer) {
  kb_power_on();
  EXPECT_EQ(0, kb_poll());
  for (uint8_t b : {uint8_t('y'), uint8_t(0x82), uint8_t(0xA0), uint8_t(0x0D)}) kb_host_key(b);
  EXPECT_EQ(4, kb_pending());
  EXPECT_EQ('y', kb_poll());
  EXPECT_EQ(0x82, kb_poll());  // a two-byte character arrives as its two bytes, in order
  EXPECT_EQ(0xA0, kb_poll());
  EXPECT_EQ(0x0D, kb_poll());
  EXPECT_EQ(0, kb_poll());
  kb_host_key('a');
  kb_host_key('b');
  kb_flush();
  EXPECT_EQ(0, kb_pending());
  EXPECT_EQ(0, kb_poll());
}

TEST(Keyboard, AFullBufferDropsWhatComesAfterAndWrapsRound) {
  kb_power_on();
  for (int round = 0; round < 3; round++) {
    for (int i = 0; i < 300; i++) kb_host_key(uint8_t(1 + (i + round) % 200));
    EXPECT_EQ(256, kb_pending());
    for (int i = 0; i < 256; i++) ASSERT_EQ(1 + (i + round) % 200, kb_poll()) << i;
    EXPECT_EQ(0, kb_poll());
    kb_host_key('q');  // the ring's start has moved on
    EXPECT_EQ('q', kb_poll());
  }
}

// A two-byte key goes in whole or not at all, so a full buffer never ends in half a character.
TEST(Keyboard, AKeyPressGoesInWholeOrNotAtAll) {
  kb_power_on();
  for (int i = 0; i < 255; i++) kb_host_key('a');
  const uint8_t kanji[2] = {0x8A, 0xBF};
  kb_host_keys(kanji, 2);
  EXPECT_EQ(255, kb_pending());
  const uint8_t y[1] = {'y'};
  kb_host_keys(y, 1);
  EXPECT_EQ(256, kb_pending());
  for (int i = 0; i < 255; i++) kb_poll();
  EXPECT_EQ('y', kb_poll());
  kb_host_keys(kanji, 2);
  EXPECT_EQ(0x8A, kb_poll());
  EXPECT_EQ(0xBF, kb_poll());
}

// A front end that posts input from inside the poll, as the window and the headless machine do.
static int TestBells;
static void posting_poll() {
  if (kb_pending() == 0) kb_host_key('k');
  ms_host_button(0, true);
}
static void test_exit(int) {}
static void test_bell() {
  TestBells++;
}
static const FrontEnd TestFrontEnd = {posting_poll, test_exit, test_bell};

TEST(FrontEndInput, InputPostedAtThePollIsSeenByThatPoll) {
  const FrontEnd* saved = Fe;
  Fe = &TestFrontEnd;
  kb_power_on();
  ms_power_on(true);
  ms_reset();
  EXPECT_EQ('k', kb_poll());
  EXPECT_EQ(1, poll_mouse().left);
  int before = BellCount;
  TestBells = 0;
  beep();
  beep();
  EXPECT_EQ(before + 2, BellCount);
  EXPECT_EQ(2, TestBells);
  Fe = saved;
}
