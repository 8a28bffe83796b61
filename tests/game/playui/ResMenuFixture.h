// The workers and blueprint menus on the headless play screen: the bar fixture with the bar initialised,
// tiny button, icon and meter image sets, every menu key giving itself back as a visible format, the
// worker with the four refusal topics, and a one-plot map that can hold the player's workshop.
#pragma once

#include <string>
#include <vector>

#include "BarFixture.h"

class CZekGuiCtrl;

struct ResMenuFixture : BarFixture {
  void SetUp() override;
  void TearDown() override;

  // The menu key texts: each key's own name after "ZIS_", with the conversions it takes.
  static std::string LanguageText();
  // Loads the texts again with extra blocks in front (which win over the usual ones).
  void LoadTexts(const std::string& before);
  // The only plot of the map: the model, owned by the player.
  void GivePlayerPlot(int model);
  // The control of the id, null when absent; its centre.
  CZekGuiCtrl* Control(int id) const;
  static int CentreX(const CZekGuiCtrl* control);
  static int CentreY(const CZekGuiCtrl* control);
  // Edges are inclusive.
  static int Width(const CZekGuiCtrl* control);
  // The image set name of a menu button.
  std::string ButtonSet(int id) const;
  bool Disabled(int id) const;
  // The texts drawn on the plate since the last call, and cleared.
  std::vector<std::string> TakePlateTexts();
  // Hovers the button (0: the empty bar) and runs one frame of the bar.
  void Hover(int id);
  // Presses the left button on the control this frame and runs one frame of the bar.
  void ClickOn(int id);
  // What the worker says now ("" when silent).
  static std::string WorkerLine();
  // The commands 45223 posted since the last call, as their menu ids.
  std::vector<int> TakeMenuPosts();
};
