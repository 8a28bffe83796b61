// Loads arbitrary bytes as a character translation table.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/CharRemap.h"
#include "engine/core/RezFileSource.h"

namespace {

// Hands the fuzz input out as the archive would: a buffer of exactly its size, owned by the caller.
class InputSource : public CRezFileSource {
public:
  InputSource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  bool Read(const char* path, void** data, int32_t* size, char** foundName, int32_t* foundSize) override {
    if (!path || !data) return false;
    if (size) *size = (int32_t)m_size;
    if (m_size == 0) return true;
    void* copy = std::malloc(m_size);
    if (!copy) return false;
    std::memcpy(copy, m_data, m_size);
    *data = copy;
    return true;
  }

private:
  const uint8_t* m_data;
  size_t m_size;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  InitCharRemapTable();
  InputSource source(data, size);
  bool loaded = LoadCharRemapTable(&source, "TABLE.TXT");
  if (loaded != (size > 0)) std::abort();
  return 0;
}
