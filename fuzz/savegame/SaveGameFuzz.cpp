// Save files of any length and content: the load checks and the unscramble must answer with a clear
// status, never read past the bytes given, and never crash.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/net/ZekScramble.h"
#include "game/app/SaveGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<BYTE> snapshot(CSavedGames::kImageSize);
  int version = 0;
  int mode = 0;
  int length = 0;

  // The bytes as a whole file (an exact copy, so reads past its end are caught).
  std::vector<BYTE> file(data, data + size);
  SaveImageStatus status = CheckSaveImage(file.data(), file.size(), snapshot.data(), &version, &mode, &length);
  if (status == SaveImageStatus::kOk && (length < 0 || length > CSavedGames::kImageSize)) __builtin_trap();

  // The bytes as the letters of a well-stamped image, so short inputs reach the unscramble too.
  std::vector<BYTE> image(CSavedGames::kImageSize, 0);
  std::memcpy(image.data(), data, size < image.size() ? size : image.size());
  image[CSavedGames::kVersionOffset] = CSavedGames::kVersion;
  image[CSavedGames::kModeOffset] = size > 0 ? (data[0] & 1) : 0;
  status = CheckSaveImage(image.data(), image.size(), snapshot.data(), &version, &mode, &length);
  if (status == SaveImageStatus::kOk && (length < 0 || length > CSavedGames::kImageSize)) __builtin_trap();

  // The unscrambler alone over the bytes with a terminator.
  std::vector<char> letters(data, data + size);
  letters.push_back('\0');
  UnscrambleBuffer(letters.data(), snapshot.data(), CSavedGames::kImageSize, &length, 0);
  return 0;
}
