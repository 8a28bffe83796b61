/*
 * Tests the game's drawing helpers on a scene with two 64 x 48 32-bit grey pages: front as the
 * primary and back as the back image. Both are linked into the main scene. Text routines are
 * checked through RecordingText, installed as the main text engine, which keeps each call's
 * arguments instead of drawing. So the cases compare what reaches the engine, while blits and
 * copies are checked by reading pixels and alpha back. The last case swaps in the real engine with
 * a system font to check the alpha shape.
 */
#include "game/app/DrawRoutines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ZekInfo.h"
#include "engine/graphics/SceneFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekPrimaryImage.h"
#include "engine/graphics/ZekScreen.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFrame.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/TextDrawRequest.h"

namespace {

// Keeps the arguments of every surface drawing instead of drawing.
class RecordingText : public CZekText {
public:
  // One DrawText call; rect holds the four edges as they were passed in.
  struct Call {
    CDirSurf* surface;
    std::string text;
    RECT rect;
    std::string font;
    long width26, height26;
    COLORREF colour;
    int alpha, shadowDx, shadowDy;
    COLORREF shadowColour;
    int shadowAlpha, lineSpacing;
    DWORD flags;
    int extra;
  };
  bool DrawText(CZekImage*, CDirSurf* surface, const char* text, LONG& left, LONG& top, LONG& right, LONG& bottom,
                const char* fontName, long width26, long height26, COLORREF colour, int alpha, int shadowDx,
                int shadowDy, COLORREF shadowColour, int shadowAlpha, int lineSpacing, DWORD flags,
                int extraAdvance) override {
    // Null text or font names are kept as empty strings, since a std::string cannot be built from
    // null.
    calls.push_back({surface, text ? text : "", RECT{left, top, right, bottom}, fontName ? fontName : "", width26,
                     height26, colour, alpha, shadowDx, shadowDy, shadowColour, shadowAlpha, lineSpacing, flags,
                     extraAdvance});
    return true;
  }
  std::vector<Call> calls;
};

constexpr DWORD kRed = 0x00FF0000;
constexpr DWORD kBlue = 0x000000FF;
constexpr DWORD kGrey = 0x00404040;

// Reads 4 bytes per pixel, matching the 32-bit surfaces made here, and masks the top byte so only
// RGB is compared.
DWORD PixelAt(CDirSurf* s, int x, int y) {
  auto* bits = static_cast<uint8_t*>(s->Lock(nullptr));
  EXPECT_NE(bits, nullptr);
  if (!bits) return 0xDEADBEEF;
  DWORD v;
  std::memcpy(&v, bits + y * s->GetDesc().lPitch + x * 4, 4);
  s->Unlock();
  return v & 0x00FFFFFF;
}

// One alpha byte per pixel, with rows as long as the surface's width.
BYTE AlphaAt(CDirSurf* s, int x, int y) { return s->GetAlphaPlane()[y * s->GetWidth() + x]; }

class DrawRoutinesTest : public SceneFixture {
protected:
  void SetUp() override {
    SceneFixture::SetUp();
    front_ = mgr.CreateSurface(64, 48, 32, 0, -1);
    back_ = mgr.CreateSurface(64, 48, 32, 0, -1);
    ASSERT_NE(front_, nullptr);
    ASSERT_NE(back_, nullptr);
    front_->Fill(kGrey);
    back_->Fill(kGrey);
    screen_.m_pPrimary = new CZekPrimaryImage();
    screen_.m_pPrimary->m_pSurface = front_;
    screen_.m_pBack = new CZekImage();
    screen_.m_pBack->m_pSurface = back_;
    scene.m_pScreen = &screen_;
    // The page routines refuse to draw while m_initialised is false, as the cases below check.
    // g_pMainScene is how they find the pages.
    scene.m_initialised = true;
    g_pMainScene = &scene;
    g_MainSceneLinks.m_pTextEngine = &recorder_;
  }
  void TearDown() override {
    // The globals are unlinked before the screen is terminated, so none still points at it.
    g_pMainScene = nullptr;
    g_MainSceneLinks.m_pTextEngine = nullptr;
    scene.m_pScreen = nullptr;
    screen_.Term();
    frames_.clear();
    SceneFixture::TearDown();
  }
  // A frame of w x h filled with colour, its hotspot at (hx, hy).
  CZekFrameImage* Frame(int w, int h, DWORD colour, bool transparent = false, int hx = 0, int hy = 0) {
    // frames_ owns each frame until TearDown, so returned pointers stay valid for the whole case.
    frames_.push_back(std::make_unique<CZekFrameImage>());
    CZekFrameImage* f = frames_.back().get();
    f->m_pScene = &scene;
    EXPECT_TRUE(f->CreateBlank(w, h, transparent, false));
    // Fill only when a surface exists; a failed CreateBlank is already reported by the EXPECT
    // above.
    if (f->m_pSurface) f->m_pSurface->Fill(colour);
    f->m_hotX = hx;
    f->m_hotY = hy;
    return f;
  }
  static TextStyleRecord Style() {
    TextStyleRecord s{};
    std::memset(s.font, 'F', sizeof(s.font));  // all 32 characters used, no terminator
    s.size = 20 * 64;
    // Red 300 and green -5 lie outside 0..255 on purpose, to show the routines clamp them.
    s.red = 300;
    s.green = -5;
    s.blue = 128;
    s.alpha = 200;
    s.scaleX = s.scaleY = 64;
    s.flags = kTextLeft | kTextTop | kTextNoWrap;
    return s;
  }

  CZekScreen screen_;
  CDirSurf* front_ = nullptr;
  CDirSurf* back_ = nullptr;
  RecordingText recorder_;
  std::vector<std::unique_ptr<CZekFrameImage>> frames_;
};

TEST_F(DrawRoutinesTest, TextGoesToFrontThenBackUnchanged) {
  const RECT r{1, 2, 60, 40};
  // Both pages get identical arguments, and the front page is drawn first.
  ASSERT_TRUE(DrawTextBothPages("Hi", &r, "Sans", 0, 640, 0x123456, 90, 2, 3, 0x010203, 40, 5, kTextLeft, 7));
  ASSERT_EQ(recorder_.calls.size(), 2u);
  EXPECT_EQ(recorder_.calls[0].surface, front_);
  EXPECT_EQ(recorder_.calls[1].surface, back_);
  for (const RecordingText::Call& c : recorder_.calls) {
    EXPECT_EQ(c.text, "Hi");
    EXPECT_EQ(c.font, "Sans");
    EXPECT_EQ(c.rect.left, 1);
    EXPECT_EQ(c.rect.bottom, 40);
    EXPECT_EQ(c.height26, 640);
    EXPECT_EQ(c.colour, 0x123456u);
    EXPECT_EQ(c.alpha, 90);
    EXPECT_EQ(c.shadowDy, 3);
    EXPECT_EQ(c.shadowColour, 0x010203u);
    EXPECT_EQ(c.lineSpacing, 5);
    EXPECT_EQ(c.flags, (DWORD)kTextLeft);
    EXPECT_EQ(c.extra, 7);
  }
}

TEST_F(DrawRoutinesTest, TextOnPagesRefusedWithoutBothPagesOrScene) {
  const RECT r{0, 0, 10, 10};
  const TextStyleRecord style = Style();
  // With the back page's surface gone, every page routine refuses and neither page is drawn, so
  // one page is never drawn alone.
  screen_.m_pBack->m_pSurface = nullptr;
  EXPECT_FALSE(DrawTextBothPages("x", &r, nullptr, 0, 640, 0, 255, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(DrawTextStyledBothPages("x", &r, &style, 0));
  EXPECT_FALSE(DrawTextStyled(nullptr, "x", &r, &style, 0)) << "the screen has no back page";
  EXPECT_TRUE(recorder_.calls.empty()) << "nothing is drawn on one page alone";
  screen_.m_pBack->m_pSurface = back_;
  // An uninitialised scene, and then no main scene at all, are refused as well.
  scene.m_initialised = false;
  EXPECT_FALSE(DrawTextBothPages("x", &r, nullptr, 0, 640, 0, 255, 0, 0, 0, 0, 0, 0, 0));
  g_pMainScene = nullptr;
  EXPECT_FALSE(DrawTextStyledBothPages("x", &r, &style, 0));
  EXPECT_TRUE(recorder_.calls.empty());
}

// The record's size feeds both width and height (20 * 64). Colours are clamped: 300 to 255, -5 to
// 0, 128 kept. The line-spacing argument reaches the engine, and shadow and extra advance stay
// zero.
TEST_F(DrawRoutinesTest, StyledTextTakesTheRecordsValues) {
  const RECT r{4, 5, 50, 30};
  const TextStyleRecord style = Style();
  CZekFrameImage* frame = Frame(32, 16, 0);
  ASSERT_TRUE(DrawTextStyledBothPages("both", &r, &style, 6));
  ASSERT_TRUE(DrawTextStyled(frame, "frame", &r, &style, 0));
  ASSERT_TRUE(DrawTextStyled(nullptr, "screen", &r, &style, 0));
  EXPECT_FALSE(DrawTextStyled(frame, "x", &r, nullptr, 0));
  EXPECT_FALSE(DrawTextStyledBothPages("x", &r, nullptr, 0));

  ASSERT_EQ(recorder_.calls.size(), 4u);
  EXPECT_EQ(recorder_.calls[0].surface, front_);
  EXPECT_EQ(recorder_.calls[1].surface, back_);
  EXPECT_EQ(recorder_.calls[2].surface, frame->m_pSurface);
  EXPECT_EQ(recorder_.calls[3].surface, back_) << "no image: the screen's back page";
  const RecordingText::Call& c = recorder_.calls[0];
  EXPECT_EQ(c.font, std::string(32, 'F')) << "the name stops at the record's 32 characters";
  EXPECT_EQ(c.width26, 20 * 64);
  EXPECT_EQ(c.height26, 20 * 64);
  EXPECT_EQ(c.colour, RGB(255, 0, 128)) << "channels limited to 0..255";
  EXPECT_EQ(c.alpha, 200);
  EXPECT_EQ(c.flags, (DWORD)(kTextLeft | kTextTop | kTextNoWrap));
  EXPECT_EQ(c.lineSpacing, 6);
  EXPECT_EQ(c.shadowDx, 0);
  EXPECT_EQ(c.shadowAlpha, 0);
  EXPECT_EQ(c.extra, 0);
  EXPECT_EQ(c.rect.right, 50);
}

// The 4 x 3 source with hotspot (1,1) placed at (10,10) has its top-left at (9,9), covering x
// 9..12 and y 9..11. Both blit variants agree.
TEST_F(DrawRoutinesTest, BlitAtPutsTheHotspotOnThePointAndCutsAtEdges) {
  CZekFrameImage* dest = Frame(20, 20, kGrey);
  CZekFrameImage* source = Frame(4, 3, kRed, false, 1, 1);
  for (auto blit : {BlitFrameImageAt, BlitFrameImageAtAlt}) {
    dest->m_pSurface->Fill(kGrey);
    ASSERT_TRUE(blit(dest, source, 10, 10));
    EXPECT_EQ(PixelAt(dest->m_pSurface, 9, 9), kRed);
    EXPECT_EQ(PixelAt(dest->m_pSurface, 12, 11), kRed);
    EXPECT_EQ(PixelAt(dest->m_pSurface, 8, 9), kGrey);
    EXPECT_EQ(PixelAt(dest->m_pSurface, 13, 9), kGrey);
    EXPECT_EQ(PixelAt(dest->m_pSurface, 9, 12), kGrey);
  }
  dest->m_pSurface->Fill(kGrey);
  // At (0,19) the top-left is (-1,18). Column -1 and rows from 20 are cut, leaving x 0..2 on rows
  // 18 and 19.
  ASSERT_TRUE(BlitFrameImageAt(dest, source, 0, 19)) << "partly off the top-left... and bottom";
  EXPECT_EQ(PixelAt(dest->m_pSurface, 0, 18), kRed);
  EXPECT_EQ(PixelAt(dest->m_pSurface, 2, 19), kRed);
  // At (-10,5) the source spans x -11..-8, wholly outside, so the call is refused.
  EXPECT_FALSE(BlitFrameImageAt(dest, source, -10, 5)) << "wholly off";
  EXPECT_FALSE(BlitFrameImageAt(dest, nullptr, 5, 5));
  EXPECT_FALSE(BlitFrameImageAt(nullptr, source, 5, 5));
}

TEST_F(DrawRoutinesTest, BlitAtLeavesKeyedPixelsAndWritesTheShadowCopy) {
  mgr.SetShadowOption(true);  // surfaces made from now on keep system-memory shadow copies
  CZekImage target;
  target.m_pScene = &scene;
  ASSERT_TRUE(target.Create(16, 16, 32, 0));
  ASSERT_TRUE(target.m_pSurface->HasShadow());
  target.m_pSurface->Fill(kGrey);
  // The grey is copied into the shadow so both copies match before the blit.
  target.m_pSurface->BltFastToShadow(0, 0, target.m_pSurface, nullptr, DDBLTFAST_WAIT);
  CZekFrameImage* source = Frame(4, 4, kBlue, true);  // key 0
  const RECT hole{1, 1, 3, 3};
  source->m_pSurface->FillRect(&hole, 0);
  // Pixels of key colour 0 leave the target as it was, and the shadow copy receives the same blue.
  ASSERT_TRUE(BlitFrameImageAt(&target, source, 2, 2));
  EXPECT_EQ(PixelAt(target.m_pSurface, 2, 2), kBlue);
  EXPECT_EQ(PixelAt(target.m_pSurface, 3, 3), kGrey) << "keyed pixel left as it was";
  auto* shadow = static_cast<uint8_t*>(target.m_pSurface->LockShadow(nullptr));
  ASSERT_NE(shadow, nullptr);
  DWORD v;
  std::memcpy(&v, shadow + 2 * target.m_pSurface->GetShadowDesc().lPitch + 2 * 4, 4);
  target.m_pSurface->UnlockShadow();
  EXPECT_EQ(v & 0xFFFFFF, kBlue);
  target.Release();
}

TEST_F(DrawRoutinesTest, BlitRectUsesTheGivenFlagsAndCutsAtEdges) {
  CZekFrameImage* dest = Frame(20, 20, kGrey);
  CZekFrameImage* source = Frame(3, 3, kRed, true);  // key 0
  const RECT middle{1, 1, 2, 2};
  source->m_pSurface->FillRect(&middle, 0);
  const RECT r{4, 4, 7, 7};
  // Only the given flags apply. Without DDBLT_KEYSRC the key colour 0 is copied; with it the
  // middle pixel keeps its grey.
  ASSERT_TRUE(BlitFrameImageRect(dest, &r, source, DDBLT_WAIT));
  EXPECT_EQ(PixelAt(dest->m_pSurface, 5, 5), 0u) << "without the key flag the key colour is copied";
  EXPECT_EQ(PixelAt(dest->m_pSurface, 6, 6), kRed);
  EXPECT_EQ(PixelAt(dest->m_pSurface, 7, 6), kGrey);
  dest->m_pSurface->Fill(kGrey);
  ASSERT_TRUE(BlitFrameImageRect(dest, &r, source, DDBLT_WAIT | DDBLT_KEYSRC));
  EXPECT_EQ(PixelAt(dest->m_pSurface, 5, 5), kGrey);
  EXPECT_EQ(PixelAt(dest->m_pSurface, 4, 4), kRed);

  // A same-size rect crossing the edge is cut to rows and columns 18..19. A 10 x 10 rect stretches
  // the 3 x 3 source and is refused when it crosses the edge.
  const RECT edge{18, 18, 21, 21};
  ASSERT_TRUE(BlitFrameImageRect(dest, &edge, source, DDBLT_WAIT));
  EXPECT_EQ(PixelAt(dest->m_pSurface, 18, 18), kRed);
  const RECT stretchedOut{15, 15, 25, 25};
  EXPECT_FALSE(BlitFrameImageRect(dest, &stretchedOut, source, DDBLT_WAIT)) << "a stretch must fit";
  // A zero-width rect and a null rect are both refused.
  const RECT empty{5, 5, 5, 9};
  EXPECT_FALSE(BlitFrameImageRect(dest, &empty, source, DDBLT_WAIT));
  EXPECT_FALSE(BlitFrameImageRect(dest, nullptr, source, DDBLT_WAIT));
}

TEST_F(DrawRoutinesTest, RectGoesOntoBothPagesOnlyWithAReadyScene) {
  CZekFrameImage* image = Frame(40, 30, kBlue);
  const RECT r{10, 5, 20, 12};
  // r covers x 10..19 and y 5..11 on both pages; its right and bottom edges are exclusive.
  ASSERT_TRUE(BlitRectBothPages(image, &r));
  for (CDirSurf* page : {front_, back_}) {
    EXPECT_EQ(PixelAt(page, 10, 5), kBlue);
    EXPECT_EQ(PixelAt(page, 19, 11), kBlue);
    EXPECT_EQ(PixelAt(page, 20, 11), kGrey);
    EXPECT_EQ(PixelAt(page, 9, 5), kGrey);
  }
  const RECT beyond{30, 20, 100, 100};  // cut to the image's 40 x 30
  EXPECT_TRUE(BlitRectBothPages(image, &beyond));
  EXPECT_EQ(PixelAt(back_, 39, 29), kBlue);
  EXPECT_EQ(PixelAt(back_, 40, 29), kGrey);
  const RECT outside{50, 40, 60, 45};
  // A rect lying wholly outside the image is refused, and so is any rect while the scene is not
  // initialised.
  EXPECT_FALSE(BlitRectBothPages(image, &outside));
  scene.m_initialised = false;
  EXPECT_FALSE(BlitRectBothPages(image, &r));
}

TEST_F(DrawRoutinesTest, CopyWithAlphaDoesEachAskedStep) {
  struct Case {
    const char* name;
    bool create, copy;
    bool ok;
    int alpha;  // of the destination after the call, -1 none
  };
  // The source always has alpha 77. create alone gives an opaque 255 plane, and create with copy
  // takes the source's 77. Asking to copy with no plane fails.
  const Case cases[] = {
      {"pixels only", false, false, true, -1},
      {"opaque plane", true, false, true, 255},
      {"plane made then copied", true, true, true, 77},
      {"copy without a plane to copy into", false, true, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CZekFrameImage* source = Frame(8, 6, kRed);
    ASSERT_TRUE(source->m_pSurface->CreateAlphaPlane(77));
    CZekFrameImage* dest = Frame(8, 6, kGrey);
    EXPECT_EQ(CopyFrameImageWithAlpha(dest, source, c.create, c.copy), c.ok);
    // The pixels arrive in every case, even where the call returns false.
    EXPECT_EQ(PixelAt(dest->m_pSurface, 7, 5), kRed);
    if (c.alpha < 0) {
      EXPECT_EQ(dest->m_pSurface->GetAlphaPlane(), nullptr);
    } else {
      ASSERT_NE(dest->m_pSurface->GetAlphaPlane(), nullptr);
      EXPECT_EQ(AlphaAt(dest->m_pSurface, 0, 0), c.alpha);
      EXPECT_EQ(AlphaAt(dest->m_pSurface, 7, 5), c.alpha);
    }
  }
  // With shadow copies on, a source with alpha 1 still arrives as its full blue rather than
  // blended into the grey.
  mgr.SetShadowOption(true);
  CZekFrameImage* shadowed = Frame(8, 6, kGrey);
  ASSERT_TRUE(shadowed->m_pSurface->ShadowInUse());
  CZekFrameImage* withAlpha = Frame(8, 6, kBlue);
  ASSERT_TRUE(withAlpha->m_pSurface->CreateAlphaPlane(1));
  ASSERT_TRUE(CopyFrameImageWithAlpha(shadowed, withAlpha, false, false));
  EXPECT_EQ(PixelAt(shadowed->m_pSurface, 4, 4), kBlue) << "through the shadow copy, not blended";
  // Turned off again so later frames in this case are made without shadow copies.
  mgr.SetShadowOption(false);

  CZekFrameImage* small = Frame(4, 4, kRed);
  // Sources of another size and null sources are refused.
  EXPECT_FALSE(CopyFrameImageWithAlpha(small, Frame(8, 6, kRed), true, false)) << "sizes differ";
  EXPECT_FALSE(CopyFrameImageWithAlpha(small, nullptr, true, true));
}

TEST_F(DrawRoutinesTest, CopyOrAlphaCopiesOneOfTheTwo) {
  CZekFrameImage* source = Frame(8, 6, kRed);
  ASSERT_TRUE(source->m_pSurface->CreateAlphaPlane(90));
  CZekFrameImage* dest = Frame(8, 6, kGrey);
  ASSERT_TRUE(dest->m_pSurface->CreateAlphaPlane(10));
  // true copies only the alpha plane (90 replaces 10, the pixels stay grey). false copies only the
  // pixels and creates no plane.
  ASSERT_TRUE(CopyFrameImageOrAlpha(dest, source, true));
  EXPECT_EQ(PixelAt(dest->m_pSurface, 3, 3), kGrey) << "alpha only";
  EXPECT_EQ(AlphaAt(dest->m_pSurface, 3, 3), 90);

  CZekFrameImage* plain = Frame(8, 6, kGrey);
  ASSERT_TRUE(CopyFrameImageOrAlpha(plain, source, false));
  EXPECT_EQ(PixelAt(plain->m_pSurface, 3, 3), kRed);
  EXPECT_EQ(plain->m_pSurface->GetAlphaPlane(), nullptr) << "pixels only";
  EXPECT_FALSE(CopyFrameImageOrAlpha(Frame(4, 4, 0), source, true)) << "sizes differ";
}

// With the real engine and a system font, the alpha plane takes the text's shape.
TEST_F(DrawRoutinesTest, TextToAlphaCutsTheTextsShape) {
  // A fixed system font directory; the case fails at once if the font file is absent there.
  const std::filesystem::path fonts = "/usr/share/fonts/truetype/dejavu";
  ASSERT_TRUE(std::filesystem::exists(fonts / "DejaVuSans.ttf"));
  ASSERT_TRUE(InitFreeType());
  CZekInfo info;
  // Defines the font "Sans" from DejaVuSans.ttf as a system font, which Init resolves under the
  // given directory.
  const std::string zif = "[font]\nname=Sans\nfile=DejaVuSans.ttf\nsystem=true\n";
  ASSERT_TRUE(info.Load(zif.c_str(), static_cast<int32_t>(zif.size())));
  CZekText text;
  ASSERT_TRUE(text.Init(&info, nullptr, fonts.c_str(), true));

  TextStyleRecord style{};
  std::strcpy(style.font, "Sans");
  style.size = 24 * 64;
  style.red = 255;
  style.alpha = 255;
  style.flags = kTextLeft | kTextTop | kTextNoWrap;
  CZekFrameImage* frame = Frame(64, 32, kBlue);
  const RECT r{0, 0, 64, 32};
  const char kBlock[] = "\xE2\x96\x88";  // a glyph that fills its cell

  g_MainSceneLinks.m_pTextEngine = nullptr;
  // With no text engine linked, the call fails before drawing.
  EXPECT_FALSE(DrawTextToAlpha(frame, kBlock, &r, &style)) << "no text engine";
  g_MainSceneLinks.m_pTextEngine = &text;
  ASSERT_TRUE(DrawTextToAlpha(frame, kBlock, &r, &style));
  CDirSurf* s = frame->m_pSurface;
  ASSERT_NE(s->GetAlphaPlane(), nullptr);
  // The block glyph sets alpha 255 where it covers and 0 elsewhere, while the pixels stay blue. So
  // only the alpha plane is written.
  EXPECT_EQ(AlphaAt(s, 4, 12), 255) << "inside the block";
  EXPECT_EQ(AlphaAt(s, 60, 12), 0) << "right of the block";
  EXPECT_EQ(AlphaAt(s, 4, 31), 0) << "below the block";
  EXPECT_EQ(PixelAt(s, 4, 12), kBlue) << "the frame's pixels stay";
  EXPECT_FALSE(DrawTextToAlpha(frame, kBlock, &r, nullptr));
  EXPECT_FALSE(DrawTextToAlpha(nullptr, kBlock, &r, &style));
  // The engine is unlinked before Term, so the global never points at a terminated engine.
  g_MainSceneLinks.m_pTextEngine = nullptr;
  text.Term();
}

}  // namespace
