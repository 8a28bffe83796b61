// tonegen's score reader on any text, and the MIDI file of whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/tonegen/Score.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  score::Score s;
  std::string error;
  if (score::Parse(std::string(reinterpret_cast<const char*>(data), size), &s, &error)) {
    score::ToMidi(s);
    score::PassFrames(s, 22050);
  }
  return 0;
}
