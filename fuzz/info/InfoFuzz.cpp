// Feeds arbitrary text to the info-file parser, then exercises every lookup and maintenance call on what
// it built. The first byte picks the load mode: no filter, an empty filter, or a filter read from the
// input (up to its first line end).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/LogFile.h"
#include "engine/core/ZekInfo.h"

namespace {

// Selection lookups walk all blocks of a type, so only this many entries drive them per input.
constexpr int kSelectionLookups = 64;

void Lookups(const CZekInfo& info) {
  int selections = 0;
  for (const CZekInfoType* type = info.GetFirstType(); type; type = type->GetNext()) {
    if (info.FindType(type->GetName()) != type) std::abort();
    for (const CZekInfoBlock* block = type->GetFirstBlock(); block; block = block->GetNext()) {
      if (block->GetType() != type) std::abort();
      for (const CZekInfoEntry* entry = block->GetFirstEntry(); entry; entry = entry->GetNext()) {
        // Each entry must be the one its own name finds in its block.
        if (block->FindEntry(entry->GetName()) != entry) std::abort();
        block->GetInt(entry->GetName(), 0);
        block->GetBool(entry->GetName(), false);
        info.GetString(type->GetName(), nullptr, nullptr, entry->GetName(), nullptr);
        info.GetInt(type->GetName(), nullptr, nullptr, entry->GetName(), -1);
        info.GetBool(type->GetName(), nullptr, nullptr, entry->GetName(), true);
        if (selections < kSelectionLookups) {
          ++selections;
          const CZekInfoBlock* found = info.FindBlock(type->GetName(), entry->GetName(), entry->GetValue(), 0);
          if (!found) std::abort();
          info.GetString(type->GetName(), entry->GetName(), entry->GetValue(), "val", "", 1);
          info.GetInt(type->GetName(), entry->GetName(), entry->GetValue(), entry->GetName(), 0, 0);
          info.GetBool(type->GetName(), entry->GetName(), nullptr, entry->GetName(), false);
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 24)) return 0;
  const int mode = data[0] % 3;
  ++data;
  --size;

  char filterText[64] = {0};
  const char* filter = nullptr;
  if (mode == 1) {
    filter = "";
  } else if (mode == 2) {
    size_t n = 0;
    while (n < size && n < sizeof(filterText) - 1 && data[n] != '\n' && data[n] != 0) ++n;
    std::memcpy(filterText, data, n);
    filter = filterText;
    if (n < size) ++n;
    data += n;
    size -= n;
  }

  // An exact-size copy, so a read past 'size' trips the address sanitizer; kept to check it is unchanged.
  char* text = static_cast<char*>(std::malloc(size ? size : 1));
  char* original = static_cast<char*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(text, data, size);
  if (size) std::memcpy(original, data, size);

  CLogFile log;
  log.Init(nullptr, false, true);
  CZekInfo info;
  info.SetLogFile(&log);
  info.Load(text, static_cast<int32_t>(size), filter);
  if (size && std::memcmp(text, original, size) != 0) std::abort();

  Lookups(info);
  info.GetString(nullptr, nullptr, nullptr, "x", nullptr);
  info.GetInt("x", nullptr, nullptr, nullptr, 0);
  info.ReplaceChars(nullptr, "val", 'X', " ");
  info.ReplaceChars(nullptr, nullptr, '?', nullptr);
  info.DumpToLog();
  info.Free();
  if (info.GetFirstType() != nullptr) std::abort();

  log.Term();
  std::free(text);
  std::free(original);
  return 0;
}
