/*
 * Runs the workers menu: three hire buttons read their packs from the player's worker options.
 * Hovering redraws the panel, either for the hovered pack or as a general text. A successful hire
 * switches the bar to the hire-progress menu. With a working workshop, every button uses the
 * discount image set and the general text gains the workshop note.
 */
#include "game/playui/BarMenuWorkers.h"

#include <cstdio>
#include <cstring>

#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/LocText.h"
#include "game/app/SoundCues.h"
#include "game/play/CityMap.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/BarMenuResShared.h"

namespace {

constexpr int kOptions = 3;
constexpr int kFirstX = 515;
constexpr int kStepX = 110;
constexpr int kButtonY = 704;
// The workshop halves the price and the time of every pack.
constexpr int kModelWorkshop = 8;
constexpr int kDiscountNoteMax = 100;

bool HasWorkshop() { return g_CityMap.PlayerHasWorkingModel(kModelWorkshop); }

class CBarMenuWorkers final : public CBarMenu {
public:
  const char* GetNameKey() const override { return "GAME_BAR_MENUS_WORKERS"; }
  int GetTab() const override { return kBarMenuWorkers; }

  bool CreateButtons() override {
    RemoveButtons();
    if (GetPlayGui() == nullptr) return false;
    // Example: option 1 with a workshop gives "GAME_BAR_RES_BUTTONS_WORKERS_WORK2_DISCOUNT",
    // placed at x 625.
    const char* suffix = HasWorkshop() ? "_DISCOUNT" : "";
    for (int option = 0; option < kOptions; ++option) {
      CPurchaseOption row;
      // Stops at the first missing option or failed button; any buttons already added stay.
      if (!g_Player.GetWorkerOption(option, &row)) return false;
      char set[64];
      std::snprintf(set, sizeof(set), "GAME_BAR_RES_BUTTONS_WORKERS_WORK%i%s", option + 1, suffix);
      if (!AddButton(kBarCmdHireWorkers1 + option, kFirstX + kStepX * option, kButtonY, set,
                     !g_Player.CanHireWorkers(option), false, 0))
        return false;
    }
    return true;
  }

  void RemoveButtons() override {
    if (CZekGuiMgr* gui = GetPlayGui())
      for (int id = kBarCmdHireWorkers1; id <= kBarCmdHireWorkers3; ++id) gui->RemoveControlById(id);
  }

  bool Describe() override {
    DrawBackground();
    // Any hover that is not a hire button (no hover, or another control) gives a negative or too
    // large option, and so the general text.
    const int option = m_nHoveredId - kBarCmdHireWorkers1;
    if (option >= 0 && option < kOptions)
      DescribeOption(option);
    else
      DescribeGeneral();
    return true;
  }

  bool OnCommand(int commandId) override {
    const int option = commandId - kBarCmdHireWorkers1;
    if (option < 0 || option >= kOptions) return false;
    // A failed hire still counts as handled; only a successful one opens the hire-progress menu.
    if (g_Player.HireWorkers(option)) g_Bar.ShowMenu(kBarMenuWorkersHire, true);
    return true;
  }

  bool OnButtonHover(int) override {
    Redraw();
    return true;
  }

  bool OnRefusedClick(int) override {
    // A click on a disabled button makes the worker say the topic; when the worker does not speak,
    // the bad-click sound plays instead.
    if (AreRefusedClicksSilent()) return true;
    if (!g_Worker.SayTopic("Worker_CantBuyWorkers", 0, false)) PlaySoundBadBarButtonClick();
    return true;
  }

private:
  void DrawTitleAndIcon() {
    DrawTitleKey("ZIS_GENERAL_WORKERS");
    DrawIcon(GetNameKey(), 1);
  }

  void DescribeGeneral() {
    DrawTitleAndIcon();
    // The buffer is twice the text size so the note can be appended after the first text; the
    // snprintf is bounded by the space left.
    char body[2 * (kLocTextMax + 1)];
    CopyLocText(body, "ZIS_WORKERS_1");
    if (HasWorkshop()) {
      char note[kDiscountNoteMax + 1];
      GetLocText("ZIS_WORKERS_2", note, sizeof(note), "");
      std::snprintf(body + std::strlen(body), sizeof(body) - std::strlen(body), " %s", note);
    }
    DrawBody(body);
    char text[kLocTextMax + 1];
    // The closing line looks only at the smallest pack, option 0.
    FormatLocText(text, g_Player.CanHireWorkers(0) ? "ZIS_WORKERS_3" : "ZIS_WORKERS_4");
    DrawDescription(text);
  }

  void DescribeOption(int option) {
    DrawTitleAndIcon();
    CPurchaseOption row;
    if (!g_Player.GetWorkerOption(option, &row)) return;
    DrawCostMoney(1, row.cost, g_Player.GetMoney() >= row.cost);
    char text[kLocTextMax + 1];
    // A pack of one worker takes the texts without a count; larger packs pass the amount.
    const bool one = row.amount == 1;
    if (g_Player.CanHireWorkers(option)) {
      if (one)
        FormatLocText(text, "ZIS_WORKERS_5");
      else
        FormatLocText(text, "ZIS_WORKERS_6", row.amount);
    } else {
      if (one)
        FormatLocText(text, "ZIS_WORKERS_7");
      else
        FormatLocText(text, "ZIS_WORKERS_8", row.amount);
    }
    DrawDescription(text);
  }
};

}  // namespace

CBarMenu* CreateBarMenuWorkers(const BarMenuRow&) { return new CBarMenuWorkers(); }
