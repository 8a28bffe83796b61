// Windows and enhanced metafile recognition (type 10).
//
// Recognises placeable Windows metafiles (key, header checksum, units per inch, and the metafile header
// after it: type 1 or 2, a size within the file) and enhanced metafiles (record type 1, signature
// " EMF", a size within the file), and measures them: placeable files by their bounding box at 96 pixels
// per inch, enhanced files by their bounds. Sizes above 4000 pixels are scaled down to 4000 keeping the
// aspect. With `nEscape` = -1 the decode stops there and succeeds with the size; otherwise it fails
// with "metafile playback not supported", as there is no drawing of metafile records.
#pragma once

#include "engine/imagecodec/DibImage.h"

class CDibImageWMF : public CDibImage {
public:
  CDibImageWMF();
  ~CDibImageWMF() override;

  bool Decode(CDibFile* hFile);

  // The size a playback would have drawn after the last Decode that got that far (0 x 0 otherwise).
  int32_t GetPlaybackWidth() const { return m_playWidth; }
  int32_t GetPlaybackHeight() const { return m_playHeight; }

  // Pixels per inch of the screen the sizes are measured for.
  static constexpr int32_t kScreenDpi = 96;
  static constexpr int32_t kMaxPixels = 4000;

private:
  bool ReadPlaceable(CDibFile* hFile, int32_t start, int32_t& width, int32_t& height);
  bool ReadEnhanced(CDibFile* hFile, int32_t start, int32_t& width, int32_t& height);

  int32_t m_playWidth;
  int32_t m_playHeight;
};
