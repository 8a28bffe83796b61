/*
 * Builds the real scene that each screen test runs on. SetUp resets the display and sound test
 * seams and starts the fake tick clock at kClockStart. It sends every transition wait through
 * FakeWait, opens a popup window and starts the scene windowed on it. It then points the global
 * scene links at the fixture's archive and scene, and makes a fresh temporary root folder. Tests
 * write files under root with Write and then call OpenArchive, so the archive sees what they
 * wrote. TearDown ends the game states first and then undoes the other globals. The pixel helpers
 * read and fill 32-bit surfaces, giving colours as 0x00RRGGBB.
 */
#include "ScreenSceneFixture.h"

#include <cstdio>
#include <cstring>
#include <random>

#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekPrimaryImage.h"
#include "engine/graphics/ZekScreen.h"
#include "game/app/GameFrame.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/ScreenPainter.h"
#include "game/screens/ScreenTransition.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/DDraw.h"
#include "platform/DSound.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

DWORD ScreenSceneFixture::s_waited = 0;
int ScreenSceneFixture::s_waits = 0;
void (*ScreenSceneFixture::s_onWait)(int index) = nullptr;

namespace {
// The hook gets the wait's index before the count goes up, so the first wait is index 0. The fake
// clock then moves by the waited milliseconds instead of sleeping, so a wipe runs at once.
void FakeWait(DWORD ms) {
  if (ScreenSceneFixture::s_onWait) ScreenSceneFixture::s_onWait(ScreenSceneFixture::s_waits);
  ScreenSceneFixture::s_waited += ms;
  ++ScreenSceneFixture::s_waits;
  PlatformAdvanceFakeTicks(ms);
}
}  // namespace

void ScreenSceneFixture::SetUp() {
  PlatformDDrawResetTestSeams();
  ZekDirectSoundSetFailures(false, false, false);
  PlatformSetFakeTickClock(true, kClockStart, 0);
  s_waited = 0;
  s_waits = 0;
  s_onWait = nullptr;
  SetTransitionWaiter(FakeWait);
  // The window class is registered only once per process, and every later fixture reuses it.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ScreenSceneFixtureWindow";
    RegisterClassA(&wc);
    registered = true;
  }
  window = CreateWindowExA(0, "ScreenSceneFixtureWindow", "screens", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(scene.Init(window, kWidth, kHeight, 32, kSceneWindowed));
  // Frame, drawing and developer flags and the scene links are reset, so nothing set by an earlier
  // test carries over.
  ResetGameFrame();
  g_bDrawingSuspended = 0;
  g_bDeveloperMode = 0;
  g_MainSceneLinks = CMainSceneLinks{};
  g_MainSceneLinks.m_pMainArchive = &archive;
  g_pMainScene = &scene;
  g_hMainWnd = nullptr;
  // A random suffix keeps separate runs from sharing or deleting each other's folder.
  root = std::filesystem::path(testing::TempDir()) / ("screens_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(root);
}

void ScreenSceneFixture::TearDown() {
  // Game states are ended while the scene and archive they were built on still exist.
  g_GameStateMgr.Term();
  g_pMainScene = nullptr;
  g_MainSceneLinks = CMainSceneLinks{};
  archive.Close();
  ReleaseDialogSurfaces();
  scene.Term();
  DestroyWindow(window);
  SetTransitionWaiter(nullptr);
  s_onWait = nullptr;
  PlatformSetFakeTickClock(false);
  PlatformDDrawResetTestSeams();
  // The error_code overload keeps a failed folder removal from throwing out of TearDown.
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

void ScreenSceneFixture::Write(const std::string& relative, const fixtures::Bytes& bytes) {
  const std::filesystem::path p = root / relative;
  // Creating the parent folders lets tests write nested paths such as SCORES/IMAGES/LOGO/1.PNG in
  // one call.
  std::filesystem::create_directories(p.parent_path());
  FILE* f = std::fopen(p.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void ScreenSceneFixture::OpenArchive() { ASSERT_TRUE(archive.Open(root.string().c_str())); }

std::vector<uint32_t> ScreenSceneFixture::Shown() const {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  // Returns empty both when nothing was presented and when the frame read back is not kWidth ×
  // kHeight.
  if (!PlatformDDrawReadPresentedFrame(window, &w, &h, &pixels) || w != kWidth || h != kHeight) return {};
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

void ScreenSceneFixture::Fill(CDirSurf* s, uint32_t colour) {
  // Each row is addressed through lPitch, because a row can be wider than width × 4 bytes.
  auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
  ASSERT_NE(p, nullptr);
  for (int y = 0; y < s->GetHeight(); ++y)
    for (int x = 0; x < s->GetWidth(); ++x) std::memcpy(p + y * s->GetDesc().lPitch + x * 4, &colour, 4);
  s->Unlock();
}

uint32_t ScreenSceneFixture::Pixel(CDirSurf* s, int x, int y) {
  auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
  uint32_t v = 0;
  // A failed lock leaves the result at 0 instead of reading through a null pointer.
  if (p) std::memcpy(&v, p + y * s->GetDesc().lPitch + x * 4, 4);
  s->Unlock();
  return v & 0xFFFFFF;
}

CDirSurf* ScreenSceneFixture::Front() const { return scene.m_pScreen->m_pPrimary->m_pSurface; }
CDirSurf* ScreenSceneFixture::Back() const { return scene.m_pScreen->m_pBack->m_pSurface; }
CDirSurf* ScreenSceneFixture::Background() const { return scene.m_pScreen->m_pBackground->m_pSurface; }
