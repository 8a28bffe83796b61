// Surfaces of the display manager: layout per depth, the colour-format values each display format
// gives, and what restoring answers through CDirSurf (chain members, a changed mode, failed restores).
#include <gtest/gtest.h>

#include <vector>

#include "libs/DDrawMgr/DDrawError.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Window.h"

namespace {

// Each HRESULT the error hook receives, in order; SetUp clears it so a test compares only the
// reports its own calls made.
std::vector<HRESULT> g_reported;
// Has the signature SetDirectDrawErrorHook takes; it ignores the user pointer and the text and
// integer arguments and keeps only the result.
void RecordReport(void*, const char*, int, HRESULT result) { g_reported.push_back(result); }

struct SurfaceFixture : ::testing::Test {
  DDrawMgr mgr;
  HWND window = nullptr;

  void SetUp() override {
    // The seams are reset before the hook is installed, so nothing left over from an earlier test
    // can report into a fresh g_reported; g_ddErrorHook stays 1 until TearDown sets it back to 0.
    PlatformDDrawResetTestSeams();
    g_reported.clear();
    SetDirectDrawErrorHook(&RecordReport, nullptr);
    g_ddErrorHook = 1;
  }
  void TearDown() override {
    // Term runs before DestroyWindow so the manager is shut down while its window still exists.
    mgr.Term(true);
    if (window) DestroyWindow(window);
    g_ddErrorHook = 0;
    SetDirectDrawErrorHook(nullptr, nullptr);
    // The handler is cleared first, then pending restores are run until none is left, so a request
    // queued by one test neither carries into the next nor calls a test's handler after the test
    // ends.
    DDrawMgr::SetRestoreHandler(nullptr);
    while (DDrawMgr::IsRestorePending()) DDrawMgr::RunPendingRestore();
    PlatformDDrawResetTestSeams();
  }
  // A device with no window and no size or depth, at DDSCL_NORMAL.
  void StartWindowless() { ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL)); }
  void StartFullScreen() {
    // The window class is registered once per process through this flag; every call still makes
    // its own 32x16 popup, which TearDown destroys.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "DirSurfTestWindow";
      RegisterClassA(&wc);
      registered = true;
    }
    window = CreateWindowExA(0, "DirSurfTestWindow", "t", WS_POPUP, 0, 0, 32, 16, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(mgr.Init(window, nullptr, 32, 16, 32, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
  }
};

// Row bytes are width times bytes per pixel (5 x 3 = 15 at 24 bits) and the image size is height
// times row bytes (3 x 15 = 45), while the pitch in pixels is reported on its own and can exceed
// the width, as 16 does for 8 bits.
TEST_F(SurfaceFixture, LayoutPerDepth) {
  StartWindowless();
  const struct {
    int depth, bytes, rowBytes, pitchPixels;
  } rows[] = {{8, 1, 5, 16}, {16, 2, 10, 8}, {24, 3, 15, 5}, {32, 4, 20, 8}};
  for (const auto& row : rows) {
    // A colour key of -1 is handed back unchanged by GetColorKey.
    CDirSurf* s = mgr.CreateSurface(5, 3, row.depth, 0, -1);
    ASSERT_NE(s, nullptr) << row.depth;
    EXPECT_EQ(s->GetBpp(), row.depth);
    EXPECT_EQ(s->GetBytesPerPixel(), row.bytes) << row.depth;
    EXPECT_EQ(s->GetRowBytes(), row.rowBytes) << row.depth;
    EXPECT_EQ(s->GetPitchPixels(), row.pitchPixels) << row.depth;
    EXPECT_EQ(s->GetImageSize(), 3 * row.rowBytes) << row.depth;
    const RECT b = s->GetBounds();
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.right, 5);
    EXPECT_EQ(b.bottom, 3);
    EXPECT_EQ(s->GetColorKey(), -1);
    EXPECT_TRUE(s->IsValid());
    EXPECT_TRUE(s->IsInVideoMemory());
    EXPECT_FALSE(s->IsLost());
  }
  CDirSurf* key = mgr.CreateSurface(2, 2, 16, 0, 0x1F);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetColorKey(), 0x1F);
}

// Shift is the channel's lowest bit and loss is 8 minus its width: 5-6-5 green sits at bit 5 with
// 6 bits, so loss 2; 8-bit mode has no channels, so shifts are -1 and losses 8. Packed at 5-6-5:
// 0xFF >> 3 = 0x1F at bit 11, 0x80 >> 2 = 0x20 at bit 5, 0x01 >> 3 = 0.
TEST_F(SurfaceFixture, ColourFormatValuesFollowEachDisplayFormat) {
  const struct {
    const char* name;
    int depth;
    bool rgb555;
    int shifts[3];
    int losses[3];
    DWORD packed;  // (0xFF, 0x80, 0x01)
  } rows[] = {
      {"8-bit", 8, false, {-1, -1, -1}, {8, 8, 8}, 0},
      {"565", 16, false, {11, 5, 0}, {3, 2, 3}, 0xF800u | (0x20u << 5) | 0},
      {"555", 16, true, {10, 5, 0}, {3, 3, 3}, 0x7C00u | (0x10u << 5) | 0},
      {"8888", 32, false, {16, 8, 0}, {0, 0, 0}, 0xFF8001u},
  };
  for (const auto& row : rows) {
    PlatformDDrawSetDesktopDepth(row.depth);
    PlatformDDrawSetRgb555(row.rgb555);
    // Through the mode's pixel format, then through a primary surface's channel masks.
    for (bool viaPrimary : {false, true}) {
      g_colourFormat = ColourFormatValues{};
      // The values are reset and redShift set to 99, so a row passes only if the path under test
      // writes the format again.
      g_colourFormat.redShift = 99;
      ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL)) << row.name;
      if (viaPrimary) {
        ASSERT_NE(mgr.CreatePrimary(), nullptr) << row.name;
      } else {
        ASSERT_TRUE(mgr.ReadPixelFormat()) << row.name;
      }
      EXPECT_EQ(mgr.GetDepth(), row.depth) << row.name;
      const ColourFormatValues& f = g_colourFormat;
      EXPECT_EQ(f.redShift, row.shifts[0]) << row.name << viaPrimary;
      EXPECT_EQ(f.greenShift, row.shifts[1]) << row.name << viaPrimary;
      EXPECT_EQ(f.blueShift, row.shifts[2]) << row.name << viaPrimary;
      EXPECT_EQ(f.redLoss, row.losses[0]) << row.name << viaPrimary;
      EXPECT_EQ(f.greenLoss, row.losses[1]) << row.name << viaPrimary;
      EXPECT_EQ(f.blueLoss, row.losses[2]) << row.name << viaPrimary;
      EXPECT_EQ(PackColour(0xFF, 0x80, 0x01), row.packed) << row.name << viaPrimary;
      // Each pass runs its own Init and Term, so the two paths cannot see each other's format.
      mgr.Term(true);
    }
  }
}

TEST_F(SurfaceFixture, ChainMembersAnswerImplicitlyCreatedAndTheFrontRestores) {
  StartFullScreen();
  // One back buffer, which is then fetched from the front page by its DDSCAPS_BACKBUFFER caps.
  CDirSurf* front = mgr.CreatePrimaryChain(1);
  ASSERT_NE(front, nullptr);
  CDirSurf* back = mgr.GetAttachedSurface(front, DDSCAPS_BACKBUFFER);
  ASSERT_NE(back, nullptr);
  PlatformDDrawMarkAllVideoMemoryLost();
  EXPECT_TRUE(back->IsLost());
  EXPECT_EQ(back->RestoreSurface(), DDERR_IMPLICITLYCREATED);
  // The back buffer's refusal goes through the error hook once as well as being returned.
  EXPECT_EQ(g_reported, std::vector<HRESULT>{DDERR_IMPLICITLYCREATED});
  // Restoring the front page brings the whole chain back.
  EXPECT_EQ(front->RestoreSurface(), DD_OK);
  EXPECT_FALSE(back->IsLost());
  EXPECT_FALSE(front->IsLost());
  // Filling the back buffer and flipping show the chain works again after the front page alone was
  // restored.
  EXPECT_EQ(back->Fill(0x123456), DD_OK);
  EXPECT_EQ(front->Flip(nullptr), DD_OK);
}

TEST_F(SurfaceFixture, WrongModeRecreatesTheSurfaceAndItsWorkSurface) {
  StartWindowless();
  CDirSurf* s = mgr.CreateSurface(6, 4, 32, 0, -1);
  ASSERT_NE(s, nullptr);
  // The work-surface pointer is kept so the test can check that the same object survives the
  // recreation.
  ASSERT_TRUE(s->EnsureWorkSurface());
  CDirSurf* work = s->GetWorkSurface();
  PlatformDDrawSimulateModeChange();
  // The device refuses to restore surfaces of the old mode...
  EXPECT_EQ(s->GetSurface()->Restore(), DDERR_WRONGMODE);
  EXPECT_EQ(work->GetSurface()->Restore(), DDERR_WRONGMODE);
  // ...which CDirSurf answers by making them again, at the same size.
  EXPECT_EQ(s->RestoreSurface(), DD_OK);
  // Recreating after DDERR_WRONGMODE counts as success: nothing is reported, both device surfaces
  // now restore with DD_OK, and the size gives row bytes 6 x 4 = 24.
  EXPECT_TRUE(g_reported.empty());
  EXPECT_EQ(s->GetSurface()->Restore(), DD_OK);
  EXPECT_EQ(work->GetSurface()->Restore(), DD_OK);
  EXPECT_EQ(s->GetWorkSurface(), work);
  EXPECT_EQ(s->GetWidth(), 6);
  EXPECT_EQ(s->GetHeight(), 4);
  EXPECT_EQ(s->GetRowBytes(), 24);
  EXPECT_TRUE(s->IsValid());
  EXPECT_EQ(s->Fill(0x00ABCDEF), DD_OK);
  const auto* p = static_cast<const uint32_t*>(s->Lock(nullptr));
  ASSERT_NE(p, nullptr);
  // Only the low 24 bits are compared; the fourth byte is not checked.
  EXPECT_EQ(p[0] & 0xFFFFFF, 0xABCDEFu);
  s->Unlock();
}

TEST_F(SurfaceFixture, AFailedDeviceRestoreIsReportedAndReturned) {
  StartWindowless();
  CDirSurf* s = mgr.CreateSurface(2, 2, 32, 0, -1);
  ASSERT_NE(s, nullptr);
  PlatformDDrawMarkLost(s->GetSurface());
  // Only the first device Restore fails: its DDERR_GENERIC is both reported and returned and the
  // surface stays lost, and the next RestoreSurface, with no failure armed, succeeds.
  PlatformDDrawFailNthCall(PlatformDDrawFailure::Restore, 1);
  EXPECT_EQ(s->RestoreSurface(), DDERR_GENERIC);
  EXPECT_EQ(g_reported, std::vector<HRESULT>{DDERR_GENERIC});
  EXPECT_TRUE(s->IsLost());
  EXPECT_EQ(s->RestoreSurface(), DD_OK);
  EXPECT_FALSE(s->IsLost());
}

// Counts how often the restore handler runs; the test sets it back to 0 before using it.
int g_handlerRuns = 0;
int HandlerAskingAgain() {
  ++g_handlerRuns;
  DDrawMgr::RequestRestore();  // made while the handler runs: dropped
  return 1;
}
// A restore function that counts its calls through the user pointer and always reports failure.
bool FailingRestore(CDirSurf*, void* user) {
  ++*static_cast<int*>(user);
  return false;
}

// Every call on a lost surface (a Lock, two blits into it and one blit from it) runs the restore
// function once, which makes tries 4. Each fails without drawing and asks for a restore, yet only
// one restore stays pending. The handler runs only from RunPendingRestore, which returns the
// handler's 1 and 0 once nothing is pending.
TEST_F(SurfaceFixture, FailedRestoreFunctionDropsTheCallAndLeavesOneRestorePending) {
  StartWindowless();
  g_handlerRuns = 0;
  DDrawMgr::SetRestoreHandler(&HandlerAskingAgain);
  CDirSurf* lost = mgr.CreateSurface(4, 2, 32, 0, -1);
  CDirSurf* other = mgr.CreateSysMemSurface(4, 2, 32, 0, -1);
  ASSERT_TRUE(lost && other);
  ASSERT_EQ(other->Fill(0x000A0B0C), DD_OK);
  int tries = 0;
  lost->SetRestoreFunction(&FailingRestore, &tries);
  PlatformDDrawMarkLost(lost->GetSurface());
  // Columns 1 and 2 of both rows.
  RECT r{1, 0, 3, 2};
  EXPECT_EQ(lost->Lock(&r), nullptr);
  EXPECT_EQ(lost->BltFrom(other), DDERR_SURFACELOST);
  EXPECT_EQ(lost->BltFast(0, 0, other, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
  EXPECT_EQ(other->BltFrom(lost), DDERR_SURFACELOST);  // a lost source is restored the same way
  EXPECT_EQ(tries, 4);
  EXPECT_EQ(g_handlerRuns, 0);  // never inside the calls
  EXPECT_TRUE(DDrawMgr::IsRestorePending());
  EXPECT_EQ(DDrawMgr::RunPendingRestore(), 1);
  EXPECT_EQ(g_handlerRuns, 1);
  EXPECT_FALSE(DDrawMgr::IsRestorePending());
  EXPECT_EQ(DDrawMgr::RunPendingRestore(), 0);
  // The dropped calls touched nothing.
  const auto* p = static_cast<const uint32_t*>(other->Lock(nullptr));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0] & 0xFFFFFF, 0x0A0B0Cu);
  other->Unlock();
}

}  // namespace
