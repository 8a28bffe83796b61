// The city map of the running level: up to 24 plots placed by the map's plots file and furnished by its
// layout file, and the order the layout put them in.
//
// The play state still reaches the map through the static calls below, stand-ins (CityMapStandIn.cpp)
// until the map's update, selection, background and snapshot are wired to g_CityMap.
#pragma once

#include <cstdint>

#include "game/play/Plot.h"

class CSnapshotCursor;
class CZekInfo;

class CCityMap {
public:
  // What the play state calls (stand-ins in CityMapStandIn.cpp until the city map is wired). Load succeeds
  // when the four names are set and the main archive holds the map picture (PNG, JPG or JP2 under
  // MAPS_IMAGES_BKGNDS), the plots file (MAPS_PLOTS) and the layout file (MAPS_LAYOUTS); the plot queries
  // find nothing, the appeal is 0, clicks are not taken, the snapshot block is empty.
  static bool Load(const char* imageName, const char* themeName, const char* plotsName, const char* layoutName);
  static void Reset();
  static void Term();
  static void Update();
  // Whether a player-owned plot is in one of the states.
  static bool AnyPlayerPlotInStates(const int* states, int count);
  static bool PlayerOwnsModel(int model);
  static bool AnyJobRunning();
  static bool OnClick(int x, int y);
  static void OnMouseMove(int x, int y);
  static void ClearSelection();
  static void ClearEffects();
  static bool Save(CSnapshotCursor& cursor);
  static bool Load(CSnapshotCursor& cursor);

  // The map's 11,608-byte block: plot count, 24 plots, iterator, selected, hovered, the order, the redraw
  // and locked flags, and the four names of the background record (64 bytes each). The load fails (the
  // map left as it was) on a plot count above 24, a bad plot, a selected, hovered or order entry outside
  // -1..count - 1, an iterator outside 0..24, or a name without its terminator. They become the module's
  // snapshot calls once the play state's city-map row reaches g_CityMap.
  bool SaveSnapshot(CSnapshotCursor& cursor) const;
  bool LoadSnapshot(CSnapshotCursor& cursor);
  static constexpr int kSnapshotSize = 11608;
  static constexpr int kNameSize = 64;

  // Every plot reset, no plots, no order, no selection or hover, flags cleared.
  void ClearPlots();

  // The plots file MAPS_PLOTS_<name> of the main archive. False when it is missing or unreadable.
  bool LoadPlots(const char* name);
  // The plots file's text: "Plots" NumPlots (at most 24), then per plot "Plot n" xMap, yMap, Prime and up
  // to 31 path points (xPath1/yPath1 on; a point needs both values non-zero), the anchor (xMap, yMap + 40)
  // ending the path. A plot with a zero or negative coordinate is not added and the later ones move up.
  bool LoadPlotsText(const char* text, int length);
  // The layout file MAPS_LAYOUTS_<name> of the main archive, or in developer mode, once after the
  // developer asked for it (RequestLooseLayout), the loose file maps\layouts\<name>.zif. False without
  // plots or when the file is missing or unreadable.
  bool LoadLayout(const char* name);
  // The layout file's text: explicit plots, prime plots from the plots file, then the counts of house
  // models dealt over the free plots in a random order (RandomRange, so a seeded generator repeats it).
  // Plots the layout leaves uncovered become empty city lots.
  bool LoadLayoutText(const char* text, int length);
  void RequestLooseLayout() { m_bLooseLayoutRequested = true; }

  // A new plot at index plot count; null unless x > 0, y > 0 and fewer than 24 plots. The prime value
  // (1..41, or 99 the empty plot) is kept only on levels 999 and above.
  CPlot* AddPlot(int x, int y, int prime);
  // The plot's property set up with the model and owner; when prime, the plot's prime becomes the model
  // (99 for model 0); when rundown, the property is rundown and the plot state 18. False (nothing
  // changed) for an index outside the plots or a model or owner the property refuses.
  bool SetupPlot(int index, int model, int owner, bool rundown, bool prime);

  int GetPlotCount() const { return m_nPlotCount; }
  // Null outside 0..count - 1.
  CPlot* GetPlot(int index);
  const CPlot* GetPlot(int index) const;
  CPlot* GetFirstPlot();
  CPlot* GetNextPlot();
  // The plot index at that place of the layout's order, -1 where empty or outside 0..23.
  int GetPlotOrder(int position) const;

  // Queries over the plots in use (CityMapPlotQueries.cpp); 0 or null on an empty map. Owner 1 is the player,
  // 0 the city; a model or colour of 0 in the queries that say so means any.
  int CountPlots(int state, int owner, int category) const;
  int CountPlotsInState(int state) const;
  int CountPlotsInStateOfModel(int state, int model) const;
  int CountHousesWithAppeal(int model, int minAppeal) const;
  int CountPrimePlots() const;
  int CountPlayerPrimePlots() const;
  int CountCityPrimePlots() const;
  int CountPlayerNegativeAppeal(int model) const;
  int CountHousesBelowAppeal(int maxAppeal, bool playerOnly) const;
  int CountPlayerModelWithMinUpgrades(int model, int upgrades) const;
  int CountPlayerHousesWithUpgrades(int upgrades) const;
  int CountPlayerModelWithUpgrades(int model, int upgrades) const;
  int CountOwnedPlotsOfCategory(int category) const;
  int CountOwnedPlotsOfModel(int model) const;
  int CountUnownedPlotsOfModel(int model) const;
  bool PlayerHasModel(int model) const;
  // Not under construction or demolition.
  bool PlayerHasWorkingModel(int model) const;
  int CountPaintedPlots(int model, int colour) const;
  int CountWorkersOnPlots(int owner) const;
  int CountPlotsWithJob(int kind) const;
  int CountPlotsWithJobArg(int kind, int argument) const;
  // Jobs other than none and the two income cycles.
  int CountBusyPlots() const;
  CPlot* FindPlotWithJob(int kind);
  // Banks, Cost-Marts and train stations with the donated flag.
  int CountIncomeBuildings() const;
  int CountRundownPlots() const;
  int CountCityRundownPlots() const;
  // Uniform picks (RandomRange) among the matching plots; null when none matches.
  CPlot* PickRandomPlot(int state, int owner);
  CPlot* PickRandomPlotOfCategory(int state, int owner, int category);
  CPlot* PickRandomPlotOfModel(int state, int owner, int model);
  CPlot* PickRandomPlotAged(int state, int owner, int category, int minMsInState, int minOwnerMs);
  // A player house in state 0, at least that long in it, other than the selected plot.
  CPlot* PickRandomPlayerHouse(int minMsInState);
  // The player's house in state 0 without a tax bill, reaching both times, held longest.
  CPlot* FindLongestHeldHouse(int minOwnerMs, int minMsInState);
  // The player's plot in state 3 listed longest; the later plot on a tie.
  CPlot* FindLongestListedPlot();
  // The damage event's choice, walking the layout's order (a higher model wins each tie): the
  // uninspected player house in state 0 whose time unsold passed its damage wait by the least; else the
  // one longest in its state, over a non-zero time or at least minMsInState.
  CPlot* PickDamageCandidate();
  CPlot* PickDamageCandidate(int minMsInState);
  // The other plots whose anchors (x, y + 32) lie within radius + 10 of the plot's and less than 51
  // pixels apart vertically; answers how many it wrote to out (room for 24).
  int GetPlotsInRadius(const CPlot* plot, int radius, CPlot** out);
  // For each Park Cinema, the player's houses within 170 pixels; summed.
  int CountHousesNearParkCinemas();
  void DisablePlotInput();
  void EnablePlotInput();
  // The selected plot's index, -1 when none.
  int GetSelectedIndex() const { return m_nSelected; }

  // Every plot's appeal from its own model and its neighbours; answers the total of the unclamped sums of
  // the houses, hotels, buildings, shops, parks and services.
  int RecomputeAppeal();
  // The appeal a model gives its neighbours (model 40 by the level's theme variant).
  static int GetModelAppealEffect(int model);

  // Income figures and trading points (CityMapIncome.cpp). What the plot earns once its job ends, with the
  // appeal its neighbours' running constructions, demolitions and worker assignments will bring.
  int GetPlotEarnings(const CPlot* plot);
  // The player's plot earnings summed, plus the train bonus.
  int GetProjectedIncome();
  // The rent of the player's houses and hotels in state 0, 9 or 17, plus the train bonus on the sum of
  // all the player's plot earnings.
  int GetPaydayIncome();
  // 0 without a player train station; else the sum / 10, or / 5 with a player hotel.
  int GetTrainBonus(int sum) const;
  // Every other plot in state 3 or 7 counts 1, and 1 more when it holds the same model.
  int CountCompetingSales(const CPlot* plot) const;
  // The background is recomposed at the next update.
  void MarkBackgroundForRedraw() { m_bRedraw = true; }
  bool IsBackgroundRedrawPending() const { return m_bRedraw; }

private:
  bool ReadPlots(const CZekInfo& info);
  bool ReadLayout(const CZekInfo& info);

  int32_t m_nPlotCount = 0;
  CPlot m_Plots[kMaxPlots];
  int32_t m_PlotOrder[kMaxPlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t m_nIterator = 0;
  int32_t m_nSelected = -1;
  int32_t m_nHovered = -1;
  // The background record's names: map image, house theme, house image folder, common models folder.
  char m_szNames[4][kNameSize] = {};
  bool m_bRedraw = false;
  bool m_bLocked = false;
  bool m_bLooseLayoutRequested = false;
};

extern CCityMap g_CityMap;
