// The talk and person blocks of a saved game, of any length and content, over the talks of a level as the
// shipped data has them: both loads answer through the bounded cursor, never read past the bytes given,
// and a refused block leaves the object as it was; the person (the level's mayor when the record is
// refused) then says a line of every loaded topic.
// The input's last byte picks the level whose talks are read (FuzzLevelChoice), as a saved game's level
// block does before its talk block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/PlayWorldFuzz.h"
#include "game/play/Person.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/TalkMgr.h"

namespace {

std::vector<uint8_t> PersonRecord(const CPerson& person) {
  std::vector<uint8_t> record(kPersonRecordSize);
  CSnapshotCursor cursor = CSnapshotCursor::ForWrite(record.data(), record.size());
  if (!person.Save(cursor) || cursor.Position() != static_cast<size_t>(kPersonRecordSize)) __builtin_trap();
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CPerson person;
  FuzzPlayWorld::Get();
  // An exact copy, so a read past its end is caught.
  std::vector<uint8_t> bytes(data, data + size);

  const FuzzLevelChoice choice = FuzzLevelChoice::FromByte(size > 0 ? data[size - 1] : 0);
  g_nGameMode = static_cast<DWORD>(choice.mode);
  g_LevelMgr.SetLevel(choice.level, choice.mode);
  const CLevelParams& params = g_LevelMgr.GetParams();
  g_TalkMgr.LoadTalks(choice.level, params.hood, params.mayor);
  CSnapshotCursor talkCursor = CSnapshotCursor::ForRead(bytes.data(), bytes.size());
  if (g_TalkMgr.Load(talkCursor) != talkCursor.Ok()) __builtin_trap();
  for (int g = 0; g < g_TalkMgr.GetGroupCount(); ++g) {
    for (int t = 0; t < g_TalkMgr.GetGroup(g)->m_nTopicCount; ++t) {
      const CTalkTopic* topic = g_TalkMgr.GetGroup(g)->GetTopic(t);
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
  // A record refused (or of nobody) leaves the level's mayor to speak.
  if (person.GetKind() == kPersonNone) person.Init(params.mayor, false);
  for (int g = 0; g < g_TalkMgr.GetGroupCount(); ++g) {
    for (int t = 0; t < g_TalkMgr.GetGroup(g)->m_nTopicCount; ++t) {
      person.StopTalking();
      person.SayTopic(g_TalkMgr.GetGroup(g)->GetTopic(t)->m_szName, 0, false);
      person.Update();
    }
  }
  g_TalkMgr.Term();
  return 0;
}
