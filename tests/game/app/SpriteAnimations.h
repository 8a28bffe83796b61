// Animations built as the game's, and what an animated sprite shows over a run of frames.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/SpriteFixture.h"

// The looping cycle the game's animations share: a step forward every ms milliseconds, for ever.
inline fixtures::Bytes CycleAni(int16_t ms) { return BuildAni({{.command = 1, .duration = ms}}); }

// A state icon's reminder as the game's: rests on frame 12 for holdMs, swells to frame 20 and back to 14,
// and starts again.
inline fixtures::Bytes ReminderAni(int16_t holdMs) {
  return BuildAni({{.command = 3, .frameArg = 12, .duration = holdMs},
                   {.command = 3, .frameArg = 14, .duration = 60},
                   {.command = 3, .frameArg = 16, .duration = 60},
                   {.command = 3, .frameArg = 18, .duration = 60},
                   {.command = 3, .frameArg = 20, .duration = 90},
                   {.command = 3, .frameArg = 17, .duration = 60},
                   {.command = 3, .condition = 8, .frameArg = 14, .duration = 60}});
}

// The frames a sprite showed while `advance` ran `calls` times: its frame after each call (-1 while
// hidden), a value held over several calls kept once.
template <typename Advance>
std::vector<int> ShownFrames(const CZekSprite* s, int calls, Advance advance) {
  std::vector<int> shown;
  for (int i = 0; i < calls; ++i) {
    advance();
    const int now = (s->m_drawFlags & kDrawHidden) != 0 ? -1 : s->m_frameIndex;
    if (shown.empty() || shown.back() != now) shown.push_back(now);
  }
  return shown;
}

// Whether `shown` holds the frames one after the other somewhere.
inline ::testing::AssertionResult ShowsInTurn(const std::vector<int>& shown, const std::vector<int>& frames) {
  if (std::search(shown.begin(), shown.end(), frames.begin(), frames.end()) != shown.end())
    return ::testing::AssertionSuccess();
  std::string seen;
  for (int frame : shown) seen += ' ' + std::to_string(frame);
  return ::testing::AssertionFailure() << "it showed" << seen;
}
