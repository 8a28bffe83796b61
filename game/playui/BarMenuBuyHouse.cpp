/*
 * Runs the buy-house bar menu: increase, decrease and buy buttons over a sprite number display
 * that holds the offer. CreateButtons picks the step from the house value, creates the display and
 * keeps its pointer and serial. OfferDisplay checks both against the main sprite list before any
 * command uses the display. Init, Reset and RemoveButtons drop the stored pointer, and
 * RemoveButtons also removes the display by id. GetBuyHouseOfferStep and StepBuyHouseOffer hold
 * the step table and the bounds and can be used without a menu.
 */
#include "game/playui/BarMenuBuyHouse.h"

#include <algorithm>
#include <cstdio>

#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteBase.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/PlotActions.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/SpriteNum.h"

namespace {

// Thresholds run in falling order as pairs of value and step. The first threshold the value
// reaches gives the step.
constexpr int kStepRows[][2] = {{500000, 10000}, {250000, 5000}, {100000, 2500}};
constexpr int kLowestStep = 1000;

constexpr int kUpperRowY = 687;
constexpr int kLowerRowY = 739;
constexpr int kIncreaseX = 498;
constexpr int kDecreaseX = 577;
constexpr int kBuyX = 498;
constexpr int kDisplayX = 656;
constexpr int kDisplayY = 687;
constexpr int kDisplayDepth = 10;
constexpr int kDisplayWidth = 7;
constexpr int kDisplaySpacing = 0;
constexpr uint32_t kDisplayFlags = kNumPrefixP | kNumSeparators | kNumCentred;  // 168
constexpr int kIconX = 83;
constexpr int kIconY = 67;

CZekSpriteList* MainSprites() {
  return g_pMainScene != nullptr && g_pMainScene->m_initialised ? g_pMainScene->m_pSpriteList : nullptr;
}

class CBarMenuBuyHouse final : public CBarMenu {
public:
  explicit CBarMenuBuyHouse(const BarMenuRow& row) : m_Row(row) {}

  const char* GetNameKey() const override { return m_Row.nameKey; }
  int GetTab() const override { return m_Row.tab; }

  bool Init(int id) override {
    // The pointer is dropped before base initialisation so a stale one is never used. The sprite
    // itself is removed by id in RemoveButtons.
    ForgetDisplay();
    return CBarMenu::Init(id);
  }

  void Reset() override {
    ForgetDisplay();
    CBarMenu::Reset();
  }

  // The offer on the display is the player's own, stepped up and down: made again, it would start over.
  uint64_t GetWatchedWorld() const override { return 0; }

  bool CreateButtons() override {
    RemoveButtons();
    const CProperty* property = GetSelectedProperty();
    if (property == nullptr || GetPlayGui() == nullptr) return false;
    const int value = property->GetValue(0);
    // The step follows the house value, not the current offer, so a 300000 house steps by 5000 at
    // any offer.
    m_nOfferStep = GetBuyHouseOfferStep(value);
    // The game's own buttons: hover without the hover sound.
    if (!AddButton(kCmdBuyHouseIncrease, kIncreaseX, kUpperRowY, "GAME_BAR_BUTTONS_INCREASE", false, true, 0) ||
        !AddButton(kCmdBuyHouseDecrease, kDecreaseX, kUpperRowY, "GAME_BAR_BUTTONS_DECREASE", false, true, 0) ||
        !AddButton(kCmdBuyHouseBuy, kBuyX, kLowerRowY, "GAME_BAR_BUTTONS_BUY", false, true, 0))
      return false;
    CSpriteNum* display =
        CreateSpriteNum(kBuyHouseOfferSpriteId, std::min(value, g_Player.GetMoney()), "GAME_BAR_NUMBERS_OFFER",
                        kDisplayX, kDisplayY, kDisplayDepth, kDisplayWidth, kDisplaySpacing, kDisplayFlags);
    if (display == nullptr) return false;
    m_pOfferDisplay = display;
    // The serial is kept beside the pointer so OfferDisplay can tell the same sprite from a
    // different one created at the same address.
    m_nOfferSerial = display->m_serial;
    return true;
  }

  void RemoveButtons() override {
    if (CZekGuiMgr* gui = GetPlayGui()) {
      gui->RemoveControlById(kCmdBuyHouseIncrease);
      gui->RemoveControlById(kCmdBuyHouseDecrease);
      gui->RemoveControlById(kCmdBuyHouseBuy);
    }
    // By id, so a display made before a rebuild (which forgets the field first) goes too.
    RemoveSpritesById(kBuyHouseOfferSpriteId, false);
    ForgetDisplay();
  }

  bool Describe() override {
    DrawBackground();
    const CProperty* property = GetSelectedProperty();
    if (property == nullptr) return true;
    char set[64];
    std::snprintf(set, sizeof(set), "GAME_BAR_HOUSES_MODELS_HOUSE%i", property->Model);
    DrawImage(set, property->Owner, kIconX, kIconY);
    return true;
  }

  bool OnCommand(int commandId) override {
    CPlot* plot = GetSelectedPlot();
    CSpriteNum* display = OfferDisplay();
    if (plot == nullptr || display == nullptr) return false;
    switch (commandId) {
      case kCmdBuyHouseIncrease:
      case kCmdBuyHouseDecrease: {
        // The display is the only place the offer is held; the menu keeps no other copy.
        int offer = static_cast<int>(display->GetValue());
        // The value is written back only on success, so a refused step leaves the display as it
        // was. The command is reported as handled either way.
        if (StepBuyHouseOffer(&offer, m_nOfferStep, g_Player.GetMoney(), commandId == kCmdBuyHouseIncrease))
          display->SetValue(offer);
        return true;
      }
      case kCmdBuyHouseBuy:
        OpenPlotBarMenu(plot, true);
        return true;
      default:
        return false;
    }
  }

private:
  void ForgetDisplay() {
    m_pOfferDisplay = nullptr;
    m_nOfferSerial = 0;
  }

  // The display while it is still listed and not on its way out.
  CSpriteNum* OfferDisplay() const {
    CZekSpriteList* list = MainSprites();
    // Three checks must all pass: the serial is still listed, the sprite found by that serial is
    // the stored one, and it is not flagged kSpriteRemove. Otherwise the result is null and the
    // command is refused.
    if (m_pOfferDisplay == nullptr || list == nullptr || !list->IsListed(m_nOfferSerial)) return nullptr;
    CZekSprite* sprite = list->FindInAllSprites(m_nOfferSerial);
    if (sprite != m_pOfferDisplay || (sprite->m_flags & kSpriteRemove) != 0) return nullptr;
    return m_pOfferDisplay;
  }

  const BarMenuRow& m_Row;
  CSpriteNum* m_pOfferDisplay = nullptr;
  // CreateButtons replaces this with the step for the house value; kLowestStep applies only until
  // then.
  int32_t m_nOfferStep = kLowestStep;
  uint32_t m_nOfferSerial = 0;
};

}  // namespace

int GetBuyHouseOfferStep(int value) {
  for (const auto& row : kStepRows)
    if (value >= row[0]) return row[1];
  return kLowestStep;
}

bool StepBuyHouseOffer(int* offer, int step, int money, bool increase) {
  if (offer == nullptr || step <= 0) return false;
  // The value is widened to 64 bits so that current + step cannot overflow before the bound
  // checks.
  const int64_t current = *offer;
  if (increase) {
    const int64_t next = current + step;
    // For example, offer 95000 with step 2500 and money 96000 gives 97500, which is above the
    // money, so the result is false and the offer is unchanged.
    if (next > kBuyHouseHighestOffer || next > money) return false;
    *offer = static_cast<int>(next);
    return true;
  }
  const int64_t next = current - step;
  // An offer at or below the floor cannot go down, and a step that would pass the floor is refused
  // rather than clamped. For example, 3000 minus 2500 gives 500, which is below 1000, so the
  // result is false.
  if (current <= kBuyHouseLowestOffer || next < kBuyHouseLowestOffer) return false;
  *offer = static_cast<int>(next);
  return true;
}

CBarMenu* CreateBarMenuBuyHouse(const BarMenuRow& row) { return new CBarMenuBuyHouse(row); }
