// Talk files of any content: every topic that parses keeps its texts and names within their buffers on a
// character boundary, its counts within their limits, and the talk record it saves loads back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/ZekInfo.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/TalkMgr.h"

namespace {
bool BadText(const char* text, size_t size) {
  const size_t n = strnlen(text, size);
  if (n >= size) return true;
  // A cut may not leave half a character behind.
  return n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CTalkMgr talks;
  static std::vector<uint8_t> record(4 + kTalkMaxGroups * (68 + kTalkMaxTopics * kTalkTopicRecordSize));
  CZekInfo info;
  if (size > 0) info.Load(reinterpret_cast<const char*>(data), static_cast<int32_t>(size > 1 << 20 ? 1 << 20 : size));
  talks.Term();
  talks.AddGroup("Level", info);
  talks.AddGroup("General", info);
  for (int g = 0; g < talks.GetGroupCount(); ++g) {
    CTalkGroup* group = talks.GetGroup(g);
    if (group->m_nTopicCount < 0 || group->m_nTopicCount > kTalkMaxTopics) __builtin_trap();
    for (int t = 0; t < group->m_nTopicCount; ++t) {
      CTalkTopic* topic = group->GetTopic(t);
      if (topic->m_nLineCount < 1 || topic->m_nLineCount > kTalkMaxLines) __builtin_trap();
      if (BadText(topic->m_szName, kTalkNameSize)) __builtin_trap();
      for (int l = 0; l < topic->m_nLineCount; ++l) {
        if (BadText(topic->m_lines[l].GetText(), kTalkMaxLineBytes + 1)) __builtin_trap();
        GetTalkLineShowTime(topic->m_lines[l].GetText());
      }
      if (talks.FindTopic(topic->m_szName) == nullptr) __builtin_trap();
      talks.GetNextLineOfTopic(topic->m_szName);
    }
  }
  CSnapshotCursor write = CSnapshotCursor::ForWrite(record.data(), record.size());
  if (!talks.Save(write)) __builtin_trap();
  CSnapshotCursor read = CSnapshotCursor::ForRead(record.data(), write.Position());
  if (!talks.Load(read) || read.Position() != write.Position()) __builtin_trap();
  // The bytes as a talk record over the loaded talks.
  std::vector<uint8_t> bytes(data, data + size);
  CSnapshotCursor raw = CSnapshotCursor::ForRead(bytes.data(), bytes.size());
  talks.Load(raw);
  return 0;
}
