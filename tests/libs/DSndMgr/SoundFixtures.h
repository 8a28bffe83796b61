// Small sound images built by the tests: RIFF WAVE files from chunks, and a paused device to mix by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libs/DSndMgr/DSndMgr.h"

// Chunks laid one after another (odd sizes padded) inside "RIFF" .. "WAVE"; riffSize -1 writes the true one.
struct WaveChunk {
  std::string id;
  std::vector<uint8_t> body;
  int64_t declaredSize = -1;  // -1: the body's size
};
std::vector<uint8_t> BuildRiff(const std::vector<WaveChunk>& chunks, int64_t riffSize = -1);
// The 16-byte (or 18 with cbSize) "fmt " body of a format.
std::vector<uint8_t> FormatBody(WORD tag, WORD channels, DWORD rate, WORD bits, bool withCbSize = true);
// A canonical PCM WAVE of 16-bit samples (interleaved) or of 8-bit bytes.
std::vector<uint8_t> Wave16(WORD channels, DWORD rate, const std::vector<int16_t>& samples);
std::vector<uint8_t> Wave8(WORD channels, DWORD rate, const std::vector<uint8_t>& samples);

// Starts `mgr` on the dummy driver with its device paused, so tests mix by hand.
bool StartPausedManager(DSndMgr& mgr, DWORD level = DSSCL_PRIORITY);
// Mixes `frames` stereo frames of the manager's device.
std::vector<int16_t> MixFrames(DSndMgr& mgr, DWORD frames);
// The bytes currently in a buffer.
std::vector<uint8_t> BufferBytes(DSndBuffer* buffer);
