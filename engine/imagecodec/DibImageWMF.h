// Windows and enhanced metafiles (type 10).
//
// Recognises placeable Windows metafiles (key, header checksum, units per inch, and the metafile header
// after it: type 1 or 2, a size within the file) and enhanced metafiles (record type 1, signature
// " EMF", a size within the file), and measures them: placeable files by their bounding box at 96 pixels
// per inch, enhanced files by their bounds. With `nEscape` = -1 the decode stops there and succeeds with
// the size. Otherwise sizes above 4000 pixels are scaled down to 4000 keeping the aspect, and the
// metafile is drawn into a 24-bit picture of that size filled first with white (the window background):
// a Windows metafile's bounding box, or an enhanced metafile's picture frame, fills the whole picture.
//
// Drawing goes through libwmf (Windows metafiles) or libemf2svg (enhanced metafiles) to SVG, which
// librsvg draws with Cairo (DibMetafilePlayback.h). Before either library sees the file, CDibMetafileWalk
// walks every record: a record, count, offset, bitmap or number it refuses fails as "corrupted WMF"
// (glyph-index text and JPEG or PNG bitmaps are passed over instead); a file whose drawing records times
// the picture's pixels, plus its bitmaps' pixels, its dashes, its characters, the length of its strokes
// on the picture and the clips, saved states and regions the libraries copy, all at their weights, exceed
// kMaxPlaybackWork fails as "WMF too complex", so a small hostile file can neither hold the decoder for
// long nor make a library allocate much.
//
// Those libraries are not hardened, so the walk is not all: the playback runs in the metafile worker, in a
// process of its own for each file that ends after it (platform/WorkerProcess.h), under the limits below, so
// that what one file does to the libraries' state reaches no other picture. A worker that crashes on a file
// fails the decode as "corrupted WMF", one over its memory or time as "WMF too complex"; the game goes on
// without the picture, and the debug output gets a line. The worker program, `metafile_worker`, is looked
// for beside the running executable only (a test or tool that runs elsewhere names the build's folder of
// programs itself); a worker that cannot be started fails every drawing decode as "WMF player missing"
// (sizes are still measured). A non-zero `nEscape` seen during playback fails with "Cancelled".
#pragma once

#include "engine/imagecodec/DibImage.h"
#include "engine/imagecodec/DibMetafilePlayback.h"

class CDibImageWMF : public CDibImage {
public:
  CDibImageWMF();
  ~CDibImageWMF() override;

  bool Decode(CDibFile* hFile);

  // The size a playback would have drawn after the last Decode that got that far (0 x 0 otherwise).
  int32_t GetPlaybackWidth() const { return m_playWidth; }
  int32_t GetPlaybackHeight() const { return m_playHeight; }

  // What the last Decode's playback in the worker cost (all 0 when it ran none): wall time from the
  // hand-over, the worker's processor time and its largest resident size during the job, and the id of the
  // worker process that played it.
  struct PlaybackCost {
    uint32_t elapsedMs = 0, workerCpuMs = 0;
    uint64_t workerPeakBytes = 0;
    int32_t workerProcess = 0;
  };
  const PlaybackCost& GetPlaybackCost() const { return m_playbackCost; }

  // Process-wide, set before decoding: playback in this process instead of the worker. For the fuzz
  // targets, which look for faults inside the libraries; nothing then contains them.
  static void SetPlaybackInProcess(bool inProcess);
  // Test seam, process-wide: with false the walk is skipped, so hostile files reach the libraries (in the
  // worker, which must contain them).
  static void SetWalkChecks(bool on);

  // The worker's limits for one playback. The largest picture (4000 x 4000) at the budget's end takes
  // about a second and some hundred megabytes.
  static constexpr uint64_t kPlaybackMemoryBytes = uint64_t{1} << 30;
  static constexpr uint32_t kPlaybackCpuMs = 2000;
  static constexpr uint32_t kPlaybackDeadlineMs = 5000;
  struct PlaybackLimits {
    uint64_t memoryBytes;
    uint32_t cpuMs, deadlineMs;
  };
  static constexpr PlaybackLimits kPlaybackLimits = {kPlaybackMemoryBytes, kPlaybackCpuMs, kPlaybackDeadlineMs};
  // Test seam, process-wide: other limits for the worker (a test that makes the libraries overrun need not
  // wait for the game's).
  static void SetPlaybackLimits(const PlaybackLimits& limits);

  // Pixels per inch of the screen the sizes are measured for.
  static constexpr int32_t kScreenDpi = 96;
  static constexpr int32_t kMaxPixels = 4000;
  // Pixel writes that a playback may cost: each drawing record is taken to cover the whole picture,
  // and each pixel of a bitmap a record carries to cost kBitmapPixelWork (the libraries encode it as
  // PNG and decode it again), so this bounds the renderer's work (some seconds).
  static constexpr uint64_t kMaxPlaybackWork = uint64_t{1} << 32;
  static constexpr uint64_t kBitmapPixelWork = 1024;
  // A dash of a styled line costs the renderer some microseconds and kilobytes, built whether it lands on
  // the picture or not: a playback makes at most 2^18 of them.
  static constexpr uint64_t kDashWork = uint64_t{1} << 14;
  // A character costs the renderer tens of microseconds, and more the larger it is on the picture (at
  // 65535 pixels some 20 ms).
  static constexpr uint64_t kGlyphWork = uint64_t{1} << 16;
  static constexpr uint64_t kGlyphPixelWork = uint64_t{1} << 9;
  // A pixel of a line's length on the picture: the renderer walks every line it strokes or fills along
  // each row it crosses, on solid lines as on dashed ones.
  static constexpr uint64_t kStrokePixelWork = uint64_t{1} << 9;
  // A point or rectangle of a clip that a library copies (a saved state takes the clip along) or writes out
  // again (libemf2svg, on each move of the clip): some microseconds and tens of bytes.
  static constexpr uint64_t kClipCopyWork = uint64_t{1} << 14;
  // libwmf keeps every saved state and every clip a rectangle cut in one list, which it searches on each
  // such record: a step of that search.
  static constexpr uint64_t kHeldStepWork = uint64_t{1} << 6;
  // libwmf builds a region by uniting its rectangles one by one: a rectangle met while uniting.
  static constexpr uint64_t kRegionStepWork = uint64_t{1} << 10;

private:
  // What the headers say about the file, kept for the playback.
  struct Layout {
    bool enhanced = false;
    int32_t width = 0, height = 0;  // measured size in pixels
    uint32_t bytes = 0;             // bytes of the metafile from its start, the placeable header included
    // Placeable Windows metafile: bounding box size in metafile units and units per inch.
    int32_t boxWidth = 0, boxHeight = 0, inch = 0;
    // Enhanced metafile: bounds (pixels of the reference device), picture frame (0.01 mm), and the
    // reference device's size in pixels and millimetres.
    int32_t bounds[4] = {}, frame[4] = {}, device[2] = {}, millimetres[2] = {};
  };

  bool ReadPlaceable(CDibFile* hFile, int32_t start, Layout& layout);
  bool ReadEnhanced(CDibFile* hFile, int32_t start, Layout& layout);
  // Walks the file (as read, from its first header), adjusts it for the library and counts its cost;
  // false, with the message set, when it is refused.
  bool WalkAndCount(uint8_t* file, const Layout& layout, const dibmeta::PlaybackRequest& request);

  int32_t m_playWidth;
  int32_t m_playHeight;
  PlaybackCost m_playbackCost;
};
