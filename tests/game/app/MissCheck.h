// The whole-game tests' check of the miss record: every lookup of the game that found nothing since the
// last check (a text, image set or frame, sound, animation, font, talk topic or format), less the names
// the manifest's optional lines excuse, fails the calling test with the whole record in its report.
#pragma once

#include <string>

namespace startup_test {

// The record's misses not excused by data/manifest.txt, one per line ("text \"KEY\" (3 times)"); empty
// when there are none.
std::string UnexcusedMisses();
// Fails the calling test when UnexcusedMisses is not empty, naming `where` and printing every miss;
// then clears the record, so the next check sees only what came after. Whether there were none.
bool ExpectNoMisses(const std::string& where);

}  // namespace startup_test
