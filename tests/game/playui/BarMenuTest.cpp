// The bar-menu base on the headless play screen: where each text slot and cost line lands, the shared
// queries, the plot icons, the buttons with their hover and refused clicks, the background and the
// texts next to a button; and bad data that must make a draw fail or print literally.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BarFixture.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/User.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "libs/DDrawMgr/DirSurf.h"

namespace {

// A plot-tab menu whose buttons the test lists, recording its hover and refused-click calls.
class ProbeMenu final : public CBarMenu {
public:
  // One button the test wants built: its control id, the position handed to AddButton, and whether
  // it is added disabled.
  struct Button {
    int id, x, y;
    bool disabled;
  };
  // Tests fill this before Init. The controls they then find come from CreateButtons walking this
  // list.
  std::vector<Button> buttons;
  // Ids passed to OnButtonHover and OnRefusedClick, in call order. Tests clear them before each
  // step and compare them with the calls they expect.
  std::vector<int> hovers, refusals;
  const char* GetNameKey() const override { return "GAME_BAR_MENUS_HOUSE"; }
  int GetTab() const override { return 5; }
  // Stops at the first button AddButton rejects and returns false. Every button uses the T_BUTTON
  // set and passes false, 0 for the widening arguments, so none is widened.
  bool CreateButtons() override {
    for (const Button& b : buttons)
      if (!AddButton(b.id, b.x, b.y, "T_BUTTON", b.disabled, false, 0)) return false;
    return true;
  }
  // Removes only the listed ids, and does nothing when GetPlayGui returns no GUI.
  void RemoveButtons() override {
    if (CZekGuiMgr* gui = GetPlayGui())
      for (const Button& b : buttons) gui->RemoveControlById(b.id);
  }
  // Both hooks return true; the tests look only at the recorded ids.
  bool OnButtonHover(int id) override {
    hovers.push_back(id);
    return true;
  }
  bool OnRefusedClick(int id) override {
    refusals.push_back(id);
    return true;
  }
};

// Each test gets the bar image sets, a 40 by 30 T_BUTTON set with frames 1 to 4, and a fresh
// ProbeMenu. The plate is frame 1 of GAME_BAR_MENUS_PLATES, the image every menu text is expected
// to land on.
struct BarMenuTest : BarFixture {
  std::unique_ptr<ProbeMenu> menu;
  CZekFrameImage* plate = nullptr;

  void SetUp() override {
    BarFixture::SetUp();
    MakeBarSets();
    MakeSet("T_BUTTON", {1, 2, 3, 4}, 40, 30);
    plate = sets.FindFrame("GAME_BAR_MENUS_PLATES", 1);
    menu = std::make_unique<ProbeMenu>();
  }
  // The menu is terminated and freed before BarFixture::TearDown, so its clean-up still runs
  // against the fixture's play state.
  void TearDown() override {
    if (menu) menu->Term();
    menu.reset();
    BarFixture::TearDown();
  }
  // The most recent recorded text; callers first make sure texts is not empty.
  const DrawnText& Last() { return texts.back(); }
  static void ExpectRect(const RECT& got, RECT want) {
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
  }
  // An icon set whose frames are filled with their own colours.
  void MakeIcons(const char* name, std::initializer_list<int> frames) {
    // Frame f is filled with 0x010101 times f+1, so frame 2 becomes 0x030303. A frame colour is
    // never zero, so a zero pixel means no icon was drawn there.
    for (int f : frames) Fill(sets.AddBlankFrame(4, 4, name, f, false), 0x010101u * static_cast<uint32_t>(f + 1));
  }
  // Same formula as MakeIcons, so a pixel check can name the frame it expects.
  static uint32_t IconColour(int frame) { return 0x010101u * static_cast<uint32_t>(frame + 1); }
};

TEST_F(BarMenuTest, EachTextSlotHasItsRectangleSizeAndFlags) {
  // Init with id 13 opens the menu, so its draws land on the plate; GetId later returns the same
  // 13.
  ASSERT_TRUE(menu->Init(13));
  // One draw call per text slot, with the rectangle, size and flags its single text must have. The
  // label slot is a 338 by 26 box centred on the point: x 300, y 50 gives 131..469 and 37..63, and
  // x 200, y 40 moves it 100 left and 10 up.
  struct Row {
    const char* name;
    bool (*draw)(CBarMenu&);
    RECT rect;
    int size;
    int flags;
  } rows[] = {
      {"title", [](CBarMenu& m) { return m.DrawTitle("t"); }, {8, 2, 500, 22}, 800, 2053},
      {"body", [](CBarMenu& m) { return m.DrawBody("t"); }, {128, 22, 360, 142}, 700, 2053},
      {"small note", [](CBarMenu& m) { return m.DrawNote("t", true); }, {2, 115, 126, 142}, 600, 2048},
      {"note", [](CBarMenu& m) { return m.DrawNote("t", false); }, {2, 115, 126, 142}, 670, 2048},
      {"description", [](CBarMenu& m) { return m.DrawDescription("t"); }, {325, 92, 925, 108}, 700, 3088},
      {"caption", [](CBarMenu& m) { return m.DrawCaption("t"); }, {425, 20, 825, 44}, 850, 2048},
      {"label", [](CBarMenu& m) { return m.DrawLabelAt("t", 300, 50); }, {131, 37, 469, 63}, 850, 2048},
      {"title in", [](CBarMenu& m) { return m.DrawTitleIn("t", RECT{1, 2, 3, 4}); }, {1, 2, 3, 4}, 800, 2053},
      {"body in", [](CBarMenu& m) { return m.DrawBodyIn("t", RECT{5, 6, 7, 8}); }, {5, 6, 7, 8}, 700, 2053},
      {"title key", [](CBarMenu& m) { return m.DrawTitleKey("ZIS_TEST_TITLE"); }, {8, 2, 500, 22}, 800, 2053},
      {"caption key", [](CBarMenu& m) { return m.DrawCaptionKey("ZIS_TEST_TITLE"); }, {425, 20, 825, 44}, 850, 2048},
      {"label key", [](CBarMenu& m) { return m.DrawLabelAtKey("ZIS_TEST_TITLE", 200, 40); }, {31, 27, 369, 53},
       850, 2048},
  };
  // Beyond each row's own values, every slot must share the plate, the font, the outline, full
  // alpha, a line spacing of 25 and colour channels summing to 3 times 255.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Cleared per row, so texts.size() counts only this draw.
    texts.clear();
    ASSERT_TRUE(r.draw(*menu));
    ASSERT_EQ(texts.size(), 1u);
    ExpectRect(Last().rect, r.rect);
    EXPECT_EQ(Last().style.size, r.size);
    EXPECT_EQ(Last().style.flags, r.flags);
    EXPECT_EQ(Last().image, plate);
    EXPECT_STREQ(Last().style.font, "PRIMARY");
    EXPECT_EQ(Last().style.outline, 164);
    EXPECT_EQ(Last().style.alpha, 255);
    EXPECT_EQ(Last().lineSpacing, 25);
    EXPECT_EQ(Last().style.red + Last().style.green + Last().style.blue, 3 * 255);
  }
  // texts still holds the last row's text, drawn by key, so this shows ZIS_TEST_TITLE resolved to
  // its text rather than the key.
  EXPECT_EQ(texts.back().text, "A title");
  texts.clear();
  // Empty, null and unknown-key titles all fail, and none of them records a text.
  EXPECT_FALSE(menu->DrawTitle(""));
  EXPECT_FALSE(menu->DrawTitle(nullptr));
  EXPECT_FALSE(menu->DrawTitleKey("ZIS_NO_SUCH_KEY"));  // no raw key on screen
  EXPECT_TRUE(texts.empty());

  // The rectangle is centred on the first value, with half the second, integer-halved, on each
  // side. 625 and 601 give 601/2 = 300, so 325..925, the default description slot. 100 and 50 give
  // 75..125. Top and bottom stay 92 and 108.
  menu->SetDescRect(625, 601);
  ExpectRect(menu->GetDescRect(), RECT{325, 92, 925, 108});
  menu->SetDescRect(100, 50);
  ExpectRect(menu->GetDescRect(), RECT{75, 92, 125, 108});
}

TEST_F(BarMenuTest, CostLinesDrawOnlyLinesOneToFiveWithTheirMetOrUnmetIcon) {
  // Money icons get frames 2 and 3, the frames the loop expects for a met and an unmet cost.
  MakeIcons("GAME_BAR_ICONS_MONEY", {2, 3});
  MakeIcons("GAME_BAR_ICONS_BLUEPRINTS", {2, 3});
  MakeIcons("GAME_BAR_ICONS_UNIQUE", {0, 1});
  ASSERT_TRUE(menu->Init(13));
  // The expected cost text is built with FormatMoney, so the check follows whatever the money
  // format is.
  char money[kMoneyTextSize];
  ASSERT_TRUE(FormatMoney(money, 500));
  for (int line = 0; line <= 6; ++line) {
    for (bool wide : {false, true}) {
      for (bool met : {true, false}) {
        SCOPED_TRACE(testing::Message() << "line " << line << " wide " << wide << " met " << met);
        texts.clear();
        // The plate is cleared so the pixel check sees only this line's icon.
        Fill(plate, 0);
        const bool drawn = menu->DrawCostMoney(line, 500, met, wide);
        EXPECT_EQ(drawn, line >= 1 && line <= 5);
        if (!drawn) {
          EXPECT_TRUE(texts.empty());
          continue;
        }
        const int y = 19 * line + 11;
        const int shift = wide ? 28 : 0;
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(Last().text, std::string("Cost ") + money);
        ExpectRect(Last().rect, RECT{162 - shift, y - 7, 352, y + 9});
        EXPECT_EQ(Last().style.size, 650);
        EXPECT_EQ(Last().style.flags, 2053);
        EXPECT_EQ(Pixel(plate, 147 - shift, y), IconColour(met ? 2 : 3));
      }
    }
  }
  texts.clear();
  Fill(plate, 0);
  ASSERT_TRUE(menu->DrawNeedBlueprint(2, 3, false));
  EXPECT_EQ(Last().text, "Need 3");
  EXPECT_EQ(Pixel(plate, 147, 49), IconColour(3));
  ASSERT_TRUE(menu->DrawNeedBlueprint(2, 3, true));
  EXPECT_EQ(Last().text, "Have 3");
  ASSERT_TRUE(menu->DrawNeedUnique(3, 0));
  EXPECT_EQ(Last().text, "Unique");
  EXPECT_EQ(Pixel(plate, 147, 68), IconColour(0));
  // A label line's text starts at 134, left of the cost lines' 162.
  ASSERT_TRUE(menu->DrawLabelAndMoney(4, "Rent", 500));
  EXPECT_EQ(Last().text, std::string("Rent ") + money);
  EXPECT_EQ(Last().rect.left, 134);
  // A label that leaves the amount no room in the line's 255 characters is not drawn cut.
  const size_t drawn = texts.size();
  EXPECT_FALSE(menu->DrawLabelAndMoney(4, std::string(252, 'L').c_str(), 500));
  EXPECT_EQ(texts.size(), drawn);
  ASSERT_TRUE(menu->DrawLineTall(1, "long", 40));
  ExpectRect(Last().rect, RECT{134, 23, 392, 120});
  // Plain lines are also limited to 1..5.
  EXPECT_FALSE(menu->DrawLine(6, "x", false));
}

TEST_F(BarMenuTest, SharedQueriesFollowTheirTables) {
  const struct {
    int id;
    const char* name;
  } names[] = {{3024, "Buy"},       {3041, "Buy"},       {3025, "Sell"},     {3042, "Sell"},
               {3026, "Unlist"},    {3043, "Unlist"},    {3027, "Upgrade"},  {3028, "Repair"},
               {3029, "Demolish"},  {3044, "Liquidate"}, {3045, "Construct House"},
               {3046, "Construct Building"}, {3052, "Construct Hotel"}, {3362, "Demolish Building"},
               {3030, ""},          {0, ""}};
  // Paired ids share a name. Ids without one, such as 3030 and 0, give an empty string;
  // EXPECT_STREQ would fail on null.
  for (const auto& n : names) EXPECT_STREQ(CBarMenu::GetActionName(n.id), n.name) << n.id;

  const struct {
    int id, first;
  } firsts[] = {{3102, 4},  {3103, 8},  {3104, 15}, {3105, 21}, {3106, 25}, {3108, 10}, {3109, 16},
                {3110, 19}, {3112, 9},  {3120, 14}, {3131, 12}, {3133, 11}, {3134, 13}, {3135, 22},
                {3136, 24}, {3137, 7},  {3138, 17}, {3139, 26}, {3140, 6},  {3141, 22}};
  // For each id, one level below its first level locks it in mode 0 and its first level unlocks
  // it. Mode 1 never locks it, even at level 1.
  for (const auto& f : firsts) {
    g_nGameMode = 0;
    g_nCurrentLevel = f.first - 1;
    EXPECT_TRUE(CBarMenu::IsLockedByLevel(f.id)) << f.id;
    g_nCurrentLevel = f.first;
    EXPECT_FALSE(CBarMenu::IsLockedByLevel(f.id)) << f.id;
    g_nGameMode = 1;
    g_nCurrentLevel = 1;
    EXPECT_FALSE(CBarMenu::IsLockedByLevel(f.id)) << f.id;
  }
  g_nGameMode = 0;
  g_nCurrentLevel = 1;
  // Ids missing from the table are never locked.
  for (int id : {3101, 3107, 3142, 3000}) EXPECT_FALSE(CBarMenu::IsLockedByLevel(id)) << id;

  // In mode 0, model 17 is open to a fresh user, and 18 opens only once levels 1 to 30 all have
  // status 3. In mode 1, 18 is open without any progress.
  g_CurrentUser.Reset();
  g_nGameMode = 0;
  EXPECT_FALSE(CBarMenu::IsModelAvailable(18));
  EXPECT_TRUE(CBarMenu::IsModelAvailable(17));
  for (int level = 1; level <= 30; ++level) g_CurrentUser.SetLevelStatus(level, 3);
  EXPECT_TRUE(CBarMenu::IsModelAvailable(18));
  g_CurrentUser.Reset();
  g_nGameMode = 1;
  EXPECT_TRUE(CBarMenu::IsModelAvailable(18));

  const struct {
    int mode, level, model;
    bool advanced;
  } advanced[] = {{0, 998, 13, false}, {0, 999, 13, true}, {0, 999, 12, false}, {0, 999, 18, false},
                  {1, 998, 41, false}, {1, 999, 41, true}, {2, 1, 13, true},    {2, 1, 18, false}};
  // In modes 0 and 1, models 13 and 41 count as advanced at level 999 and not at 998. Models 12
  // and 18 are not advanced at 999. In mode 2, 13 is advanced even at level 1 and 18 is not.
  for (const auto& a : advanced) {
    g_nGameMode = static_cast<DWORD>(a.mode);
    g_LevelMgr.SetLevelNumber(a.level);  // no table row reaches 999: the level hook sets it
    EXPECT_EQ(CBarMenu::IsAdvancedModel(a.model), a.advanced) << a.mode << " " << a.level << " " << a.model;
  }
  // Mode and level are put back for the tests that follow.
  g_nGameMode = 0;
  g_LevelMgr.SetLevelNumber(5);
}

TEST_F(BarMenuTest, PlotIconsShowAppealPermitAndUpgrades) {
  MakeIcons("GAME_HOUSES_ICONS_APPEAL_NEG", {0, 1, 2});
  MakeIcons("GAME_HOUSES_ICONS_APPEAL_POS", {0, 1, 2});
  MakeIcons("GAME_HOUSES_ICONS_PERMIT_BAR", {1});
  MakeIcons("GAME_BAR_ICONS_UPGRADES", {1, 2, 3, 4});
  // Appeal -7 and 12 draw frames 1 and 2, and 0 draws no appeal icon. A bought permit with 2
  // upgrades shows permit frame 1 and upgrade frame 2. With 4 upgrades the permit spot stays empty
  // and upgrade frame 4 is drawn.
  const struct {
    const char* name;
    int appeal;
    bool permit;
    int upgrades;
    uint32_t appealPixel;  // at (33, 97)
    uint32_t permitPixel;  // at (21, 77) or (21, 97) without appeal
    uint32_t upgradePixel; // at (65, 100)
  } rows[] = {
      {"appeal -7", -7, false, 0, IconColour(1), 0, 0},
      {"appeal 0", 0, false, 0, 0, 0, 0},
      {"appeal 12", 12, false, 0, IconColour(2), 0, 0},
      {"permit", -7, true, 2, IconColour(1), IconColour(1), IconColour(2)},
      {"permit with 4 upgrades", -7, true, 4, IconColour(1), 0, IconColour(4)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    CPlot plot;
    plot.Property.Appeal = r.appeal;
    plot.Property.PermitBought = r.permit;
    // Marks the first upgrades done; the upgrade frame expected equals their count.
    for (int i = 0; i < r.upgrades; ++i) plot.Property.Upgrades[i].done = true;
    Fill(plate, 0);
    ASSERT_TRUE(menu->DrawPlotIconsOf(plot));
    EXPECT_EQ(Pixel(plate, 33, 97), r.appealPixel);
    EXPECT_EQ(Pixel(plate, 21, r.appeal != 0 ? 77 : 97), r.permitPixel);
    EXPECT_EQ(Pixel(plate, 65, 100), r.upgradePixel);
  }
}

TEST_F(BarMenuTest, ButtonsAreDisabledWidenedAndHoveredUnderTheCursor) {
  // The cursor is put on button 3024 before Init, so the menu takes it as hovered without any
  // mouse move.
  g_nCursorX = 500;
  g_nCursorY = 700;
  menu->buttons = {{3024, 500, 700, false}, {3025, 600, 700, true}};
  ASSERT_TRUE(menu->Init(13));
  CZekGuiCtrl* under = gui->FindControl(3024);
  CZekGuiCtrl* disabled = gui->FindControl(3025);
  ASSERT_NE(under, nullptr);
  ASSERT_NE(disabled, nullptr);
  EXPECT_EQ(gui->GetHovered(), under);  // hovered without a mouse move
  EXPECT_NE(under->m_flags & kGuiHovered, 0u);
  // A button added disabled comes out both disabled and dirty.
  EXPECT_EQ(disabled->m_flags & (kGuiDisabled | kGuiDirty), kGuiDisabled | kGuiDirty);
  EXPECT_EQ(under->m_flags & 0x280u, 0x280u);

  // Re-adding 3025 with widening on and an amount of 5 moves each side out by 5 pixels and leaves
  // the top where it was.
  const RECT before = disabled->m_rect;
  gui->RemoveControlById(3025);
  ASSERT_TRUE(menu->AddButton(3025, 600, 700, "T_BUTTON", false, true, 5));
  disabled = gui->FindControl(3025);
  EXPECT_EQ(disabled->m_rect.left, before.left - 5);
  EXPECT_EQ(disabled->m_rect.right, before.right + 5);
  EXPECT_EQ(disabled->m_rect.top, before.top);
  // Mended fault: without the hover sound a button still hovers.
  EXPECT_EQ(disabled->m_flags & 0x280u, 0x80u);

  // An empty, null or unknown set and a missing play state each make AddButton fail. No 3026
  // control is left behind by any of them.
  EXPECT_FALSE(menu->AddButton(3026, 700, 700, "", false, false, 0));
  EXPECT_FALSE(menu->AddButton(3026, 700, 700, nullptr, false, false, 0));
  EXPECT_FALSE(menu->AddButton(3026, 700, 700, "NO_SUCH_SET", false, false, 0));
  g_pPlayState = nullptr;
  EXPECT_FALSE(menu->AddButton(3026, 700, 700, "T_BUTTON", false, false, 0));
  g_pPlayState = state;
  EXPECT_EQ(gui->FindControl(3026), nullptr);
}

TEST_F(BarMenuTest, HoverFollowsTheBarAndRefusedClicksNeedPlayInsideTheBar) {
  // 3024 enabled and 3025 disabled inside the band; 3026 disabled left of it.
  menu->buttons = {{3024, 500, 700, false}, {3025, 600, 700, true}, {3026, 200, 700, true}};
  ASSERT_TRUE(menu->Init(13));
  // Rows run in order, and each starts from the hover the previous row left. Moving within 3024
  // makes no new hover call, and leaving the bar over a control keeps 3024 hovered. A click
  // refused in phase 2 is reported, but the same click in phase 9 is not.
  const struct {
    const char* name;
    int x, y;
    bool click;
    int phase;
    int hovered;
    std::vector<int> hoverCalls;
    std::vector<int> refusals;
  } rows[] = {
      {"onto a button", 500, 700, false, 2, 3024, {3024}, {}},
      {"same button again", 505, 702, false, 2, 3024, {}, {}},
      {"off the bar over a control", 200, 700, false, 2, 3024, {}, {}},
      {"off the bar onto nothing", 100, 300, false, 2, 0, {0}, {}},
      {"click on a disabled button", 600, 700, true, 2, 3025, {3025}, {3025}},
      {"click on it outside play", 600, 700, true, 9, 3025, {}, {}},
      {"click on an enabled button", 500, 700, true, 2, 3024, {3024}, {}},
      {"click on a disabled control left of the bar", 200, 700, true, 2, 3024, {}, {}},
      {"click on nothing in the bar", 800, 740, true, 2, 0, {0}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    menu->hovers.clear();
    menu->refusals.clear();
    g_nCursorX = r.x;
    g_nCursorY = r.y;
    // The press is cleared on every row, so an earlier row's click is not counted again.
    g_bLButtonWentDown = 0;
    if (r.click) PressAt(r.x, r.y);
    g_nPlayStateValue = r.phase;
    menu->UpdateHover();
    EXPECT_EQ(menu->GetHoveredId(), r.hovered);
    EXPECT_EQ(menu->hovers, r.hoverCalls);
    EXPECT_EQ(menu->refusals, r.refusals);
  }
  g_bLButtonWentDown = 0;
  g_nPlayStateValue = 2;
  // With no play state there is no GUI, and UpdateHover must return without effect.
  g_pPlayState = nullptr;
  menu->UpdateHover();  // without the GUI nothing happens
  g_pPlayState = state;
}

// A button the menu added enabled and the tutorial greyed since is held back: neither described nor
// refused (its menu's reasons are not why it is grey); a button the menu's rules greyed stays both.
TEST_F(BarMenuTest, AButtonTheTutorialGreysIsNeitherDescribedNorRefused) {
  menu->buttons = {{3027, 500, 700, false}, {3028, 600, 700, true}};
  ASSERT_TRUE(menu->Init(13));
  // Greys house actions after the menu built its buttons, so 3027 turns grey although the menu
  // added it enabled.
  TutDisableHouseActions();
  const struct {
    const char* name;
    int x;
    int hovered;
    std::vector<int> refusals;
  } rows[] = {
      {"greyed by the tutorial", 500, 0, {}},
      {"greyed by the rules", 600, 3028, {3028}},
      {"greyed by the tutorial again", 500, 0, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    menu->refusals.clear();
    PressAt(r.x, 700);
    menu->UpdateHover();
    EXPECT_EQ(menu->GetHoveredId(), r.hovered);
    EXPECT_EQ(menu->refusals, r.refusals);
  }
  // The press is cleared, so the following updates only test hover.
  g_bLButtonWentDown = 0;
  // Freed by the tutorial, it is described again.
  TutUnlockUpgrade();
  menu->UpdateHover();
  EXPECT_EQ(menu->GetHoveredId(), 3027);
  TutDisableHouseActions();
  menu->UpdateHover();
  EXPECT_EQ(menu->GetHoveredId(), 0);
}

TEST_F(BarMenuTest, RebuildKeepsTheHoveredControl) {
  menu->buttons = {{3024, 500, 700, false}, {3025, 600, 700, false}};
  g_nCursorX = 600;
  g_nCursorY = 700;
  ASSERT_TRUE(menu->Init(13));
  ASSERT_NE(gui->GetHovered(), nullptr);
  EXPECT_EQ(gui->GetHovered()->m_id, 3025);
  menu->hovers.clear();
  // Rebuild recreates the buttons. The hovered control must be the new 3025, reported with exactly
  // one hover call, and the menu id stays 13.
  ASSERT_TRUE(menu->Rebuild());
  ASSERT_NE(gui->GetHovered(), nullptr);
  EXPECT_EQ(gui->GetHovered()->m_id, 3025);
  EXPECT_EQ(gui->GetHovered(), gui->FindControl(3025));
  EXPECT_EQ(menu->GetHoveredId(), 3025);
  EXPECT_EQ(menu->hovers, std::vector<int>{3025});
  EXPECT_EQ(menu->GetId(), 13);
  // Outside the bar's wide area nothing is taken as hovered.
  g_nCursorY = 300;
  menu->hovers.clear();
  ASSERT_TRUE(menu->Rebuild());
  EXPECT_EQ(menu->hovers, std::vector<int>{0});
}

TEST_F(BarMenuTest, BackgroundScalesTheTabPlateOntoTheWholePlate) {
  CZekFrameImage* source = sets.FindFrame("GAME_BAR_TABS_PLOT", 1);
  ASSERT_EQ(source->m_width, 1024);
  ASSERT_EQ(plate->m_width, 1002);
  ASSERT_EQ(plate->m_height, 145);
  {
    CDirSurf* s = source->m_pSurface;
    auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
    ASSERT_NE(p, nullptr);
    for (int y = 0; y < source->m_height; ++y)
      for (int x = 0; x < source->m_width; ++x) {
        // Each source pixel holds its x shifted left 8 bits, ORed with its y, so a plate pixel
        // tells which source column and row were copied.
        const uint32_t v = static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y);
        std::memcpy(p + y * s->GetDesc().lPitch + x * 4, &v, 4);
      }
    s->Unlock();
  }
  ASSERT_TRUE(menu->Init(13));
  ASSERT_TRUE(menu->DrawBackground());
  auto at = [](int x, int y) { return static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y); };
  // The area starts at source (11, 13). The 1002 plate columns map one to one onto source columns
  // 11..1012, and 145 plate rows cover 120 source rows. So plate row 144 reads row 13 +
  // 144*120/145 = 132, and row 72 reads 13 + 59 = 72.
  EXPECT_EQ(Pixel(plate, 0, 0), at(11, 13));
  EXPECT_EQ(Pixel(plate, 1001, 144), at(1012, 13 + 144 * 120 / 145));
  EXPECT_EQ(Pixel(plate, 500, 72), at(511, 13 + 72 * 120 / 145));
  // A plate of another width picks its columns across the area as well; a second draw gives the same.
  sets.DeleteImageSet("GAME_BAR_MENUS_PLATES");
  // A 334 by 60 replacement plate takes the place of the 1002 by 145 one.
  CZekFrameImage* narrow = sets.AddBlankFrame(334, 60, "GAME_BAR_MENUS_PLATES", 1, false);
  ASSERT_NE(narrow, nullptr);
  for (int draw = 0; draw < 2; ++draw) {
    ASSERT_TRUE(menu->DrawBackground());
    EXPECT_EQ(Pixel(narrow, 0, 0), at(11, 13));
    // Columns step 1002/334 = 3 and rows step 120/60 = 2. Column 333 reads 11 + 999 = 1010, and
    // row 59 reads 13 + 118 = 131.
    EXPECT_EQ(Pixel(narrow, 333, 59), at(11 + 333 * 1002 / 334, 13 + 59 * 2));
    EXPECT_EQ(Pixel(narrow, 100, 30), at(11 + 100 * 3, 13 + 60));
  }

  // A tab plate too small for the area draws nothing.
  sets.AddBlankFrame(500, 100, "GAME_BAR_TABS_PLOT", 1, false);
  // Checked only if the new 500-wide frame replaced frame 1. A tab plate that wide cannot supply
  // source columns up to 1012.
  if (sets.FindFrame("GAME_BAR_TABS_PLOT", 1)->m_width == 500) { EXPECT_FALSE(menu->DrawBackground()); }
}

TEST_F(BarMenuTest, ButtonTextsFollowTheButtonOnAPlateWithAnOffCentreHotSpot) {
  plate->m_hotX = 100;
  plate->m_hotY = 20;
  menu->buttons = {{3024, 500, 700, false}};
  ASSERT_TRUE(menu->Init(13));
  const RECT b = gui->FindControl(3024)->m_rect;
  // Maps the button rectangle onto the plate: the plate's position (512, 708) is taken off and its
  // hot spot (100, 20) added.
  const int left = b.left - 512 + 100, top = b.top - 708 + 20, right = b.right - 512 + 100,
            bottom = b.bottom - 708 + 20;
  ASSERT_TRUE(menu->DrawButtonTexts(3024, "up", "down"));
  ASSERT_EQ(texts.size(), 2u);
  // The upper text is a 12-pixel box ending 2 below the button's top. The lower text is a 12-pixel
  // box starting at the button's bottom. Both are 15 pixels wider than the button on each side.
  ExpectRect(texts[0].rect, RECT{left - 15, top - 10, right + 15, top + 2});
  EXPECT_EQ(texts[0].style.flags, 2066);
  ExpectRect(texts[1].rect, RECT{left - 15, bottom, right + 15, bottom + 12});
  EXPECT_EQ(texts[1].style.flags, 2065);
  EXPECT_EQ(texts[1].style.size, 550);
  // An id with no control fails and draws nothing more.
  EXPECT_FALSE(menu->DrawButtonTexts(3999, "up", "down"));
}

TEST_F(BarMenuTest, OpeningAPendingMenuShowsItsPlatesAndIcon) {
  // Distinct fills tell the frame-2 plate apart from the money icon once both are stamped.
  Fill(sets.FindFrame("GAME_BAR_MENUS_PLATES", 2), 0x222222);
  Fill(sets.FindFrame("GAME_BAR_MENUS_MONEY", 1), 0x333333);
  ASSERT_TRUE(g_Bar.Init(1, 0));
  const int stampsBefore = stamps.Count();
  ASSERT_TRUE(g_Bar.ShowMenu(1, false));
  EXPECT_EQ(stamps.Count(), stampsBefore + 2);  // the tab's plate at (512, 701), the menu's at (512, 708)
  EXPECT_EQ(Pixel(plate, 64, 65), 0x333333u);
  EXPECT_EQ(Pixel(plate, 64 - 50, 65), 0x222222u);  // the icon frame is larger than the icon
}

// Bad data never crashes a draw: missing sets and plates fail, clean frames of another size fail, a
// template with the wrong conversions prints as it stands.
struct BarMenuBadDataTest : BarFixture {};

TEST_F(BarMenuBadDataTest, MissingOrMismatchedPicturesFailAndBadTemplatesPrintLiterally) {
  // CreateBarMenu returns a raw pointer that this test terminates and deletes itself.
  auto menu = CreateBarMenu(1);
  ASSERT_TRUE(menu->Init(1));
  // Without MakeBarSets there is no plate, so every draw below fails and no text is recorded.
  EXPECT_FALSE(menu->DrawTitle("t"));  // no plate
  EXPECT_FALSE(menu->DrawBackground());
  EXPECT_FALSE(menu->DrawIcon("GAME_BAR_MENUS_MONEY", 1));
  EXPECT_FALSE(menu->InvalidateArea());
  EXPECT_FALSE(menu->DrawCostMoney(1, 5, true));
  EXPECT_TRUE(texts.empty());
  menu->Term();
  delete menu;

  // The plain and clean money tab frames differ in size, 160 by 48 against 100 by 20, so header 1
  // fails without drawing.
  MakeSet("GAME_BAR_TABS_MONEY", {2, 3, 4}, 160, 48);
  MakeSet("GAME_BAR_TABS_MONEY_CLEAN", {2, 3, 4}, 100, 20);
  EXPECT_FALSE(g_Bar.GetTabs().DrawHeader(1));
  EXPECT_TRUE(texts.empty());
  EXPECT_FALSE(g_Bar.GetTabs().DrawHeader(3));  // no sets at all

  MakeSet("GAME_BAR_TABS_WORKERS", {2, 3, 4}, 160, 48);
  MakeSet("GAME_BAR_TABS_WORKERS_CLEAN", {2, 3, 4}, 160, 48);
  const char kBad[] = "[string]\nID=ZIS_BAR_RES_WORKERS_TEMPLATE\nval=%s %s\n";
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load(kBad, static_cast<int32_t>(std::strlen(kBad))));
  // Workers are added so header 2 has values to print.
  g_Player.AddWorkers(4);
  // The workers frames match in size, so header 2 draws. The first text is the template printed as
  // it stands.
  EXPECT_TRUE(g_Bar.GetTabs().DrawHeader(2));
  ASSERT_EQ(texts.size(), 3u);  // the title has no text: only the values
  EXPECT_EQ(texts[0].text, "%s %s");
}

}  // namespace
