// What the job-in-progress menu shows for a plot's running job: the meter picture by job kind, and the
// panel (meter word, caption, title, picture, value rows) by job kind. Kinds without a row (none, the
// income cycles, anything outside 1..15) give no meter picture and an empty panel.
#pragma once

class CPlot;
struct BarPlotPanel;

// "GAME_BAR_METERS_<WORD>" of the kind, null for a kind without a row.
const char* GetJobMeterSet(int kind);
BarPlotPanel DecideJobPanel(const CPlot& plot);
