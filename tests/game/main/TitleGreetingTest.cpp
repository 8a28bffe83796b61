// The title's greeting after the profile dialogs, in the whole game on the shipped data driven by posted
// input: the welcome band of the presented frame names the current profile, also right after the current
// profile was deleted from the profile list.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "RouteDriver.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateMgr.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/screens/TitleState.h"
#include "game/screens/UserListState.h"
#include "platform/DDraw.h"
#include "platform/Win32Window.h"

namespace startup_test {
namespace {

// The band the welcome text is written in (centred on (512, 640), 150 by 22 either side), above the
// change-profile button below it.
constexpr int kBandLeft = 362, kBandRight = 662, kBandTop = 618, kBandBottom = 650;

class TitleGreeting : public RouteDriver {
protected:
  std::function<bool()> In(int state) {
    return [this, state] { return CurrentStateId() == state; };
  }
  // The welcome band of the last presented frame, the cursor taken off the buttons first and the title
  // left to settle.
  std::vector<uint32_t> WelcomeBand() {
    MoveTo(100, 300);
    for (int i = 0; i < 40; ++i) Frame();
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> band;
    if (!PlatformDDrawReadPresentedFrame(g_hMainWnd, &width, &height, &pixels) || width < kBandRight ||
        height < kBandBottom)
      return band;
    for (int y = kBandTop; y < kBandBottom; ++y)
      for (int x = kBandLeft; x < kBandRight; ++x) band.push_back(pixels[static_cast<size_t>(y) * width + x]);
    return band;
  }
};

TEST_F(TitleGreeting, DeletingTheCurrentProfileGreetsTheProfileLeft) {
  ASSERT_TRUE(Launch("[Net]\nNoCommunication=1\n"));
  ASSERT_TRUE(Until("the title", 600, In(kStateTitle), [this] {
    if (idle >= 20) Key(SDLK_SPACE);
  }));
  // The town's opening (the falling logo, the rising house) is over before the band is read.
  for (int i = 0; i < 200; ++i) Frame();
  const std::string first = g_CurrentUser.Name;
  const std::vector<uint32_t> greetingFirst = WelcomeBand();
  ASSERT_FALSE(greetingFirst.empty());

  // A second profile made through the list and the name dialog becomes the current one.
  ASSERT_TRUE(Until("the profile list", 600, In(kStateUserList), [this] {
    if (idle >= 20 && CurrentStateId() == kStateTitle) ClickControl(kCmdTitleChangeProfile);
  }));
  ASSERT_TRUE(Until("the name dialog", 600, In(kStateUserName), [this] {
    if (idle >= 20 && CurrentStateId() == kStateUserList) ClickControl(kCmdUserListNew);
  }));
  for (int i = 0; i < 20; ++i) Frame();
  Type("Robin");
  Key(SDLK_RETURN);
  ASSERT_TRUE(Until("the title with Robin", 600, [this] {
    return CurrentStateId() == kStateTitle && std::string(g_CurrentUser.Name) == "Robin";
  }));
  EXPECT_NE(WelcomeBand(), greetingFirst) << "the band names the profile";

  // Robin deleted from the list (Yes to the question): the first profile is current and greeted.
  ASSERT_TRUE(Until("Robin deleted", 1200, [] { return g_UserMgr.GetCount() == 1; }, [this] {
    if (idle < 20) return;
    if (CurrentStateId() == kStateTitle)
      ClickControl(kCmdTitleChangeProfile);
    else if (CurrentStateId() == kStateUserList)
      ClickControl(kCmdUserListDelete);
    else if (CurrentStateId() == kStateMessageBox)
      Key(SDLK_y);
  }));
  ASSERT_TRUE(Until("the title", 600, In(kStateTitle)));
  EXPECT_EQ(std::string(g_CurrentUser.Name), first);
  EXPECT_EQ(WelcomeBand(), greetingFirst) << "the title still greets the deleted profile";
  SaveScreen((startFolder / "title-after-deletion.png").string());
}

}  // namespace
}  // namespace startup_test
