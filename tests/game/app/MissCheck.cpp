/*
 * Turns the global miss record into a test verdict. Each recorded entry is checked against the
 * optional names read from the manifest, and whatever no name excuses is formatted into a report.
 * A non-empty report fails the calling test, and the record is then cleared.
 */
#include "MissCheck.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "data/DataSet.h"
#include "game/app/MissRecord.h"

namespace startup_test {
namespace {

// The manifest's word for a kind of miss: the optional kinds follow the miss kinds' order.
static_assert(std::size(kOptionalKinds) == static_cast<size_t>(ZekMissKind::kCount));

// An entry is excused only by an optional line of the same manifest kind whose name MatchesPattern
// accepts for the entry's name.
bool Excused(const std::vector<OptionalName>& optional, const CMissRecord::Entry& e) {
  const auto index = static_cast<size_t>(e.kind);
  // Guards the table read. A kind value at or past kCount has no manifest word, so it is never
  // excused.
  if (index >= std::size(kOptionalKinds)) return false;
  for (const OptionalName& o : optional)
    if (o.kind == kOptionalKinds[index] && MatchesPattern(o.name, e.name)) return true;
  return false;
}

}  // namespace

std::string UnexcusedMisses() {
  // Static, so the manifest is read once, on the first call, and later calls reuse that list.
  static const std::vector<OptionalName> optional = ReadOptionalNames();
  std::string report;
  for (const CMissRecord::Entry& e : g_MissRecord.GetEntries()) {
    if (Excused(optional, e)) continue;
    report += std::string(CMissRecord::KindName(e.kind)) + " \"" + e.name + "\"";
    // A negative number means no frame. An entry with number 7 adds " frame 7".
    if (e.number >= 0) report += " frame " + std::to_string(e.number);
    // A single miss gets no suffix. A count of 3 gives " (3 times)".
    if (e.count > 1) report += " (" + std::to_string(e.count) + " times)";
    report += "\n";
  }
  return report;
}

bool ExpectNoMisses(const std::string& where) {
  const std::string misses = UnexcusedMisses();
  // The report is built before the clear. Swapping the two lines would drop every miss and always
  // pass.
  g_MissRecord.Clear();
  if (misses.empty()) return true;
  ADD_FAILURE() << where << ": the game looked up what the data set lacks:\n" << misses;
  return false;
}

}  // namespace startup_test
