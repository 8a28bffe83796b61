// The play simulation tells the play screen what changed only through its view: with a view of the test's
// own set, the calls arrive there; without one, the base view shows nothing and answers "no". This test
// links the play simulation alone: no play screen, no menus, no wiring.
#include "game/play/PlayView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/Player.h"
#include "game/play/PlotActions.h"

namespace {

class RecordingView : public IPlayView {
public:
  void ShowBarMenu(int menu, bool deferred) override {
    calls.push_back("menu " + std::to_string(menu) + (deferred ? " deferred" : ""));
  }
  void MarkBarForRefresh() override { calls.push_back("refresh"); }
  std::vector<std::string> calls;
};

class PlayViewTest : public ::testing::Test {
protected:
  void TearDown() override { SetPlayView(nullptr); }
};

TEST_F(PlayViewTest, TheSimulationsNotificationsReachTheViewSet) {
  RecordingView view;
  SetPlayView(&view);
  EXPECT_EQ(&PlayView(), &view);
  RequestBarMenu(13, true);
  g_Player.GiveAllBlueprints();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"menu 13 deferred", "refresh"}));
}

TEST_F(PlayViewTest, WithoutAViewSetTheBaseViewShowsNothingAndAnswersNo) {
  RecordingView view;
  SetPlayView(&view);
  SetPlayView(nullptr);
  EXPECT_NE(&PlayView(), &view);
  EXPECT_FALSE(PlayView().ShowLevelSign(kSignGoals, 0));
  EXPECT_FALSE(PlayView().AreTutorialTipsOn());
  EXPECT_EQ(PlayView().FindTalkTopic("anything"), nullptr);
  EXPECT_EQ(PlayView().GetOpenBarMenu(), 0);
  // The simulation plays on without a play screen.
  RequestBarMenu(13, true);
  g_Player.GiveAllBlueprints();
  EXPECT_TRUE(view.calls.empty());
}

}  // namespace
