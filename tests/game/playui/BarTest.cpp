// The bar and its menu manager on the headless play screen: command routing, menu switches, the tab
// logic, the resource headers, the tutorial locks, the save block, and the splash and tab-flash sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "BarFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekSprite.h"
#include "game/app/GameFrame.h"
#include "game/app/SoundBankOps.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/CityMap.h"
#include "game/play/HouseModel.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/Player.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"

namespace {

// A menu that takes every command in the range the test gives it and records what it was asked.
class ProbeMenu final : public CBarMenu {
public:
  // Inclusive range of command ids the probe accepts. The default 0 to -1 is empty, so a probe
  // left at it refuses every command.
  int handledFrom = 0, handledTo = -1;
  // When set, CreateButtons reports failure, which is how the menu-switch test makes OpenMenu
  // fail.
  bool failInit = false;
  // Where each asked id is appended; null records nothing. Probe points it at the fixture's probed
  // vector, which the routing test clears before each row.
  std::vector<int>* commands = nullptr;
  const char* GetNameKey() const override { return "GAME_BAR_MENUS_HOUSE"; }
  int GetTab() const override { return 5; }
  bool CreateButtons() override { return !failInit; }
  // Every id the manager passes in is recorded before the range check, so an empty record proves
  // the manager never consulted the menu, not merely that the menu refused.
  bool OnCommand(int id) override {
    if (commands) commands->push_back(id);
    return id >= handledFrom && id <= handledTo;
  }
};

// probed collects, across all probes of one test, the ids that any open probe menu was asked
// about.
struct BarTest : BarFixture {
  std::vector<int> probed;

  void SetUp() override {
    BarFixture::SetUp();
    // The bar's image sets are made before the bar is initialised with Init(1, 0). A failed Init
    // aborts the test; the save test shows Init refusing 3 as its first argument.
    MakeBarSets();
    ASSERT_TRUE(g_Bar.Init(1, 0));
  }
  // Builds a probe accepting from..to and recording into probed. It is handed to OpenMenu, and the
  // fixture never deletes it.
  ProbeMenu* Probe(int from, int to) {
    auto* m = new ProbeMenu();
    m->handledFrom = from;
    m->handledTo = to;
    m->commands = &probed;
    return m;
  }
  // Writes the bar into a 400-byte buffer, larger than the 168 or 172 bytes the save test expects.
  // It then trims the buffer to the cursor's position so sizes and bytes compare exactly. A failed
  // Save is recorded as a failure, but the trimmed block is still returned.
  std::vector<uint8_t> Save() {
    std::vector<uint8_t> block(400);
    auto c = CSnapshotCursor::ForWrite(block.data(), block.size());
    EXPECT_TRUE(g_Bar.Save(c));
    block.resize(c.Position());
    return block;
  }
  bool Load(const std::vector<uint8_t>& block) {
    // The cursor reads only the given bytes, so the truncated blocks in the save test run out
    // early.
    auto c = CSnapshotCursor::ForRead(block.data(), block.size());
    return g_Bar.Load(c);
  }
  // Runs the tab sprite's logic once with the cursor on it (or away) and the button state.
  void RunTab(int kind, bool onIt, bool click) {
    CZekSprite* s = TabSprite(kind);
    ASSERT_NE(s, nullptr) << kind;
    // Off the tab, the cursor goes to (700, 300), a point the test uses as clear of the tab
    // sprite.
    g_nCursorX = onIt ? s->m_x : 700;
    g_nCursorY = onIt ? s->m_y : 300;
    g_bLButtonWentDown = click ? 1 : 0;
    RunSpriteLogic(s);
    // The click flag is cleared once the logic has run, so a later RunTab without a click does not
    // see a stale press.
    g_bLButtonWentDown = 0;
  }
};

// The rows trace the routing. 3000 to 3003 open menus 1 to 4 whatever is open, while 2999, 3004,
// 4000 and 6000 open nothing. Of those four, only 3004 and 4000 reach an open menu; the probe
// accepts 3004 to 5999, so 6000 is neither handled nor asked.
TEST_F(BarTest, CommandsAreRoutedOnlyWhilePlaying) {
  struct Row {
    int command;
    bool menuOpen;
    bool handled;
    int menuAfter;  // the open menu's id afterwards; -1 the probe
    bool probeAsked;
  } rows[] = {
      {2999, false, false, 0, false}, {2999, true, false, -1, false}, {3000, false, true, 1, false},
      {3000, true, true, 1, false},   {3001, false, true, 2, false},  {3002, true, true, 3, false},
      {3003, false, true, 4, false},  {3004, false, false, 0, false}, {3004, true, true, -1, true},
      {4000, false, false, 0, false}, {4000, true, true, -1, true},   {6000, true, false, -1, false},
  };
  CBarMenuMgr& mgr = g_Bar.GetMenuMgr();
  // Phase 2 is the playing value and 9 a non-playing one. Under 9, OnCommand must refuse
  // everything and leave the menu, the probe's record and the last command untouched.
  for (int phase : {2, 9}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << "command " << r.command << " menu " << r.menuOpen << " phase " << phase);
      // Each row starts in the playing phase with no menu, so ShowMenu and OpenMenu take effect.
      // The phase under test is set only just before OnCommand.
      g_nPlayStateValue = 2;
      mgr.ShowMenu(0);
      probed.clear();
      // With menuOpen, the probe is installed straight through OpenMenu rather than by a factory
      // id.
      if (r.menuOpen) { ASSERT_TRUE(mgr.OpenMenu(Probe(3004, 5999), 13)); }
      CBarMenu* before = mgr.GetMenu();
      // Taken before the command so a refused command can be shown not to overwrite it.
      const int lastBefore = mgr.GetLastCommand();
      g_nPlayStateValue = phase;
      const bool handled = mgr.OnCommand(r.command);
      if (phase != 2) {
        EXPECT_FALSE(handled);
        EXPECT_EQ(mgr.GetMenu(), before);
        EXPECT_TRUE(probed.empty());
        EXPECT_EQ(mgr.GetLastCommand(), lastBefore);
        continue;
      }
      EXPECT_EQ(handled, r.handled);
      // Only handled commands become the last command; a refused 2999 keeps whatever the previous
      // row left.
      EXPECT_EQ(mgr.GetLastCommand(), r.handled ? r.command : lastBefore);
      // menuAfter -1 means the probe must still be the open menu. Otherwise the open menu's kind
      // is compared, 0 meaning none.
      if (r.menuAfter == -1)
        EXPECT_EQ(mgr.GetMenu(), before);
      else
        EXPECT_EQ(g_Bar.GetOpenMenuKind(), r.menuAfter);
      EXPECT_EQ(!probed.empty(), r.probeAsked);
    }
  }
}

// While a hire, a delivery and a blueprint order run, tabs 2 to 4 open menus 6, 7 and 8 instead of
// 2, 3 and 4. The tab kind stays that of the resource. The money tab (3000) has no purchase
// running and still opens menu 1.
TEST_F(BarTest, ResourceTabsOpenTheProgressMenuWhileAPurchaseRuns) {
  // A million covers all three purchases, so each of them starts.
  g_Player.AddMoney(1000000, false);
  ASSERT_TRUE(g_Player.HireWorkers(0));
  ASSERT_TRUE(g_Player.BuyMaterials(0));
  ASSERT_TRUE(g_Player.BuyBlueprint(1));
  const struct {
    int command, menu, tab;
  } rows[] = {{3001, 6, 2}, {3002, 7, 3}, {3003, 8, 4}, {3000, 1, 1}};
  for (const auto& r : rows) {
    EXPECT_TRUE(g_Bar.GetMenuMgr().OnCommand(r.command));
    EXPECT_EQ(g_Bar.GetOpenMenuKind(), r.menu);
    EXPECT_EQ(g_Bar.GetOpenMenuTabKind(), r.tab);
  }
}

TEST_F(BarTest, MenusChangeAtOnceOrOnTheQueuedCommand) {
  ASSERT_TRUE(g_Bar.ShowMenu(1, false));
  // With true, the switch is only queued: a kCmdShowBarMenu command carrying the menu id in lParam
  // is posted.
  EXPECT_TRUE(g_Bar.ShowMenu(3, true));
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 1);  // nothing until the message arrives
  const std::vector<MSG> posted = TakeCommands();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(LOWORD(posted[0].wParam), kCmdShowBarMenu);
  EXPECT_EQ(posted[0].lParam, 3);
  // The posted command is delivered by hand, as the message loop would hand it to the play state.
  state->OnCommand(0, kCmdShowBarMenu, 3);
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 3);

  EXPECT_TRUE(g_Bar.ShowMenu(0, false));
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 0);
  EXPECT_EQ(g_Bar.GetOpenMenuTabKind(), 5);  // no menu: the plot tab
  // Ids 14, 35 and -1 are refused; the save test rejects the same kind of ids inside a block.
  for (int id : {14, 35, -1}) EXPECT_FALSE(g_Bar.ShowMenu(id, false)) << id;

  // A probe whose CreateButtons fails. OpenMenu reports false, and the manager is left with no
  // menu rather than a half-built one.
  ProbeMenu* failing = Probe(0, -1);
  failing->failInit = true;
  EXPECT_FALSE(g_Bar.GetMenuMgr().OpenMenu(failing, 13));
  EXPECT_EQ(g_Bar.GetMenuMgr().GetMenu(), nullptr);
}

TEST_F(BarTest, FactoryRowsMakeTheirOwnMenus) {
  // Every id from -1 to 36 is tried. CreateBarMenu must yield a menu exactly when FindBarMenuRow
  // has a row, and the menu's key and tab must match that row. The test deletes each menu it
  // creates.
  for (int id = -1; id <= 36; ++id) {
    const BarMenuRow* row = FindBarMenuRow(id);
    CBarMenu* menu = CreateBarMenu(id);
    EXPECT_EQ(row == nullptr, menu == nullptr) << id;
    if (row == nullptr) continue;
    EXPECT_STREQ(menu->GetNameKey(), row->nameKey);
    EXPECT_EQ(menu->GetTab(), row->tab);
    delete menu;
  }
  const struct {
    int id, tab;
    const char* key;
  } some[] = {{1, 1, "GAME_BAR_MENUS_MONEY"}, {6, 2, "GAME_BAR_MENUS_WORKERSHIRE"}, {7, 3, "GAME_BAR_MENUS_MATERIALSDELIVER"},
              {5, 4, "GAME_BAR_MENUS_BLUEPRINTSADVANCED"}, {26, 4, "GAME_BAR_MENUS_BLUEPRINTSPARKS"},
              {31, 4, "GAME_BAR_MENUS_BLUEPRINTSSERVICES"}, {34, 5, "GAME_BAR_MENUS_HOUSE"}, {9, 5, "GAME_BAR_MENUS_PLOT"}};
  // Spot checks pin some rows: money menu 1 on tab 1, the hire and delivery menus 6 and 7 on tabs
  // 2 and 3, the blueprint categories on tab 4, and the house and plot menus on tab 5.
  for (const auto& s : some) {
    EXPECT_EQ(FindBarMenuRow(s.id)->tab, s.tab) << s.id;
    EXPECT_STREQ(FindBarMenuRow(s.id)->nameKey, s.key) << s.id;
  }
}

TEST_F(BarTest, TabsPostTheirCommandWithTheClickCueAndOpenOrLockedTabsAreInert) {
  LoadBarSounds();
  // Menu 1 open makes tab 1 the open tab for the frame checks below.
  ASSERT_TRUE(g_Bar.ShowMenu(1, false));
  // The first run takes the tab's image set.
  for (int kind = 1; kind <= 5; ++kind) RunTab(kind, false, false);
  // Frame 4 marks the open menu's tab, 2 a resting tab and 3 a hovered one.
  EXPECT_EQ(TabSprite(1)->m_frameIndex, 4);  // the open menu's tab
  EXPECT_EQ(TabSprite(2)->m_frameIndex, 2);

  // Entering the hover plays the slide-up cue. The test stops the cue and runs the same tab again
  // to show it is not replayed while the cursor stays, and that hovering alone posts nothing.
  RunTab(2, true, false);
  EXPECT_EQ(TabSprite(2)->m_frameIndex, 3);
  EXPECT_TRUE(Playing("GAME_BAR_TABSLIDEUP"));
  StopSound(GetItemSound(bank.FindSound("GAME_BAR_TABSLIDEUP")));
  RunTab(2, true, false);
  EXPECT_FALSE(Playing("GAME_BAR_TABSLIDEUP"));  // once, on entering
  EXPECT_TRUE(TakeCommands().empty());

  // A click posts the tab's command with the click cue. For tab 2 that is 3001, the command the
  // routing test maps to menu 2.
  RunTab(2, true, true);
  const std::vector<MSG> posted = TakeCommands();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(LOWORD(posted[0].wParam), 3001);
  EXPECT_TRUE(Playing("GAME_BAR_TABCLICK"));
  StopSound(GetItemSound(bank.FindSound("GAME_BAR_TABCLICK")));

  // The open tab and a locked tab do nothing and make no sound.
  RunTab(1, true, true);
  EXPECT_EQ(TabSprite(1)->m_frameIndex, 4);
  // Locking goes through the tab's record; the locked tab's frame stays at rest even under a
  // click.
  g_Bar.GetTab(3)->locked = true;
  RunTab(3, true, true);
  EXPECT_EQ(TabSprite(3)->m_frameIndex, 2);
  EXPECT_TRUE(TakeCommands().empty());
  EXPECT_FALSE(Playing("GAME_BAR_TABCLICK"));

  // The plot tab hovers but never posts, so with the workers menu open it buys nothing.
  ASSERT_TRUE(g_Bar.ShowMenu(2, false));
  g_Player.AddMoney(200000, false);
  RunTab(5, true, false);
  EXPECT_EQ(TabSprite(5)->m_frameIndex, 3);
  RunTab(5, true, true);
  EXPECT_TRUE(TakeCommands().empty());
  EXPECT_FALSE(Playing("GAME_BAR_TABCLICK"));
  // PumpCommands delivers anything queued. Money still at 200,000 and menu 2 still open show the
  // plot tab's click had no effect at all.
  PumpCommands();
  EXPECT_EQ(g_Player.GetMoney(), 200000);
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 2);
}

TEST_F(BarTest, HeadersAreRedrawnForTheValuesThatChanged) {
  // Nonzero money and three workers give every resource header values to draw.
  g_Player.AddMoney(1234, false);
  g_Player.AddWorkers(3);
  auto countOn = [&](const char* set) {
    size_t n = 0;
    for (int f = 1; f <= 4; ++f) n += TextsOn(sets.FindFrame(set, f)).size();
    return n;
  };
  // Updating resources redraws each changed header. 24 texts is a title and a value on each of
  // frames 2 to 4 of each of tabs 1 to 4 (2 × 3 × 4), and the plot tab's frames get none.
  g_Bar.GetResources().Update();
  EXPECT_EQ(texts.size(), 24u);  // title and value on frames 2..4 of tabs 1..4
  for (const char* set : {"GAME_BAR_TABS_MONEY", "GAME_BAR_TABS_WORKERS", "GAME_BAR_TABS_MATERIALS",
                          "GAME_BAR_TABS_BLUEPRINTS"})
    EXPECT_EQ(countOn(set), 6u) << set;
  EXPECT_EQ(countOn("GAME_BAR_TABS_PLOT"), 0u);

  // The first bar update carries out the refresh the mode requested. After clearing, a second
  // update with unchanged values draws nothing.
  g_Bar.Update();  // the refresh the mode asked for
  texts.clear();
  g_Bar.Update();
  EXPECT_TRUE(texts.empty());

  // Workers busy on plots change only the free count: only the workers header is drawn again.
  CPlot* plot = g_CityMap.AddPlot(100, 100, 0);
  ASSERT_NE(plot, nullptr);
  ASSERT_TRUE(g_CityMap.SetupPlot(plot->Index, 1, kOwnerPlayer, false, false));
  // Two of the three workers on the plot's job leave one free. Only the workers header's six texts
  // are redrawn, and texts[1], the value on its first frame, reads "3 (1 free)".
  plot->Job.Workers = 2;
  g_Bar.Update();
  EXPECT_EQ(texts.size(), 6u);
  EXPECT_EQ(countOn("GAME_BAR_TABS_WORKERS"), 6u);
  EXPECT_EQ(texts[1].text, "3 (1 free)");
  // The plot is removed so the map does not keep the test's plot.
  g_CityMap.ClearPlots();
}

// The blueprints tab counts the models whose plans the player owns; one plan reads in the singular.
TEST_F(BarTest, TheBlueprintsHeaderReadsOneModelInTheSingular) {
  // Model number used as the farmhouse plan; with kModelBungalow it makes the two-model row.
  constexpr int kFarmhouse = 2;
  const struct {
    std::vector<int> models;
    const char* value;
  } rows[] = {{{}, "0 models"}, {{kFarmhouse}, "1 model"}, {{kModelBungalow, kFarmhouse}, "2 models"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.value);
    // The player's record with exactly these plans: its blueprint words follow money, workers, materials
    // and flags.
    g_Player.Reset();
    // Saving the freshly reset player gives a valid record to patch, so Load accepts it with only
    // the chosen blueprint words changed.
    uint8_t block[CPlayer::kSnapshotSize] = {};
    CSnapshotCursor out = CSnapshotCursor::ForWrite(block, sizeof(block));
    ASSERT_TRUE(g_Player.Save(out));
    for (int model : r.models) {
      const int32_t one = 1;
      // Blueprint words are int32 flags from byte 16, one per model, so the farmhouse's word sits
      // at 16 + 4 × 2 = 24.
      std::memcpy(block + 16 + 4 * model, &one, 4);
    }
    CSnapshotCursor in = CSnapshotCursor::ForRead(block, sizeof(block));
    ASSERT_TRUE(g_Player.Load(in));
    texts.clear();
    // The header is drawn directly rather than through Update. Its frame-2 texts must be the
    // title, then the count.
    ASSERT_TRUE(g_Bar.GetTabs().DrawHeader(kBarTabBlueprints));
    const std::vector<DrawnText> drawn = TextsOn(sets.FindFrame("GAME_BAR_TABS_BLUEPRINTS", 2));
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "Blueprints");
    EXPECT_EQ(drawn[1].text, r.value);
  }
}

TEST_F(BarTest, HeaderFramesStartFromTheirCleanTwinsAndShiftTheirTexts) {
  // Each header frame gets one colour and its clean twin another. Any pixel with the twin's colour
  // after drawing proves the frame was copied from the twin first.
  for (int f = 2; f <= 4; ++f) {
    Fill(sets.FindFrame("GAME_BAR_TABS_MONEY", f), 0x112233);
    Fill(sets.FindFrame("GAME_BAR_TABS_MONEY_CLEAN", f), 0x445566);
  }
  // Header 1 is the money tab; at zero money its value reads "$0".
  ASSERT_TRUE(g_Bar.GetTabs().DrawHeader(1));
  // Frame 2's boxes sit 4 pixels lower than frame 3's (title top 19 against 15). Frame 4's sit 2
  // pixels right of frame 3's, with sizes 700 and 600 instead of 650 and 550. In every frame the
  // value box starts one pixel below the title's bottom.
  const struct {
    int frame;
    RECT title, value;
    int titleSize, valueSize;
  } rows[] = {{2, {46, 19, 155, 31}, {46, 32, 155, 47}, 650, 550},
              {3, {46, 15, 155, 27}, {46, 28, 155, 43}, 650, 550},
              {4, {48, 15, 157, 27}, {48, 28, 157, 43}, 700, 600}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.frame);
    CZekFrameImage* frame = sets.FindFrame("GAME_BAR_TABS_MONEY", r.frame);
    // Four points outside both text boxes must all hold the clean twin's colour.
    for (auto [x, y] : {std::pair{0, 0}, {159, 47}, {20, 40}, {158, 2}}) EXPECT_EQ(Pixel(frame, x, y), 0x445566u);
    const std::vector<DrawnText> drawn = TextsOn(frame);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "Money");
    EXPECT_EQ(drawn[1].text, "$0");
    for (int i = 0; i < 2; ++i) {
      const RECT& want = i == 0 ? r.title : r.value;
      EXPECT_EQ(drawn[i].rect.left, want.left);
      EXPECT_EQ(drawn[i].rect.top, want.top);
      EXPECT_EQ(drawn[i].rect.right, want.right);
      EXPECT_EQ(drawn[i].rect.bottom, want.bottom);
      EXPECT_EQ(drawn[i].style.size, i == 0 ? r.titleSize : r.valueSize);
      EXPECT_EQ(drawn[i].style.flags, 1028);
      EXPECT_STREQ(drawn[i].style.font, "Primary");
      EXPECT_EQ(drawn[i].style.outline, 128);
      // A channel sum of 765 is reached only with red, green and blue all at 255.
      EXPECT_EQ(drawn[i].style.red + drawn[i].style.green + drawn[i].style.blue, 3 * 255);
    }
  }
  EXPECT_FALSE(g_Bar.GetTabs().DrawHeader(5));  // the plot tab has no header
  // Kind 0 has no header either.
  EXPECT_FALSE(g_Bar.GetTabs().DrawHeader(0));
}

TEST_F(BarTest, TutorialLocksSetAndClearTheButtonFlags) {
  // 24 buttons are made from a four-frame set, laid 20 pixels apart. Each takes its id as its
  // command and the flags 0x280.
  MakeSet("T_BUTTON", {1, 2, 3, 4}, 10, 10);
  const std::vector<int> ids = {3008, 3009, 3010, 3011, 3012, 3013, 3024, 3025, 3026, 3027, 3028, 3029, 3032,
                                3033, 3041, 3042, 3045, 3046, 3049, 3050, 3051, 3052, 3061, 3352};
  for (size_t i = 0; i < ids.size(); ++i) {
    auto* b = new CZekGuiSpriteButton();
    ASSERT_TRUE(b->InitByName(ids[i], 20 * static_cast<int>(i), 10, 10, ids[i], &scene, "T_BUTTON", 0x280));
    ASSERT_TRUE(gui->AddControl(b, true));
  }
  using Ids = std::set<int>;
  const Ids all(ids.begin(), ids.end());
  // without gives every id but the dropped ones, for rows that change all buttons except a few.
  auto without = [&](Ids drop) {
    Ids out = all;
    for (int id : drop) out.erase(id);
    return out;
  };
  const Ids plotOthers = {3042, 3046, 3051, 3052, 3050, 3049};
  const Ids plotAll = {3041, 3042, 3046, 3051, 3052, 3050, 3049};
  const Ids materials = {3009, 3010, 3011, 3012, 3013};
  // disabled and locked list the ids that must carry kGuiDisabled and kGuiClickThrough afterwards;
  // every other id must carry neither.
  struct Row {
    const char* name;
    void (*op)();
    bool fromAllSet;  // start with every button disabled and locked
    Ids disabled, locked;
  };
  // Each call touches only its own buttons' bits. From the all-set start, UnlockPlotMenu clears
  // click-through on the six other plot buttons yet leaves them disabled. From the same start,
  // LockHouseMenuForUpgrade enables only 3027 and keeps every lock.
  const Row rows[] = {
      {"LockPlotMenu", [] { TutLockPlotMenu(true); }, false, plotOthers, {3045}},
      {"UnlockPlotMenu", [] { TutLockPlotMenu(false); }, true, all, without(plotOthers)},
      {"UnlockConstructHouse", &TutUnlockConstructHouse, true, all, without({3045})},
      {"LockHouseMenuForUpgrade", &TutLockHouseMenuForUpgrade, false, {}, {3025, 3029, 3028, 3027}},
      {"LockHouseMenuForUpgrade set", &TutLockHouseMenuForUpgrade, true, without({3027}), all},
      {"UnlockUpgrade", &TutUnlockUpgrade, true, without({3027}), without({3027})},
      {"LockUpgrade", &TutLockUpgrade, false, {}, {3027}},
      {"DisableUpgradeAndDemolish", &TutDisableUpgradeAndDemolish, false, {3027, 3029}, {3025}},
      {"UnlockSell", &TutUnlockSell, true, all, without({3025})},
      {"DisableUnlistAndDemolish", &TutDisableUnlistAndDemolish, false, {3026, 3029}, {}},
      {"DisableOfferButton", &TutDisableOfferButton, false, {3352}, {}},
      {"LockBuyAndRent", &TutLockBuyAndRent, false, {}, {3024, 3032, 3033}},
      {"UnlockBuy", &TutUnlockBuy, true, all, without({3024})},
      {"UnlockBuy clear", &TutUnlockBuy, false, {3032, 3033}, {}},
      {"DisableHouseActions", &TutDisableHouseActions, false, {3025, 3027, 3029, 3028}, {}},
      {"UnlockFirstMaterialsButton", &TutUnlockFirstMaterialsButton, true, all, without({3008})},
      {"UnlockFirstMaterialsButton clear", &TutUnlockFirstMaterialsButton, false, materials, {}},
      {"LockMaterialsButtons", &TutLockMaterialsButtons, false, materials, {3008}},
      {"LockFirstHouseModel", &TutLockFirstHouseModel, false, {}, {3061}},
      {"LockPlotMenuAll", &TutLockPlotMenuAll, false, plotAll, {3045}},
      {"UnlockPlotMenuConstructHouse", &TutUnlockPlotMenuConstructHouse, true, all, without({3045})},
      {"UnlockPlotMenuConstructHouse clear", &TutUnlockPlotMenuConstructHouse, false, plotAll, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row resets every button to owned plus 0x280, adding both tested bits when fromAllSet,
    // so no row inherits another's flags.
    for (int id : ids)
      gui->FindControl(id)->m_flags = kGuiOwned | (r.fromAllSet ? (0x280 | kGuiDisabled | kGuiClickThrough) : 0x280);
    r.op();
    for (int id : ids) {
      const uint32_t flags = gui->FindControl(id)->m_flags;
      EXPECT_EQ((flags & kGuiDisabled) != 0, r.disabled.count(id) == 1) << id;
      EXPECT_EQ((flags & kGuiClickThrough) != 0, r.locked.count(id) == 1) << id;
    }
  }
  // Beyond the two tested bits, TutDisableOfferButton also adds kGuiDirty, so the whole flag word
  // is compared.
  gui->FindControl(3352)->m_flags = kGuiOwned | 0x280;
  TutDisableOfferButton();
  EXPECT_EQ(gui->FindControl(3352)->m_flags, kGuiOwned | 0x280u | kGuiDisabled | kGuiDirty);
  // Absent controls are skipped; without a play state nothing happens.
  ASSERT_TRUE(gui->RemoveControlById(3027));
  TutLockUpgrade();
  g_pPlayState = nullptr;
  TutLockFirstHouseModel();
  // The play state is put back before the check so the fixture's state is in place again.
  g_pPlayState = state;
  EXPECT_EQ(gui->FindControl(3061)->m_flags & kGuiClickThrough, 0u);
}

TEST_F(BarTest, LockingThePlayScreenLocksEveryTabUntilUndone) {
  // LockPlayScreen locks all five tabs and raises g_bPlayScreenLocked; UnlockPlayScreen reverses
  // both.
  LockPlayScreen();
  EXPECT_TRUE(g_Bar.AreTabsLocked());
  EXPECT_EQ(g_bPlayScreenLocked, 1);
  for (int kind = 1; kind <= 5; ++kind) EXPECT_TRUE(g_Bar.GetTab(kind)->locked) << kind;
  UnlockPlayScreen();
  EXPECT_FALSE(g_Bar.AreTabsLocked());
  EXPECT_EQ(g_bPlayScreenLocked, 0);
  for (int kind = 1; kind <= 5; ++kind) EXPECT_FALSE(g_Bar.GetTab(kind)->locked) << kind;
  // LockAllExcept leaves only the named kind open.
  g_Bar.GetTabs().LockAllExcept(2);
  for (int kind = 1; kind <= 5; ++kind) EXPECT_EQ(g_Bar.GetTab(kind)->locked, kind != 2) << kind;
  g_Bar.GetTabs().Unlock(3);
  // Kind 9 has no tab: Unlock ignores it, and GetTab returns null.
  g_Bar.GetTabs().Unlock(9);
  EXPECT_FALSE(g_Bar.GetTab(3)->locked);
  EXPECT_EQ(g_Bar.GetTab(9), nullptr);
}

TEST_F(BarTest, SaveBlockRoundTripsAndRefusesBadBlocks) {
  ASSERT_TRUE(g_Bar.ShowMenu(0, false));
  // With no menu the block is 168 bytes; an open menu adds four, giving 172 for menu 3.
  EXPECT_EQ(Save().size(), 168u);
  ASSERT_TRUE(g_Bar.ShowMenu(3, false));
  // Mode 2, a locked tab 4 and an update give the block non-default contents to round-trip.
  ASSERT_TRUE(g_Bar.SetMode(2));
  g_Bar.GetTab(4)->locked = true;
  g_Bar.Update();
  const std::vector<uint8_t> block = Save();
  ASSERT_EQ(block.size(), 172u);

  // Term and Init make a fresh bar, and menu 1 is opened so everything Load restores shows as a
  // change.
  g_Bar.Term();
  ASSERT_TRUE(g_Bar.Init(1, 0));
  ASSERT_TRUE(g_Bar.ShowMenu(1, false));
  ASSERT_TRUE(Load(block));
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 3);
  // A description rect starting at x 325 shows the loaded menu was built and initialised, not only
  // recorded by id.
  EXPECT_EQ(g_Bar.GetMenuMgr().GetMenu()->GetDescRect().left, 325);  // a fresh, initialised menu
  EXPECT_EQ(g_Bar.GetMode(), 2);
  EXPECT_TRUE(g_Bar.IsRefreshPending());  // the mode is applied again
  EXPECT_TRUE(g_Bar.GetTab(4)->locked);
  // Only tab sprites without the 0x10000 flag bit are counted. Exactly five means loading did not
  // leave a second set beside the fresh one.
  int tabSprites = 0;
  for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
    if (s->m_id == kBarTabSpriteId && (s->m_flags & 0x10000) == 0) ++tabSprites;
  EXPECT_EQ(tabSprites, 5);
  // Once the pending refresh has run, saving again must reproduce the original bytes.
  g_Bar.Update();
  EXPECT_EQ(Save(), block);

  // Copies the block with one int32 overwritten at the given offset.
  auto patched = [&](size_t at, int32_t value) {
    std::vector<uint8_t> b = block;
    std::memcpy(b.data() + at, &value, 4);
    return b;
  };
  // Mode at byte 16, the menu id at byte 64 (and the menu's own copy at 68).
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } bad[] = {{"mode 3", patched(16, 3)},        {"mode 0", patched(16, 0)},
             {"menu 14", patched(64, 14)},      {"menu 35", patched(64, 35)},
             {"menu -2", patched(64, -2)},      {"menu copy differs", patched(68, 4)},
             {"tab kind", patched(72 + 4 + 16 * 2, 3)}};
  ASSERT_TRUE(g_Bar.ShowMenu(1, false));
  // Every bad block must fail and leave menu 1 open. Modes 3 and 0 are not the two modes toggled
  // below, and ids 14, 35 and -2 have no menu. The copy at 68 must match the id, and byte 108 (72
  // + 4 + 16 × 2) holds a tab kind the loader checks.
  for (const auto& b : bad) {
    EXPECT_FALSE(Load(b.bytes)) << b.what;
    EXPECT_EQ(g_Bar.GetOpenMenuKind(), 1) << b.what;
  }
  // Prefixes of 0, 7, 14 and so on up to 168 bytes are all shorter than the block. Each must be
  // refused without changing the open menu.
  for (size_t n = 0; n < block.size(); n += 7) {
    EXPECT_FALSE(Load(std::vector<uint8_t>(block.begin(), block.begin() + static_cast<long>(n)))) << n;
    EXPECT_EQ(g_Bar.GetOpenMenuKind(), 1);
  }
  // Menu id 0 leaves no menu open.
  ASSERT_TRUE(g_Bar.ShowMenu(0, false));
  // A block saved with no menu round-trips to no menu.
  ASSERT_TRUE(Load(Save()));
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 0);

  // SetMode(3) is refused and leaves mode 2. ToggleMode then flips 2 to 1 and back.
  EXPECT_FALSE(g_Bar.SetMode(3));
  EXPECT_EQ(g_Bar.GetMode(), 2);
  g_Bar.ToggleMode();
  EXPECT_EQ(g_Bar.GetMode(), 1);
  g_Bar.ToggleMode();
  EXPECT_EQ(g_Bar.GetMode(), 2);
  // Init refuses 3 as its first argument just as SetMode does.
  EXPECT_FALSE(g_Bar.Init(3, 0));
}

TEST_F(BarTest, SplashAndTabFlashSprites) {
  MakeSet("GAME_BAR_SPLASH_WHITE", {1, 2, 3}, 20, 20);
  // With the clock at 5000, the splash's logic times come out 50 and 550 later: 5050 and 5550.
  g_nGameClock = 5000;
  // The "_WHITE" suffix joins to the GAME_BAR_SPLASH_WHITE set made just above.
  ASSERT_TRUE(ShowBarSplash(190, 618, "_WHITE"));
  CZekSprite* splash = list.FindSpriteById(1701);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->m_z, 1890);
  EXPECT_EQ(splash->m_x, 190);
  EXPECT_EQ(splash->m_pLogic->m_pFunction, logics.FindLogic("AniAlphaForwardCustomLogic")->m_pFunction);
  EXPECT_EQ(splash->m_pImageSet, sets.FindSet("GAME_BAR_SPLASH_WHITE"));
  EXPECT_EQ(splash->m_pLogic->Time[0], 5050);
  EXPECT_EQ(splash->m_pLogic->Time[1], 5550);
  RemoveSpritesById(1701, true);

  // The joined name may have 63 characters, not 64.
  EXPECT_TRUE(ShowBarSplash(0, 0, std::string(63 - 15, 'X').c_str()));
  EXPECT_FALSE(ShowBarSplash(0, 0, std::string(64 - 15, 'X').c_str()));
  RemoveSpritesById(1701, true);

  // The tab flash reuses sprite id 1701 one layer below the splash (1889). Its tab's kind, 3, is
  // its first parameter, and a null tab is refused.
  ASSERT_TRUE(FlashBarTab(g_Bar.GetTab(3)));
  CZekSprite* flash = list.FindSpriteById(1701);
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->m_z, 1889);
  EXPECT_EQ(flash->m_pLogic->m_pFunction, logics.FindLogic("BarMenuTabFlashLogic")->m_pFunction);
  EXPECT_EQ(flash->m_pLogic->Param[0], 3);
  EXPECT_FALSE(FlashBarTab(nullptr));
  // The clock goes back to zero so no later code sees the test's 5000.
  g_nGameClock = 0;
}

TEST_F(BarTest, PlayStateOpensTheMenuAPostAskedFor) {
  // With true the menu is only posted; PumpCommands delivers it, and menu 9 opens.
  g_Bar.ShowMenu(9, true);
  PumpCommands();
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 9);
  // Bar commands reach the manager first, only while playing.
  EXPECT_TRUE(state->OnCommand(0, 3000, 0));
  EXPECT_EQ(g_Bar.GetOpenMenuKind(), 1);
  // In the non-playing phase 9, the play state does not handle bar command 3001.
  g_nPlayStateValue = 9;
  EXPECT_FALSE(state->OnCommand(0, 3001, 0));
}

}  // namespace
