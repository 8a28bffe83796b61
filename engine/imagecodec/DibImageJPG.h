// JPEG decoder over the IJG library (libjpeg-turbo's version 62 interface).
//
// Result: 24 bits for colour files (CMYK turned to RGB through the key channel), 8 bits with a grey
// palette for grey output, 8 bits with the library's colour map for quantised output (256 palette
// slots, the colours in use counted in biClrImportant). Resolution comes from EXIF when the file has
// it, else from the JFIF density. A truncated file decodes with its missing end filled and the
// library's warning left in the last error; an empty file fails with the library's message.
// Headers that ask for more than DIBIMAGE_MAX_MEMORY, progressive files with an absurd number of
// scans, and work needing more than the library's memory cap fail before the library allocates.
//
// JPEG codec options: 0x80 grey output, 0x100 quantise to GetJpegQuality() colours, 0x200 dither,
// 0x400 one-pass quantisation, 0x800 no fancy upsampling. nJpegScale is the scale's denominator.
#pragma once

#include <memory>

#include "engine/imagecodec/DibExifInfo.h"
#include "engine/imagecodec/DibImage.h"

struct JpegDecoderState;

class CDibImageJPG : public CDibImage {
public:
  CDibImageJPG();
  ~CDibImageJPG() override;

  bool Decode(CDibFile* hFile);
  // Reads the file's EXIF record without moving the file position; true when EXIF was found.
  bool DecodeExif(CDibFile* hFile);
  const EXIFINFO& GetExifInfo() const { return m_exifinfo; }

  // Library memory cap and scan limit applied to every decode.
  static constexpr long kMaxLibraryMemory = 512L * 1024 * 1024;
  static constexpr int kMaxScans = 500;

private:
  bool DecodeRows();

  EXIFINFO m_exifinfo;
  std::unique_ptr<CDibExifInfo> m_exif;
  // Library structures, kept out of the frame that sets the jump point.
  std::unique_ptr<JpegDecoderState> m_state;

  friend struct JpegCallbacks;
};
