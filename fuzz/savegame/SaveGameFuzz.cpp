// Save files of any length and content: the load checks and the unscramble must answer with a clear
// status, never read past the bytes given, and never crash.
//
// Besides the input as a file of its own length, the input is laid into a whole-size file
// (CSavedGames::kImageSize bytes, an exact copy so reads past its end are caught) whose version and
// mode bytes come from the input, so the size, version, mode and scrambled-text checks are all reached:
// byte 0 below 128 stamps the game's version, else its low 7 bits are the version byte; byte 1 below 128
// stamps mode (byte 1 & 1), else its low 7 bits are the mode byte (so invalid modes are reached too); the
// letters are the bytes from 2 on.
//
// Every snapshot that unscrambles, and the input itself taken as a snapshot, is then resumed the way the
// game resumes a saved game: the play state starts on the headless play world (the shipped data) with the
// snapshot pending and reads it through its bounded cursor, which must refuse bad blocks. A snapshot it
// accepts is played on for 30 game seconds by a player that answers the city's trouble, with every goal
// and trigger described and evaluated on the way, and is then stored again as the game stores it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/net/ZekScramble.h"
#include "fuzz/PlayWorldFuzz.h"
#include "game/app/SaveGame.h"
#include "game/play/PlayState.h"
#include "game/play/SnapshotCursor.h"

namespace {

// How long a snapshot that loads is played on.
constexpr int32_t kPlayMs = 30 * 1000;

// The snapshot resumed on the play world and, when it loads, played on.
void LoadSnapshot(const BYTE* bytes, size_t length) {
  if (length > static_cast<size_t>(CSavedGames::kImageSize)) return;
  FuzzPlayWorld& world = FuzzPlayWorld::Get();
  std::memcpy(g_SavedGames.GetSnapshot(), bytes, length);
  g_nStoredSaveLength = static_cast<DWORD>(length);
  g_SavedGames.LoadPending = 1;
  // The mode the snapshot's level manager names (after the two clocks and its level), which the load
  // holds it to; a snapshot too short for it takes its last byte's low bit.
  int32_t managerMode = 0;
  if (length >= 16) std::memcpy(&managerMode, bytes + 12, sizeof(managerMode));
  const int mode = length >= 16 ? managerMode & 1 : length > 0 ? bytes[length - 1] & 1 : 0;
  if (world.StartPlay(mode) && g_SavedGames.LoadPending == 0 && world.Play() != nullptr &&
      world.Play()->GetSubState() != 0) {
    FuzzPlayWorld::DescribeGoals();
    world.PlayFor(kPlayMs, nullptr, 0);
    FuzzPlayWorld::DescribeGoals();
    world.StoreGame();
  }
  world.StopPlay();
}

void Check(const std::vector<BYTE>& file, BYTE* snapshot) {
  int version = 0, mode = 0, length = 0;
  const SaveImageStatus status = CheckSaveImage(file.data(), file.size(), snapshot, &version, &mode, &length);
  if (status == SaveImageStatus::kOk && (length < 0 || length > CSavedGames::kImageSize)) __builtin_trap();
  if (status == SaveImageStatus::kOk) LoadSnapshot(snapshot, static_cast<size_t>(length));
}

}  // namespace

// With ZEK_FUZZ_WRITE_SEED set, the target plays a level on its world and writes the snapshot it stores
// there (a whole save of today's blocks) to that path, then ends. ZEK_FUZZ_SEED_PLAY names a file in the
// level target's form (level byte, n, 2n bytes of moves; the rest is ignored) that says which level is
// played and the moves made for at least 30 game seconds; without it career level 1 is played until the
// level is being played (the seed play_snapshot).
// Otherwise the world and its pictures are made before the first input, whose time they would count.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* seed = std::getenv("ZEK_FUZZ_WRITE_SEED");
  if (seed == nullptr) {
    FuzzPlayWorld::Get().LoadPictures();
    return 0;
  }
  std::vector<uint8_t> play;
  if (const char* from = std::getenv("ZEK_FUZZ_SEED_PLAY")) {
    if (FILE* f = std::fopen(from, "rb")) {
      for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) play.push_back(static_cast<uint8_t>(c));
      std::fclose(f);
    }
  }
  const FuzzLevelChoice choice = FuzzLevelChoice::FromByte(play.empty() ? 0 : play[0]);
  const size_t moveBytes = play.size() < 2 ? 0 : std::min<size_t>(2 * static_cast<size_t>(play[1]), play.size() - 2);
  FuzzPlayWorld& world = FuzzPlayWorld::Get();
  int written = 1;
  if (world.StartPlay(choice.mode, choice.level)) {
    for (int frame = 0; frame < 400 && world.Play()->GetSubState() != kSubPlaying; ++frame) world.Frame(16);
    if (!play.empty()) world.PlayFor(kPlayMs, play.data() + 2, moveBytes);
    std::vector<uint8_t> buffer(CSavedGames::kImageSize);
    CSnapshotCursor cursor = CSnapshotCursor::ForWrite(buffer.data(), buffer.size());
    if (world.Play() != nullptr && world.Play()->GetSubState() == kSubPlaying && world.Play()->SaveGame(cursor)) {
      if (FILE* f = std::fopen(seed, "wb")) {
        std::fwrite(buffer.data(), 1, cursor.Position(), f);
        std::fclose(f);
        written = 0;
      }
    }
  }
  world.StopPlay();
  std::exit(written);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<BYTE> snapshot(CSavedGames::kImageSize);

  // The bytes as a snapshot of their own.
  LoadSnapshot(data, size);

  // The bytes as a whole file of their own length.
  Check(std::vector<BYTE>(data, data + size), snapshot.data());

  // The whole-size file built from the input.
  std::vector<BYTE> image(CSavedGames::kImageSize, 0);
  const size_t letters = size > 2 ? size - 2 : 0;
  std::memcpy(image.data(), data + (size > 2 ? 2 : size), letters < image.size() ? letters : image.size());
  const BYTE versionByte = size > 0 ? data[0] : 0;
  const BYTE modeByte = size > 1 ? data[1] : 0;
  image[CSavedGames::kVersionOffset] =
      versionByte < 128 ? static_cast<BYTE>(CSavedGames::kVersion) : static_cast<BYTE>(versionByte & 0x7F);
  image[CSavedGames::kModeOffset] = modeByte < 128 ? static_cast<BYTE>(modeByte & 1) : static_cast<BYTE>(modeByte & 0x7F);
  Check(image, snapshot.data());

  // The unscrambler alone over the bytes with a terminator.
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  int length = 0;
  UnscrambleBuffer(text.data(), snapshot.data(), CSavedGames::kImageSize, &length, 0);
  return 0;
}
