// The plot-tab menus that build and run buildings, on the bar fixture: a small map of plots made in the
// test, one of them selected; the player's resources and blueprints set in one call; the menus' button
// and icon pictures as blank frames (icons filled with their frame's colour, so a cost line's met or
// unmet icon can be read off the plate); every construct and building text as its own key ("KEY" or
// "KEY %s"); and the worker on screen with the refusal topics loaded, so tests read what was said.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "BarFixture.h"

class CBarMenu;
class CPlot;
class CZekGuiCtrl;

struct BuildMenuFixture : BarFixture {
  void SetUp() override;
  void TearDown() override;

  // The fixture's texts again, after the given [string] blocks (which win over the fixture's own).
  void LoadTexts(const std::string& overrides);
  static std::string Text(const std::string& key, const std::string& value);

  // A plot of the model and owner, 250 pixels from the others so no appeal reaches across.
  CPlot& AddPlot(int model, int owner);
  void Select(CPlot& plot);
  // The player's money, free workers, materials and flag word, with exactly these blueprints.
  static void SetPlayer(int money, int workers, int materials, std::initializer_list<int> blueprints,
                        unsigned flags = 0);
  // Every blueprint 1..41.
  static void SetPlayerAllBlueprints(int money, int workers, int materials);

  // Opens the menu at once; the open menu or null.
  CBarMenu* Open(int id);
  CBarMenu* Menu() const;
  // Describes the menu with that button hovered (0: none), from a cleared text record.
  void Hover(int id);
  CZekGuiCtrl* Button(int id);
  // A control of that id at (x, y) that no menu made (for hover cases no menu button leads to).
  void AddProbeButton(int id, int x, int y);
  // The centre x of a button, -1 when it is missing.
  int ButtonX(int id);
  bool Enabled(int id);

  // The recorded texts by slot: title, description, body, note; cost line n (either width); "" for none.
  std::string Title() const;
  std::string Description() const;
  std::string Body() const;
  std::string Note() const;
  std::string Line(int line) const;
  // The frame of the icon drawn at cost line n (from its colour), -1 for none.
  int LineIcon(int line);
  // The worker's current topic ("" when silent), and silence again.
  static std::string Said();
  static void Hush();
  // The bar's posts of 45223 since the last call, as their menu ids.
  static std::vector<int> Posted();
  // The money text of an amount.
  static std::string Money(int amount);

  std::string m_English;
};
