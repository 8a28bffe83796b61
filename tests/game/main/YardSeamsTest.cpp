// What a player sees round the yards narrowed to their houses' boxes, in the whole game on the shipped data:
// in play on casual map 1, the bungalows the map starts with and one the player builds through the menus on
// an empty lot of his; on the title, a bungalow the town's animation builds on a lot whose picture the plot
// in the row below redraws afterwards. The game composes the map under its sprites; there, round each
// narrowed yard, the rest of its lot and a pixel's ring outside it show the lawn's one green but for the
// plot's drive: no kerb of the bare lot, no trace of it in the grass round the lot.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "RouteDriver.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameFrame.h"
#include "game/app/StateFactory.h"
#include "game/play/CityMap.h"
#include "game/play/HouseJob.h"
#include "game/play/HouseModel.h"
#include "game/play/PlayState.h"
#include "game/play/Plot.h"
#include "game/play/Property.h"
#include "game/playui/LevelSignMgr.h"
#include "game/screens/EndlessState.h"
#include "game/screens/ModeState.h"
#include "game/screens/PopupTipState.h"
#include "game/screens/TitleMap.h"
#include "game/screens/TitleState.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/DDraw.h"
#include "tools/artgen/HouseRows.h"
#include "tools/artgen/Style.h"

namespace startup_test {
namespace {

// A player who plays offline and has passed career level 3 (casual opens).
const char kProfile[] =
    "[Net]\nNoCommunication=1\n"
    "[Misc]\nNumUsers=1\nDefaultUserGuid=5eed0000-0000-4000-8000-00000000ca5d\n"
    "[User0]\nName=Yards\nScoreName=\nGuid=5eed0000-0000-4000-8000-00000000ca5d\nAllLevelStatus=02221\n";
// Casual map 1: bungalows of the city's and of the player's, and two empty lots of his.
constexpr int kMap = 1;
constexpr int kMenuPlot = 9;
constexpr int kMenuConstructHouse = 10;
constexpr int kButtonConstruct = 3045;
constexpr int kButtonFirstHouse = 3061;
// The house the title's town builds below the bungalow: the farmhouse, whose yard is narrowed too.
constexpr int kFarmhouse = 2;
// The picture play and the title compose their map in, under the sprites: frame 1 of this set.
constexpr char kComposedMap[] = "GAME_DUMMY_MAPS";
constexpr uint32_t kLawn = uint32_t{style::kGrass.r} << 16 | uint32_t{style::kGrass.g} << 8 | style::kGrass.b;
// A plot's drive is 14 pixels wide about the plot's position.
constexpr int kDriveHalf = 7;

int Channel(DWORD pixel, DWORD mask) {
  if (mask == 0) return 0;
  int shift = 0, bits = 0;
  while (!(mask & (1u << shift))) ++shift;
  for (DWORD m = mask >> shift; m & 1u; m >>= 1) ++bits;
  const DWORD v = (pixel & mask) >> shift;
  return bits >= 8 ? static_cast<int>(v >> (bits - 8)) : static_cast<int>((v << (8 - bits)) | (v >> (2 * bits - 8)));
}

// The composed map as 0x00RRGGBB rows; empty when it is not there.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Picture ComposedMap() {
  Picture out;
  CZekImageSetMgr* sets = g_pMainScene != nullptr ? g_pMainScene->m_pImageSetMgr : nullptr;
  CZekFrameImage* frame = sets != nullptr ? sets->FindFrame(kComposedMap, 1) : nullptr;
  CDirSurf* s = frame != nullptr ? frame->m_pSurface : nullptr;
  if (s == nullptr || !s->IsValid() || s->GetBpp() < 16) return out;
  const auto* base = static_cast<const uint8_t*>(s->Lock(nullptr));
  if (base == nullptr) return out;
  const DDSURFACEDESC& d = s->GetDesc();
  const int bytes = s->GetBytesPerPixel();
  out.width = s->GetWidth();
  out.height = s->GetHeight();
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      DWORD v = 0;
      const uint8_t* at = base + static_cast<ptrdiff_t>(y) * d.lPitch + x * bytes;
      for (int i = 0; i < bytes; ++i) v |= static_cast<DWORD>(at[i]) << (8 * i);
      const auto& pf = d.ddpfPixelFormat;
      out.pixels.push_back(static_cast<uint32_t>(Channel(v, pf.dwRBitMask) << 16 | Channel(v, pf.dwGBitMask) << 8 |
                                                 Channel(v, pf.dwBBitMask)));
    }
  s->Unlock();
  return out;
}

// The pixels round the yard of a plot at (x, y) holding the model that show something else than the lawn:
// the lot and a pixel round it, less the yard (and the house rising above it) and the drive below it.
int Seams(const Picture& map, int x, int y, int model, const std::string& what) {
  const PlotBox yard = HouseYardOf(HouseRowOf(model));
  int seams = 0;
  for (int dy = kPlotLot.top - 1; dy <= kPlotLot.bottom + 1; ++dy)
    for (int dx = kPlotLot.left - 1; dx <= kPlotLot.right + 1; ++dx) {
      const bool inYard = dx >= yard.left && dx <= yard.right && dy <= yard.bottom;
      const bool drive = dx >= -kDriveHalf - 1 && dx < kDriveHalf && dy > yard.bottom;
      const int px = x + dx, py = y + dy;
      if (inYard || drive || px < 0 || py < 0 || px >= map.width || py >= map.height || map.At(px, py) == kLawn)
        continue;
      if (++seams <= 3)
        ADD_FAILURE() << what << " (model " << model << " at " << x << "," << y << "): the lawn at (" << px << ","
                      << py << ") shows 0x" << std::hex << map.At(px, py) << ", not the grass 0x" << kLawn << std::dec;
    }
  return seams;
}

class YardSeams : public RouteDriver {
protected:
  std::function<bool()> In(int state) {
    return [this, state] { return CurrentStateId() == state; };
  }
  // What a player does about what comes up on its own: the goals sign continued, a popup tip closed.
  void Answer() {
    if (idle < 20) return;
    if (SignShowing(kSignGoals)) ClickControl(kCmdSignGoalsContinue);
    if (CurrentStateId() == kStatePopupTip) ClickControl(kCmdPopupTipResume);
  }
  bool ToTheTitle() {
    return Launch(kProfile) && Until("the title", 600, In(kStateTitle), [this] {
             if (idle < 20) return;
             if (frames % 40 < 20)
               Click(512, 384);
             else
               Key(SDLK_SPACE);
           });
  }
};

TEST_F(YardSeams, InPlayTheBungalowsOfCasualMapOneAndOneBuiltThereMeetTheLawn) {
  ASSERT_TRUE(ToTheTitle());
  ASSERT_TRUE(Until("the mode box", 600, In(kStateMode), [this] { if (idle >= 20) ClickControl(kCmdTitleCasual); }));
  ASSERT_TRUE(Until("the map picker", 1200, In(kStateEndless),
                    [this] { if (idle >= 20) ClickControl(kCmdModeNewCasual); }));
  ASSERT_TRUE(Until("the play screen", 2400, In(kStatePlay),
                    [this] { if (idle >= 20) ClickControl(kCmdEndlessPlayFirst + kMap - 1); }));
  ASSERT_TRUE(Until("the level in play", 2400, [] { return SubState() == kSubPlaying && !SignShowing(kSignGoals); },
                    [this] { Answer(); }));
  auto narrowedPlots = [] {
    std::vector<int> plots;
    for (int i = 0; i < g_CityMap.GetPlotCount(); ++i)
      if (HouseYardNarrowed(HouseRowOf(g_CityMap.GetPlot(i)->Property.Model))) plots.push_back(i);
    return plots;
  };
  auto check = [&](const std::string& when) {
    const Picture map = ComposedMap();
    ASSERT_GT(map.width, 0) << "no composed map";
    for (int i : narrowedPlots()) {
      const CPlot& p = *g_CityMap.GetPlot(i);
      EXPECT_EQ(Seams(map, p.XMap, p.YMap, p.Property.Model, when + ", plot " + std::to_string(i + 1)), 0);
    }
  };
  ASSERT_GE(narrowedPlots().size(), 4u) << "casual map 1 starts with its bungalows";
  check("at the start");

  // A bungalow built on the player's own empty lot through the bar's menus.
  const int lot = FirstEmptyPlayerPlot();
  ASSERT_GE(lot, 0) << "casual map 1 gives the player no empty lot";
  ASSERT_TRUE(Until("a bungalow under construction", 1200, [] { return PlayerBuilding(); }, [this, lot] {
    Answer();
    if (idle < 10) return;
    const int menu = OpenMenu();
    if (menu == kMenuConstructHouse && ClickControl(kButtonFirstHouse)) return;
    const CPlot* selected = g_CityMap.GetSelectedPlot();
    if (menu == kMenuPlot && selected != nullptr && selected->Index == lot && ClickControl(kButtonConstruct)) return;
    ClickPlot(lot);
  }));
  ASSERT_TRUE(Until("the bungalow built", 4000, [lot] {
    const CPlot& p = *g_CityMap.GetPlot(lot);
    return p.Property.Model == kModelBungalow && !p.Job.IsActive();
  }, [this] { Answer(); }));
  for (int i = 0; i < 10; ++i) Frame();
  check("after the build");
  CloseWindow();
}

// On the title the plots' rectangles of two rows overlap: the row below reaches up over the foot of the lot
// above. A bungalow built above, then a house built below it, and the yard above still meets the lawn.
TEST_F(YardSeams, OnTheTitleABungalowTheTownBuildsKeepsItsYardWhenThePlotBelowIsRedrawn) {
  ASSERT_TRUE(ToTheTitle());
  ASSERT_TRUE(Until("the town built", 600, [] { return g_TitleMap.HasTown(); }));
  // The town's own events wait; the two plots' jobs are started as its generator starts them.
  for (int e = 0; e < kTitleEventCount; ++e) g_TitleMap.SetCountdown(e, 1 << 30);
  // A plot whose lot's foot lies in the rectangle of a plot in the row below.
  CTitlePlot* upper = nullptr;
  CTitlePlot* lower = nullptr;
  for (int i = 0; i < g_TitleMap.GetPlotCount() && upper == nullptr; ++i)
    for (int j = 0; j < g_TitleMap.GetPlotCount() && upper == nullptr; ++j) {
      CTitlePlot* a = g_TitleMap.GetPlot(i);
      CTitlePlot* b = g_TitleMap.GetPlot(j);
      const int foot = a->YMap + kPlotLot.bottom;
      if (b->YMap > a->YMap && b->YMap - 74 <= foot && std::abs(b->XMap - a->XMap) < 40) upper = a, lower = b;
    }
  ASSERT_NE(upper, nullptr) << "the title town has no plots one above the other";
  ASSERT_TRUE(Until("the two plots idle", 2400, [&] { return !upper->Job.IsActive() && !lower->Job.IsActive(); }));
  for (CTitlePlot* plot : {upper, lower}) {
    plot->Property = {.PlotIndex = plot->Index, .Model = 0, .Owner = 1};
    plot->SetState(kTitleStateIdle);
  }
  g_TitleMap.RequestRecompose();
  Frame();

  ASSERT_TRUE(g_TitleMap.Construct(upper, kModelBungalow));
  ASSERT_TRUE(Until("the bungalow built", 2400,
                    [&] { return upper->Property.Model == kModelBungalow && !upper->Job.IsActive(); }));
  EXPECT_EQ(Seams(ComposedMap(), upper->XMap, upper->YMap, kModelBungalow, "the bungalow built"), 0);
  ASSERT_TRUE(g_TitleMap.Construct(lower, kFarmhouse));
  ASSERT_TRUE(Until("the house below started", 2400, [&] { return lower->Job.Running; }));
  EXPECT_EQ(Seams(ComposedMap(), upper->XMap, upper->YMap, kModelBungalow, "the house below started"), 0);
  ASSERT_TRUE(Until("the house below built", 2400,
                    [&] { return lower->Property.Model == kFarmhouse && !lower->Job.IsActive(); }));
  const Picture map = ComposedMap();
  EXPECT_EQ(Seams(map, upper->XMap, upper->YMap, kModelBungalow, "the house below built"), 0);
  EXPECT_EQ(Seams(map, lower->XMap, lower->YMap, kFarmhouse, "the house below"), 0);
  CloseWindow();
}

}  // namespace
}  // namespace startup_test
