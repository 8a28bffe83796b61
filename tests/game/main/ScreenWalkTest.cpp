// The walk through every screen of the shipped game, in one run of the game on the build's data: each
// state and dialog of the factory table, each bar menu on a plot it fits, each kind of level sign, shown
// for 30 frames. Along the way nothing may be looked up in vain (but the names the manifest marks
// optional): a miss fails the stop with the record (MissCheck.h). Every control lies on the screen, a
// dialog's inside its frame. A picture of each stop is kept under screen-walk/ in the test's build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "MissCheck.h"
#include "RouteDriver.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiButton.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekGuiToggleButton.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "data/DataSet.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/MissRecord.h"
#include "game/app/StateFactory.h"
#include "game/play/CityMap.h"
#include "game/play/HouseJob.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/Property.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuBlueprintFamily.h"
#include "game/playui/BarMenuConstruct.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/LevelSign.h"
#include "game/playui/LevelSignLogics.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/TipMgr.h"
#include "game/screens/EndlessState.h"
#include "game/screens/GlobeState.h"
#include "game/screens/LevelState.h"
#include "game/screens/MailState.h"
#include "game/screens/MessageBoxState.h"
#include "game/screens/PopupTipState.h"
#include "game/screens/ScoresState.h"
#include "game/screens/TitleState.h"
#include "game/screens/TravelState.h"
#include "platform/Win32Window.h"

namespace startup_test {
namespace {

namespace fs = std::filesystem;

constexpr int kWalkFrames = 30;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

bool Inside(const RECT& r, const RECT& frame) {
  return r.left >= frame.left && r.top >= frame.top && r.right <= frame.right && r.bottom <= frame.bottom;
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// What a control shows: its picture (the first frame of its image set) centred on it, else its rectangle.
// Click areas may reach further (over a check box's label, or widened in the bar) and overlap by design.
RECT Shown(const CZekGuiCtrl& c) {
  const CZekImageSet* set = nullptr;
  if (auto* b = dynamic_cast<const CZekGuiImageButton*>(&c)) set = b->m_pImageSet;
  if (auto* b = dynamic_cast<const CZekGuiImageToggleButton*>(&c)) set = b->m_pImageSet;
  if (auto* b = dynamic_cast<const CZekGuiSpriteButton*>(&c)) set = b->m_pImageSet;
  const CZekFrameImage* picture = set != nullptr ? set->GetFrame(1) : nullptr;
  if (picture == nullptr || picture->m_width <= 0) return c.m_rect;
  const LONG left = c.m_centreX - picture->m_hotX, top = c.m_centreY - picture->m_hotY;
  return RECT{left, top, left + picture->m_width, top + picture->m_height};
}

// The captions artgen writes into a dialog's picture (the LABEL's "/X,Y,TEXT" parts: the text's left end
// at X, its middle row at Y, 5x7 glyphs at twice their size one column apart), relative to the picture.
struct Caption {
  std::string text;
  RECT rect;
};
// The image set a manifest path fills: the folders without "IMAGES", joined by "_".
std::string SetNameOf(const std::string& path) {
  std::string name;
  size_t from = 0;
  while (from <= path.size()) {
    size_t to = path.find('/', from);
    if (to == std::string::npos) to = path.size();
    const std::string part = path.substr(from, to - from);
    if (part != "IMAGES") name += (name.empty() ? "" : "_") + part;
    from = to + 1;
  }
  return name;
}
std::vector<Caption> CaptionsOf(const std::vector<ManifestEntry>& manifest, const std::string& set, int frame) {
  std::vector<Caption> captions;
  for (const ManifestEntry& e : manifest) {
    if (e.tone || e.kind != "dialog" || frame < e.first || frame > e.last || SetNameOf(e.path) != set) continue;
    std::stringstream parts(e.label);
    std::string part;
    std::getline(parts, part, '/');  // the title along the top
    while (std::getline(parts, part, '/')) {
      int x = 0, y = 0, used = 0;
      if (std::sscanf(part.c_str(), "%d,%d,%n", &x, &y, &used) != 2 || used <= 0) continue;
      const LONG length = static_cast<LONG>(part.size()) - used;
      captions.push_back(Caption{part.substr(static_cast<size_t>(used)), RECT{x, y - 7, x + length * 12 - 2, y + 7}});
    }
  }
  return captions;
}

std::string RectText(const RECT& r) {
  char text[96];
  std::snprintf(text, sizeof(text), "(%ld, %ld)-(%ld, %ld)", static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right), static_cast<long>(r.bottom));
  return text;
}

class ScreenWalk : public RouteDriver {
protected:
  void SetUp() override {
    RouteDriver::SetUp();
    manifest = ReadManifest();
    pictures = startFolder / "screen-walk";
    std::error_code ignored;
    fs::remove_all(pictures, ignored);
    fs::create_directories(pictures);
  }

  // The misses recorded since the last call, each named with the stop.
  static void CheckMisses(const std::string& stop) { ExpectNoMisses(stop); }

  // Every placed control of the GUI inside the frame, no two of them drawn over each other, and none over
  // a caption of the dialog's picture.
  static void CheckControls(const std::string& stop, CZekGuiMgr* gui, const RECT& frame, const char* where,
                            const std::vector<Caption>& captions = {}) {
    if (gui == nullptr) return;
    std::vector<const CZekGuiCtrl*> placed;
    for (CZekGuiCtrl* c = gui->GetFirst(); c != nullptr; c = gui->GetNext()) {
      const RECT& r = c->m_rect;
      // Not laid out yet: nothing of it shows or takes clicks.
      if (r.right <= r.left || r.bottom <= r.top) continue;
      EXPECT_TRUE(Inside(r, frame)) << stop << ": control " << c->m_id << " at " << RectText(r) << " lies outside "
                                    << where << " " << RectText(frame);
      for (const CZekGuiCtrl* other : placed)
        EXPECT_FALSE(Overlap(Shown(*c), Shown(*other)))
            << stop << ": control " << c->m_id << " at " << RectText(Shown(*c)) << " covers control " << other->m_id
            << " at " << RectText(Shown(*other));
      // A caption keeps two pixels of free ground about it, so it reads as a label and not as part of the
      // control below it.
      for (const Caption& caption : captions) {
        const RECT at{frame.left + caption.rect.left - 2, frame.top + caption.rect.top - 2,
                      frame.left + caption.rect.right + 2, frame.top + caption.rect.bottom + 2};
        EXPECT_FALSE(Overlap(Shown(*c), at)) << stop << ": control " << c->m_id << " at " << RectText(Shown(*c))
                                             << " covers the caption " << caption.text << " at " << RectText(at);
      }
      placed.push_back(c);
    }
  }

  // The level dialog's panel: its picture centred on the dialog's position.
  static RECT LevelPanelRect(CLevelState& level) {
    CZekImageSetMgr* sets = g_pMainScene != nullptr ? g_pMainScene->m_pImageSetMgr : nullptr;
    const CZekFrameImage* panel = sets != nullptr ? sets->FindFrame("LEVEL_DIALOG", 1) : nullptr;
    if (panel == nullptr) {
      ADD_FAILURE() << "the level dialog has no panel";
      return RECT{0, 0, kScreenWidth, kScreenHeight};
    }
    const LONG left = level.GetX() - panel->m_hotX, top = level.GetY() - panel->m_hotY;
    return RECT{left, top, left + panel->m_width, top + panel->m_height};
  }

  // The GUI of the current state, with the frame its controls must keep to.
  CZekGuiMgr* StateGui(RECT* frame, const char** where, std::vector<Caption>* captions) {
    *frame = RECT{0, 0, kScreenWidth, kScreenHeight};
    *where = "the screen";
    CGameState* state = g_GameStateMgr.GetCurrentGameState();
    if (auto* s = dynamic_cast<CMessageBoxState*>(state)) {
      *frame = s->GetContentRect();
      *where = "the dialog's frame";
      *captions = CaptionsOf(manifest, s->GetImageSetName(), s->GetImageFrame());
      return &s->GetGuiMgr();
    }
    if (auto* s = dynamic_cast<CLevelState*>(state)) {
      *frame = LevelPanelRect(*s);
      *where = "the level panel";
      return &s->GetGuiMgr();
    }
    if (auto* s = dynamic_cast<CTitleState*>(state)) return &s->GetGuiMgr();
    if (auto* s = dynamic_cast<CGlobeState*>(state)) return s->GetGuiMgr();
    if (auto* s = dynamic_cast<CTravelState*>(state)) return s->GetGuiMgr();
    if (auto* s = dynamic_cast<CEndlessState*>(state)) return s->GetGuiMgr();
    if (auto* s = dynamic_cast<CScoresState*>(state)) return &s->GetGuiMgr();
    if (auto* s = dynamic_cast<CMailState*>(state)) return &s->GetGuiMgr();
    if (auto* s = dynamic_cast<CPlayState*>(state)) return s->GetGuiMgr();
    return nullptr;
  }

  // One stop: kWalkFrames frames, then the picture, the controls and the misses.
  void Stay(const std::string& stop) {
    for (int i = 0; i < kWalkFrames && !quitSeen; ++i) Frame();
    const std::string file = (pictures / (stop + ".png")).string();
    EXPECT_TRUE(SaveScreen(file)) << stop << ": no picture";
    RECT frame;
    const char* where = "";
    std::vector<Caption> captions;
    CZekGuiMgr* gui = StateGui(&frame, &where, &captions);
    CheckControls(stop, gui, frame, where, captions);
    if (g_pPlayState != nullptr && g_GameStateMgr.GetCurrentGameState() == g_pPlayState) {
      const RECT screen{0, 0, kScreenWidth, kScreenHeight};
      CheckControls(stop, GetSignGuiMgr(), screen, "the screen");
    }
    CheckMisses(stop);
    ++stops;
  }

  // Opened as the game's commands 42024 and 42023 open them, straight away: a screen may hold back the
  // commands while it is busy (the loading screen), and the walk does not wait for that.
  void OpenDialog(int id) {
    const std::string stop = std::string("dialog-") + GetStateName(id);
    // The plain message box shows what its request holds; the other dialogs fill in their own.
    g_MessageBoxRequest = MessageBoxRequest();
    if (id == kStateMessageBox) {
      std::snprintf(g_MessageBoxRequest.header, sizeof(g_MessageBoxRequest.header), "%s", "Screen walk");
      std::snprintf(g_MessageBoxRequest.body, sizeof(g_MessageBoxRequest.body), "%s", "A plain message box.");
    }
    // The popup tip shows the first tip a level gives.
    g_PopupTipRequest = PopupTipRequest();
    std::snprintf(g_PopupTipRequest.titleKey, sizeof(g_PopupTipRequest.titleKey), "%s", "ZIS_PT_TITLE_HOW_TO_PLAY");
    std::snprintf(g_PopupTipRequest.bodyKey, sizeof(g_PopupTipRequest.bodyKey), "%s", "ZIS_PT_BODY_HOW_TO_PLAY");
    g_PopupTipRequest.dim = true;
    if (!g_GameStateMgr.PushDialog(id, 0, 0, 0)) {
      ADD_FAILURE() << stop << ": the dialog did not open";
      g_MissRecord.Clear();
      return;
    }
    Stay(stop);
    // Closed as the dialog closes itself; the screen below is current again.
    if (g_GameStateMgr.GetSuspendedState() != nullptr) g_GameStateMgr.PopDialog();
    Frame();
  }

  void OpenScreen(int id) {
    const std::string stop = std::string("screen-") + GetStateName(id);
    if (g_GameStateMgr.GetSuspendedState() != nullptr) g_GameStateMgr.PopDialog();
    if (!g_GameStateMgr.ChangeState(id, 0, 0, 0)) {
      ADD_FAILURE() << stop << ": the screen did not open";
      g_MissRecord.Clear();
      return;
    }
    Stay(stop);
  }

  // A plot of the map made to fit a bar menu and selected.
  static CPlot* Fit(int model, int owner, int state) {
    CPlot* plot = g_CityMap.GetPlot(walkPlot);
    if (plot == nullptr) return nullptr;
    plot->Job.Reset();
    if (!g_CityMap.SetupPlot(plot->Index, model, owner, false, false)) return nullptr;
    plot->State = state;
    g_CityMap.SelectPlot(plot);
    return plot;
  }

  static int ModelOf(int category) {
    for (int m = 1; m < kHouseModelCount; ++m) {
      const CHouseModel* model = GetHouseModel(m);
      if (model != nullptr && model->category == category) return m;
    }
    return -1;
  }

  // Prepares what the menu shows: a plot of the kind it is about, selected; false when the map has none.
  bool FitMenu(int id) {
    switch (id) {
      case 9:
        return Fit(kModelEmptyLot, kOwnerCity, kPlotForSale) != nullptr;
      case 10:
      case 11:
      case 12:
      case 21:
      case 22:
      case 32:
      case 33:
        return Fit(kModelEmptyLot, kOwnerPlayer, kPlotNormal) != nullptr;
      case 13:
      case 20:
        return Fit(kModelBungalow, kOwnerPlayer, kPlotNormal) != nullptr;
      case 15:
        return Fit(ModelOf(kCategoryBuilding), kOwnerPlayer, kPlotNormal) != nullptr;
      case 16: {
        CPlot* plot = Fit(kModelBungalow, kOwnerPlayer, kPlotNormal);
        return plot != nullptr && plot->Job.Start(plot->Index, kJobUpgrade, 1, 60000, 0, false);
      }
      // The hire, delivery and drafting menus show while their purchase is under way.
      case 6:
        g_Player.AddMoney(1000000, false);
        return g_Player.GetTrainingTimer().IsActive() || g_Player.HireWorkers(0);
      case 7:
        g_Player.AddMoney(1000000, false);
        return g_Player.GetDeliveryTimer().IsActive() || g_Player.BuyMaterials(0);
      case 8:
        g_Player.AddMoney(1000000, false);
        for (int m = 1; m < kHouseModelCount && !g_Player.GetDraftingTimer().IsActive(); ++m)
          if (g_Player.CanBuyBlueprint(m)) g_Player.BuyBlueprint(m);
        return g_Player.GetDraftingTimer().IsActive();
      case 17:
        return Fit(kModelBungalow, kOwnerCity, kPlotForSale) != nullptr;
      case 18: {
        CPlot* plot = Fit(kModelBungalow, kOwnerPlayer, kPlotOfferToBuy);
        if (plot != nullptr) plot->Property.OfferAmount = 40000;
        return plot != nullptr;
      }
      case 19:
        return Fit(kModelBungalow, kOwnerPlayer, kPlotTaxesDue) != nullptr;
      case 27:
        return Fit(ModelOf(kCategoryPark), kOwnerPlayer, kPlotNormal) != nullptr;
      case 28:
        return Fit(ModelOf(kCategoryShop), kOwnerPlayer, kPlotNormal) != nullptr;
      case 29:
        return Fit(ModelOf(kCategoryService), kOwnerPlayer, kPlotNormal) != nullptr;
      case 30:
        return Fit(kModelBungalow, kOwnerPlayer, kPlotFlooded) != nullptr;
      case 34:
        return Fit(ModelOf(kCategoryHotel), kOwnerPlayer, kPlotNormal) != nullptr;
      default:
        return true;  // the tabs' menus need no plot
    }
  }

  void OpenBarMenu(int id, const std::string& suffix = "") {
    const std::string stop = "barmenu-" + std::to_string(id) + suffix;
    g_Bar.ShowMenu(kBarMenuNone, false);
    ASSERT_TRUE(FitMenu(id)) << stop << ": no plot fits";
    // The selection's own requests are served first, so they do not replace the menu during the stay.
    Frame();
    Frame();
    ASSERT_TRUE(g_Bar.ShowMenu(id, false)) << stop << ": the menu did not open";
    Stay(stop);
    // The hire, delivery and drafting menus give way to their tab's menu once the purchase has arrived.
    const bool purchase = id == kBarMenuWorkersHire || id == kBarMenuMaterialsDeliver || id == kBarMenuBlueprintDraft;
    if (!purchase) { EXPECT_EQ(g_Bar.GetOpenMenuKind(), id) << stop << ": the menu did not stay open"; }
    CheckControls(stop, CBarMenu::GetPlayGui(), RECT{0, 0, kScreenWidth, kScreenHeight}, "the screen");
  }

  // The sign's board lies on the screen at rest, and its header band stays on it from the first
  // touch-down on, up to the top of the bounce.
  static void CheckSignBoard(const std::string& stop) {
    CZekImageSetMgr* sets = g_pMainScene != nullptr ? g_pMainScene->m_pImageSetMgr : nullptr;
    const CZekFrameImage* plate = sets != nullptr ? sets->FindFrame(kSignPlateSet, kSignPlateFrame) : nullptr;
    const CLevelSign* sign = g_LevelSignMgr.GetSign();
    ASSERT_TRUE(plate != nullptr && sign != nullptr) << stop << ": no board";
    const CZekFrameImage* header = sets->FindFrame("GAME_SIGNS_HEADERS", sign->GetHeaderFrame());
    ASSERT_NE(header, nullptr) << stop << ": no header";
    int bounce = 0;
    for (int32_t t = 0; t <= kSignFallMs; t += 5) {
      int segments = 0;
      const int lift = SignBoardLift(t, &segments);
      if (segments >= 2) bounce = std::max(bounce, lift);
    }
    const LONG left = kSignBoardX - plate->m_hotX, top = kSignBoardRestY - plate->m_hotY;
    const RECT board{left, top, left + plate->m_width, top + plate->m_height};
    EXPECT_TRUE(Inside(board, RECT{0, 0, kScreenWidth, kScreenHeight}))
        << stop << ": the board at rest " << RectText(board) << " leaves the screen";
    const LONG headerTop = top + kSignHeaderY - header->m_hotY;
    EXPECT_GE(headerTop - bounce, 0) << stop << ": the header band (top " << headerTop
                                     << " at rest) leaves the screen on a bounce of " << bounce;
  }

  std::vector<ManifestEntry> manifest;
  fs::path pictures;
  int stops = 0;
  static int walkPlot;
};

int ScreenWalk::walkPlot = -1;

bool PlayingPastTheGoals() {
  auto* play = dynamic_cast<CPlayState*>(g_pPlayState);
  if (play != nullptr && play->GetSubState() == kSubIntro && g_LevelSignMgr.IsShowing() &&
      g_LevelSignMgr.GetKind() == kSignGoals)
    PostMessageA(g_hMainWnd, WM_COMMAND, kCmdSignGoalsContinue, 0);
  return play != nullptr && play->GetSubState() == kSubPlaying;
}

TEST_F(ScreenWalk, EveryScreenDialogMenuAndSignDrawsFromTheDataSet) {
  ASSERT_TRUE(Launch(""));
  ASSERT_TRUE(Until("the title", 600, [this] { return CurrentStateId() == kStateTitle; }));
  CheckMisses("start-up");
  Stay("screen-TITLE");

  // The dialogs over the title, as the title opens them.
  for (int id : {kStateMessageBox, kStateOptions, kStateScoreName, kStateEmailCapture, kStateNetCheck, kStateNoNet,
                 kStateNoComm, kStateQuit, kStateMode, kStateUserName, kStateUserList, kStateTellFriend,
                 kStateWorkingTellAFriend})
    OpenDialog(id);

  // Every screen of the table but the play screen, which a new game opens below.
  for (int id : {kStateLogo, kStateLogo2, kStateLogo3, kStateLogo4, kStateLogo5, kStateLoading, kStateScores,
                 kStateGlobe, kStateEndless, kStateMail, kStateLevel, kStateTravel, kStateMoreGames, kStateTitle})
    OpenScreen(id);

  // A new career game, past its goals sign and tutorial.
  OpenScreen(kStateTitle);
  g_nGameMode = 0;
  PostMessageA(g_hMainWnd, WM_COMMAND, kCmdNewGame, 0);
  ASSERT_TRUE(Until("play", 900, PlayingPastTheGoals));
  g_TipMgr.SkipTutorial();
  CheckMisses("new game");
  Stay("screen-PLAY");

  // The dialogs the play screen opens.
  for (int id : {kStateMenu, kStatePopupTip, kStateGameplay}) OpenDialog(id);

  // Every bar menu on the plot nearest the top of the map, clear of the bar.
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* plot = g_CityMap.GetPlot(i);
    if (plot != nullptr && (walkPlot < 0 || plot->YMap < g_CityMap.GetPlot(walkPlot)->YMap)) walkPlot = i;
  }
  ASSERT_GE(walkPlot, 0);
  for (int id = 1; id <= kBarMenuLast; ++id)
    if (id != kBarMenuReserved) OpenBarMenu(id);
  g_Bar.ShowMenu(kBarMenuNone, false);

  // The landmarks as the last career level shows them: both in the special buildings' plans and in the
  // construct menu of a prime lot, and a museum standing on the map with its building menu.
  const int walkLevel = g_LevelMgr.GetLevel();
  g_LevelMgr.SetLevelNumber(30);
  g_Player.AddMoney(1000000, false);
  OpenBarMenu(kBarMenuBlueprintsAdvanced, "-level30");
  ASSERT_NE(Fit(kModelEmptyLot, kOwnerPlayer, kPlotNormal), nullptr);
  g_CityMap.GetPlot(walkPlot)->Prime = kPrimeEmptyPlot;
  g_Player.AddWorkers(20);
  g_Player.AddMaterials(5000);
  g_Player.GiveAllBlueprints();
  Frame();
  Frame();
  ASSERT_TRUE(g_Bar.ShowMenu(kBarMenuConstructBuilding, false));
  Stay("barmenu-12-level30-prime");
  CheckControls("barmenu-12-level30-prime", CBarMenu::GetPlayGui(), RECT{0, 0, kScreenWidth, kScreenHeight},
                "the screen");
  ASSERT_NE(Fit(kModelMuseum, kOwnerPlayer, kPlotNormal), nullptr);
  Frame();
  Frame();
  constexpr int kBuildingMenu = 15;
  ASSERT_TRUE(g_Bar.ShowMenu(kBuildingMenu, false));
  Stay("barmenu-15-museum");
  g_Bar.ShowMenu(kBarMenuNone, false);
  // The signs below show the walk's own level, whose goals their texts are worded for.
  g_LevelMgr.SetLevelNumber(walkLevel);

  // Each kind of level sign.
  for (int kind = kSignGoals; kind <= kSignEnd; ++kind) {
    const std::string stop = "sign-" + std::to_string(kind);
    g_LevelSignMgr.CloseNow();
    CheckMisses(stop + ", before it");
    ASSERT_TRUE(g_LevelSignMgr.ShowSign(kind, 0)) << stop;
    // The picture shows the board where the player reads it, once it has come down.
    ASSERT_TRUE(Until(stop + " at rest", 200, [] {
      CZekSprite* board = g_pMainScene->m_pSpriteList->FindSpriteById(kSignBoardSpriteId);
      return board != nullptr && board->m_pLogic != nullptr && board->m_pLogic->m_state == kBoardShowing;
    }));
    Stay(stop);
    CheckSignBoard(stop);
  }
  g_LevelSignMgr.CloseNow();
  std::printf("[walk] %d stops, %d frames; pictures in %s\n", stops, frames, pictures.string().c_str());
  CloseWindow();
}

}  // namespace
}  // namespace startup_test
