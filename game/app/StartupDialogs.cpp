/*
 * Runs three Win32 dialogs. ShowStartupOptions reads nine flags from the data folder's settings
 * file into a local StartupSettings. It passes that struct's address through DialogBoxParamA to
 * StartupOptionsProc, which keeps it in g_pOptions from WM_INITDIALOG on and, on OK, copies the
 * controls back and rewrites the file in one batch. ShowAboutBox formats the localised About text
 * with FormatAboutText for a game message box. ShowGotoLevelDialog lets GotoLevelProc set the game
 * mode and, through LevelFromText, the level, then posts the start command.
 */
#include "game/app/StartupDialogs.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/graphics/ZekScene.h"
#include "game/app/DataFolder.h"
#include "game/app/DialogPainter.h"
#include "game/app/GameFrame.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStartup.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/IniValues.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/PlayGlobals.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "platform/FolderOpener.h"
#include "platform/Win32DialogBox.h"
#include "platform/Win32File.h"
#include "platform/Win32Profile.h"
#include "platform/Win32Window.h"

namespace {

// Start-up options controls.
constexpr int kIdFullScreen = 1002;
// CheckRadioButton ticks one id and clears every id from kIdFullScreen up to this one, so the pair
// must keep this range.
constexpr int kIdWindowed = 1004;
constexpr int kIdFolder = 1014;

// Level-jump controls.
constexpr int kIdCampaign = 1016;
constexpr int kIdCasual = 1017;
constexpr int kIdLevel = 1015;
constexpr int kLevelTextMax = 29;
// The upper bounds LevelFromText clamps to: career mode (0), and every other mode.
constexpr int kCareerLevels = 30;
constexpr int kCasualLevels = 8;

constexpr int kCmdOk = 42032;
constexpr int kAboutBodySize = 12;
constexpr int kAboutFrame = 2;
// The About text stands centred under the box's centred banner, line by line, as every other message box's
// body does (format 17); with 16 each line started at the box's left edge.
constexpr int kAboutBodyFormat = 17;
constexpr const char* kVersionText = "v1.0";

// The settings the start-up options edit, as read from and written to the settings file.
struct StartupSettings {
  char dataFolder[MAX_PATH] = "";
  char file[MAX_PATH + 32] = "";
  bool fullScreen = true;
  bool disableOptiBlits = false;
  bool fullScreen32Bit = true;
  bool disableAllAudio = false;
  bool disableLowMemDS = false;
  bool disableFreqControl = false;
  bool forceAudioDS = false;
  bool enableSleep = false;
  bool enableLogging = false;
};

// The tick boxes in the order their keys are written: control, section, key, the setting, and whether a
// tick means the setting is off.
struct TickBox {
  int id;
  const char* section;
  const char* key;
  // A member pointer, so one table ticks the boxes at WM_INITDIALOG, reads them back on OK and
  // names the keys written.
  bool StartupSettings::*value;
  // Only FullScreen32Bit's box is inverted: with fullScreen32Bit true, true != true gives an
  // unticked box, and an unticked box on OK gives false != true, so true again.
  bool tickMeansOff;
};
constexpr TickBox kTickBoxes[] = {
    {1006, "Display", "DisableOptiBlits", &StartupSettings::disableOptiBlits, false},
    {1010, "Display", "FullScreen32Bit", &StartupSettings::fullScreen32Bit, true},
    {1009, "Audio", "DisableAllAudio", &StartupSettings::disableAllAudio, false},
    {1011, "Audio", "DisableLowMemDS", &StartupSettings::disableLowMemDS, false},
    {1013, "Audio", "DisableFreqControl", &StartupSettings::disableFreqControl, false},
    {1012, "Audio", "ForceAudioDS", &StartupSettings::forceAudioDS, false},
    {1015, "Internal", "EnableSleep", &StartupSettings::enableSleep, false},
    {1008, "Internal", "EnableLogging", &StartupSettings::enableLogging, false},
};

// A missing key gives the current value as default; any non-zero number, such as 2, reads as true.
bool ReadFlag(const char* section, const char* key, bool current, const char* file) {
  return GetPrivateProfileIntA(section, key, current ? 1 : 0, file) != 0;
}

// The running dialog's settings: the dialogs are modal and one runs at a time.
StartupSettings* g_pOptions = nullptr;

INT_PTR StartupOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // lParam is the StartupSettings address ShowStartupOptions passed to DialogBoxParamA; it stays
    // valid until that call returns.
    g_pOptions = reinterpret_cast<StartupSettings*>(lParam);
    CheckRadioButton(dialog, kIdFullScreen, kIdWindowed, g_pOptions->fullScreen ? kIdFullScreen : kIdWindowed);
    for (const TickBox& box : kTickBoxes)
      CheckDlgButton(dialog, box.id, (g_pOptions->*box.value != box.tickMeansOff) ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
  }
  if (message != WM_COMMAND || !g_pOptions) return FALSE;
  StartupSettings& s = *g_pOptions;
  switch (LOWORD(wParam)) {
    case IDOK:
      // With neither radio ticked, fullScreen keeps the value read from the file.
      if (IsDlgButtonChecked(dialog, kIdFullScreen) == BST_CHECKED) s.fullScreen = true;
      else if (IsDlgButtonChecked(dialog, kIdWindowed) == BST_CHECKED) s.fullScreen = false;
      for (const TickBox& box : kTickBoxes)
        s.*box.value = (IsDlgButtonChecked(dialog, box.id) == BST_CHECKED) != box.tickMeansOff;
      {
        // One rewrite for all of them: a kill leaves the start-up options all old or all new.
        std::vector<ProfileChange> changes = {
            {.section = "Display", .key = "FullScreen", .value = s.fullScreen ? "1" : "0", .pairs = nullptr}};
        for (const TickBox& box : kTickBoxes)
          changes.push_back({.section = box.section, .key = box.key, .value = (s.*box.value) ? "1" : "0", .pairs = nullptr});
        // Nine keys in all: FullScreen first, then the table's eight in table order, into the path
        // ShowStartupOptions built.
        WritePrivateProfileChangesA(changes.data(), static_cast<int>(changes.size()), s.file);
      }
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case kIdFolder:
      PlatformOpenFolder(s.dataFolder);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR GotoLevelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    if (g_nGameMode == 0) CheckDlgButton(dialog, kIdCampaign, BST_CHECKED);
    else if (g_nGameMode == 1) CheckDlgButton(dialog, kIdCasual, BST_CHECKED);
    char level[16];
    std::snprintf(level, sizeof level, "%i", g_nCurrentLevel);
    SetDlgItemTextA(dialog, kIdLevel, level);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: {
      // With neither mode ticked the mode stays.
      if (IsDlgButtonChecked(dialog, kIdCampaign) == BST_CHECKED) g_nGameMode = 0;
      else if (IsDlgButtonChecked(dialog, kIdCasual) == BST_CHECKED) g_nGameMode = 1;
      char text[kLevelTextMax + 1] = "";
      GetDlgItemTextA(dialog, kIdLevel, text, sizeof text);
      // The mode chosen just above picks the bound: "45" gives 30 in career mode and 8 in casual
      // mode.
      g_nLevelToPlay = LevelFromText(text, static_cast<int>(g_nGameMode));
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// settings lives on this stack frame for the whole modal call. Each flag falls back, when its key
// is missing, to a fixed default or, for five of them, to the value in g_GameOptions.
int ShowStartupOptions() {
  StartupSettings settings;
  // Without a data folder the file would be a bare name in the working folder.
  if (!GetDataFolder(settings.dataFolder, sizeof settings.dataFolder)) return -1;
  std::snprintf(settings.file, sizeof settings.file, "%s%s", settings.dataFolder, kSettingsFileName);
  const char* file = settings.file;
  settings.disableAllAudio = ReadFlag("Audio", "DisableAllAudio", false, file);
  settings.fullScreen = ReadFlag("Display", "FullScreen", true, file);
  settings.fullScreen32Bit = ReadFlag("Display", "FullScreen32Bit", g_GameOptions.fullScreen32Bit, file);
  settings.enableLogging = ReadFlag("Internal", "EnableLogging", false, file);
  settings.enableSleep = ReadFlag("Internal", "EnableSleep", false, file);
  settings.disableOptiBlits = ReadFlag("Display", "DisableOptiBlits", g_GameOptions.disableOptiBlits, file);
  settings.disableLowMemDS = ReadFlag("Audio", "DisableLowMemDS", g_GameOptions.disableLowMemDS, file);
  settings.disableFreqControl = ReadFlag("Audio", "DisableFreqControl", g_GameOptions.disableFreqControl, file);
  settings.forceAudioDS = ReadFlag("Audio", "ForceAudioDS", g_GameOptions.forceAudioDS, file);

  CDialogPainter painter;
  painter.Install();
  INT_PTR result = DialogBoxParamA(nullptr, "STARTUP_OPTIONS", nullptr, &StartupOptionsProc,
                                   reinterpret_cast<LPARAM>(&settings));
  // The dialog has ended and settings goes out of scope on return, so the pointer is cleared here.
  g_pOptions = nullptr;
  return static_cast<int>(result);
}

// Walks text once, copying through put, which stops at kAboutTextMax, so out[n] never passes that
// index. Example: "Release %s, 100%%" becomes "Release v1.0, 100%". A lone '%' at the end is
// copied as it is, since p[1] is then the terminator.
void FormatAboutText(const char* text, char* out) {
  if (!out) return;
  int n = 0;
  auto put = [&](const char* piece, int length) {
    for (int i = 0; i < length && n < kAboutTextMax; ++i) out[n++] = piece[i];
  };
  for (const char* p = text ? text : ""; *p && n < kAboutTextMax; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      put(kVersionText, static_cast<int>(std::strlen(kVersionText)));
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      put("%", 1);
      ++p;
    } else {
      put(p, 1);
    }
  }
  out[n] = 0;
}

bool ShowAboutBox() {
  static char text[kAboutTextMax + 1];
  static char about[kAboutTextMax + 1];
  GetLocText("MSG_ABOUT", text, sizeof text, nullptr);
  FormatAboutText(text, about);
  return ShowMessageBoxText(kAboutResultTag, "GAME_MESSAGEBOXHEADERS_DEFAULT", about, kCmdOk, 0, 0, 0, true,
                            kAboutBodySize, true, kAboutFrame, kAboutBodyFormat);
}

// Trace: "  +12x" skips the blanks, reads the sign and stops at 'x' with 12. "-5" gives -5 and
// then 1, and "" gives 0 and then 1.
int LevelFromText(const char* text, int gameMode) {
  const char* p = text ? text : "";
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // value is below INT_MAX before each step, so value * 10 + 9 always fits a long long.
  // "99999999999" stops growing above INT_MAX and clamps to the mode's highest level.
  long long value = 0;
  // Saturates instead of overflowing: any long run of digits is simply "too large".
  for (; *p >= '0' && *p <= '9'; ++p)
    if (value < INT_MAX) value = value * 10 + (*p - '0');
  if (negative) value = -value;
  const int highest = gameMode == 0 ? kCareerLevels : kCasualLevels;
  if (value < 1) return 1;
  if (value > highest) return highest;
  return static_cast<int>(value);
}

// In full screen, the current state's picture is drawn and the GDI surface flipped to before the
// modal dialog, so the dialog appears over the game. A windowed scene skips both.
bool ShowGotoLevelDialog() {
  // Over a full-screen game the current picture is drawn first, so the game shows behind the dialog.
  if (g_pMainScene && !(g_pMainScene->m_flags & kSceneWindowed)) {
    if (CGameState* state = g_GameStateMgr.GetCurrentGameState()) state->Draw(0);
    if (g_pMainScene->m_pDDrawMgr && g_pMainScene->m_pDDrawMgr->GetDirectDraw())
      g_pMainScene->m_pDDrawMgr->GetDirectDraw()->FlipToGDISurface();
  }
  CDialogPainter painter;
  painter.Install();
  // Modal and owned by the main window; returns IDOK or IDCANCEL from GotoLevelProc, or -1 when
  // the dialog cannot be created.
  INT_PTR result = DialogBoxParamA(nullptr, "GOTO_LEVEL", g_hMainWnd, &GotoLevelProc, 0);
  if (result != IDOK) return false;
  // Posted rather than sent, so the main window handles the start after this function has
  // returned.
  PostMessageA(g_hMainWnd, WM_COMMAND, kCmdStartChosenLevel, 0);
  return true;
}
