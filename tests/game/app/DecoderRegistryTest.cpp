// The registered decoders: Ogg Vorbis resources reach the main sound bank through the game's decoder
// with its low-memory switches, and image-script resources load through the script decoder and the
// image-set manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSoundFixture.h"
#include "engine/core/RezDir.h"
#include "engine/core/RezMgr.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekPaletteMgr.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/DecoderRegistry.h"
#include "game/app/OggSoundDecoder.h"
#include "game/app/SoundCues.h"
#include "game/app/ZimImageDecoder.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/DDraw.h"

namespace {

// Both low-memory switches are cleared before and after each case. DeleteDecoders in TearDown
// keeps any registration from outliving a case.
class DecoderTest : public GameSoundTest {
protected:
  void SetUp() override {
    GameSoundTest::SetUp();
    g_bConvertSoundsTo8Bit = false;
    g_bConvertSounds44to22 = false;
  }
  void TearDown() override {
    DeleteDecoders();
    g_bConvertSoundsTo8Bit = false;
    g_bConvertSounds44to22 = false;
    GameSoundTest::TearDown();
  }
  // A missing sound yields an all-zero format, so a failed load shows as zero fields.
  WAVEFORMATEX FormatOf(const char* name) {
    WAVEFORMATEX format{};
    DWORD written = 0;
    if (Sound(name)) Sound(name)->GetFormat(&format, sizeof(format), &written);
    return format;
  }
};

// RegisterDecoders creates both decoders and hooks the script decoder into the image-set manager.
// A second call while registered returns false. DeleteDecoders removes the hook and clears the
// sound decoder pointer.
TEST_F(DecoderTest, RegistrationServesOggSoundsAndScriptImages) {
  ASSERT_TRUE(RegisterDecoders());
  ASSERT_NE(g_pOggSoundDecoder, nullptr);
  ASSERT_NE(g_pZimImageDecoder, nullptr);
  EXPECT_EQ(g_pOggSoundDecoder->m_typeCode, 0x4F4747u);
  EXPECT_STREQ(g_pOggSoundDecoder->m_extension, ".OGG");
  EXPECT_EQ(CZekImageSetMgr::GetCustomDecoder(), g_pZimImageDecoder);
  EXPECT_EQ(CZekImageSetMgr::GetCustomDecoderType(), 0x5A494Du);
  EXPECT_STREQ(CZekImageSetMgr::GetCustomDecoderExtension(), ".ZIM");
  EXPECT_FALSE(RegisterDecoders());
  DeleteDecoders();
  EXPECT_EQ(CZekImageSetMgr::GetCustomDecoder(), nullptr);
  EXPECT_EQ(g_pOggSoundDecoder, nullptr);
}

TEST_F(DecoderTest, OggResourceInGameSoundsLoadsAndPlays) {
  // TONE passes "8000" as its last TinyOgg argument and loads with size 8000. NOSIZE passes an
  // empty string and is refused.
  WriteSound("GAME_SOUNDS_TONE", TinyOgg(4000, 1, 22050, "8000"), "OGG");
  WriteSound("GAME_SOUNDS_NOSIZE", TinyOgg(4000, 1, 22050, ""), "OGG");
  // Half of a valid stream and 5000 bytes of one repeated value are both refused. Only TONE of the
  // four loads, so LoadFolder counts 1.
  std::vector<uint8_t> broken = TinyOgg(4000, 1, 22050, "8000");
  broken.resize(broken.size() / 2);
  WriteSound("GAME_SOUNDS_BROKEN", broken, "OGG");
  WriteSound("GAME_SOUNDS_GARBAGE", std::vector<uint8_t>(5000, 0x5A), "OGG");
  OpenArchive();
  ASSERT_TRUE(RegisterDecoders());
  EXPECT_EQ(LoadFolder("GAME"), 1);
  ASSERT_NE(Item("GAME_SOUNDS_TONE"), nullptr);
  EXPECT_EQ(Item("GAME_SOUNDS_NOSIZE"), nullptr);
  EXPECT_EQ(Item("GAME_SOUNDS_BROKEN"), nullptr);
  EXPECT_EQ(Item("GAME_SOUNDS_GARBAGE"), nullptr);
  EXPECT_EQ(Sound("GAME_SOUNDS_TONE")->GetSize(), 8000u);
  EXPECT_TRUE(PlaySoundCue("GAME_SOUNDS_TONE"));
  EXPECT_TRUE(Playing("GAME_SOUNDS_TONE"));
}

// Each switch halves the decoded size. 8-bit drops 16 bits to 8, and halving drops 44100 to 22050.
// Both together quarter it: 8820 becomes 2205.
TEST_F(DecoderTest, LowMemorySwitchesShapeTheDecodedFormat) {
  WriteSound("GAME_HIGH", TinyOgg(4410, 1, 44100, "8820"), "OGG");
  OpenArchive();
  ASSERT_TRUE(RegisterDecoders());
  struct Case {
    bool to8Bit, halve;
    WORD bits;
    DWORD rate, size;
  } cases[] = {{false, false, 16, 44100, 8820},
               {true, false, 8, 44100, 4410},
               {false, true, 16, 22050, 4410},
               {true, true, 8, 22050, 2205}};
  for (const Case& c : cases) {
    // The bank is emptied so each case decodes GAME_HIGH again under the new switches rather than
    // reusing the last result.
    m_bank.RemoveAll();
    g_bConvertSoundsTo8Bit = c.to8Bit;
    g_bConvertSounds44to22 = c.halve;
    ASSERT_EQ(LoadFolder("GAME"), 1) << c.to8Bit << c.halve;
    WAVEFORMATEX format = FormatOf("GAME_HIGH");
    EXPECT_EQ(format.wBitsPerSample, c.bits) << c.to8Bit << c.halve;
    EXPECT_EQ(format.nSamplesPerSec, c.rate) << c.to8Bit << c.halve;
    EXPECT_EQ(Sound("GAME_HIGH")->GetSize(), c.size) << c.to8Bit << c.halve;
  }
}

// Counts what reaches the script decoder and answers as it does.
class CountingZimDecoder : public CZimImageDecoder {
public:
  // Records each call and the exact bytes handed in, then passes them to the real decoder, so the
  // result is unchanged.
  bool Decode(CDibImage* target, const void* data, int size) override {
    ++calls;
    script.assign(static_cast<const char*>(data), static_cast<size_t>(size));
    return CZimImageDecoder::Decode(target, data, size);
  }
  int calls = 0;
  std::string script;
};

class ScriptImageTest : public DecoderTest {
protected:
  // Builds a 32-bit desktop display, a scene, and image-set and palette managers that point back
  // at the scene, so frames made from resources get real surfaces.
  void SetUp() override {
    DecoderTest::SetUp();
    PlatformDDrawResetTestSeams();
    PlatformDDrawSetDesktopDepth(32);
    ASSERT_TRUE(m_display.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
    ASSERT_TRUE(m_display.ReadPixelFormat());
    m_scene.m_pDDrawMgr = &m_display;
    m_scene.m_pImageSetMgr = &m_sets;
    m_scene.m_pPaletteMgr = &m_palettes;
    m_sets.m_id = 0;
    m_sets.m_pScene = &m_scene;
    m_sets.Init();
    m_palettes.m_id = 0;
    m_palettes.m_pScene = &m_scene;
  }
  // Tears down in the reverse order. It also unregisters the custom decoder, so one a case
  // installed does not outlive it.
  void TearDown() override {
    m_sets.Term();
    m_palettes.Term();
    m_display.Term(true);
    PlatformDDrawResetTestSeams();
    CZekImageSetMgr::UnregisterCustomDecoder();
    DecoderTest::TearDown();
  }
  DDrawMgr m_display;
  CZekScene m_scene;
  CZekImageSetMgr m_sets;
  CZekPaletteMgr m_palettes;
};

// A 24-bit TGA, rows from the top, of one colour.
std::vector<uint8_t> SolidTga(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  // Header by the TGA format: byte 2 type 2 is uncompressed true-colour, and bytes 12 and 14 are
  // the low bytes of width and height. Byte 16 gives 24 bits per pixel, and byte 17 bit 0x20 puts
  // rows top first. Sizes over 255 would lose their high byte.
  std::vector<uint8_t> bytes(18, 0);
  bytes.reserve(18 + static_cast<size_t>(w * h) * 3);  // whole before it grows, as GCC sees no overrun then
  bytes[2] = 2;
  bytes[12] = static_cast<uint8_t>(w);
  bytes[14] = static_cast<uint8_t>(h);
  bytes[16] = 24;
  bytes[17] = 0x20;
  for (int i = 0; i < w * h; ++i) bytes.insert(bytes.end(), {b, g, r});
  return bytes;
}

// The frame's pixel (x, y) from the top, as 0x00RRGGBB.
uint32_t FramePixel(CZekFrameImage* frame, int x, int y) {
  // Gathers the pixel's bytes least significant first and keeps the low 24 bits. A failed lock
  // returns 0xFFFFFFFF, which the mask can never produce.
  CDirSurf* surface = frame->GetTargetSurface();
  auto* bits = static_cast<uint8_t*>(surface->Lock(nullptr));
  if (!bits) return 0xFFFFFFFFu;
  const uint8_t* p = bits + y * surface->GetDesc().lPitch + x * surface->GetBytesPerPixel();
  uint32_t v = 0;
  for (int b = 0; b < surface->GetBytesPerPixel(); ++b) v |= static_cast<uint32_t>(p[b]) << (8 * b);
  surface->Unlock();
  return v & 0xFFFFFF;
}

TEST_F(ScriptImageTest, ScriptResourcesLoadThroughTheDecoderFromTheMainArchive) {
  // The script draws an image that it reads from the main archive.
  const std::string script = "ZIM 1.0\nstartsize 4 3\nfill 255 0 0\ndraw PARTS/DOT.TGA 1 1\n";
  const std::string broken = "ZIM 2.0\nstartsize 4 3\n";
  WriteFile("SCREENS/TITLE/IMAGES/BACK.ZIM", std::vector<uint8_t>(script.begin(), script.end()));
  WriteFile("SCREENS/TITLE/IMAGES/BROKEN.ZIM", std::vector<uint8_t>(broken.begin(), broken.end()));
  WriteFile("PARTS/DOT.TGA", SolidTga(2, 1, 0, 0, 255));
  OpenArchive();
  ASSERT_TRUE(RegisterDecoders());
  CountingZimDecoder counting;
  // The counting decoder takes the place of the one RegisterDecoders installed, and the manager
  // reports it as current.
  ASSERT_TRUE(CZekImageSetMgr::RegisterCustomDecoder(&counting));
  EXPECT_EQ(CZekImageSetMgr::GetCustomDecoder(), &counting);
  // The folders written as SCREENS/TITLE/IMAGES are found as one directory joined by underscores.
  // The item is found by its base name and the script type.
  CRezDir* images = m_rez.GetDirFromPath("SCREENS_TITLE_IMAGES");
  ASSERT_NE(images, nullptr);
  CRezItem* resource = images->FindItem("BACK", CZimImageDecoder::kTypeZim);
  ASSERT_NE(resource, nullptr);
  CZekFrameImage* frame = m_sets.AddFrameFromRes(resource, "TITLE_BACK", 0, false);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(counting.calls, 1);
  EXPECT_EQ(counting.script, script);
  EXPECT_EQ(m_sets.FindFrame("TITLE_BACK", 0), frame);
  EXPECT_EQ(frame->GetTargetWidth(), 4);
  EXPECT_EQ(frame->GetTargetHeight(), 3);
  ASSERT_NE(frame->GetTargetSurface(), nullptr);
  EXPECT_EQ(FramePixel(frame, 0, 0), 0xFF0000u);
  EXPECT_EQ(FramePixel(frame, 1, 1), 0x0000FFu);
  EXPECT_EQ(FramePixel(frame, 2, 1), 0x0000FFu);
  EXPECT_EQ(FramePixel(frame, 3, 1), 0xFF0000u);
  EXPECT_EQ(FramePixel(frame, 3, 2), 0xFF0000u);

  // A script that fails reaches the decoder and leaves no frame.
  CRezItem* bad = images->FindItem("BROKEN", CZimImageDecoder::kTypeZim);
  ASSERT_NE(bad, nullptr);
  // The decoder is still called for the "ZIM 2.0" script, so calls reaches 2, but no frame is
  // returned or listed.
  EXPECT_EQ(m_sets.AddFrameFromRes(bad, "TITLE_BROKEN", 0, false), nullptr);
  EXPECT_EQ(counting.calls, 2);
  EXPECT_EQ(m_sets.FindFrame("TITLE_BROKEN", 0), nullptr);
  // Unregistered here because counting is destroyed at the end of the case.
  CZekImageSetMgr::UnregisterCustomDecoder();
}

}  // namespace
