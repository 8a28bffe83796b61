// The names of the plot states that the bar's titles show.
#include <iterator>

#include "game/app/LocText.h"
#include "game/play/Plot.h"

namespace {

struct StateName {
  const char* key;
  const char* english;
};
// By state 0..26; states without a name have a null key.
constexpr StateName kStateNames[] = {
    {"ZIS_STATENAME_NORMAL", "Normal"},
    {"ZIS_STATENAME_DAMAGED", "Damaged"},
    {"ZIS_STATENAME_REPAIRING", "Repairing"},
    {"ZIS_STATENAME_FORSALE", "For sale"},
    {"ZIS_STATENAME_UPGRADING", "Upgrading"},
    {"ZIS_STATENAME_DEMOLISHING", "Demolishing"},
    {"ZIS_STATENAME_CONSTRUCTING", "Constructing"},
    {"ZIS_STATENAME_OFFERTOBUY", "Offer to buy"},
    {nullptr, nullptr},  // 8 taxes due
    {nullptr, nullptr},  // 9
    {nullptr, nullptr},  // 10
    {nullptr, nullptr},  // 11
    {nullptr, nullptr},  // 12
    {nullptr, nullptr},  // 13
    {nullptr, nullptr},  // 14
    {nullptr, nullptr},  // 15
    {nullptr, nullptr},  // 16
    {nullptr, nullptr},  // 17
    {nullptr, nullptr},  // 18
    {nullptr, nullptr},  // 19
    {"ZIS_STATENAME_SMOKING", "Flooded"},
    {nullptr, nullptr},  // 21
    {"ZIS_STATENAME_EMERGENCY", "Medical emergency"},
    {nullptr, nullptr},  // 23
    {"ZIS_STATENAME_ROWDY", "Outage"},
    {nullptr, nullptr},  // 25
    {nullptr, nullptr},  // 26
};
// Breaks the build when rows and states differ in number, so every state that passes the range
// check below indexes a row.
static_assert(std::size(kStateNames) == kPlotStateCount, "one name row per plot state");

}  // namespace

// Returns one static buffer: each call overwrites the text an earlier call returned, so a caller
// keeps a copy if it needs two names at once.
const char* CPlot::GetStateName() const {
  static char s_name[kLocTextMax + 1];
  // Emptied first, so an out-of-range or unnamed state returns an empty string instead of the
  // previous call's name.
  s_name[0] = '\0';
  // The range check must come before the table is indexed, so a negative or too-large State never
  // reaches it.
  if (State >= 0 && State < kPlotStateCount && kStateNames[State].key != nullptr)
    GetLocText(kStateNames[State].key, s_name, sizeof(s_name), kStateNames[State].english);
  return s_name;
}
