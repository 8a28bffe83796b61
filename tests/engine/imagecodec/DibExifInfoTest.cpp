/*
 * Tests CDibExifInfo's JPEG section scan and EXIF parsing on hand-built files read through a
 * CDibMemFile. Section writes one marker segment, WithApp1 wraps a TIFF block in an Exif APP1
 * segment followed by a short start-of-scan, and Tiff builds a little-endian block with one
 * directory. The cases cover the section limit, fill bytes, an early end of image, out-of-range
 * offsets and format codes, looping directory links, and the comment, frame header and orientation
 * fields.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/imagecodec/DibExifInfo.h"
#include "engine/imagecodec/DibMemFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The segment length is big-endian and counts its own two bytes but not the marker, so 2 data
// bytes give length 4.
void Section(Bytes& f, uint8_t marker, const Bytes& data) {
  f.push_back(0xFF);
  f.push_back(marker);
  const size_t len = data.size() + 2;
  f.push_back(static_cast<uint8_t>(len >> 8));
  f.push_back(static_cast<uint8_t>(len));
  f.insert(f.end(), data.begin(), data.end());
}

// SOI, then the APP1 segment, then a start-of-scan segment so the section scan reaches image data.
Bytes WithApp1(const Bytes& tiff) {
  Bytes f = {0xFF, 0xD8};
  Bytes app1 = {'E', 'x', 'i', 'f', 0, 0};
  app1.insert(app1.end(), tiff.begin(), tiff.end());
  Section(f, 0xE1, app1);
  Section(f, 0xDA, {1, 2, 3});
  return f;
}

bool Scan(const Bytes& file, CDibExifInfo& reader) {
  // CDibMemFile takes a non-const pointer, so the const is cast away here.
  CDibMemFile f(const_cast<uint8_t*>(file.data()), static_cast<int32_t>(file.size()));
  return reader.DecodeExif(&f, EXIF_READ_EXIF);
}

// Little-endian TIFF block with one directory at 8: entries of (tag, format, count, value), next link.
Bytes Tiff(const std::vector<std::array<uint32_t, 4>>& entries, uint32_t next, const Bytes& tail = {}) {
  // "II", 42 and a first directory offset of 8, all little-endian. Entries are 12 bytes, so data
  // after the next link starts at 8 + 2 + 12n + 4.
  Bytes t = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto put16 = [&](uint32_t v) { t.push_back(v & 0xFF); t.push_back((v >> 8) & 0xFF); };
  auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
  put16(static_cast<uint32_t>(entries.size()));
  for (const auto& e : entries) {
    put16(e[0]);
    put16(e[1]);
    put32(e[2]);
    put32(e[3]);
  }
  put32(next);
  t.insert(t.end(), tail.begin(), tail.end());
  return t;
}

TEST(DibExifInfo, StopsAtTheTwentyFirstSection) {
  Bytes f = {0xFF, 0xD8};
  // 21 APP2 segments come before the scan, and the scan must stop with its section-limit message.
  for (int i = 0; i < 21; ++i) Section(f, 0xE2, {0, 1});
  Section(f, 0xDA, {1});
  CDibExifInfo reader;
  EXPECT_FALSE(Scan(f, reader));
  EXPECT_STREQ(reader.GetLastError(), "Too many sections in jpg file");
}

TEST(DibExifInfo, SevenFillBytesAreTooMany) {
  for (int fill : {6, 7}) {
    Bytes f = {0xFF, 0xD8};
    for (int i = 0; i < fill; ++i) f.push_back(0xFF);
    f.insert(f.end(), {0xDA, 0x00, 0x03, 0x01});
    CDibExifInfo reader;
    // With six 0xFF bytes before 0xDA the scan succeeds and leaves no error text; with seven it
    // fails.
    EXPECT_EQ(Scan(f, reader), fill == 6);
    EXPECT_STREQ(reader.GetLastError(), fill == 6 ? "" : "too many padding bytes!");
  }
}

TEST(DibExifInfo, EndOfImageBeforeScanIsReportedNotPrinted) {
  // EOI comes directly after SOI, so the scan fails with a message and must print nothing to
  // stdout.
  Bytes f = {0xFF, 0xD8, 0xFF, 0xD9, 0x00, 0x02};
  CDibExifInfo reader;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Scan(f, reader));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_STREQ(reader.GetLastError(), "No image in jpeg!");
}

TEST(DibExifInfo, RefusesOffsetsPastTheBlock) {
  CDibExifInfo reader;
  // Offset 5000 lies past the block. The file still scans, but the entry is refused and EXIF is
  // not marked present.
  EXPECT_TRUE(Scan(WithApp1(Tiff({{0x011A, 5, 1, 5000}}, 0)), reader));
  EXPECT_FALSE(reader.GetInfo()->IsExif);
  EXPECT_STREQ(reader.GetLastError(), "Illegal pointer offset value in EXIF.");
  CDibExifInfo sub;
  // Tag 0x8769 is the EXIF sub-directory pointer, here aimed outside the block.
  Scan(WithApp1(Tiff({{0x8769, 4, 1, 5000}}, 0)), sub);
  EXPECT_STREQ(sub.GetLastError(), "Illegal subdirectory link");
  CDibExifInfo format;
  // Format 13 is beyond the TIFF format codes 1 to 12.
  Scan(WithApp1(Tiff({{0x011A, 13, 1, 0}}, 0)), format);
  EXPECT_STREQ(format.GetLastError(), "Illegal format code in EXIF dir");
  CDibExifInfo huge;
  // An ASCII entry (format 2) with count 0xFFFFFFFF must be refused as a bad offset.
  Scan(WithApp1(Tiff({{0x010F, 2, 0xFFFFFFFFu, 8}}, 0)), huge);
  EXPECT_STREQ(huge.GetLastError(), "Illegal pointer offset value in EXIF.");
}

TEST(DibExifInfo, LoopingDirectoryLinksEndAtOnce) {
  // Resolution 72/1 stored after the directory (8 + 2 + 2 * 12 + 4 = 38).
  const Bytes rational = {72, 0, 0, 0, 1, 0, 0, 0};
  CDibExifInfo self;
  // The next link 8 points the directory at itself. Reading ends with the entries read and the
  // resolution kept, and stored unit 2 reads back as 1.0f.
  EXPECT_TRUE(Scan(WithApp1(Tiff({{0x011A, 5, 1, 38}, {0x0128, 3, 1, 2}}, 8, rational)), self));
  EXPECT_TRUE(self.GetInfo()->IsExif);
  EXPECT_FLOAT_EQ(self.GetInfo()->Xresolution, 72.0f);
  EXPECT_FLOAT_EQ(self.GetInfo()->ResolutionUnit, 1.0f);

  CDibExifInfo back;
  // The sub-directory pointer leads back to offset 8, the same directory.
  EXPECT_TRUE(Scan(WithApp1(Tiff({{0x011A, 5, 1, 38}, {0x8769, 4, 1, 8}}, 0, rational)), back));
  EXPECT_TRUE(back.GetInfo()->IsExif);
  EXPECT_FLOAT_EQ(back.GetInfo()->Xresolution, 72.0f);
}

TEST(DibExifInfo, ReadsHeaderCommentAndSizeFields) {
  Bytes f = {0xFF, 0xD8};
  // In the comment, CR LF must come out as LF, 0x01 as '?', and the tab unchanged.
  Section(f, 0xFE, {'h', 'i', '\r', '\n', 0x01, '\t'});
  // SOF0 data: precision 8, height 10, width 20, three components. Process records the marker
  // 0xC0.
  Section(f, 0xC0, {8, 0, 10, 0, 20, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  Section(f, 0xDA, {1});
  CDibExifInfo reader;
  EXPECT_TRUE(Scan(f, reader));
  EXPECT_STREQ(reader.GetInfo()->Comments, "hi\n?\t");
  EXPECT_EQ(reader.GetInfo()->Height, 10);
  EXPECT_EQ(reader.GetInfo()->Width, 20);
  EXPECT_EQ(reader.GetInfo()->IsColor, 1);
  EXPECT_EQ(reader.GetInfo()->Process, 0xC0);
  EXPECT_FALSE(reader.GetInfo()->IsExif);

  CDibExifInfo badHeader;
  // The byte order "XX" is neither "II" nor "MM".
  Scan(WithApp1({'X', 'X', 42, 0, 8, 0, 0, 0, 0, 0}), badHeader);
  EXPECT_STREQ(badHeader.GetLastError(), "Invalid Exif alignment marker.");
  CDibExifInfo rotation;
  // Orientation (0x0112) value 9 lies outside 1 to 8. It must be reported while Orientation stays
  // 0 and the block still counts as EXIF.
  Scan(WithApp1(Tiff({{0x0112, 3, 1, 9}}, 0)), rotation);
  EXPECT_STREQ(rotation.GetLastError(), "Undefined rotation value");
  EXPECT_EQ(rotation.GetInfo()->Orientation, 0);
  EXPECT_TRUE(rotation.GetInfo()->IsExif);
}

}  // namespace
