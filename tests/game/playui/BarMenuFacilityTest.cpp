// The park, shop and service menus on the headless bar: their button rows, commands and the income cycle
// a demolition clears, the shop's money meter, the description of each hovered button, and the worker's
// refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlotMenuFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekSprite.h"
#include "game/playui/TipMgr.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/play/CityMap.h"
#include "game/play/HouseJob.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/playui/Bar.h"
#include "game/playui/BarJobMeterLogic.h"
#include "game/playui/BarMenuFacility.h"

namespace {

// Plot models the tables put under the park (27), shop (28) and service (29) menus; kAutoRepair is
// a second service model, used only by the service demolish row.
constexpr int kKidPark = 23;
constexpr int kCoffee = 27;
constexpr int kWaterWorks = 12;
constexpr int kAutoRepair = 41;

struct BarMenuFacilityTest : PlotMenuFixture {
  // Adds the plot, selects it and opens the menu. EXPECT rather than ASSERT means a failed open is
  // reported with the menu number, and the plot is still returned so the row goes on.
  CPlot& Place(int menu, int model, int owner, int state) {
    CPlot& plot = AddPlot(model, owner, state);
    Select(plot);
    EXPECT_TRUE(Open(menu)) << menu;
    return plot;
  }
  // Casts the open menu without a check, so call it only after Place has opened one of the park,
  // shop or service menus.
  CBarMenuFacility* Facility() { return static_cast<CBarMenuFacility*>(Menu()); }
  // Drains every posted message and returns the parameter of the single kCmdShowBarMenu among
  // them. No post gives 0 and two posts give -2, so a duplicated request can never pass for a menu
  // id. One post with 16 gives count 1 and returns 16.
  int Posted45223() {
    int count = 0, param = -1;
    for (auto [id, p] : TakePosted())
      if (id == kCmdShowBarMenu) ++count, param = p;
    return count == 1 ? param : -count;
  }
  // Skips sprites marked kSpriteRemove, so a sprite queued for removal counts as gone; returns
  // null when no live sprite has the id.
  CZekSprite* Sprite(int id) {
    for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
      if (s->m_id == id && (s->m_flags & kSpriteRemove) == 0) return s;
    return nullptr;
  }
  // Reads only the draw flag: a hidden sprite is still in the list, unlike a removed one.
  static bool Hidden(const CZekSprite* s) { return (s->m_drawFlags & kDrawHidden) != 0; }
};

// Each row's buttons are {id, x, flag}. Two buttons sit at 583 and 667, 84 apart, and a lone
// button sits at 625, their midpoint. The third value is true only in the no-workers row and the
// city-owned row.
TEST_F(BarMenuFacilityTest, ButtonRowsByMenuStateAndRule) {
  using B = Button;
  const struct {
    const char* name;
    int menu, model, owner, state, workers;
    std::vector<B> buttons;
  } rows[] = {
      {"dirty park", 27, kKidPark, 1, kPlotParkDirty, 10, {{3702, 583, false}, {3701, 667, false}}},
      {"dirty park, no workers", 27, kKidPark, 1, kPlotParkDirty, 0, {{3702, 583, true}, {3701, 667, true}}},
      {"clean park", 27, kKidPark, 1, kPlotNormal, 10, {{3701, 625, false}}},
      {"shop wanting help", 28, kCoffee, 1, kPlotHelpWanted, 10, {{3802, 583, false}, {3801, 667, false}}},
      {"shop", 28, kCoffee, 1, kPlotNormal, 10, {{3801, 625, false}}},
      {"service", 29, kWaterWorks, 1, kPlotNormal, 10, {{4001, 625, false}}},
      {"city's service", 29, kWaterWorks, 0, kPlotNormal, 10, {{4001, 625, true}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row starts from an empty map so the previous row's plot is neither selected nor
    // counted.
    g_CityMap.ClearPlots();
    // Only the third argument, the worker count, changes between rows; the money stays the same
    // for every row.
    Give(100000, 1000, r.workers);
    Place(r.menu, r.model, r.owner, r.state);
    EXPECT_EQ(Buttons(), r.buttons);
    // Unlike the other plot menus these buttons keep their picture's width.
    EXPECT_EQ(Width(r.buttons.back().id), 74);
  }
}

TEST_F(BarMenuFacilityTest, CommandsStartTheActionAndAskForThePlotsMenuOnce) {
  const struct {
    const char* name;
    int menu, model, state, command, job;
  } rows[] = {
      {"park demolish", 27, kKidPark, kPlotNormal, 3701, kJobDemolish},
      {"park clean", 27, kKidPark, kPlotParkDirty, 3702, kJobParkCleaning},
      {"shop demolish", 28, kCoffee, kPlotNormal, 3801, kJobDemolish},
      {"shop assign", 28, kCoffee, kPlotHelpWanted, 3802, kJobAssignWorker},
      {"service demolish", 29, kAutoRepair, kPlotNormal, 4001, kJobDemolish},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    g_CityMap.ClearPlots();
    Give(100000, 1000, 10);
    CPlot& plot = Place(r.menu, r.model, 1, r.state);
    // Drains what opening the menu posted, so Posted45223 sees only the command's own posts.
    TakePosted();
    ASSERT_TRUE(g_Bar.GetMenuMgr().OnCommand(r.command));
    EXPECT_EQ(plot.Job.Kind, r.job);
    // Every row must post exactly one show-menu request, and all of them ask for menu 16.
    const int asked = Posted45223();
    EXPECT_EQ(asked, 16);
    // Nothing switched inside the handler; the play state opens the menu on the message.
    EXPECT_EQ(g_Bar.GetOpenMenuKind(), r.menu);
    // The request is fed back as the play state would receive it; only this switches the bar from
    // the plot menu to 16.
    state->OnCommand(0, kCmdShowBarMenu, asked);
    EXPECT_EQ(g_Bar.GetOpenMenuKind(), 16);
  }
  // Another menu's command, and no selected plot: not handled, nothing asked for.
  g_CityMap.ClearPlots();
  Place(27, kKidPark, 1, kPlotNormal);
  TakePosted();
  // 3801 is the shop's demolish, so the park menu leaves it unhandled even with its plot selected.
  EXPECT_FALSE(Menu()->OnCommand(3801));
  g_CityMap.ClearPlots();
  // After ClearPlots nothing is selected, so even the park's own demolish is refused.
  EXPECT_FALSE(Menu()->OnCommand(3701));
  // A result of 0 means neither refusal posted anything at all.
  EXPECT_EQ(Posted45223(), 0);
}

TEST_F(BarMenuFacilityTest, ShopDemolitionClearsOnlyAnIncomeCycleAndKeepsItWhenRefused) {
  CPlot& shop = Place(28, kCoffee, 1, kPlotNormal);
  // Elapsed 12000 puts the income job part way through, so the refused case below can show it is
  // kept exactly.
  ASSERT_TRUE(shop.StartShopCycle());
  shop.Job.Elapsed = 12000;
  ASSERT_TRUE(Menu()->OnCommand(3801));
  EXPECT_EQ(shop.Job.Kind, kJobDemolish);
  EXPECT_EQ(shop.State, kPlotDemolishing);

  // A worker job stays and the demolition refuses.
  g_CityMap.ClearPlots();
  Give(100000, 1000, 10);
  CPlot& busy = Place(28, kCoffee, 1, kPlotHelpWanted);
  ASSERT_TRUE(busy.StartAssignWorker());
  // The command still counts as handled while the assigned worker job blocks the demolition.
  ASSERT_TRUE(Menu()->OnCommand(3801));
  EXPECT_EQ(busy.Job.Kind, kJobAssignWorker);

  // Too few workers: the refused demolition leaves the cycle running where it was.
  g_CityMap.ClearPlots();
  // One worker is too few for a demolition, while the rows above with 10 workers demolish.
  Give(100000, 1000, 1);
  CPlot& poor = Place(28, kCoffee, 1, kPlotNormal);
  ASSERT_TRUE(poor.StartShopCycle());
  poor.Job.Elapsed = 12000;
  ASSERT_TRUE(Menu()->OnCommand(3801));
  // The refused demolition must not reset the job: kind, elapsed time and plot state all stay as
  // they were.
  EXPECT_EQ(poor.Job.Kind, kJobShopIncome);
  EXPECT_EQ(poor.Job.Elapsed, 12000);
  EXPECT_EQ(poor.State, kPlotNormal);
}

TEST_F(BarMenuFacilityTest, ShopMoneyMeterShowsTheCycleAndHidesForDemolishAssignAndHelpWanted) {
  // The plot is placed and selected by hand rather than through Place, so the cycle is running and
  // 15000 elapsed before the menu builds its meter.
  CPlot& shop = AddPlot(kCoffee, 1, kPlotNormal);
  ASSERT_TRUE(shop.StartShopCycle());
  shop.Job.Elapsed = 15000;
  Select(shop);
  ASSERT_TRUE(Open(28));
  CZekSprite* frame = Sprite(kBarMeterFrameSpriteId);
  CZekSprite* meter = Sprite(kBarMeterSpriteId);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(meter, nullptr);
  // The meter sits one pixel left of its frame and one step higher in z, so it is drawn above the
  // frame.
  EXPECT_EQ(frame->m_x, 246);
  EXPECT_EQ(frame->m_y, 742);
  EXPECT_EQ(frame->m_z, 99);
  EXPECT_EQ(frame->m_frameIndex, 2);
  EXPECT_EQ(meter->m_x, 245);
  EXPECT_EQ(meter->m_y, 742);
  EXPECT_EQ(meter->m_z, 100);
  EXPECT_EQ(meter->m_frameIndex, 1);
  EXPECT_EQ(meter->m_pLogic->m_state, kBarMeterLogicReady);
  EXPECT_FALSE(Hidden(meter));
  // The clip is measured from the picture's left edge, x minus the hot spot. With a 100-pixel
  // picture, hot spot 0 and x 245, the clip would end at 245 + 50 - 1 = 294.
  const int left = meter->m_x - meter->m_pFrameImage->m_hotX;
  EXPECT_EQ(meter->m_clip.right, left + meter->m_pFrameImage->m_width / 2 - 1);  // half the cycle

  for (int hovered : {3801}) {
    // Hovering the demolish button hides both sprites; list.Update must run before the draw flags
    // are read.
    Hover(hovered);
    list.Update(false);
    EXPECT_TRUE(Hidden(Sprite(kBarMeterFrameSpriteId)));
    EXPECT_TRUE(Hidden(Sprite(kBarMeterSpriteId)));
    Hover(0);
    list.Update(false);
    EXPECT_FALSE(Hidden(Sprite(kBarMeterFrameSpriteId)));
    EXPECT_FALSE(Hidden(Sprite(kBarMeterSpriteId)));
  }
  // Wanting help: the cycle is held and ASSIGN shows; the meter stays hidden, described or not.
  shop.Job.Reset();
  // SetUpdatePending and Update rebuild the open menu for the new state, so the ASSIGN button
  // exists before it is hovered.
  shop.State = kPlotHelpWanted;
  g_Bar.GetMenuMgr().SetUpdatePending();
  g_Bar.Update();
  Hover(3802);
  // The meter is checked straight after the hover, with no list update in between.
  EXPECT_TRUE(Hidden(Sprite(kBarMeterSpriteId)));
  Hover(0);
  list.Update(false);
  EXPECT_TRUE(Hidden(Sprite(kBarMeterFrameSpriteId)));
  EXPECT_TRUE(Hidden(Sprite(kBarMeterSpriteId)));
  // The park has no meters; the menu's end removes the shop's.
  ASSERT_TRUE(g_Bar.ShowMenu(0, false));
  // A null result covers both removal and a pending kSpriteRemove, because Sprite skips both.
  EXPECT_EQ(Sprite(kBarMeterSpriteId), nullptr);
  EXPECT_EQ(Sprite(kBarMeterFrameSpriteId), nullptr);
}

TEST_F(BarMenuFacilityTest, DescriptionsByMenuHoverOwnerAndWorkers) {
  // workersRow is the expected amount in the row-2 workers line, or -1 for none. textLine is the
  // row holding the text key, or 0 to skip it. The rows show demolish asking 4 workers and clean
  // or assign asking 1: 10 workers meet 4, 3 do not.
  const struct {
    const char* name;
    int menu, model, owner, state, workers, hovered;
    const char* row1;
    int workersRow;  // -1 none
    bool workersMet;
    int textLine;
    const char* textKey;
    int extra;
    const char* body;
  } rows[] = {
      {"park", 27, kKidPark, 1, 0, 10, 0, "ZIS_PARK_20", -1, false, 3, "ZIS_PARK_DESC_KID", 0, "ZIS_PARK_1"},
      {"park, demolish", 27, kKidPark, 1, 0, 10, 3701, "ZIS_PARK_21", 4, true, 0, "", 0, "ZIS_PARK_3"},
      {"park, demolish, short", 27, kKidPark, 1, 0, 3, 3701, "ZIS_PARK_21", 4, false, 0, "", 0, "ZIS_PARK_2"},
      {"city park, demolish", 27, kKidPark, 0, 0, 10, 3701, "ZIS_PARK_21", -1, false, 0, "", 0, "ZIS_PARK_3"},
      {"park, clean", 27, kKidPark, 1, 14, 10, 3702, "ZIS_PARK_21", 1, true, 0, "", 0, "ZIS_PARK_5"},
      {"park, clean, short", 27, kKidPark, 1, 14, 0, 3702, "ZIS_PARK_21", 1, false, 0, "", 0, "ZIS_PARK_6"},
      {"shop", 28, kCoffee, 1, 0, 10, 0, "ZIS_SHOP_20", -1, false, 2, "ZIS_SHOP_DESC_COFFEE", 56, "ZIS_SHOP_1"},
      {"shop wanting help", 28, kCoffee, 1, 13, 10, 0, "ZIS_SHOP_20", -1, false, 3, "ZIS_SHOP_23", 56, "ZIS_SHOP_1"},
      {"shop, demolish, short", 28, kCoffee, 1, 0, 2, 3801, "ZIS_SHOP_21", 4, false, 0, "", 0, "ZIS_SHOP_2"},
      {"shop, assign", 28, kCoffee, 1, 13, 10, 3802, "ZIS_SHOP_21", 1, true, 0, "", 0, "ZIS_SHOP_5"},
      {"shop, assign, short", 28, kCoffee, 1, 13, 0, 3802, "ZIS_SHOP_21", 1, false, 0, "", 0, "ZIS_SHOP_6"},
      {"service", 29, kWaterWorks, 1, 0, 10, 0, "ZIS_SERVICE_20", -1, false, 2, "ZIS_SERVICE_DESC_WATERWORKS", 56,
       "ZIS_SERVICE_1"},
      {"service, demolish", 29, kWaterWorks, 1, 0, 10, 4001, "ZIS_SERVICE_21", 4, true, 0, "", 0, "ZIS_SERVICE_3"},
      {"utility co", 29, 31, 1, 0, 10, 0, "ZIS_SERVICE_20", -1, false, 2, "ZIS_SERVICE_DESC_UTILITYCO", 56,
       "ZIS_SERVICE_1"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    g_CityMap.ClearPlots();
    Give(100000, 1000, r.workers);
    CPlot& plot = Place(r.menu, r.model, r.owner, r.state);
    // Decide is called directly with the hovered id, so the panel decision is checked without any
    // drawing.
    const BarPlotPanel p = Facility()->Decide(plot, r.hovered);
    ASSERT_NE(p.Row(1), nullptr);
    EXPECT_EQ(p.Row(1)->kind, BarPanelRow::kValue);
    EXPECT_EQ(p.Row(1)->key, r.row1);
    EXPECT_EQ(p.Row(1)->amount, plot.Property.GetValue(0));
    const BarPanelRow* workers = p.Row(2);
    if (r.workersRow >= 0) {
      ASSERT_NE(workers, nullptr);
      EXPECT_EQ(workers->kind, BarPanelRow::kWorkers);
      EXPECT_EQ(workers->amount, r.workersRow);
      EXPECT_EQ(workers->met, r.workersMet);
    } else if (workers != nullptr) {
      EXPECT_NE(workers->kind, BarPanelRow::kWorkers);
    }
    if (r.textLine > 0) {
      const BarPanelRow* text = p.Row(r.textLine);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->kind, BarPanelRow::kText);
      EXPECT_EQ(text->key, r.textKey);
      EXPECT_EQ(text->extraWidth, r.extra);
    }
    EXPECT_EQ(p.bodyKey, r.body);
    // The picture set name is built from the model number, and its frame follows the owner: 0 for
    // the city's plot and 1 for the player's in these rows.
    EXPECT_EQ(p.picture, "GAME_BAR_HOUSES_MODELS_HOUSE" + std::to_string(r.model));
    EXPECT_EQ(p.pictureFrame, r.owner);
  }
  // A model the menu has no text for leaves the row empty.
  g_CityMap.ClearPlots();
  CPlot& cinema = Place(27, kModelParkCinema, 1, 0);
  // Changing the model after Place changes what Decide reads; the menu is not reopened.
  cinema.Property.Model = 36;
  EXPECT_EQ(Facility()->Decide(cinema, 0).Row(3)->key, "ZIS_PARK_DESC_MRTYCORAMASTATUE");
  cinema.Property.Model = kModelNone;
  EXPECT_EQ(Facility()->Decide(cinema, 0).Row(3)->text, "");
}

TEST_F(BarMenuFacilityTest, PanelIsDrawnWithAnUpperCaseTitleAndItsBody) {
  const std::string english = "[string]\nID=ZIS_PARK_1\nval=A park %s\n[string]\nID=ZIS_PARK_DESC_KID\nval=Kids\n";
  // The texts are freed first, so only the two keys loaded here resolve.
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load(english.c_str(), static_cast<int32_t>(english.size())));
  // The model picture set gets two frames so the panel has a picture to draw for the player-owned
  // plot.
  MakeSet("GAME_BAR_HOUSES_MODELS_HOUSE23", {0, 1}, 96, 96);
  Place(27, kKidPark, 1, 0);
  // Cleared so that only text drawn by the hover redraw is collected.
  texts.clear();
  Hover(0);
  std::vector<std::string> drawn;
  for (const DrawnText& t : texts) drawn.push_back(t.text);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "PLAY PARK"), drawn.end());
  // A conversion without its value is text.
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "A park %s"), drawn.end());
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "Kids"), drawn.end());
  // The title case follows this global. Hovering 3701 and then 0 changes the hover, so the panel
  // is redrawn in the new case.
  g_bMessageBoxUpperCaseTitles = false;
  texts.clear();
  Hover(3701);
  Hover(0);
  drawn.clear();
  for (const DrawnText& t : texts) drawn.push_back(t.text);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "Play Park"), drawn.end());
  // Restored because the global outlives this test.
  g_bMessageBoxUpperCaseTitles = true;
}

TEST_F(BarMenuFacilityTest, RefusedClicksTellWhyUnlessTutorialTipsAreOn) {
  const struct {
    int menu, model, state, button;
    const char* topic;
  } rows[] = {
      {27, kKidPark, kPlotParkDirty, 3701, "Worker_CantDemolishPark"},
      {27, kKidPark, kPlotParkDirty, 3702, "Worker_CantCleanPark"},
      {28, kCoffee, kPlotHelpWanted, 3801, "Worker_CantDemolishShop"},
      {28, kCoffee, kPlotHelpWanted, 3802, "Worker_CantAssignWorkerToShop"},
      {29, kWaterWorks, kPlotNormal, 4001, "Worker_CantDemolishService"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.topic);
    g_CityMap.ClearPlots();
    // Zero workers greys every row's button, including the service demolish on a normal plot.
    Give(100000, 1000, 0);
    Place(r.menu, r.model, 1, r.state);
    ClickDisabled(r.button);
    EXPECT_EQ(TakeWorkerTopic(), r.topic);
    // Tutorial level 2 with tips on silences the worker; turning tips off makes it speak again on
    // the same level.
    g_nCurrentLevel = 2;
    g_TipMgr.SetTipsOn(true);
    ClickDisabled(r.button);
    EXPECT_EQ(TakeWorkerTopic(), "");
    g_TipMgr.SetTipsOn(false);
    ClickDisabled(r.button);
    EXPECT_EQ(TakeWorkerTopic(), r.topic);
    // Reset before the next row, whose first click must speak.
    g_nCurrentLevel = 5;
  }
}

}  // namespace
