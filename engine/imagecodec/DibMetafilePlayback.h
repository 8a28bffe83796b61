// Drawing a metafile through the metafile libraries, once CDibMetafileWalk has passed it: libwmf plays a
// Windows metafile to SVG, libemf2svg converts an enhanced metafile to SVG, and librsvg draws the SVG with
// Cairo over white into the picture's rows.
//
// None of these libraries is hardened against hostile input, so the decoder (DibImageWMF.h) runs this in
// the metafile worker (engine/imagecodec/worker/MetafileWorker.cpp, through platform/WorkerProcess.h),
// where a crash, a runaway or a memory hog ends that file's worker process instead of the game; the fuzz
// targets run it in their own process, where such a fault is a finding. This library is the only code that
// includes the metafile libraries' headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dibmeta {

// Where the SVG lands: its own size, and the scale and offset (in SVG units, before scaling) that put it
// on the picture.
struct Placement {
  double svgWidth, svgHeight;
  double scaleX, scaleY;
  double offsetX, offsetY;
};

// GDI maps an enhanced metafile's picture frame (0.01 mm) onto the picture; the reference device's pixels
// per millimetre turn it into the SVG's pixels. A frame that cannot be turned (no device size, an empty
// frame) falls back to the bounds.
Placement EnhancedPlacement(const int32_t bounds[4], const int32_t frame[4], const int32_t device[2],
                            const int32_t millimetres[2], int32_t width, int32_t height);

// One playback: this header, then `fileBytes` bytes of the metafile (a Windows metafile from its
// placeable header, an enhanced one from its header record) as the walk left them.
struct PlaybackRequest {
  static constexpr uint32_t kMagic = 0x504D4644u;
  uint32_t magic = kMagic;
  uint32_t enhanced = 0;
  int32_t width = 0, height = 0;  // the picture, at most 4000 x 4000
  uint32_t rowBytes = 0;          // of its rows, bottom-up, 24 bits a pixel
  // A Windows metafile's bounding box (metafile units) and units per inch.
  int32_t boxWidth = 0, boxHeight = 0, inch = 0;
  Placement at = {};  // an enhanced metafile's placement
  uint64_t fileBytes = 0;
};

enum PlaybackStatus : int32_t {
  kPlaybackDrawn = 0,      // the rows hold the picture
  kPlaybackRefused = 1,    // a library refused the file
  kPlaybackCancelled = 2,  // *escape turned non-zero
  kPlaybackBadRequest = 3, // the request does not describe a playback (never from the decoder)
};

// Draws the metafile into `rows` (request.height rows of request.rowBytes, bottom-up, 24 bits), which
// are written only when it is drawn. A non-zero *escape seen between records cancels it.
PlaybackStatus PlayMetafile(const PlaybackRequest& request, const uint8_t* file, uint8_t* rows,
                            const volatile int32_t* escape);

// The metafile worker's job: a PlaybackRequest and the file in `input`, the rows in `output`.
int32_t PlayMetafileJob(const uint8_t* input, size_t inputBytes, uint8_t* output, size_t outputBytes);

}  // namespace dibmeta
