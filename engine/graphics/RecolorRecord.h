// Records of a recolor definition. A definition is a chain of records linked by `next`; each record
// is one colour transformation, told apart by `kind`.
#pragma once

#include <cstdint>

enum : int {
  kRecolorRangeMap = 1,
  kRecolorSelect = 3,
};

struct RecolorRecord {
  RecolorRecord* next = nullptr;
  int kind = 0;
};

// Kind 1: a pixel whose three channels all lie in their ranges (low and high inclusive) has each
// channel replaced through that channel's table. Starts as the identity over the full ranges.
struct RecolorRangeMapRecord : RecolorRecord {
  uint8_t redLow = 0;
  uint8_t redHigh = 255;
  uint8_t greenLow = 0;
  uint8_t greenHigh = 255;
  uint8_t blueLow = 0;
  uint8_t blueHigh = 255;
  uint8_t red[256];
  uint8_t green[256];
  uint8_t blue[256];

  RecolorRangeMapRecord() {
    kind = kRecolorRangeMap;
    for (int i = 0; i < 256; ++i) red[i] = green[i] = blue[i] = static_cast<uint8_t>(i);
  }
};

// Kind 3: channel selection. select* weigh the channels (0..63), color* scale the result (0..255),
// add* offset it (-255..255), divisor (1..65535) divides the weighted sum.
struct RecolorSelectRecord : RecolorRecord {
  uint8_t selectRed = 0;
  uint8_t selectGreen = 0;
  uint8_t selectBlue = 0;
  uint8_t colorRed = 0;
  uint8_t colorGreen = 0;
  uint8_t colorBlue = 0;
  int16_t addRed = 0;
  int16_t addGreen = 0;
  int16_t addBlue = 0;
  uint16_t divisor = 1;

  RecolorSelectRecord() { kind = kRecolorSelect; }
};
