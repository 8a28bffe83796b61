// Message boxes: scripted answers for tests, and a box with no display to show it on.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/Win32Dialog.h"

namespace {

TEST(MessageBoxTest, ScriptedBoxesAreRecordedAndAnsweredInTurnThenAnswerZero) {
  PlatformScriptMessageBoxes({IDYES, IDNO});
  EXPECT_EQ(IDYES, MessageBoxA(nullptr, "first", "Title", MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(IDNO, MessageBoxA(nullptr, "second", "Title", MB_YESNO));
  EXPECT_EQ(0, MessageBoxA(nullptr, "third", "Title", MB_OK));
  const auto records = PlatformScriptedMessageBoxes();
  ASSERT_EQ(3u, records.size());
  EXPECT_EQ("first", records[0].text);
  EXPECT_EQ("Title", records[0].caption);
  EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), records[0].type);
  PlatformStopScriptingMessageBoxes();
}

// A box nobody could see is no answer, and its words must not be lost with it.
TEST(MessageBoxTest, ABoxWithNoDisplayAnswersZeroAndWritesItsWordsToTheErrorStream) {
  // No window system to reach, whatever the machine running the test has.
  SDL_setenv("DISPLAY", "", 1);
  SDL_setenv("WAYLAND_DISPLAY", "", 1);
  testing::internal::CaptureStderr();
  const int answer = MessageBoxA(nullptr, "The desktop is too small.\nPlay in full screen?", "Game", MB_YESNO);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(0, answer);
  EXPECT_NE(std::string::npos, written.find("Game: The desktop is too small.\nPlay in full screen?\n")) << written;
}

}  // namespace
