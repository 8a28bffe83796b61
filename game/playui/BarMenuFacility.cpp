/*
 * Implements the shared park, shop and service bar menu on top of one FacilityMenuFacts row.
 * CreateButtons and Decide both test the plot's state against specialState, so the special button
 * and its description appear together. Decide turns the plot and the hovered id into a
 * BarPlotPanel, which Describe hands to DrawBarPlotPanel before calling the subclass's
 * AfterDescribe hook. Every text key is built from the facts' prefix and a number.
 */
#include "game/playui/BarMenuFacility.h"

#include <string>

#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/LocText.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/PlotActions.h"
#include "game/playui/TipMgr.h"

namespace {

constexpr int kButtonY = 704;
constexpr int kRowCentreX = 625;
constexpr int kButtonStep = 84;
constexpr int kTitleMost = 127;

// For example, Key("ZIS_SHOP_", 23) gives "ZIS_SHOP_23".
std::string Key(const char* prefix, int number) { return std::string(prefix) + std::to_string(number); }

// Formats the localized text for the key into a bounded buffer and returns it as a string.
std::string FormatKey(const std::string& key) {
  char text[kLocTextMax + 1];
  FormatLocText(text, key.c_str());
  return text;
}

}  // namespace

bool CBarMenuFacility::CreateButtons() {
  RemoveButtons();
  const CPlot* plot = GetSelectedPlot();
  if (plot == nullptr || GetPlayGui() == nullptr) return false;
  const bool special = m_Facts.specialCommand != 0 && plot->State == m_Facts.specialState;
  const int count = special ? 2 : 1;
  // The row is centred on 625: a single button sits at 625; with two, the first goes to 625 + (84
  // - 168) / 2 = 583 and DEMOLISH to 667.
  int x = kRowCentreX + (kButtonStep - kButtonStep * count) / 2;
  if (special) {
    // The park tests cleaning; any other special command tests worker assignment.
    const bool can = m_Facts.specialCommand == kCmdParkClean ? plot->CanCleanPark() : plot->CanAssignWorker();
    // A failed special button stops the layout before DEMOLISH is added.
    if (!AddButton(m_Facts.specialCommand, x, kButtonY, m_Facts.specialSet, !can, false, 0)) return false;
    x += kButtonStep;
  }
  return AddButton(m_Facts.demolishCommand, x, kButtonY, "GAME_BAR_BUTTONS_DEMOLISH", !plot->CanDemolish(), false, 0);
}

void CBarMenuFacility::RemoveButtons() {
  CZekGuiMgr* gui = GetPlayGui();
  if (gui == nullptr) return;
  gui->RemoveControlById(m_Facts.demolishCommand);
  // The special id is removed whatever the plot's state, so a button from an earlier state does
  // not linger.
  if (m_Facts.specialCommand != 0) gui->RemoveControlById(m_Facts.specialCommand);
}

BarPlotPanel CBarMenuFacility::Decide(const CPlot& plot, int hovered) const {
  const CProperty& property = plot.Property;
  BarPlotPanel panel;
  panel.title = MakePanelTitle(property.GetName(), kTitleMost);
  panel.picture = ModelPictureSet(property.Model);
  panel.pictureFrame = property.Owner;
  const bool owned = property.Owner == kOwnerPlayer;
  const int freeWorkers = g_Player.GetFreeWorkers();
  const char* prefix = m_Facts.keyPrefix;
  auto valueRow = [&](int number) {
    panel.rows.push_back({.kind = BarPanelRow::kValue, .line = 1, .key = Key(prefix, number),
                          .amount = property.GetValue(0)});
  };
  auto workersRow = [&](int workers) {
    panel.rows.push_back({.kind = BarPanelRow::kWorkers, .line = 2, .amount = workers, .met = workers <= freeWorkers});
  };
  int workers = 0;
  if (hovered == m_Facts.demolishCommand) {
    valueRow(21);
    plot.GetDemolishCost(&workers, nullptr);
    // The worker row appears only on the player's own plot, but the body key still depends on the
    // need: more than the free workers picks suffix 2, otherwise 3.
    if (owned) workersRow(workers);
    panel.bodyKey = Key(prefix, workers > freeWorkers ? 2 : 3);
  } else if (hovered != 0 && hovered == m_Facts.specialCommand) {
    valueRow(21);
    if (m_Facts.specialCommand == kCmdParkClean)
      plot.GetParkCleanCost(&workers, nullptr);
    else
      plot.GetAssignWorkerCost(&workers, nullptr);
    workersRow(workers);
    // For example, prefix "ZIS_PARK_" with 3 workers needed and 2 free gives the body key
    // "ZIS_PARK_6".
    panel.bodyKey = Key(prefix, workers <= freeWorkers ? 5 : 6);
  } else {
    valueRow(20);
    BarPanelRow text{.kind = BarPanelRow::kText, .line = m_Facts.descriptionLine,
                     .extraWidth = m_Facts.descriptionExtraWidth};
    if (m_Facts.specialCommand == kCmdShopAssign && plot.State == m_Facts.specialState) {
      text.line = 3;
      text.key = "ZIS_SHOP_23";
    } else if (const char* key = GetDescriptionKey(property.Model)) {
      text.key = key;
    }
    // A model without a description key leaves the text row empty.
    if (!text.key.empty()) text.text = LocalText(text.key.c_str());
    panel.rows.push_back(text);
    panel.bodyKey = Key(prefix, 1);
  }
  panel.body = FormatKey(panel.bodyKey);
  return panel;
}

bool CBarMenuFacility::Describe() {
  const CPlot* plot = GetSelectedPlot();
  // Without a plot only the background is drawn.
  if (plot == nullptr) {
    CBarMenu::Describe();
    return false;
  }
  DrawBarPlotPanel(*this, Decide(*plot, m_nHoveredId));
  AfterDescribe(*plot);
  return true;
}

bool CBarMenuFacility::OnButtonHover(int) {
  Redraw();
  return true;
}

bool CBarMenuFacility::OnCommand(int commandId) {
  CPlot* plot = GetSelectedPlot();
  if (plot == nullptr) return false;
  if (commandId == m_Facts.demolishCommand) {
    const CHouseJob held = plot->Job;
    if (m_Facts.clearsIncomeCycle && IsIncomeJob(plot->Job.Kind)) plot->Job.Reset();
    // Clearing the cycle is only the way to the demolition: a refused demolition keeps the shop earning.
    if (!plot->StartDemolish()) plot->Job = held;
  } else if (m_Facts.specialCommand != 0 && commandId == m_Facts.specialCommand) {
    // The answer of StartSpecial is ignored.
    StartSpecial(*plot);
  } else {
    return false;
  }
  OpenPlotBarMenu(plot, true);
  return true;
}

bool CBarMenuFacility::OnRefusedClick(int id) {
  // On a tutorial level with tutorial tips on, the click is reported handled without the worker
  // speaking.
  if (CLevelMgr::IsTutorialLevel() && AreTutorialTipsOn()) return true;
  const char* topic = nullptr;
  if (id == m_Facts.demolishCommand)
    topic = m_Facts.demolishTopic;
  else if (m_Facts.specialCommand != 0 && id == m_Facts.specialCommand)
    topic = m_Facts.specialTopic;
  // Ids other than the menu's two buttons, or a button without a topic, are reported unhandled.
  if (topic == nullptr) return false;
  g_Worker.SayTopic(topic, 0, false);
  return true;
}
