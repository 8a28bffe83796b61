/*
 * Builds a headless bar with its plot-tab menus so tests can drive build menus and read what they
 * draw. SetUp creates blank image sets for the bar buttons, house models, offer digits and cost
 * icons. It loads a text table in which each key's text names the key, and it gives the worker
 * talk group refusal topics that are named after themselves. It then resets the shared play
 * globals and initialises the bar last. The helpers lay plots on a grid and set the player by
 * patching a saved player snapshot and loading it back. They hover a button by moving the cursor
 * to its centre, and they read drawn texts back by the exact rectangle each one was drawn in.
 * TearDown shuts the bar, worker and talk manager down and restores the globals.
 */
#include "BuildMenuFixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameFormat.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/play/CityMap.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/play/PlayStats.h"
#include "game/play/PlotActionLogFixture.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/RadiusCircle.h"
#include "game/playui/TalkMgr.h"
#include "game/playui/TipArrow.h"
#include "platform/Win32Window.h"

namespace {

// SetUp turns each name into a set "GAME_BAR_BUTTONS_<name>" with frames 1 to 4 at 60 by 40, so
// every menu button has a picture.
constexpr const char* kButtonSets[] = {
    "HOUSE01", "HOUSE02", "HOUSE03", "HOUSE04", "HOUSE05", "HOUSE06", "VICTORIAN", "PALACE", "WORKSHOP", "GARDEN",
    "FACTORY", "CINEMA", "PARKSPACE", "JAZZVENUE", "MRTYCORAMASTATUE", "COFFEE", "FLORIST", "BOOKSTORE", "CAFE",
    "WATERWORKS", "UTILITYCO", "PHNLUCKETOFFICE", "AUTOREPAIR", "INN", "CHALET", "GRANDHOTEL", "MUSEUM", "ICERINK",
    "TRAINSTATION_LEVELONE", "TRAINSTATION_LEVELTWO", "TRAINSTATION_LEVELTHREE", "TRAINSTATION_LEVELFOUR",
    "DEMOLISH", "DONATE", "INCREASE", "DECREASE", "BUY"};

// Keys whose text takes the model name.
constexpr const char* kNamedKeys[] = {
    "HOUSE_2", "HOUSE_3", "HOUSE_4", "HOUSE_5", "HOUSE_6", "HOUSE_7", "HOUSE_10", "BUILDING_2", "BUILDING_3",
    "BUILDING_4", "BUILDING_5", "BUILDING_6", "BUILDING_7", "BUILDING_8", "BUILDING_10", "BUILDING_17",
    "BUILDING_18", "HOTEL_10", "PARK_10", "SHOP_10"};
// These keys' texts carry no %s, so a drawn text that shows just the key proves which key the menu
// picked; ZIS_CONSTRUCT_HOUSE_12 is added separately as a named key.
constexpr const char* kPlainKeys[] = {
    "HOUSE_1", "HOUSE_8", "HOUSE_9", "HOUSE_11", "HOUSE_14", "HOUSE_15", "HOUSE_16", "HOUSE_17", "HOUSE_18",
    "HOUSE_19", "HOUSE_20", "BUILDING_1", "BUILDING_9", "BUILDING_11", "BUILDING_13", "BUILDING_14", "BUILDING_15",
    "BUILDING_16", "HOTEL_1", "HOTEL_11", "HOTEL_15", "HOTEL_16", "PARK_1", "PARK_11", "PARK_14", "PARK_16",
    "SHOP_1", "SHOP_11", "SHOP_14", "SHOP_16"};
// Each key becomes "ZIS_BUILDING_<key>", with a text equal to that full key.
constexpr const char* kBuildingKeys[] = {
    "1", "2", "3", "4", "5", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "RECYLING",
    "GARDEN", "REFINERY", "BUSINESS", "TRAINSTATION", "AUTOREPAIR", "20", "21", "22", "27", "28"};
// Each topic is loaded as a looping Worker topic whose text1 is its own name, so Said() returns
// the topic the menu chose.
constexpr const char* kTopics[] = {
    "Worker_CantConstructHouse", "Worker_CantConstructBuilding", "Worker_CantConstructPark",
    "Worker_CantConstructParkUnique", "Worker_CantConstructShop", "Worker_CantConstructService",
    "Worker_CantConstructHotel", "Worker_CantConstructHotel02", "Worker_CantConstructHotel03",
    "Worker_CantConstructHotel04", "Worker_CantConstructHotel05", "Worker_CantDemolishBuilding",
    "Worker_CantHireBankAdvisor"};

// Appends one [string] block in the format g_GameInfo.Load reads; for example, AddString(&s, "K",
// "v") appends "[string]\nID=K\nval=v\n".
void AddString(std::string* text, const std::string& key, const std::string& value) {
  *text += "[string]\nID=" + key + "\nval=" + value + "\n";
}

// A drawn text belongs to a slot only when all four edges match exactly; an overlapping rectangle
// does not count.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void BuildMenuFixture::SetUp() {
  BarFixture::SetUp();
  MakeBarSets();
  for (const char* name : kButtonSets) MakeSet((std::string("GAME_BAR_BUTTONS_") + name).c_str(), {1, 2, 3, 4}, 60, 40);
  MakeSet("GAME_BAR_MENUS_HOUSE", {3}, 96, 96);
  MakeSet("GAME_POPUPS_ARROWS_DIR2", {1}, 40, 30);
  // Model sets HOUSE0 to HOUSE41 are made with frames 0 and 1, which covers every blueprint 1 to
  // 41 that SetPlayerAllBlueprints can grant.
  for (int model = 0; model < 42; ++model)
    MakeSet(("GAME_BAR_HOUSES_MODELS_HOUSE" + std::to_string(model)).c_str(), {0, 1}, 96, 96);
  MakeSet("GAME_BAR_NUMBERS_OFFER", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 10, 14);
  // Each icon frame f is a 4 by 4 block filled with 0x010101 times (f + 1), so its low byte is f +
  // 1: frame 0 gives 1 and frame 3 gives 4. LineIcon reads that byte back, and a byte of 0 means
  // no icon was drawn there.
  for (const char* icon : {"WORKERS", "MATERIALS", "BLUEPRINTS", "PRIME", "UNIQUE", "MONEY"})
    for (int f = 0; f <= 3; ++f)
      Fill(sets.AddBlankFrame(4, 4, (std::string("GAME_BAR_ICONS_") + icon).c_str(), f, false),
           0x010101u * static_cast<uint32_t>(f + 1));

  std::string english;
  for (const char* k : kNamedKeys) AddString(&english, std::string("ZIS_CONSTRUCT_") + k, std::string("ZIS_CONSTRUCT_") + k + " %s");
  for (const char* k : kPlainKeys) AddString(&english, std::string("ZIS_CONSTRUCT_") + k, std::string("ZIS_CONSTRUCT_") + k);
  AddString(&english, "ZIS_CONSTRUCT_HOUSE_12", "ZIS_CONSTRUCT_HOUSE_12 %s");
  for (const char* k : kBuildingKeys) AddString(&english, std::string("ZIS_BUILDING_") + k, std::string("ZIS_BUILDING_") + k);
  // Each entry is split at its first space into key and text: "ZIS_BASE_2 Workers %d" gives key
  // ZIS_BASE_2 and text "Workers %d".
  for (const char* base : {"ZIS_BASE_1 Cost %s", "ZIS_BASE_2 Workers %d", "ZIS_BASE_3 Materials %s",
                           "ZIS_BASE_4 Have %d", "ZIS_BASE_5 Need %d", "ZIS_BASE_12 Prime %d",
                           "ZIS_BASE_13 No prime %d", "ZIS_BASE_16 Unique"}) {
    const std::string line = base;
    const size_t space = line.find(' ');
    AddString(&english, line.substr(0, space), line.substr(space + 1));
  }
  // The table is kept so LoadTexts can rebuild it with override blocks placed in front.
  m_English = english;
  LoadTexts("");

  for (const char* set : {"GAME_PEOPLE_WORKER", "GAME_PEOPLE_WORKER_BLINKS"}) MakeSet(set, {0, 1, 2, 3, 4});
  for (const char* set : {"GAME_BAR_OPP_BUBBLES_SMALL", "GAME_BAR_OPP_BUBBLES_LARGE", "GAME_BAR_OPP_BUBBLES_WORKER",
                          "GAME_BAR_OPP_BUBBLES_GLOBAL"})
    MakeSet(set, {1}, 32, 16);
  std::string topics;
  for (const char* t : kTopics) topics += std::string("[") + t + "]\ntext1=" + t + "\nLoop=true\n";
  CZekInfo info;
  // The Load result is asserted so that a malformed topic block stops the test here rather than
  // later, when the worker is silent.
  ASSERT_TRUE(info.Load(topics.c_str(), static_cast<int32_t>(topics.size())));
  // The manager is terminated first so groups left by an earlier test do not remain when the
  // Worker group is added.
  g_TalkMgr.Term();
  ASSERT_TRUE(g_TalkMgr.AddGroup("Worker", info));
  ASSERT_TRUE(g_Worker.Init(kPersonWorker, true));

  // These globals outlive a test, so each one is reset here to the same state before the bar reads
  // it.
  g_CityMap.ClearPlots();
  g_LevelMgr.SetLevelNumber(5);
  g_nGameMode = 0;
  g_bMessageBoxUpperCaseTitles = true;
  g_RadiusCircle.Clear();
  DeleteTipArrows();
  g_PlotActionLog = CPlotActionLog();
  g_GameStats = CPlayStats();
  g_LevelStats = CPlayStats();
  // The bar is initialised last, once its images, texts, worker and globals are all in place.
  ASSERT_TRUE(g_Bar.Init(1, 0));
}

void BuildMenuFixture::TearDown() {
  // Objects are shut down in the reverse order of SetUp, and the globals go back to their defaults
  // before the base fixture tears down.
  g_Bar.Term();
  g_Worker.Term();
  g_TalkMgr.Term();
  g_CityMap.ClearPlots();
  g_RadiusCircle.Clear();
  g_nGameMode = 0;
  g_bMessageBoxUpperCaseTitles = true;
  BarFixture::TearDown();
}

void BuildMenuFixture::LoadTexts(const std::string& overrides) {
  // The old table is freed before loading, so keys from an earlier LoadTexts call cannot linger.
  g_GameInfo.Free();
  const std::string all = overrides + m_English;
  ASSERT_TRUE(g_GameInfo.Load(all.c_str(), static_cast<int32_t>(all.size())));
}

std::string BuildMenuFixture::Text(const std::string& key, const std::string& value) {
  std::string out;
  AddString(&out, key, value);
  return out;
}

CPlot& BuildMenuFixture::AddPlot(int model, int owner) {
  const int n = g_CityMap.GetPlotCount();
  // Plots go four to a row from (100, 100), 250 apart across and 200 apart down: plot n=5 lands at
  // (350, 300).
  CPlot* plot = g_CityMap.AddPlot(100 + (n % 4) * 250, 100 + (n / 4) * 200, 0);
  EXPECT_NE(plot, nullptr);
  EXPECT_TRUE(g_CityMap.SetupPlot(plot->Index, model, owner, false, false));
  return *plot;
}

void BuildMenuFixture::Select(CPlot& plot) { g_CityMap.SelectPlot(&plot); }

void BuildMenuFixture::SetPlayer(int money, int workers, int materials, std::initializer_list<int> blueprints,
                                 unsigned flags) {
  // Saving a freshly reset player gives a full snapshot, which is then patched at fixed offsets:
  // money at 0, workers at 4, materials at 8 and flags at 12. Blueprint m sits at 16 + 4m, so
  // model 3 is at offset 28.
  g_Player.Reset();
  uint8_t block[CPlayer::kSnapshotSize] = {};
  CSnapshotCursor out = CSnapshotCursor::ForWrite(block, sizeof(block));
  ASSERT_TRUE(g_Player.Save(out));
  // Each value is copied as 4 raw bytes in host byte order.
  auto put = [&](int offset, int32_t value) { std::memcpy(block + offset, &value, 4); };
  put(0, money);
  put(4, workers);
  put(8, materials);
  put(12, static_cast<int32_t>(flags));
  for (int model : blueprints) put(16 + 4 * model, 1);
  CSnapshotCursor in = CSnapshotCursor::ForRead(block, sizeof(block));
  ASSERT_TRUE(g_Player.Load(in));
}

// Starts from a player with no blueprints, then saves again and sets the flag of every model from
// 1 to 41 except kModelNone.
void BuildMenuFixture::SetPlayerAllBlueprints(int money, int workers, int materials) {
  SetPlayer(money, workers, materials, {});
  uint8_t block[CPlayer::kSnapshotSize] = {};
  CSnapshotCursor out = CSnapshotCursor::ForWrite(block, sizeof(block));
  ASSERT_TRUE(g_Player.Save(out));
  for (int model = 1; model < 42; ++model)
    if (model != kModelNone) {
      const int32_t one = 1;
      std::memcpy(block + 16 + 4 * model, &one, 4);
    }
  CSnapshotCursor in = CSnapshotCursor::ForRead(block, sizeof(block));
  ASSERT_TRUE(g_Player.Load(in));
}

CBarMenu* BuildMenuFixture::Open(int id) {
  g_Bar.ShowMenu(id, false);
  return Menu();
}

CBarMenu* BuildMenuFixture::Menu() const { return g_Bar.GetMenuMgr().GetMenu(); }

void BuildMenuFixture::Hover(int id) {
  // The text record is cleared first, so the slot readers see only what this hover draws.
  texts.clear();
  CBarMenu* menu = Menu();
  ASSERT_NE(menu, nullptr);
  // An id that is already hovered is described again by calling the hover handler directly; the
  // cursor path below is used only for a change of hover.
  if (menu->GetHoveredId() == id) {
    menu->OnButtonHover(id);
    return;
  }
  // The cursor goes where the menu's hover step finds the control (or, for 0, an empty spot of the bar).
  g_nCursorX = 330;
  g_nCursorY = 665;
  if (id != 0) {
    CZekGuiCtrl* c = Button(id);
    ASSERT_NE(c, nullptr) << id;
    // The cursor is put at the centre of the control's rectangle, the point the hover step tests.
    g_nCursorX = (c->m_rect.left + c->m_rect.right) / 2;
    g_nCursorY = (c->m_rect.top + c->m_rect.bottom) / 2;
  }
  menu->UpdateHover();
  // The check confirms that the hover step really picked the requested id, not a neighbouring
  // control.
  ASSERT_EQ(menu->GetHoveredId(), id);
}

void BuildMenuFixture::AddProbeButton(int id, int x, int y) {
  auto* button = new CZekGuiSpriteButton();
  ASSERT_TRUE(button->InitByName(id, x, y, 10, id, g_pMainScene, "GAME_BAR_BUTTONS_BACK", 640));
  ASSERT_TRUE(gui->AddControl(button, true));
}

CZekGuiCtrl* BuildMenuFixture::Button(int id) { return gui->FindControl(id); }

int BuildMenuFixture::ButtonX(int id) {
  CZekGuiCtrl* c = Button(id);
  // Adding 1 rounds the centre up: left 100 and right 159 give 130.
  return c != nullptr ? (c->m_rect.left + c->m_rect.right + 1) / 2 : -1;
}

bool BuildMenuFixture::Enabled(int id) {
  CZekGuiCtrl* c = Button(id);
  // A missing control counts as not enabled.
  return c != nullptr && (c->m_flags & kGuiDisabled) == 0;
}

namespace {

// The last text drawn in the rectangle wins, so a slot that was redrawn reports its final text; ""
// means nothing was drawn there.
std::string LastIn(const std::vector<DrawnText>& texts, const RECT& rect) {
  std::string out;
  for (const DrawnText& t : texts)
    if (SameRect(t.rect, rect)) out = t.text;
  return out;
}

}  // namespace

// Each slot is a fixed rectangle, and a text counts only if it was drawn in exactly that
// rectangle.
std::string BuildMenuFixture::Title() const { return LastIn(texts, RECT{8, 2, 500, 22}); }
std::string BuildMenuFixture::Description() const { return LastIn(texts, RECT{325, 92, 925, 108}); }
std::string BuildMenuFixture::Body() const { return LastIn(texts, RECT{128, 22, 360, 142}); }
std::string BuildMenuFixture::Note() const { return LastIn(texts, RECT{2, 115, 126, 142}); }

std::string BuildMenuFixture::Line(int line) const {
  RECT narrow;
  RECT wide;
  // If either width has no rectangle for this line, the line reads as "".
  if (!CBarMenu::GetLineRect(line, false, &narrow, nullptr) || !CBarMenu::GetLineRect(line, true, &wide, nullptr))
    return "";
  std::string out;
  for (const DrawnText& t : texts)
    if (t.rect.top == narrow.top && (t.rect.left == narrow.left || t.rect.left == wide.left)) out = t.text;
  return out;
}

int BuildMenuFixture::LineIcon(int line) {
  POINT at;
  // The icon's point is looked up in plate frame 1, where the icon colours land.
  if (!CBarMenu::GetLineRect(line, false, nullptr, &at)) return -1;
  CZekFrameImage* plate = sets.FindFrame("GAME_BAR_MENUS_PLATES", 1);
  // Only the low byte is read, which is frame + 1 for a drawn icon, as set up in SetUp.
  const uint32_t pixel = Pixel(plate, at.x, at.y) & 0xFF;
  return pixel == 0 ? -1 : static_cast<int>(pixel) - 1;
}

std::string BuildMenuFixture::Said() { return g_Worker.IsTalking() ? g_Worker.GetTopicName() : ""; }

void BuildMenuFixture::Hush() { g_Worker.StopTalking(); }

std::vector<int> BuildMenuFixture::Posted() {
  std::vector<int> ids;
  for (const MSG& m : TakeCommands())
    if (LOWORD(m.wParam) == kCmdShowBarMenu) ids.push_back(static_cast<int>(m.lParam));
  return ids;
}

std::string BuildMenuFixture::Money(int amount) {
  char text[kMoneyTextSize];
  // Uses the game's money formatter, so tests compare against the same text the menus draw.
  FormatMoney(text, amount);
  return text;
}
