// Mail files of any content: every card that reads keeps its text terminated within the card and on a
// character boundary, the count within 200, draws and trigger searches stay inside the catalogue, and
// the block it saves loads back to the same length. The input is also read as a saved catalogue block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/ZekInfo.h"
#include "game/play/MailCatalogue.h"
#include "game/play/SnapshotCursor.h"

namespace {
bool BadText(const char* text, size_t size) {
  const size_t n = strnlen(text, size);
  if (n >= size) return true;
  return n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto catalogue = std::make_unique<CMailCatalogue>();
  static std::vector<uint8_t> block(1 << 20);
  CZekInfo info;
  if (size > 0) info.Load(reinterpret_cast<const char*>(data), static_cast<int32_t>(size > 1 << 20 ? 1 << 20 : size));
  catalogue->LoadFromInfo(info);
  if (catalogue->GetCount() < 0 || catalogue->GetCount() > CMailCatalogue::kMaxCards) __builtin_trap();
  for (int i = 0; i < catalogue->GetCount(); ++i)
    if (BadText(catalogue->GetCard(i)->text, CMailCard::kTextSize)) __builtin_trap();
  for (int level : {0, 1, 99, 9999}) {
    for (int kind = 0; kind <= 2; ++kind) {
      CMailCard* card = catalogue->DrawMailCard(level, kind);
      if (card != nullptr && (!card->InLevelRange(level) || !card->MatchesKind(kind) || card->trigger != nullptr))
        __builtin_trap();
      catalogue->FindTriggeredCard(level, kind);
    }
  }
  CSnapshotCursor write = CSnapshotCursor::ForWrite(block.data(), block.size());
  if (!catalogue->Save(write)) __builtin_trap();
  CSnapshotCursor read = CSnapshotCursor::ForRead(block.data(), write.Position());
  if (!catalogue->Load(read) || read.Position() != write.Position()) __builtin_trap();
  // The bytes as a saved catalogue (an exact copy, so reads past them are caught).
  std::vector<uint8_t> bytes(data, data + size);
  CSnapshotCursor raw = CSnapshotCursor::ForRead(bytes.data(), bytes.size());
  if (catalogue->Load(raw) && raw.Position() > bytes.size()) __builtin_trap();
  return 0;
}
