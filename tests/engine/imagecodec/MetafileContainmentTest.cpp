// The metafile worker contains what the walk lets through. Every hostile metafile made so far is drawn or
// refused by the decoder as the game runs it (the walk, then the worker at the game's limits of memory
// and processor time) within seconds and bounded memory, and walked, each that did harm is refused before
// the worker sees it. With the walk switched off, so that each reaches the libraries, the worker under
// tighter limits contains it: a crash, a runaway or a memory hog costs the picture and a debug line, and
// the next picture is drawn. Each decode's time and the worker's processor time and memory are measured
// and printed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "BuiltinFixtures.h"
#include "HostileMetafiles.h"
#include "engine/imagecodec/DibImageWMF.h"
#include "engine/imagecodec/DibMemFile.h"
#include "platform/Win32Debug.h"

namespace {

using builtinfix::Bytes;

Bytes CorpusFile(const char* name) {
  const char* source = std::getenv("ZEK_SOURCE_DIR");
  std::ifstream in(std::string(source != nullptr ? source : ".") + "/fuzz/codec_wmf/corpus/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Hostile {
  const char* name;
  Bytes (*make)();
};

// One of each kind, at the size that did the harm; each made only by the case that plays it.
const Hostile kHostile[] = {
    {"WMF SETDIBTODEV of 54161 x 19825 scans", [] { return hostilemf::WmfSetDibToDevScans(54161, 19825, 32); }},
    {"WMF SETDIBTODEV of 65535 x 65535 scans at 8 bits", [] { return hostilemf::WmfSetDibToDevScans(65535, 65535, 8); }},
    {"EMF clip path of 10,000 points moved 20,000 times", [] { return hostilemf::EmfClipPathThen(10000, 26, 20000); }},
    {"EMF clip path of 10,000 points saved 20,000 times", [] { return hostilemf::EmfClipPathThen(10000, 33, 20000); }},
    {"WMF of 60,000 saved states, then 60,000 clips", [] { return hostilemf::WmfSavesThenClips(60000, 60000); }},
    {"WMF region of 32,000 scans", [] { return hostilemf::WmfRegionOfScans(32000); }},
    {"EMF solid polyline of 50,000 points on 4000 x 4000", [] { return hostilemf::EmfSolidPolyline(50000); }},
    {"EMF solid polyline of 400,000 points on 4000 x 4000", [] { return hostilemf::EmfSolidPolyline(400000); }},
    {"EMF without its end record", [] { return hostilemf::EmfWithoutEof(); }},
    {"EMF description without a null character, to the end of the file",
     [] { return hostilemf::EmfWithDescription(false, false); }},
    {"EMF description without a null character", [] { return hostilemf::EmfWithDescription(false, true); }},
    {"WMF EXTTEXTOUT of ETO_RTLREADING without a rectangle", [] { return hostilemf::WmfExtTextOut(0x80, false); }},
    {"WMF EXTTEXTOUT with a rectangle out of reach",
     [] { return hostilemf::WmfMagnifiedExtTextOut(0x80, {0, 0, 100, 100}); }},
    {"EMF header's description past the file", [] { return CorpusFile("emf-header-overread.emf"); }},
    {"EMF font in a slot beyond the header's count", [] { return CorpusFile("emf-font-height-panic.emf"); }},
    {"EMF text in glyph indexes", [] { return CorpusFile("emf-text-font-abort.emf"); }},
    {"WMF bitmap of 1.7 G colours", [] { return CorpusFile("wmf-bitmap-palette-5gb.wmf"); }},
    {"EMF polyline past the renderer's fixed point", [] { return CorpusFile("emf-polyline-past-fixed-point.emf"); }},
};

// The unwalked files meet the libraries under these limits, tighter than the game's so that the runaways
// end in a fraction of a second: what they show is that an overrun is contained, not how long the game
// lets a picture take.
constexpr CDibImageWMF::PlaybackLimits kTightLimits = {uint64_t{160} << 20, 300, 1500};
// The game's limits of memory and processor time, with a longer deadline: the deadline is the backstop for
// a worker that gets no processor, which a busy machine running the sanitized tests in parallel starves.
constexpr CDibImageWMF::PlaybackLimits kPatientLimits = {CDibImageWMF::kPlaybackMemoryBytes, CDibImageWMF::kPlaybackCpuMs, 20000};

// The worker's limits as a test may see them: its processor time is counted in ticks of 10 ms and looked
// at every few milliseconds, and a killed worker's memory was last seen a few milliseconds before. The
// decode's own wall time adds the walk and the picture's 48 MB at most to the worker's deadline, which a
// busy machine running the sanitized build stretches to seconds.
constexpr uint32_t kCpuSlackMs = 100;
// A busy machine can starve the watching thread itself for a second or two.
constexpr uint32_t kDeadlineSlackMs = 3000;
constexpr auto kWallSlack = std::chrono::milliseconds(10000);
constexpr uint64_t kMemorySlack = uint64_t{64} << 20;

struct Played {
  bool drawn;
  std::string message;
  std::chrono::milliseconds took;
  CDibImageWMF::PlaybackCost cost;
};

// Decodes `file` as the game does, with the walk on or off and the worker under `limits`, and checks that
// it was drawn or refused within them.
Played PlayWithin(const char* name, const Bytes& file, bool walk, const CDibImageWMF::PlaybackLimits& limits) {
  static const std::set<std::string> refusals = {"corrupted WMF", "WMF too complex", "empty WMF"};
  CDibImageWMF::SetWalkChecks(walk);
  CDibImageWMF::SetPlaybackLimits(limits);
  CDibMemFile f(const_cast<uint8_t*>(file.data()), static_cast<int32_t>(file.size()));
  CDibImageWMF image;
  const auto started = std::chrono::steady_clock::now();
  const bool drawn = image.Decode(&f);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  CDibImageWMF::SetWalkChecks(true);
  CDibImageWMF::SetPlaybackLimits(CDibImageWMF::kPlaybackLimits);
  const Played played = {drawn, drawn ? "drawn" : image.GetLastError(), took, image.GetPlaybackCost()};
  std::printf("%-8s %-68s %-15s %5lld ms, worker %4u ms of processor time, %4llu MB\n", walk ? "walked" : "unwalked",
              name, played.message.c_str(), static_cast<long long>(took.count()), played.cost.workerCpuMs,
              static_cast<unsigned long long>(played.cost.workerPeakBytes >> 20));
  EXPECT_LT(took, std::chrono::milliseconds(limits.deadlineMs) + kWallSlack) << name;
  EXPECT_LE(played.cost.elapsedMs, limits.deadlineMs + kDeadlineSlackMs) << name;
  EXPECT_LE(played.cost.workerCpuMs, limits.cpuMs + kCpuSlackMs) << name;
  EXPECT_LE(played.cost.workerPeakBytes, limits.memoryBytes + kMemorySlack) << name;
  if (drawn) {
    EXPECT_TRUE(image.IsValid()) << name;
    EXPECT_EQ(image.GetBpp(), 24) << name;
    EXPECT_EQ(image.GetWidth(), static_cast<uint32_t>(image.GetPlaybackWidth())) << name;
  } else {
    EXPECT_FALSE(image.IsValid()) << name;
    EXPECT_TRUE(refusals.count(played.message)) << name << ": " << played.message;
  }
  return played;
}

// Each file is one case, so that the test's shards share them out.
class HostileMetafile : public testing::TestWithParam<size_t> {};

TEST_P(HostileMetafile, IsDrawnOrRefusedWithinTheWorkersLimits) {
  const Hostile& h = kHostile[GetParam()];
  const Bytes file = h.make();
  ASSERT_FALSE(file.empty()) << h.name;
  const Played walked = PlayWithin(h.name, file, true, kPatientLimits);
  // The walk refuses every file that did harm before the worker sees it.
  if (!walked.drawn) { EXPECT_EQ(walked.cost.workerPeakBytes, 0u) << h.name; }
  PlayWithin(h.name, file, false, kTightLimits);
}

INSTANTIATE_TEST_SUITE_P(MetafileContainment, HostileMetafile, testing::Range(size_t{0}, std::size(kHostile)));

std::string g_debugOutput;
void KeepDebugOutput(const char* text, void*) { g_debugOutput += text; }

TEST(MetafileContainment, ALibraryFaultCostsThePictureAndALine) {
  // Unwalked: the SETDIBTODEV record makes libwmf read 4 GB past a 4-byte block, the palette of 1.7 G
  // colours makes it allocate gigabytes, the clip path moved 20,000 times keeps libemf2svg writing for
  // minutes. The worker dies or is ended; this process goes on, and the next picture is drawn by a new worker.
  const struct {
    const char* name;
    Bytes file;
    CDibImageWMF::PlaybackLimits limits;
    const char* reason;  // in the debug line
  } cases[] = {
      // With time enough for a sanitizer to write its report, or for the memory to grow, on a busy machine.
      {"crash", hostilemf::WmfSetDibToDevScans(54161, 19825, 32), kPatientLimits, "ended without answering"},
      {"memory", CorpusFile("wmf-bitmap-palette-5gb.wmf"), {uint64_t{80} << 20, 2000, 20000}, "over its memory limit"},
      {"time", hostilemf::EmfClipPathThen(10000, 26, 20000), kTightLimits, "over its time limit"},
  };
  const Bytes shapes = builtinfix::WriteShapesWmf();
  for (const auto& c : cases) {
    ASSERT_FALSE(c.file.empty()) << c.name;
    g_debugOutput.clear();
    PlatformSetDebugOutputHook(KeepDebugOutput, nullptr);
    const Played played = PlayWithin(c.name, c.file, false, c.limits);
    PlatformSetDebugOutputHook(nullptr, nullptr);
    EXPECT_FALSE(played.drawn) << c.name;
    EXPECT_TRUE(played.message == "corrupted WMF" || played.message == "WMF too complex") << c.name << ": " << played.message;
    EXPECT_EQ(g_debugOutput.rfind("worker metafile_worker: ", 0), 0u) << c.name << ": " << g_debugOutput;
    EXPECT_NE(g_debugOutput.find("; ended\n"), std::string::npos) << c.name << ": " << g_debugOutput;
    EXPECT_NE(g_debugOutput.find(c.reason), std::string::npos) << c.name << ": " << g_debugOutput;

    CDibMemFile g(const_cast<uint8_t*>(shapes.data()), static_cast<int32_t>(shapes.size()));
    CDibImageWMF next;
    EXPECT_TRUE(next.Decode(&g)) << c.name << ": " << next.GetLastError();
  }
}

}  // namespace
