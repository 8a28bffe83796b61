/*
 * Runs the paint menu for the selected property. CreateButtons lays out eight colour buttons and
 * BACK from kButtons, and disables the button of the property's current colour. A colour command
 * starts a paint job on the selected plot and reopens the plot's bar menu; BACK shows the house
 * menu. Describe draws the property's title, model picture, rent and value, and the paint cost
 * while a colour is hovered. It then adds a body chosen by PaintMenuBodyKey. Every method reads
 * the selected plot again, so the menu keeps no state of its own.
 */
#include "game/playui/BarMenuPaint.h"

#include <cstdio>
#include <iterator>

#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/PlotActions.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuMgr.h"
#include "game/playui/TipMgr.h"

namespace {

constexpr int kButtonY = 704;
constexpr int kButtonWiden = 5;
constexpr int kNameMax = 127;
// A house that has never been painted gains this much appeal from its first coat.
constexpr int kFirstCoatAppeal = 5;

struct PaintButton {
  int command;
  const char* imageSet;
  int x;
};
// Colour buttons stand 70 pixels apart, and each command is its colour plus 3410 (3415 is colour
// 5). BACK is not in the colour range, so it is never disabled as the current colour.
constexpr PaintButton kButtons[] = {
    {3411, "GAME_BAR_BUTTONS_PAINTCOLORS_COLORBROWN", 345},
    {3412, "GAME_BAR_BUTTONS_PAINTCOLORS_COLORLIGHTBLUE", 415},
    {3413, "GAME_BAR_BUTTONS_PAINTCOLORS_COLORPINK", 485},
    {3414, "GAME_BAR_BUTTONS_PAINTCOLORS_COLORORANGE", 555},
    {3415, "GAME_BAR_BUTTONS_PAINTCOLORS_COLORRED", 625},
    {3416, "GAME_BAR_BUTTONS_PAINTCOLORS_COLORYELLOW", 695},
    {3417, "GAME_BAR_BUTTONS_PAINTCOLORS_COLORGREEN", 765},
    {3418, "GAME_BAR_BUTTONS_PAINTCOLORS_COLORBLUE", 835},
    {kPaintCmdBack, "GAME_BAR_BUTTONS_BACK", 905},
};
// Adding a colour to kMaxPaintColor without adding a button here stops the build.
static_assert(std::size(kButtons) == kMaxPaintColor + 1, "one button per colour and BACK");

bool IsColourCommand(int id) { return id >= kPaintCmdFirstColour && id <= kPaintCmdLastColour; }
// Maps a colour command to its colour, for example 3411 to 1 and 3418 to 8. The result only has
// meaning for ids that pass IsColourCommand.
int ColourOf(int id) { return id - (kPaintCmdFirstColour - 1); }

class CBarMenuPaint final : public CBarMenu {
public:
  const char* GetNameKey() const override { return "GAME_BAR_MENUS_PAINT"; }
  int GetTab() const override { return 5; }

  bool CreateButtons() override {
    RemoveButtons();
    if (GetPlayGui() == nullptr) return false;
    // Without a selected plot the menu stays empty and takes no commands.
    const CProperty* property = GetSelectedProperty();
    if (property == nullptr) return true;
    for (const PaintButton& b : kButtons) {
      // A damaged colour outside 1..8 matches no button, so all stay enabled.
      const bool current = IsColourCommand(b.command) && ColourOf(b.command) == property->PaintColor;
      // A failed add returns at once and can leave some buttons added. The RemoveButtons call at
      // the start of the next CreateButtons clears them by id.
      if (!AddButton(b.command, b.x, kButtonY, b.imageSet, current, false, kButtonWiden)) return false;
    }
    return true;
  }

  void RemoveButtons() override {
    CZekGuiMgr* gui = GetPlayGui();
    if (gui == nullptr) return;
    // Removes all nine ids, whichever of them were actually added.
    for (const PaintButton& b : kButtons) gui->RemoveControlById(b.command);
  }

  bool OnButtonHover(int) override {
    // The redraw lets Describe pick up the new hovered id for its cost rows and body text.
    Redraw();
    return true;
  }

  bool OnCommand(int id) override {
    CPlot* plot = GetSelectedPlot();
    if (plot == nullptr) return false;
    if (IsColourCommand(id)) {
      // The result of StartPaint is not checked. The plot's menu is reopened either way, so the
      // bar shows the plot's new state.
      plot->StartPaint(ColourOf(id));
      OpenPlotBarMenu(plot, true);
      return true;
    }
    if (id == kPaintCmdBack) {
      // The house menu for hotels too: its rules keep the house-only actions disabled on a hotel.
      g_Bar.ShowMenu(kBarMenuHouse, true);
      return true;
    }
    return false;
  }

  bool OnRefusedClick(int) override {
    if (GetSelectedPlot() == nullptr) return false;
    if (CLevelMgr::IsTutorialLevel() && AreTutorialTipsOn()) return true;
    // The only button that can be disabled is the current colour, so this one topic covers every
    // refused click.
    g_Worker.SayTopic("Worker_AlreadyPaintedThatColor", 0, false);
    return true;
  }

  bool Describe() override {
    CBarMenu::Describe();
    const CPlot* plot = GetSelectedPlot();
    if (plot == nullptr) return false;
    const CProperty& property = plot->Property;
    DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);

    char title[kNameMax + 1];
    std::snprintf(title, sizeof(title), "%s", property.GetName());
    if (g_bMessageBoxUpperCaseTitles) UpperCase(title);
    DrawTitle(title);
    char picture[64];
    std::snprintf(picture, sizeof(picture), "GAME_BAR_HOUSES_MODELS_HOUSE%i", property.Model);
    DrawIcon(picture, property.Owner);
    DrawPlotIconsOf(*plot);

    // Only a house that has never been painted (PaintColor 0) shows the raised figures. For
    // example, the rent shown is GetRent(5) for the first coat but GetRent(0) for a repaint.
    const int appeal = property.PaintColor == 0 ? kFirstCoatAppeal : 0;
    DrawLabelKeyAndMoney(1, "ZIS_GENERAL_PAINTED_INCOME", property.GetRent(appeal));
    DrawLabelKeyAndMoney(2, "ZIS_GENERAL_PAINTED_VALUE", property.GetValue(appeal));

    const int hovered = GetHoveredId();
    // Cost rows appear only for a player-owned property while a colour is hovered. Each row is
    // marked by whether the player's free workers or materials cover it. If GetPaintCost fails, no
    // cost rows are drawn.
    if (IsColourCommand(hovered) && property.Owner == kOwnerPlayer) {
      int workers = 0;
      int materials = 0;
      if (plot->GetPaintCost(&workers, &materials, nullptr)) {
        DrawCostWorkers(3, workers, g_Player.GetFreeWorkers() >= workers);
        DrawCostMaterials(4, materials, g_Player.GetMaterials() >= materials);
      }
    }
    char body[kLocTextMax + 1];
    if (IsColourCommand(hovered)) {
      char name[kLocTextMax + 1];
      GetPaintColourNameLower(ColourOf(hovered), name, sizeof(name));
      // The hovered colour's lowered name is the format argument of the body key.
      FormatLocText(body, PaintMenuBodyKey(hovered, property.PaintColor), static_cast<const char*>(name));
    } else {
      // BACK, or no hovered button, uses a body without a colour name.
      FormatLocText(body, PaintMenuBodyKey(hovered, property.PaintColor));
    }
    DrawDescription(body);
    return true;
  }
};

}  // namespace

CBarMenu* CreateBarMenuPaint(const BarMenuRow&) { return new CBarMenuPaint(); }

// For example, hovering 3413 on a house of colour 3 gives ZIS_PAINT_6. On a house of colour 0 it
// gives ZIS_PAINT_7. No hovered button (0) gives ZIS_PAINT_8.
const char* PaintMenuBodyKey(int hoveredId, int currentColour) {
  if (hoveredId == kPaintCmdBack) return "ZIS_CONSTRUCT_HOUSE_9";
  if (!IsColourCommand(hoveredId)) return "ZIS_PAINT_8";
  return ColourOf(hoveredId) == currentColour ? "ZIS_PAINT_6" : "ZIS_PAINT_7";
}

void GetPaintColourNameLower(int colour, char* out, int size) {
  // With a null buffer or a size below 1, the buffer is left untouched. Otherwise snprintf cuts
  // the name to size - 1 bytes and ends it, so the loop stops at that end.
  if (out == nullptr || size < 1) return;
  std::snprintf(out, static_cast<size_t>(size), "%s", GetPaintColorText(colour));
  for (char* c = out; *c != '\0'; ++c)
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
}
