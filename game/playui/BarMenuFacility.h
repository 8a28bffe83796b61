// What the park, shop and service menus share: a DEMOLISH button and, in the park's and the shop's own
// special state, one more action before it (cleaning a dirty park, sending a worker to a shop that wants
// help); a description of the plot or of the hovered button; the worker's refusal on a disabled button.
// The three menus differ only in their row of facts (FacilityMenuFacts) and, for the shop, its money meter.
//
// What callers may rely on:
// - CreateButtons and OnCommand answer false without a selected plot (or GUI manager for the buttons).
// - A command runs the plot action and then asks for the plot's menu on the bar's next message,
//   whatever the action answered; nothing is switched inside the handler.
// - Demolishing a shop or service first clears an income cycle (never a worker job, which makes the
//   demolition refuse); when the demolition still refuses, the cycle is put back as it was.
#pragma once

#include "game/playui/BarMenu.h"
#include "game/playui/BarPlotPanel.h"

class CPlot;

enum FacilityCommand : int {
  kCmdParkDemolish = 3701,
  kCmdParkClean = 3702,
  kCmdShopDemolish = 3801,
  kCmdShopAssign = 3802,
  kCmdServiceDemolish = 4001,
};

struct FacilityMenuFacts {
  const char* nameKey;
  // "ZIS_PARK_", "ZIS_SHOP_" or "ZIS_SERVICE_": the description keys are this and a number.
  const char* keyPrefix;
  int demolishCommand;
  const char* demolishTopic;
  // 0 for none.
  int specialCommand;
  const char* specialSet;
  int specialState;
  const char* specialTopic;
  // The line of the model's description text when nothing is hovered, and its extra width.
  int descriptionLine;
  int descriptionExtraWidth;
  // The demolition clears an income cycle first.
  bool clearsIncomeCycle;
};

class CBarMenuFacility : public CBarMenu {
public:
  explicit CBarMenuFacility(const FacilityMenuFacts& facts) : m_Facts(facts) {}

  const char* GetNameKey() const override { return m_Facts.nameKey; }
  int GetTab() const override { return 5; }
  // RemoveButtons, then the special button (in its state) and DEMOLISH, centred on x 625, 84 apart.
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool Describe() override;
  bool OnButtonHover(int id) override;
  bool OnCommand(int commandId) override;
  bool OnRefusedClick(int id) override;

  // The panel for the plot with the button `hovered` under the cursor (0 none).
  BarPlotPanel Decide(const CPlot& plot, int hovered) const;
  // The key of the model's description text, null for a model the menu has none for.
  virtual const char* GetDescriptionKey(int model) const = 0;
  const FacilityMenuFacts& GetFacts() const { return m_Facts; }

protected:
  // The special action on the plot (park cleaning, worker assignment).
  virtual bool StartSpecial(CPlot& plot) = 0;
  // After the panel is drawn (the shop shows or hides its meter).
  virtual void AfterDescribe(const CPlot&) {}

private:
  const FacilityMenuFacts& m_Facts;
};

// Menu ids of the three.
constexpr int kBarMenuIdPark = 27;
constexpr int kBarMenuIdShop = 28;
constexpr int kBarMenuIdService = 29;
