/*
 * The materials bar menu: one buy button for each purchase option the player offers, a description
 * of the hovered option or a general text, and the deliver menu after a successful buy. Refused
 * clicks are answered by the worker, or by a sound when the worker says nothing. The free
 * functions check the discount and make or remove the delivery meter sprite.
 */
#include "game/playui/BarMenuMaterials.h"

#include <cstdio>
#include <cstring>

#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameFormat.h"
#include "game/app/LocText.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/CityMap.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMeterSprite.h"
#include "game/playui/TipMgr.h"

namespace {

// Option i sits at x = 419 + 84 i, so option 2 is at 587.
constexpr int kButtonX = 419;
constexpr int kButtonStep = 84;
constexpr int kButtonY = 704;
// The player owning a working model 9 or 19 gives the discount images and text.
constexpr int kSawmillModel = 9;
constexpr int kRecyclingModel = 19;
constexpr int kDiscountTextMax = 59;

bool IsOptionCommand(int id) { return id >= kMaterialsCmdFirst && id < kMaterialsCmdFirst + kMaterialsOptionCount; }

class CBarMenuMaterials final : public CBarMenu {
public:
  const char* GetNameKey() const override { return "GAME_BAR_MENUS_MATERIALS"; }
  int GetTab() const override { return 3; }

  // Stops at the first option that GetMaterialsOption refuses; a failed AddButton fails the whole
  // menu. In a tutorial only option 0 can be enabled. Option 0 with the discount uses
  // "GAME_BAR_RES_BUTTONS_MATERIALS_MAT1_DISCOUNT".
  bool CreateButtons() override {
    const bool discount = HasMaterialsDiscount();
    const bool tutorial = CLevelMgr::IsTutorialLevel();
    CPurchaseOption row;
    for (int option = 0; option < kMaterialsOptionCount && g_Player.GetMaterialsOption(option, &row); ++option) {
      char set[64];
      std::snprintf(set, sizeof(set), "GAME_BAR_RES_BUTTONS_MATERIALS_MAT%i%s", option + 1,
                    discount ? "_DISCOUNT" : "");
      const bool disabled = !g_Player.CanBuyMaterials(option) || (tutorial && option > 0);
      if (!AddButton(kMaterialsCmdFirst + option, kButtonX + kButtonStep * option, kButtonY, set, disabled, false,
                     0))
        return false;
    }
    return true;
  }

  // Removes every possible option id, whatever number were made.
  void RemoveButtons() override {
    CZekGuiMgr* gui = GetPlayGui();
    if (gui == nullptr) return;
    for (int option = 0; option < kMaterialsOptionCount; ++option) gui->RemoveControlById(kMaterialsCmdFirst + option);
  }

  bool AttachMeters() override { return AttachMaterialsMeter(); }
  void RemoveMeters() override { RemoveMaterialsMeter(); }

  // Redraws so that Describe follows the hovered option.
  bool OnButtonHover(int) override {
    Redraw();
    return true;
  }

  // Any option command is used up even when the buy fails; only a success opens the deliver menu.
  bool OnCommand(int id) override {
    if (!IsOptionCommand(id)) return false;
    if (g_Player.BuyMaterials(id - kMaterialsCmdFirst)) g_Bar.ShowMenu(kBarMenuMaterialsDeliver, true);
    return true;
  }

  // With tutorial tips on, a refusal says nothing. In a tutorial, option 0 still gets the general
  // topic.
  bool OnRefusedClick(int id) override {
    const bool tutorial = CLevelMgr::IsTutorialLevel();
    if (tutorial && AreTutorialTipsOn()) return true;
    const char* topic = tutorial && id != kMaterialsCmdFirst ? "Worker_CantBuyMaterialsOnTutorial"
                                                             : "Worker_CantBuyMaterials";
    if (!g_Worker.SayTopic(topic, 0, false)) PlaySoundBadBarButtonClick();
    return true;
  }

  bool Describe() override {
    CBarMenu::Describe();
    DrawTitleKey("ZIS_GENERAL_MATERIALS");
    DrawIcon(GetNameKey(), 1);
    const int hovered = GetHoveredId();
    CPurchaseOption row;
    if (IsOptionCommand(hovered) && g_Player.GetMaterialsOption(hovered - kMaterialsCmdFirst, &row)) {
      const int option = hovered - kMaterialsCmdFirst;
      DrawCostMoney(1, row.cost, g_Player.GetMoney() >= row.cost);
      char amount[kNumberTextSize];
      char cost[kMoneyTextSize];
      // A failed format leaves an empty string rather than a partial one.
      if (!FormatNumber(amount, row.amount, ",")) amount[0] = '\0';
      if (!FormatMoney(cost, row.cost)) cost[0] = '\0';
      char text[kLocTextMax + 1];
      FormatLocText(text, g_Player.CanBuyMaterials(option) ? "ZIS_MATERIALS_5" : "ZIS_MATERIALS_6",
                    static_cast<const char*>(amount), static_cast<const char*>(cost));
      return DrawDescription(text);
    }
    // Holds up to kLocTextMax characters of text, a space, up to 59 characters of discount text
    // and the terminator.
    char body[kLocTextMax + kDiscountTextMax + 2];
    GetLocText("ZIS_MATERIALS_1", body, kLocTextMax + 1, "");
    if (HasMaterialsDiscount()) {
      char discount[kDiscountTextMax + 1];
      GetLocText("ZIS_MATERIALS_2", discount, sizeof(discount), "");
      std::snprintf(body + std::strlen(body), sizeof(body) - std::strlen(body), " %s", discount);
    }
    DrawBody(body);
    char text[kLocTextMax + 1];
    // The closing line depends only on whether option 0 can be bought.
    FormatLocText(text, g_Player.CanBuyMaterials(0) ? "ZIS_MATERIALS_3" : "ZIS_MATERIALS_4");
    return DrawDescription(text);
  }
};

}  // namespace

CBarMenu* CreateBarMenuMaterials(const BarMenuRow&) { return new CBarMenuMaterials(); }

bool HasMaterialsDiscount() {
  return g_CityMap.PlayerHasWorkingModel(kSawmillModel) || g_CityMap.PlayerHasWorkingModel(kRecyclingModel);
}

// False when the meter sprite could not be made; the meter reads the player's delivery timer.
bool AttachMaterialsMeter() {
  return CreateBarResMeter(kMaterialsMeterSpriteId, kMaterialsMeterX, kMaterialsMeterY, "GAME_BAR_METERS_MATERIALS",
                           &g_Player.GetDeliveryTimer()) != nullptr;
}

void RemoveMaterialsMeter() { RemoveSpritesById(kMaterialsMeterSpriteId, true); }
