// Frame images: creation flags and drawing for a sprite onto an image.
#include <gtest/gtest.h>
#include <openjpeg.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/RecolorRecord.h"
#include "engine/graphics/SceneFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekPackedImage.h"
#include "engine/graphics/ZekSpriteBase.h"

namespace {

// A lossless 24-bit JP2 of w x h in one colour, written through OpenJPEG into `path`.
bool WriteJp2(const std::string& path, int w, int h, uint8_t red, uint8_t green, uint8_t blue) {
  // Three 8-bit components, one per colour, each w x h with no subsampling.
  opj_image_cmptparm_t parts[3] = {};
  for (auto& p : parts) {
    p.dx = p.dy = 1;
    p.w = static_cast<OPJ_UINT32>(w);
    p.h = static_cast<OPJ_UINT32>(h);
    p.prec = 8;
  }
  opj_image_t* image = opj_image_create(3, parts, OPJ_CLRSPC_SRGB);
  if (!image) return false;
  // The image's reference grid has to end at (w, h) for the encoder to cover every pixel.
  image->x1 = static_cast<OPJ_UINT32>(w);
  image->y1 = static_cast<OPJ_UINT32>(h);
  const uint8_t values[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < w * h; ++i) image->comps[c].data[i] = values[c];
  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  // One quality layer at rate 0, which OpenJPEG treats as lossless, and a single resolution level,
  // so a decode must give back the exact colour.
  params.tcp_numlayers = 1;
  params.tcp_rates[0] = 0;
  params.cp_disto_alloc = 1;
  params.numresolution = 1;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
  opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
  // The && chain stops at the first failed step; the stream and codec are destroyed below
  // whichever step failed, and the image in every case.
  const bool ok = codec && stream && opj_setup_encoder(codec, &params, image) &&
                  opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                  opj_end_compress(codec, stream);
  if (stream) opj_stream_destroy(stream);
  if (codec) opj_destroy_codec(codec);
  opj_image_destroy(image);
  return ok;
}

// Each test draws onto a 200 x 200 image filled with 0x101010, so a pixel the frame does not cover
// keeps that colour.
struct FrameImageTest : SceneFixture {
  CZekImage target;
  CZekSpriteBase sprite;
  void SetUp() override {
    SceneFixture::SetUp();
    MakeTarget();
  }
  void TearDown() override {
    target.Release();
    SceneFixture::TearDown();
  }
  // Also run again after the target is released, to rebuild it once the shadow option has changed.
  void MakeTarget() {
    target.m_id = 5;
    target.m_pScene = &scene;
    ASSERT_TRUE(target.Create(200, 200, 0, 0));
    target.m_pSurface->Fill(0x101010);
  }
  // Adds a blank frame named "F" under the given number and fills it; a test that adds several
  // frames gives each its own number.
  CZekFrameImage* Blank(int w, int h, uint32_t colour, int number = 0) {
    CZekFrameImage* f = sets.AddBlankFrame(w, h, "F", number, false);
    if (f) f->m_pSurface->Fill(colour);
    return f;
  }
  // Reads one pixel from the surface or its shadow, taking 4 bytes per pixel, and drops the top
  // byte so only the 24-bit colour is compared.
  uint32_t At(CDirSurf* s, int x, int y, bool shadow = false) {
    auto* p = static_cast<uint8_t*>(shadow ? s->LockShadow(nullptr) : s->Lock(nullptr));
    const LONG pitch = shadow ? s->GetShadowDesc().lPitch : s->GetDesc().lPitch;
    uint32_t v = 0;
    std::memcpy(&v, p + y * pitch + x * 4, 4);
    shadow ? s->UnlockShadow() : s->Unlock();
    return v & 0xFFFFFF;
  }
};

// A blank 40 x 30 frame has its hotspot at the centre, so a sprite at (100, 100) covers 80..120 by
// 85..115. The offsets add: 100 - 20 + 3 + 2 = 85 and 100 - 15 + 4 + 1 = 90. Mirroring both axes
// subtracts them: 100 - 20 - 3 - 2 = 75 and 100 - 15 - 4 - 1 = 80.
TEST_F(FrameImageTest, PlacementByHotspotOffsetsAndMirroring) {
  CZekFrameImage* f = Blank(40, 30, 0x202020);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_hotX, 20);
  EXPECT_EQ(f->m_hotY, 15);
  EXPECT_EQ(f->m_bltFlags, 16u);
  sprite.m_x = sprite.m_y = 100;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(sprite.m_drawnMarker, 0);
  EXPECT_EQ(sprite.m_drawnRect.left, 80);
  EXPECT_EQ(sprite.m_drawnRect.top, 85);
  EXPECT_EQ(sprite.m_drawnRect.right, 120);
  EXPECT_EQ(sprite.m_drawnRect.bottom, 115);
  f->m_offsetX = 3;
  f->m_offsetY = 4;
  sprite.m_drawOffsetX = 2;
  sprite.m_drawOffsetY = 1;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(sprite.m_drawnX, 85);
  EXPECT_EQ(sprite.m_drawnY, 90);
  sprite.m_drawFlags = kDrawMirrorX | kDrawMirrorY;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(sprite.m_drawnX, 75);
  EXPECT_EQ(sprite.m_drawnY, 80);
}

// kSpriteUnset in clip.left means no clip rectangle. At (5, 5) the top-left is (-15, -10), leaving
// 25 x 20 at left 0; at x 195 the frame spans 175..215 and 25 columns fit. The clip 90..99 leaves
// 10 columns, so its right edge counts as inside. A frame wholly outside sets the marker to -1.
TEST_F(FrameImageTest, ClippingToTargetAndClipRectangle) {
  CZekFrameImage* f = Blank(40, 30, 0x202020);
  ASSERT_NE(f, nullptr);
  const struct {
    const char* name;
    int x, y;
    RECT clip;
    int marker, left, width, height;
  } rows[] = {
      {"partly off the left and top", 5, 5, {kSpriteUnset, 0, 0, 0}, 0, 0, 25, 20},
      {"partly off the right", 195, 100, {kSpriteUnset, 0, 0, 0}, 0, 175, 25, 30},
      {"wholly outside", -100, 100, {kSpriteUnset, 0, 0, 0}, -1, 0, 0, 0},
      {"inside a clip rectangle", 100, 100, {90, 0, 99, 199}, 0, 90, 10, 30},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    CZekSpriteBase s;
    s.m_x = r.x;
    s.m_y = r.y;
    s.m_clip = r.clip;
    f->Draw(&s, &target);
    EXPECT_EQ(s.m_drawnMarker, r.marker);
    if (r.marker == 0) {
      EXPECT_EQ(s.m_drawnRect.left, r.left);
      EXPECT_EQ(s.m_drawnWidth, r.width);
      EXPECT_EQ(s.m_drawnHeight, r.height);
    }
  }
}

TEST_F(FrameImageTest, MirroredClipTakesTheSourceFromTheOtherEdge) {
  CZekFrameImage* f = Blank(4, 1, 0x202020);
  ASSERT_NE(f, nullptr);
  RECT left{0, 0, 1, 1};
  f->m_pSurface->FillRect(&left, 0x0000FF);
  sprite.m_x = 1;  // top-left at -1: one column clipped
  sprite.m_y = 0;
  sprite.m_drawFlags = kDrawMirrorX;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(sprite.m_drawnWidth, 3);
  EXPECT_EQ(At(target.m_pSurface, 2, 0), 0x0000FFu) << "the frame's left column ends up rightmost";
}

// With a 100 ms delta per draw and a 400 ms period, twelve draws give four shown and two hidden,
// twice. The global delta is put back to 0 so later draws in the process are not advanced by it.
TEST_F(FrameImageTest, BlinkingWithHalfHiddenPhase) {
  CZekFrameImage* f = Blank(4, 4, 0x202020);
  ASSERT_NE(f, nullptr);
  sprite.m_x = sprite.m_y = 50;
  sprite.m_drawFlags = kDrawBlink | kDrawBlinkHalfHidden;
  sprite.m_blinkPeriod = 400;
  g_zekSpriteFrameDelta = 100;
  std::string pattern;
  for (int i = 0; i < 12; ++i) pattern += f->Draw(&sprite, &target) ? 'V' : '.';
  g_zekSpriteFrameDelta = 0;
  EXPECT_EQ(pattern, "VVVV..VVVV..");
}

TEST_F(FrameImageTest, DrawModeTable) {
  // The recolour chain lifts the frame's 0x20 channels to 0x80; only the blend modes pass it on.
  RecolorRangeMapRecord lift;
  lift.red[0x20] = lift.green[0x20] = lift.blue[0x20] = 0x80;
  // Additive adds the frame's channel to the target's 0x10: 0x20 + 0x10 = 0x30 without the chain,
  // and 0x80 + 0x10 = 0x90 when kDrawBlend brings the chain in.
  const struct {
    const char* name;
    uint32_t flags;
    bool alphaPlane;
    uint32_t expected;
  } rows[] = {
      {"additive ignores the chain", kDrawAdd, false, 0x303030},
      {"additive with blend flag recolours", kDrawAdd | kDrawBlend, false, 0x909090},
      {"blend without alpha flag is opaque, recoloured", kDrawBlend, false, 0x808080},
      // (0x80 * 127 + 0x10 * 129) >> 8
      {"blend with alpha flag takes alpha and chain", kDrawBlend | kDrawAlpha, false, 0x474747},
      // (0x20 * 127 + 0x10 * 129) >> 8
      {"alpha 128 without chain", kDrawAlpha, false, 0x171717},
      {"transparent alpha plane", 0, true, 0x101010},
      {"plain", 0, false, 0x202020},
  };
  int number = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    target.m_pSurface->Fill(0x101010);
    CZekFrameImage* f = Blank(4, 4, 0x202020, number++);
    ASSERT_NE(f, nullptr);
    // An alpha plane created with 0 makes every pixel transparent, so the target keeps 0x101010.
    if (r.alphaPlane) { ASSERT_TRUE(f->m_pSurface->CreateAlphaPlane(0)); }
    CZekSpriteBase s;
    s.m_x = s.m_y = 10;
    s.m_drawFlags = r.flags;
    // The recolour record reaches the draw through the sprite's first extra slot, as a pointer
    // held in an integer.
    s.m_extra[0] = reinterpret_cast<uintptr_t>(static_cast<RecolorRecord*>(&lift));
    EXPECT_TRUE(f->Draw(&s, &target));
    // (9, 9) lies inside the 4 x 4 frame drawn at 10 with hotspot 2, which covers 8..11.
    EXPECT_EQ(At(target.m_pSurface, 9, 9), r.expected);
  }
}

// The 2 x 1 frame's hotspot is 1, so x 11 starts it at 10. Mirrored, the transparent red pixel
// goes to 10, which keeps the background, and the green one goes to 11: the alpha plane is read
// mirrored along with the colour.
TEST_F(FrameImageTest, MirroredFrameWithAlphaPlaneIsMirrored) {
  CZekFrameImage* f = Blank(2, 1, 0x00FF00);
  ASSERT_NE(f, nullptr);
  RECT right{1, 0, 2, 1};
  f->m_pSurface->FillRect(&right, 0xFF0000);
  ASSERT_TRUE(f->m_pSurface->CreateAlphaPlane(255));
  f->m_pSurface->GetAlphaPlane()[1] = 0;  // the red right pixel is transparent
  sprite.m_x = 11;
  sprite.m_y = 10;
  sprite.m_drawFlags = kDrawMirrorX;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(At(target.m_pSurface, 10, 10), 0x101010u);
  EXPECT_EQ(At(target.m_pSurface, 11, 10), 0x00FF00u);
}

TEST_F(FrameImageTest, SuspendedShadowIsLeftAlone) {
  // The target is rebuilt with shadows on, and its shadow is seeded with the 0x101010 fill. A
  // suspended draw then reaches only the surface, and a later unsuspended draw at x 30 reaches the
  // shadow as well.
  target.Release();
  mgr.SetShadowOption(true);
  MakeTarget();
  ASSERT_TRUE(target.m_pSurface->HasShadow());
  target.m_pSurface->BltFastToShadow(0, 0, target.m_pSurface, nullptr, DDBLTFAST_WAIT);
  CZekFrameImage* f = Blank(4, 4, 0x202020);
  ASSERT_NE(f, nullptr);
  sprite.m_x = sprite.m_y = 10;
  sprite.m_flags = kSpriteSuspendShadow;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(At(target.m_pSurface, 10, 10), 0x202020u);
  EXPECT_EQ(At(target.m_pSurface, 10, 10, true), 0x101010u);
  EXPECT_TRUE(target.m_pSurface->ShadowInUse()) << "suspension ends with the draw";
  sprite.m_flags = 0;
  sprite.m_x = 30;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(At(target.m_pSurface, 30, 10, true), 0x202020u);
}

TEST_F(FrameImageTest, SystemMemoryByNameAndLoader) {
  // PANEL_SM07 and PANEL08 load as frames 7 and 8 of set P; only the one whose name holds _SM is
  // placed in system memory.
  Write("P/PANEL_SM07.png", fixtures::Png(2, 2, PNG_FORMAT_RGB, fixtures::Bytes(12, 9)));
  Write("P/PANEL08.png", fixtures::Png(2, 2, PNG_FORMAT_RGB, fixtures::Bytes(12, 9)));
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(root.c_str()));
  ASSERT_EQ(sets.LoadSet(rez.GetDirFromPath("P"), "P"), 2);
  EXPECT_TRUE(sets.FindFrame("P", 7)->m_pSurface->IsInSystemMemory());
  EXPECT_TRUE(sets.FindFrame("P", 8)->m_pSurface->IsInVideoMemory());
  const fixtures::Bytes jpg = fixtures::Jpeg(2, 2, 3, fixtures::Bytes(12, 100));
  // A JPEG added from memory also lands in system memory, with blit flags 17 against the 16 of a
  // blank frame.
  CZekFrameImage* f = sets.AddFrameFromData(jpg.data(), 5, "J", 0, static_cast<int>(jpg.size()));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->m_pSurface->IsInSystemMemory());
  EXPECT_EQ(f->m_bltFlags, 17u);
  EXPECT_EQ(sets.AddFrameFromData(jpg.data(), 10, "J", 1, static_cast<int>(jpg.size())), nullptr);
  const std::string jp2Path = (root / "still.jp2").string();
  ASSERT_TRUE(WriteJp2(jp2Path, 3, 2, 0x40, 0x80, 0xC0));
  CZekFrameImage jp2;
  jp2.m_id = 0;
  jp2.m_pScene = &scene;
  std::vector<uint8_t> bytes;
  {
    // The JP2 file is read whole into a buffer, since CreateFromData takes bytes rather than a
    // path.
    FILE* file = std::fopen(jp2Path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
  }
  ASSERT_TRUE(jp2.CreateFromData(bytes.data(), 7, static_cast<int>(bytes.size()), false, false));
  EXPECT_TRUE(jp2.m_pSurface->IsInSystemMemory());
  EXPECT_EQ(jp2.m_width, 3);
  // The encoding is lossless, so pixel (2, 1) has the exact colour, with red in the high byte.
  EXPECT_EQ(At(jp2.m_pSurface, 2, 1), 0x4080C0u);
}

TEST_F(FrameImageTest, FlipRowsSwapsWholeRows) {
  // Only the top row of the 3 x 2 frame is coloured; after FlipRows it is the bottom row, and the
  // top row has the fill.
  CZekFrameImage* f = Blank(3, 2, 0x111111);
  ASSERT_NE(f, nullptr);
  RECT top{0, 0, 3, 1};
  f->m_pSurface->FillRect(&top, 0xABCDEF);
  f->FlipRows();
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(At(f->m_pSurface, x, 1), 0xABCDEFu) << x;
    EXPECT_EQ(At(f->m_pSurface, x, 0), 0x111111u) << x;
  }
}

TEST_F(FrameImageTest, CopyFromNeedsTheSameSize) {
  // Copying needs equal sizes: 4 x 4 into 4 x 4 copies the pixels, and a 5-wide destination is
  // refused.
  CZekFrameImage* a = Blank(4, 4, 0x123456, 0);
  CZekFrameImage* b = Blank(4, 4, 0x000000, 1);
  CZekFrameImage* c = Blank(5, 4, 0x000000, 2);
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(b->CopyFrom(a));
  EXPECT_EQ(At(b->m_pSurface, 3, 3), 0x123456u);
  EXPECT_FALSE(c->CopyFrom(a));
}

// Packed frames on an 8-bit display: made from PID data without a surface, drawn for sprites.
struct PackedFrameTest : SceneFixture {
  // A 16 x 8 target filled with palette index 0x33; on an 8-bit display each pixel is one byte.
  CZekImage target;
  // Restarts the display at the given depth, with or without shadows. A shadow in use is copied
  // from the surface, so both start at 0x33.
  void Restart(int depth, bool shadows) {
    mgr.Term(true);
    StartDevice(depth, false, shadows);
    target.m_id = 5;
    target.m_pScene = &scene;
    ASSERT_TRUE(target.Create(16, 8, 0, 0));
    target.m_pSurface->Fill(0x33);
    if (target.m_pSurface->ShadowInUse())
      target.m_pSurface->BltFastToShadow(0, 0, target.m_pSurface, nullptr, DDBLTFAST_WAIT);
  }
  void TearDown() override {
    target.Release();
    SceneFixture::TearDown();
  }
  // Reads `count` bytes of row y starting at x0, from the surface or its shadow.
  std::vector<int> Row(int y, int x0, int count, bool shadow = false) {
    CDirSurf* s = target.m_pSurface;
    auto* p = static_cast<uint8_t*>(shadow ? s->LockShadow(nullptr) : s->Lock(nullptr));
    const LONG pitch = shadow ? s->GetShadowDesc().lPitch : s->GetDesc().lPitch;
    std::vector<int> out;
    for (int x = x0; x < x0 + count; ++x) out.push_back(p[y * pitch + x]);
    shadow ? s->UnlockShadow() : s->Unlock();
    return out;
  }
  // Builds a frame from PID data with the packed argument true. The caller owns a frame that is
  // returned; one that fails to build is deleted here and nullptr is returned.
  CZekFrameImage* Frame(const fixtures::Bytes& pid) {
    auto* f = new CZekFrameImage();
    f->m_id = 0;
    f->m_pScene = &scene;
    if (f->CreateFromData(pid.data(), 4, static_cast<int>(pid.size()), true, false)) return f;
    delete f;
    return nullptr;
  }
};

TEST_F(PackedFrameTest, PackedPidMakesAFrameWithoutSurface) {
  // Packed PID data gives a frame with no surface and a packed image in mode 1. Its hotspot (2, 1)
  // is the centre of 4 x 2, and the offsets (3, -2) come from the data. The first two pixels of
  // row one leave the 0x33 background showing.
  Restart(8, false);
  const fixtures::Bytes pid = fixtures::Pid(4, 2, 0x20, {0x82, 2, 7, 9, 4, 1, 2, 3, 4}, 3, -2);
  std::unique_ptr<CZekFrameImage> f(Frame(pid));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_pSurface, nullptr);
  ASSERT_NE(f->m_pPacked, nullptr);
  EXPECT_EQ(f->m_bltFlags, 17u);
  EXPECT_EQ(f->m_width, 4);
  EXPECT_EQ(f->m_height, 2);
  EXPECT_EQ(f->m_hotX, 2);
  EXPECT_EQ(f->m_hotY, 1);
  EXPECT_EQ(f->m_offsetX, 3);
  EXPECT_EQ(f->m_offsetY, -2);
  EXPECT_EQ(f->m_pPacked->m_mode, 1u);

  CZekSpriteBase sprite;
  sprite.m_x = 4;  // top-left (4 - 2 + 3, 4 - 1 - 2) = (5, 1)
  sprite.m_y = 4;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(sprite.m_drawnX, 5);
  EXPECT_EQ(sprite.m_drawnY, 1);
  EXPECT_EQ(Row(1, 5, 4), (std::vector<int>{0x33, 0x33, 7, 9}));
  EXPECT_EQ(Row(2, 5, 4), (std::vector<int>{1, 2, 3, 4}));

  // Flag 0x40 sets mode 2 with its default table; none is registered, so the draw fails.
  std::unique_ptr<CZekFrameImage> tabled(Frame(fixtures::Pid(4, 1, 0x60, {4, 1, 2, 3, 4})));
  ASSERT_NE(tabled, nullptr);
  EXPECT_EQ(tabled->m_pPacked->m_mode, 2u);
  EXPECT_FALSE(tabled->Draw(&sprite, &target));
  EXPECT_EQ(sprite.m_drawnMarker, -1);

  EXPECT_EQ(Frame(fixtures::Bytes(pid.begin(), pid.begin() + 20)), nullptr) << "no room for the offsets";
}

TEST_F(PackedFrameTest, PackedPidCannotBeMadeOnThirtyTwoBits) {
  // At 32 bits a packed PID yields no frame at all.
  Restart(32, false);
  EXPECT_EQ(Frame(fixtures::Pid(4, 1, 0x20, {4, 1, 2, 3, 4})), nullptr);
}

TEST_F(PackedFrameTest, PackedFrameDrawsIntoTheShadowAndTheSurface) {
  // With shadows on, one draw writes the same row to both the surface and the shadow, and a flush
  // leaves the surface as drawn.
  Restart(8, true);
  ASSERT_TRUE(target.m_pSurface->ShadowInUse());
  std::unique_ptr<CZekFrameImage> f(Frame(fixtures::Pid(4, 1, 0x20, {0x82, 2, 7, 9})));
  ASSERT_NE(f, nullptr);
  CZekSpriteBase sprite;
  sprite.m_x = 2;
  sprite.m_y = 0;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(Row(0, 0, 4), (std::vector<int>{0x33, 0x33, 7, 9}));
  EXPECT_EQ(Row(0, 0, 4, true), (std::vector<int>{0x33, 0x33, 7, 9}));
  ASSERT_EQ(target.m_pSurface->FlushShadow(nullptr), DD_OK);
  EXPECT_EQ(Row(0, 0, 4), (std::vector<int>{0x33, 0x33, 7, 9})) << "a flush keeps the picture";

  // Mirrored: the shadow takes the same mirrored row.
  sprite.m_y = 1;
  sprite.m_drawFlags = kDrawMirrorX;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(Row(1, 0, 4, true), (std::vector<int>{9, 7, 0x33, 0x33}));
  EXPECT_EQ(Row(1, 0, 4), (std::vector<int>{9, 7, 0x33, 0x33}));

  // A suspended shadow is left alone.
  sprite.m_y = 2;
  sprite.m_drawFlags = 0;
  sprite.m_flags = kSpriteSuspendShadow;
  ASSERT_TRUE(f->Draw(&sprite, &target));
  EXPECT_EQ(Row(2, 0, 4), (std::vector<int>{0x33, 0x33, 7, 9}));
  EXPECT_EQ(Row(2, 0, 4, true), (std::vector<int>{0x33, 0x33, 0x33, 0x33}));
  EXPECT_TRUE(target.m_pSurface->ShadowInUse());
}

}  // namespace
