// The table of every named sprite logic in registration order, and its registration. Its rows come from
// every folder of the game, so it stands above them all.
#include "game/app/SpriteLogics.h"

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

const SpriteLogicEntry kSpriteLogics[kSpriteLogicCount] = {
    {"AniCycle", &AniCycle, false},
    {"DoNothing", &DoNothing, false},
    {"FadeInDoNothing", &FadeInDoNothing, false},
    {"AniCycleRemove", &AniCycleRemove, false},
    {"DoNothingRemove", &DoNothingRemove, false},
    {"AlphaCycle", &AlphaCycle, false},
    {"FlyingObjectLogic", &FlyingObjectLogic, false},
    {"DirectFlyingObjectLogic", &DirectFlyingObjectLogic, false},
    {"PopupHintLogic", &PopupHintLogic, false},
    {"PopupStaticHintLogic", &PopupStaticHintLogic, false},
    {"PopupCursorHintLogic", &PopupCursorHintLogic, false},
    {"AniAlphaForwardLogic", &AniAlphaForwardLogic, false},
    {"AniAlphaForwardCustomLogic", &AniAlphaForwardCustomLogic, false},
    {"FadeInOutSignLogic", &FadeInOutSignLogic, false},
    {"AttentionFlashLogic", &AttentionFlashLogic, false},
    {"AttentionContinueFlashLogic", &AttentionContinueFlashLogic, false},
    {"FlashLogic", &FlashLogic, false},
    {"TileFadeInLogic", &TileFadeInLogic, false},
    {"GenericZekFuncBaseTXYLogic", &GenericZekFuncBaseTXYLogic, false},
    {"AlphaTrailLogic", &AlphaTrailLogic, false},
    {"PopupPartyHintLogic", &PopupPartyHintLogic, false},
    {"DemolishCheatLogic", &DemolishCheatLogic, false},
    {"MenuButtonLogic", &MenuButtonLogic, false},
    {"LevelEndSignLogic", &LevelEndSignLogic, false},
    {"LevelEndBonusSignLogic", &LevelEndBonusSignLogic, false},
    {"LevelEndRatingLogic", &LevelEndRatingLogic, false},
    {"LevelRequestServerDataSign", &LevelRequestServerDataSign, false},
    {"LevelStarLogic", &LevelStarLogic, false},
    {"GameOverSignLogic", &GameOverSignLogic, false},
    {"ExplodeImagePiecesLogic", &ExplodeImagePiecesLogic, false},
    {"FireworksBallLogic", &FireworksBallLogic, false},
    {"PopupTipSignLogic", &PopupTipSignLogic, false},
    {"PopupTipArrowLogic", &PopupTipArrowLogic, false},
    {"PlotSelectionLogic", &PlotSelectionLogic, false},
    {"PlotHoverLogic", &PlotHoverLogic, false},
    {"PlotCollectRentAniLogic", &PlotCollectRentAniLogic, false},
    {"PlotSoldAniLogic", &PlotSoldAniLogic, false},
    {"PlotHardhatDriveLogic", &PlotHardhatDriveLogic, false},
    {"PlotFireworkLogic", &PlotFireworkLogic, false},
    {"PlotCompoundAniLogic", &PlotCompoundAniLogic, false},
    {"PlotStarLogic", &PlotStarLogic, false},
    {"PlotGlowLogic", &PlotGlowLogic, false},
    {"PlotRejectOfferAniLogic", &PlotRejectOfferAniLogic, false},
    {"PlotPaintGlowLogic", &PlotPaintGlowLogic, false},
    {"PlotFlowerLogic", &PlotFlowerLogic, false},
    {"PlotLandscapeGlowLogic", &PlotLandscapeGlowLogic, false},
    {"HouseJobLogic", &HouseJobLogic, false},
    {"HouseJobBarLogic", &HouseJobBarLogic, false},
    {"HouseStateLogic", &HouseStateLogic, false},
    {"HouseUpgradeLogic", &HouseUpgradeLogic, false},
    {"HouseWorkersLogic", &HouseWorkersLogic, false},
    {"HouseConstructLogic", &HouseConstructLogic, false},
    {"HouseDemolishLogic", &HouseDemolishLogic, false},
    {"HouseDemolishExploLogic", &HouseDemolishExploLogic, false},
    {"HousePriceLogic", &HousePriceLogic, false},
    {"HousePrimeLogic", &HousePrimeLogic, false},
    {"HouseInspectedLogic", &HouseInspectedLogic, false},
    {"HousePermitLogic", &HousePermitLogic, false},
    {"HouseDonateLogic", &HouseDonateLogic, false},
    {"HouseAddValueToEarningsLogic", &HouseAddValueToEarningsLogic, false},
    {"HouseAppealLogic", &HouseAppealLogic, false},
    {"HouseAppealRingLogic", &HouseAppealRingLogic, false},
    {"HousePaintLogic", &HousePaintLogic, false},
    {"HouseLandscapeLogic", &HouseLandscapeLogic, false},
    {"HouseTouchLogic", &HouseTouchLogic, false},
    {"HouseLightningLogic", &HouseLightningLogic, false},
    {"HouseAniLogic", &HouseAniLogic, false},
    {"HouseRestoreLogic", &HouseRestoreLogic, false},
    {"HouseSmokeLogic", &HouseSmokeLogic, false},
    {"BarMenuResGetMeterLogic", &BarMenuResGetMeterLogic, false},
    {"BarMenuJobMeterLogic", &BarMenuJobMeterLogic, false},
    {"BarMenuBankJobMeterLogic", &BarMenuBankJobMeterLogic, false},
    {"BarMenuTabFlashLogic", &BarMenuTabFlashLogic, false},
    {"BarTabHeaderLogic", &BarTabHeaderLogic, false},
    {"TipArrowLogic", &TipArrowLogic, false},
    {"PersonLogic", &PersonLogic, false},
    {"PersonBlinkLogic", &PersonBlinkLogic, false},
    {"PersonBubbleLogic", &PersonBubbleLogic, false},
    {"SignLogic", &SignLogic, false},
    {"SignPersonLogic", &SignPersonLogic, false},
    {"SignPersonBlinkLogic", &SignPersonBlinkLogic, false},
    {"SignButtonLogic", &SignButtonLogic, false},
    {"SignConfettiLogic", &SignConfettiLogic, false},
    {"SignRatingLogic", &SignRatingLogic, false},
    {"SignBalloonLogic", &SignBalloonLogic, false},
    {"SignStarBurstLogic", &SignStarBurstLogic, false},
    {"GlobeButtonGlowLogic", &GlobeButtonGlowLogic, false},
    {"GlobeCityNameIntroLogic", &GlobeCityNameIntroLogic, false},
    {"GlobeGiftLogic", &GlobeGiftLogic, false},
    {"TitlePersonLogic", &TitlePersonLogic, false},
    {"TitleHouseLogic", &TitleHouseLogic, false},
    {"TitleLogoLogic", &TitleLogoLogic, false},
    {"TitleCloudLogic", &TitleCloudLogic, false},
    {"TitlePlotCollectRentAniLogic", &TitlePlotCollectRentAniLogic, false},
    {"TitlePlotSoldAniLogic", &TitlePlotSoldAniLogic, false},
    {"TitlePlotHardhatDriveLogic", &TitlePlotHardhatDriveLogic, false},
    {"TitlePlotFireworkLogic", &TitlePlotFireworkLogic, false},
    {"TitlePlotStarLogic", &TitlePlotStarLogic, false},
    {"TitlePlotGlowLogic", &TitlePlotGlowLogic, false},
    {"TitleHouseStateLogic", &TitleHouseStateLogic, false},
    {"TitleHouseConstructLogic", &TitleHouseConstructLogic, false},
    {"TitleHouseDemolishLogic", &TitleHouseDemolishLogic, false},
    {"TitleHouseDemolishExploLogic", &TitleHouseDemolishExploLogic, false},
    {"TitleHousePriceLogic", &DoNothing, false},
    {"TitleHouseAppealLogic", &TitleHouseAppealLogic, false},
    {"TitleHousePaintLogic", &TitleHousePaintLogic, false},
    {"TitleHouseLandscapeLogic", &TitleHouseLandscapeLogic, false},
    {"TitleHouseAniLogic", &TitleHouseAniLogic, false},
    {"TitlePlotPaintGlowLogic", &TitlePlotPaintGlowLogic, false},
    {"TitlePlotFlowerLogic", &PlotFlowerLogic, false},
    {"TitlePlotLandscapeGlowLogic", &TitlePlotLandscapeGlowLogic, false},
    {"GoalMiniLogic", &DoNothing, false},
    {"GoalMiniBarLogic", &GoalMiniBarLogic, false},
    {"MailDialogLogic", &MailDialogLogic, false},
    {"TopBarDeadlineMeterLogic", &TopBarDeadlineMeterLogic, false},
    {"TopBarDeadlineBarLogic", &TopBarDeadlineBarLogic, false},
    {"TopBarDeadlineNotchLogic", &TopBarDeadlineNotchLogic, false},
    {"TopBarGoalCheckLogic", &TopBarGoalCheckLogic, false},
    {"TopBarSmileyLogic", &TopBarSmileyLogic, false},
    {"TopBarAppealFlowLogic", &TopBarAppealFlowLogic, false},
    {"RadiusCircleLogic", &RadiusCircleLogic, false},
    {"SpotlightLogic", &SpotlightLogic, false},
    {"EffectRainDropLogic", &EffectRainDropLogic, false},
    {"EffectSnowFlakeLogic", &EffectSnowFlakeLogic, false},
    {"LevelDialogLogic", &LevelDialogLogic, false},
    {"LevelGlowLogic", &LevelGlowLogic, false},
    {"TravelSpotLogic", &TravelSpotLogic, false},
    {"TravelSpotFlagLogic", &TravelSpotFlagLogic, false},
    {"TravelSpotNameLogic", &TravelSpotNameLogic, false},
    {"TravelPathLogic", &TravelPathLogic, false},
};

}  // namespace

uint32_t PendingSpriteLogic(CZekSprite*) { return 1; }

const SpriteLogicEntry* GetSpriteLogicTable() { return kSpriteLogics; }

int RegisterSpriteLogics(CZekScene* scene) {
  if (scene == nullptr || scene->m_pLogicMgr == nullptr) return 0;
  int registered = 0;
  for (const SpriteLogicEntry& entry : kSpriteLogics) {
    if (scene->m_pLogicMgr->AddLogic(entry.function, entry.name, 0) != nullptr) ++registered;
  }
  return registered;
}
