// What the game asks of the system while it starts: library exports, the display's capabilities and
// font metrics, input contexts, the executable's path, the data folder and the Shift key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/DDraw.h"
#include "platform/Win32File.h"
#include "platform/Win32Gdi.h"
#include "platform/Win32Ime.h"
#include "platform/Win32Module.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Window.h"
#include "TestWindow.h"

namespace {

// Every spelling of user32 loads: any letter case, no extension, or a full path. The other names
// in the table fail with ERROR_MOD_NOT_FOUND.
TEST(Modules, User32ExportsOnlyGhostingSwitch) {
  struct Case {
    const char* module;
    bool found;
  };
  const Case modules[] = {
      {"user32.dll", true}, {"USER32.DLL", true}, {"user32", true}, {"C:\\Windows\\System32\\User32.dll", true},
      {"user32.", false},   {"kernel32.dll", false}, {"user32.dll.mui", false}, {"", false},
  };
  for (const Case& c : modules) {
    // The error is cleared before each load so the code checked below comes from this load alone.
    SetLastError(0);
    const HMODULE module = LoadLibraryA(c.module);
    EXPECT_EQ(module != nullptr, c.found) << c.module;
    if (module == nullptr) { EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << c.module; }
    if (module != nullptr) { EXPECT_TRUE(FreeLibrary(module)); }
  }
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);

  const HMODULE user32 = LoadLibraryA("user32.dll");
  ASSERT_NE(user32, nullptr);
  // Loading it again gives back the same handle.
  EXPECT_EQ(LoadLibraryA("USER32"), user32);
  // Export lookup matches case, so the lowercase spelling fails. Other user32 names, ordinals and
  // a null name resolve to nothing, and the executable and a null module export nothing either.
  EXPECT_EQ(GetProcAddress(user32, "disableprocesswindowsghosting"), nullptr);
  EXPECT_EQ(GetProcAddress(user32, "MessageBoxA"), nullptr);
  EXPECT_EQ(GetProcAddress(user32, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_EQ(GetProcAddress(user32, nullptr), nullptr);
  EXPECT_EQ(GetProcAddress(GetModuleHandleA(nullptr), "DisableProcessWindowsGhosting"), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "DisableProcessWindowsGhosting"), nullptr);

  const FARPROC proc = GetProcAddress(user32, "DisableProcessWindowsGhosting");
  ASSERT_NE(proc, nullptr);
  // The count rises by one per call of the resolved pointer, which is how the test sees that the
  // call reached the platform layer.
  const int before = PlatformGhostingDisableCount();
  reinterpret_cast<void (*)()>(proc)();
  EXPECT_EQ(PlatformGhostingDisableCount(), before + 1);
  EXPECT_TRUE(FreeLibrary(user32));
  // FreeLibrary refuses a null handle and the executable's own.
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_FALSE(FreeLibrary(GetModuleHandleA(nullptr)));
}

TEST(DisplayCaps, PaletteFlagFollowsTheDesktopDepth) {
  struct Case {
    const char* name;
    void (*setUp)();
    int bits;
    int rasterCaps;
  };
  // With no seam the desktop is 32 bits without RC_PALETTE. The palette seam, an 8-bit
  // display-layer depth or a fake system palette each report 8 bits with RC_PALETTE. Turning the
  // palette seam off leaves a depth set through the display layer in place.
  const Case cases[] = {
      {"default", [] {}, 32, 0},
      {"palette seam", [] { PlatformSetPaletteDesktop(true); }, 8, RC_PALETTE},
      {"display layer at 8 bits", [] { PlatformDDrawSetDesktopDepth(8); }, 8, RC_PALETTE},
      {"display layer at 16 bits", [] { PlatformDDrawSetDesktopDepth(16); }, 16, 0},
      {"palette seam off", [] { PlatformSetPaletteDesktop(true), PlatformSetPaletteDesktop(false); }, 32, 0},
      {"off keeps 16 bits", [] { PlatformDDrawSetDesktopDepth(16), PlatformSetPaletteDesktop(false); }, 16, 0},
      {"fake system palette", [] { PlatformSetFakeSystemPalette(std::vector<PALETTEENTRY>(256), 20); }, 8,
       RC_PALETTE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both seams are reset before each case, so a case sees only its own setUp.
    PlatformDDrawResetTestSeams();
    PlatformSetFakeSystemPalette({}, 0);
    c.setUp();
    const HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL), c.bits);
    EXPECT_EQ(GetDeviceCaps(ic, RASTERCAPS) & RC_PALETTE, c.rasterCaps);
    EXPECT_TRUE(DeleteDC(ic));
  }
  // The seams are reset again so later tests start from the 32-bit default.
  PlatformDDrawResetTestSeams();
  PlatformSetFakeSystemPalette({}, 0);
  // Only the display driver opens.
  EXPECT_EQ(CreateICA("WINSPOOL", nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateICA(nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST(DisplayCaps, ContextsAreFreedOnceAndStaleOnesRefused) {
  // The driver name is matched without regard to case.
  const HDC ic = CreateICA("display", nullptr, nullptr, nullptr);
  ASSERT_NE(ic, nullptr);
  EXPECT_TRUE(DeleteDC(ic));
  // A second delete fails, and the freed handle answers 0 caps and no metrics.
  EXPECT_FALSE(DeleteDC(ic));
  EXPECT_EQ(GetDeviceCaps(ic, RASTERCAPS), 0);
  TEXTMETRICA tm{};
  EXPECT_FALSE(GetTextMetricsA(ic, &tm));

  const HDC dc = GetDC(GetDesktopWindow());
  ASSERT_NE(dc, nullptr);
  // GetDC takes the desktop handle even though IsWindow does not count it as a window.
  EXPECT_FALSE(IsWindow(GetDesktopWindow()));
  // The first release answers 1 and a second one answers 0.
  EXPECT_EQ(ReleaseDC(GetDesktopWindow(), dc), 1);
  EXPECT_EQ(ReleaseDC(GetDesktopWindow(), dc), 0);
}

TEST(DisplayCaps, DesktopTextMetricsAreFixed) {
  const HDC dc = GetDC(GetDesktopWindow());
  ASSERT_NE(dc, nullptr);
  TEXTMETRICA tm;
  // Filling with 0xCC makes any field the call leaves unset fail its check instead of passing as
  // zero.
  std::memset(&tm, 0xCC, sizeof tm);
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  EXPECT_EQ(tm.tmHeight + tm.tmExternalLeading, 16);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_EQ(tm.tmAveCharWidth, 7);
  EXPECT_EQ(tm.tmMaxCharWidth, 14);
  EXPECT_EQ(tm.tmWeight, 700);
  EXPECT_EQ(tm.tmFirstChar, 0x20);
  EXPECT_EQ(tm.tmLastChar, 0xFF);
  EXPECT_EQ(tm.tmItalic, 0);
  EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
  EXPECT_FALSE(GetTextMetricsA(dc, nullptr));
  // A null window still releases the desktop context.
  EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
}

TEST(InputContext, DetachAndAttachAgainAreRecorded) {
  PlatformResetIme();
  // No window is created for this handle value, and the input-context calls accept it anyway.
  const HWND window = reinterpret_cast<HWND>(uintptr_t{0x7000});
  const HIMC own = ImmGetContext(window);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(ImmReleaseContext(window, own));
  const HIMC saved = ImmAssociateContext(window, nullptr);
  EXPECT_EQ(saved, own);
  EXPECT_EQ(ImmGetContext(window), nullptr);
  // Associating the saved context returns the one it replaces, which is null.
  EXPECT_EQ(ImmAssociateContext(window, saved), nullptr);
  EXPECT_EQ(ImmGetContext(window), own);

  const auto calls = PlatformImeCalls();
  // Six calls were logged: get, release, associate, get, associate, get. The two associations are
  // therefore entries 2 and 4.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[2].kind, PlatformImeCall::Associate);
  EXPECT_EQ(calls[2].hwnd, window);
  EXPECT_EQ(calls[2].context, nullptr);
  EXPECT_EQ(calls[2].result, own);
  EXPECT_EQ(calls[4].kind, PlatformImeCall::Associate);
  EXPECT_EQ(calls[4].context, own);
  PlatformResetIme();
  EXPECT_TRUE(PlatformImeCalls().empty());
  EXPECT_EQ(ImmGetContext(window), own);
  PlatformResetIme();
}

TEST(ModulePath, OverrideIsReportedAndRemoved) {
  char real[MAX_PATH];
  const DWORD realLength = GetModuleFileNameA(nullptr, real, MAX_PATH);
  ASSERT_GT(realLength, 0u);

  PlatformSetModulePathOverride("/opt/game/bin/TycoramaFramewick");
  char path[MAX_PATH];
  // 31 is the override's length without its terminator: "/opt/game/bin/" is 14 characters and the
  // name 17.
  EXPECT_EQ(GetModuleFileNameA(nullptr, path, MAX_PATH), 31u);
  EXPECT_STREQ(path, "/opt/game/bin/TycoramaFramewick");
  char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
  // _splitpath takes forward slashes as separators, and the directory keeps its trailing slash.
  _splitpath(path, drive, dir, name, ext);
  EXPECT_STREQ(dir, "/opt/game/bin/");
  char small[8];
  // The 8-byte buffer cannot hold 31 characters plus the terminator, so the call returns 0.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 0u);

  PlatformSetModulePathOverride(nullptr);
  EXPECT_EQ(GetModuleFileNameA(nullptr, path, MAX_PATH), realLength);
  EXPECT_STREQ(path, real);
}

TEST(SpecialFolder, OverrideFailsOrPointsElsewhere) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zek_special_folder_override";
  // A folder left over from an earlier run would make the existence check below fail.
  std::filesystem::remove_all(folder);
  char path[MAX_PATH];

  // An override with no path makes the lookup fail.
  PlatformSetSpecialFolderOverride(true, nullptr);
  EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_APPDATA, TRUE));

  PlatformSetSpecialFolderOverride(true, (folder / "data").c_str());
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_APPDATA, FALSE));
  EXPECT_EQ(std::string(path), (folder / "data").string());
  EXPECT_FALSE(std::filesystem::exists(folder / "data"));
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_APPDATA, TRUE));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "data"));
  // Any other folder id, here 26, is refused.
  EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, 26, TRUE));

  PlatformSetSpecialFolderOverride(false);
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_APPDATA, FALSE));
  // With the override off, the real lookup answers, not the override's folder.
  EXPECT_NE(std::string(path), (folder / "data").string());
  std::filesystem::remove_all(folder);
}

TEST(KeyState, ShiftIsNotHeldBeforeAnyWindowHasFocus) {
  // Bit 0x8000 of GetAsyncKeyState means the key is down. Shift stays up before any window exists,
  // after an empty pump, and right after a window is made.
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // pumping without a window changes nothing
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT) & 0x8000, 0);

  TestWindow window;
  ASSERT_NE(window.hwnd, nullptr);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
}

}  // namespace
