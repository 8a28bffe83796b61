// The talk and person blocks of a saved game, of any length and content: both loads answer through the
// bounded cursor, never read past the bytes given, and a refused block leaves the object as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/ZekInfo.h"
#include "game/play/Person.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/TalkMgr.h"

namespace {

const char kTalks[] =
    "[Intro]\ntext1=one\ntext2=two\ntext3=three\nRandomize=true\nChain=true\n"
    "[Hint]\ntext1=hint\nLoop=true\n";

std::vector<uint8_t> PersonRecord(const CPerson& person) {
  std::vector<uint8_t> record(kPersonRecordSize);
  CSnapshotCursor cursor = CSnapshotCursor::ForWrite(record.data(), record.size());
  if (!person.Save(cursor) || cursor.Position() != static_cast<size_t>(kPersonRecordSize)) __builtin_trap();
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CTalkMgr talks;
  static CPerson person;
  // An exact copy, so a read past its end is caught.
  std::vector<uint8_t> bytes(data, data + size);

  talks.Term();
  CZekInfo info;
  info.Load(kTalks, static_cast<int32_t>(sizeof(kTalks) - 1));
  talks.AddGroup("Level", info);
  talks.AddGroup("General", info);
  CSnapshotCursor talkCursor = CSnapshotCursor::ForRead(bytes.data(), bytes.size());
  if (talks.Load(talkCursor) != talkCursor.Ok()) __builtin_trap();
  for (int g = 0; g < talks.GetGroupCount(); ++g) {
    for (int t = 0; t < talks.GetGroup(g)->m_nTopicCount; ++t) {
      const CTalkTopic* topic = talks.GetGroup(g)->GetTopic(t);
      if (topic->m_nLineCount < 0 || topic->m_nLineCount > kTalkMaxLines) __builtin_trap();
      if (topic->m_nNextLine < 0 || topic->m_nNextLine > topic->m_nLineCount) __builtin_trap();
    }
  }

  person.Term();
  const std::vector<uint8_t> before = PersonRecord(person);
  CSnapshotCursor personCursor = CSnapshotCursor::ForRead(bytes.data(), bytes.size());
  const bool loaded = person.Load(personCursor);
  if (loaded != personCursor.Ok()) __builtin_trap();
  const std::vector<uint8_t> after = PersonRecord(person);
  if (!loaded && after != before) __builtin_trap();
  person.Update();
  person.SayTopic("Hint", 0, false);
  return 0;
}
