// The city map and its plots as the developer demolition aid reaches them.
// Stand-ins until the play simulation is built: no plot is ever found, so nothing is demolished.
#pragma once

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
};
