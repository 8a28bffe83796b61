// A career level override of any content (career level 1's MAPS_LEVELS_CAREER01, with its parameters,
// goals and triggers) started on a small map and played: every number it gives must stay within what the
// rules can run with. The level starts through the play state, runs frames of several lengths (past the
// level's end when its time is short), and every goal and trigger is described and evaluated on the way.
#include <cstddef>
#include <cstdint>

#include "fuzz/PlayWorldFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  FuzzPlayWorld& world = FuzzPlayWorld::Get();
  world.Write("MAPS/LEVELS/CAREER01.ZIF", data, size);
  if (world.StartPlay(0)) {
    static const DWORD kFrames[] = {16, 16, 100, 100, 1000, 16, 60000, 100, 16};
    for (int round = 0; round < 3; ++round) {
      for (DWORD ms : kFrames) {
        world.Frame(ms);
        FuzzPlayWorld::DescribeGoals();
      }
    }
  }
  world.StopPlay();
  return 0;
}
