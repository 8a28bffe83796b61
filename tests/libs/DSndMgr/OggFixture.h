// Ogg Vorbis streams encoded in the test with libvorbis's encoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Interleaved 16-bit samples encoded as one logical stream; a non-empty origSize is written as the
// "ORIGSIZE" comment.
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, int channels, int rate,
                               const std::string& origSize, int serial = 1);
// A sine of `frames` frames, the same on every channel unless rightSilent (then the second channel is 0).
std::vector<int16_t> Sine(int frames, int channels, int rate, double hz, double amplitude, bool rightSilent = false);
