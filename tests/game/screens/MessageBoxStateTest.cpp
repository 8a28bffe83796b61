// The message-box dialog layer on a real 1024×768 scene started on a window under the dummy drivers:
// image sets of known sizes and colours made by the test, the DejaVu face as the "Title" and "Primary"
// fonts, a screen below that paints itself grey, and the fake tick clock. Texts are read back through a
// glyph listener; the picture through the background image the dialog is composed on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "GameStateFixture.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/SceneFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekScreen.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameMgr.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/SaveGame.h"
#include "game/app/ScreenPainter.h"
#include "game/app/StartupDialogs.h"
#include "game/app/StateFactory.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/GameButton.h"
#include "game/screens/GameCheckBox.h"
#include "game/screens/GameSlider.h"
#include "game/screens/MessageBoxState.h"
#include "game/screens/ScoreNameState.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/DDraw.h"
#include "platform/DSound.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace fs = std::filesystem;

namespace {

// The scene size; the centring sums below halve it, so a 400×300 dialog with no offsets has its
// left at 512 - 200 = 312 and its top at 384 - 150 = 234.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The grey GreyScreen fills the back buffer with; a pixel still this colour after a box opens
// shows the screen below was left undimmed.
constexpr uint32_t kBelow = 0x808080;
// Both GAME_MESSAGEBOXES frames are filled with it, so a background pixel of this colour lies
// inside the dialog image.
constexpr uint32_t kDialogColour = 0x204060;
// The two header sets get different fills, so one pixel at the header's place tells which set was
// drawn.
constexpr uint32_t kDefaultHeaderColour = 0xC0C000;
constexpr uint32_t kNamedHeaderColour = 0x00C0C0;
// Frame 1 of the dialog set; the layout, header and column sums below are worked from these sizes.
constexpr int kDialogW = 400, kDialogH = 300;
constexpr int kHeaderW = 200, kHeaderH = 40;
// Height of every button frame; button centres are checked on the row top + kDialogH - 38, 496
// with no offsets.
constexpr int kButtonH = 30;
// Result tag given with each request; the close command and key presses carry it back in lParam,
// while button clicks post with lParam 0.
constexpr DWORD kTag = 42165;

// Button sets: width and the colour of frame n is base + n.
struct ButtonSet {
  const char* name;
  int width;
  uint32_t base;
};
// Frame n of each set is filled base + n, so one read pixel names both set and frame: 0x100004 is
// frame 4 of GAME_BUTTONS_OK.
constexpr ButtonSet kButtonSets[] = {
    {"GAME_BUTTONS_OK", 100, 0x100000}, {"GAME_BUTTONS_CANCEL", 120, 0x200000},
    {"GAME_BUTTONS_YES", 80, 0x300000},  {"GAME_BUTTONS_NO", 90, 0x400000},
    {"GAME_BUTTONS_BACK", 70, 0x500000},
};  // "GAME_BUTTONS_NEXT" is left out: its width is the default 108 and it has no button.

// A screen that paints its back buffer grey on every full draw and counts what it is told.
class GreyScreen : public CGameState {
public:
  // Static so the tests can read them without a pointer to the screen the factory made; SetUp
  // zeroes the first two before each test.
  static int s_draws;
  static int s_resumes;
  static int s_resumedWith;
  // Fills the back buffer on every call when the main screen has one, and returns true only for a
  // nonzero flag.
  bool Draw(DWORD flag) override {
    ++s_draws;
    if (CZekImage* back = MainScreenImage(kImageBackBuffer)) back->m_pSurface->Fill(kBelow);
    return flag != 0;
  }
  // Keeps the id it is resumed with; the close test expects kStateMessageBox there.
  bool Resume(int dialogId) override {
    ++s_resumes;
    s_resumedWith = dialogId;
    return true;
  }
  bool Update() override { return true; }
};
int GreyScreen::s_draws = 0;
int GreyScreen::s_resumes = 0;
int GreyScreen::s_resumedWith = 0;

// The message box with its protected calls for later dialogs opened up.
class OpenedBox : public CMessageBoxState {
public:
  using CMessageBoxState::TakeCrossFadeSnapshot;
};

// Factory handed to g_GameStateMgr.Init: the message box comes as OpenedBox so tests may cast to
// it, the score name as its real state, play as the grey screen, and every other id goes to the
// game's hooks; a, b and c are not used.
CZekState* TestFactory(int id, DWORD a, DWORD b, DWORD c) {
  if (id == kStateMessageBox) return new OpenedBox();
  if (id == kStateScoreName) return new CScoreNameState();
  if (id == kStatePlay) {
    auto* s = new GreyScreen();
    s->Reset();
    return s;
  }
  return g_GameHooks.CreateState(id);
}

// Every run the text engine draws: its text, line box, pixel size and colour.
struct TextRun {
  // ASCII copy of the run; each code unit of 128 or more becomes '?'.
  std::string text;
  // m_measured as seen at the run's first glyph; the tests compare the middle of this box with
  // where the text should be centred.
  RECT box;
  // m_nHeight26 divided by 64, so a value of 1024 is stored as 16, the body size the tests expect.
  long size;
  COLORREF colour;
  // Surface the run was drawn on, kept as seen at its first glyph.
  CDirSurf* surface;
};
class RunRecorder : public CZekGlyphListener {
public:
  std::vector<TextRun> runs;
  // Called for each glyph; a change of m_pText opens a new run, so each distinct text buffer
  // becomes one TextRun however many glyphs and passes it has.
  bool BeforeGlyph(uint32_t) override {
    if (m_pText != last_) {
      last_ = m_pText;
      std::string text;
      // Only the first m_nTextLength units are copied, so the run holds the text as passed rather
      // than up to a terminator.
      for (int i = 0; i < m_nTextLength; ++i) text += m_pText[i] < 128 ? static_cast<char>(m_pText[i]) : '?';
      runs.push_back(TextRun{text, m_measured, m_nHeight26 / 64, m_colour, m_pSurface});
    }
    // Outline and shadow passes come first; the run keeps the colour of its last pass, the text's.
    runs.back().colour = m_colour;
    return false;
  }
  // last_ is cleared with the list: otherwise a next glyph from the same buffer would skip the
  // push and reach runs.back() on an empty vector.
  void Clear() {
    runs.clear();
    last_ = nullptr;
  }

private:
  // The text buffer of the current run; nullptr until the first glyph.
  const uint32_t* last_ = nullptr;
};

// One fade pass as reported to the observer: the t and d levels of that pass, checked against
// FadeLevels' ranges of 0..255 and 0..128.
struct FadePass {
  int t, d;
};
// Observer callback; user must point at a std::vector<FadePass>, which each pass is appended to.
void RecordPass(int t, int d, void* user) { static_cast<std::vector<FadePass>*>(user)->push_back({t, d}); }

class MessageBoxStateTest : public ::testing::Test {
protected:
  // Builds a real scene, archive, text engine and state manager, in that order, each needing the
  // one before; the play screen is left current with no commands queued.
  void SetUp() override {
    PlatformDDrawResetTestSeams();
    ZekDirectSoundSetFailures(false, false, false);
    // RegisterClassA refuses a class name already registered, so the class is registered once for
    // the whole process.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "MessageBoxStateTestWindow";
      RegisterClassA(&wc);
      registered = true;
    }
    window_ = CreateWindowExA(0, "MessageBoxStateTestWindow", "box", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth,
                              kHeight, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    // sceneFlags_ is read here, so a subclass that changes it in its constructor gets another kind
    // of scene, as the full-screen tests do.
    ASSERT_TRUE(scene_.Init(window_, kWidth, kHeight, 32, sceneFlags_));
    ResetGameFrame();
    // Globals of the game frame are put back to known values, since earlier tests may have left
    // dialogs, results or links behind.
    g_bDrawingSuspended = 0;
    g_nDialogResult = 0;
    g_MainSceneLinks = CMainSceneLinks{};
    g_MainSceneLinks.m_pMainArchive = &archive_;
    g_pMainScene = &scene_;
    // Buttons post to the main window.
    g_hMainWnd = window_;
    // Each read of the clock moves it on 16 ms: a fade takes a handful of passes.
    PlatformSetFakeTickClock(true, 0xFFFFFF00u, 16);
    // Queued messages from earlier tests are dropped, so TakeCommands sees only what this test
    // posts.
    PlatformFlushMessages();
    ResetMessageBoxRequest();
    // Fade mode starts off here; tests that fade turn it on, and TearDown leaves it on again.
    g_bMessageBoxFadeIn = false;
    g_bCrossFadePending = false;
    g_bMessageBoxUpperCaseTitles = true;
    GreyScreen::s_draws = GreyScreen::s_resumes = 0;

    // A random folder name keeps concurrent or repeated runs from sharing files.
    root_ = fs::path(testing::TempDir()) / ("msgbox_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "FONTS");
    {
      // The face is read from the system font path; the ASSERT stops the test at once when that
      // file is absent.
      std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
      ASSERT_TRUE(in);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      std::ofstream(root_ / "FONTS/FACE.TTF", std::ios::binary) << bytes;
    }
    ASSERT_TRUE(archive_.Open(root_.string().c_str()));
    source_.SetRezMgr(&archive_);
    ASSERT_TRUE(InitFreeType());
    // Both font names point at the one file copied into the archive.
    const std::string fonts = "[font]\nname=Title\nfile=FONTS/FACE.TTF\n[font]\nname=Primary\nfile=FONTS/FACE.TTF\n";
    ASSERT_TRUE(fontInfo_.Load(fonts.c_str(), static_cast<int32_t>(fonts.size())));
    ASSERT_TRUE(text_.Init(&fontInfo_, &source_, (root_ / "sys").string().c_str(), true));
    g_MainSceneLinks.m_pTextEngine = &text_;
    text_.SetGlyphListener(&runs_, nullptr);
    // GAME_TITLE is the last fallback for a header; with upper-case titles on it is drawn as
    // TYCORAMA TITLE.
    const std::string strings = "[string]\nID=GAME_TITLE\nval=Tycorama Title\n";
    g_GameInfo.Free();
    ASSERT_TRUE(g_GameInfo.Load(strings.c_str(), static_cast<int32_t>(strings.size())));

    // Frame 2 is 500×200; the layout test and the About box use it.
    Frame("GAME_MESSAGEBOXES", 1, kDialogW, kDialogH, kDialogColour);
    Frame("GAME_MESSAGEBOXES", 2, 500, 200, kDialogColour);
    Frame("GAME_MESSAGEBOXHEADERS_DEFAULT", 1, kHeaderW, kHeaderH, kDefaultHeaderColour);
    Frame("GAME_MESSAGEBOXHEADERS_NAMED", 1, kHeaderW, kHeaderH, kNamedHeaderColour);
    // Four frames per button set, frames 1 to 4 in base + n colours, so state tests can read the
    // frame a button shows.
    for (const ButtonSet& b : kButtonSets)
      for (int n = 1; n <= 4; ++n) Frame(b.name, n, b.width, kButtonH, b.base + n);
    for (int n = 1; n <= 4; ++n) Frame("GAME_CHECKBOXES", n, 24, 24, 0x600000u + n);
    // Knob frame 10×20 and track frame 200×8, coloured apart so the slider test tells them from
    // each other.
    Frame("GAME_SLIDERKNOB", 1, 10, 20, 0x700001);
    Frame("GAME_SLIDERKNOB", 2, 200, 8, 0x700002);

    // The play screen is entered at once and kept in screen_, which Box() uses to tell a box apart
    // from the screen below.
    ASSERT_TRUE(g_GameStateMgr.Init(TestFactory));
    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0));
    screen_ = g_GameStateMgr.GetCurrentState();
    GameStateFixture::TakeCommands();
  }
  // The state manager is ended before the text engine, fonts, archive and scene it draws with are
  // released, and the observer is cleared first so a fade during that teardown cannot reach a dead
  // vector.
  void TearDown() override {
    CMessageBoxState::SetFadePassObserver(nullptr, nullptr);
    g_GameStateMgr.Term();
    g_GameStateMgr.Init(nullptr);
    text_.SetGlyphListener(nullptr, nullptr);
    g_MainSceneLinks = CMainSceneLinks{};
    text_.Term();
    fontInfo_.Free();
    g_GameInfo.Free();
    g_pMainScene = nullptr;
    archive_.Close();
    ReleaseDialogSurfaces();
    scene_.Term();
    DestroyWindow(window_);
    PlatformSetFakeTickClock(false);
    PlatformFlushMessages();
    PlatformDDrawResetTestSeams();
    ResetMessageBoxRequest();
    // Leaves fade mode on, the opposite of SetUp's value.
    g_bMessageBoxFadeIn = true;
    g_bCrossFadePending = false;
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing from TearDown.
    fs::remove_all(root_, ec);
  }

  // Adds a blank frame of the given size to the scene's image sets and fills it; a failed ASSERT
  // here leaves only this helper, not the test.
  void Frame(const char* set, int n, int w, int h, uint32_t colour) {
    CZekFrameImage* frame = scene_.m_pImageSetMgr->AddBlankFrame(w, h, set, n, false);
    ASSERT_NE(frame, nullptr);
    frame->m_pSurface->Fill(colour);
  }
  // nullptr while the screen below is current or when another kind of state is on top.
  CMessageBoxState* Box() const {
    CZekState* s = g_GameStateMgr.GetCurrentState();
    return s && s != screen_ && s->GetId() == kStateMessageBox ? static_cast<CMessageBoxState*>(s) : nullptr;
  }
  // The fixed arguments equal the defaults the request returns to after a close: body size 16, dim
  // behind, frame 1 and format 17.
  bool Open(DWORD b1, DWORD b2 = 0, DWORD b3 = 0, DWORD b4 = 0, const char* body = "body", bool headerIsKey = true,
            const char* header = "GAME_MESSAGEBOXHEADERS_DEFAULT") {
    const bool opened = ShowMessageBoxText(kTag, header, body, b1, b2, b3, b4, headerIsKey, 16, true, 1, 17);
    return opened && Box() != nullptr;
  }
  // The button controls of the open box, in slot order.
  std::vector<CZekGuiCtrl*> Buttons() {
    std::vector<CZekGuiCtrl*> out;
    CZekGuiMgr& gui = Box()->GetGuiMgr();
    for (CZekGuiCtrl* c = gui.GetFirst(); c; c = gui.GetNext()) out.push_back(c);
    return out;
  }
  CDirSurf* Background() const { return scene_.m_pScreen->m_pBackground->m_pSurface; }
  // Reads one pixel as 0xRRGGBB: the row is found by the surface pitch, x * 4 relies on the 32-bit
  // scene, the top byte is masked off, and a failed lock yields 0.
  static uint32_t Pixel(CDirSurf* s, int x, int y) {
    auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
    uint32_t v = 0;
    if (p) std::memcpy(&v, p + static_cast<size_t>(y) * s->GetDesc().lPitch + x * 4, 4);
    s->Unlock();
    return v & 0xFFFFFF;
  }
  // Sends the command straight to the box, then drains what it posted so the next case starts with
  // an empty queue; a null box only drains.
  static void Close(CMessageBoxState* box, DWORD command) {
    if (box) box->OnCommand(0, static_cast<WORD>(command), 0);
    GameStateFixture::TakeCommands();
  }

  // Windowed by default; the full-screen subclass sets 0 before SetUp reads it.
  uint32_t sceneFlags_ = kSceneWindowed;
  HWND window_ = nullptr;
  CZekScene scene_;
  CRezMgr archive_;
  CRezFileSource source_;
  CZekInfo fontInfo_;
  CZekText text_;
  RunRecorder runs_;
  fs::path root_;
  CZekState* screen_ = nullptr;
};

// --- Keys, clicks and closing --------------------------------------------------------------------------

TEST_F(MessageBoxStateTest, KeysAndClicksPostTheirCommandAndTheTagCloses) {
  // Negative inputs stand for clicks so one int field holds either a virtual key or a button
  // index: -2 clicks the second drawn button.
  constexpr int kClick1 = -1, kClick2 = -2, kClick3 = -3, kClick4 = -4;
  const struct {
    const char* name;
    DWORD b[4];
    int input;       // a virtual key, or kClickN for a click on the n-th drawn button
    DWORD posted;    // 0: nothing
  } cases[] = {
      {"OK, Enter", {42032, 0, 0, 0}, VK_RETURN, 42032},
      {"OK, Escape", {42032, 0, 0, 0}, VK_ESCAPE, 42032},
      {"OK, Space", {42032, 0, 0, 0}, VK_SPACE, 42032},
      {"OK, Y", {42032, 0, 0, 0}, 'Y', 0},
      {"OK+Cancel, Escape", {42032, 42033, 0, 0}, VK_ESCAPE, 42033},
      {"Yes+No, Enter", {42036, 42037, 0, 0}, VK_RETURN, 42036},
      {"Yes+No, Escape", {42036, 42037, 0, 0}, VK_ESCAPE, 42037},
      {"Yes+No, Y", {42036, 42037, 0, 0}, 'Y', 42036},
      {"Yes+No, N", {42036, 42037, 0, 0}, 'N', 42037},
      {"Yes+No, A", {42036, 42037, 0, 0}, 'A', 0},
      {"none, Enter", {0, 0, 0, 0}, VK_RETURN, 42032},
      {"none, Escape", {0, 0, 0, 0}, VK_ESCAPE, 42032},
      {"OK, click", {42032, 0, 0, 0}, kClick1, 42032},
      {"Yes+No, click No", {42036, 42037, 0, 0}, kClick2, 42037},
      {"three, click the third", {42036, 42037, 42033, 0}, kClick3, 42033},
      {"four, click each: first", {42032, 42033, 42036, 42037}, kClick1, 42032},
      {"four, click each: second", {42032, 42033, 42036, 42037}, kClick2, 42033},
      {"four, click each: third", {42032, 42033, 42036, 42037}, kClick3, 42036},
      {"four, click each: fourth", {42032, 42033, 42036, 42037}, kClick4, 42037},
      {"gap, click OK", {42032, 0, 42033, 0}, kClick1, 42032},
      {"gap, click Cancel", {42032, 0, 42033, 0}, kClick2, 42033},
      {"gap, Escape", {42032, 0, 42033, 0}, VK_ESCAPE, 42033},
  };
  // Each case opens a box, gives one input, checks what is posted, then sends the command back so
  // the box closes before the next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Open(c.b[0], c.b[1], c.b[2], c.b[3]));
    CMessageBoxState* box = Box();
    if (c.input < 0) {
      const auto buttons = Buttons();
      // With gaps in the kinds, buttons are counted as drawn, not by slot: in the gap case the
      // second drawn button is 42033 from slot three.
      ASSERT_GE(buttons.size(), static_cast<size_t>(-c.input));
      const CZekGuiCtrl* button = buttons[static_cast<size_t>(-c.input - 1)];
      // Down and up at the same centre make the click.
      EXPECT_TRUE(box->OnLButtonDown(0, button->m_centreX, button->m_centreY));
      EXPECT_TRUE(box->OnLButtonUp(0, button->m_centreX, button->m_centreY));
    } else {
      EXPECT_TRUE(box->OnKeyDown(static_cast<WPARAM>(c.input), 0));  // every key is taken
    }
    auto posted = GameStateFixture::TakeCommands();
    if (!c.posted) {
      EXPECT_TRUE(posted.empty());
      // A key that posts nothing leaves the box open, so it is closed here with 42032.
      Close(box, 42032);
      continue;
    }
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, c.posted);
    // A key carries the tag; a button posts its command alone.
    EXPECT_EQ(posted[0].lParam, c.input < 0 ? 0 : static_cast<LPARAM>(kTag));
    EXPECT_EQ(Box(), box);  // the box closes when the command comes back
    // Sending the posted command back closes the box, which then posts 42045 with the tag and
    // leaves the command in g_nDialogResult.
    EXPECT_TRUE(box->OnCommand(0, static_cast<WORD>(posted[0].wParam), posted[0].lParam));
    posted = GameStateFixture::TakeCommands();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 42045u);
    EXPECT_EQ(posted[0].lParam, static_cast<LPARAM>(kTag));
    EXPECT_EQ(g_nDialogResult, c.posted);
  }
}

TEST_F(MessageBoxStateTest, ClosingPutsTheClockTheRequestAndTheScreenBack) {
  // From a hidden count of -3 the box opening brings it up to 0.
  PlatformSetCursorDisplayCount(-3);
  g_nGameClock = 1000;
  // Header given as text, body size 12, no dimming, frame 2.
  ASSERT_TRUE(ShowMessageBox(kTag, "Header", "NO_KEY", 42036, 42037, 0, 0, false, 12, false, 2));
  EXPECT_EQ(PlatformCursorDisplayCount(), 0);  // shown
  CMessageBoxState* box = Box();
  ASSERT_NE(box, nullptr);
  // Request fields changed while the box is open, so the check after the close shows they are
  // reset, not merely left alone.
  g_MessageBoxRequest.headerSize = 30;
  g_MessageBoxRequest.bodyOffsetY = 5;
  g_MessageBoxRequest.dialogOffsetX = 7;
  // The clock moved on while open; closing puts back the 1000 it had when the box opened.
  g_nGameClock = 9000;
  GreyScreen::s_draws = 0;
  // Commands outside the table are left to others.
  EXPECT_FALSE(box->OnCommand(0, 42023, 0));
  EXPECT_FALSE(box->OnCommand(0, 42045, 0));
  EXPECT_TRUE(GameStateFixture::TakeCommands().empty());

  // A command of the box's table closes it: the screen becomes current again, is drawn once and
  // resumed once.
  EXPECT_TRUE(box->OnCommand(0, 42037, 0));
  EXPECT_EQ(g_GameStateMgr.GetCurrentState(), screen_);
  EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), nullptr);
  EXPECT_EQ(g_nDialogResult, 42037u);
  EXPECT_EQ(g_nGameClock, 1000u);
  EXPECT_EQ(GreyScreen::s_draws, 1);
  EXPECT_EQ(GreyScreen::s_resumes, 1);
  EXPECT_EQ(GreyScreen::s_resumedWith, kStateMessageBox);
  const auto posted = GameStateFixture::TakeCommands();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].wParam, 42045u);
  EXPECT_EQ(posted[0].lParam, static_cast<LPARAM>(kTag));
  // The request is back at its defaults, field by field.
  const MessageBoxRequest& r = g_MessageBoxRequest;
  EXPECT_EQ(r.resultTag, 0);
  EXPECT_FALSE(r.headerIsKey);
  EXPECT_STREQ(r.header, "");
  EXPECT_STREQ(r.body, "");
  // Button kinds go back to one button of kind 1 and three empty slots.
  EXPECT_EQ(std::vector<int>(r.buttonKinds, r.buttonKinds + 4), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(r.frame, 1);
  EXPECT_EQ(r.bodyFormat, 17);
  EXPECT_EQ(r.bodySize, 16);
  // 20 again although 30 was set while open.
  EXPECT_EQ(r.headerSize, 20);
  EXPECT_TRUE(r.dimBehind);
  EXPECT_EQ(r.bodyOffsetY, 0);
  EXPECT_EQ(r.dialogOffsetX, 0);
  EXPECT_EQ(r.dialogOffsetY, 0);
  // No dialog painter stays behind, so controls drawn later draw nothing.
  EXPECT_EQ(g_pDialogPainter, nullptr);
}

TEST_F(MessageBoxStateTest, ShowCursorCountsAndTheBoxShowsAHiddenCursor) {
  // ShowCursor moves the platform's counter and returns the new value, as on Win32: 0 becomes -1
  // and then -2.
  PlatformSetCursorDisplayCount(0);
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(PlatformCursorDisplayCount(), -2);
  // Opening brings a count of -2 up to 0, where the cursor shows.
  ASSERT_TRUE(Open(42032));
  EXPECT_EQ(PlatformCursorDisplayCount(), 0);
  Close(Box(), 42032);
  // The call is made at least once.
  PlatformSetCursorDisplayCount(2);
  ASSERT_TRUE(Open(42032));
  // From 2 the count ends at 3.
  EXPECT_EQ(PlatformCursorDisplayCount(), 3);
  Close(Box(), 42032);
  // Put back to 0 so later tests start with a shown cursor.
  PlatformSetCursorDisplayCount(0);
}

// --- Layout --------------------------------------------------------------------------------------------

TEST_F(MessageBoxStateTest, TheDialogIsCentredAndMovedByItsOffsets) {
  const struct {
    int dx, dy, frame, w, h;
  } cases[] = {{0, 0, 1, kDialogW, kDialogH}, {30, -20, 1, kDialogW, kDialogH}, {-5, 40, 2, 500, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " frame " << c.frame);
    g_MessageBoxRequest.dialogOffsetX = c.dx;
    g_MessageBoxRequest.dialogOffsetY = c.dy;
    ASSERT_TRUE(ShowMessageBoxText(kTag, "GAME_MESSAGEBOXHEADERS_DEFAULT", "", 42032, 0, 0, 0, true, 16, true, c.frame,
                                   17));
    // ShowMessageBoxText does not touch the offsets; they stay as set before the request.
    CMessageBoxState* box = Box();
    ASSERT_NE(box, nullptr);
    // For the second case: left = 512 - 200 + 30 = 342, top = 384 - 150 - 20 = 214.
    const int left = kWidth / 2 - c.w / 2 + c.dx, top = kHeight / 2 - c.h / 2 + c.dy;
    EXPECT_EQ(box->GetDialogLeft(), left);
    EXPECT_EQ(box->GetDialogTop(), top);
    const RECT& r = box->GetContentRect();
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, left + c.w);
    EXPECT_EQ(r.bottom, top + c.h);
    // Drawn there, straight on the darkened picture of the screen below (no fade mode).
    EXPECT_EQ(Pixel(Background(), left + 2, top + c.h / 2), kDialogColour);
    // Two pixels left of the dialog edge lies outside the image.
    EXPECT_NE(Pixel(Background(), left - 2, top + c.h / 2), kDialogColour);
    Close(box, 42032);
  }
}

TEST_F(MessageBoxStateTest, ButtonsAreSpreadByTheirCountAndWidths) {
  // With no offsets: left 312, top 234, centre 512 and button row y 496.
  const int left = kWidth / 2 - kDialogW / 2, top = kHeight / 2 - kDialogH / 2;
  const int centre = left + kDialogW / 2, y = top + kDialogH - 38;
  // For two buttons each sits half the first width plus 10 from the centre, 120 giving 70 and the
  // missing image's 108 giving 64; a slot whose image is missing is not drawn but still counts.
  const struct {
    const char* name;
    DWORD b[4];
    std::vector<int> x;
  } cases[] = {
      {"one", {42032, 0, 0, 0}, {centre}},
      {"two by the first width", {42033, 42032, 0, 0}, {centre - 70, centre - 70 + 140}},
      {"two, missing first image: 108", {42034, 42032, 0, 0}, {centre - 64 + 128}},
      {"three", {42036, 42032, 42037, 0}, {left + 40 + 30, centre, left + kDialogW - 45 - 30}},
      {"three, missing third image: 108", {42036, 42032, 42034, 0}, {left + 40 + 30, centre}},
      {"four", {42032, 42033, 42036, 42037}, {left + 16, left + 16 + 122, left + kDialogW - 16 - 122, left + kDialogW - 16}},
      {"gap", {42032, 0, 42033, 0}, {centre - 60, centre - 60 + 120}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Open(c.b[0], c.b[1], c.b[2], c.b[3]));
    std::vector<int> xs;
    for (CZekGuiCtrl* b : Buttons()) {
      // The rectangle is the image's, centred on the position asked for.
      xs.push_back((b->m_rect.left + b->m_rect.right + 1) / 2);
      EXPECT_EQ((b->m_rect.top + b->m_rect.bottom + 1) / 2, y);
      // Every button is made with id 1 and has both bits of 0x280 set.
      EXPECT_EQ(b->m_id, 1);
      EXPECT_EQ(b->m_flags & 0x280u, 0x280u);
    }
    EXPECT_EQ(xs, c.x);
    Close(Box(), 42032);
  }
}

TEST_F(MessageBoxStateTest, TheHeaderIsTheNamedSetThenTheDefaultThenTheTitleText) {
  // headerX is 505 and headerTop 234 + 68 - 20 = 282, fixed from the unshifted dialog.
  const int headerX = kWidth / 2 - 7, headerTop = kHeight / 2 - kDialogH / 2 + 68 - kHeaderH / 2;
  const struct {
    const char* name;
    const char* header;
    bool defaultSet;
    uint32_t colour;  // at the header's place; 0: no image there
    const char* text;
  } cases[] = {
      {"named", "GAME_MESSAGEBOXHEADERS_NAMED", true, kNamedHeaderColour, nullptr},
      {"missing: default", "GAME_MESSAGEBOXHEADERS_NONE", true, kDefaultHeaderColour, nullptr},
      {"no default: title", "GAME_MESSAGEBOXHEADERS_NONE", false, 0, "TYCORAMA TITLE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Deleted only for the last case, so the first two still find the default set.
    if (!c.defaultSet) scene_.m_pImageSetMgr->DeleteImageSet("GAME_MESSAGEBOXHEADERS_DEFAULT");
    // Each case runs unshifted and with offsets 60 and 30: an image header stays put, while the
    // text header follows the dialog.
    for (int dx : {0, 60}) {
      g_MessageBoxRequest.dialogOffsetX = dx;
      g_MessageBoxRequest.dialogOffsetY = dx / 2;
      runs_.Clear();
      ASSERT_TRUE(Open(42032, 0, 0, 0, "", true, c.header));
      if (c.colour) {
        // The offsets do not move it.
        EXPECT_EQ(Pixel(Background(), headerX, headerTop + 1), c.colour);
        EXPECT_EQ(Pixel(Background(), headerX - kHeaderW / 2 + 1, headerTop + kHeaderH / 2), c.colour);
        EXPECT_TRUE(runs_.runs.empty());
      } else {
        ASSERT_EQ(runs_.runs.size(), 1u);
        const TextRun& run = runs_.runs[0];
        EXPECT_EQ(run.text, c.text);
        // 20 is the header size the request holds by default.
        EXPECT_EQ(run.size, 20);
        EXPECT_EQ(run.colour, RGB(255, 255, 255));
        const int left = kWidth / 2 - kDialogW / 2 + dx;
        EXPECT_NEAR((run.box.left + run.box.right) / 2, left + kDialogW / 2, 2);
      }
      Close(Box(), 42032);
    }
  }
}

// The body is split at '|' into columns of equal width under a header given as text.
TEST_F(MessageBoxStateTest, TextHeaderAndBodyColumns) {
  const int left = kWidth / 2 - kDialogW / 2, top = kHeight / 2 - kDialogH / 2;
  const struct {
    const char* body;
    std::vector<std::string> pieces;
  } cases[] = {{"one", {"one"}}, {"a|b|c", {"a", "b", "c"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    runs_.Clear();
    // headerIsKey false: "Big news" is drawn as text, in upper case.
    ASSERT_TRUE(Open(42032, 0, 0, 0, c.body, false, "Big news"));
    ASSERT_EQ(runs_.runs.size(), 1 + c.pieces.size());
    const TextRun& header = runs_.runs[0];
    EXPECT_EQ(header.text, "BIG NEWS");
    EXPECT_EQ(header.size, 26);
    EXPECT_EQ(header.colour, RGB(255, 255, 255));
    EXPECT_NEAR((header.box.left + header.box.right) / 2, left + kDialogW / 2, 2);
    const int n = static_cast<int>(c.pieces.size());
    // For "a|b|c": w = (400 - 52) / 3 = 116; column 0 spans 338 to 449, so its text centres near
    // 393.
    const int w = (kDialogW - 52) / n;
    for (int i = 0; i < n; ++i) {
      const TextRun& run = runs_.runs[static_cast<size_t>(1 + i)];
      EXPECT_EQ(run.text, c.pieces[static_cast<size_t>(i)]);
      EXPECT_EQ(run.size, 16);
      // Body runs are drawn in RGB(72, 130, 72), which the About test uses to tell them from the
      // header.
      EXPECT_EQ(run.colour, RGB(72, 130, 72));
      const int colLeft = left + 26 + i * w, colRight = left + 21 + (i + 1) * w;
      EXPECT_NEAR((run.box.left + run.box.right) / 2, (colLeft + colRight) / 2, 2) << i;
      // The body starts at least 60 below the dialog's top.
      EXPECT_GE(run.box.top, top + 60);
    }
    Close(Box(), 42032);
  }
}

// The About box (Options, About) writes its text centred under its centred banner, each line on the middle
// of the body's column whatever its width; its lines once all started at the column's left edge.
TEST_F(MessageBoxStateTest, TheAboutBoxCentresEachLineUnderItsBanner) {
  // The escaped \n in val splits the text into lines and %s takes the version; an empty line is
  // left between the version and the blurb.
  const std::string strings =
      "[string]\nID=GAME_TITLE\nval=Tycorama Title\n[string]\nID=MSG_ABOUT\nval=Tycorama Framewick "
      "Edition\\nVersion %s\\n\\nBuy lots, build houses and shops, and turn a quiet city into a thriving "
      "neighborhood.\n";
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load(strings.c_str(), static_cast<int32_t>(strings.size())));
  runs_.Clear();
  ASSERT_TRUE(ShowAboutBox());
  ASSERT_NE(Box(), nullptr);
  // The About box is frame 2 of the dialogs, 500 wide here; its body is one column.
  constexpr int kAboutW = 500;
  const int left = kWidth / 2 - kAboutW / 2;
  // Left is 262, so the middle is (288 + 731) / 2 = 509.
  const int middle = (left + 26 + left + 21 + (kAboutW - 52)) / 2;
  std::vector<TextRun> lines;
  for (const TextRun& run : runs_.runs)
    if (run.colour == RGB(72, 130, 72)) lines.push_back(run);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "Tycorama Framewick Edition");
  EXPECT_EQ(lines[1].text, "Version v1.0");
  LONG narrowest = std::numeric_limits<LONG>::max(), widest = 0;
  for (const TextRun& line : lines) {
    EXPECT_NEAR((line.box.left + line.box.right) / 2, middle, 2) << line.text;
    narrowest = std::min(narrowest, line.box.right - line.box.left);
    widest = std::max(widest, line.box.right - line.box.left);
  }
  // The lines' widths differ by more than 100, so their shared middle comes from centring each
  // line, not from equal widths.
  EXPECT_GT(widest - narrowest, 100);
  Close(Box(), 42032);
}

// --- Fade ----------------------------------------------------------------------------------------------

TEST_F(MessageBoxStateTest, FadeLevelsRunOverTheFadeTime) {
  // Fading in, t falls from 255 to 0 and d rises from 0 to 128 over 250 ms, clamped after; fading
  // out runs back; a cross-fade holds d at 128. At 125 ms in: t 128, d 64; out: t 127.
  const struct {
    bool in, cross;
    DWORD elapsed;
    int t, d;
  } cases[] = {
      {true, false, 0, 255, 0},    {true, false, 125, 128, 64},  {true, false, 250, 0, 128},
      {true, false, 900, 0, 128},  {false, false, 0, 0, 128},    {false, false, 125, 127, 64},
      {false, false, 250, 255, 0}, {true, true, 125, 128, 128},  {false, true, 250, 255, 128},
  };
  for (const auto& c : cases) {
    int t = -1, d = -1;
    // Static, so the levels are checked without any box open.
    CMessageBoxState::FadeLevels(c.in, c.cross, c.elapsed, &t, &d);
    EXPECT_EQ(t, c.t) << c.in << c.cross << " " << c.elapsed;
    EXPECT_EQ(d, c.d) << c.in << c.cross << " " << c.elapsed;
  }
}

TEST_F(MessageBoxStateTest, FadeInOverADimmedScreenAndOutAgain) {
  g_bMessageBoxFadeIn = true;
  std::vector<FadePass> passes;
  // Set before opening, so every pass of the fade-in is recorded.
  CMessageBoxState::SetFadePassObserver(RecordPass, &passes);
  const DWORD before = GetTickCount();
  ASSERT_TRUE(Open(42032));
  // Fade-in: t falls from 255 to 0 and d rises to 128, pass after pass, within the fade time.
  ASSERT_GE(passes.size(), 3u);
  // The fake clock moves 16 ms per read, so staying under 1000 ms means the fade took a handful of
  // passes.
  EXPECT_LT(GetTickCount() - before, 1000u);
  for (size_t i = 1; i < passes.size(); ++i) {
    EXPECT_LT(passes[i].t, passes[i - 1].t);
    EXPECT_GE(passes[i].d, passes[i - 1].d);
  }
  EXPECT_EQ(passes.back().t, 0);
  EXPECT_EQ(passes.back().d, 128);
  // Outside the dialog the grey is about half as bright; inside the dialog shows at the end.
  const uint32_t outside = Pixel(Background(), 5, 5);
  // d 128 darkens the grey to about 0x80 × 127 / 256 = 63.
  EXPECT_NEAR(static_cast<int>(outside & 0xFF), 0x80 * 127 / 256, 2);
  const int left = kWidth / 2 - kDialogW / 2, top = kHeight / 2 - kDialogH / 2;
  EXPECT_EQ(Pixel(Background(), left + 2, top + kDialogH / 2), kDialogColour);
  // A frame presents the composed picture again, the same.
  EXPECT_TRUE(Box()->Present());
  EXPECT_EQ(Pixel(Background(), 5, 5), outside);
  EXPECT_EQ(Pixel(Background(), left + 2, top + kDialogH / 2), kDialogColour);

  passes.clear();
  // Closing fades out: t rises back to 255 and d falls to 0.
  Close(Box(), 42032);
  ASSERT_GE(passes.size(), 3u);
  for (size_t i = 1; i < passes.size(); ++i) EXPECT_GT(passes[i].t, passes[i - 1].t);
  EXPECT_EQ(passes.back().t, 255);
  EXPECT_EQ(passes.back().d, 0);
  // Fade mode is left on by the box.
  EXPECT_TRUE(g_bMessageBoxFadeIn);  // the mode stays on
}

TEST_F(MessageBoxStateTest, WithoutDimmingTheScreenStaysAsItWas) {
  g_bMessageBoxFadeIn = true;
  // The eleventh argument false turns dimming off, so the screen keeps its grey even in fade mode.
  ASSERT_TRUE(ShowMessageBoxText(kTag, "GAME_MESSAGEBOXHEADERS_DEFAULT", "b", 42032, 0, 0, 0, true, 16, false, 1, 17));
  EXPECT_EQ(Pixel(Background(), 5, 5), kBelow);
  Close(Box(), 42032);
}

TEST_F(MessageBoxStateTest, ACrossFadeHoldsTheDimSkipsTheFadeOutAndEndsWithTheNextFade) {
  g_bMessageBoxFadeIn = true;
  ASSERT_TRUE(Open(42032));
  std::vector<FadePass> passes;
  // Set after the first box opened, so only passes from the close onward are seen.
  CMessageBoxState::SetFadePassObserver(RecordPass, &passes);
  // The cast holds because TestFactory makes every message box an OpenedBox.
  static_cast<OpenedBox*>(Box())->TakeCrossFadeSnapshot();
  EXPECT_TRUE(g_bCrossFadePending);
  Close(Box(), 42032);
  EXPECT_TRUE(passes.empty());  // no fade-out
  EXPECT_TRUE(g_bCrossFadePending);

  // The next box starts with the dim already held: every pass keeps d at 128, and opening clears
  // the pending flag.
  ASSERT_TRUE(Open(42033));
  ASSERT_FALSE(passes.empty());
  for (const FadePass& p : passes) EXPECT_EQ(p.d, 128);
  EXPECT_FALSE(g_bCrossFadePending);
  passes.clear();
  Close(Box(), 42033);
  // With nothing pending, this box fades out as usual.
  EXPECT_FALSE(passes.empty());  // this one fades out again
}

// Fade mode is off from SetUp, so no pass reaches the observer either way.
TEST_F(MessageBoxStateTest, WithoutFadeModeTheScreenBelowIsDarkened) {
  std::vector<FadePass> passes;
  CMessageBoxState::SetFadePassObserver(RecordPass, &passes);
  ASSERT_TRUE(Open(42032));
  EXPECT_TRUE(passes.empty());
  // A 25 percent fade: level 8 of 32.
  EXPECT_EQ(Pixel(Background(), 5, 5), 0x202020u);
  Close(Box(), 42032);
  EXPECT_TRUE(passes.empty());
}

// --- Controls ------------------------------------------------------------------------------------------

TEST_F(MessageBoxStateTest, ButtonFramesFollowItsState) {
  // An open box provides the dialog painter and draw surface the controls below need.
  ASSERT_TRUE(Open(0));
  CGameButton button;
  // Frames come from the OK set, so the pixel at its centre reads 0x100000 plus the frame shown.
  ASSERT_TRUE(button.InitByName(1, 300, 300, 42032, &scene_, "GAME_BUTTONS_OK", 0, 0x280));
  const struct {
    const char* name;
    bool pressed, hovered, flashing, highlight, disabled;
    // Frame 1 normal, 2 pressed, 4 hovered or lit while flashing, 3 disabled over every other
    // state; pressing ends the highlight.
    int frame;
  } cases[] = {
      {"normal", false, false, false, false, false, 1},  {"pressed", true, false, false, false, false, 2},
      {"hovered", false, true, false, false, false, 4},  {"highlight on", false, false, true, true, false, 4},
      {"highlight off", false, false, true, false, false, 1},
      {"pressed ends the highlight", true, false, true, true, false, 2},
      {"disabled wins", true, true, true, true, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    button.m_pressed = c.pressed;
    button.m_flags = (c.hovered ? kGuiHovered : 0u) | (c.highlight ? kGuiHighlight : 0u) |
                     (c.disabled ? kGuiDisabled : 0u);
    // Flashing only counts with time remaining; the highlight flag alone gives frame 1.
    button.m_flashRemaining = c.flashing ? 1000 : 0;
    EXPECT_TRUE(button.Draw());
    EXPECT_EQ(Pixel(GetDialogDrawSurface(), 300, 300), 0x100000u + c.frame);
  }
}

TEST_F(MessageBoxStateTest, CheckBoxHasNoHoverFrameAndSliderDrawsTrackThenKnob) {
  ASSERT_TRUE(Open(0));
  CGameCheckBox box;
  // The box is checked at 200,200, so reads there give 0x600000 plus its frame.
  ASSERT_TRUE(box.InitByName(2, 200, 200, 1, 2, &scene_, "GAME_CHECKBOXES", 0, 0x80));
  const struct {
    int checked;
    uint32_t flags;
    bool flashing;
    int frame;
  } cases[] = {{0, 0, false, 1}, {0, kGuiHovered, false, 1}, {1, kGuiHovered, false, 2},
               {0, kGuiHighlight, true, 4}, {1, kGuiDisabled, false, 3}};
  for (const auto& c : cases) {
    box.SetChecked(c.checked);
    box.m_flags = c.flags;
    box.m_flashRemaining = c.flashing ? 500 : 0;
    EXPECT_TRUE(box.Draw());
    EXPECT_EQ(Pixel(GetDialogDrawSurface(), 200, 200), 0x600000u + c.frame) << c.checked << " " << c.flags;
  }

  CGameSlider slider;
  // With value 50 of 0..100 the knob is drawn at x 490 over the track; at 0 it moves to x 400.
  ASSERT_TRUE(slider.InitByName(3, 1, 2, 3, &scene_, "GAME_SLIDERKNOB", 400, 500, 580, 500, 0, 100, 50, 490, 500,
                                false, nullptr, 0, 0));
  EXPECT_TRUE(slider.Draw());
  CDirSurf* s = GetDialogDrawSurface();
  EXPECT_EQ(Pixel(s, 490, 500), 0x700001u);  // the knob over the track, at the middle value
  EXPECT_EQ(Pixel(s, 420, 500), 0x700002u);  // the track beside it
  slider.SetValue(0);
  EXPECT_TRUE(slider.Draw());
  EXPECT_EQ(Pixel(s, 400, 500), 0x700001u);
  EXPECT_EQ(Pixel(s, 490, 500), 0x700002u);  // the old knob place is track again
  // Both draws share the one saved background taken at the first.
  EXPECT_EQ(slider.GetSavedBackground().GetMadeCount(), 1);
}

// No box is open here, so there is no dialog painter.
TEST_F(MessageBoxStateTest, ControlsDrawNothingWithoutADialogPainter) {
  CGameButton button;
  ASSERT_TRUE(button.InitByName(1, 300, 300, 42032, &scene_, "GAME_BUTTONS_OK", 0, 0));
  EXPECT_EQ(g_pDialogPainter, nullptr);
  EXPECT_FALSE(button.Draw());
  // A refused draw saves no background either.
  EXPECT_EQ(button.GetSavedBackground().GetMadeCount(), 0);
}

TEST_F(MessageBoxStateTest, ASavedBackgroundIsReusedAndRemadeWhenStale) {
  for (bool fade : {false, true}) {
    SCOPED_TRACE(fade ? "fade mode" : "no fade mode");
    g_bMessageBoxFadeIn = fade;
    ASSERT_TRUE(Open(0));
    CDirSurf* target = GetDialogDrawSurface();
    ASSERT_NE(target, nullptr);
    CGameButton button;
    ASSERT_TRUE(button.InitByName(1, 100, 100, 42032, &scene_, "GAME_BUTTONS_OK", 0, 0));
    // The area under a 100×30 button centred at 100,100, filled so the saved copy can be
    // recognised.
    const RECT under{50, 85, 150, 115};
    target->FillRect(&under, 0x123456);
    ASSERT_TRUE(button.Draw());
    EXPECT_EQ(button.GetSavedBackground().GetMadeCount(), 1);
    CDirSurf* saved = button.GetSavedBackground().GetSurface();
    ASSERT_NE(saved, nullptr);
    // Saved pixel 10,10 is target pixel 60,95, inside the filled area.
    EXPECT_EQ(Pixel(saved, 10, 10), 0x123456u);  // a straight copy, even from the layer's alpha plane of 0

    // A redraw puts the copy back first.
    ASSERT_TRUE(button.Draw());
    EXPECT_EQ(button.GetSavedBackground().GetMadeCount(), 1);
    {
      // Seen through a frame keyed whole: what was under the button comes back, not what was drawn since.
      CGameButton clear;
      ASSERT_TRUE(clear.InitByName(1, 300, 100, 42035, &scene_, "GAME_BUTTONS_BACK", 0, 0));
      // Keying the frame on its own fill colour makes the whole button transparent, so the target
      // shows through it.
      scene_.m_pImageSetMgr->FindFrame("GAME_BUTTONS_BACK", 1)->m_pSurface->SetColorKey(0x500001);
      const RECT area{265, 85, 335, 115};
      target->FillRect(&area, 0x123456);
      ASSERT_TRUE(clear.Draw());
      // Painted over after the first draw; the redraw first puts back the copy, so 0x123456 shows
      // again.
      target->FillRect(&area, 0x654321);
      ASSERT_TRUE(clear.Draw());
      EXPECT_EQ(Pixel(target, 300, 100), 0x123456u);
      EXPECT_EQ(clear.GetSavedBackground().GetMadeCount(), 1);
      // The key is removed again, since the frame stays in the scene's image sets for the rest of
      // the test.
      scene_.m_pImageSetMgr->FindFrame("GAME_BUTTONS_BACK", 1)->m_pSurface->SetColorKey(-1);
      clear.Term();
    }

    // While contents are drawn the copy is dropped and taken again.
    g_bDrawingContents = true;
    // Drawing while contents are drawn drops the copy and takes a new one: count 2.
    ASSERT_TRUE(button.Draw());
    g_bDrawingContents = false;
    EXPECT_EQ(button.GetSavedBackground().GetMadeCount(), 2);

    // A lost copy is remade.
    PlatformDDrawMarkLost(button.GetSavedBackground().GetSurface()->GetSurface());
    // A lost surface is remade on the next draw: count 3.
    ASSERT_TRUE(button.Draw());
    EXPECT_EQ(button.GetSavedBackground().GetMadeCount(), 3);

    // A back buffer of another pixel format makes the copy stale.
    CZekImage other;
    other.m_id = kImageBackBuffer;
    other.m_pScene = &scene_;
    ASSERT_TRUE(other.Create(8, 8, 16, 0));
    CZekImage* own = scene_.m_pScreen->m_pBack;
    scene_.m_pScreen->m_pBack = &other;
    ASSERT_TRUE(button.Draw());
    EXPECT_EQ(button.GetSavedBackground().GetMadeCount(), 4);
    scene_.m_pScreen->m_pBack = own;
    other.Release();
    button.Term();
    Close(Box(), 42032);
  }
}

// --- Failures and bad input ----------------------------------------------------------------------------

TEST_F(MessageBoxStateTest, WithoutASceneTheBoxDoesNotOpenAndTheScreenStays) {
  // Clock set so the test can show a refused box leaves it alone.
  g_nGameClock = 700;
  scene_.m_initialised = false;
  EXPECT_FALSE(ShowMessageBoxText(kTag, "H", "b", 42032, 0, 0, 0, false, 16, true, 1, 17));
  // Set back before the checks so TearDown ends a live scene.
  scene_.m_initialised = true;
  EXPECT_EQ(g_GameStateMgr.GetCurrentState(), screen_);
  EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), nullptr);
  EXPECT_EQ(GreyScreen::s_resumedWith, -1);
  EXPECT_EQ(g_nGameClock, 700u);
  EXPECT_EQ(g_MessageBoxRequest.resultTag, 0);
  EXPECT_EQ(g_pDialogPainter, nullptr);
  EXPECT_TRUE(GameStateFixture::TakeCommands().empty());
}

TEST_F(MessageBoxStateTest, AMissingDialogImageOpensUndrawnWithoutButtonsAndEnterCloses) {
  for (bool fade : {false, true}) {
    g_bMessageBoxFadeIn = fade;
    // Deleted on each pass, and made again at the end of the loop for the next one.
    scene_.m_pImageSetMgr->DeleteImageSet("GAME_MESSAGEBOXES");
    ASSERT_TRUE(Open(42032, 42033));
    EXPECT_TRUE(Buttons().empty());
    EXPECT_NE(Pixel(Background(), kWidth / 2, kHeight / 2), kDialogColour);
    // Enter still posts the first slot's command though no button was drawn.
    EXPECT_TRUE(Box()->OnKeyDown(VK_RETURN, 0));
    const auto posted = GameStateFixture::TakeCommands();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 42032u);
    Close(Box(), 42032);
    EXPECT_EQ(g_GameStateMgr.GetCurrentState(), screen_);
    Frame("GAME_MESSAGEBOXES", 1, kDialogW, kDialogH, kDialogColour);
  }
}

TEST_F(MessageBoxStateTest, TheImageSetIsLoadedFromItsArchiveFolderWhenMissing) {
  // With the set gone it is loaded from the archive folder GAME/IMAGES/MESSAGEBOXES, here a
  // 320×200 PCX.
  scene_.m_pImageSetMgr->DeleteImageSet("GAME_MESSAGEBOXES");
  const fs::path file = root_ / "GAME/IMAGES/MESSAGEBOXES/1.PCX";
  fs::create_directories(file.parent_path());
  const fixtures::Bytes pcx = SceneFixture::SolidPcx(320, 200, 0x90);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(pcx.data()), static_cast<std::streamsize>(pcx.size()));
  // Reopened so the archive sees the file written after it was opened.
  archive_.Close();
  ASSERT_TRUE(archive_.Open(root_.string().c_str()));
  ASSERT_TRUE(Open(42032));
  // The content rectangle takes the loaded image's width.
  EXPECT_EQ(Box()->GetContentRect().right - Box()->GetContentRect().left, 320);
  EXPECT_EQ(Buttons().size(), 1u);
  Close(Box(), 42032);
}

TEST_F(MessageBoxStateTest, BadTextsAndKindsNeitherCrashNorHang) {
  const std::string pipes(5000, '|');
  const std::string longText(4000, 'x');
  const std::string invalid = "\xC3\x28 \xFF\xFE abc \xE2\x82";
  const struct {
    const char* name;
    std::string header, body;
    bool headerIsKey;
    DWORD b[4];
    size_t buttons;
  } cases[] = {
      {"5000 column bars", "GAME_MESSAGEBOXHEADERS_DEFAULT", pipes, true, {42032, 0, 0, 0}, 1},
      {"long header and body", std::string(300, 'h'), longText, false, {42032, 0, 0, 0}, 1},
      {"long key header", std::string(300, 'K'), longText, true, {42032, 0, 0, 0}, 1},
      {"invalid UTF-8", invalid, invalid + "|" + invalid, false, {42032, 0, 0, 0}, 1},
      {"unknown commands and gaps", "H", "b", false, {12345, 42033, 0, 42037}, 0},
      {"gaps", "H", "b", false, {42036, 0, 0, 42037}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runs_.Clear();
    const DWORD before = GetTickCount();
    ASSERT_TRUE(ShowMessageBoxText(kTag, c.header.c_str(), c.body.c_str(), c.b[0], c.b[1], c.b[2], c.b[3],
                                   c.headerIsKey, 16, true, 1, 17));
    // Each bad case still opens a box.
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Buttons().size(), c.buttons);
    // Texts go through the painter's 10 ms wait each: a few, never thousands.
    EXPECT_LT(GetTickCount() - before, 1000u);
    Close(Box(), 42032);
  }
  // A frame outside the set draws nothing and still opens.
  ASSERT_TRUE(ShowMessageBoxText(kTag, "H", "b", 42032, 0, 0, 0, false, 16, true, 9, 17));
  EXPECT_TRUE(Buttons().empty());
  Close(Box(), 42032);
}

// The same layer on a full-screen scene, where a present copies to the screen only the rectangle the dialog
// asks to be shown.
class MessageBoxFullScreenTest : public MessageBoxStateTest {
protected:
  // Runs before SetUp, so the scene is made full screen.
  MessageBoxFullScreenTest() { sceneFlags_ = 0; }
  // The presented colours at two places of the box beside the name's field and above its button row.
  std::vector<uint32_t> ShownBox(const CMessageBoxState& box) const {
    int w = 0, h = 0;
    std::vector<uint32_t> shown;
    if (!PlatformDDrawReadPresentedFrame(window_, &w, &h, &shown) || w != kWidth || h != kHeight) return {};
    const int left = box.GetDialogLeft(), top = box.GetDialogTop();
    return {shown[static_cast<size_t>(top + 60) * w + left + 10] & 0xFFFFFF,
            shown[static_cast<size_t>(top + 120) * w + left + kDialogW - 10] & 0xFFFFFF};
  }
};

// Mended fault: the score name's field narrowed what a present shows to itself, so in full screen the box
// faded in as its field alone and never came to the screen, and its OK button never lit.
TEST_F(MessageBoxFullScreenTest, ADialogWhoseContentsDrawAFieldComesToTheScreenWhole) {
  // Confirms the constructor's flags reached the scene.
  ASSERT_EQ(scene_.m_flags & kSceneWindowed, 0u);
  // Frame 34 gets the dialog colour, so both sampled points read kDialogColour when the score-name
  // box is on screen.
  Frame("GAME_MESSAGEBOXES", 34, kDialogW, kDialogH, kDialogColour);
  const std::vector<uint32_t> box{kDialogColour, kDialogColour};
  // An empty saved name; the box is expected to open in its name mode.
  g_SavedGames.SetScoreName("");
  for (bool fade : {false, true}) {
    SCOPED_TRACE(fade ? "fading in" : "without the fade");
    g_bMessageBoxFadeIn = fade;
    // Pushed over the grey screen as a dialog, once with and once without the fade.
    ASSERT_TRUE(g_GameStateMgr.PushDialog(kStateScoreName, 0, 0, 0));
    auto* name = dynamic_cast<CScoreNameState*>(g_GameStateMgr.GetCurrentGameState());
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(name->GetMode(), CScoreNameState::kModeName);
    EXPECT_EQ(ShownBox(*name), box) << "opened";
    name->Update();
    EXPECT_EQ(ShownBox(*name), box) << "its first frame";
    // A key shows the field alone again; the box stays.
    EXPECT_TRUE(name->OnChar('A', 0));
    name->Update();
    EXPECT_EQ(ShownBox(*name), box) << "a key typed";
    EXPECT_EQ(name->GetName(), "A");
    // The OK button lights under the pointer (frame 4 of its set).
    CZekGuiCtrl* ok = name->GetGuiMgr().FindControl(kCmdOk);
    ASSERT_NE(ok, nullptr);
    // Centre of the OK button's rectangle, where the pointer is moved.
    const int okX = (ok->m_rect.left + ok->m_rect.right) / 2, okY = (ok->m_rect.top + ok->m_rect.bottom) / 2;
    name->OnMouseMove(0, okX, okY);
    name->Update();
    int w = 0, h = 0;
    std::vector<uint32_t> shown;
    ASSERT_TRUE(PlatformDDrawReadPresentedFrame(window_, &w, &h, &shown));
    // Frame 4 of the OK set reads 0x100004.
    EXPECT_EQ(shown[static_cast<size_t>(okY) * w + okX] & 0xFFFFFF, kButtonSets[0].base + 4) << "OK pointed at";
    // Cancel closes the box, so the next pass starts from the grey screen.
    name->OnCommand(0, kCmdCancel, 0);
    GameStateFixture::TakeCommands();
    ASSERT_EQ(g_GameStateMgr.GetCurrentState(), screen_);
  }
}

}  // namespace
