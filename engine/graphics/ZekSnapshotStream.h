// The byte stream sprite snapshots are written to and read from: little-endian values appended to a
// growing buffer, read back from a position that never passes the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

class CZekSnapshotStream {
 public:
  CZekSnapshotStream() = default;
  // A stream that reads the given bytes (a copy is kept).
  CZekSnapshotStream(const void* data, size_t size)
      : m_bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

  void Write(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
  }
  void Write32(uint32_t value) {
    const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    Write(b, 4);
  }
  // A text in a zero-padded field of `size` bytes, cut to size - 1 characters.
  void WriteText(const char* text, size_t size) {
    std::vector<uint8_t> field(size, 0);
    if (text) {
      const void* end = std::memchr(text, 0, size - 1);
      const size_t n = end ? static_cast<size_t>(static_cast<const char*>(end) - text) : size - 1;
      std::memcpy(field.data(), text, n);
    }
    Write(field.data(), size);
  }

  // False, reading nothing, when fewer than `size` bytes are left.
  bool Read(void* out, size_t size) {
    if (size > Remaining()) return false;
    std::memcpy(out, m_bytes.data() + m_readPos, size);
    m_readPos += size;
    return true;
  }
  bool Read32(uint32_t* value) {
    uint8_t b[4];
    if (!Read(b, 4)) return false;
    *value = b[0] | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
    return true;
  }
  bool ReadInt(int32_t* value) {
    uint32_t v;
    if (!Read32(&v)) return false;
    *value = static_cast<int32_t>(v);
    return true;
  }
  // A zero-padded text field of `size` bytes into out (size bytes), always terminated.
  bool ReadText(char* out, size_t size) {
    if (!Read(out, size)) return false;
    out[size - 1] = 0;
    return true;
  }

  size_t Remaining() const { return m_bytes.size() - m_readPos; }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  void Rewind() { m_readPos = 0; }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_readPos = 0;
};
