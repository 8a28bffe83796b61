// EXIF reader: scans a JPEG file's marker sections and fills an EXIFINFO record.
//
// DecodeExif reads from the file's current position and leaves the position wherever the scan ended
// (CDibImageJPG::DecodeExif puts it back). Every offset inside the EXIF block is checked against the
// block before it is used. Directories are followed at most 4 levels deep, the "next directory" link
// counting as one level, and a directory already processed in the block is not processed again, so a
// block whose links loop ends at once. Errors go to this reader's own last-error text only; nothing
// is printed.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/imagecodec/DibFile.h"

struct EXIFINFO {
  char Version[5];
  char CameraMake[32];
  char CameraModel[40];
  char DateTime[20];
  int32_t Height, Width;
  int32_t Orientation;
  int32_t IsColor;
  int32_t Process;
  int32_t FlashUsed;
  float FocalLength;
  float ExposureTime;
  float ApertureFNumber;
  float Distance;
  float CCDWidth;
  float ExposureBias;
  int32_t Whitebalance;
  int32_t MeteringMode;
  int32_t ExposureProgram;
  int32_t ISOequivalent;
  int32_t CompressionLevel;
  float FocalplaneXRes;
  float FocalplaneYRes;
  float FocalplaneUnits;
  float Xresolution;
  float Yresolution;
  float ResolutionUnit;
  float Brightness;
  char Comments[1000];
  const uint8_t* ThumbnailPointer;  // inside the reader's own section data: valid while the reader lives
  int32_t ThumbnailSize;
  bool IsExif;
};

// Read-mode bits of DecodeExif.
enum : int { EXIF_READ_EXIF = 1, EXIF_READ_IMAGE = 2, EXIF_READ_ALL = 3 };

class CDibExifInfo {
public:
  // Fills `info` when given (the caller keeps it alive), else a record of its own.
  explicit CDibExifInfo(EXIFINFO* info = nullptr);
  ~CDibExifInfo();
  CDibExifInfo(const CDibExifInfo&) = delete;
  CDibExifInfo& operator=(const CDibExifInfo&) = delete;

  // Scans the sections up to the start of scan; true when the scan reached it.
  bool DecodeExif(CDibFile* hFile, int nReadMode = EXIF_READ_EXIF);
  const char* GetLastError() const { return m_szLastError; }
  const EXIFINFO* GetInfo() const { return m_exifinfo; }
  int32_t GetSectionCount() const { return m_SectionsRead; }

  static constexpr int MAX_SECTIONS = 20;

private:
  struct Section {
    uint8_t* Data;
    int32_t Type;
    uint32_t Size;
  };

  bool process_EXIF(const uint8_t* block, uint32_t length);
  bool ProcessExifDir(const uint8_t* dirStart, const uint8_t* offsetBase, uint32_t exifLength, int nesting);
  void process_COM(const uint8_t* data, uint32_t length);
  void process_SOFn(const uint8_t* data, uint32_t length, int marker);
  int Get16u(const uint8_t* p) const;
  uint32_t Get32u(const uint8_t* p) const;
  int32_t Get32s(const uint8_t* p) const;
  double ConvertAnyFormat(const uint8_t* valuePtr, int format) const;
  void SetError(const char* message);
  void DiscardData();

  EXIFINFO* m_exifinfo;
  EXIFINFO m_ownInfo;
  Section m_Sections[MAX_SECTIONS];
  int32_t m_SectionsRead;
  bool m_MotorolaOrder;
  int32_t m_ExifImageWidth;
  std::vector<uint32_t> m_visitedDirs;
  char m_szLastError[256];
};
