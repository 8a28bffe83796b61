#include "game/playui/BarMenuMaterialsDeliver.h"

#include "game/app/GameFormat.h"
#include "game/app/LocText.h"
#include "game/app/SoundCues.h"
#include "game/play/Player.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuMaterials.h"

namespace {

class CBarMenuMaterialsDeliver : public CBarMenu {
public:
  const char* GetNameKey() const override { return "GAME_BAR_MENUS_MATERIALSDELIVER"; }
  int GetTab() const override { return 3; }

  bool AttachMeters() override { return AttachMaterialsMeter(); }
  void RemoveMeters() override { RemoveMaterialsMeter(); }

  void UpdateHover() override {
    CBarMenu::UpdateHover();
    // Posted every frame the delivery is over; the play state drains the posts before the next frame,
    // so the switch happens once.
    if (!g_Player.GetDeliveryTimer().IsActive()) g_Bar.ShowMenu(kBarMenuMaterials, true);
  }

  bool Open() override {
    StartProgressSound(kCueDeliveringMaterials);
    return true;
  }

  bool Close() override {
    FadeProgressSound(kCueDeliveringMaterials,
                      g_Player.GetDeliveryTimer().IsActive() ? kDeliverFadeRunningMs : kDeliverFadeDoneMs);
    return true;
  }

  bool Describe() override {
    CBarMenu::Describe();
    DrawTitleKey("ZIS_GENERAL_MATERIALS");
    DrawResourceMeter("MATERIALS");
    DrawDeliveryCaption();
    return DrawIcon("GAME_BAR_MENUS_MATERIALS", 1);
  }

  // The slot this menu adds after the base's: the amount on its way.
  virtual bool DrawDeliveryCaption() {
    char amount[kNumberTextSize];
    if (!FormatNumber(amount, g_Player.GetDeliveryTimer().GetPayload(), ",")) amount[0] = '\0';
    char text[kLocTextMax + 1];
    FormatLocText(text, "ZIS_MATERIALS_DELIVER_1", static_cast<const char*>(amount));
    return DrawCaption(text);
  }
};

}  // namespace

CBarMenu* CreateBarMenuMaterialsDeliver(const BarMenuRow&) { return new CBarMenuMaterialsDeliver(); }
