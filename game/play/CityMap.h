// The city map and its plots as the developer demolition aid and the play state reach them.
// Stand-ins until the play simulation is built: no plot is ever found, so nothing is demolished.
#pragma once

class CSnapshotCursor;

class CPlot {
 public:
  // The workers and seconds demolishing the plot's house takes (0 and 0 here).
  static void GetDemolishCost(CPlot* plot, int* workers, int* seconds);
  static void StartDemolish(CPlot* plot);
};

class CCityMap {
 public:
  // A random plot with that state, owner and house category; null when there is none.
  static CPlot* PickRandomPlotOfCategory(int plotState, int owner, int category);

  // What the play state calls (stand-ins in CityMapStandIn.cpp until the city map lands). Load succeeds
  // when the four names are set and the main archive holds the map picture (PNG, JPG or JP2 under
  // MAPS_IMAGES_BKGNDS), the plots file (MAPS_PLOTS) and the layout file (MAPS_LAYOUTS); the plot queries
  // find nothing, the appeal is 0, clicks are not taken, the snapshot block is empty.
  static bool Load(const char* imageName, const char* themeName, const char* plotsName, const char* layoutName);
  static void Reset();
  static void Term();
  static void Update();
  static int RecomputeAppeal();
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
};
