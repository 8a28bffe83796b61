/*
 * Gives a plot's state its localized display name: the state indexes a table of text keys, each
 * paired with English text, and GetLocText fills the caller's buffer.
 */
#include <cstring>

#include "game/app/LocText.h"
#include "game/play/Plot.h"

namespace {

struct StateName {
  const char* key;
  const char* english;
};

// States without a row here have no name: the bar shows them through their own menus.
constexpr StateName kStateNames[kPlotStateCount] = {
    {"ZIS_STATENAME_NORMAL", "Normal"},
    {"ZIS_STATENAME_DAMAGED", "Damaged"},
    {"ZIS_STATENAME_REPAIRING", "Repairing"},
    {"ZIS_STATENAME_FORSALE", "For sale"},
    {"ZIS_STATENAME_UPGRADING", "Upgrading"},
    {"ZIS_STATENAME_DEMOLISHING", "Demolishing"},
    {"ZIS_STATENAME_CONSTRUCTING", "Constructing"},
    {"ZIS_STATENAME_OFFERTOBUY", "Offer to buy"},
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {"ZIS_STATENAME_SMOKING", "Flooded"},
    {},
    {"ZIS_STATENAME_EMERGENCY", "Medical emergency"},
    {},
    {"ZIS_STATENAME_ROWDY", "Outage"},
    {}, {},
};

}  // namespace

// Returns 0 and leaves out untouched when out is null or size is below 1; otherwise out starts
// empty, so an unknown or unnamed state yields an empty string and 0.
int CPlot::GetStateName(char* out, int size) const {
  if (out == nullptr || size < 1) return 0;
  out[0] = '\0';
  if (State < 0 || State >= kPlotStateCount || kStateNames[State].key == nullptr) return 0;
  return GetLocText(kStateNames[State].key, out, size, kStateNames[State].english);
}
