// The city map of the running level: up to 24 plots placed by the map's plots file and furnished by its
// layout file, the order the layout put them in, the selected and hovered plots, and the map picture
// with the houses composed into it.
#pragma once

#include <cstdint>

#include "game/play/Plot.h"

class CSnapshotCursor;
class CZekFrameImage;
class CZekInfo;

// The neighbourhood's appeal total lies within +-this: at most 24 plots, each with its own effect and its
// 23 neighbours' (at most 20 each).
constexpr int32_t kMaxCityAppeal = kMaxPlots * 20 * kMaxPlots;

class CCityMap {
public:
  // The map of a level: Reset, the plots file, the layout file, the background record (the map picture
  // MAPS_IMAGES_BKGNDS_<image> as PNG, JPG or JP2 copied into frames 0 and 1 of GAME_DUMMY_MAPS, the
  // house theme set on the house image manager, the houses composed), then the selection and hover
  // sprites. False, with a log line, on a missing name or any failing step.
  bool Load(const char* imageName, const char* themeName, const char* plotsName, const char* layoutName);
  // Sprites removed, every plot reset, no plots, no background record, no selection or hover.
  void Reset();
  // The end of play: the same as Reset.
  void Term() { Reset(); }
  // One frame: every plot's rules in index order, then the background recomposed when flagged.
  void Update();

  // Whether a player-owned plot is in one of the states.
  bool AnyPlayerPlotInStates(const int* states, int count) const;
  // Whether a plot runs a job other than the income cycles.
  bool AnyJobRunning() const { return CountBusyPlots() > 0; }

  // The plot under (x, y): the nearest whose house box (widened by 2, at least 100 high while the plot
  // shows a clickable state icon) holds the point, the first on a tie; null when none.
  CPlot* PlotAt(int x, int y);
  // A click on the map. Ignored (false) while locked or at y 600 and below; a disabled plot swallows it;
  // a plot is selected and its bar menu opened; a miss clears the selection and opens the money menu,
  // except on tutorial levels. True when the map took the click.
  bool OnClick(int x, int y);
  // The hovered plot follows the mouse (none on a miss or a disabled plot; unchanged while locked).
  void OnMouseMove(int x, int y);
  // Selecting a plot in state 9, 17 or 26 returns it to 0 and posts the card or royalty-check dialog.
  void SelectPlot(CPlot* plot);
  void ClearSelection();
  CPlot* GetSelectedPlot() { return GetPlot(m_nSelected); }
  void SetHoveredPlot(CPlot* plot);
  int GetHoveredIndex() const { return m_nHovered; }
  void SetLocked(bool locked) { m_bLocked = locked; }
  bool IsLocked() const { return m_bLocked; }
  // The plots' popups, stars, flowers and fireworks go at once, and with them the bar's splashes and tab
  // flashes, which share their sprite id; the play state calls it when a level ends.
  void ClearEffects();

  // The background record's map picture into frames 0 and 1 of GAME_DUMMY_MAPS (false when the picture
  // is missing, the set has fewer than two frames or the picture's size differs from theirs).
  bool LoadBackground();
  // Frame 1 of GAME_DUMMY_MAPS composed from frame 0 and every plot's house (frame: owner, + 2 when
  // rundown) with its paint and landscape overlays; frame 1 of GAME_MAP_TITLE put back from its frame 0.
  // False when a frame of either set is missing.
  bool BuildBackground();
  // The composed picture onto both display pages.
  bool DrawBackground();
  // The strip (0, 630)-(1024, 650) of the composed picture onto both display pages.
  bool DrawBarStrip();
  // Asks for the background to be composed again at the next update.
  void RedrawBackground() { m_bRedraw = true; }

  // Career mode from level 4: one earnings sprite per player plot, the first starting after 3000 ms
  // (2000 from level 7, 1500 from level 11), each next one 500 ms later and ending 325 ms later than the
  // one before, the first ending (owned plots + 2) x 500 ms after its start. The number of sprites.
  int CollectRentAnimations();
  // The player's money and the value of the player's houses in state 0, 9 or 17.
  int64_t GetNetWorth() const;
  // The rent icon over every player house or hotel in state 0; how many.
  int StartPaydayIcons();

  // The whole-game snapshot's map block (SaveSnapshot), and its load followed by the background rebuilt
  // and the selection and hover sprites made again.
  bool Save(CSnapshotCursor& cursor) const { return SaveSnapshot(cursor); }
  bool Load(CSnapshotCursor& cursor);

  // The map's 11,608-byte block: plot count, 24 plots, iterator, selected, hovered, the order, the redraw
  // and locked flags, and the four names of the background record (64 bytes each). The load fails (the
  // map left as it was) on a plot count above 24, a bad plot, a selected, hovered or order entry outside
  // -1..count - 1, an iterator outside 0..24, or a name without its terminator.
  bool SaveSnapshot(CSnapshotCursor& cursor) const;
  bool LoadSnapshot(CSnapshotCursor& cursor);
  // The places and paths of the plots file's plots taken over by the loaded plots, when the file has as many.
  void AdoptMapGeometry(const char* plotsName);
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
  // Plots the layout leaves uncovered become empty city lots. A refused entry (an explicit plot of a model
  // or owner outside the ranges, a section naming no plot, a count outside its range) is logged and left
  // out.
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
  void CreatePlotSprites();
  // The house of a plot drawn into the composed picture; true when it reaches above the top bar's edge.
  bool DrawHouse(CZekFrameImage* target, const CPlot& plot);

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
