/*
 * Runs the respond menu for a plot in an emergency state. kCrews ties each of three states to a
 * command, a button image, CPlot check, start and cost members, two body keys and a refusal topic.
 * CreateButtons shows the single crew button for the plot's state, disabled when its check fails.
 * OnCommand starts that crew and reopens the plot's menu. Describe builds a panel with
 * DecideRespondPanel and draws it with DrawBarPlotPanel.
 */
#include "game/playui/BarMenuRespond.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/LocText.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/PlotActions.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarPlotPanel.h"

namespace {

constexpr int kButtonY = 704;
constexpr int kButtonX = 625;
constexpr int kWiden = 5;
constexpr int kNameMost = 63;

// The cost function writes a money amount and a duration in seconds through its pointers.
// DecideRespondPanel passes null for the seconds.
struct CrewRow {
  int state;
  int command;
  const char* imageSet;
  bool (CPlot::*can)() const;
  bool (CPlot::*start)();
  void (*cost)(int* money, int* seconds);
  const char* canKey;
  const char* cantKey;
  const char* refusalTopic;
};

// States and commands are unique across these rows, so each lookup finds at most one row.
constexpr CrewRow kCrews[] = {
    {kPlotFlooded, kCmdRespondWater, "GAME_BAR_BUTTONS_RESPONDWATER", &CPlot::CanStartWaterResponse,
     &CPlot::StartWaterResponse, &CPlot::GetWaterResponseCost, "ZIS_RESPOND_WATER_CAN", "ZIS_RESPOND_WATER_CANT",
     "Worker_CantRespondWater"},
    {kPlotOutage, kCmdRespondUtility, "GAME_BAR_BUTTONS_RESPONDUTILITYCO", &CPlot::CanStartUtilityResponse,
     &CPlot::StartUtilityResponse, &CPlot::GetUtilityResponseCost, "ZIS_RESPOND_UTILITYCO_CAN",
     "ZIS_RESPOND_UTILITYCO_CANT", "Worker_CantRespondUtility"},
    {kPlotMedicalEmergency, kCmdRespondMedic, "GAME_BAR_BUTTONS_RESPONDMEDIC", &CPlot::CanStartMedicResponse,
     &CPlot::StartMedicResponse, &CPlot::GetMedicResponseCost, "ZIS_RESPOND_MEDIC_CAN", "ZIS_RESPOND_MEDIC_CANT",
     "Worker_CantRespondMedic"},
};

const CrewRow* CrewOfState(int state) {
  for (const CrewRow& row : kCrews)
    if (row.state == state) return &row;
  return nullptr;
}

const CrewRow* CrewOfCommand(int command) {
  for (const CrewRow& row : kCrews)
    if (row.command == command) return &row;
  return nullptr;
}

class CBarMenuRespond final : public CBarMenu {
public:
  // The bar's table of menu ids gives this menu its own key (its icon), not the house menu's.
  const char* GetNameKey() const override { return "GAME_BAR_MENUS_RESPOND"; }
  int GetTab() const override { return 5; }
  bool CreateButtons() override {
    RemoveButtons();
    const CPlot* plot = GetSelectedPlot();
    // A missing plot or GUI reports failure, while a plot with no crew (the next line) reports
    // success with no buttons.
    if (plot == nullptr || GetPlayGui() == nullptr) return false;
    const CrewRow* crew = CrewOfState(plot->State);
    if (crew == nullptr) return true;
    // When the crew's check fails, the button is disabled and clicks on it go to OnRefusedClick.
    return AddButton(crew->command, kButtonX, kButtonY, crew->imageSet, !(plot->*crew->can)(), false, kWiden);
  }
  void RemoveButtons() override {
    if (CZekGuiMgr* gui = GetPlayGui())
      for (const CrewRow& row : kCrews) gui->RemoveControlById(row.command);
  }
  bool Describe() override {
    const CPlot* plot = GetSelectedPlot();
    // Without a plot only the background is drawn.
    if (plot == nullptr) {
      CBarMenu::Describe();
      return false;
    }
    DrawBarPlotPanel(*this, DecideRespondPanel(*plot));
    return true;
  }
  bool OnButtonHover(int) override {
    Redraw();
    return true;
  }
  bool OnCommand(int commandId) override {
    CPlot* plot = GetSelectedPlot();
    const CrewRow* crew = CrewOfCommand(commandId);
    if (plot == nullptr || crew == nullptr) return false;
    (plot->*crew->start)();
    OpenPlotBarMenu(plot, true);
    return true;
  }
  bool OnRefusedClick(int id) override {
    const CrewRow* crew = CrewOfCommand(id);
    if (crew == nullptr) return false;
    // The topic comes from the command's row alone. Unlike the plot and paint menus, this menu
    // stays talkative on tutorial levels too.
    g_Worker.SayTopic(crew->refusalTopic, 0, false);
    return true;
  }
};

}  // namespace

BarPlotPanel DecideRespondPanel(const CPlot& plot) {
  const CProperty& property = plot.Property;
  BarPlotPanel panel;
  char state[kLocTextMax + 1];
  plot.GetStateName(state, sizeof(state));
  char name[kNameMost + 1];
  // The property name is cut to 63 characters before " (STATE)" is added, for example "NAME
  // (STATE)". MakePanelTitle then bounds the whole title to kLocTextMax.
  std::snprintf(name, sizeof(name), "%s", property.GetName());
  const std::string title = std::string(name) + " (" + state + ")";
  panel.title = MakePanelTitle(title.c_str(), kLocTextMax);
  panel.picture = ModelPictureSet(property.Model);
  // The owner number selects the picture's frame, as it does for the icons of the other plot
  // menus.
  panel.pictureFrame = property.Owner;
  panel.rows.push_back({.kind = BarPanelRow::kValue, .line = 1, .key = "ZIS_GENERAL_RENTAL_INCOME",
                        .amount = property.GetRent(0)});
  panel.rows.push_back({.kind = BarPanelRow::kValue, .line = 2, .key = "ZIS_GENERAL_HOUSE_VALUE",
                        .amount = property.GetValue(0)});
  const CrewRow* crew = CrewOfState(plot.State);
  // A plot with no crew gets only the title, the picture and the rent and value rows, with no cost
  // and no body.
  if (crew == nullptr) return panel;
  int price = 0;
  crew->cost(&price, nullptr);
  panel.rows.push_back(
      {.kind = BarPanelRow::kMoney, .line = 3, .amount = price, .met = g_Player.GetMoney() >= price});
  // The chosen key is kept on the panel, and the body text is formatted from it with no arguments.
  panel.bodyKey = (plot.*crew->can)() ? crew->canKey : crew->cantKey;
  char body[kLocTextMax + 1];
  FormatLocText(body, panel.bodyKey.c_str());
  panel.body = body;
  return panel;
}

CBarMenu* CreateBarMenuRespond(const BarMenuRow&) { return new CBarMenuRespond(); }
