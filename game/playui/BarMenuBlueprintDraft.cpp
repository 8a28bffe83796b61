/*
 * Shows drafting progress while a blueprint is being drafted. It draws a meter sprite bound to the
 * player's drafting timer, a caption and title built from the model number the timer carries, and
 * the model's icon. Open starts the drafting sound loop and Close stops it, telling the cue
 * whether the timer is still running. Each frame, UpdateHover checks the timer and, once the timer
 * stops, queues the switch back to the blueprints menu.
 */
#include "game/playui/BarMenuBlueprintDraft.h"

#include "game/app/LocText.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/Player.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuBlueprintFamily.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/BarMenuResGetMeter.h"
#include "game/playui/BarMenuResShared.h"

namespace {

constexpr int32_t kMeterX = 634;
constexpr int32_t kMeterY = 715;

class CBarMenuBlueprintDraft final : public CBarMenu {
public:
  const char* GetNameKey() const override { return "GAME_BAR_MENUS_BLUEPRINTDRAFT"; }
  int GetTab() const override { return kBarMenuBlueprints; }

  // The meter sprite takes kBlueprintsMeterSpriteId, the same id RemoveMeters deletes by.
  bool AttachMeters() override {
    return AttachResourceMeter(kBlueprintsMeterSpriteId, kMeterX, kMeterY, "GAME_BAR_METERS_BLUEPRINTS",
                               &g_Player.GetDraftingTimer());
  }
  void RemoveMeters() override { RemoveSpritesById(kBlueprintsMeterSpriteId, true); }

  bool Describe() override {
    DrawBackground();
    DrawResourceMeter("BLUEPRINTS");
    // A model number outside the catalogue (a damaged save) gives no name and no icon.
    const int model = g_Player.GetDraftingTimer().GetPayload();
    char name[kBarModelNameMax + 1];
    GetBarModelName(model, name);
    char text[kLocTextMax + 1];
    FormatLocText(text, "ZIS_DRAFTING_BLUEPRINT", static_cast<const char*>(name));
    DrawCaption(text);
    FormatLocText(text, "ZIS_BLUEPRINTS", static_cast<const char*>(name));
    DrawTitle(text);
    char icon[64];
    if (GetModelIconSet(model, icon, sizeof(icon))) DrawIcon(icon, 1);
    return true;
  }

  void UpdateHover() override {
    // The base hover handling runs first, on every frame, even after the hand-back is queued.
    CBarMenu::UpdateHover();
    // Once: the queued command switches menus on a later message.
    if (!g_Player.GetDraftingTimer().IsActive() && !m_bHandedBack) {
      m_bHandedBack = true;
      g_Bar.ShowMenu(kBarMenuBlueprints, true);
    }
  }

  bool Open() override {
    OpenProgressLoop(kCueDraftingBlueprint);
    return true;
  }
  bool Close() override {
    CloseProgressLoop(kCueDraftingBlueprint, g_Player.GetDraftingTimer().IsActive());
    return true;
  }

private:
  bool m_bHandedBack = false;
};

}  // namespace

CBarMenu* CreateBarMenuBlueprintDraft(const BarMenuRow&) { return new CBarMenuBlueprintDraft(); }
