/*
 * Checks the text-drawing request, the screen painter, the dialog surface set and
 * alpha-from-colour against a recording text engine and a 100×50 surface from a display manager
 * reset through its test seams. RecordingText stores each DrawText call's arguments and answers
 * with a chosen result, so a test can see exactly what a caller handed the engine. The fixture's
 * scene is given only the manager and the initialised flag, which is what the painter and the
 * dialog set are checked to need. Global state (dialog surfaces, the scene links' text engine) is
 * released in TearDown so the next test starts without it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekText.h"
#include "engine/imagecodec/DibImage.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/ScreenPainter.h"
#include "game/app/TextDrawRequest.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"

namespace {

// Keeps the arguments of every DrawText instead of drawing.
class RecordingText : public CZekText {
public:
  // One record per DrawText call; the rectangle is the four edges as they arrived, before the
  // override overwrites them, and null text or font become empty strings.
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
    // Writing -7 to every edge after recording lets a test tell whether a caller gave the engine
    // its own rectangle or a copy.
    calls.push_back({surface, text ? text : "", RECT{left, top, right, bottom}, fontName ? fontName : "", width26,
                     height26, colour, alpha, shadowDx, shadowDy, shadowColour, shadowAlpha, lineSpacing, flags,
                     extraAdvance});
    left = top = right = bottom = -7;  // a caller's rectangle must not see this
    return answer;
  }
  std::vector<Call> calls;
  // The value DrawText returns; a test sets it false to check that Draw passes the engine's
  // failure on.
  bool answer = true;
};

// The desktop depth is set before Init so the manager reads a 32-bit pixel format and the surface
// is made at 32 bits.
class TextDrawRequestTest : public ::testing::Test {
protected:
  void SetUp() override {
    PlatformDDrawResetTestSeams();
    PlatformDDrawSetDesktopDepth(32);
    ASSERT_TRUE(mgr_.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
    ASSERT_TRUE(mgr_.ReadPixelFormat());
    surface_ = mgr_.CreateSurface(100, 50, 32, 0, -1);
    ASSERT_NE(nullptr, surface_);
    scene_.m_pDDrawMgr = &mgr_;
    scene_.m_initialised = true;
  }
  // Dialog surfaces go before the manager that made them is ended, and the scene links' engine
  // pointer is cleared so it does not outlive this fixture's engine.
  void TearDown() override {
    ReleaseDialogSurfaces();
    g_MainSceneLinks.m_pTextEngine = nullptr;
    mgr_.Term(true);
    PlatformDDrawResetTestSeams();
  }
  DDrawMgr mgr_;
  CDirSurf* surface_ = nullptr;
  CZekScene scene_;
  RecordingText engine_;
};

// Draw fails before Init, and Init needs both a surface and an engine; with no clip set, the
// rectangle is the whole surface as inclusive edges, 0..99 by 0..49, and the default size 10
// arrives multiplied by 64.
TEST_F(TextDrawRequestTest, DefaultsReachTheEngine) {
  CTextDrawRequest request;
  EXPECT_FALSE(request.Draw("x"));
  EXPECT_FALSE(request.Init(nullptr, &engine_));
  EXPECT_FALSE(request.Init(surface_, nullptr));
  ASSERT_TRUE(request.Init(surface_, &engine_));
  ASSERT_TRUE(request.Draw("Hello"));
  ASSERT_EQ(1u, engine_.calls.size());
  const RecordingText::Call& c = engine_.calls[0];
  EXPECT_EQ(surface_, c.surface);
  EXPECT_EQ("Hello", c.text);
  EXPECT_EQ("Arial", c.font);
  EXPECT_EQ(0, c.width26);
  EXPECT_EQ(10 * 64, c.height26);
  EXPECT_EQ(0xFFFFFFu, c.colour);
  EXPECT_EQ(255, c.alpha);
  EXPECT_EQ(0u, c.shadowColour);
  EXPECT_EQ(63, c.shadowAlpha);
  EXPECT_EQ(0, c.lineSpacing);
  EXPECT_EQ(0, c.extra);
  EXPECT_EQ(0u, c.flags);  // format 17, single line: centred both ways, wrapped
  EXPECT_EQ(0, c.rect.left);
  EXPECT_EQ(0, c.rect.top);
  EXPECT_EQ(99, c.rect.right);
  EXPECT_EQ(49, c.rect.bottom);
  // The request reports the engine's own failure.
  engine_.answer = false;
  EXPECT_FALSE(request.Draw("Hello"));
}

// Each row gives a format value and four switches, and the engine flags expected from them; for
// example format 2 on several lines gives right and top, 0x20 adds no-wrap, and turning ink bounds
// off gives line metrics.
TEST_F(TextDrawRequestTest, FormatAndSwitchesGiveEngineFlags) {
  struct Case {
    int format;
    bool singleLine, wrapOnChars, inkBounds, clip;
    DWORD flags;
  } cases[] = {
      {17, true, false, true, false, 0},
      {17, false, false, true, false, kTextTop},
      {0, true, false, true, false, kTextLeft},
      {0, false, false, true, false, kTextLeft | kTextTop},
      {1, false, false, true, false, kTextTop},
      {2, false, false, true, false, kTextRight | kTextTop},
      {3, true, false, true, false, 0},
      {8, false, false, true, false, kTextLeft | kTextBottom},
      {8, true, false, true, false, kTextLeft},
      {4, false, false, true, false, kTextLeft},
      {10, false, false, true, false, kTextRight | kTextBottom},
      {0x20 | 1, true, false, true, false, kTextNoWrap},
      {0x10 | 1, true, false, true, false, 0},
      {1, true, true, true, false, kTextWrapOnChars},
      {1, true, false, false, false, kTextLineMetrics},
      {1, true, false, true, true, kTextClip},
      {0x2A, false, true, false, true, kTextRight | kTextBottom | kTextNoWrap | kTextWrapOnChars | kTextLineMetrics | kTextClip},
  };
  // A new request for each row keeps one row's switches out of the next, and clearing the calls
  // leaves exactly the one call checked; size 24 arrives as 24 × 64 = 1536.
  for (const Case& c : cases) {
    CTextDrawRequest request;
    ASSERT_TRUE(request.Init(surface_, &engine_));
    request.SetFormatFlags(c.format);
    request.SetSingleLine(c.singleLine);
    request.SetWrapOnChars(c.wrapOnChars);
    request.SetInkBounds(c.inkBounds);
    request.SetClipToRect(c.clip);
    request.SetSize(24);
    engine_.calls.clear();
    ASSERT_TRUE(request.Draw("t"));
    ASSERT_EQ(1u, engine_.calls.size());
    EXPECT_EQ(c.flags, engine_.calls[0].flags) << c.format << " single " << c.singleLine;
    EXPECT_EQ(24 * 64, engine_.calls[0].height26);
  }
}

// A clip of (-10, -20, 5000, 5000) is cut to the surface, 0..99 by 0..49.
TEST_F(TextDrawRequestTest, ClipIsMovedAndLimitedToTheSurface) {
  CTextDrawRequest request;
  ASSERT_TRUE(request.Init(surface_, &engine_));
  request.SetClipRect(-10, -20, 5000, 5000);
  // The three values pack into the low, middle and high bytes: 1, 2, 3 gives 0x030201.
  request.SetColor(1, 2, 3);
  request.SetEffectColor(4, 5, 6);
  request.SetShadowColor(8, 8, 8);
  request.SetShadowOffset(2, 3);
  request.SetFont("Verdana");
  ASSERT_TRUE(request.Draw("x"));
  RECT r = engine_.calls.back().rect;
  EXPECT_EQ(0, r.left);
  EXPECT_EQ(0, r.top);
  EXPECT_EQ(99, r.right);
  EXPECT_EQ(49, r.bottom);
  EXPECT_EQ(0x030201u, engine_.calls.back().colour);
  EXPECT_EQ(0x060504u, engine_.calls.back().shadowColour);  // the effect colour; the shadow colour is stored only
  EXPECT_EQ("Verdana", engine_.calls.back().font);
  EXPECT_EQ(2, engine_.calls.back().shadowDx);
  EXPECT_EQ(3, engine_.calls.back().shadowDy);
  // DrawAt moves the clip by its offset, (10, 10, 20, 20) moved by (5, -3) giving (15, 7, 25, 17),
  // and its colour replaces the one set.
  request.SetClipRect(10, 10, 20, 20);
  ASSERT_TRUE(request.DrawAt("x", 5, -3, 0x123456));
  r = engine_.calls.back().rect;
  EXPECT_EQ(15, r.left);
  EXPECT_EQ(7, r.top);
  EXPECT_EQ(25, r.right);
  EXPECT_EQ(17, r.bottom);
  EXPECT_EQ(0x123456u, engine_.calls.back().colour);
}

// Without a text engine in the scene links nothing is drawn; with one, every argument reaches it
// unchanged.
TEST_F(TextDrawRequestTest, DrawTextOnSurfacePassesEverythingUnchanged) {
  RECT r{5, 6, 70, 40};
  EXPECT_FALSE(DrawTextOnSurface(surface_, "x", &r, "F", 0, 850, 1, 2, 3, 4, 5, 6, 7, 2053, 9));
  g_MainSceneLinks.m_pTextEngine = &engine_;
  ASSERT_TRUE(DrawTextOnSurface(surface_, "x", &r, "F", 0, 850, 1, 2, 3, 4, 5, 6, 7, 2053, 9));
  const RecordingText::Call& c = engine_.calls.back();
  EXPECT_EQ(850, c.height26);
  EXPECT_EQ(2053u, c.flags);
  EXPECT_EQ(7, c.lineSpacing);
  EXPECT_EQ(9, c.extra);
  EXPECT_EQ(5u, c.shadowColour);
  EXPECT_EQ(70, c.rect.right);
  // The engine wrote -7 into the rectangle it was given, so the caller's stays as it was only
  // because the engine got a copy.
  EXPECT_EQ(5, r.left);  // the caller's rectangle stays
  EXPECT_EQ(40, r.bottom);
  // The style record's layout is pinned at 68 bytes.
  static_assert(sizeof(TextStyleRecord) == 68);
}

// Init refuses a scene without a manager and the initialised flag, and Term then reports nothing
// to end; a successful Init leaves the painter dirty.
TEST_F(TextDrawRequestTest, PainterTextAndFrames) {
  CScreenPainter painter;
  CZekScene notReady;
  EXPECT_FALSE(painter.Init(&notReady, false, false, false));
  EXPECT_FALSE(painter.Term());
  ASSERT_TRUE(painter.Init(&scene_, false, false, false));
  EXPECT_TRUE(painter.IsDirty());
  EXPECT_TRUE(painter.Term());
  // With a null font name the engine is handed "Comic Sans MS"; the size is multiplied by 64 and
  // both alphas pass through.
  ASSERT_TRUE(painter.DrawText(surface_, "Hi", 1, 2, 30, 40, 16, 1, 1, nullptr, &engine_, 200, 50));
  const RecordingText::Call& c = engine_.calls.back();
  EXPECT_EQ("Comic Sans MS", c.font);
  EXPECT_EQ(16 * 64, c.height26);
  EXPECT_EQ(200, c.alpha);
  EXPECT_EQ(50, c.shadowAlpha);
  // The colour values 9, 8, 7 pack into 0x070809 and the last three into the shadow colour
  // 0x030201; format 0x20 with these switches gives left and no-wrap.
  ASSERT_TRUE(painter.DrawTextOutlined(surface_, "Hi", 1, 2, 30, 40, 20, 0, 0, "Sans", &engine_, 255, 63, 9, 8, 7,
                                       0x20, 1, 2, 3));
  EXPECT_EQ(0x070809u, engine_.calls.back().colour);
  EXPECT_EQ(0x030201u, engine_.calls.back().shadowColour);
  EXPECT_EQ(kTextLeft | kTextNoWrap, engine_.calls.back().flags);

  // An empty image set has no frame to draw, for index 0 or -1.
  CZekImageSet set;
  EXPECT_FALSE(painter.DrawImageFrame(0, 0, &set, 0));
  EXPECT_FALSE(painter.DrawImageFrameCentered(0, 0, &set, -1));

  // Without a target (the screen's background is not there yet) nothing is drawn.
  CDirSurf* source = mgr_.CreateSurface(10, 10, 32, 0, -1);
  ASSERT_NE(nullptr, source);
  ASSERT_EQ(DD_OK, source->Fill(0x00ABCDEF));
  EXPECT_FALSE(painter.DrawSurface(0, 0, source, false));
  ASSERT_EQ(DD_OK, surface_->Fill(0));
  painter.SetTarget(surface_);
  // The 10×10 source placed at (95, 45) is cut to 5×5, so the bottom-right pixel (99, 49) takes
  // the source colour and (94, 44), just outside, keeps the fill's 0.
  ASSERT_TRUE(painter.DrawSurface(95, 45, source, false));  // cut at the target's edges
  auto* p = static_cast<uint32_t*>(surface_->Lock(nullptr));
  ASSERT_NE(nullptr, p);
  // The pitch is in bytes, so dividing by 4 gives 32-bit pixels per row.
  const int pitch = surface_->GetDesc().lPitch / 4;
  EXPECT_EQ(0x00ABCDEFu, p[49 * pitch + 99] & 0xFFFFFF);
  EXPECT_EQ(0u, p[44 * pitch + 94] & 0xFFFFFF);
  surface_->Unlock();
  EXPECT_TRUE(painter.FadeSurface(surface_, 250));

  painter.SetUpdateRect(false, 0, 10, 100, 100);
  EXPECT_FALSE(painter.m_bHasUpdateRect);  // a value not above 0: the whole background
  painter.SetUpdateRect(false, 1, 10, 100, 100);
  EXPECT_TRUE(painter.m_bHasUpdateRect);
  // With the first argument true there is no update rectangle, even for a value above 0.
  painter.SetUpdateRect(true, 1, 10, 100, 100);
  EXPECT_FALSE(painter.m_bHasUpdateRect);
}

// The set needs a scene, is made at the scene's pixel depth, has nothing at index 3, and a second
// make on the same format keeps the same surfaces.
TEST_F(TextDrawRequestTest, DialogSurfacesFollowThePixelFormat) {
  EXPECT_FALSE(CreateMessageBoxStatics(nullptr));
  ASSERT_TRUE(CreateMessageBoxStatics(&scene_));
  CDirSurf* first = GetDialogSurface(0);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(32, first->GetBpp());
  EXPECT_NE(nullptr, GetDialogSurface(kDialogBackBufferCopy));
  EXPECT_EQ(nullptr, GetDialogSurface(3));
  ASSERT_TRUE(CreateMessageBoxStatics(&scene_));
  EXPECT_EQ(first, GetDialogSurface(0));  // kept while the format holds

  // Another display at 16 bits: the set is released on its old display and made again.
  DDrawMgr other;
  // The depth is changed before Init so this manager reads a 16-bit format.
  PlatformDDrawSetDesktopDepth(16);
  ASSERT_TRUE(other.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
  ASSERT_TRUE(other.ReadPixelFormat());
  CZekScene sixteen;
  sixteen.m_pDDrawMgr = &other;
  sixteen.m_initialised = true;
  CScreenPainter painter;
  // Init with its third flag set makes the set again on the 16-bit display and releases the old
  // one from the fixture's manager.
  ASSERT_TRUE(painter.Init(&sixteen, false, true, false));
  ASSERT_NE(nullptr, GetDialogSurface(0));
  EXPECT_EQ(16, GetDialogSurface(0)->GetBpp());
  EXPECT_EQ(1u, mgr_.Surfaces().size());  // only the fixture's own surface is left there
  // After Release the set is empty, whether or not Restore ran first.
  RestoreDialogSurfaces();
  ReleaseDialogSurfaces();
  EXPECT_EQ(nullptr, GetDialogSurface(0));
  other.Term(true);
}

// A scene ended and started again: its display manager is deleted with the surfaces it held, and a new
// one (perhaps at the same address) takes its place. The old set is only forgotten, never released
// through the deleted manager, whether the next call makes the set again or releases it.
TEST_F(TextDrawRequestTest, DialogSurfacesOfAnEndedSceneAreForgottenNotReleasedThroughIt) {
  // Each pass makes the set on a manager that is then deleted; whether the set is made on the new
  // manager or only released, the new manager ends with none of the old set released through it
  // and no surfaces left.
  for (const bool remake : {true, false}) {
    SCOPED_TRACE(remake ? "made again on the new scene" : "released at shut-down");
    auto* old = new DDrawMgr;
    ASSERT_TRUE(old->Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
    ASSERT_TRUE(old->ReadPixelFormat());
    CZekScene first;
    first.m_pDDrawMgr = old;
    first.m_initialised = true;
    ASSERT_TRUE(CreateMessageBoxStatics(&first));
    delete old;  // the scene's end
    // Clearing the pointer keeps the ended scene from holding the deleted manager.
    first.m_pDDrawMgr = nullptr;

    DDrawMgr fresh;
    ASSERT_TRUE(fresh.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
    ASSERT_TRUE(fresh.ReadPixelFormat());
    CZekScene second;
    second.m_pDDrawMgr = &fresh;
    second.m_initialised = true;
    if (remake) {
      ASSERT_TRUE(CreateMessageBoxStatics(&second));
      // Making the set again puts exactly kDialogSurfaceCount surfaces on the new manager, each
      // valid.
      EXPECT_EQ(static_cast<size_t>(kDialogSurfaceCount), fresh.Surfaces().size());
      for (int i = 0; i < kDialogSurfaceCount; ++i) EXPECT_TRUE(GetDialogSurface(i)->IsValid());
    }
    ReleaseDialogSurfaces();
    EXPECT_EQ(nullptr, GetDialogSurface(0));
    EXPECT_TRUE(fresh.Surfaces().empty());
    fresh.Term(true);
  }
}

// A 4×2, 24-bit image; rows count from the bottom, so y = 1 is the top row.
TEST(SetAlphaFromColorTest, BrightnessBecomesAlphaInsideTheRanges) {
  CDibImage image;
  ASSERT_NE(nullptr, image.Create(4, 2, 24));
  image.SetPixelColor(0, 1, DibRgbQuad{30, 60, 90, 0});  // top row, left (rows counted from the bottom)
  image.SetPixelColor(1, 1, DibRgbQuad{255, 255, 255, 0});
  image.SetPixelColor(0, 0, DibRgbQuad{0, 0, 200, 0});
  image.SetPixelColor(2, 1, DibRgbQuad{0, 0, 0, 0});
  image.SetPixelColor(3, 1, DibRgbQuad{0, 0, 0, 0});
  // The image has no alpha channel yet, so nothing can be set.
  EXPECT_FALSE(SetAlphaFromColor(&image, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 255, 255, 255, 0, 0, 3, 1));
  ASSERT_TRUE(image.AlphaCreate());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) image.AlphaSet(x, y, 7);
  EXPECT_FALSE(SetAlphaFromColor(&image, 1, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 255, 255, 255, 0, 0, 3, 1));
  EXPECT_EQ(7, image.AlphaGet(0, 1));  // a zero divisor changes nothing
  // Red channel up to 254 only; the rectangle runs past the image.
  ASSERT_TRUE(SetAlphaFromColor(&image, 3, 3, 3, 0, 0, 0, 1, 1, 1, 0, 0, 0, 254, 255, 255, -5, -5, 10, 0));
  EXPECT_EQ(180, image.AlphaGet(0, 1));  // (90 + 60 + 30) * 3 / 3
  EXPECT_EQ(7, image.AlphaGet(1, 1));    // outside the red range
  // A black pixel inside the ranges and the rectangle gives alpha 0.
  EXPECT_EQ(0, image.AlphaGet(2, 1));
  EXPECT_EQ(7, image.AlphaGet(0, 0));    // bottom row: outside the rectangle
  // The bottom-left pixel's 200 scaled by 10 goes past 255 and is capped.
  ASSERT_TRUE(SetAlphaFromColor(&image, 10, 10, 10, 0, 0, 0, 1, 1, 1, 0, 0, 0, 255, 255, 255, 0, 1, 0, 1));
  EXPECT_EQ(255, image.AlphaGet(0, 0));  // limited to 255
}

}  // namespace
