// The house and hotel menus on a headless play screen with a map: the button rows by owner, level and
// state, the commands and the menus they ask for, the description decisions, the refusal topics, and
// bad property data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HouseMenuFixture.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "game/playui/TipMgr.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/play/CityMap.h"
#include "game/play/GoalMgr.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuHouseRules.h"
#include "game/playui/TalkMgr.h"

namespace {

constexpr int kBungalow = 1;
constexpr int kWorkshop = 8;
constexpr int kSawmill = 9;
constexpr int kGardenCenter = 20;
constexpr int kInn = 37;
constexpr int kRich = 10000000;

// "id@x", with "!" in front of a disabled button.
std::string Row(const CPlot& plot, bool hotel) {
  // Filled by ChooseHouseButtons up to kHouseButtonMax; only the first n entries are used.
  HouseButton buttons[kHouseButtonMax];
  const int n = ChooseHouseButtons(plot, hotel, GetHouseMenuLevel(), buttons);
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (!out.empty()) out += " ";
    out += buttons[i].disabled ? "!" : "";
    // For example a disabled id 3024 at x 549 becomes "!3024@549".
    out += std::to_string(buttons[i].id) + "@" + std::to_string(buttons[i].x);
  }
  return out;
}

struct HouseMenuTest : HouseMenuFixture {
  // The world of one case: a bungalow (or an inn) owned by the player or the city on a rich player.
  CPlot& House(bool owned, bool hotel = false) {
    // Arguments are money, workers and materials, as Build's per-flag zeroing shows: 50 workers
    // and 100000 materials here.
    GivePlayer(kRich, 50, 100000);
    return MakePlot(hotel ? kInn : kBungalow, owned ? kOwnerPlayer : kOwnerCity);
  }
};

TEST_F(HouseMenuTest, ButtonRowsFollowOwnerLevelAndState) {
  // kPoor replaces the player's stock with nothing after House. kSawmillToo adds a player-owned
  // sawmill, the only difference between the two level-999 rows.
  enum : unsigned { kOwned = 1, kHotel = 2, kRundown = 4, kPoor = 8, kSawmillToo = 16 };
  const struct {
    const char* name;
    unsigned flags;
    // Mode 0 and 1 are the career and casual modes named in the rows. Buttons step 84 apart, and
    // the last one is 124 past its neighbour (657 to 781). Each extra button moves the row start
    // 42 left (489, 447, 405), but seven and eight buttons both start at 400.
    int mode, level, state;
    const char* row;
  } cases[] = {
      {"tutorial, another owner's", 0, 0, 2, kPlotForSale, "3024@633"},
      {"another owner's for sale", 0, 0, 5, kPlotForSale, "3024@549 3032@633 3033@717"},
      {"another owner's, money short", kPoor, 0, 5, kPlotForSale, "!3024@549 !3032@633 !3033@717"},
      {"another owner's not for sale", 0, 1, 3, kPlotNormal, "!3024@549 !3032@633 !3033@717"},
      {"career 1", kOwned, 0, 1, kPlotNormal, "3025@489 3027@573 !3028@657 3029@781"},
      {"career 6", kOwned, 0, 6, kPlotNormal, "3025@489 3027@573 !3028@657 3029@781"},
      {"career 7 paints", kOwned, 0, 7, kPlotNormal, "3025@447 3027@531 !3028@615 3034@699 3029@823"},
      {"career 14 landscapes", kOwned, 0, 14, kPlotNormal,
       "3025@405 3027@489 !3028@573 3034@657 !3035@741 3029@865"},
      {"career 19 inspects", kOwned, 0, 19, kPlotNormal,
       "3025@400 3027@484 !3028@568 3034@652 !3030@736 !3035@820 3029@944"},
      {"casual 3", kOwned, 1, 3, kPlotNormal, "3025@400 3027@484 !3028@568 3034@652 !3030@736 !3035@820 3029@944"},
      {"level 999 buys permits", kOwned, 0, 999, kPlotNormal,
       "3025@400 3027@484 !3028@568 3034@652 !3030@736 !3035@820 !3031@904 3029@1028"},
      {"level 999 with a sawmill", kOwned | kSawmillToo, 0, 999, kPlotNormal,
       "3025@400 3027@484 !3028@568 3034@652 !3030@736 !3035@820 3031@904 3029@1028"},
      {"damaged", kOwned, 0, 7, kPlotDamaged, "!3025@447 !3027@531 3028@615 !3034@699 3029@823"},
      {"for sale", kOwned, 0, 7, kPlotForSale, "3026@447 !3027@531 !3028@615 !3034@699 3029@823"},
      {"for sale, money short", kOwned | kPoor, 0, 7, kPlotForSale, "3026@447 !3027@531 !3028@615 !3034@699 !3029@823"},
      {"rundown", kOwned | kRundown, 0, 19, kPlotRundown, "3025@531 3036@615 3029@739"},
      {"rundown for sale", kOwned | kRundown, 0, 19, kPlotForSale, "3026@531 !3036@615 !3029@739"},
      {"hotel, casual 3", kOwned | kHotel, 1, 3, kPlotNormal, "3025@400 3027@484 3034@568 3029@692"},
      {"hotel, career 1", kOwned | kHotel, 0, 1, kPlotNormal, "3025@489 3027@573 3029@697"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_CityMap.ClearPlots();
    CPlot& plot = House((c.flags & kOwned) != 0, (c.flags & kHotel) != 0);
    // Applied after House, so it overrides the rich stock House just gave.
    if ((c.flags & kPoor) != 0) GivePlayer(0, 0, 0);
    if ((c.flags & kRundown) != 0) plot.Property.Rundown = true;
    if ((c.flags & kSawmillToo) != 0) MakePlot(kSawmill, kOwnerPlayer);
    // Damage must succeed on the property before the plot is put into the damaged state.
    if (c.state == kPlotDamaged) { ASSERT_TRUE(plot.Property.Damage()); }
    plot.SetState(c.state);
    // The level is set last; ChooseHouseButtons reads it through GetHouseMenuLevel.
    SetLevel(c.mode, c.level);
    EXPECT_EQ(Row(plot, (c.flags & kHotel) != 0), c.row);
  }
}

// A level whose goals ask for inspections or permits shows those buttons before the level that unlocks
// them; without such a goal they stay away.
TEST_F(HouseMenuTest, ALevelAskingForInspectionsOrPermitsOffersTheirButtons) {
  // Levels 12 and 22 come before the levels that unlock inspections and permits, so the buttons
  // can only come from the goal.
  const struct {
    int goalType, level;
    const char* button;
  } cases[] = {{kGoalTypeInspect, 12, "3030@"}, {kGoalTypePermit, 22, "3031@"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.goalType);
    g_CityMap.ClearPlots();
    CPlot& plot = House(true, false);
    SetLevel(0, c.level);
    // Goals are cleared first so that the absence of the button is checked without any goal.
    g_GoalMgr.Term();
    EXPECT_EQ(Row(plot, false).find(c.button), std::string::npos);
    ASSERT_TRUE(g_GoalMgr.AddGoal(c.goalType, 1, 0, 0, 0));
    EXPECT_NE(Row(plot, false).find(c.button), std::string::npos);
    // Cleared again so the goal does not leak into the next case or test.
    g_GoalMgr.Term();
  }
}

TEST_F(HouseMenuTest, OpenMenuShowsItsRowAsButtonsAndRepaintsOnceColoured) {
  CPlot& plot = House(true);
  SetLevel(0, 7);
  Select(plot.Index);
  ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(13));
  CZekGuiCtrl* paint = gui->FindControl(kCmdHousePaint);
  ASSERT_NE(paint, nullptr);
  // 76 pixels wide (right edge inside) and 5 more on each side, centred on x 699.
  EXPECT_EQ(paint->m_rect.left, 699 - 38 - 5);
  // 699 - 38 - 5 = 656 and 699 + 38 - 1 + 5 = 741.
  EXPECT_EQ(paint->m_rect.right, 699 + 38 - 1 + 5);
  // Repair is greyed on an undamaged house even though the button is present.
  EXPECT_NE(gui->FindControl(kCmdHouseRepair)->m_flags & kGuiDisabled, 0u);
  bool titled = false;
  for (const DrawnText& t : texts) titled = titled || t.text == "BUNGALOW";
  EXPECT_TRUE(titled);

  HouseButton row[kHouseButtonMax];
  // At career level 7 the row has five buttons, and the fourth (index 3) is paint, 3034.
  ASSERT_EQ(ChooseHouseButtons(plot, false, GetHouseMenuLevel(), row), 5);
  EXPECT_STREQ(row[3].imageSet, "GAME_BAR_BUTTONS_PAINT");
  plot.Property.PaintColor = 3;
  // Only the image set changes once the house has a paint colour; the id stays paint.
  ChooseHouseButtons(plot, false, GetHouseMenuLevel(), row);
  EXPECT_STREQ(row[3].imageSet, "GAME_BAR_BUTTONS_REPAINT");

  // Closing the menu takes away every button it made.
  ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(0));
  // Assumes the house command ids form one contiguous range from buy to restore.
  for (int id = kCmdHouseBuy; id <= kCmdHouseRestore; ++id) EXPECT_EQ(gui->FindControl(id), nullptr) << id;
}

TEST_F(HouseMenuTest, CommandsAskForTheFittingMenuOnlyAfterTheirAction) {
  const struct {
    int id;
    bool owned;
    int state;
    bool poor;
    // Expected posts are "id:param" pairs; an empty string means the command was refused and
    // posted nothing. A poor player's upgrade asks for 13, while the funded one asks for 16.
    const char* posts;
  } cases[] = {
      {kCmdHouseBuy, false, kPlotForSale, false, "45223:13"},
      {kCmdHouseBuy, false, kPlotForSale, true, ""},
      {kCmdHouseBuyOfferless, false, kPlotNormal, false, ""},
      {kCmdHouseBuyLowball, false, kPlotForSale, true, ""},
      {kCmdHouseSell, true, kPlotNormal, false, "45223:13"},
      {kCmdHouseSell, false, kPlotNormal, false, ""},
      {kCmdHouseUnlist, true, kPlotForSale, false, "45223:13"},
      {kCmdHouseUnlist, false, kPlotForSale, false, ""},
      {kCmdHouseUpgrade, true, kPlotNormal, false, "45223:16"},
      {kCmdHouseUpgrade, true, kPlotNormal, true, "45223:13"},
      {kCmdHouseRepair, true, kPlotNormal, false, "45223:13"},
      {kCmdHouseDemolish, true, kPlotNormal, false, "45223:16"},
      {kCmdHouseInspect, true, kPlotNormal, false, "45223:13"},
      {kCmdHousePermit, true, kPlotNormal, false, "45223:13"},
      {kCmdHouseLandscape, true, kPlotNormal, false, "45223:13"},
      {kCmdHouseRestore, true, kPlotNormal, false, "45223:13"},
      {kCmdHousePaint, true, kPlotNormal, false, "45223:20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    g_CityMap.ClearPlots();
    CPlot& plot = House(c.owned);
    if (c.poor) GivePlayer(0, 0, 0);
    plot.SetState(c.state);
    Select(plot.Index);
    ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(13));
    CBarMenu* menu = g_Bar.GetMenuMgr().GetMenu();
    // Drains whatever opening the menu posted, so TakeBarPosts sees only the command's own posts.
    TakeCommands();
    EXPECT_TRUE(menu->OnCommand(c.id));
    // Nothing is switched inside the handler: the menu stays open until the posted command comes back.
    EXPECT_EQ(g_Bar.GetMenuMgr().GetMenu(), menu);
    EXPECT_EQ(TakeBarPosts(), c.posts);
  }
}

TEST_F(HouseMenuTest, CommandsOutsideTheMenuOrWithoutAPlotAreNotTaken) {
  CPlot& plot = House(true, true);
  Select(plot.Index);
  // Menu 34 is opened for the inn; the ids in the next loop are ones it does not take.
  ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(34));
  CBarMenu* hotel = g_Bar.GetMenuMgr().GetMenu();
  for (int id : {int{kCmdHouseRepair}, int{kCmdHouseInspect}, int{kCmdHousePermit}, int{kCmdHouseLandscape}, 3023, 3037})
    EXPECT_FALSE(hotel->OnCommand(id)) << id;
  // -1 clears the selection, and without a plot even sell, a command the hotel has, is refused.
  Select(-1);
  EXPECT_FALSE(hotel->OnCommand(kCmdHouseSell));
  EXPECT_EQ(TakeBarPosts(), "");
  // Without a selected plot no menu can be built.
  EXPECT_FALSE(g_Bar.GetMenuMgr().ShowMenu(13));
}

// --- Descriptions ----------------------------------------------------------------------------------

enum : unsigned {
  // Bits for Build. Each bit sets one part of the world, and most describe a lack, so 0 means a
  // city-owned house with every resource.
  kOwned = 1,
  kForSale = 2,
  kDamaged = 4,
  kNoWorkers = 8,
  kNoMaterials = 16,
  kPoor = 32,
  kWorkshopOwned = 64,
  kSawmillOwned = 128,
  kGardenOwned = 256,
  kInspected = 512,
  kPermitBought = 1024,
  kLandscaped = 2048,
  kFullyUpgraded = 4096,
  kAdvanced = 8192,
  kThreeUpgrades = 16384,
};

struct DescribeTest : HouseMenuTest {
  CPlot* plot = nullptr;
  // House gives a rich player first, and the GivePlayer below then replaces that stock according
  // to the flags.
  void Build(unsigned f, bool hotel = false) {
    g_CityMap.ClearPlots();
    plot = &House((f & kOwned) != 0, hotel);
    if (f & kWorkshopOwned) MakePlot(kWorkshop, kOwnerPlayer);
    if (f & kSawmillOwned) MakePlot(kSawmill, kOwnerPlayer);
    if (f & kGardenOwned) MakePlot(kGardenCenter, kOwnerPlayer);
    GivePlayer((f & kPoor) ? 0 : kRich, (f & kNoWorkers) ? 0 : 50, (f & kNoMaterials) ? 0 : 100000);
    // Level 5 stands for an ordinary level and 999 for an advanced one; together with the upgrade
    // count below, the level sets how many slots mean fully upgraded.
    SetLevel(0, (f & kAdvanced) ? 999 : 5);
    CProperty& p = plot->Property;
    if (f & kForSale) plot->SetState(kPlotForSale);
    // Only the damage category is set, not the damaged state; the description rules count the
    // category alone.
    if (f & kDamaged) p.DamageCategory = kDamageElectrical;
    p.Inspected = (f & kInspected) != 0;
    p.PermitBought = (f & kPermitBought) != 0;
    p.Landscaped = (f & kLandscaped) != 0;
    // Fully upgraded means 3 slots done at level 5 and 4 at level 999; kThreeUpgrades always gives
    // 3, so on level 999 it leaves one slot open.
    const int upgrades = (f & kFullyUpgraded) ? ((f & kAdvanced) ? 4 : 3) : (f & kThreeUpgrades) ? 3 : 0;
    for (int i = 0; i < upgrades; ++i) p.Upgrades[i].done = true;
  }
  HouseDescription Decide(int hovered, bool hotel = false) {
    HouseDescription d;
    // A false return fails the case, so every table row must also be well-formed data.
    EXPECT_TRUE(DecideHouseDescription(hovered, *plot, g_Player, GetHouseMenuLevel(), hotel, &d));
    return d;
  }
};

TEST_F(DescribeTest, BodiesFollowTheFirstMatchingLineOfEachButton) {
  const struct {
    int hovered;
    unsigned flags;
    const char* body;
  } cases[] = {
      {0, kForSale, "ZIS_HOUSE_4"},
      {0, 0, "ZIS_HOUSE_5"},
      {0, kOwned | kDamaged | kForSale, "ZIS_HOUSE_1"},
      {0, kOwned | kForSale, "ZIS_HOUSE_2"},
      {0, kOwned, "ZIS_HOUSE_3"},
      {kCmdHouseBuy, kOwned | kForSale, "ZIS_HOUSE_6"},
      {kCmdHouseBuy, 0, "ZIS_HOUSE_9"},
      {kCmdHouseBuy, kForSale, "ZIS_HOUSE_7"},
      {kCmdHouseBuy, kForSale | kPoor, "ZIS_HOUSE_8"},
      {kCmdHouseBuyOfferless, kOwned, "ZIS_HOUSE_6"},
      {kCmdHouseBuyLowball, 0, "ZIS_HOUSE_9"},
      {kCmdHouseBuyOfferless, kForSale, "ZIS_HOUSE_52"},
      {kCmdHouseBuyLowball, kForSale | kPoor, "ZIS_HOUSE_53"},
      {kCmdHouseSell, kDamaged, "ZIS_HOUSE_12"},
      {kCmdHouseSell, kOwned | kDamaged, "ZIS_HOUSE_10"},
      {kCmdHouseSell, kOwned, "ZIS_HOUSE_11"},
      {kCmdHouseUnlist, kOwned | kForSale, "ZIS_HOUSE_13"},
      {kCmdHouseUpgrade, kDamaged, "ZIS_HOUSE_23"},
      {kCmdHouseUpgrade, kOwned | kDamaged | kAdvanced | kThreeUpgrades, "ZIS_HOUSE_15"},
      {kCmdHouseUpgrade, kOwned | kDamaged | kFullyUpgraded, "ZIS_HOUSE_16"},
      {kCmdHouseUpgrade, kOwned | kForSale | kFullyUpgraded, "ZIS_HOUSE_17"},
      {kCmdHouseUpgrade, kOwned | kForSale | kNoWorkers, "ZIS_HOUSE_18"},
      {kCmdHouseUpgrade, kOwned | kNoWorkers | kNoMaterials, "ZIS_HOUSE_19"},
      {kCmdHouseUpgrade, kOwned | kNoWorkers, "ZIS_HOUSE_20"},
      {kCmdHouseUpgrade, kOwned | kNoMaterials, "ZIS_HOUSE_21"},
      {kCmdHouseUpgrade, kOwned | kAdvanced | kThreeUpgrades | kPermitBought, "ZIS_HOUSE_22"},
      {kCmdHouseRepair, kDamaged, "ZIS_HOUSE_30"},
      {kCmdHouseRepair, kOwned | kNoWorkers, "ZIS_HOUSE_25"},
      {kCmdHouseRepair, kOwned | kDamaged | kNoWorkers | kNoMaterials, "ZIS_HOUSE_26"},
      {kCmdHouseRepair, kOwned | kDamaged | kNoWorkers, "ZIS_HOUSE_27"},
      {kCmdHouseRepair, kOwned | kDamaged | kNoMaterials, "ZIS_HOUSE_28"},
      {kCmdHouseRepair, kOwned | kDamaged, "ZIS_HOUSE_29"},
      {kCmdHouseDemolish, kNoWorkers, "ZIS_HOUSE_33"},
      {kCmdHouseDemolish, kOwned | kNoWorkers, "ZIS_HOUSE_31"},
      {kCmdHouseDemolish, kOwned | kForSale, "ZIS_HOUSE_32"},
      {kCmdHouseInspect, kDamaged, "ZIS_HOUSE_41"},
      {kCmdHouseInspect, kOwned | kDamaged | kForSale, "ZIS_HOUSE_34"},
      {kCmdHouseInspect, kOwned | kForSale | kInspected, "ZIS_HOUSE_35"},
      {kCmdHouseInspect, kOwned | kInspected, "ZIS_HOUSE_36"},
      {kCmdHouseInspect, kOwned, "ZIS_HOUSE_38"},
      {kCmdHouseInspect, kOwned | kNoWorkers, "ZIS_HOUSE_37"},
      {kCmdHouseInspect, kOwned | kNoWorkers | kWorkshopOwned, "ZIS_HOUSE_39"},
      {kCmdHouseInspect, kOwned | kWorkshopOwned, "ZIS_HOUSE_40"},
      {kCmdHousePermit, kDamaged, "ZIS_HOUSE_49"},
      {kCmdHousePermit, kOwned | kDamaged | kForSale, "ZIS_HOUSE_42"},
      {kCmdHousePermit, kOwned | kForSale | kPermitBought, "ZIS_HOUSE_43"},
      {kCmdHousePermit, kOwned | kPermitBought | kPoor, "ZIS_HOUSE_44"},
      {kCmdHousePermit, kOwned | kPoor, "ZIS_HOUSE_45"},
      {kCmdHousePermit, kOwned, "ZIS_HOUSE_46"},
      {kCmdHousePermit, kOwned | kPoor | kSawmillOwned, "ZIS_HOUSE_47"},
      {kCmdHousePermit, kOwned | kSawmillOwned, "ZIS_HOUSE_48"},
      {kCmdHousePaint, kDamaged, "ZIS_HOUSE_63"},
      {kCmdHousePaint, kOwned | kDamaged | kForSale, "ZIS_HOUSE_54"},
      {kCmdHousePaint, kOwned | kForSale | kNoWorkers, "ZIS_HOUSE_55"},
      {kCmdHousePaint, kOwned | kNoWorkers | kNoMaterials, "ZIS_PAINT_1"},
      {kCmdHousePaint, kOwned | kNoWorkers, "ZIS_PAINT_2"},
      {kCmdHousePaint, kOwned | kNoMaterials, "ZIS_PAINT_3"},
      {kCmdHousePaint, kOwned, "ZIS_PAINT_4"},
      {kCmdHouseLandscape, kLandscaped, "ZIS_HOUSE_62"},
      {kCmdHouseLandscape, kOwned | kLandscaped | kDamaged, "ZIS_HOUSE_65"},
      {kCmdHouseLandscape, kOwned | kDamaged | kForSale, "ZIS_HOUSE_56"},
      {kCmdHouseLandscape, kOwned | kForSale, "ZIS_HOUSE_57"},
      {kCmdHouseLandscape, kOwned | kNoWorkers, "ZIS_HOUSE_64"},
      {kCmdHouseLandscape, kOwned | kGardenOwned | kNoWorkers | kNoMaterials, "ZIS_HOUSE_58"},
      {kCmdHouseLandscape, kOwned | kGardenOwned | kNoWorkers, "ZIS_HOUSE_59"},
      {kCmdHouseLandscape, kOwned | kGardenOwned | kNoMaterials, "ZIS_HOUSE_60"},
      {kCmdHouseLandscape, kOwned | kGardenOwned, "ZIS_HOUSE_61"},
      {kCmdHouseRestore, kNoWorkers, nullptr},
      {kCmdHouseRestore, kOwned | kNoWorkers | kNoMaterials, "ZIS_HOUSE_66"},
      {kCmdHouseRestore, kOwned | kNoWorkers, "ZIS_HOUSE_67"},
      {kCmdHouseRestore, kOwned | kNoMaterials, "ZIS_HOUSE_68"},
      {kCmdHouseRestore, kOwned, "ZIS_HOUSE_69"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hovered << " flags " << c.flags);
    Build(c.flags);
    const HouseDescription d = Decide(c.hovered);
    // Restore on a house the player does not own has no body key at all.
    if (c.body == nullptr)
      EXPECT_EQ(d.bodyKey, nullptr);
    else
      EXPECT_STREQ(d.bodyKey, c.body);
  }
}

TEST_F(DescribeTest, RowsAndMoneyArgumentsOfThePurchases) {
  Build(kForSale | kPoor);
  const CProperty& p = plot->Property;
  HouseDescription d = Decide(kCmdHouseBuy);
  ASSERT_EQ(d.needCount, 1);
  EXPECT_EQ(d.needs[0].line, 3);
  EXPECT_EQ(d.needs[0].kind, HouseNeed::kMoney);
  EXPECT_EQ(d.needs[0].amount, p.GetValue(0));
  EXPECT_FALSE(d.needs[0].met);
  EXPECT_TRUE(d.bodyHasMoney);
  EXPECT_EQ(d.bodyMoney, p.GetValue(0));
  d = Decide(kCmdHouseBuyLowball);
  // The lowball offer asks for and quotes GetValueAt70 instead of the full value.
  EXPECT_EQ(d.needs[0].kind, HouseNeed::kOffer);
  EXPECT_EQ(d.needs[0].amount, p.GetValueAt70());
  EXPECT_EQ(d.bodyMoney, p.GetValueAt70());
  // With nothing hovered there are no needs, only the income and value rows.
  d = Decide(0);
  EXPECT_EQ(d.needCount, 0);
  EXPECT_STREQ(d.values[0].labelKey, "ZIS_GENERAL_RENTAL_INCOME");
  EXPECT_STREQ(d.values[1].labelKey, "ZIS_GENERAL_HOUSE_VALUE");
  EXPECT_EQ(d.values[1].amount, p.GetValue(0));
  EXPECT_STREQ(d.pictureSet, "GAME_BAR_HOUSES_MODELS_HOUSE1");
  EXPECT_EQ(d.pictureFrame, 0);
  // The owner's house names no price, and the hotel labels its value as a hotel's.
  Build(kOwned, true);
  // The player-owned hotel shows picture frame 1 and labels its value as a hotel's.
  d = Decide(0, true);
  EXPECT_STREQ(d.values[1].labelKey, "ZIS_GENERAL_HOTEL_VALUE");
  EXPECT_STREQ(d.pictureSet, "GAME_BAR_HOUSES_MODELS_HOUSE37");
  EXPECT_EQ(d.pictureFrame, 1);
  EXPECT_FALSE(d.bodyHasMoney);
  // An id the hotel lacks describes the hotel itself.
  EXPECT_STREQ(Decide(kCmdHouseRepair, true).bodyKey, "ZIS_HOUSE_3");
}

TEST_F(DescribeTest, UpgradeRepairPaintAndLandscapeHaveTheirOwnTitlesPicturesAndRows) {
  g_GameInfo.Free();
  const char texts[] =
      "[string]\nID=ZIS_HOUSE_14\nval=Upgrade: %s\n[string]\nID=ZIS_HOUSE_24\nval=Repair %s\n"
      "[string]\nID=ZIS_HOUSE_UPGRADE_FIREPLACE\nval=Fireplace\n";
  // Only the two templates and the fireplace name resolve; other keys fall back to the plot's
  // name.
  ASSERT_TRUE(g_GameInfo.Load(texts, static_cast<int32_t>(std::strlen(texts))));
  // Without the permit the fourth upgrade waits for it: the usual title, and an unmet permit row.
  Build(kOwned | kAdvanced | kThreeUpgrades);
  // The kind on the fourth slot picks the upgrade name key; the title built below shows it as
  // FIREPLACE.
  plot->Property.Upgrades[3].kind = 2;
  HouseDescription d = Decide(kCmdHouseUpgrade);
  EXPECT_STREQ(d.title, "BUNGALOW");
  EXPECT_STREQ(d.pictureSet, "GAME_BAR_MENUS_PICTURES_UPGRADES");
  EXPECT_EQ(d.pictureFrame, 2);
  EXPECT_STREQ(d.values[0].labelKey, "ZIS_GENERAL_UPGRADED_INCOME");
  EXPECT_EQ(d.values[1].amount, plot->Property.GetUpgradedValue());
  ASSERT_EQ(d.needCount, 3);
  EXPECT_EQ(d.needs[0].kind, HouseNeed::kWorkers);
  EXPECT_EQ(d.needs[1].kind, HouseNeed::kMaterials);
  EXPECT_EQ(d.needs[2].kind, HouseNeed::kPermit);
  EXPECT_EQ(d.needs[2].line, 5);
  EXPECT_FALSE(d.needs[2].met);
  // With it the title names the upgrade, upper-cased while the template is not.
  plot->Property.PermitBought = true;
  d = Decide(kCmdHouseUpgrade);
  // The upgrade name is upper-cased inside the template, while the template text keeps its own
  // case.
  EXPECT_STREQ(d.title, "Upgrade: FIREPLACE");
  EXPECT_TRUE(d.needs[2].met);

  Build(kOwned | kDamaged);
  // The category chooses the repair title word and the damage picture frame, here PEST and frame
  // 4.
  plot->Property.DamageCategory = kDamagePest;
  d = Decide(kCmdHouseRepair);
  EXPECT_STREQ(d.title, "Repair PEST");
  EXPECT_STREQ(d.pictureSet, "GAME_BAR_MENUS_PICTURES_DAMAGES");
  EXPECT_EQ(d.pictureFrame, 4);
  // Repair has two needs and no permit or garden-centre need.
  EXPECT_EQ(d.needCount, 2);

  // A never painted house is shown with 5 more appeal; once painted with none.
  Build(kOwned | kGardenOwned);
  const CProperty& p = plot->Property;
  // The garden centre is owned so that the landscape need checked below is met.
  d = Decide(kCmdHousePaint);
  EXPECT_STREQ(d.values[0].labelKey, "ZIS_GENERAL_PAINTED_INCOME");
  EXPECT_EQ(d.values[0].amount, p.GetRent(5));
  EXPECT_EQ(d.values[1].amount, p.GetValue(5));
  // Guards the test: if appeal 5 gave the same value as 0, the checks above would prove nothing.
  EXPECT_NE(p.GetValue(5), p.GetValue(0));
  d = Decide(kCmdHouseLandscape);
  EXPECT_STREQ(d.values[1].labelKey, "ZIS_GENERAL_LANDSCAPED_VALUE");
  EXPECT_EQ(d.values[1].amount, p.GetValue(5));
  ASSERT_EQ(d.needCount, 3);
  EXPECT_EQ(d.needs[2].kind, HouseNeed::kGardenCenter);
  EXPECT_TRUE(d.needs[2].met);
  plot->Property.PaintColor = 2;
  // Once painted, the landscape value is computed with no extra appeal.
  EXPECT_EQ(Decide(kCmdHouseLandscape).values[1].amount, p.GetValue(0));
}

TEST_F(DescribeTest, TitlesNameTheStateAndTheRundownFlag) {
  g_GameInfo.Free();
  const char texts[] = "[string]\nID=ZIS_HOUSE_RUNDOWN\nval=Rundown\n";
  ASSERT_TRUE(g_GameInfo.Load(texts, static_cast<int32_t>(std::strlen(texts))));
  const struct {
    int state;
    bool rundown, upper;
    const char* title;
  } cases[] = {
      {kPlotNormal, false, true, "BUNGALOW"},
      {kPlotNormal, false, false, "Bungalow"},
      {kPlotRundown, true, false, "Rundown Bungalow"},
      {kPlotForSale, false, false, "Bungalow (For sale)"},
      {kPlotForSale, true, true, "RUNDOWN BUNGALOW (FOR SALE)"},
      {kPlotRepairing, false, false, "Bungalow (Repairing)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Each case rebuilds the house, so the rundown flag and state of the previous case do not
    // carry over.
    Build(kOwned);
    plot->Property.Rundown = c.rundown;
    plot->SetState(c.state);
    // The case flag also upper-cases the state words, as the RUNDOWN ... (FOR SALE) case shows.
    g_bMessageBoxUpperCaseTitles = c.upper;
    EXPECT_STREQ(Decide(0).title, c.title);
  }
  // Restored because the global outlives this test.
  g_bMessageBoxUpperCaseTitles = true;
}

// Localised words that leave no room in the 255-character title give the name alone, not a cut title.
TEST_F(DescribeTest, ATitleTooLongForItsLineIsTheNameAlone) {
  g_GameInfo.Free();
  // Rundown, name and state together need 150 + 1 + 8 + 2 + 150 + 1 = 312 characters, more than
  // 255.
  const std::string texts = std::string("[string]\nID=ZIS_HOUSE_RUNDOWN\nval=")
                                .append(150, 'r')
                                .append("\n[string]\nID=ZIS_STATENAME_FORSALE\nval=")
                                .append(150, 's')
                                .append("\n");
  ASSERT_TRUE(g_GameInfo.Load(texts.c_str(), static_cast<int32_t>(texts.size())));
  g_bMessageBoxUpperCaseTitles = false;
  Build(kOwned);
  plot->Property.Rundown = true;
  plot->SetState(kPlotForSale);
  EXPECT_STREQ(Decide(0).title, "Bungalow");
  // Each word alone still fits beside the name.
  plot->Property.Rundown = false;
  // Without the rundown word the title is 8 + 2 + 150 + 1 = 161 characters, so the state word
  // fits.
  EXPECT_EQ(std::string(Decide(0).title), std::string("Bungalow (").append(150, 's').append(")"));
  g_bMessageBoxUpperCaseTitles = true;
}

TEST_F(DescribeTest, DamageCategoryWithoutTheDamagedStateShowsDamagedBodiesWhileRepairIsOff) {
  Build(kOwned);
  plot->Property.DamageCategory = kDamageElectrical;
  // The state stays normal: only the category says damaged.
  ASSERT_EQ(plot->State, kPlotNormal);
  EXPECT_STREQ(Decide(0).bodyKey, "ZIS_HOUSE_1");
  EXPECT_STREQ(Decide(kCmdHouseSell).bodyKey, "ZIS_HOUSE_10");
  EXPECT_STREQ(Decide(kCmdHouseRepair).bodyKey, "ZIS_HOUSE_29");
  HouseButton row[kHouseButtonMax];
  ChooseHouseButtons(*plot, false, GetHouseMenuLevel(), row);
  EXPECT_EQ(row[2].id, kCmdHouseRepair);
  // Repair is in the row but greyed, because the state is not damaged, while the bodies already
  // speak of damage.
  EXPECT_TRUE(row[2].disabled);
  EXPECT_STREQ(ChooseHouseRefusalTopic(kCmdHouseUpgrade, *plot, false),
               "Worker_CantPerformActionBecauseHouseIsDamaged");
}

TEST_F(DescribeTest, BadPropertyDataDrawsWhatItCanAndAnswersFalse) {
  HouseDescription d;
  Build(kOwned);
  // With no catalogue entry the call answers false, yet d is still filled; the picture set below
  // comes from the second call.
  plot->Property.Model = kModelNone;  // no catalogue entry
  EXPECT_FALSE(DecideHouseDescription(kCmdHouseUpgrade, *plot, g_Player, GetHouseMenuLevel(), false, &d));
  EXPECT_FALSE(DecideHouseDescription(0, *plot, g_Player, GetHouseMenuLevel(), false, &d));
  EXPECT_STREQ(d.pictureSet, "GAME_BAR_HOUSES_MODELS_HOUSE32");

  Build(kOwned | kDamaged);
  // Category 9 makes the repair description answer false while the picture and body are still
  // filled.
  plot->Property.DamageCategory = 9;
  EXPECT_FALSE(DecideHouseDescription(kCmdHouseRepair, *plot, g_Player, GetHouseMenuLevel(), false, &d));
  EXPECT_STREQ(d.pictureSet, "GAME_BAR_HOUSES_MODELS_HOUSE1");
  EXPECT_STREQ(d.bodyKey, "ZIS_HOUSE_29");

  Build(kOwned);
  // An upgrade kind of 99 in the first slot makes the upgrade description answer false.
  plot->Property.Upgrades[0].kind = 99;
  EXPECT_FALSE(DecideHouseDescription(kCmdHouseUpgrade, *plot, g_Player, GetHouseMenuLevel(), false, &d));
  EXPECT_STREQ(d.pictureSet, "GAME_BAR_HOUSES_MODELS_HOUSE1");

  // All four slots done on an ordinary level: fully upgraded, and no fifth slot is looked at.
  Build(kOwned);
  for (CUpgradeSlot& slot : plot->Property.Upgrades) slot.done = true;
  // All four slots done at level 5 counts as fully upgraded: body 17, and only the plain income
  // and value rows.
  EXPECT_TRUE(DecideHouseDescription(kCmdHouseUpgrade, *plot, g_Player, GetHouseMenuLevel(), false, &d));
  EXPECT_STREQ(d.bodyKey, "ZIS_HOUSE_17");
  EXPECT_EQ(d.valueCount, 2);
  EXPECT_STREQ(d.values[0].labelKey, "ZIS_GENERAL_RENTAL_INCOME");

  // The menu itself draws with bad data and reports it.
  Select(plot->Index);
  plot->Property.Model = kModelNone;
  ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(13));
  // The menu still opens with a plot that has no model, and Describe reports the bad data by
  // returning false.
  EXPECT_FALSE(g_Bar.GetMenuMgr().GetMenu()->Describe());
}

// --- Refused clicks --------------------------------------------------------------------------------

TEST_F(DescribeTest, RefusalTopicsByOwnerStateAndButton) {
  const struct {
    int id;
    unsigned flags;
    bool hotel;
    // A null topic means the click gets no spoken refusal, as with sell and unlist for the owner
    // or a button the hotel lacks.
    const char* topic;
  } cases[] = {
      {kCmdHouseUpgrade, kOwned | kForSale | kDamaged, false, "Worker_CantPerformActionBecauseHouseIsForSale"},
      {kCmdHouseDemolish, kOwned | kForSale, true, "Worker_CantPerformActionBecauseHotelIsForSale"},
      {kCmdHousePaint, kOwned | kDamaged, true, "Worker_CantPerformActionBecauseHotelIsDamaged"},
      {kCmdHouseRepair, kOwned | kDamaged, false, "Worker_CantRepairHouse"},
      {kCmdHouseDemolish, kOwned | kDamaged, false, "Worker_CantDemolishHouse"},
      {kCmdHouseBuyLowball, kOwned, false, "Worker_CantBuyHouseBecauseYouOwnIt"},
      {kCmdHouseBuy, kOwned, true, "Worker_CantBuyHotelBecauseYouOwnIt"},
      {kCmdHouseUpgrade, kOwned | kFullyUpgraded, false, "Worker_HouseAlreadyAtMaxUpgrade"},
      {kCmdHouseUpgrade, kOwned, true, "Worker_CantUpgradeHotel"},
      {kCmdHouseRepair, kOwned, false, "Worker_HouseNotDamaged"},
      {kCmdHouseInspect, kOwned | kInspected, false, "Worker_HouseAlreadyInspected"},
      {kCmdHouseInspect, kOwned, false, "Worker_CantInspectHouse"},
      {kCmdHousePermit, kOwned, false, "Worker_CantBuyPermit"},
      {kCmdHousePaint, kOwned, false, "Worker_CantPaintHouse"},
      {kCmdHouseLandscape, kOwned | kLandscaped, false, "Worker_HouseAlreadyLandscaped"},
      {kCmdHouseLandscape, kOwned, false, "Worker_CantLandscapeHouse"},
      {kCmdHouseRestore, kOwned, true, "Worker_CantRestoreHotel"},
      {kCmdHouseSell, kOwned, false, nullptr},
      {kCmdHouseUnlist, kOwned, true, nullptr},
      {kCmdHouseRepair, kOwned | kDamaged, true, nullptr},  // the hotel has no such button
      {kCmdHouseBuyOfferless, kForSale, false, "Worker_CantAffordHouse"},
      {kCmdHouseBuy, 0, true, "Worker_HotelNotForSale"},
      {kCmdHouseSell, kForSale, false, "Worker_NotTheOwnerOfHouse"},
      {3037, 0, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.id << " flags " << c.flags << (c.hotel ? " hotel" : ""));
    Build(c.flags, c.hotel);
    const char* topic = ChooseHouseRefusalTopic(c.id, *plot, c.hotel);
    if (c.topic == nullptr)
      EXPECT_EQ(topic, nullptr);
    else
      EXPECT_STREQ(topic, c.topic);
  }
}

TEST_F(DescribeTest, RefusedClickIsSpokenByTheWorkerAndSilentOnTutorialsWithTips) {
  CZekInfo talks;
  const char topics[] = "[Worker_NotTheOwnerOfHouse]\ntext1=Not ours.\n";
  ASSERT_TRUE(talks.Load(topics, static_cast<int32_t>(std::strlen(topics))));
  const struct {
    int level;
    bool tips;
    bool said;
  } cases[] = {{5, false, true}, {5, true, true}, {2, false, true}, {2, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << (c.tips ? " tips" : ""));
    // A one-line topic is used up once said: each case starts with fresh talks.
    g_TalkMgr.Term();
    ASSERT_TRUE(g_TalkMgr.AddGroup("Worker", talks));
    Build(0);
    SetLevel(0, c.level);
    g_TipMgr.SetTipsOn(c.tips);
    Select(plot->Index);
    ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(13));
    // The worker is reinitialised each case, so talking from the previous case cannot count.
    g_Worker.Term();
    ASSERT_TRUE(g_Worker.Init(kPersonWorker, true));
    // The return value is whether the worker spoke, and it must match IsTalking.
    EXPECT_EQ(g_Bar.GetMenuMgr().GetMenu()->OnRefusedClick(kCmdHouseSell), c.said);
    EXPECT_EQ(g_Worker.IsTalking(), c.said);
    if (c.said) { EXPECT_STREQ(g_Worker.GetTopicName(), "Worker_NotTheOwnerOfHouse"); }
  }
  g_Worker.Term();
  g_TalkMgr.Term();
}

// The tutorial greys the house's actions after the purchase: a greyed upgrade button is not described
// with the text that invites a click; the house is described instead until the tutorial frees the button.
TEST_F(DescribeTest, AButtonTheTutorialGreysIsNotDescribedAsClickable) {
  const char strings[] =
      "[string]\nID=ZIS_HOUSE_22\nval=Click to upgrade this house.\n"
      "[string]\nID=ZIS_HOUSE_3\nval=Your house.\n";
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load(strings, static_cast<int32_t>(std::strlen(strings))));
  Build(kOwned);
  SetLevel(0, 2);
  Select(plot->Index);
  ASSERT_TRUE(g_Bar.GetMenuMgr().ShowMenu(13));
  CBarMenu* menu = g_Bar.GetMenuMgr().GetMenu();
  const CZekGuiCtrl* upgrade = gui->FindControl(kCmdHouseUpgrade);
  ASSERT_NE(upgrade, nullptr);
  ASSERT_EQ(upgrade->m_flags & kGuiDisabled, 0u);
  // The cursor is put on the upgrade button's centre, so UpdateHover picks it whenever the button
  // is enabled.
  g_nCursorX = upgrade->m_centreX;
  g_nCursorY = upgrade->m_centreY;
  auto described = [&](const char* text) {
    for (const DrawnText& t : texts)
      if (t.text == text) return true;
    return false;
  };
  const struct {
    const char* name;
    void (*step)();
    int hovered;
    bool clickable;
  } steps[] = {
      {"the rules allow it", [] {}, kCmdHouseUpgrade, true},
      {"the tutorial greys the house's actions", [] { TutDisableHouseActions(); }, 0, false},
      {"the tutorial frees the upgrade", [] { TutUnlockUpgrade(); }, kCmdHouseUpgrade, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    s.step();
    texts.clear();
    menu->UpdateHover();
    // While the tutorial greys the button, the hover reports 0 instead of the button, so the house
    // itself is described.
    EXPECT_EQ(menu->GetHoveredId(), s.hovered);
    if (s.clickable) {
      EXPECT_TRUE(described("Click to upgrade this house."));
    } else {
      EXPECT_FALSE(described("Click to upgrade this house."));
      // The house body is drawn in place of the upgrade invitation.
      EXPECT_TRUE(described("Your house."));
    }
  }
}

}  // namespace
