// One animation of the ANI manager: the frame records of an "ANI" resource with their sound items, its
// name, flags, speed and total length.
//
// The resource (little-endian): a 32-byte header (flags at 8, frame count at 12, name length at 16), the
// name, then the frame records: 20 bytes (frame flags, command, advance condition, move mode, frame
// argument, duration, result value, x, y, spare; 16-bit each) and, with frame flag 2, a zero-terminated
// sound list. Every read is checked against the resource size: a short header, a name or a frame count
// that does not fit, or a sound list not ended inside the resource fails the parse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSoundBank;
class CSoundBankItem;

// Frame flags.
enum : uint16_t {
  kAniFrameCountsUpdates = 0x1,
  kAniFrameHasSounds = 0x2,
  kAniFramePanned = 0x4,
  kAniFrameSoundWhenDrawn = 0x8,
};

struct CZekAniFrame {
  static constexpr uint32_t kRecordSize = 20;

  uint16_t flags = 0;
  int16_t command = 0;
  uint16_t condition = 0;
  int16_t moveMode = 0;
  int16_t frameArg = 0;
  int16_t duration = 0;
  int16_t result = 0;
  int16_t x = 0;
  int16_t y = 0;
  uint16_t spare = 0;
  // The sound list split into names, and the bank's item for each (null when not found).
  std::vector<std::string> soundNames;
  std::vector<CSoundBankItem*> sounds;
};

class CZekAniItem {
 public:
  static constexpr uint32_t kHeaderSize = 32;

  // Reads the resource; sounds are looked up in `bank` when there is one. False on any read past the end
  // (the frames read so far are deleted).
  bool Parse(const void* data, uint32_t size, CSoundBank* bank);

  // Sum over the frames: 22 for a duration below 1, duration x 22 for update-counted ones, else the
  // duration (ms).
  int64_t TotalLength() const;

  uint32_t m_flags = 0;
  std::vector<CZekAniFrame> m_frames;
  std::string m_name;
  float m_speed = 1.0f;
};

// The bytes of a sound list split into names at every byte whose signed value is below 34 (controls,
// space, "!" and bytes of 128 or more); empty names are dropped.
std::vector<std::string> SplitAniSoundList(const char* text, size_t length);
