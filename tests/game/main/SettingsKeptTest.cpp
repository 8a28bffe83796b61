// The whole game started on a settings file it cannot take as it is, as a player's machine may hold one: a file
// another account owns (the game run once under sudo leaves it so), which the game cannot read, and a file in
// UTF-16 that an editor or a torn write cut in the middle of a character. Neither loses what it holds: the one
// the game cannot read is left byte for byte and the player is told once that nothing can be saved; the cut one
// is kept as it was beside itself and then saved as read, so what the player sets is there after a restart, and
// the player is told nothing false about the disk.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RouteDriver.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/screens/GameSlider.h"
#include "game/screens/OptionsState.h"
#include "game/screens/TitleState.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32Profile.h"
#include "platform/Win32User.h"

namespace startup_test {
namespace {

// Ann, with the tutorial passed and level 4 open, as her settings file holds her.
const char kAnn[] =
    "[Misc]\r\nNumUsers=1\r\nDefaultUserGuid=0a000000-0000-4000-8000-00000000000a\r\n"
    "[User0]\r\nName=Ann\r\nScoreName=Ann\r\nGuid=0a000000-0000-4000-8000-00000000000a\r\nAllLevelStatus=02221\r\n"
    "DisableTips=1\r\n";
const char kStart[] = "[Internal]\r\nEnableLogging=1\r\n[Display]\r\nFullScreen=0\r\n[Net]\r\nNoCommunication=1\r\n";

// The bytes of a UTF-16 LE text after its byte-order mark (the text is ASCII).
std::string Utf16(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  for (char c : text) bytes += std::string{c, '\0'};
  return bytes;
}

class SettingsKept : public RouteDriver {
protected:
  void SetUp() override {
    RouteDriver::SetUp();
    PlatformSetLoginNameOverride(true, "Marlow");
  }
  void TearDown() override {
    PlatformSetProfileReadRefused(nullptr);
    PlatformSetLoginNameOverride(false, nullptr);
    RouteDriver::TearDown();
  }
  static std::string Text(const char* key) {
    char text[2048];
    GetLocText(key, text, sizeof(text), "");
    return text;
  }
  // One frame, the drawn boxes counted as each opens and answered with OK.
  void FrameAnsweringBoxes() {
    const bool open = CurrentStateId() == kStateMessageBox;
    if (open && !boxOpen) shown.push_back(g_MessageBoxRequest.body);
    boxOpen = open;
    if (open && idle >= 10) Key(SDLK_RETURN);
    Frame();
  }
  int Shown(const char* key) const {
    int count = 0;
    for (const std::string& body : shown) count += body == Text(key) ? 1 : 0;
    return count;
  }
  bool ToTitle() {
    for (int i = 0; i < 600; ++i) {
      if (CurrentStateId() == kStateTitle && !boxOpen && idle >= 20) return true;
      if (idle >= 20 && CurrentStateId() != kStateTitle && CurrentStateId() != kStateMessageBox) Key(SDLK_SPACE);
      FrameAnsweringBoxes();
    }
    ADD_FAILURE() << Report("the title");
    return false;
  }
  // Options opened from the title, the effects volume set a quarter of the way along, OK; back on the title after
  // some frames. The volume set, or -1.
  int SetTheEffectsVolume() {
    if (!Until("the options", 600, [this] { return CurrentStateId() == kStateOptions; }, [this] {
          if (idle >= 20 && CurrentStateId() == kStateTitle) ClickControl(kCmdTitleOptions);
        }))
      return -1;
    auto* options = dynamic_cast<COptionsState*>(g_GameStateMgr.GetCurrentGameState());
    if (!Until("the slider", 100, [&] { return options != nullptr && options->GetEffectsSlider() != nullptr; }))
      return -1;
    const RECT r = options->GetEffectsSlider()->m_rect;
    Click(r.left + (r.right - r.left) / 4, (r.top + r.bottom) / 2);
    for (int i = 0; i < 5; ++i) Frame();
    const int volume = options->GetEffectsVolume();
    Key(SDLK_RETURN);
    for (int i = 0; i < 100; ++i) FrameAnsweringBoxes();
    return ToTitle() ? volume : -1;
  }
  // The title's Exit, until the game has ended.
  void ExitFromTheTitle() {
    EXPECT_TRUE(ClickControl(kCmdTitleExit));
    FinishRun();
  }
  // The system boxes shown at the exit that name what could not be saved.
  static std::vector<std::string> ExitBoxes() {
    std::vector<std::string> texts;
    for (const PlatformMessageBoxRecord& box : PlatformScriptedMessageBoxes())
      if (box.text.find(Text("ERROR_EXIT_UNSAVED")) != std::string::npos) texts.push_back(box.text);
    return texts;
  }
  int DebugLinesWith(const std::string& part) const {
    int count = 0;
    for (const std::string& line : debugLines) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
  }

  std::vector<std::string> shown;  // the drawn boxes' texts, as each opened
  bool boxOpen = false;
};

// A settings file the game cannot read (the read refused as another account's file of mode 0600 refuses it): the
// start greets a profile of its own, the player is told once that nothing can be saved (and not that the disk may
// be full), the options set and the exit write nothing over the file, the exit adds no box to what was told, and
// each refused write is logged. With the file readable again, the next start greets Ann with her progress.
TEST_F(SettingsKept, AFileTheGameCannotReadIsLeftByteForByteAndThePlayerIsToldOnce) {
  const std::string text = std::string(kStart) + kAnn;
  WriteSettings(text);
  PlatformSetProfileReadRefused(SettingsFile().string().c_str());
  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(ToTitle());
  EXPECT_STRNE(g_CurrentUser.Name, "Ann");
  EXPECT_EQ(Shown("ERROR_SETTINGS_UNREADABLE"), 1);
  ASSERT_GE(SetTheEffectsVolume(), 0);
  for (int i = 0; i < 100; ++i) FrameAnsweringBoxes();
  ExitFromTheTitle();

  EXPECT_EQ(ReadFile(SettingsFile()), text) << "the settings file the game could not read was written over";
  EXPECT_EQ(Shown("ERROR_SETTINGS_UNREADABLE"), 1) << "told more than once";
  EXPECT_EQ(Shown("ERROR_SAVES_FAILING"), 0) << "told that the disk may be full";
  EXPECT_TRUE(ExitBoxes().empty()) << ExitBoxes().front();
  EXPECT_GE(DebugLinesWith("cannot be read; it is left as it is"), 2) << "the start's write and the options' each";
  for (const auto& entry : std::filesystem::directory_iterator(DataFolder()))
    EXPECT_EQ(entry.path().filename().string().find(".new."), std::string::npos) << entry.path();

  PlatformSetProfileReadRefused(nullptr);
  shown.clear();
  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(ToTitle());
  EXPECT_STREQ(g_CurrentUser.Name, "Ann");
  EXPECT_TRUE(g_CurrentUser.IsLevelPassed(3));
  EXPECT_TRUE(shown.empty()) << shown.front();
}

// A settings file in UTF-16 cut in the middle of a character (an odd byte at its end): the start reads it, the
// player is told nothing, the volume set in the options is on the disk in the file's own form, the file as it was
// is kept beside it byte for byte, and the next start greets Ann with the volume set.
TEST_F(SettingsKept, AUtf16FileCutInACharacterIsKeptAsItWasAndWhatIsSetIsSaved) {
  const std::string bytes = Utf16(std::string(kStart) + "[Audio]\r\nEffectsVolume=100\r\n" + kAnn) + "\x0A";
  WriteSettings(bytes);
  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(ToTitle());
  EXPECT_STREQ(g_CurrentUser.Name, "Ann");
  const int volume = SetTheEffectsVolume();
  ASSERT_GE(volume, 0);
  ASSERT_LT(volume, 60);
  for (int i = 0; i < 100; ++i) FrameAnsweringBoxes();
  ExitFromTheTitle();

  EXPECT_TRUE(shown.empty()) << shown.front();
  EXPECT_TRUE(ExitBoxes().empty()) << ExitBoxes().front();
  EXPECT_EQ(ReadFile(SettingsFile().string() + ".damaged.bak"), bytes) << "the file as it was is not kept";
  const std::string after = ReadFile(SettingsFile());
  EXPECT_EQ(after.substr(0, 2), "\xFF\xFE") << "the file is no longer UTF-16 of its byte order";
  EXPECT_NE(after.find(Utf16("EffectsVolume=" + std::to_string(volume) + "\r\n").substr(2)), std::string::npos)
      << "the volume set is not on the disk";

  g_soundEffectsVolume = 100;
  ASSERT_TRUE(Relaunch());
  ASSERT_TRUE(ToTitle());
  EXPECT_STREQ(g_CurrentUser.Name, "Ann");
  EXPECT_TRUE(g_CurrentUser.IsLevelPassed(3));
  EXPECT_EQ(g_soundEffectsVolume, volume);
  EXPECT_TRUE(shown.empty()) << shown.front();
}

}  // namespace
}  // namespace startup_test
