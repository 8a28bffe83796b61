// The table of every named sprite logic in registration order, and its registration. Its rows come from
// every folder of the game, so it stands above them all.
#include "game/main/SpriteLogicTable.h"

#include "engine/graphics/ZekLogicMgr.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GenericLogics.h"
#include "game/screens/GlobeState.h"
#include "game/screens/LevelState.h"
#include "game/screens/MailState.h"
#include "game/screens/TitleHouseLogics.h"
#include "game/screens/TitleLogics.h"
#include "game/screens/TravelState.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelEndSign.h"
#include "game/play/Person.h"
#include "game/play/PlotLogics.h"
#include "game/playui/BarJobMeterLogic.h"
#include "game/playui/BarMenuResGetMeter.h"
#include "game/playui/BarTabFlashLogic.h"
#include "game/playui/BarTabs.h"
#include "game/playui/Effects.h"
#include "game/playui/LevelSignLogics.h"
#include "game/playui/PopupTips.h"
#include "game/playui/RadiusCircle.h"
#include "game/playui/TipArrow.h"
#include "game/playui/TopBar.h"

namespace {

// The array is sized by kSpriteLogicCount, and its 130 rows fill it exactly, so a row added here
// without raising that count will not compile. Each row pairs the name a sprite asks for with the
// function that drives it. A name is the key, not the function: several names share one function,
// such as DoNothing under "DoNothing", "TitleHousePriceLogic" and "GoalMiniLogic", or
// PlotFlowerLogic under "TitlePlotFlowerLogic". Either name then gives the same behaviour. The row
// order is the order RegisterSpriteLogics hands the logics to the scene.
const SpriteLogicEntry kSpriteLogics[kSpriteLogicCount] = {
    {"AniCycle", &AniCycle},
    {"DoNothing", &DoNothing},
    {"FadeInDoNothing", &FadeInDoNothing},
    {"AniCycleRemove", &AniCycleRemove},
    {"DoNothingRemove", &DoNothingRemove},
    {"AlphaCycle", &AlphaCycle},
    {"FlyingObjectLogic", &FlyingObjectLogic},
    {"DirectFlyingObjectLogic", &DirectFlyingObjectLogic},
    {"PopupHintLogic", &PopupHintLogic},
    {"PopupStaticHintLogic", &PopupStaticHintLogic},
    {"PopupCursorHintLogic", &PopupCursorHintLogic},
    {"AniAlphaForwardLogic", &AniAlphaForwardLogic},
    {"AniAlphaForwardCustomLogic", &AniAlphaForwardCustomLogic},
    {"FadeInOutSignLogic", &FadeInOutSignLogic},
    {"AttentionFlashLogic", &AttentionFlashLogic},
    {"AttentionContinueFlashLogic", &AttentionContinueFlashLogic},
    {"FlashLogic", &FlashLogic},
    {"TileFadeInLogic", &TileFadeInLogic},
    {"GenericZekFuncBaseTXYLogic", &GenericZekFuncBaseTXYLogic},
    {"AlphaTrailLogic", &AlphaTrailLogic},
    {"PopupPartyHintLogic", &PopupPartyHintLogic},
    {"DemolishCheatLogic", &DemolishCheatLogic},
    {"MenuButtonLogic", &MenuButtonLogic},
    {"LevelEndSignLogic", &LevelEndSignLogic},
    {"LevelEndBonusSignLogic", &LevelEndBonusSignLogic},
    {"LevelEndRatingLogic", &LevelEndRatingLogic},
    {"LevelRequestServerDataSign", &LevelRequestServerDataSign},
    {"LevelStarLogic", &LevelStarLogic},
    {"GameOverSignLogic", &GameOverSignLogic},
    {"ExplodeImagePiecesLogic", &ExplodeImagePiecesLogic},
    {"FireworksBallLogic", &FireworksBallLogic},
    {"PopupTipSignLogic", &PopupTipSignLogic},
    {"PopupTipArrowLogic", &PopupTipArrowLogic},
    {"PlotSelectionLogic", &PlotSelectionLogic},
    {"PlotHoverLogic", &PlotHoverLogic},
    {"PlotCollectRentAniLogic", &PlotCollectRentAniLogic},
    {"PlotSoldAniLogic", &PlotSoldAniLogic},
    {"PlotHardhatDriveLogic", &PlotHardhatDriveLogic},
    {"PlotFireworkLogic", &PlotFireworkLogic},
    {"PlotCompoundAniLogic", &PlotCompoundAniLogic},
    {"PlotStarLogic", &PlotStarLogic},
    {"PlotGlowLogic", &PlotGlowLogic},
    {"PlotRejectOfferAniLogic", &PlotRejectOfferAniLogic},
    {"PlotPaintGlowLogic", &PlotPaintGlowLogic},
    {"PlotFlowerLogic", &PlotFlowerLogic},
    {"PlotLandscapeGlowLogic", &PlotLandscapeGlowLogic},
    {"HouseJobLogic", &HouseJobLogic},
    {"HouseJobBarLogic", &HouseJobBarLogic},
    {"HouseStateLogic", &HouseStateLogic},
    {"HouseUpgradeLogic", &HouseUpgradeLogic},
    {"HouseWorkersLogic", &HouseWorkersLogic},
    {"HouseConstructLogic", &HouseConstructLogic},
    {"HouseDemolishLogic", &HouseDemolishLogic},
    {"HouseDemolishExploLogic", &HouseDemolishExploLogic},
    {"HousePriceLogic", &HousePriceLogic},
    {"HousePrimeLogic", &HousePrimeLogic},
    {"HouseInspectedLogic", &HouseInspectedLogic},
    {"HousePermitLogic", &HousePermitLogic},
    {"HouseDonateLogic", &HouseDonateLogic},
    {"HouseAddValueToEarningsLogic", &HouseAddValueToEarningsLogic},
    {"HouseAppealLogic", &HouseAppealLogic},
    {"HouseAppealRingLogic", &HouseAppealRingLogic},
    {"HousePaintLogic", &HousePaintLogic},
    {"HouseLandscapeLogic", &HouseLandscapeLogic},
    {"HouseTouchLogic", &HouseTouchLogic},
    {"HouseLightningLogic", &HouseLightningLogic},
    {"HouseAniLogic", &HouseAniLogic},
    {"HouseRestoreLogic", &HouseRestoreLogic},
    {"HouseSmokeLogic", &HouseSmokeLogic},
    {"BarMenuResGetMeterLogic", &BarMenuResGetMeterLogic},
    {"BarMenuJobMeterLogic", &BarMenuJobMeterLogic},
    {"BarMenuBankJobMeterLogic", &BarMenuBankJobMeterLogic},
    {"BarMenuTabFlashLogic", &BarMenuTabFlashLogic},
    {"BarTabHeaderLogic", &BarTabHeaderLogic},
    {"TipArrowLogic", &TipArrowLogic},
    {"PersonLogic", &PersonLogic},
    {"PersonBlinkLogic", &PersonBlinkLogic},
    {"PersonBubbleLogic", &PersonBubbleLogic},
    {"SignLogic", &SignLogic},
    {"SignPersonLogic", &SignPersonLogic},
    {"SignPersonBlinkLogic", &SignPersonBlinkLogic},
    {"SignButtonLogic", &SignButtonLogic},
    {"SignConfettiLogic", &SignConfettiLogic},
    {"SignRatingLogic", &SignRatingLogic},
    {"SignBalloonLogic", &SignBalloonLogic},
    {"SignStarBurstLogic", &SignStarBurstLogic},
    {"GlobeButtonGlowLogic", &GlobeButtonGlowLogic},
    {"GlobeCityNameIntroLogic", &GlobeCityNameIntroLogic},
    {"GlobeGiftLogic", &GlobeGiftLogic},
    {"TitlePersonLogic", &TitlePersonLogic},
    {"TitleHouseLogic", &TitleHouseLogic},
    {"TitleLogoLogic", &TitleLogoLogic},
    {"TitleCloudLogic", &TitleCloudLogic},
    {"TitlePlotCollectRentAniLogic", &TitlePlotCollectRentAniLogic},
    {"TitlePlotSoldAniLogic", &TitlePlotSoldAniLogic},
    {"TitlePlotHardhatDriveLogic", &TitlePlotHardhatDriveLogic},
    {"TitlePlotFireworkLogic", &TitlePlotFireworkLogic},
    {"TitlePlotStarLogic", &TitlePlotStarLogic},
    {"TitlePlotGlowLogic", &TitlePlotGlowLogic},
    {"TitleHouseStateLogic", &TitleHouseStateLogic},
    {"TitleHouseConstructLogic", &TitleHouseConstructLogic},
    {"TitleHouseDemolishLogic", &TitleHouseDemolishLogic},
    {"TitleHouseDemolishExploLogic", &TitleHouseDemolishExploLogic},
    {"TitleHousePriceLogic", &DoNothing},
    {"TitleHouseAppealLogic", &TitleHouseAppealLogic},
    {"TitleHousePaintLogic", &TitleHousePaintLogic},
    {"TitleHouseLandscapeLogic", &TitleHouseLandscapeLogic},
    {"TitleHouseAniLogic", &TitleHouseAniLogic},
    {"TitlePlotPaintGlowLogic", &TitlePlotPaintGlowLogic},
    {"TitlePlotFlowerLogic", &PlotFlowerLogic},
    {"TitlePlotLandscapeGlowLogic", &TitlePlotLandscapeGlowLogic},
    {"GoalMiniLogic", &DoNothing},
    {"GoalMiniBarLogic", &GoalMiniBarLogic},
    {"MailDialogLogic", &MailDialogLogic},
    {"TopBarDeadlineMeterLogic", &TopBarDeadlineMeterLogic},
    {"TopBarDeadlineBarLogic", &TopBarDeadlineBarLogic},
    {"TopBarDeadlineNotchLogic", &TopBarDeadlineNotchLogic},
    {"TopBarGoalCheckLogic", &TopBarGoalCheckLogic},
    {"TopBarSmileyLogic", &TopBarSmileyLogic},
    {"TopBarAppealFlowLogic", &TopBarAppealFlowLogic},
    {"RadiusCircleLogic", &RadiusCircleLogic},
    {"SpotlightLogic", &SpotlightLogic},
    {"EffectRainDropLogic", &EffectRainDropLogic},
    {"EffectSnowFlakeLogic", &EffectSnowFlakeLogic},
    {"LevelDialogLogic", &LevelDialogLogic},
    {"LevelGlowLogic", &LevelGlowLogic},
    {"TravelSpotLogic", &TravelSpotLogic},
    {"TravelSpotFlagLogic", &TravelSpotFlagLogic},
    {"TravelSpotNameLogic", &TravelSpotNameLogic},
    {"TravelPathLogic", &TravelPathLogic},
};

}  // namespace

// The rows live in a constant array with static storage, so the pointer stays good for the whole
// run. A caller may read rows 0 to kSpriteLogicCount - 1 in registration order, and must not write
// through it.
const SpriteLogicEntry* GetSpriteLogicTable() { return kSpriteLogics; }

// The count comes from walking every row once, in table order, and counting the AddLogic calls
// that return a non-null result. A failed row does not stop the walk, so the later rows are still
// offered. If two rows fail, the result is 128 and the other 128 logics are still registered. A
// caller can compare the result with kSpriteLogicCount to find out whether every name went in.
int RegisterSpriteLogics(CZekScene* scene) {
  // With no scene or no logic manager, the function returns 0 before any AddLogic call, so nothing
  // is registered and the scene is untouched.
  if (scene == nullptr || scene->m_pLogicMgr == nullptr) return 0;
  // This counts successes only; it starts at zero so that a scene whose manager turns every row
  // down also yields 0.
  int registered = 0;
  // The range-for runs over the fixed-size array itself, so it visits exactly kSpriteLogicCount
  // rows and needs no separate bound.
  for (const SpriteLogicEntry& entry : kSpriteLogics) {
    // Each row is a separate AddLogic call with flags 0, even where the function is the same as an
    // earlier row's, so a shared function is registered once per name. Only a non-null return
    // counts toward the result.
    if (scene->m_pLogicMgr->AddLogic(entry.function, entry.name, 0) != nullptr) ++registered;
  }
  // The number of rows the scene's logic manager accepted, from 0 up to kSpriteLogicCount.
  return registered;
}
