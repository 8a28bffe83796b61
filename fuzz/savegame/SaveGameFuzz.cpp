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
// Every snapshot that unscrambles, and the input itself taken as a snapshot, then runs on into the play
// state's snapshot reader, which must refuse bad blocks through its bounded cursor.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/net/ZekScramble.h"
#include "game/app/SaveGame.h"
#include "game/play/PlayState.h"
#include "game/play/SnapshotCursor.h"

namespace {

// The play state's reader over length bytes (an exact copy, so reads past them are caught).
void LoadSnapshot(const BYTE* bytes, size_t length) {
  static CPlayState* play = new CPlayState();
  std::vector<BYTE> copy(bytes, bytes + length);
  CSnapshotCursor cursor = CSnapshotCursor::ForRead(copy.data(), copy.size());
  if (play->LoadGame(cursor) && cursor.Position() > copy.size()) __builtin_trap();
}

void Check(const std::vector<BYTE>& file, BYTE* snapshot) {
  int version = 0, mode = 0, length = 0;
  const SaveImageStatus status = CheckSaveImage(file.data(), file.size(), snapshot, &version, &mode, &length);
  if (status == SaveImageStatus::kOk && (length < 0 || length > CSavedGames::kImageSize)) __builtin_trap();
  if (status == SaveImageStatus::kOk) LoadSnapshot(snapshot, static_cast<size_t>(length));
}

}  // namespace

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
