// Levels won by a small player that runs the real play state on the shipped data, headless on the fake
// tick clock. It does not walk the globe or the casual map list to a level: it writes the level globals
// those screens leave (game mode, level to play, casual map) and posts the new-game command they post,
// so any level can be played without a profile that has opened it. In play it skips the tutorial scripts
// (45233), answers the signs and mail by their commands, and moves only as a player can: it clicks a plot
// on the map (the window's button-down and button-up at a point of the plot that no control covers) to
// select it and open its menu, or posts a tab's command to open the tab's menu; then it reads the open
// menu's buttons in the play screen's GUI and posts the command of the one it wants, as a click on that
// button does, only when the button is there and enabled. A menu that leads to another (construct, a
// blueprint category, paint) is followed the same way, and a model's button is found by the command it
// posts (the construct menus' and the blueprint menus' own mapping), so a level whose goal no menu offers
// fails. No play rule is called directly; the rules are only read to choose a move, as a player reads
// the screen (the solver sees the player and the city through const views, so a call that acts does not
// compile; LevelSolver/MovesOnlyThroughTheMenus shows a move whose button is missing or disabled
// refused). The other input is the Space key that hurries a held speech. Between two frames the
// solver may click several times: the window's queued messages are dispatched at once, as the
// application's loop does before a frame. Frames are the application's own frame (messages, then the
// game manager's update with its drawing) on the fake clock, at the 100 ms step the engine allows a
// frame, with the game's drawing off (ZEK_SOLVER_DRAWN=1 draws every frame; the
// LevelSolver/SameResultUndrawn test shows both give the same record). One strategy per goal type the
// levels use picks the next action for the goals still open; a level must reach sub-state 7 (passed)
// within its own time, a casual map (which has no time limit) within 60 game minutes.
//
// One run starts the game once and plays every level ZEK_SOLVER_LEVELS names, writing each level's
// verdict and the city events it saw into the folder ZEK_SOLVER_EVENTS names; one test per level then
// reads its verdict, and the events check asks that each event fired in some run.
//
// With the same moves, TipsRoute plays career level 10 as a player who does only what the level's lines say
// (LevelSolver/Career10AsItsTipsTell).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../app/MissCheck.h"
#include "../app/StartupFixture.h"
#include "engine/graphics/ZekGuiButton.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameApp.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/StateFactory.h"
#include "game/play/CityMap.h"
#include "game/play/GoalMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayCommands.h"
#include "game/play/PlotActions.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuBlueprintFamily.h"
#include "game/playui/BarMenuBuilding.h"
#include "game/playui/BarMenuConstruct.h"
#include "game/playui/BarMenuFacility.h"
#include "game/playui/BarMenuHouseRules.h"
#include "game/playui/BarMenuMaterials.h"
#include "game/playui/BarMenuOffer.h"
#include "game/playui/BarMenuPaint.h"
#include "game/playui/BarMenuPlot.h"
#include "game/playui/BarMenuRespond.h"
#include "game/playui/BarMenuTax.h"
#include "game/playui/BarMenuWorkers.h"
#include "game/playui/BarTabs.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/TalkMgr.h"
#include "game/screens/MailState.h"
#include "game/screens/PopupTipState.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace startup_test {
namespace {

namespace fs = std::filesystem;

// The engine clamps a frame to 100 ms: the largest step the rules allow.
constexpr DWORD kFrameMs = 100;
// The player looks at the city every this many frames.
constexpr int kThinkEvery = 3;
// The trace's line comes every game minute.
constexpr int kTraceEvery = 600;
// A casual map has no time limit: the solver gives it what a patient player would spend.
constexpr int32_t kCasualLimitMs = 60 * 60 * 1000;
// The reach of a plot's appeal over its neighbours.
constexpr int kAppealRadius = 170;
// The appeal a coat of paint gives a house.
constexpr int kPaintAppeal = 5;
// A move the menus refused is tried again after this much game time.
constexpr int32_t kRetryMs = 5000;
// The map takes no click at or below the bar's top edge.
constexpr int kMapClickBottom = 600;
// The plot menu's buttons that open a construct menu, and the blueprints menu's category buttons.
constexpr int kConstructMenuCommands[] = {kPlotCmdConstructHouse, kPlotCmdConstructHotel, kPlotCmdConstructService,
                                          kPlotCmdConstructBuilding, kPlotCmdConstructLandmark,
                                          kPlotCmdConstructShop};
constexpr int kBlueprintCategoryCommands[] = {kBarCmdBlueprintsHouses,    kBarCmdBlueprintsHotels,
                                              kBarCmdBlueprintsServices,  kBarCmdBlueprintsBuildings,
                                              kBarCmdBlueprintsLandmarks, kBarCmdBlueprintsShops};

// The events the runs must show between them, by the plot state that shows each.
struct EventName {
  int state;
  const char* name;
};
constexpr EventName kEvents[] = {
    {kPlotDamaged, "damage"},      {kPlotForSale, "for sale"},          {kPlotOfferToBuy, "buy offer"},
    {kPlotLucketCard, "mail"},     {kPlotPursehallCard, "mail"},         {kPlotFlooded, "flood"},
    {kPlotOutage, "outage"},       {kPlotParkDirty, "park dirt"},        {kPlotRoyaltyCheck, "royalty check"},
};

struct LevelCase {
  int mode;
  int level;
};

std::string CaseName(const LevelCase& c) {
  char name[32];
  std::snprintf(name, sizeof(name), c.mode == 0 ? "Career%02i" : "Casual%i", c.level);
  return name;
}

// Career levels 1-30, then casual maps 1-8.
std::vector<LevelCase> AllLevels() {
  std::vector<LevelCase> all;
  for (int level = 1; level <= CLevelMgr::kCareerLevels; ++level) all.push_back({0, level});
  for (int map = 1; map <= CLevelMgr::kCasualMaps; ++map) all.push_back({1, map});
  return all;
}

fs::path EventsFolder() {
  const char* folder = std::getenv("ZEK_SOLVER_EVENTS");
  return folder != nullptr && folder[0] != '\0' ? fs::path(folder) : fs::path();
}

// The solver reads the city only: its plots come const (the map's queries without a const form are
// wrapped below), and inside the solver the names g_Player and g_CityMap are const views too.
const CPlot* PlotAt(int i) { return std::as_const(g_CityMap).GetPlot(i); }
int PaydayIncome() { return g_CityMap.GetPaydayIncome(); }
const CPlot* MapPlotAt(int x, int y) { return g_CityMap.PlotAt(x, y); }
int PlotsInRadius(const CPlot& p, int radius, const CPlot** out) {
  CPlot* found[kMaxPlots];
  const int n = g_CityMap.GetPlotsInRadius(&p, radius, found);
  std::copy(found, found + n, out);
  return n;
}
int PlotCount() { return g_CityMap.GetPlotCount(); }
bool Mine(const CPlot& p) { return p.Property.Owner == kOwnerPlayer; }
bool Idle(const CPlot& p) { return !p.Job.IsActive(); }
int Category(const CPlot& p) { return p.Property.GetCategory(); }
bool IsHouse(const CPlot& p) { return Category(p) == kCategoryHouse; }

// The goals still open and shown, as (type, d1, d2, d3).
struct OpenGoal {
  int type;
  int32_t d[4];
};

class LevelSolverRun : public StartupFixture {
protected:
  // Inside the solver the game's player and city are read-only: these names hide the game's globals, so
  // a strategy that acted by a play rule's call (buying plans, starting a job) instead of a click on the
  // map or a menu's button would not compile.
  static inline const CPlayer& g_Player = ::g_Player;
  static inline const CCityMap& g_CityMap = ::g_CityMap;

  void SetUp() override {
    StartupFixture::SetUp();
    PlatformSetFakeTickClock(true, 1000, 0);
  }
  void TearDown() override {
    StartupFixture::TearDown();
    PlatformSetFakeTickClock(false);
  }

  // One frame of the game as the application's loop runs it: the window's messages, then the game
  // manager's frame (rules, sprites, drawing) on the fake clock.
  void Frame() {
    Pump();
    PlatformAdvanceFakeTicks(kFrameMs);
    g_GameMgr.Update();
  }
  void Post(WORD id, LPARAM param = 0) { PostMessageA(g_hMainWnd, WM_COMMAND, id, param); }
  static CPlayState* Play() { return static_cast<CPlayState*>(g_pPlayState); }
  static int SubState() { return Play() != nullptr ? Play()->GetSubState() : -1; }

  // --- Moving as a player: the map's click, the tabs and the open menu's buttons ---------------------

  // The window's queued messages, dispatched as the application's loop does before a frame, without
  // moving the clock: a player may click more than once between two frames.
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  bool InPlay() { return SubState() == kSubPlaying && CurrentStateId() == kStatePlay; }
  static CZekGuiMgr* Gui() { return Play() != nullptr ? Play()->GetGuiMgr() : nullptr; }
  static int OpenMenu() {
    const CBarMenu* menu = g_Bar.GetMenuMgr().GetMenu();
    return menu != nullptr ? menu->GetId() : 0;
  }
  // The play screen's button that posts the command, null when none is shown.
  static CZekGuiButton* Button(int command) {
    CZekGuiMgr* gui = Gui();
    if (gui == nullptr) return nullptr;
    for (CZekGuiCtrl* c = gui->GetFirst(); c != nullptr; c = gui->GetNext()) {
      auto* button = dynamic_cast<CZekGuiButton*>(c);
      if (button != nullptr && button->m_command == command && (c->m_flags & kGuiRemoveAtUpdate) == 0) return button;
    }
    return nullptr;
  }
  // The button is shown and takes a click: neither disabled nor locked by the tutorial, nor held because
  // its menu came up by itself a moment ago (a press there would go nowhere).
  static bool CanPress(int command) {
    const CZekGuiButton* button = Button(command);
    if (button == nullptr || (button->m_flags & (kGuiDisabled | kGuiClickThrough)) != 0) return false;
    const RECT& r = button->m_rect;
    return !g_Bar.GetMenuMgr().HoldsPressAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A click on the button: its command, posted to the window as the button posts it. False, and nothing
  // posted, when the button is not there or refuses clicks.
  bool Press(int command) {
    if (!InPlay() || !CanPress(command)) return false;
    Post(static_cast<WORD>(command));
    Pump();
    ++presses;
    return true;
  }
  // The tab's menu, opened fresh by the tab's command. A tab whose menu is open takes no click, so the
  // player first opens another tab, as the bar asks. False for a locked tab.
  bool OpenTab(int kind) {
    const CBarTab* tab = g_Bar.GetTab(kind);
    if (!InPlay() || tab == nullptr || tab->locked) return false;
    if (g_Bar.GetOpenMenuTabKind() == kind) {
      const int other = kind == kBarTabMoney ? kBarTabWorkers : kBarTabMoney;
      const CBarTab* away = g_Bar.GetTab(other);
      if (away == nullptr || away->locked) return false;
      Post(static_cast<WORD>(other + kBarTabCommandBase));
      Pump();
    }
    Post(static_cast<WORD>(kind + kBarTabCommandBase));
    Pump();
    return g_Bar.GetOpenMenuTabKind() == kind;
  }
  // A point of the plot that the map's click finds it by, above the bar and under no control.
  static bool ClickPoint(const CPlot& p, int* x, int* y) {
    CZekGuiMgr* gui = Gui();
    const int model = p.Job.Kind == kJobConstruct ? p.Job.Argument : p.Property.Model;
    const CHouseAnchor anchor = GetHouseModelAnchor(model);
    const int cx = p.XMap;
    const int cy = p.YMap + anchor.depth;
    for (int r = 0; r <= 40; r += 4) {
      for (int dy = -r; dy <= r; dy += 4) {
        for (int dx = -r; dx <= r; dx += 4) {
          if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
          const int px = cx + dx;
          const int py = cy + dy;
          if (px < 0 || py < 0 || py >= kMapClickBottom || MapPlotAt(px, py) != &p) continue;
          if (gui != nullptr && gui->HitTest(px, py) != nullptr) continue;
          *x = px;
          *y = py;
          return true;
        }
      }
    }
    return false;
  }
  // A click on the plot on the map: it is selected and its menu opens. False when the map takes no
  // click there or the plot is not selected after it.
  bool ClickPlot(const CPlot& p) {
    int x = 0;
    int y = 0;
    if (!InPlay() || g_CityMap.IsLocked() || p.InputDisabled || !ClickPoint(p, &x, &y)) return false;
    PostMessageA(g_hMainWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(g_hMainWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Pump();
    ++clicks;
    return g_CityMap.GetSelectedIndex() == p.Index;
  }
  // A move the menus refused (its button missing or disabled) waits a few game seconds before it is
  // tried again, as a player who saw the button greyed out would.
  bool Try(int place, int what, const std::function<bool()>& move) {
    const int64_t key = (int64_t{place} << 32) | static_cast<uint32_t>(what);
    const auto refused = refusedUntil.find(key);
    if (refused != refusedUntil.end() && g_nLevelElapsedMs < refused->second) return false;
    if (move()) return true;
    refusedUntil[key] = g_nLevelElapsedMs + kRetryMs;
    refusedMoves.insert(MoveName(place, what));
    return false;
  }
  static std::string MoveName(int place, int what) {
    if (place >= 0 && what < 0) return "construct model " + std::to_string(-what) + " on plot " + std::to_string(place);
    if (place >= 0) return "button " + std::to_string(what) + " on plot " + std::to_string(place);
    if (place == -kBarTabBlueprints) return "blueprint of model " + std::to_string(what);
    return "button " + std::to_string(what) + " of tab " + std::to_string(-place);
  }
  // The plot's menu by a click on the plot, then the first of the buttons of the move that takes a click.
  bool OnPlot(const CPlot& p, std::initializer_list<int> commands) {
    return Try(p.Index, *commands.begin(), [&] {
      if (!ClickPlot(p)) return false;
      for (int command : commands)
        if (Press(command)) return true;
      return false;
    });
  }
  bool OnPlot(const CPlot& p, int command) { return OnPlot(p, {command}); }

  // A new house or building: the plot's menu, then each of its construct buttons in turn, until the
  // construct menu that shows a button for the model (the command that menu maps to the model); BACK
  // leads from a menu without it to the plot's menu again.
  bool Construct(const CPlot& p, int model) {
    return Try(p.Index, -model, [&] {
      if (!ClickPlot(p)) return false;
      for (int open : kConstructMenuCommands) {
        if (OpenMenu() != kBarMenuPlot || !Press(open)) continue;
        const int menu = OpenMenu();
        CZekGuiMgr* gui = Gui();
        int command = 0;
        for (CZekGuiCtrl* c = gui != nullptr ? gui->GetFirst() : nullptr; c != nullptr; c = gui->GetNext()) {
          const auto* button = dynamic_cast<const CZekGuiButton*>(c);
          if (button != nullptr && GetConstructModel(menu, button->m_command) == model) command = button->m_command;
        }
        if (command != 0) return Press(command) && p.Job.Kind == kJobConstruct && p.Job.Argument == model;
        if (!Press(kCmdConstructBack)) return false;
      }
      return false;
    });
  }
  // A blueprint: the blueprints tab, then each category button in turn, until the category whose menu
  // shows the model's button (the blueprint command base plus the model); BACK leads back.
  bool OrderBlueprint(int model) {
    return Try(-kBarTabBlueprints, model, [&] {
      if (!OpenTab(kBarTabBlueprints) || OpenMenu() != kBarMenuBlueprints) return false;
      const int command = kBarCmdBlueprintModelBase + model;
      for (int category : kBlueprintCategoryCommands) {
        if (OpenMenu() != kBarMenuBlueprints || !Press(category)) continue;
        if (Button(command) != nullptr) return Press(command);
        if (!Press(kBarCmdBlueprintsBack)) return false;
      }
      return false;
    });
  }
  // The tab's menu, then the first of the buttons that takes a click.
  bool OnTab(int kind, const std::vector<int>& commands) {
    return Try(-kind, commands.front(), [&] {
      if (!OpenTab(kind)) return false;
      for (int command : commands)
        if (Press(command)) return true;
      return false;
    });
  }
  bool Paint(const CPlot& p, int colour) {
    return OnPlot(p, kCmdHousePaint) && Press(kPaintCmdFirstColour - 1 + colour);
  }

  // --- What the player sees ------------------------------------------------------------------------

  void NoteEvents() {
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      for (const EventName& e : kEvents)
        if (p.State == e.state && (e.state != kPlotForSale || !Mine(p))) seen.insert(e.name);
    }
  }

  std::vector<OpenGoal> OpenGoals() const {
    std::vector<OpenGoal> open;
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
      CGoal* goal = g_GoalMgr.GetGoal(i);
      if (goal == nullptr || goal->IsComplete() || goal->hidden) continue;
      OpenGoal g{goal->GetType(), {0, 0, 0, 0}};
      goal->GetData(&g.d[0], &g.d[1], &g.d[2], &g.d[3]);
      open.push_back(g);
    }
    return open;
  }
  bool Wants(int type) const {
    return std::any_of(goals.begin(), goals.end(), [type](const OpenGoal& g) { return g.type == type; });
  }
  const OpenGoal* Goal(int type) const {
    for (const OpenGoal& g : goals)
      if (g.type == type) return &g;
    return nullptr;
  }

  // The rent a payday must bring for the level's rent goal, met or not (0 without one): a met rent goal
  // must stay met until the level ends, so nothing is sold below it.
  static int RentTarget() {
    int target = 0;
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
      const CGoal* goal = g_GoalMgr.GetGoal(i);
      int32_t d[4] = {0, 0, 0, 0};
      if (goal != nullptr && goal->GetType() == 9 && goal->GetData(&d[0], &d[1], &d[2], &d[3]) >= 0)
        target = std::max(target, static_cast<int>(d[0]));
    }
    return target;
  }
  // A money goal still open beside a rent goal: the rent grows by upgrades, and money goes to nothing
  // that pays back only over many paydays (a new crew, a house bought to grow).
  bool SavingForMoneyAndRent() const { return Goal(1) != nullptr && RentTarget() > 0; }
  // A house the player can let go without undoing a goal already met: the rent still meets the rent goal
  // and no house-model goal loses a house it counts.
  static bool CanSpare(const CPlot& p) {
    const int rent = RentTarget();
    if (rent > 0 && PaydayIncome() - p.Property.GetRent(0) < rent) return false;
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
      const CGoal* goal = g_GoalMgr.GetGoal(i);
      int32_t d[4] = {0, 0, 0, 0};
      if (goal == nullptr) continue;
      goal->GetData(&d[0], &d[1], &d[2], &d[3]);
      const int type = goal->GetType();
      if ((type == 2 || type == 13) && d[0] == p.Property.Model) return false;
    }
    return true;
  }

  // The cash a met money goal asks to keep: spending below it would undo the goal. 0 without one.
  static int64_t MoneyKept() {
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
      CGoal* goal = g_GoalMgr.GetGoal(i);
      if (goal == nullptr || goal->hidden || goal->GetType() != 1 || !goal->IsComplete()) continue;
      int32_t d[4] = {0, 0, 0, 0};
      goal->GetData(&d[0], &d[1], &d[2], &d[3]);
      return d[0];
    }
    return 0;
  }

  std::string Report() const {
    std::ostringstream out;
    out << CaseName(current) << ": sub-state " << SubState() << " at game time " << g_nLevelElapsedMs / 1000
        << " s, money " << g_Player.GetMoney() << ", workers " << g_Player.GetWorkers() << ", materials "
        << g_Player.GetMaterials() << ", appeal " << g_nCityAppealTotal << "; goals not met:";
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
      CGoal* goal = g_GoalMgr.GetGoal(i);
      if (goal == nullptr || goal->IsComplete()) continue;
      char text[kGoalTextSize] = "";
      goal->GetDescription(text);
      out << "\n  [type " << goal->GetType() << (goal->hidden ? ", hidden" : "") << "] " << text;
    }
    // A goal no menu offers shows here.
    out << "\nmoves the menus refused:";
    for (const std::string& move : refusedMoves) out << " [" << move << "]";
    // A level waits for the player's plots to come out of trouble before it passes.
    out << "\nplayer plots not in the normal state:";
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      if (Mine(p) && p.State != kPlotNormal)
        out << " plot " << i << " (model " << p.Property.Model << ", state " << p.State << ", job "
            << (p.Job.IsActive() ? p.Job.Kind : -1) << ")";
    }
    return out.str();
  }

  // What the level left behind: the clock, the resources and every plot's model, owner, state and job.
  static std::string Fingerprint() {
    std::ostringstream out;
    out << "time " << g_nLevelElapsedMs << " money " << g_Player.GetMoney() << " workers " << g_Player.GetWorkers()
        << " materials " << g_Player.GetMaterials() << " appeal " << g_nCityAppealTotal << "\n";
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      out << "plot " << i << ": model " << p.Property.Model << " owner " << p.Property.Owner << " state " << p.State
          << " job " << p.Job.Kind << " upgrades " << p.Property.GetUpgradeCount() << "\n";
    }
    return out.str();
  }

  // With ZEK_SOLVER_TRACE set, a line every game minute on the standard output: how the play goes.
  void Trace() const {
    std::ostringstream out;
    out << CaseName(current) << " t=" << g_nLevelElapsedMs / 1000 << " money " << g_Player.GetMoney() << " worth "
        << Worth() << " rent " << PaydayIncome() << " workers " << g_Player.GetWorkers() << " materials "
        << g_Player.GetMaterials() << " appeal " << g_nCityAppealTotal << (cashing ? " cashing" : "")
        << (saving ? " saving" : "") << " plots:";
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      if (Mine(p))
        out << " " << p.Property.Model << "/" << p.Property.GetUpgradeCount() << (p.Property.PaintColor != 0 ? "p" : "")
            << (p.Property.Landscaped ? "l" : "") << (Idle(p) ? "" : "*");
    }
    std::printf("%s\n", out.str().c_str());
    std::fflush(stdout);
  }

  // --- Money ---------------------------------------------------------------------------------------

  // What the player's houses and hotels would fetch, with the cash (no menu sells another building).
  static int64_t Worth() {
    int64_t worth = g_Player.GetMoney();
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      if (Mine(p) && p.Property.IsHouseOrHotel()) worth += p.Property.GetValue(0);
    }
    return worth;
  }
  // Spends only what leaves the reserve; a money goal within reach of the houses' worth spends nothing.
  bool Afford(int64_t cost) const {
    if (cashing || saving) return false;
    if (g_Player.GetMoney() - cost < plansDue + MoneyKept()) return false;
    return g_Player.GetMoney() - cost >= reserve;
  }

  // --- Supplies ------------------------------------------------------------------------------------

  void KeepSupplies() {
    CPurchaseOption row;
    if (g_Player.GetMaterials() < materialsWanted) {
      // The biggest load wanted that the money allows, or the next smaller one the menu offers.
      std::vector<int> options;
      for (int option = 5; option >= 0; --option)
        if (g_Player.GetMaterialsOption(option, &row) && row.amount <= std::max(materialsWanted, 100) * 2 &&
            g_Player.CanBuyMaterials(option) &&
            g_Player.GetMoney() - row.cost >=
                (repairsWaiting || g_Player.GetMaterials() < rentMaterials ? 0 : reserve / 2 + plansDue + MoneyKept()))
          options.push_back(kMaterialsCmdFirst + option);
      if (!options.empty()) OnTab(kBarTabMaterials, options);
    }
    if (g_Player.GetWorkers() < workersWanted) {
      // The biggest crew that the shortfall asks for and the money allows, or the next smaller one the
      // menu offers.
      const int shortfall = std::max(1, workersWanted - g_Player.GetWorkers());
      std::vector<int> options;
      for (int option = 2; option >= 0; --option) {
        if (!g_Player.GetWorkerOption(option, &row) || !g_Player.CanHireWorkers(option)) continue;
        if (option > 0 && row.amount > shortfall) continue;
        const bool spare = !SavingForMoneyAndRent() || g_Player.GetMoney() - row.cost >= Goal(1)->d[0];
        // A damaged house earns nothing and holds the level open: its crew comes before any plan.
        const bool hire = repairsWaiting ? g_Player.GetMoney() >= row.cost
                          : saving       ? g_Player.GetMoney() - plansDue - MoneyKept() >= row.cost
                                         : spare && Afford(row.cost + 100000);
        if (hire) options.push_back(kBarCmdHireWorkers1 + option);
      }
      if (!options.empty()) OnTab(kBarTabWorkers, options);
    }
  }

  // --- Trouble on the player's plots ---------------------------------------------------------------

  // Each through the plot's menu: a click on the plot, then the button of the crew or payment its
  // trouble asks for.
  void AnswerTrouble() {
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      switch (p.State) {
        case kPlotLucketCard:
        case kPlotPursehallCard:
        case kPlotRoyaltyCheck:
          // A click on the plot opens the card; the card's OK closes it.
          ClickPlot(p);
          return;
        case kPlotDamaged:
          if (Mine(p) && !(Idle(p) && p.CanRepair() && OnPlot(p, kCmdHouseRepair))) RepairShortfall(p);
          break;
        case kPlotTaxesDue:
          if (Mine(p) && Idle(p)) OnPlot(p, kCmdPayTaxes);
          break;
        case kPlotFlooded:
          if (Idle(p) && p.CanStartWaterResponse()) OnPlot(p, kCmdRespondWater);
          break;
        case kPlotOutage:
          if (Idle(p) && p.CanStartUtilityResponse()) OnPlot(p, kCmdRespondUtility);
          break;
        case kPlotMedicalEmergency:
          if (Idle(p) && p.CanStartMedicResponse()) OnPlot(p, kCmdRespondMedic);
          break;
        case kPlotParkDirty:
          if (Mine(p) && p.CanCleanPark()) OnPlot(p, kCmdParkClean);
          break;
        case kPlotHelpWanted:
          if (Mine(p) && p.CanAssignWorker()) OnPlot(p, kCmdShopAssign);
          break;
        case kPlotOfferToBuy:
          if (Mine(p) && Idle(p)) OnPlot(p, kCmdOfferAccept);
          break;
        default:
          break;
      }
    }
  }

  // A damaged house the crew or the stock is too small for: the supplies grow to its repair, bought
  // before anything else (a damaged house holds the level back even with every goal met).
  void RepairShortfall(const CPlot& p) {
    int workers = 0;
    int materials = 0;
    if (!p.GetRepairCost(p.Property.DamageSeverity, &workers, &materials, nullptr)) return;
    NeedWorkers(workers);
    NeedMaterials(materials);
    repairsWaiting = true;
  }

  // --- Building ------------------------------------------------------------------------------------

  // The model to build on an empty plot of the player: the one a goal names, else the dearest house the
  // player has the plans for and can afford.
  int ModelToBuild(const CPlot& plot) const {
    for (const OpenGoal& g : goals) {
      int model = -1;
      if (g.type == 2) model = g.d[0];
      if (g.type == 13 && plot.IsPrime()) model = g.d[0];
      if (g.type == 15 && g.d[1] > 0 && OwnedOfModel(g.d[1]) < g.d[0]) model = g.d[1];
      if (model > 0 && g_Player.HasBlueprint(model) && plot.CanConstruct(model)) return model;
    }
    int best = -1;
    for (int m = 1; m <= 6; ++m) {
      int workers = 0;
      int materials = 0;
      if (g_Player.HasBlueprint(m) && plot.GetConstructionCost(m, &workers, &materials, nullptr) &&
          plot.CanConstruct(m))
        best = m;
    }
    return best;
  }

  // The model a goal asks to be built (own n of a model, or of it on prime plots).
  static int GoalModel(const OpenGoal& g) { return g.type == 2 || g.type == 13 ? g.d[0] : 0; }

  // Materials a job wants, remembered so the supplies keep up.
  void NeedMaterials(int materials) { materialsWanted = std::max(materialsWanted, materials); }
  void NeedWorkers(int workers) { workersWanted = std::max(workersWanted, workers); }

  // A model goal whose house the player could place but lacks the crew or the materials for: the
  // supplies for it come first and nothing else spends until it stands.
  void PlanGoalModels() {
    saving = false;
    plansDue = 0;
    // The plans a goal asks for come before any crew or materials: their price is kept back.
    const CCountdownTimer& drafting = g_Player.GetDraftingTimer();
    std::set<int> planned;
    for (const OpenGoal& g : goals) {
      const int model = g.type == 4 ? g.d[0] : GoalModel(g);
      CPurchaseOption row;
      // Two goals on one model (its plans and a house of it) wait for one set of plans.
      if (model > 0 && !g_Player.HasBlueprint(model) && !(drafting.IsActive() && drafting.GetPayload() == model) &&
          planned.insert(model).second && g_Player.GetBlueprintOption(model, &row))
        plansDue += row.cost;
    }
    for (const OpenGoal& g : goals) {
      const int model = GoalModel(g);
      if (model <= 0 || PlotsStillNeeded(g.type == 13) <= 0) continue;
      const CPlot* any = PlotAt(0);
      int workers = 0;
      int materials = 0;
      if (any == nullptr || !any->GetConstructionCost(model, &workers, &materials, nullptr)) continue;
      NeedWorkers(workers);
      NeedMaterials(materials);
      if (g_Player.GetWorkers() < workers || g_Player.GetMaterials() < materials) saving = true;
    }
  }

  // Plots the model goals still need (own n of a model, or of it on prime plots), counting the ones
  // being built.
  int PlotsStillNeeded(bool primeOnly) const {
    int needed = 0;
    for (const OpenGoal& g : goals) {
      if (g.type != 2 && g.type != 13) continue;
      if (primeOnly != (g.type == 13)) continue;
      int have = 0;
      for (int i = 0; i < PlotCount(); ++i) {
        const CPlot& p = *PlotAt(i);
        if (!Mine(p) || (g.type == 13 && !p.IsPrime())) continue;
        const int building = p.Job.Kind == kJobConstruct ? p.Job.Argument : -1;
        if (p.Property.Model == g.d[0] || building == g.d[0]) ++have;
      }
      needed += std::max(0, g.d[1] - have);
    }
    return needed;
  }

  // A rent goal (met or not) the houses do not meet (by a quarter more while a house must be sold for a
  // goal's crew), in the first two thirds of a career level: an upgrade brings ten in rent per material,
  // back within a few paydays, so the rent's upgrades and their materials come before saving for a goal's
  // plans or house.
  bool RentFirst() const {
    const int rent = RentTarget();
    if (current.mode != 0 || rent == 0 || RentWhenIdle() >= RentAimed()) return false;
    return g_nLevelElapsedMs < g_LevelMgr.GetParams().levelTimeSecs * 1000 * 2 / 3;
  }

  // The rent the upgrades aim for: the goal's, a quarter more while a house must be sold for a goal's
  // crew and stock.
  int64_t RentAimed() const { return FundShort() ? int64_t{RentTarget()} * 5 / 4 : RentTarget(); }
  // Saving for a goal's house whose plans, crew and stock the rent will not pay for in the time left,
  // with a minute kept for the building.
  bool FundShort() const {
    if (current.mode != 0 || !saving || cashing) return false;
    CPurchaseOption row;
    int64_t need = plansDue - g_Player.GetMoney();
    const int crewShort = std::max(0, workersWanted - g_Player.GetWorkers());
    if (crewShort > 0 && g_Player.GetWorkerOption(2, &row)) need += int64_t{crewShort} * row.cost / row.amount;
    const int stockShort = std::max(0, materialsWanted - g_Player.GetMaterials());
    if (stockShort > 0 && g_Player.GetMaterialsOption(3, &row)) need += int64_t{stockShort} * row.cost / row.amount;
    const int64_t leftMs = int64_t{g_LevelMgr.GetParams().levelTimeSecs} * 1000 - g_nLevelElapsedMs - 60000;
    return need > int64_t{PaydayIncome()} * std::max<int64_t>(0, leftMs / 15000);
  }

  // The rent the player's houses pay once their running jobs end.
  static int64_t RentWhenIdle() {
    int64_t rent = 0;
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      if (Mine(p) && p.Property.IsHouseOrHotel()) rent += p.Property.GetRent(0);
    }
    return rent;
  }

  bool Build() {
    bool acted = false;
    if (rentHeld) return false;
    const int reserved = PlotsStillNeeded(false);
    const int reservedPrime = PlotsStillNeeded(true);
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      if (!Mine(p) || !Idle(p) || Category(p) != kCategoryEmptyPlot || p.State != kPlotNormal || KeptEmpty(p)) continue;
      int model = ModelToBuild(p);
      // A plot a model goal waits for is not filled with another house.
      const bool goalModel = std::any_of(goals.begin(), goals.end(), [&](const OpenGoal& g) {
        return (g.type == 2 || (g.type == 13 && p.IsPrime())) && g.d[0] == model;
      });
      // A landmark stands only on a prime lot: that lot waits for it.
      const bool landmarkLot = p.IsPrime() && NeededModel() >= 13 && NeededModel() <= 17;
      if (!goalModel && ((p.IsPrime() && reservedPrime > 0) || landmarkLot || CountMineEmpty() <= reserved))
        model = -1;
      // A prime lot a premier goal still waits for takes only that goal's model, even when another
      // goal asks for the model first chosen.
      if (p.IsPrime() && reservedPrime > 0 && !PremierModel(model)) model = -1;
      if (model <= 0) {
        int workers = 0;
        int materials = 0;
        const int wanted = NeededModel() > 0 ? NeededModel() : 1;
        if (p.GetConstructionCost(wanted, &workers, &materials, nullptr)) NeedMaterials(materials);
        continue;
      }
      acted |= p.CanConstruct(model) && Construct(p, model);
    }
    return acted;
  }

  bool PremierModel(int model) const {
    return std::any_of(goals.begin(), goals.end(), [model](const OpenGoal& g) { return g.type == 13 && g.d[0] == model; });
  }

  // A plot the city sells: bought when a goal or the economy wants it.
  bool BuyForSale() {
    bool acted = false;
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      if (Mine(p) || p.State != kPlotForSale || !p.CanBuyAtAskingPrice()) continue;
      const int64_t cost = p.Property.GetValue(0);
      bool wanted = Wants(6) || Wants(17);
      if (Wants(10) && p.IsPrime()) wanted = true;
      if (Wants(13) && p.IsPrime()) wanted = true;
      if (const OpenGoal* g = Goal(2); g != nullptr && (p.Property.Model == g->d[0] || Category(p) == kCategoryEmptyPlot))
        wanted = true;
      if (Wants(8) && Category(p) == kCategoryEmptyPlot && CountMineEmpty() == 0) wanted = true;
      // With both a money and a rent goal a house bought only to grow pays back too slowly.
      if (growing && (IsHouse(p) || Category(p) == kCategoryEmptyPlot) && !SavingForMoneyAndRent()) wanted = true;
      const bool goalBuy = !growing || Wants(6) || Wants(10) || Wants(13) || Wants(17);
      if (HousesShort(p)) wanted = true;
      if (!wanted) continue;
      if (goalBuy || HousesShort(p) ? g_Player.GetMoney() - MoneyKept() >= cost : Afford(cost))
        acted |= OnPlot(p, {kCmdHouseBuy, kPlotCmdBuy});
    }
    return acted;
  }

  static int CountMineDemolishing() {
    int n = 0;
    for (int i = 0; i < PlotCount(); ++i) n += Mine(*PlotAt(i)) && PlotAt(i)->Job.Kind == kJobDemolish ? 1 : 0;
    return n;
  }
  // The model of the first model goal still short of plots.
  int NeededModel() const {
    for (const OpenGoal& g : goals)
      if (GoalModel(g) > 0) return GoalModel(g);
    return 0;
  }
  // A house of the model an open goal names: the first value of the model-count and premier goals, the
  // second of the upgrade goal (the other values are counts).
  bool NeededByGoal(const CPlot& p) const {
    return std::any_of(goals.begin(), goals.end(), [&](const OpenGoal& g) {
      const int model = g.type == 15 ? g.d[1] : GoalModel(g);
      return model > 0 && model == p.Property.Model;
    });
  }

  // A plot on sale that the upgrade goal wants because the player has too few houses of its model.
  bool HousesShort(const CPlot& p) const {
    if (!IsHouse(p) && Category(p) != kCategoryEmptyPlot) return false;
    const OpenGoal* g = Goal(15);
    return g != nullptr && g->d[1] > 0 && OwnedOfModel(g->d[1]) < g->d[0] &&
           (p.Property.Model == g->d[1] || Category(p) == kCategoryEmptyPlot);
  }
  static int OwnedOfModel(int model) {
    int n = 0;
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      const int building = p.Job.Kind == kJobConstruct ? p.Job.Argument : -1;
      n += Mine(p) && (p.Property.Model == model || building == model) ? 1 : 0;
    }
    return n;
  }

  static int CountMineEmpty() {
    int n = 0;
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      n += Mine(p) && Category(p) == kCategoryEmptyPlot ? 1 : 0;
    }
    return n;
  }

  // Upgrades, paint and landscaping on the player's houses.
  bool Improve() {
    bool acted = false;
    if ((saving && !rentFirst) || rentHeld) return false;
    const OpenGoal* upgrade = Goal(15);
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      if (!Mine(p) || !Idle(p) || p.State != kPlotNormal || !p.Property.IsHouseOrHotel()) continue;
      if (p.Property.Rundown) continue;
      const int model = p.Property.Model;
      bool wantUpgrade = growing || rentFirst || Wants(16) || Wants(9) || (upgrade != nullptr && (upgrade->d[1] == 0 || upgrade->d[1] == model));
      if (wantUpgrade && p.Property.CanUpgrade()) {
        int workers = 0;
        int materials = 0;
        if (p.GetUpgradeCost(p.Property.GetUpgradeCount(), &workers, &materials, nullptr)) NeedMaterials(materials);
        if (p.CanUpgrade() && OnPlot(p, kCmdHouseUpgrade)) {
          acted = true;
          continue;
        }
      }
      // Saving for a goal's house, only the rent's upgrades go ahead.
      if (saving) continue;
      // Paint and a landscaped yard raise the appeal a growing city or an appeal goal asks for.
      const bool prettier = growing || Wants(22);
      if (prettier && p.Property.PaintColor == 0) {
        const int colour = 1 + i % kMaxPaintColor;
        int workers = 0;
        int materials = 0;
        if (p.GetPaintCost(&workers, &materials, nullptr)) NeedMaterials(materials);
        if (p.CanPaint(colour) && Paint(p, colour)) {
          acted = true;
          continue;
        }
      }
      if (prettier && !p.Property.Landscaped) {
        int workers = 0;
        int materials = 0;
        if (p.GetLandscapeCost(&workers, &materials, nullptr, nullptr)) NeedMaterials(materials);
        acted |= p.CanLandscape() && OnPlot(p, kCmdHouseLandscape);
      }
    }
    return acted;
  }

  // The goals that ask for one act on any of the player's houses.
  void OneOffActs() {
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      if (!Mine(p) || !Idle(p)) continue;
      if (Wants(11) && p.State == kPlotNormal && p.CanInspect() && OnPlot(p, kCmdHouseInspect)) return;
      if (Wants(12) && p.State == kPlotNormal && p.CanBuyPermit() && OnPlot(p, kCmdHousePermit)) return;
      if (growing && p.State == kPlotRundown) {
        int workers = 0;
        int materials = 0;
        if (p.GetRestoreCost(&workers, &materials, nullptr)) NeedMaterials(materials);
        if (p.CanRestore() && OnPlot(p, kCmdHouseRestore)) return;
      }
    }
    if (Wants(14) && g_Player.GetMoney() >= kBuildingDonation) {
      // The donation is the building menu's button.
      for (int i = 0; i < PlotCount(); ++i) {
        const CPlot& p = *PlotAt(i);
        if (Mine(p) && IsIncomeBuildingModel(p.Property.Model) && !p.Property.Donated && p.State == kPlotNormal &&
            OnPlot(p, kCmdBuildingDonate))
          return;
      }
    }
    // Room for a model goal when the player has no empty plot: the smallest house is pulled down.
    if (PlotsStillNeeded(false) > 0 && CountMineEmpty() == 0 && CountMineDemolishing() == 0) {
      const CPlot* smallest = nullptr;
      for (int i = 0; i < PlotCount(); ++i) {
        const CPlot& p = *PlotAt(i);
        if (Mine(p) && Idle(p) && IsHouse(p) && p.State == kPlotNormal && !NeededByGoal(p) && p.CanDemolish() &&
            (smallest == nullptr || p.Property.GetValue(0) < smallest->Property.GetValue(0)))
          smallest = &p;
      }
      if (smallest != nullptr && g_Player.HasBlueprint(NeededModel())) OnPlot(*smallest, kCmdHouseDemolish);
    }
    if (Wants(4) && g_Player.CanBuyBlueprint(Goal(4)->d[0])) OrderBlueprint(Goal(4)->d[0]);
    for (const OpenGoal& g : goals) {
      const int model = g.type == 15 ? g.d[1] : GoalModel(g);
      if (model > 0 && !g_Player.HasBlueprint(model) && g_Player.CanBuyBlueprint(model)) OrderBlueprint(model);
    }
  }

  // Saving for a goal's house whose plans, crew and stock the rent will not pay for in the time left
  // (with a minute kept for the building): a house the other goals can spare goes on the market, one at a
  // time, the one with the least rent first.
  void SellToFund() {
    if (!FundShort()) return;
    const CPlot* cheapest = nullptr;
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      if (!Mine(p) || !IsHouse(p)) continue;
      if (p.State == kPlotForSale || p.State == kPlotOfferToBuy) return;
      if (!Idle(p) || p.State != kPlotNormal || NeededByGoal(p) || !CanSpare(p)) continue;
      if (cheapest == nullptr || p.Property.GetRent(0) < cheapest->Property.GetRent(0)) cheapest = &p;
    }
    if (cheapest != nullptr) OnPlot(*cheapest, kCmdHouseSell);
  }

  // Selling: for a sell goal, or to turn the houses into cash once their worth meets a money goal.
  void Sell() {
    int toList = 0;
    if (const OpenGoal* g = Goal(7)) toList = g->d[0] - g_LevelStats.Get(kCountHousesSold);
    // One house on the market at a time: every other listing lowers the offers. The dearest house that
    // no other goal needs goes first, so the fewest are sold.
    if (cashing) {
      const CPlot* dearest = nullptr;
      for (int i = 0; i < PlotCount(); ++i) {
        const CPlot& p = *PlotAt(i);
        if (!Mine(p) || !p.Property.IsHouseOrHotel()) continue;
        if (p.State == kPlotForSale || p.State == kPlotOfferToBuy) return;
        // A house whose sale would undo a met rent or house goal, or whose model a goal names, stays
        // whatever else is left.
        if (!Idle(p) || p.State != kPlotNormal || (!Goal(7) && !CanSpare(p)) || NeededByGoal(p)) continue;
        if (dearest == nullptr || p.Property.GetValue(0) > dearest->Property.GetValue(0)) dearest = &p;
      }
      if (dearest != nullptr) OnPlot(*dearest, kCmdHouseSell);
      return;
    }
    for (int i = 0; i < PlotCount() && toList > 0; ++i) {
      const CPlot& p = *PlotAt(i);
      if (!Mine(p) || !p.Property.IsHouseOrHotel()) continue;
      if (p.State == kPlotForSale || p.State == kPlotOfferToBuy) {
        --toList;
        continue;
      }
      if (Idle(p) && p.State == kPlotNormal && OnPlot(p, kCmdHouseSell)) --toList;
    }
  }

  // --- Growing a casual city ----------------------------------------------------------------------

  // The models a growing city climbs through, each worth more per lot than the one before: the houses up
  // to the Modern, then the Chalet and the Grand Hotel (dearer per lot, cheaper plans than the big houses).
  static constexpr int kLadder[] = {1, 2, 3, 4, 38, 39};
  static constexpr int kLadderSteps = static_cast<int>(sizeof(kLadder) / sizeof(kLadder[0]));
  // The highest step of the ladder whose plans the player holds.
  static int BestLadderStep() {
    int best = 0;
    for (int i = 1; i < kLadderSteps; ++i)
      if (g_Player.HasBlueprint(kLadder[i])) best = i;
    return best;
  }
  static int BestHousePlans() { return kLadder[BestLadderStep()]; }
  static int LadderStep(int model) {
    for (int i = 0; i < kLadderSteps; ++i)
      if (kLadder[i] == model) return i;
    return model == 5 || model == 6 ? 4 : -1;
  }
  // A money goal calls for dearer houses: each step's plans are bought once the crew can build it and the
  // money covers the plans and the first construction; the crew grows toward the next step; a house two
  // steps below the best plans makes way for a new one when no empty lot is left.
  void GrowPlans() {
    const CPlot* any = PlotAt(0);
    if (any == nullptr || cashing) return;
    const int step = BestLadderStep();
    int workers = 0;
    int materials = 0;
    CPurchaseOption row;
    if (step + 1 < kLadderSteps) {
      const int next = kLadder[step + 1];
      if (any->GetConstructionCost(next, &workers, &materials, nullptr) && g_Player.GetBlueprintOption(next, &row)) {
        if (g_Player.GetWorkers() >= workers) {
          if (g_Player.GetMoney() >= row.cost + materials * 60 + reserve && g_Player.CanBuyBlueprint(next))
            OrderBlueprint(next);
        } else {
          NeedWorkers(workers);
        }
      }
    }
    if (any->GetConstructionCost(BestHousePlans(), &workers, &materials, nullptr)) {
      NeedMaterials(materials);
      NeedWorkers(workers);
    }
    if (step >= 2 && CountMineEmpty() == 0 && CountMineDemolishing() == 0) {
      for (int i = 0; i < PlotCount(); ++i) {
        const CPlot& p = *PlotAt(i);
        const int at = LadderStep(p.Property.Model);
        if (Mine(p) && Idle(p) && p.Property.IsHouseOrHotel() && p.State == kPlotNormal && at >= 0 && at <= step - 2 &&
            p.CanDemolish() && OnPlot(p, kCmdHouseDemolish))
          break;
      }
    }
  }
  // Hotels go up on the player's empty lots once they are allowed (the houses' menu builds no hotel).
  void GrowHotels() {
    const int model = BestHousePlans();
    if (cashing || (model != 38 && model != 39) || !g_Player.CanBuildHotels()) return;
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      if (Mine(p) && Idle(p) && Category(p) == kCategoryEmptyPlot && p.State == kPlotNormal && !KeptEmpty(p) &&
          p.CanConstruct(model))
        Construct(p, model);
    }
  }

  // The money goal met and the appeal goal open: every house counts toward the city's appeal, and an
  // empty lot does not, so a lot where even a painted house would have a negative appeal stays empty,
  // and a house with a negative appeal is pulled down, one at a time.
  bool AppealOnly() const { return current.mode == 1 && Wants(22) && Goal(1) == nullptr; }
  bool KeptEmpty(const CPlot& lot) const { return AppealOnly() && lot.Property.EmptyPlotAppeal + kPaintAppeal < 0; }
  void PruneAppeal() {
    if (!AppealOnly() || CountMineDemolishing() > 0) return;
    const CPlot* worst = nullptr;
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      if (Mine(p) && Idle(p) && p.Property.IsHouseOrHotel() && p.State == kPlotNormal && p.Property.Appeal < 0 &&
          p.CanDemolish() && (worst == nullptr || p.Property.Appeal < worst->Property.Appeal))
        worst = &p;
    }
    if (worst != nullptr) OnPlot(*worst, kCmdHouseDemolish);
  }
  // Crews for the dearer houses: hired once the money covers them and the house's materials.
  void GrowCrew() {
    if (cashing || g_Player.GetWorkers() >= workersWanted) return;
    CPurchaseOption row;
    std::vector<int> options;
    for (int option = 2; option >= 0; --option) {
      if (!g_Player.GetWorkerOption(option, &row) || !g_Player.CanHireWorkers(option)) continue;
      if (g_Player.GetMoney() - row.cost >= reserve + materialsWanted * 60) options.push_back(kBarCmdHireWorkers1 + option);
    }
    if (!options.empty()) OnTab(kBarTabWorkers, options);
  }

  // The appeal goal asks for parks: each park's plans once, built on the player's empty lot with the
  // most of the player's houses around it.
  bool GrowParks() {
    const OpenGoal* appeal = Goal(22);
    if (appeal == nullptr || g_nCityAppealTotal >= appeal->d[0]) return false;
    static constexpr int kParks[] = {36, 35, 34, 33};
    int park = -1;
    for (int m : kParks) {
      if (g_CityMap.CountOwnedPlotsOfModel(m) > 0 || g_CityMap.CountPlotsWithJobArg(kJobConstruct, m) > 0) continue;
      if (!g_Player.HasBlueprint(m)) {
        CPurchaseOption row;
        if (g_Player.GetBlueprintOption(m, &row) && g_Player.CanBuyBlueprint(m) && Afford(row.cost))
          OrderBlueprint(m);
        return false;
      }
      park = m;
      break;
    }
    if (park < 0) return false;
    // The lot whose neighbours are the most houses, or lots for houses: a park beside another park
    // lends its appeal to fewer houses.
    const CPlot* best = nullptr;
    int bestHouses = 0;
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      if (!Mine(p) || !Idle(p) || Category(p) != kCategoryEmptyPlot || p.State != kPlotNormal) continue;
      const CPlot* near[kMaxPlots];
      const int n = PlotsInRadius(p, kAppealRadius, near);
      int houses = 0;
      for (int k = 0; k < n; ++k) {
        const CPlot& o = *near[k];
        const int model = o.Job.Kind == kJobConstruct ? o.Job.Argument : o.Property.Model;
        const bool park = CCityMap::GetModelAppealEffect(model) > 0;
        houses += park ? -2 : o.Property.IsHouseOrHotel() || Category(o) == kCategoryEmptyPlot ? 1 : 0;
      }
      if (best == nullptr || houses > bestHouses) {
        best = &p;
        bestHouses = houses;
      }
    }
    if (best == nullptr) return false;
    int workers = 0;
    int materials = 0;
    if (best->GetConstructionCost(park, &workers, &materials, nullptr)) NeedMaterials(materials);
    return best->CanConstruct(park) && Construct(*best, park);
  }

  void Think() {
    goals = OpenGoals();
    const OpenGoal* money = Goal(1);
    growing = money != nullptr || Wants(9) || Wants(22);
    cashing = money != nullptr && Worth() >= static_cast<int64_t>(money->d[0]) * 11 / 10 &&
              !Wants(9) && !Wants(22);
    // A casual city that has begun to sell for its money goal goes on selling: the sales' money is not
    // spent again on new plans.
    if (current.mode == 1 && money != nullptr && !Wants(22)) {
      cashingStarted = cashingStarted || cashing;
      cashing = cashingStarted;
    }
    // The rent goal alone left, and the houses meet it once their jobs end: no new job takes a house off
    // the payday.
    rentHeld = goals.size() == 1 && Wants(9) && RentWhenIdle() >= Goal(9)->d[0];
    reserve = growing ? 15000 : 0;
    materialsWanted = growing ? 300 : 0;
    workersWanted = growing ? 6 : 3;
    PlanGoalModels();
    rentFirst = RentFirst();
    rentMaterials = rentFirst ? static_cast<int>(RentAimed() - RentWhenIdle()) / 10 : 0;
    NeedMaterials(materialsWanted + rentMaterials);
    repairsWaiting = false;
    AnswerTrouble();
    OneOffActs();
    if (growing && current.mode == 1) {
      GrowPlans();
      GrowParks();
      GrowHotels();
      GrowCrew();
      PruneAppeal();
      // A low stock is topped up before anything else: a damaged house pays no rent until it is repaired.
      if (g_Player.GetMaterials() < 100 && g_Player.CanBuyMaterials(0)) OnTab(kBarTabMaterials, {kMaterialsCmdFirst});
    }
    Build();
    Improve();
    BuyForSale();
    Sell();
    SellToFund();
    KeepSupplies();
  }

  // The dialogs and signs the level shows, answered as the player would.
  void AnswerScreens() {
    const int state = CurrentStateId();
    if (state == kStateMail) {
      Post(kCmdMailOk);
      return;
    }
    if (state == kStatePopupTip) {
      Post(kCmdPopupTipResume);
      return;
    }
    if (Play() == nullptr || !g_LevelSignMgr.IsShowing()) return;
    if (SubState() == kSubIntro && g_LevelSignMgr.GetKind() == kSignGoals) Post(kCmdSignGoalsContinue);
  }

  bool EnterLevel(std::string* verdict);
  bool PlayLevel(std::string* verdict);
  // The game started on its title with drawing off unless ZEK_SOLVER_DRAWN=1; false when it did not come.
  bool StartToTitle();

  LevelCase current{0, 1};
  const bool trace = std::getenv("ZEK_SOLVER_TRACE") != nullptr;
  std::set<std::string> seen;
  std::vector<OpenGoal> goals;
  bool growing = false;
  bool rentHeld = false;
  bool rentFirst = false;
  int rentMaterials = 0;
  bool cashing = false;
  bool saving = false;
  bool repairsWaiting = false;
  bool cashingStarted = false;
  int64_t plansDue = 0;
  int64_t reserve = 0;
  int materialsWanted = 0;
  int workersWanted = 3;
  // The solver's clicks on the map and on buttons in the level.
  int clicks = 0;
  int presses = 0;
  // The game time until which a refused move waits, by place (plot, or a tab's negative kind) and move;
  // and every move refused in the level, for the report of a lost level.
  std::map<int64_t, int32_t> refusedUntil;
  std::set<std::string> refusedMoves;
};

// A new game on the current level from the title, up to its first playing frame with the tutorial
// scripts skipped; false with the reason in `verdict` when the level never comes into play.
bool LevelSolverRun::EnterLevel(std::string* verdict) {
  const LevelCase c = current;
  seen.clear();
  cashingStarted = false;
  clicks = 0;
  presses = 0;
  refusedUntil.clear();
  refusedMoves.clear();
  for (int i = 0; i < 600 && CurrentStateId() != kStateTitle; ++i) {
    if (i % 50 == 0) Post(kCmdTitle);
    Frame();
  }
  if (CurrentStateId() != kStateTitle) {
    *verdict = CaseName(c) + ": the title never came back, state " + std::to_string(CurrentStateId());
    return false;
  }
  // The level as the globe or the casual map list leaves it chosen, and their new-game command.
  g_nGameMode = static_cast<DWORD>(c.mode);
  g_nCurrentCasualMap = c.level;
  g_nLevelToPlay = c.level;
  Post(kCmdNewGame);
  for (int i = 0; i < 600 && SubState() != kSubPlaying; ++i) {
    AnswerScreens();
    Frame();
  }
  if (SubState() != kSubPlaying || g_nCurrentLevel != c.level || g_LevelMgr.GetMode() != c.mode) {
    *verdict = CaseName(c) + ": never came into play, state " + std::to_string(CurrentStateId()) + ", sub-state " +
               std::to_string(SubState()) + ", level " + std::to_string(g_nCurrentLevel);
    return false;
  }
  Post(kPcTutorialSkipped);
  return true;
}

// One level from the title: a new game on it, played until it is passed, failed or out of time. The
// verdict: whether it was won, and the report when it was not.
bool LevelSolverRun::PlayLevel(std::string* verdict) {
  const LevelCase c = current;
  if (!EnterLevel(verdict)) return false;

  const int32_t limit = c.mode == 0 ? g_LevelMgr.GetParams().levelTimeSecs * 1000 : kCasualLimitMs;
  // Frames past the limit cover the time the clock stands while signs and cards are up.
  const int maxFrames = static_cast<int>(limit / kFrameMs) * 2 + 600;
  int frame = 0;
  for (; frame < maxFrames && SubState() != kSubLevelPassed && SubState() != kSubLevelFailed; ++frame) {
    if (g_nLevelElapsedMs > limit) break;
    AnswerScreens();
    // A held speech waits for the player: Space hurries it, as a player reads it and goes on.
    if (g_Mayor.IsShown() && g_Mayor.IsHeld() && g_Mayor.HasShownLongEnough())
      PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_SPACE, 0);
    Frame();
    if (SubState() == kSubPlaying) NoteEvents();
    if (frame % kThinkEvery == 0 && SubState() == kSubPlaying && CurrentStateId() == kStatePlay) Think();
    if (trace && frame % kTraceEvery == 0) Trace();
  }
  const bool won = SubState() == kSubLevelPassed;
  *verdict = won ? CaseName(c) + ": won after " + std::to_string(g_nLevelElapsedMs / 1000) + " game seconds (" +
                       std::to_string(frame) + " frames, " + std::to_string(clicks) + " clicks on plots, " +
                       std::to_string(presses) + " on buttons)"
                 : Report();
  return won;
}

// The level names the run is given, comma-separated (ZEK_SOLVER_LEVELS).
std::vector<std::string> NamedLevels() {
  std::vector<std::string> names;
  const char* list = std::getenv("ZEK_SOLVER_LEVELS");
  std::istringstream in(list != nullptr ? list : "");
  for (std::string name; std::getline(in, name, ',');)
    if (!name.empty()) names.push_back(name);
  return names;
}

bool LevelSolverRun::StartToTitle() {
  WriteSettings("[Internal]\nEnableLogging=1\n[Display]\nFullScreen=0\n");
  UseExecutableFolder(BuildGameFolder());
  if (!StartGame("")) return false;
  // Drawing costs more than the rules, and no rule reads a pixel.
  const char* drawn = std::getenv("ZEK_SOLVER_DRAWN");
  g_bDrawingOff = drawn != nullptr && drawn[0] == '1' ? 0 : 1;
  for (int i = 0; i < 400 && CurrentStateId() != kStateTitle; ++i) Frame();
  return CurrentStateId() == kStateTitle;
}

// The whole run in one start of the game: each level's verdict and the events it showed go to the
// record folder, where the per-level checks below read them.
TEST_F(LevelSolverRun, PlaysEveryNamedLevel) {
  const fs::path folder = EventsFolder();
  ASSERT_FALSE(folder.empty()) << "ZEK_SOLVER_EVENTS names no folder";
  fs::create_directories(folder);
  const std::vector<std::string> names = NamedLevels();
  for (const std::string& name : names) fs::remove(folder / (name + ".txt"));

  ASSERT_TRUE(StartToTitle());
  for (const LevelCase& c : AllLevels()) {
    if (std::find(names.begin(), names.end(), CaseName(c)) == names.end()) continue;
    current = c;
    std::string verdict;
    const bool won = PlayLevel(&verdict);
    std::printf("%s\n", verdict.c_str());
    std::fflush(stdout);
    std::ofstream out(folder / (CaseName(c) + ".txt"));
    // The city the level left, so that two runs' records can be compared whole.
    out << (won ? "won" : "lost") << "\n" << verdict << "\n" << Fingerprint();
    for (const std::string& e : seen) out << "event " << e << "\n";
  }
  ExpectNoMisses("the solver's levels");
  g_bDrawingOff = 0;
  PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
  g_GameApp.Run();
  StopGame();
}

// The solver moves only through the menus. On career level 7 the blueprint rule and the money allow
// the Water Works (model 12), the Library (11) and the Inn (37); the hotels' category offers the Inn,
// the services' category shows the Water Works locked until level 9, and no menu offers the Library.
// Only the Inn is ordered.
TEST_F(LevelSolverRun, MovesOnlyThroughTheMenus) {
  ASSERT_TRUE(StartToTitle());
  current = {0, 7};
  std::string verdict;
  ASSERT_TRUE(EnterLevel(&verdict)) << verdict;
  for (int i = 0; i < 600 && !InPlay(); ++i) {
    AnswerScreens();
    Frame();
  }
  ASSERT_TRUE(InPlay());
  for (int model : {12, 11}) {
    EXPECT_TRUE(g_Player.CanBuyBlueprint(model)) << "model " << model;
    EXPECT_FALSE(OrderBlueprint(model)) << "model " << model;
    EXPECT_FALSE(g_Player.GetDraftingTimer().IsActive()) << "model " << model;
  }
  EXPECT_TRUE(refusedMoves.count("blueprint of model 12") > 0 && refusedMoves.count("blueprint of model 11") > 0);
  ASSERT_TRUE(g_Player.CanBuyBlueprint(37));
  EXPECT_TRUE(OrderBlueprint(37));
  EXPECT_TRUE(g_Player.GetDraftingTimer().IsActive());
  EXPECT_EQ(g_Player.GetDraftingTimer().GetPayload(), 37);
  EXPECT_EQ(OpenMenu(), kBarMenuBlueprintDraft);
  g_bDrawingOff = 0;
  PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
  g_GameApp.Run();
  StopGame();
}

// Career level 10 played as its lines tell a player to play it. The player reads every line the mayor says
// (and the goals sign's) and does what they name, through the menus as the solver moves, nothing else:
// the blueprints tab the sign names, the Workshop's plans under Buildings once the money covers them, the
// Workshop on one of the player's empty lots with the materials its line asks for, and upgrades of the
// houses a line names beside "upgrade", in the order named; a damaged house is repaired and a flooded one
// pumped out at once, as the level before taught ("A damaged house earns nothing. Click Repair.", "That pipe
// means a leak. Answer it fast."), the materials for either bought when short. No other house is upgraded,
// bought, sold or built, no crew hired. Each run plays the level from a new game, each on the layout the
// random numbers left (three runs; ZEK_TIPS_RUNS asks for another number); the level must be passed with time
// and rent to spare.
class TipsRoute : public LevelSolverRun {
protected:
  static constexpr int kModelWorkshop = 8;

  struct Run {
    bool won = false;
    int32_t leftMs = 0;       // level time left when the goals were met
    int rent = 0;             // the next payday then
    int projected = 0;        // the payday once the running jobs end
    int reach = 0;            // the payday once every house the lines name is fully upgraded
    int damaged = 0;          // houses of the player struck by damage, and by floods
    int flooded = 0;
    std::string report;
    std::vector<std::string> told;  // the mayor's topics, in the order said
  };

  // Every line said this level, lower-cased, by topic; and the houses the lines ask to be upgraded.
  std::map<std::string, std::string> heard;
  std::vector<std::string> order;
  std::vector<int> upgradeModels;

  static std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  static bool Says(const std::string& line, const std::string& word) { return line.find(Lower(word)) != std::string::npos; }

  // The house models a line asks to be upgraded (it says "upgrade" and names them), in the order named,
  // added to `models` where missing.
  static void ModelsToUpgrade(const std::string& text, std::vector<int>* models) {
    const std::string line = Lower(text);
    if (!Says(line, "upgrade")) return;
    std::vector<std::pair<size_t, int>> named;
    for (int model = 1; model <= 6; ++model)
      for (const char* name : {GetHouseModelName(model), GetHouseModelPluralName(model)}) {
        const size_t at = line.find(Lower(name));
        if (at != std::string::npos) named.push_back({at, model});
      }
    std::sort(named.begin(), named.end());
    for (const auto& n : named)
      if (std::find(models->begin(), models->end(), n.second) == models->end()) models->push_back(n.second);
  }
  // Every model the level's own lines ask to be upgraded, said or not.
  static std::vector<int> AdvisedModels() {
    std::vector<int> models;
    CTalkGroup* own = g_TalkMgr.FindGroup("Level");
    for (int i = 0; own != nullptr && i < own->m_nTopicCount; ++i)
      for (int k = 0; const CTalkLine* line = own->GetTopic(i)->GetLine(k); ++k) ModelsToUpgrade(line->GetText(), &models);
    return models;
  }

  void Hear(const std::string& topic, const std::string& text) {
    if (heard.count(topic) != 0) return;
    heard[topic] = Lower(text);
    order.push_back(topic);
    ModelsToUpgrade(text, &upgradeModels);
  }
  void Listen() {
    if (g_Mayor.IsTalking() && g_Mayor.GetTopicName()[0] != '\0') Hear(g_Mayor.GetTopicName(), g_Mayor.GetLine().GetText());
  }
  // The goals sign at the level's start shows the level's "Intro" line.
  void ReadSign() {
    if (const CTalkTopic* intro = g_TalkMgr.FindTopic("Intro"); intro != nullptr && intro->GetFirstLine() != nullptr)
      Hear("Intro", intro->GetFirstLine()->GetText());
  }
  bool Heard(const char* topic) const { return heard.count(topic) != 0; }
  // A line said so far names all the words.
  bool AnyLineSays(std::initializer_list<const char*> words) const {
    for (const auto& [topic, line] : heard) {
      bool all = true;
      for (const char* w : words) all = all && Says(line, w);
      if (all) return true;
    }
    return false;
  }

  // The smallest pack of materials that covers the shortfall, when the money (keeping `keep`) pays for it.
  void BuyMaterials(int shortfall, int64_t keep) {
    if (shortfall <= 0) return;
    CPurchaseOption row;
    for (int option = 0; option < 6; ++option) {
      if (!g_Player.GetMaterialsOption(option, &row) || row.amount < shortfall) continue;
      if (g_Player.CanBuyMaterials(option) && g_Player.GetMoney() - row.cost >= keep)
        OnTab(kBarTabMaterials, {kMaterialsCmdFirst + option});
      return;
    }
  }

  // The lines do not say which lot: the player takes the worst, the empty lot beside the most rent of the
  // player's houses, whose appeal the Workshop lowers.
  static const CPlot* WorstEmptyLot() {
    const CPlot* worst = nullptr;
    int worstRent = -1;
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      if (!Mine(p) || !Idle(p) || Category(p) != kCategoryEmptyPlot || p.State != kPlotNormal) continue;
      const CPlot* near[kMaxPlots];
      const int n = PlotsInRadius(p, kAppealRadius, near);
      int rent = 0;
      for (int k = 0; k < n; ++k)
        if (Mine(*near[k]) && IsHouse(*near[k])) rent += near[k]->Property.GetRent(0);
      if (rent > worstRent) {
        worst = &p;
        worstRent = rent;
      }
    }
    return worst;
  }
  bool WorkshopStartedOrStands() const {
    return g_CityMap.CountOwnedPlotsOfModel(kModelWorkshop) > 0 ||
           g_CityMap.CountPlotsWithJobArg(kJobConstruct, kModelWorkshop) > 0;
  }

  void Follow() {
    // Trouble first: a damaged or flooded house pays no rent.
    int shortfall = 0;
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      if (!Mine(p) || !Idle(p)) continue;
      if (p.State == kPlotDamaged) {
        int workers = 0;
        int materials = 0;
        if (p.CanRepair())
          OnPlot(p, kCmdHouseRepair);
        else if (p.GetRepairCost(p.Property.DamageSeverity, &workers, &materials, nullptr))
          shortfall = std::max(shortfall, materials - g_Player.GetMaterials());
      }
      if (p.State == kPlotFlooded && p.CanStartWaterResponse()) OnPlot(p, kCmdRespondWater);
    }
    BuyMaterials(shortfall, 0);

    const bool plansOwned = g_Player.HasBlueprint(kModelWorkshop);
    const bool drafting = g_Player.GetDraftingTimer().IsActive();
    CPurchaseOption plans;
    g_Player.GetBlueprintOption(kModelWorkshop, &plans);
    // The sign names where the plans are: the blueprints tab, kept open until the mayor said his piece.
    if (!plansOwned && !drafting && AnyLineSays({"workshop", "blueprints tab"})) {
      const int menu = OpenMenu();
      if (!Heard("BuildingBlueprints")) {
        if (menu != kBarMenuBlueprints) OpenTab(kBarTabBlueprints);
      } else if (g_Player.CanBuyBlueprint(kModelWorkshop)) {
        Try(-kBarTabBlueprints, kModelWorkshop, [&] {
          if (!OpenTab(kBarTabBlueprints) || !Press(kBarCmdBlueprintsBuildings)) return false;
          return Press(kBarCmdBlueprintModelBase + kModelWorkshop);
        });
      }
    }
    // The plans in hand: the Workshop on an empty lot, with the materials its line names.
    const bool workshopDue = plansOwned && !WorkshopStartedOrStands();
    if (workshopDue) {
      const CPlot* lot = WorstEmptyLot();
      int workers = 0;
      int materials = 0;
      if (lot != nullptr && lot->GetConstructionCost(kModelWorkshop, &workers, &materials, nullptr)) {
        if (Heard("BuildingConstruction")) BuyMaterials(materials - g_Player.GetMaterials(), 0);
        if (!Heard("BuildingConstruction") || lot->CanConstruct(kModelWorkshop)) {
          // The plot menu stays open until its line is said.
          if (!Heard("BuildingConstruction") && OpenMenu() == kBarMenuPlot && g_CityMap.GetSelectedIndex() == lot->Index)
            return;
          Try(lot->Index, -kModelWorkshop, [&] {
            if (!ClickPlot(*lot)) return false;
            if (!Heard("BuildingConstruction")) return true;
            if (!Press(kPlotCmdConstructBuilding)) return false;
            const int menu = OpenMenu();
            CZekGuiMgr* gui = Gui();
            for (CZekGuiCtrl* c = gui != nullptr ? gui->GetFirst() : nullptr; c != nullptr; c = gui->GetNext()) {
              const auto* button = dynamic_cast<const CZekGuiButton*>(c);
              if (button != nullptr && GetConstructModel(menu, button->m_command) == kModelWorkshop)
                return Press(button->m_command);
            }
            return false;
          });
        }
      }
      // With its materials in hand, the crew waits for the Workshop; until then the upgrades go on.
      if (lot != nullptr && g_Player.GetMaterials() >= materials) return;
    }
    // Upgrades of the houses the lines name, in their order; the plans' price is kept until they are bought.
    const int64_t keep = plansOwned || drafting ? 0 : plans.cost;
    for (int model : upgradeModels) {
      for (int i = 0; i < PlotCount(); ++i) {
        const CPlot& p = *PlotAt(i);
        if (!Mine(p) || !Idle(p) || p.State != kPlotNormal || p.Property.Model != model || !p.Property.CanUpgrade()) continue;
        int workers = 0;
        int materials = 0;
        if (!p.GetUpgradeCost(p.Property.GetUpgradeCount(), &workers, &materials, nullptr)) continue;
        if (p.CanUpgrade()) {
          OnPlot(p, kCmdHouseUpgrade);
        } else if (g_Player.GetFreeWorkers() >= workers) {
          BuyMaterials(materials - g_Player.GetMaterials(), keep);
          return;
        }
      }
    }
  }

  // The rent of the player's houses and hotels with every house of a model the level's lines name for
  // upgrades fully upgraded, at the appeal they have.
  static int Reach() {
    const std::vector<int> upgradeModels = AdvisedModels();
    int rent = 0;
    for (int i = 0; i < PlotCount(); ++i) {
      const CPlot& p = *PlotAt(i);
      if (!Mine(p) || !p.Property.IsHouseOrHotel()) continue;
      CProperty house = p.Property;
      if (std::find(upgradeModels.begin(), upgradeModels.end(), house.Model) != upgradeModels.end())
        while (house.AddUpgrade()) {
        }
      rent += house.GetRent(0);
    }
    return rent;
  }

  Run PlayOnce() {
    Run run;
    heard.clear();
    order.clear();
    upgradeModels.clear();
    current = {0, 10};
    std::string verdict;
    if (!EnterLevel(&verdict)) {
      run.report = verdict;
      return run;
    }
    ReadSign();
    const int32_t limit = g_LevelMgr.GetParams().levelTimeSecs * 1000;
    bool met = false;
    // Frames past the limit cover the time the clock stands while signs are up.
    const int maxFrames = static_cast<int>(limit / kFrameMs) * 2 + 600;
    for (int frame = 0; frame < maxFrames && SubState() != kSubLevelPassed && SubState() != kSubLevelFailed; ++frame) {
      AnswerScreens();
      if (g_Mayor.IsShown() && g_Mayor.IsHeld() && g_Mayor.HasShownLongEnough())
        PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_SPACE, 0);
      Listen();
      std::vector<int> before;
      for (int i = 0; i < PlotCount(); ++i) before.push_back(PlotAt(i)->State);
      Frame();
      Listen();
      for (int i = 0; i < PlotCount(); ++i) {
        const CPlot& p = *PlotAt(i);
        run.damaged += Mine(p) && p.State == kPlotDamaged && before[i] != kPlotDamaged ? 1 : 0;
        run.flooded += Mine(p) && p.State == kPlotFlooded && before[i] != kPlotFlooded ? 1 : 0;
      }
      if (!met && SubState() == kSubGoalsMet) {
        met = true;
        run.leftMs = g_nLevelTimeRemainingMs;
        run.rent = PaydayIncome();
        run.projected = ::g_CityMap.GetProjectedIncome();
        run.reach = Reach();
      }
      if (frame % kThinkEvery == 0 && InPlay()) Follow();
      if (trace && frame % kTraceEvery == 0) Trace();
      if (g_nLevelElapsedMs > limit + 1000) break;
    }
    run.won = SubState() == kSubLevelPassed;
    run.report = Report() + "\n" + Fingerprint();
    run.told = order;
    return run;
  }
};

TEST_F(TipsRoute, CareerLevelTenIsWonAsItsLinesTellWithTimeToSpare) {
  ASSERT_TRUE(StartToTitle());
  const int runs = std::getenv("ZEK_TIPS_RUNS") != nullptr ? std::atoi(std::getenv("ZEK_TIPS_RUNS")) : 3;
  for (int i = 0; i < runs; ++i) {
    SCOPED_TRACE("run " + std::to_string(i + 1));
    const Run run = PlayOnce();
    std::string told;
    for (const std::string& t : run.told) told += " " + t;
    std::printf("run %d: %s, %d s left, rent %d, projected %d, reach %d, %d damaged, %d flooded; told:%s\n", i + 1,
                run.won ? "won" : "lost", run.leftMs / 1000, run.rent, run.projected, run.reach, run.damaged,
                run.flooded, told.c_str());
    std::fflush(stdout);
    EXPECT_TRUE(run.won) << run.report << "\ntold:" << told;
    // Time to spare: a third of the level's time. Rent to spare: the houses the lines name pay a fifth more
    // than the goal once upgraded, so a house out of service or a Workshop beside the best houses does not
    // hold the level at its goal.
    EXPECT_GE(run.leftMs, g_LevelMgr.GetParams().levelTimeSecs * 1000 / 3) << run.report;
    EXPECT_GE(run.reach, RentTarget() * 6 / 5) << run.report << "\ntold:" << told;
  }
  g_bDrawingOff = 0;
  PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
  g_GameApp.Run();
  StopGame();
}

// A level's record.
struct Verdict {
  bool found = false;
  bool won = false;
  std::string text;
  std::set<std::string> events;
};

Verdict ReadVerdict(const std::string& name) {
  Verdict v;
  std::ifstream in(EventsFolder() / (name + ".txt"));
  std::string line;
  if (!in.good() || !std::getline(in, line)) return v;
  v.found = true;
  v.won = line == "won";
  for (; std::getline(in, line);) {
    if (line.rfind("event ", 0) == 0)
      v.events.insert(line.substr(6));
    else
      v.text += line + "\n";
  }
  return v;
}

class LevelVerdict : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelVerdict, WonWithinTheLevelTime) {
  const Verdict v = ReadVerdict(CaseName(GetParam()));
  ASSERT_TRUE(v.found) << CaseName(GetParam()) << ": the run left no record (it stopped before this level)";
  EXPECT_TRUE(v.won) << v.text;
}


INSTANTIATE_TEST_SUITE_P(Levels, LevelVerdict, ::testing::ValuesIn(AllLevels()),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return CaseName(info.param); });

// Between them the levels' runs showed every event.
TEST(LevelSolverEvents, EveryEventFiredInSomeRun) {
  std::set<std::string> seen;
  for (const std::string& name : NamedLevels()) {
    const Verdict v = ReadVerdict(name);
    ASSERT_TRUE(v.found) << "no record of " << name;
    seen.insert(v.events.begin(), v.events.end());
  }
  for (const EventName& e : kEvents) EXPECT_TRUE(seen.count(e.name) > 0) << "no run showed " << e.name;
}

}  // namespace
}  // namespace startup_test
