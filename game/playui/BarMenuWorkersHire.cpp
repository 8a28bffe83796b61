/*
 * Shows the hire-progress menu: a meter sprite on the player's training timer, the number in
 * training, and the training sound loop between Open and Close. While the menu is open, each hover
 * update checks the timer. Once the timer has stopped, it asks the bar for the workers menu.
 */
#include "game/playui/BarMenuWorkersHire.h"

#include "game/app/LocText.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/play/Player.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/BarMenuResGetMeter.h"
#include "game/playui/BarMenuResShared.h"

namespace {

constexpr int32_t kMeterX = 635;
constexpr int32_t kMeterY = 715;

class CBarMenuWorkersHire final : public CBarMenu {
public:
  const char* GetNameKey() const override { return "GAME_BAR_MENUS_WORKERSHIRE"; }
  int GetTab() const override { return kBarMenuWorkers; }

  bool AttachMeters() override {
    return AttachResourceMeter(kWorkersMeterSpriteId, kMeterX, kMeterY, "GAME_BAR_METERS_WORKERS",
                               &g_Player.GetTrainingTimer());
  }
  void RemoveMeters() override { RemoveSpritesById(kWorkersMeterSpriteId, true); }

  bool Describe() override {
    DrawBackground();
    DrawTitleKey("ZIS_GENERAL_WORKERS");
    DrawResourceMeter("WORKERS");
    DrawHireCaption();
    DrawIcon("GAME_BAR_MENUS_WORKERS", 1);
    return true;
  }

  // The number of workers in training.
  virtual bool DrawHireCaption() {
    // The timer's payload is the number in training: 1 takes the singular text, and any other
    // count, 0 included, takes the counted one.
    const int workers = g_Player.GetTrainingTimer().GetPayload();
    char text[kLocTextMax + 1];
    if (workers == 1)
      FormatLocText(text, "ZIS_WORKERS_HIRE_1");
    else
      FormatLocText(text, "ZIS_WORKERS_HIRE_2", workers);
    return DrawCaption(text);
  }

  void UpdateHover() override {
    CBarMenu::UpdateHover();
    // Once: the queued command switches menus on a later message, and the frames until then must not
    // queue it again.
    if (!g_Player.GetTrainingTimer().IsActive() && !m_bHandedBack) {
      m_bHandedBack = true;
      g_Bar.ShowMenu(kBarMenuWorkers, true);
    }
  }

  bool Open() override {
    OpenProgressLoop(kCueTrainingWorkers);
    return true;
  }
  bool Close() override {
    // Close tells the loop whether training is still running.
    CloseProgressLoop(kCueTrainingWorkers, g_Player.GetTrainingTimer().IsActive());
    return true;
  }

private:
  // Set on the first hand-back and never cleared here, so one instance queues the workers menu at
  // most once.
  bool m_bHandedBack = false;
};

}  // namespace

CBarMenu* CreateBarMenuWorkersHire(const BarMenuRow&) { return new CBarMenuWorkersHire(); }
