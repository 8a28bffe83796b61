/*
 * Renders Windows and enhanced metafiles into a 24-bit CDibImage. Decode first tries a placeable
 * Windows header, then an enhanced header, to get a Layout. It caps the output size at kMaxPixels
 * per side while keeping the aspect ratio. It copies the whole file into one job block behind a
 * PlaybackRequest. When walk checks are on, WalkAndCount measures the records, rejects drawings
 * too costly to play back and rewrites the header's largest-record size. Playback then draws
 * straight into the image's bits, either in this process or in a limited worker process. The
 * process-wide atomics are shared by every instance and set through the static setters.
 */
#include "engine/imagecodec/DibImageWMF.h"

#include "engine/imagecodec/DibMetafilePlayback.h"
#include "engine/imagecodec/DibMetafileWalk.h"
#include "platform/WorkerProcess.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using dibmeta::LeI16;
using dibmeta::LeU16;
using dibmeta::LeU32;

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr uint32_t kEmfSignature = 0x464D4520u;
constexpr size_t kPlaceableBytes = 22;
constexpr size_t kWmfHeaderBytes = 18;
constexpr size_t kEmfHeaderBytes = 100;

// The program the playback runs in, a process of its own for each metafile (platform/WorkerProcess.h finds
// it beside the game's executable).
constexpr char kWorkerProgram[] = "metafile_worker";

// Each setting is loaded at the point of use during a decode, so a change affects decodes that
// reach that point afterwards.
std::atomic<bool> g_inProcess{false};
std::atomic<bool> g_walkChecks{true};
std::atomic<uint64_t> g_limitMemoryBytes{CDibImageWMF::kPlaybackMemoryBytes};
std::atomic<uint32_t> g_limitCpuMs{CDibImageWMF::kPlaybackCpuMs};
std::atomic<uint32_t> g_limitDeadlineMs{CDibImageWMF::kPlaybackDeadlineMs};

}  // namespace

CDibImageWMF::CDibImageWMF() : CDibImage(DIB_FORMAT_WMF), m_playWidth(0), m_playHeight(0) {}
CDibImageWMF::~CDibImageWMF() = default;

bool CDibImageWMF::ReadPlaceable(CDibFile* hFile, int32_t start, Layout& layout) {
  uint8_t ph[kPlaceableBytes];
  if (!hFile->Seek(start, 0) || hFile->Read(ph, 1, sizeof(ph)) != sizeof(ph)) return false;
  if (ntohl(LeU32(ph)) != kPlaceableKey) return false;
  uint16_t sum = 0;
  // The stored checksum is the XOR of the first ten 16-bit words of the placeable header.
  for (int i = 0; i < 10; ++i) sum ^= ntohs(LeU16(ph + 2 * i));
  if (sum != ntohs(LeU16(ph + 20))) return false;
  const int32_t inch = ntohs(LeU16(ph + 14));
  // The units-per-inch value must be between 1 and 2540, and it is later used as a divisor.
  if (inch < 1 || inch > 2540) return false;
  uint8_t mh[kWmfHeaderBytes];
  if (hFile->Read(mh, 1, sizeof(mh)) != sizeof(mh)) return false;
  const uint16_t type = ntohs(LeU16(mh));
  if (type != 1 && type != 2) return false;
  // The metafile's size is counted in 16-bit words.
  const int64_t bytes = static_cast<int64_t>(ntohl(LeU32(mh + 6))) * 2;
  // The metafile must fit in what follows the placeable header, counted from where decoding
  // started.
  if (bytes > static_cast<int64_t>(hFile->Size()) - start - static_cast<int64_t>(sizeof(ph))) return false;
  layout.enhanced = false;
  layout.boxWidth = std::abs(LeI16(ph + 10) - LeI16(ph + 6));
  layout.boxHeight = std::abs(LeI16(ph + 12) - LeI16(ph + 8));
  layout.inch = inch;
  // The box is converted to screen pixels with rounding: a box 2880 units wide at 1440 units per
  // inch becomes 2 * kScreenDpi pixels.
  layout.width = (layout.boxWidth * kScreenDpi + inch / 2) / inch;
  layout.height = (layout.boxHeight * kScreenDpi + inch / 2) / inch;
  // The byte count includes the 22-byte placeable header, because the whole file is copied and
  // walked from start.
  layout.bytes = static_cast<uint32_t>(bytes + static_cast<int64_t>(sizeof(ph)));
  return true;
}

bool CDibImageWMF::ReadEnhanced(CDibFile* hFile, int32_t start, Layout& layout) {
  uint8_t eh[kEmfHeaderBytes];
  if (!hFile->Seek(start, 0) || hFile->Read(eh, 1, sizeof(eh)) != sizeof(eh)) return false;
  if (ntohl(LeU32(eh)) != 1 || ntohl(LeU32(eh + 40)) != kEmfSignature) return false;
  const int64_t bytes = ntohl(LeU32(eh + 48));
  // The declared size must cover at least the 100-byte header and lie within the rest of the file.
  if (bytes < static_cast<int64_t>(sizeof(eh)) || bytes > static_cast<int64_t>(hFile->Size()) - start) return false;
  layout.enhanced = true;
  for (int i = 0; i < 4; ++i) {
    layout.bounds[i] = static_cast<int32_t>(ntohl(LeU32(eh + 8 + 4 * i)));
    layout.frame[i] = static_cast<int32_t>(ntohl(LeU32(eh + 24 + 4 * i)));
  }
  for (int i = 0; i < 2; ++i) {
    layout.device[i] = static_cast<int32_t>(ntohl(LeU32(eh + 72 + 4 * i)));
    layout.millimetres[i] = static_cast<int32_t>(ntohl(LeU32(eh + 80 + 4 * i)));
  }
  const int64_t w = static_cast<int64_t>(layout.bounds[2]) - layout.bounds[0];
  const int64_t h = static_cast<int64_t>(layout.bounds[3]) - layout.bounds[1];
  // Inverted or overflowing bounds measure as empty.
  layout.width = (w > 0 && w <= INT32_MAX) ? static_cast<int32_t>(w) : 0;
  layout.height = (h > 0 && h <= INT32_MAX) ? static_cast<int32_t>(h) : 0;
  layout.bytes = static_cast<uint32_t>(bytes);
  return true;
}

bool CDibImageWMF::Decode(CDibFile* hFile) {
  if (!hFile) return false;
  m_playWidth = m_playHeight = 0;
  const int32_t start = hFile->Tell();
  Layout layout;
  // ReadEnhanced seeks back to start itself, so a failed placeable check leaves nothing to undo.
  if (!ReadPlaceable(hFile, start, layout) && !ReadEnhanced(hFile, start, layout)) {
    SetLastError("corrupted WMF");
    return false;
  }
  int32_t width = layout.width, height = layout.height;
  // Header-only mode reports the measured size even when it is zero, and it still returns true.
  if (info.nEscape == -1) {
    SetHeaderOnly(static_cast<uint32_t>(width), static_cast<uint32_t>(height), DIB_FORMAT_WMF);
    SetLastError("output dimensions returned");
    return true;
  }
  if (width == 0 || height == 0) {
    SetLastError("empty WMF");
    return false;
  }
  // Each cap scales the other side by the same ratio: a width of 2 * kMaxPixels with height 1000
  // becomes kMaxPixels by 500.
  if (width > kMaxPixels) {
    height = static_cast<int32_t>(static_cast<int64_t>(height) * kMaxPixels / width);
    width = kMaxPixels;
  }
  if (height > kMaxPixels) {
    width = static_cast<int32_t>(static_cast<int64_t>(width) * kMaxPixels / height);
    height = kMaxPixels;
  }
  m_playWidth = width;
  m_playHeight = height;

  // The file follows a playback request, so the worker's job is one block.
  std::vector<uint8_t> job(sizeof(dibmeta::PlaybackRequest) + layout.bytes);
  // The file bytes are copied just behind the request; the request itself is written into the
  // front of the block only once its row size is known.
  uint8_t* file = job.data() + sizeof(dibmeta::PlaybackRequest);
  if (!hFile->Seek(start, 0) || hFile->Read(file, 1, layout.bytes) != layout.bytes) {
    SetLastError("corrupted WMF");
    return false;
  }
  dibmeta::PlaybackRequest request;
  request.enhanced = layout.enhanced ? 1 : 0;
  request.width = width;
  request.height = height;
  request.boxWidth = layout.boxWidth;
  request.boxHeight = layout.boxHeight;
  request.inch = layout.inch;
  request.fileBytes = layout.bytes;
  // The walk measures sizes on the picture: libwmf draws a Windows metafile's bounding box, in points,
  // onto the whole picture; an enhanced metafile's frame is placed as GDI places it.
  if (layout.enhanced) {
    // Only enhanced files need a placement; Windows files are drawn from their box and inch
    // values.
    request.at = dibmeta::EnhancedPlacement(layout.bounds, layout.frame, layout.device, layout.millimetres, width, height);
  }
  // The walk may rewrite the file's header, so it must come before the job is sent; with walk
  // checks off, the file goes to playback as read.
  if (g_walkChecks.load() && !WalkAndCount(file, layout, request)) return false;
  if (info.nEscape) {
    SetLastError("Cancelled");
    return false;
  }

  // The picture has the depth of a true-colour screen.
  if (!Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24, DIB_FORMAT_WMF)) return false;
  // The row stride is known only after Create, which is why the request is copied into the job
  // after this line and not before.
  request.rowBytes = GetEffWidth();
  std::memcpy(job.data(), &request, sizeof(request));
  dibmeta::PlaybackStatus played;
  // Stays at its default for in-process playback, and is replaced by the worker's measurements
  // otherwise.
  m_playbackCost = PlaybackCost();
  if (g_inProcess.load()) {
    played = dibmeta::PlayMetafile(request, file, GetBits(), &info.nEscape);
  } else {
    PlatformWorkerJob work;
    work.input = job.data();
    work.inputBytes = job.size();
    work.output = GetBits();
    // The worker writes every padded row straight into the image's bits, which hold rowBytes *
    // height bytes.
    work.outputBytes = static_cast<size_t>(request.rowBytes) * static_cast<size_t>(height);
    const PlatformWorkerLimits limits = {g_limitMemoryBytes.load(), g_limitCpuMs.load(), g_limitDeadlineMs.load()};
    const PlatformWorkerOutcome outcome = PlatformRunWorkerJob(kWorkerProgram, limits, work, &info.nEscape);
    m_playbackCost = {work.elapsedMs, work.workerCpuMs, work.peakBytes, work.workerProcess};
    // Running out of memory or time and a missing worker get their own errors; a crash or any
    // other unlisted outcome is reported as a corrupt file.
    switch (outcome) {
      case PlatformWorkerOutcome::kAnswered:
        played = static_cast<dibmeta::PlaybackStatus>(work.status);
        break;
      case PlatformWorkerOutcome::kCancelled:
        played = dibmeta::kPlaybackCancelled;
        break;
      case PlatformWorkerOutcome::kOverMemory:
      case PlatformWorkerOutcome::kOverTime:
        Destroy();
        SetLastError("WMF too complex");
        return false;
      case PlatformWorkerOutcome::kNotStarted:
        Destroy();
        SetLastError("WMF player missing");
        return false;
      default:  // the libraries crashed on it
        played = dibmeta::kPlaybackRefused;
        break;
    }
  }
  // A cancel that arrives while drawing still counts, even though the picture was finished.
  if (played == dibmeta::kPlaybackDrawn && info.nEscape) played = dibmeta::kPlaybackCancelled;
  // Every result other than a full drawing destroys the image, so a failed decode leaves no partly
  // drawn picture.
  if (played != dibmeta::kPlaybackDrawn) {
    Destroy();
    SetLastError(played == dibmeta::kPlaybackCancelled ? "Cancelled" : "corrupted WMF");
    return false;
  }
  return true;
}

bool CDibImageWMF::WalkAndCount(uint8_t* file, const Layout& layout, const dibmeta::PlaybackRequest& request) {
  CDibMetafileWalk walk;
  bool walked;
  const int32_t width = request.width, height = request.height;
  if (layout.enhanced) {
    const dibmeta::Placement& at = request.at;
    // libemf2svg moves its output by the bounds' corner, and the placement moves it again.
    const double shift = std::max(std::abs(static_cast<double>(layout.bounds[0])), std::abs(static_cast<double>(layout.bounds[1]))) +
                         std::max(std::abs(at.offsetX), std::abs(at.offsetY));
    walked = walk.WalkEnhanced(file, layout.bytes, std::max(at.scaleX, at.scaleY), shift, width, height);
  } else {
    // The box is measured in points, and the scale is the larger of the two axes' pixels per
    // point, so sizes are measured at the larger scale.
    const double boxPointsWide = layout.boxWidth * 72.0 / layout.inch, boxPointsHigh = layout.boxHeight * 72.0 / layout.inch;
    walked = walk.WalkWindows(file + kPlaceableBytes, layout.bytes - kPlaceableBytes, layout.inch,
                              std::max(width / boxPointsWide, height / boxPointsHigh), width, height);
  }
  if (!walked) {
    SetLastError("corrupted WMF");
    return false;
  }
  const CDibMetafileWalk::Cost& cost = walk.GetCost();
  if (!layout.enhanced) {
    // libwmf sizes its record buffer by the header's largest record: the true one replaces it, so a
    // header can neither make it allocate gigabytes nor leave it a buffer too small for a record.
    uint8_t* largest = file + kPlaceableBytes + 12;
    // Stored least significant byte first: 0x00012345 is written as 45 23 01 00.
    for (int i = 0; i < 4; ++i) largest[i] = static_cast<uint8_t>(cost.largestWords >> (8 * i));
  }
  // At most 2^31 records times 2^24 pixels, 2^31 glyphs and 2^40 of each other total, times their
  // weights, stay far inside 64 bits.
  const uint64_t work = cost.painting * static_cast<uint64_t>(width) * static_cast<uint64_t>(height) +
                        cost.bitmapPixels * kBitmapPixelWork + cost.dashes * kDashWork + cost.glyphs * kGlyphWork +
                        cost.glyphPixels * kGlyphPixelWork + cost.strokePixels * kStrokePixelWork +
                        cost.clipCopies * kClipCopyWork + cost.heldSteps * kHeldStepWork +
                        cost.regionSteps * kRegionStepWork;
  // A drawing over budget is refused before the image is created or any worker starts.
  if (work > kMaxPlaybackWork) {
    SetLastError("WMF too complex");
    return false;
  }
  return true;
}

// These write the process-wide settings, so they change the behaviour of every CDibImageWMF and
// not just one instance.
void CDibImageWMF::SetPlaybackInProcess(bool inProcess) { g_inProcess = inProcess; }
void CDibImageWMF::SetWalkChecks(bool on) { g_walkChecks = on; }
void CDibImageWMF::SetPlaybackLimits(const PlaybackLimits& limits) {
  g_limitMemoryBytes = limits.memoryBytes;
  g_limitCpuMs = limits.cpuMs;
  g_limitDeadlineMs = limits.deadlineMs;
}
