/*
 * Drives the game inside the test process through posted SDL events and a fake tick clock, and
 * reads its state back for the tests. Launch or Relaunch goes through Start, which installs the
 * platform hooks (seeded GUIDs, a closed loopback port, recorded URLs, fake time) that TearDown
 * removes again. Frame pumps the message queue, advances the fake ticks and UTC by one frame and
 * updates the game, while Until repeats it within a frame budget. PlayFor instead runs the game's
 * own loop against timed input and paces the settings writer thread by game time. The counters
 * frames and idle and the flag quitSeen are shared by every helper; idle is reset by the input
 * helpers so callers can wait a few quiet frames between inputs.
 */
#include "RouteDriver.h"

#include "MissCheck.h"

#include <SDL.h>
#include <netinet/in.h>
#include <png.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameApp.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/play/CityMap.h"
#include "game/play/HouseJob.h"
#include "game/play/HouseModel.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/Plot.h"
#include "game/play/Property.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenu.h"
#include "game/playui/BarTabs.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/TipMgr.h"
#include "game/screens/EndlessState.h"
#include "game/screens/GlobeState.h"
#include "game/screens/LevelState.h"
#include "game/screens/MailState.h"
#include "game/screens/MessageBoxState.h"
#include "game/screens/ScoresState.h"
#include "game/screens/TitleState.h"
#include "game/screens/TravelState.h"
#include "platform/FileWriter.h"
#include "platform/DDraw.h"
#include "platform/PlatformWindowInternal.h"
#include "platform/Win32GuidGen.h"
#include "platform/Win32Net.h"
#include "platform/Win32Profile.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace startup_test {

namespace {

// The GUIDs' bytes from a generator every launch seeds alike, so profiles and saved games get the same
// names in every run.
uint64_t g_guidState = 0;
// Each byte is one linear congruential step of g_guidState, keeping its top byte, so the bytes
// depend only on the seed Start gives; it always reports success.
bool SeededGuidBytes(void* out, size_t size) {
  auto* bytes = static_cast<unsigned char*>(out);
  for (size_t i = 0; i < size; ++i) {
    g_guidState = g_guidState * 6364136223846793005ull + 1442695040888963407ull;
    bytes[i] = static_cast<unsigned char>(g_guidState >> 56);
  }
  return true;
}

// A loopback port nothing listens on: one the system just handed out and took back.
WORD ClosedLoopbackPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return 1;
  // A zero port (left by the value initialisation) lets bind pick a free one, and getsockname
  // reads which; the socket is closed without listening, so connections to it fail. If the socket,
  // bind or lookup fails, port 1 is returned.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(a);
  WORD port = 1;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

// Writes an 8-bit RGB PNG from 0xRRGGBB pixels (the top byte is ignored), returning false on bad
// sizes, too few pixels, or any file or libpng failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng jumps back here on any later error, so this branch also frees its structures and closes
  // the file then.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The pictures are for looking at, and the screen walk saves one per stop: the fastest compression.
  png_set_compression_level(png, 1);
  // A cheap per-row filter to go with the fastest compression.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      // For example 0x00FF8040 becomes the bytes FF, 80, 40.
      row[x * 3] = static_cast<png_byte>(p >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

void Push(SDL_Event& e) { SDL_PushEvent(&e); }

Uint32 WindowId() { return g_hMainWnd != nullptr ? SDL_GetWindowID(PlatformSdlWindow(g_hMainWnd)) : 0; }

// A point of the game's picture in the window's own pixels: in full screen the picture is scaled and
// letterboxed into the window, and mouse positions come in the window's pixels. The middle of the window
// pixels that show the picture's pixel, so that the game maps it back onto that pixel.
SDL_Point WindowPoint(int x, int y) {
  const PlatformClientMapping m = g_hMainWnd != nullptr ? PlatformGetClientMapping(g_hMainWnd) : PlatformClientMapping{};
  // With no window, or a mapping with any zero size, the point is passed through unchanged.
  if (m.destWidth <= 0 || m.destHeight <= 0 || m.clientWidth <= 0 || m.clientHeight <= 0) return {x, y};
  // The result is (x + 0.5) times the scale, floored. With the picture 1024 wide shown 2048 wide
  // from destX 0, x = 10 gives 21 * 2048 / 2048 = 21, inside window pixels 20 to 21 that show it.
  const int64_t wx = m.destX + (int64_t{2} * x + 1) * m.destWidth / (int64_t{2} * m.clientWidth);
  const int64_t wy = m.destY + (int64_t{2} * y + 1) * m.destHeight / (int64_t{2} * m.clientHeight);
  return {static_cast<int>(wx), static_cast<int>(wy)};
}

// The GUI manager of the current state, found by its dynamic type; the first match wins, and a
// state not listed gives nullptr.
CZekGuiMgr* ScreenGui() {
  CGameState* state = g_GameStateMgr.GetCurrentGameState();
  if (auto* s = dynamic_cast<CTitleState*>(state)) return &s->GetGuiMgr();
  if (auto* s = dynamic_cast<CGlobeState*>(state)) return s->GetGuiMgr();
  if (auto* s = dynamic_cast<CTravelState*>(state)) return s->GetGuiMgr();
  if (auto* s = dynamic_cast<CEndlessState*>(state)) return s->GetGuiMgr();
  if (auto* s = dynamic_cast<CScoresState*>(state)) return &s->GetGuiMgr();
  if (auto* s = dynamic_cast<CMessageBoxState*>(state)) return &s->GetGuiMgr();
  if (auto* s = dynamic_cast<CMailState*>(state)) return &s->GetGuiMgr();
  if (auto* s = dynamic_cast<CLevelState*>(state)) return &s->GetGuiMgr();
  if (auto* s = dynamic_cast<CPlayState*>(state)) return s->GetGuiMgr();
  return nullptr;
}

}  // namespace

// Clears the driver's counters and the recorded URLs after the base fixture is set up.
void RouteDriver::SetUp() {
  StartupFixture::SetUp();
  frames = idle = 0;
  quitSeen = false;
  openedUrls.clear();
}

// Undoes each platform hook Start installed, after the base fixture's teardown.
void RouteDriver::TearDown() {
  StartupFixture::TearDown();
  PlatformSetUrlOpenerRecorder(nullptr);
  PlatformSetGuidRandomSource(nullptr);
  PlatformNetMapToLoopback(0);
  PlatformSetFakeSystemTime(nullptr);
  PlatformSetFakeTickClock(false);
}

// Turns utcMs into a fake system time on a fixed month: each 86400000 ms moves the day on by one.
// For example the 9 * 3600000 that Start sets gives day 2, 09:00:00.000.
void RouteDriver::SetUtc() {
  const uint64_t ms = utcMs;
  SYSTEMTIME st{};
  st.wYear = 2026;
  st.wMonth = 3;
  st.wDay = static_cast<WORD>(2 + ms / 86400000);
  st.wDayOfWeek = static_cast<WORD>((1 + ms / 86400000) % 7);
  st.wHour = static_cast<WORD>(ms / 3600000 % 24);
  st.wMinute = static_cast<WORD>(ms / 60000 % 60);
  st.wSecond = static_cast<WORD>(ms / 1000 % 60);
  st.wMilliseconds = static_cast<WORD>(ms % 1000);
  PlatformSetFakeSystemTime(&st);
}

bool RouteDriver::Launch(const std::string& extra) {
  // Logging on and a window rather than full screen, with the caller's settings appended.
  WriteSettings("[Internal]\nEnableLogging=1\n[Display]\nFullScreen=0\n" + extra);
  return Start(0x5eed);
}

bool RouteDriver::Relaunch() {
  frames = idle = 0;
  quitSeen = false;
  // A different GUID seed from Launch, so this run's new profiles and saves get names the first
  // run did not. The settings are not written again.
  return Start(0x5eed + 1);
}

void RouteDriver::Kill() {
  // A kill a moment after the last frame: what the writer thread was handed is on the disk by then.
  PlatformFlushFileWrites(nullptr);
  // The snapshot is taken after the flush, then restored over a fresh fixture.
  Kill(DiskNow());
}

// Snapshot of every regular file under the data folder, keyed by its path relative to it; a
// directory iteration error ends the walk, keeping what was read so far.
RouteDriver::DiskImage RouteDriver::DiskNow() const {
  DiskImage onDisk;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(DataFolder(), error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // A write the writer is making: its temporary is not the file, and the file it replaces may be renamed
    // over while the folder is read.
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(error) || name.ends_with(".tmp") || name.find(".new.") != std::string::npos) continue;
    std::ifstream in(it->path(), std::ios::binary);
    if (!in) continue;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    onDisk.emplace_back(std::filesystem::relative(it->path(), DataFolder()), bytes.str());
  }
  return onDisk;
}

void RouteDriver::Kill(const DiskImage& image) {
  // The game is torn down in this process (its shut-down writes into folders that are then removed).
  RouteDriver::TearDown();
  RouteDriver::SetUp();
  for (const auto& [name, bytes] : image) WriteFile(DataFolder() / name, bytes);
}

::testing::AssertionResult RouteDriver::ProfilesOnDisk() const {
  // Pending writes are flushed and the current user stored first, so the disk should match the
  // game.
  PlatformFlushFileWrites(nullptr);
  g_UserMgr.StoreCurrentUser();
  const CUser current = g_CurrentUser;
  CUserMgr fresh;
  // Loading changes g_CurrentUser too, so its GUID is read as the disk's default profile and the
  // game's user is then put back.
  const int count = fresh.Load(SettingsFile().string().c_str());
  const std::string freshGuid = g_CurrentUser.Guid;
  g_CurrentUser = current;
  if (count != g_UserMgr.GetCount())
    return ::testing::AssertionFailure() << count << " profiles on disk, " << g_UserMgr.GetCount() << " in the game";
  if (freshGuid != current.Guid)
    return ::testing::AssertionFailure() << "the default profile on disk is " << freshGuid << ", the game's "
                                         << current.Guid;
  for (int i = 0; i < count; ++i) {
    const std::string disk = fresh.GetUser(i)->FormatSection(), game = g_UserMgr.GetUser(i)->FormatSection();
    if (disk == game) continue;
    size_t at = 0;
    while (at < disk.size() && at < game.size() && disk[at] == game[at]) ++at;
    // Sections are taken as NUL-separated entries; the report starts at the entry holding the
    // first differing character. For disk "a=1\0b=2\0" against game "a=1\0b=3\0", at = 6, the NUL
    // before it is at 3, and "b=2" is printed.
    const size_t from = disk.rfind('\0', at) == std::string::npos ? 0 : disk.rfind('\0', at) + 1;
    return ::testing::AssertionFailure() << "profile " << i << " differs in the key of \"" << disk.c_str() + from
                                         << "\" on disk";
  }
  return ::testing::AssertionSuccess();
}

// The hooks go in before StartGame so the game's first GUIDs, clock reads, connections and URL
// opens already use them.
bool RouteDriver::Start(uint64_t guidSeed) {
  UseExecutableFolder(BuildGameFolder());
  PlatformSetFakeTickClock(true, 100000, 0);
  utcMs = 9 * 3600000ull;
  SetUtc();
  PlatformNetMapToLoopback(ClosedLoopbackPort());
  PlatformSetUrlOpenerRecorder(&openedUrls);
  g_guidState = guidSeed;
  PlatformSetGuidRandomSource(SeededGuidBytes);
  if (!StartGame("")) return false;
  g_GameMgr.SetFrameRate(0);
  return true;
}

// Asks the window to close as a user would, then lets the game finish its run.
void RouteDriver::CloseWindow() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = WindowId();
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(e);
  FinishRun();
}

void RouteDriver::FinishRun() {
  // The rest of the game's own loop: it ends once the window is gone.
  for (int i = 0; i < 200 && !quitSeen && IsWindow(g_hMainWnd); ++i) Frame();
  if (IsWindow(g_hMainWnd)) g_GameApp.Run();
  StopGame();
}

// One frame: every queued message is dispatched, then the fake clock and UTC move on by kFrameMs
// and the game updates if it is running.
void RouteDriver::Frame() {
  MSG msg;
  const HWND main = g_hMainWnd;
  const HACCEL accelerators = g_GameApp.GetAccelerators();
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // On WM_QUIT the frame ends before time moves, and any later messages stay queued.
    if (msg.message == WM_QUIT) {
      quitSeen = true;
      return;
    }
    // Accelerators are applied only to messages for the main window, as the game's own loop would.
    if (accelerators != nullptr && main != nullptr && msg.hwnd == main) TranslateAccelerator(main, accelerators, &msg);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  PlatformAdvanceFakeTicks(kFrameMs);
  utcMs += kFrameMs;
  SetUtc();
  if (g_GameApp.IsRunning()) g_GameMgr.Update();
  ++frames;
  // idle counts frames since an input helper last reset it; the tests' act lambdas wait on it
  // between inputs.
  ++idle;
}

namespace {

// The writer taken to need kWriterMs of the game's time for a settings rewrite (PlayFor).
struct WriterClock {
  // file is the settings file watched, since the tick when its pending changes were first seen,
  // made counts the rewrites let through.
  std::string file;
  uint32_t needMs = 0;
  bool pending = false;
  DWORD since = 0;
  int* made = nullptr;
};
WriterClock* g_writerClock = nullptr;
const std::function<void()>* g_onShown = nullptr;

// The writer thread held at the first step of each rewrite until the model lets it go: on its own it finished a
// rewrite in a millisecond or took a second as the machine was loaded, so what the disk held at a given moment
// of the game's time would depend on the machine.
std::mutex g_holdLock;
std::condition_variable g_holdChanged;
bool g_held = false;

// Runs on the writer thread at each rewrite and blocks while g_held is set; the argument is
// ignored and the rewrite always goes on.
bool HoldingRewriteSeam(int) {
  std::unique_lock<std::mutex> lock(g_holdLock);
  g_holdChanged.wait(lock, [] { return !g_held; });
  return true;
}

void HoldRewrites(bool held) {
  {
    std::lock_guard<std::mutex> lock(g_holdLock);
    g_held = held;
  }
  // Notified after the lock is released, so woken waiters do not block on it at once.
  g_holdChanged.notify_all();
}

// Models the writer's delay in game time. When changes are first seen, their tick is noted; on the
// first look at least needMs later, the hold is lifted, the file is flushed, the hold is set again
// and made counts one. With needMs 500 and changes first seen at tick 1000, the flush comes on the
// first look at tick 1500 or later. With nothing pending the clock starts afresh.
void LookAtWriter() {
  WriterClock* w = g_writerClock;
  if (w == nullptr) return;
  const DWORD now = timeGetTime();
  if (PlatformProfilePendingChanges(w->file.c_str(), nullptr) == 0) {
    w->pending = false;
    return;
  }
  if (!w->pending) {
    w->pending = true;
    w->since = now;
  } else if (now - w->since >= w->needMs) {
    HoldRewrites(false);
    FlushPrivateProfileWrites(w->file.c_str());
    HoldRewrites(true);
    w->pending = false;
    ++*w->made;
  }
}

// Called for each presented frame while PlayFor runs, so the writer is also paced inside RunOnce.
void Shown() {
  LookAtWriter();
  if (g_onShown != nullptr && *g_onShown) (*g_onShown)();
}

}  // namespace

void RouteDriver::PlayFor(uint32_t ms, std::vector<TimedInput> inputs) {
  // Stable, so inputs due at the same moment are posted in the order given.
  std::stable_sort(inputs.begin(), inputs.end(),
                   [](const TimedInput& a, const TimedInput& b) { return a.atMs < b.atMs; });
  WriterClock writer{.file = SettingsFile().string(), .needMs = kWriterMs, .made = &settingsWritesMade};
  g_writerClock = &writer;
  g_onShown = &onShown;
  HoldRewrites(true);
  PlatformSetProfileWriteSeam(HoldingRewriteSeam);
  PlatformDDrawSetPresentObserver(Shown);
  const DWORD start = timeGetTime();
  DWORD last = start;
  size_t next = 0;
  while (!quitSeen && g_GameApp.IsRunning() && timeGetTime() - start < ms) {
    while (next < inputs.size() && inputs[next].atMs <= timeGetTime() - start) inputs[next++].post();
    LookAtWriter();
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // The frame's cap, then the frame (RunOnce finds no message); input due meanwhile comes first.
      const DWORD elapsed = timeGetTime() - start;
      const DWORD due = next < inputs.size() ? inputs[next].atMs : ms;
      // A frame cap longer than the wait for the next input, or for the end, is cut short there.
      // Elapsed 30 and an input due at 35 moves the ticks by 5 and posts it next time round; if
      // the end is nearer, the loop ends on it.
      if (due > elapsed && due - elapsed < kPlayFrameMs) {
        PlatformAdvanceFakeTicks(due - elapsed);
        continue;
      }
      PlatformAdvanceFakeTicks(kPlayFrameMs);
      ++frames;
    }
    // RunOnce reporting false ends the run as WM_QUIT would.
    if (!g_GameApp.RunOnce()) quitSeen = true;
    const DWORD now = timeGetTime();
    // UTC follows the fake ticks by however much they moved, input steps included.
    utcMs += now - last;
    last = now;
    SetUtc();
  }
  PlatformDDrawSetPresentObserver(nullptr);
  // A rewrite held now goes on when it may: the game's time no longer runs.
  HoldRewrites(false);
  PlatformSetProfileWriteSeam(nullptr);
  g_onShown = nullptr;
  g_writerClock = nullptr;
  // Handing back to Frame-driven steps, the next inputs wait for idle frames from here.
  idle = 0;
}

// Checks done before each act and frame, so a condition already met costs no frame. Each act may
// run frames of its own through Key or Click. On WM_QUIT or an exhausted budget it checks once
// more, then fails with a report and a screenshot.
bool RouteDriver::Until(const std::string& what, int budget, const std::function<bool()>& done,
                        const std::function<void()>& act) {
  for (int i = 0; i < budget; ++i) {
    if (done()) return true;
    if (quitSeen) break;
    if (act) act();
    Frame();
  }
  if (done()) return true;
  ADD_FAILURE() << Report("waited " + std::to_string(budget) + " frames for " + what);
  return false;
}

void RouteDriver::MoveTo(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = WindowId();
  const SDL_Point p = WindowPoint(x, y);
  e.motion.x = p.x;
  e.motion.y = p.y;
  Push(e);
  // Only MoveTo resets idle here; PushLeftButton leaves it, and Click resets it after its frames.
  idle = 0;
}

void RouteDriver::PushLeftButton(bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = WindowId();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  const SDL_Point p = WindowPoint(x, y);
  e.button.x = p.x;
  e.button.y = p.y;
  Push(e);
}

// Three frames: the move, the press, the release, each handled before the next is posted.
void RouteDriver::Click(int x, int y) {
  MoveTo(x, y);
  Frame();
  for (bool down : {true, false}) {
    PushLeftButton(down, x, y);
    Frame();
  }
  idle = 0;
}

// Both button events are queued with no frame between and no move, so the next frame handles them
// together.
void RouteDriver::QuickClick(int x, int y) {
  for (bool down : {true, false}) PushLeftButton(down, x, y);
  idle = 0;
}

bool RouteDriver::FindControlCentre(int id, int* x, int* y) const {
  // The screen's GUI first, then the level sign's and the bar's play GUI only while a play state
  // exists; the first usable control wins.
  CZekGuiMgr* guis[] = {ScreenGui(), g_pPlayState != nullptr ? GetSignGuiMgr() : nullptr,
                        g_pPlayState != nullptr ? CBarMenu::GetPlayGui() : nullptr};
  for (CZekGuiMgr* gui : guis) {
    CZekGuiCtrl* control = gui != nullptr ? gui->FindControl(id) : nullptr;
    // Disabled controls and ones with no width are skipped, so a hidden control is not clicked.
    if (control == nullptr || (control->m_flags & kGuiDisabled) != 0 || control->m_rect.right <= control->m_rect.left)
      continue;
    *x = (control->m_rect.left + control->m_rect.right) / 2;
    *y = (control->m_rect.top + control->m_rect.bottom) / 2;
    return true;
  }
  return false;
}

bool RouteDriver::ClickControl(int id) {
  int x = 0, y = 0;
  // Nothing is clicked if no usable control has the id.
  if (!FindControlCentre(id, &x, &y)) return false;
  Click(x, y);
  return true;
}

void RouteDriver::Key(int sdlKeycode) {
  for (bool down : {true, false}) {
    // A frame after each of press and release, so the game sees them in separate frames.
    PushKey(sdlKeycode, down);
    Frame();
  }
  idle = 0;
}

void RouteDriver::PushKey(int sdlKeycode, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = WindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sdlKeycode;
  // The scancode is derived from the keycode, since some handlers read one and some the other.
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKeycode);
  Push(e);
}

void RouteDriver::PushText(char c) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = WindowId();
  // One character; the rest of the zeroed buffer ends the string.
  e.text.text[0] = c;
  Push(e);
}

void RouteDriver::Type(const std::string& text) {
  for (char c : text) {
    PushText(c);
    Frame();
  }
  idle = 0;
}

bool RouteDriver::ClickPlot(int index) {
  const CPlot* plot = g_CityMap.GetPlot(index);
  if (plot == nullptr) return false;
  // A lot being built is clicked by the model under construction, so the offset matches what is
  // drawn.
  const int model = plot->Job.Kind == kJobConstruct ? plot->Job.Argument : plot->Property.Model;
  // The plot's map position moved down by the model's anchor depth.
  Click(plot->XMap, plot->YMap + GetHouseModelAnchor(model).depth);
  return true;
}

void RouteDriver::ClickTab(int kind) {
  const CBarTab* tab = g_Bar.GetTab(kind);
  // A tab's place is the middle of its header.
  if (tab != nullptr) Click(tab->x, tab->y);
}

int RouteDriver::SubState() {
  // -1 outside play.
  auto* play = dynamic_cast<CPlayState*>(g_pPlayState);
  return play != nullptr ? play->GetSubState() : -1;
}

bool RouteDriver::SignShowing(int kind) { return g_LevelSignMgr.IsShowing() && g_LevelSignMgr.GetKind() == kind; }

int RouteDriver::OpenMenu() { return g_pPlayState != nullptr ? g_Bar.GetOpenMenuKind() : -1; }

int RouteDriver::TutorialStep() { return g_TipMgr.GetStep(kStepTutorial); }

std::string RouteDriver::MayorTopic() { return g_Mayor.GetTopicName(); }

// The first player-owned empty lot in the normal state and not being built, or -1 if none or not
// in play.
int RouteDriver::FirstEmptyPlayerPlot() {
  if (g_pPlayState == nullptr) return -1;
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* plot = g_CityMap.GetPlot(i);
    if (plot != nullptr && plot->Property.Owner == kOwnerPlayer && plot->Property.Model == kModelEmptyLot &&
        plot->State == kPlotNormal && plot->Job.Kind != kJobConstruct)
      return i;
  }
  return -1;
}

bool RouteDriver::PlayerBuilding() {
  if (g_pPlayState == nullptr) return false;
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* plot = g_CityMap.GetPlot(i);
    if (plot != nullptr && plot->Property.Owner == kOwnerPlayer && plot->Job.Kind == kJobConstruct) return true;
  }
  return false;
}

std::string RouteDriver::Setting(const char* section, const char* key) const {
  // Flushed first so the file holds the game's pending writes; a missing key gives an empty string
  // and longer values are cut to 511 characters.
  PlatformFlushFileWrites(nullptr);
  char value[512] = "";
  GetPrivateProfileStringA(section, key, "", value, sizeof(value), SettingsFile().string().c_str());
  return value;
}

std::string RouteDriver::Report(const std::string& what) {
  std::string r = what + " (frame " + std::to_string(frames) + ")\n";
  r += "  state " + std::to_string(CurrentStateId()) + ", sub-state " + std::to_string(SubState()) + ", bar menu " +
       std::to_string(OpenMenu()) + ", tutorial step " + std::to_string(TutorialStep()) + "\n";
  r += "  mayor's last topic \"" + MayorTopic() + "\"" + (g_Mayor.IsTalking() ? " (talking)" : "") +
       ", worker's \"" + std::string(g_Worker.GetTopicName()) + "\"\n";
  const std::string misses = UnexcusedMisses();
  if (!misses.empty()) r += "  misses so far:\n" + misses;
  const std::string log = ReadFile(LogFile());
  // Only the last 2000 bytes of the log, or all of it if shorter.
  r += "  log tail:\n" + log.substr(log.size() > 2000 ? log.size() - 2000 : 0) + "\n";
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  // The screenshot is named after the test and the frame count, so reports from one test do not
  // overwrite each other.
  const std::string png = (startFolder / (std::string(info->name()) + "-" + std::to_string(frames) + ".png")).string();
  if (SaveScreen(png)) r += "  screen: " + png + "\n";
  return r;
}

// False with no window, when the presented frame cannot be read, or when the PNG cannot be
// written.
bool RouteDriver::SaveScreen(const std::string& path) {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  return g_hMainWnd != nullptr && PlatformDDrawReadPresentedFrame(g_hMainWnd, &width, &height, &pixels) &&
         WritePng(path, width, height, pixels);
}

}  // namespace startup_test
