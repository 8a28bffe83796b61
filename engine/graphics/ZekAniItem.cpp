/*
 * Turns the bytes of an ANI resource into a CZekAniItem. Parse reads the little-endian header and
 * name, then walks the frame records with a 64-bit read position; for frames flagged with sounds
 * it splits the zero-terminated list with SplitAniSoundList and looks up each name in the sound
 * bank. Frames and name are cleared first, so a failed parse never keeps frames from an earlier
 * parse. TotalLength sums the durations of whatever frames Parse left behind.
 */
#include "engine/graphics/ZekAniItem.h"

#include <cstring>

#include "libs/DSndMgr/SoundBank.h"

namespace {

// Builds the value from bytes in little-endian order, whatever the host order is: bytes 0x34 0x12
// give 0x1234.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  // Each byte is widened to 32 bits before it is shifted, so the shift by 24 stays inside an
  // unsigned type.
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

}  // namespace

std::vector<std::string> SplitAniSoundList(const char* text, size_t length) {
  std::vector<std::string> names;
  std::string current;
  for (size_t i = 0; i < length; ++i) {
    // For "a.wav  b.wav" the first space pushes "a.wav" and the second finds current empty and
    // pushes nothing, so the result is two names.
    if (static_cast<signed char>(text[i]) < 34) {
      if (!current.empty()) names.push_back(current);
      current.clear();
    } else {
      current.push_back(text[i]);
    }
  }
  // The last name has no separator after it, so it is added here.
  if (!current.empty()) names.push_back(current);
  return names;
}

bool CZekAniItem::Parse(const void* data, uint32_t size, CSoundBank* bank) {
  m_frames.clear();
  m_name.clear();
  const auto* bytes = static_cast<const uint8_t*>(data);
  // A null pointer fails the same way as data too short for the 32-byte header, before any field
  // is read.
  if (!bytes || size < kHeaderSize) return false;
  m_flags = Get32(bytes + 8);
  const int32_t count = static_cast<int32_t>(Get32(bytes + 12));
  const uint32_t nameLength = Get32(bytes + 16);
  // size - kHeaderSize cannot wrap because size >= 32 was checked, and this form avoids adding
  // nameLength to 32 in 32 bits.
  if (nameLength > size - kHeaderSize) return false;
  m_name.assign(reinterpret_cast<const char*>(bytes + kHeaderSize), nameLength);
  uint64_t pos = kHeaderSize + uint64_t{nameLength};
  // The count is read as signed, so zero or a negative value gives an item with a name and no
  // frames, and still succeeds.
  if (count < 1) return true;
  // Every record takes at least 20 bytes: a count the rest cannot hold is refused before any allocation.
  if (uint64_t(count) * CZekAniFrame::kRecordSize > size - pos) return false;
  m_frames.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // The check before the loop counted only the fixed records, and sound lists take extra bytes,
    // so each record is checked again.
    if (size - pos < CZekAniFrame::kRecordSize) {
      m_frames.clear();
      return false;
    }
    const uint8_t* r = bytes + pos;
    CZekAniFrame frame;
    frame.flags = Get16(r);
    frame.command = static_cast<int16_t>(Get16(r + 2));
    frame.condition = Get16(r + 4);
    frame.moveMode = static_cast<int16_t>(Get16(r + 6));
    frame.frameArg = static_cast<int16_t>(Get16(r + 8));
    frame.duration = static_cast<int16_t>(Get16(r + 10));
    frame.result = static_cast<int16_t>(Get16(r + 12));
    frame.x = static_cast<int16_t>(Get16(r + 14));
    frame.y = static_cast<int16_t>(Get16(r + 16));
    frame.spare = Get16(r + 18);
    pos += CZekAniFrame::kRecordSize;
    if (frame.flags & kAniFrameHasSounds) {
      const auto* text = reinterpret_cast<const char*>(bytes + pos);
      // The search is limited to the bytes left, so a list with no terminator fails instead of
      // reading past the resource.
      const void* end = std::memchr(text, 0, static_cast<size_t>(size - pos));
      if (!end) {
        m_frames.clear();
        return false;
      }
      const size_t length = static_cast<const char*>(end) - text;
      frame.soundNames = SplitAniSoundList(text, length);
      for (const std::string& name : frame.soundNames)
        frame.sounds.push_back(bank ? bank->FindSound(name.c_str()) : nullptr);
      // Steps past the list and its terminating zero.
      pos += length + 1;
    }
    m_frames.push_back(std::move(frame));
  }
  return true;
}

int64_t CZekAniItem::TotalLength() const {
  int64_t total = 0;
  for (const CZekAniFrame& frame : m_frames) {
    // Durations 0, 5 with flag 1, and 40 give 22 + 110 + 40 = 172.
    if (frame.duration < 1)
      total += 22;
    else if (frame.flags & kAniFrameCountsUpdates)
      total += int64_t{frame.duration} * 22;
    else
      total += frame.duration;
  }
  return total;
}
