/*
 * A headless bar fixture for the workers and blueprint menus. Each menu key's text is its own name
 * after "ZIS_" plus a "%d" or "%s" per argument, so tests can read which key a menu drew and with
 * what. SetUp makes tiny image sets, loads those texts, and registers four looped worker topics
 * with the talk manager. It then starts the worker and the bar and runs one bar frame before
 * clearing the drawn texts. The helpers find controls by id, work out centres from inclusive
 * edges, and move the cursor or press before running a single bar frame. They also drain posted
 * show-menu commands.
 */
#include "ResMenuFixture.h"

#include <cstring>

#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekImageSet.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/play/CityMap.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/playui/Bar.h"
#include "game/playui/TalkMgr.h"

namespace {

// Keys and the conversions they take ("" none, "d" a number, "s" a text).
const struct {
  const char* key;
  const char* args;
} kKeys[] = {
    {"ZIS_GENERAL_WORKERS", ""}, {"ZIS_WORKERS_1", ""},     {"ZIS_WORKERS_2", ""},       {"ZIS_WORKERS_3", ""},
    {"ZIS_WORKERS_4", ""},       {"ZIS_WORKERS_5", ""},     {"ZIS_WORKERS_6", "d"},      {"ZIS_WORKERS_7", ""},
    {"ZIS_WORKERS_8", "d"},      {"ZIS_WORKERS_HIRE_1", ""}, {"ZIS_WORKERS_HIRE_2", "d"}, {"ZIS_BLUEPRINTS", "s"},
    {"ZIS_DRAFTING_BLUEPRINT", "s"},
};
// Each family gets numbers 1 to 17. The extra names are added only for the plain "ZIS_BLUEPRINTS_"
// family.
const char* const kFamilies[] = {"ZIS_BLUEPRINTS_", "ZIS_BLUEPRINTS_HOTELS_", "ZIS_BLUEPRINTS_ADVANCED_",
                                 "ZIS_BLUEPRINTS_PARKS_", "ZIS_BLUEPRINTS_SERVICES_", "ZIS_BLUEPRINTS_SHOPS_"};

void AddString(std::string& out, const std::string& key, const char* args) {
  // For example, "ZIS_WORKERS_6" with "d" becomes "val=WORKERS_6 %d", so a drawn text shows the
  // key and its formatted number.
  out += "[string]\nID=" + key + "\nval=" + key.substr(4);
  for (const char* a = args; *a; ++a) out += std::string(" %") + *a;
  out += "\n";
}

// Looped, so each can be said again.
const char kWorkerTalks[] =
    "[Worker_CantBuyWorkers]\ntext1=no workers\nLoop=true\n"
    "[Worker_BlueprintLocked]\ntext1=locked\nLoop=true\n"
    "[Worker_BlueprintAlreadyOwned]\ntext1=owned\nLoop=true\n"
    "[Worker_CantBuyBlueprint]\ntext1=cannot\nLoop=true\n";

}  // namespace

std::string ResMenuFixture::LanguageText() {
  std::string out;
  for (const auto& k : kKeys) AddString(out, k.key, k.args);
  for (const char* family : kFamilies) {
    for (int n = 1; n <= 17; ++n) {
      // Model titles, order and cannot texts take the name; the note the empty plot's price.
      const char* args = (n == 10 || n == 5 || n == 7 || n == 12) ? "s" : "";
      AddString(out, family + std::to_string(n), args);
    }
    for (const char* extra : {"8_PARKS", "9_PARKS", "8_SHOPS", "9_SHOPS", "18_HOUSES", "19_HOUSES", "18_HOTELS",
                              "19_HOTELS", "24_SERVICES", "25_SERVICES", "20", "22", "23", "26"})
      if (std::strcmp(family, "ZIS_BLUEPRINTS_") == 0) AddString(out, family + std::string(extra), "");
  }
  return out;
}

void ResMenuFixture::LoadTexts(const std::string& before) {
  // The base block is appended after the menu keys. It gives ZIS_BASE_1 a "%s" slot and the
  // workers tab its title.
  const std::string base =
      "[string]\nID=ZIS_BASE_1\nval=Cost %s\n[string]\nID=ZIS_BAR_TAB_WORKERS\nval=Workers\n";
  const std::string text = before + LanguageText() + base;
  // The old strings are freed first, so only this text is loaded.
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load(text.c_str(), static_cast<int32_t>(text.size())));
}

void ResMenuFixture::SetUp() {
  BarFixture::SetUp();
  MakeBarSets();
  // Two meter frames of different sizes, so tests can tell frame 1 from frame 2 by size.
  for (const char* set : {"GAME_BAR_METERS_WORKERS", "GAME_BAR_METERS_BLUEPRINTS"}) {
    MakeSet(set, {1}, 200, 20);
    MakeSet(set, {2}, 210, 30);
  }
  for (const char* set : {"GAME_BAR_MENUS_BLUEPRINTS", "GAME_BAR_MENUS_WORKERSHIRE", "GAME_BAR_MENUS_BLUEPRINTDRAFT"})
    MakeSet(set, {1}, 96, 96);
  // One 8x8 icon for each model 0 to 41.
  for (int m = 0; m < 42; ++m) MakeSet(("GAME_BAR_HOUSES_MODELS_HOUSE" + std::to_string(m)).c_str(), {1}, 8, 8);
  for (const char* icon : {"GAME_BAR_ICONS_MONEY"}) MakeSet(icon, {1, 2, 3}, 14, 14);
  LoadTexts("");
  // Ending the talk manager first means the Worker group is added to an empty manager.
  g_TalkMgr.Term();
  CZekInfo talks;
  ASSERT_TRUE(talks.Load(kWorkerTalks, static_cast<int32_t>(std::strlen(kWorkerTalks))));
  ASSERT_TRUE(g_TalkMgr.AddGroup("Worker", talks));
  ASSERT_TRUE(g_Worker.Init(kPersonWorker, true));
  g_CityMap.ClearPlots();
  g_LevelMgr.SetLevelNumber(30);
  // Set to false here and set back to true in TearDown.
  g_bMessageBoxUpperCaseTitles = false;
  ASSERT_TRUE(g_Bar.Init(1, 0));
  g_Bar.Update();  // the first frame draws the headers
  // Clearing after the first frame keeps the header texts out of the first TakePlateTexts.
  texts.clear();
}

void ResMenuFixture::TearDown() {
  // Torn down in reverse: the bar before the worker and talks, then the map, then the shared
  // fixture.
  g_Bar.Term();
  g_Worker.Term();
  g_TalkMgr.Term();
  g_CityMap.ClearPlots();
  g_bMessageBoxUpperCaseTitles = true;
  BarFixture::TearDown();
}

void ResMenuFixture::GivePlayerPlot(int model) {
  g_CityMap.ClearPlots();
  // The plot gets index 0 on the emptied map, which is why SetupPlot is called with index 0 and
  // owner 1.
  ASSERT_NE(g_CityMap.AddPlot(300, 300, 0), nullptr);
  ASSERT_TRUE(g_CityMap.SetupPlot(0, model, 1, false, false));
}

CZekGuiCtrl* ResMenuFixture::Control(int id) const { return gui->FindControl(id); }
// With inclusive edges a control from 10 to 19 is 10 wide, giving CentreX 10 + 5 = 15. CentreY
// uses the same rule on top and bottom.
int ResMenuFixture::CentreX(const CZekGuiCtrl* c) { return c->m_rect.left + Width(c) / 2; }
int ResMenuFixture::CentreY(const CZekGuiCtrl* c) { return c->m_rect.top + (c->m_rect.bottom - c->m_rect.top + 1) / 2; }
int ResMenuFixture::Width(const CZekGuiCtrl* c) { return c->m_rect.right - c->m_rect.left + 1; }

std::string ResMenuFixture::ButtonSet(int id) const {
  const auto* button = static_cast<const CZekGuiSpriteButton*>(Control(id));
  return button != nullptr && button->m_pImageSet != nullptr ? button->m_pImageSet->GetName() : "<none>";
}

bool ResMenuFixture::Disabled(int id) const {
  const CZekGuiCtrl* c = Control(id);
  return c != nullptr && (c->m_flags & kGuiDisabled) != 0;
}

std::vector<std::string> ResMenuFixture::TakePlateTexts() {
  std::vector<std::string> out;
  // Only texts drawn on frame 1 of the plates set are returned, but every recorded text is
  // cleared.
  for (const DrawnText& t : TextsOn(sets.FindFrame("GAME_BAR_MENUS_PLATES", 1))) out.push_back(t.text);
  texts.clear();
  return out;
}

void ResMenuFixture::Hover(int id) {
  const CZekGuiCtrl* c = id != 0 ? Control(id) : nullptr;
  // Id 0 puts the cursor at (340, 750), over no button. Clearing the went-down flag makes this
  // frame a hover and not a click.
  g_nCursorX = c != nullptr ? CentreX(c) : 340;
  g_nCursorY = c != nullptr ? CentreY(c) : 750;
  g_bLButtonWentDown = 0;
  g_Bar.Update();
}

void ResMenuFixture::ClickOn(int id) {
  const CZekGuiCtrl* c = Control(id);
  ASSERT_NE(c, nullptr) << id;
  // The press lasts one bar frame. The flag is cleared after it, so the next frame is not another
  // press.
  PressAt(CentreX(c), CentreY(c));
  g_Bar.Update();
  g_bLButtonWentDown = 0;
}

std::string ResMenuFixture::WorkerLine() { return g_Worker.IsTalking() ? g_Worker.GetLine().GetText() : ""; }

std::vector<int> ResMenuFixture::TakeMenuPosts() {
  std::vector<int> out;
  // TakeCommands empties the queue. Only kCmdShowBarMenu posts are kept, as their lParam menu ids,
  // and the rest are dropped.
  for (const MSG& m : TakeCommands())
    if (LOWORD(m.wParam) == kCmdShowBarMenu) out.push_back(static_cast<int>(m.lParam));
  return out;
}
