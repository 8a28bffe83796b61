// The casual route of the walkthrough, end to end on the shipped data through posted input: a profile that
// passed the first two tutorial levels picks career level 3 in the level dialog and wins it by following
// the tutorial and then building and selling on its own; the passed sign leads to the globe and its menu
// button to the title. In the same run of the game the title's casual button, the mode select's new
// casual game and map 1 on the map picker start map 1 itself (not the career's next level), which is then
// played through bar clicks only (build on the empty lots, buy what the city lists, upgrade and landscape,
// answer trouble and cards, and once the houses are worth the cash goal, sell one house at a time) until
// both goals are met; the sign continued, a name typed for the score table at a player's speed, OK clicked;
// the scores screen with the entry on its first row. The game is killed half a second after OK, the writer
// not waited for: the settings on the disk then hold level 3 passed, map 1 won, map 2 open and the entry in
// the local table, and the game missed nothing it looked up.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "MissCheck.h"
#include "RouteDriver.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/HighScoreMgr.h"
#include "game/app/LocalScores.h"
#include "game/app/StateFactory.h"
#include "game/play/CityMap.h"
#include "game/play/GoalMgr.h"
#include "game/play/HouseJob.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/Property.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuHouseRules.h"
#include "game/playui/BarMenuMaterials.h"
#include "game/playui/BarMenuOffer.h"
#include "game/playui/BarMenuPaint.h"
#include "game/playui/BarMenuPlot.h"
#include "game/playui/BarMenuRespond.h"
#include "game/playui/BarMenuWorkers.h"
#include "game/playui/BarTabs.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/TipMgr.h"
#include "game/screens/EndlessState.h"
#include "game/screens/GlobeState.h"
#include "game/screens/LevelState.h"
#include "game/screens/MailState.h"
#include "game/screens/MessageBoxState.h"
#include "game/screens/ModeState.h"
#include "game/screens/PopupTipState.h"
#include "game/screens/ScoreNameState.h"
#include "game/screens/ScoresState.h"
#include "game/screens/TitleState.h"
#include "platform/DDraw.h"

namespace startup_test {
namespace {

constexpr int kMap = 1;
constexpr int64_t kCashGoal = 1000000;
constexpr int64_t kMapStartMoney = 100000;
constexpr int32_t kAppealGoal = 55;
constexpr const char* kScoreName = "Casey";
constexpr int kFirstHouseButton = 3061;
constexpr int kGoalCash = 1;
constexpr int kGoalAppeal = 22;

// A profile that passed the first two tutorial levels (status 2) with level 3 open; no server is asked.
const char kSeededProfile[] =
    "[Net]\nNoCommunication=1\n"
    "[Misc]\nNumUsers=1\nDefaultUserGuid=5eed0000-0000-4000-8000-00000000ca5e\n"
    "[User0]\nName=Casey\nScoreName=\nGuid=5eed0000-0000-4000-8000-00000000ca5e\nAllLevelStatus=0221\n";
constexpr int kCareerLevel = 3;
constexpr int kButtonConstruct = 3045;
constexpr int kMenuPlot = 9;
constexpr int kMenuConstructHouse = 10;
constexpr int kMenuHouse = 13;
constexpr int kMenuOffer = 18;

bool Mine(const CPlot& p) { return p.Property.Owner == kOwnerPlayer; }
bool Idle(const CPlot& p) { return !p.Job.IsActive(); }
bool IsHouse(const CPlot& p) { return p.Property.GetCategory() == kCategoryHouse; }
bool IsEmptyLot(const CPlot& p) { return p.Property.GetCategory() == kCategoryEmptyPlot; }

class CasualRoute : public RouteDriver {
protected:
  // One player's move: the plot clicked (or the tab), then the menu commands pressed in order as their
  // buttons appear. A move whose next button does not show within its budget is given up.
  struct Move {
    std::string what;
    int plot = -1;
    int tab = 0;
    std::vector<int> commands;
    size_t next = 0;
    int waited = 0;
  };

  static int64_t Worth() {
    int64_t worth = g_Player.GetMoney();
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
      const CPlot& p = *g_CityMap.GetPlot(i);
      if (Mine(p) && !IsEmptyLot(p)) worth += p.Property.GetValue(0);
    }
    return worth;
  }
  static bool GoalOpen(int type) {
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
      CGoal* goal = g_GoalMgr.GetGoal(i);
      if (goal != nullptr && goal->GetType() == type && !goal->IsComplete()) return true;
    }
    return false;
  }

  // The next move a player following the walkthrough makes; false when there is nothing worth doing.
  bool ChooseMove(Move* m) {
    const int count = g_CityMap.GetPlotCount();
    const int64_t money = g_Player.GetMoney();
    // Once the appeal is reached and the houses and the cash together pass the cash goal with room to
    // spare, the houses are sold one at a time; until then the money goes into more and better houses,
    // with a little kept back.
    const bool cashing = GoalOpen(kGoalCash) && !GoalOpen(kGoalAppeal) && Worth() >= kCashGoal * 11 / 10;
    const int64_t reserve = cashing ? INT64_MAX / 4 : 15000;
    *m = Move{};
    // Trouble and offers first.
    for (int i = 0; i < count; ++i) {
      const CPlot& p = *g_CityMap.GetPlot(i);
      if (!Mine(p)) continue;
      int command = 0;
      switch (p.State) {
        case kPlotOfferToBuy: command = kCmdOfferAccept; break;
        case kPlotDamaged: command = p.CanRepair() ? kCmdHouseRepair : 0; break;
        case kPlotFlooded: command = kCmdRespondWater; break;
        case kPlotOutage: command = kCmdRespondUtility; break;
        case kPlotMedicalEmergency: command = kCmdRespondMedic; break;
        case kPlotLucketCard:
        case kPlotPursehallCard:
        case kPlotRoyaltyCheck:
          // The click itself opens the card.
          *m = Move{"open the card on plot " + std::to_string(i), i, 0, {}};
          return true;
        default: break;
      }
      if (command != 0) {
        *m = Move{"answer plot " + std::to_string(i), i, 0, {command}};
        return true;
      }
    }
    // Supplies: materials for the jobs, a worker pack when none is free.
    CPurchaseOption row;
    if (!cashing && g_Player.GetMaterials() < 300) {
      for (int option = kMaterialsOptionCount - 1; option >= 0; --option)
        if (g_Player.GetMaterialsOption(option, &row) && row.amount <= 600 && g_Player.CanBuyMaterials(option) &&
            money - row.cost >= reserve / 2) {
          *m = Move{"buy materials", -1, kBarTabMaterials, {kMaterialsCmdFirst + option}};
          return true;
        }
    }
    if (!cashing && g_Player.GetFreeWorkers() == 0 && g_Player.GetWorkers() < 6 && g_Player.CanHireWorkers(0) &&
        g_Player.GetWorkerOption(0, &row) && money - row.cost >= reserve + 100000) {
      *m = Move{"hire workers", -1, kBarTabWorkers, {kBarCmdHireWorkers1}};
      return true;
    }
    if (!cashing) {
      // The dearest house the player can build on an empty lot.
      for (int i = 0; i < count; ++i) {
        const CPlot& p = *g_CityMap.GetPlot(i);
        if (!Mine(p) || !Idle(p) || !IsEmptyLot(p) || p.State != kPlotNormal) continue;
        int best = -1;
        for (int model = 1; model <= 6; ++model) {
          int workers = 0, materials = 0;
          if (g_Player.HasBlueprint(model) && p.GetConstructionCost(model, &workers, &materials, nullptr) &&
              p.CanConstruct(model))
            best = model;
        }
        if (best > 0) {
          *m = Move{"build model " + std::to_string(best) + " on plot " + std::to_string(i), i, 0,
                    {kPlotCmdConstructHouse, kFirstHouseButton + best - 1}};
          return true;
        }
      }
      // What the city lists.
      for (int i = 0; i < count; ++i) {
        const CPlot& p = *g_CityMap.GetPlot(i);
        if (Mine(p) || p.State != kPlotForSale || !p.CanBuyAtAskingPrice()) continue;
        if (money - p.Property.GetValue(0) < reserve) continue;
        const int buy = IsEmptyLot(p) ? static_cast<int>(kPlotCmdBuy) : static_cast<int>(kCmdHouseBuy);
        *m = Move{"buy plot " + std::to_string(i), i, 0, {buy}};
        return true;
      }
      // Restore, upgrade, landscape.
      for (int i = 0; i < count; ++i) {
        const CPlot& p = *g_CityMap.GetPlot(i);
        if (!Mine(p) || !Idle(p) || !IsHouse(p)) continue;
        if (p.State == kPlotRundown && p.CanRestore()) {
          *m = Move{"restore plot " + std::to_string(i), i, 0, {kCmdHouseRestore}};
          return true;
        }
        if (p.State != kPlotNormal || p.Property.Rundown) continue;
        if (p.Property.CanUpgrade() && p.CanUpgrade()) {
          *m = Move{"upgrade plot " + std::to_string(i), i, 0, {kCmdHouseUpgrade}};
          return true;
        }
        if (!p.Property.Landscaped && p.CanLandscape()) {
          *m = Move{"landscape plot " + std::to_string(i), i, 0, {kCmdHouseLandscape}};
          return true;
        }
        if (GoalOpen(kGoalAppeal) && p.Property.PaintColor == 0 && p.CanPaint(1 + i % 8)) {
          *m = Move{"paint plot " + std::to_string(i), i, 0, {kCmdHousePaint, kPaintCmdFirstColour + i % 8}};
          return true;
        }
      }
      return false;
    }
    // Cashing: one house on the market at a time.
    for (int i = 0; i < count; ++i) {
      const CPlot& p = *g_CityMap.GetPlot(i);
      if (Mine(p) && !IsEmptyLot(p) && (p.State == kPlotForSale || p.State == kPlotOfferToBuy)) return false;
    }
    for (int i = 0; i < count; ++i) {
      const CPlot& p = *g_CityMap.GetPlot(i);
      if (Mine(p) && IsHouse(p) && Idle(p) && p.State == kPlotNormal) {
        *m = Move{"sell plot " + std::to_string(i), i, 0, {kCmdHouseSell}};
        return true;
      }
    }
    return false;
  }

  // The plot index of the first player's plot that holds a house in the state, idle; -1 when none.
  static int PlayerHouse(int state) {
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
      const CPlot& p = *g_CityMap.GetPlot(i);
      if (Mine(p) && IsHouse(p) && Idle(p) && p.State == state) return i;
    }
    return -1;
  }
  static int Running(int kind) {
    int n = 0;
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i)
      if (Mine(*g_CityMap.GetPlot(i)) && g_CityMap.GetPlot(i)->Job.Kind == kind) ++n;
    return n;
  }
  // One move of a player on career level 3: the tutorial's asks while it waits for them, then two houses
  // built and two sold (the sales bring the cash goal) on the player's own.
  void PlayLevelThree() {
    if (idle < 10) return;
    if (SignShowing(kSignGoals)) {
      if (idle >= 20) ClickControl(kCmdSignGoalsContinue);
      return;
    }
    if (SubState() != kSubPlaying) return;
    const char* asked = CTipMgr::GetTutorialTopic(kCareerLevel, TutorialStep());
    const std::string topic = asked != nullptr ? asked : "";
    const bool waits = g_TipMgr.AreTipsOn() && g_TipMgr.GetStep(kStepTutorialPhase) == 1;
    const int menu = OpenMenu();
    const int offer = PlayerHouse(kPlotOfferToBuy);
    if (waits) {
      if (topic == "TutReviewGoals0" || topic == "TutUpdatedGoals0" || topic == "TutFinalGoals0") {
        ClickTab(kBarTabMoney);
      } else if ((topic == "TutConstructHouse0" || topic == "TutConstructHouse12") && FirstEmptyPlayerPlot() >= 0) {
        ClickPlot(FirstEmptyPlayerPlot());
      } else if (topic == "TutConstructHouse2" || topic == "TutConstructHouse14") {
        ClickControl(kButtonConstruct);
      } else if (topic == "TutConstructHouse4") {
        // The tutorial keeps the house buttons locked while it asks the player to rest the cursor on the
        // first one: the cursor goes to where that button is drawn.
        CZekGuiMgr* gui = CBarMenu::GetPlayGui();
        const CZekGuiCtrl* house = gui != nullptr ? gui->FindControl(kFirstHouseButton) : nullptr;
        if (house != nullptr)
          MoveTo((house->m_rect.left + house->m_rect.right) / 2, (house->m_rect.top + house->m_rect.bottom) / 2);
      } else if (topic == "TutConstructHouse6") {
        ClickTab(kBarTabMaterials);
      } else if (topic == "TutConstructHouse8") {
        ClickControl(kMaterialsCmdFirst);
      } else if (topic == "TutConstructHouse16") {
        ClickControl(kFirstHouseButton);
      } else if (topic == "TutSellHouse0" && PlayerHouse(kPlotNormal) >= 0) {
        ClickPlot(PlayerHouse(kPlotNormal));
      } else if (topic == "TutSellHouse2") {
        ClickControl(kCmdHouseSell);
      } else if (topic == "TutSellHouse6" && offer >= 0) {
        if (menu != kMenuOffer || !ClickControl(kCmdOfferAccept)) ClickPlot(offer);
      } else if (g_Mayor.IsTalking() && idle >= 40) {
        Key(SDLK_SPACE);
      }
      return;
    }
    // Between the tutorial's asks the player waits for the next one (hurrying the mayor): a move of
    // its own there (the construct button pressed before the tutorial asks for it) would leave the
    // tutorial waiting for a menu that is no longer open.
    if (g_TipMgr.AreTipsOn()) {
      if (g_Mayor.IsTalking() && idle >= 40) Key(SDLK_SPACE);
      return;
    }
    // On the player's own: offers first, then the houses still to build, then the houses still to sell.
    if (offer >= 0) {
      if (menu != kMenuOffer || !ClickControl(kCmdOfferAccept)) ClickPlot(offer);
      return;
    }
    if (menu == kMenuConstructHouse && ClickControl(kFirstHouseButton)) return;
    if (menu == kMenuPlot && ClickControl(kButtonConstruct)) return;
    if (g_LevelStats.Get(kCountConstructions) + Running(kJobConstruct) < 2) {
      if (g_Player.GetMaterials() < 100 && !g_Player.GetDeliveryTimer().IsActive()) {
        if (!ClickControl(kMaterialsCmdFirst)) ClickTab(kBarTabMaterials);
      } else if (FirstEmptyPlayerPlot() >= 0) {
        ClickPlot(FirstEmptyPlayerPlot());
      }
      return;
    }
    int listed = 0;
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i)
      if (Mine(*g_CityMap.GetPlot(i)) && g_CityMap.GetPlot(i)->State == kPlotForSale) ++listed;
    if (g_LevelStats.Get(kCountHousesSold) + listed < 2 && PlayerHouse(kPlotNormal) >= 0) {
      if (menu != kMenuHouse || !ClickControl(kCmdHouseSell)) ClickPlot(PlayerHouse(kPlotNormal));
    }
  }

  // One frame's worth of the player on map 1.
  void PlayMap() {
    if (idle < 6) return;
    const int state = CurrentStateId();
    if (state == kStateMail) {
      if (idle >= 20 && !ClickControl(kCmdMailOk)) Key(SDLK_RETURN);
      return;
    }
    if (state == kStatePopupTip) {
      if (idle >= 20) ClickControl(kCmdPopupTipResume);
      return;
    }
    if (state != kStatePlay) return;
    if (SignShowing(kSignGoals)) {
      if (idle >= 20) ClickControl(kCmdSignGoalsContinue);
      return;
    }
    if (SubState() != kSubPlaying) return;
    if (move.next < move.commands.size()) {
      if (ClickControl(move.commands[move.next])) {
        ++move.next;
        move.waited = 0;
      } else if (++move.waited > 40) {
        notes.push_back("gave up: " + move.what);
        move = Move{};
      }
      return;
    }
    if (idle < 10) return;
    if (!ChooseMove(&move)) return;
    ++moves;
    if (move.tab != 0)
      ClickTab(move.tab);
    else
      ClickPlot(move.plot);
  }

  // The name typed as a player types it, keys 60 to 100 ms apart, and OK clicked half a second after the
  // last key, all on the game's own loop. Mended faults: each key faded the whole box in again (250 ms
  // that took no input, so the keys and the click queued behind seconds of fades and the box showed
  // half-faded), and the score went to the writer only after the box's fade-out and the next screen's
  // set-up. Now no key fades the box and no picture shown while typing differs from the box before it
  // outside the name's field; the score is on the disk two frames and the writer's time after OK; and the
  // disk half a second after OK, the writer not waited for, is kept for the kill.
  void TypeNameAndClickOk() {
    auto* box = dynamic_cast<CScoreNameState*>(g_GameStateMgr.GetCurrentGameState());
    ASSERT_NE(box, nullptr);
    int okX = 0, okY = 0;
    ASSERT_TRUE(FindControlCentre(kCmdOk, &okX, &okY));
    // The box as it stands, but for the name's field and the button row (which the pointer lights).
    const RECT dialog = box->GetContentRect();
    const int fieldTop = box->GetDialogTop() + 160, fieldBottom = box->GetDialogTop() + 210;
    const int buttonsTop = static_cast<int>(dialog.bottom) - 80;
    int width = 0, height = 0;
    std::vector<uint32_t> before;
    ASSERT_TRUE(PlatformDDrawReadPresentedFrame(g_hMainWnd, &width, &height, &before));
    const RECT area{std::max<LONG>(dialog.left, 0), std::max<LONG>(dialog.top, 0), std::min<LONG>(dialog.right, width),
                    std::min<LONG>(buttonsTop, height)};
    struct Watch {
      bool typing = true;
      int shownFrames = 0, changedFrames = 0, fadePasses = 0;
    } watch;
    onShown = [&] {
      if (!watch.typing) return;
      int w = 0, h = 0;
      std::vector<uint32_t> now;
      if (!PlatformDDrawReadPresentedFrame(g_hMainWnd, &w, &h, &now) || now.size() != before.size()) return;
      ++watch.shownFrames;
      for (LONG y = area.top; y < area.bottom; ++y) {
        if (y >= fieldTop && y < fieldBottom) continue;
        for (LONG x = area.left; x < area.right; ++x)
          if (now[static_cast<size_t>(y) * w + x] != before[static_cast<size_t>(y) * w + x]) {
            ++watch.changedFrames;
            return;
          }
      }
    };
    CMessageBoxState::SetFadePassObserver(
        [](int, int, void* user) {
          auto* w = static_cast<Watch*>(user);
          if (w->typing) ++w->fadePasses;
        },
        &watch);

    std::vector<TimedInput> input;
    uint32_t at = 0;
    const uint32_t gaps[] = {0, 80, 60, 100, 70};
    static_assert(sizeof(gaps) / sizeof(gaps[0]) == 5);
    const std::string name = kScoreName;
    for (size_t i = 0; i < name.size(); ++i) {
      at += gaps[i % 5];
      const char c = name[i];
      const int key = std::tolower(static_cast<unsigned char>(c));
      input.push_back({at, [this, c, key] {
                         PushKey(key, true);
                         PushText(c);
                       }});
      input.push_back({at + 40, [this, key] { PushKey(key, false); }});
    }
    // OK: the pointer over the button, pressed, and released half a second after the last key.
    const uint32_t ok = at + 500;
    input.push_back({ok - 200, [this, okX, okY] { MoveTo(okX, okY); }});
    input.push_back({ok - 70, [this, okX, okY] { PushLeftButton(true, okX, okY); }});
    input.push_back({ok, [this, okX, okY, &watch] {
                       PushLeftButton(false, okX, okY);
                       watch.typing = false;
                     }});
    const uint32_t early = ok + 2 * kPlayFrameMs + kWriterMs;
    settingsWritesMade = 0;
    PlayFor(early, std::move(input));
    const DiskImage soon = DiskNow();
    PlayFor(ok + 500 - early, {});
    diskAfterOk = DiskNow();
    onShown = nullptr;
    CMessageBoxState::SetFadePassObserver(nullptr, nullptr);
    // By a second after OK the score's rewrite was handed over in any case: the writer's time was modelled
    // for the file the game writes, not for another spelling of its path.
    PlayFor(1000, {});
    EXPECT_GT(settingsWritesMade, 0);

    EXPECT_EQ(watch.fadePasses, 0) << "the box faded while the name was typed";
    EXPECT_GT(watch.shownFrames, 20);
    EXPECT_EQ(watch.changedFrames, 0) << "of " << watch.shownFrames << " pictures shown while typing, "
                                      << watch.changedFrames << " showed the box otherwise than before the first key";
    EXPECT_EQ(ScoreOnDisk(soon), kScoreName) << "two frames and the writer's time after OK";
    EXPECT_EQ(ScoreOnDisk(diskAfterOk), kScoreName) << "half a second after OK";
  }
  // The name of the first entry of map 1's local table in a disk image's settings; "" when none.
  std::string ScoreOnDisk(const DiskImage& image) {
    const std::filesystem::path copy = root / "scores-seen.ini";
    WriteFile(copy, "");
    for (const auto& [name, bytes] : image)
      if (name == SettingsFile().filename()) WriteFile(copy, bytes);
    CHighScoreMgr table;
    if (!table.Init(GetLocalBoardName(kMap - 1), 0, kLocalScoreTableSize) ||
        table.LoadEntries(copy.string().c_str(), "Misc", "Scores0") < 1)
      return "";
    return table.GetEntry(0)->name;
  }

  Move move;
  int moves = 0;
  std::vector<std::string> notes;
  DiskImage diskAfterOk;
};

TEST_F(CasualRoute, AfterCareerLevelThreeMapOneIsWonThroughPostedInputAndTheScoreIsKept) {
  ASSERT_TRUE(Launch(kSeededProfile)) << "the game did not start";
  const auto in = [this](int state) { return [this, state] { return CurrentStateId() == state; }; };
  ASSERT_TRUE(Until("the title", 600, in(kStateTitle), [this] {
    if (idle < 20) return;
    if (frames % 40 < 20)
      Click(512, 384);
    else
      Key(SDLK_SPACE);
  }));
  // Career level 3 from the level dialog, won by hand.
  ASSERT_TRUE(Until("the career's mode select", 600, in(kStateMode), [this] {
    if (idle >= 20) ClickControl(kCmdTitleCareer);
  }));
  ASSERT_TRUE(Until("the level dialog", 600, in(kStateLevel), [this] {
    if (idle >= 20) ClickControl(kCmdModeSelectLevel);
  }));
  ASSERT_TRUE(Until("career level 3", 2400, [this] { return CurrentStateId() == kStatePlay && g_nCurrentLevel == 3; },
                    [this] {
                      if (idle < 20) return;
                      // The level, then Yes (the Y key) to the question whether a saved game may be replaced.
                      if (CurrentStateId() == kStateLevel) ClickControl(kCmdLevelSlotBase + kCareerLevel);
                      if (CurrentStateId() == kStateMessageBox) Key(SDLK_y);
                    }));
  ASSERT_TRUE(Until("career level 3 won", 30000, [] { return SubState() == kSubLevelPassed || SignShowing(kSignPassed); },
                    [this] { PlayLevelThree(); }));
  ASSERT_TRUE(Until("the globe", 2400, in(kStateGlobe), [this] {
    if (idle >= 20 && SignShowing(kSignPassed)) ClickControl(kCmdSignPassedContinue);
  }));
  ASSERT_TRUE(Until("the title again", 2400, in(kStateTitle), [this] {
    if (idle >= 40) ClickControl(kCmdGlobeMenu);
  }));
  // Casual map 1 in the same run: the map chosen, not the career's next level.
  ASSERT_TRUE(Until("the mode select", 600, in(kStateMode), [this] {
    if (idle >= 20) ClickControl(kCmdTitleCasual);
  }));
  ASSERT_TRUE(Until("the map picker", 1200, in(kStateEndless), [this] {
    if (idle >= 20) ClickControl(kCmdModeNewCasual);
  }));
  ASSERT_TRUE(Until("the play screen", 2400, in(kStatePlay), [this] {
    if (idle >= 20) ClickControl(kCmdEndlessPlayFirst + kMap - 1);
  }));
  ASSERT_TRUE(Until("map 1 set up", 600, [] { return SubState() != kSubNone && SubState() != kSubReset; }));
  EXPECT_EQ(g_LevelMgr.GetMode(), 1);
  EXPECT_EQ(g_nCurrentLevel, kMap);
  EXPECT_STREQ(g_LevelMgr.GetParams().mapName, "Level51");
  // Map 1's own start and goals: $100,000, then $1,000,000 in cash and an appeal of 55.
  EXPECT_EQ(g_Player.GetMoney(), kMapStartMoney);
  int32_t cash = 0, appeal = 0;
  for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
    const CGoal* goal = g_GoalMgr.GetGoal(i);
    if (goal != nullptr && goal->GetType() == kGoalCash) goal->GetData(&cash, nullptr, nullptr, nullptr);
    if (goal != nullptr && goal->GetType() == kGoalAppeal) goal->GetData(&appeal, nullptr, nullptr, nullptr);
  }
  EXPECT_EQ(cash, kCashGoal);
  EXPECT_EQ(appeal, kAppealGoal);
  const bool won = Until("both goals of map 1", 30000,
                        [] {
                          const int sub = SubState();
                          return sub == kSubGoalsMet || sub == kSubEarningsTally || sub == kSubLevelPassed;
                        },
                        [this] { PlayMap(); });
  if (!won) {
    std::string why = "moves " + std::to_string(moves) + ", money " + std::to_string(g_Player.GetMoney()) +
                      ", worth " + std::to_string(Worth());
    for (const std::string& note : notes) why += "\n  " + note;
    FAIL() << why;
  }
  ASSERT_TRUE(Until("the passed sign", 2400, [] { return SignShowing(kSignPassed); }));
  ASSERT_TRUE(Until("the score name entry", 2400, in(kStateScoreName), [this] {
    if (idle >= 20 && SignShowing(kSignPassed)) ClickControl(kCmdSignPassedContinue);
  }));
  // The entry box settles before the name is typed.
  for (int i = 0; i < 40; ++i) Frame();
  TypeNameAndClickOk();
  ASSERT_TRUE(Until("the scores screen", 2400, in(kStateScores)));
  auto* scores = dynamic_cast<CScoresState*>(g_GameStateMgr.GetCurrentGameState());
  ASSERT_NE(scores, nullptr);
  ASSERT_FALSE(scores->GetRows().empty());
  EXPECT_TRUE(scores->GetRows()[0].highlighted);
  EXPECT_EQ(std::string(scores->GetRows()[0].name), kScoreName);
  EXPECT_EQ(scores->GetMap(), kMap);
  ExpectNoMisses("the casual route");
  // Killed half a second after OK, the score just entered and the map opened are on the disk.
  Kill(diskAfterOk);
  // For comparing two runs by hand: the settings the route left behind.
  if (const char* dump = std::getenv("ZEK_ROUTE_DUMP")) WriteFile(std::filesystem::path(dump) / "casual.ini", ReadFile(SettingsFile()));
  // Two digits a map, from map 0.
  EXPECT_GE(Setting("User0", "AllLevelStatus").substr(3, 1), "2") << "career level 3";
  const std::string status = Setting("User0", "AllCasualLevelStatus");
  ASSERT_GE(status.size(), 6u) << status;
  EXPECT_EQ(status.substr(2, 2), "02") << "map 1: " << status;
  EXPECT_EQ(status.substr(4, 2), "01") << "map 2: " << status;
  // The offline table of map 1 holds the new entry itself (its header fields are written even empty).
  CHighScoreMgr table;
  ASSERT_TRUE(table.Init(GetLocalBoardName(kMap - 1), 0, kLocalScoreTableSize));
  ASSERT_EQ(table.LoadEntries(SettingsFile().string().c_str(), "Misc", "Scores0"), 1);
  EXPECT_STREQ(table.GetEntry(0)->name, kScoreName);
  EXPECT_GT(table.GetEntry(0)->completiontime, 0);
  EXPECT_TRUE(openedUrls.empty());
}

}  // namespace
}  // namespace startup_test
