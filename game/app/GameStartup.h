// What the game's start-up (CGameMgr::Init, whose sequence game/main wires in) makes for the whole run:
// the main archive, the main scene and the main text engine; and the process entry. Start-up leaves
// g_pMainScene and g_MainSceneLinks pointing at them; CGameMgr::Term releases them again, after which a
// new start-up may run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Win32Types.h"

class CRezMgr;
class CZekScene;
class CZekText;

// The objects start-up owns (they live for the whole process; Term only releases their content).
CRezMgr& GetStartupArchive();
CZekScene& GetStartupScene();
CZekText& GetStartupTextEngine();

// The settings file's name inside the data folder.
constexpr const char* kSettingsFileName = "TycoramaFramewick.ini";
// The message start-up ends with when there is no data folder (no application-data folder and no known
// executable folder).
constexpr const char* kNoDataFolderText =
    "ERROR - Can't find a folder for the settings and saved games. Please re-install the game.";
// The developer switch on the command line (case-sensitive, found anywhere).
constexpr const char* kDeveloperSwitch = "-VXUBKGA:655";
// The version every build text starts from.
constexpr const char* kBaseVersionText = "v1.0";
// The fonts folder the text engine falls back on for fonts marked as system fonts.
constexpr const char* kSystemFontsFolder = "/usr/share/fonts/truetype/";

// True when the command line is given and holds the developer switch.
bool HasDeveloperSwitch(const char* commandLine);
// "v1.0", then "." and each suffix that is not empty: partner, build, localisation, in that order.
void BuildVersionText(char* out, size_t size, const char* partnerSuffix, const char* buildSuffix,
                      const char* localizeSuffix);
// The build's date and time as weekday, month, day, time and year ("Sat Dec 12 21:47:03 2026").
const char* GetBuildTimeStamp();
// Whether the profiles of an older build are dropped: the stored suffix is not empty and differs from
// the build's ignoring case, and neither is "zek" or "int" (ignoring case).
bool ShouldDropProfiles(const char* storedSuffix, const char* buildSuffix);
// Before the profiles of another build's version are dropped, the settings file that holds them is copied
// beside it, so none is lost beyond recovery: "<settings>.<suffix>.bak", the stored suffix's letters and
// digits naming it (others become "_"), or "<settings>.<suffix>.<n>.bak" (n from 2 to 99) while the name is
// taken. An earlier copy is never written over; one that holds the same bytes already (a start killed
// before its first write) is kept as the copy. True with the copy's path in out; false when no copy could
// be made (then the profiles are not to be dropped).
bool KeepSettingsBeforeDrop(const char* settings, const char* storedSuffix, char* out, size_t size);

// Test seam: every scene initialisation start-up tries goes through this call (null: the scene's own
// Init). A test can watch the attempts and let chosen ones fail.
typedef bool (*StartupSceneInit)(CZekScene* scene, HWND window, int width, int height, int depth, uint32_t flags);
void SetStartupSceneInitForTest(StartupSceneInit init);
// Start-up's scene initialisation: the seam's call when one is set, else the scene's own Init.
bool InitStartupScene(CZekScene* scene, HWND window, int width, int height, int depth, uint32_t flags);

// ---- The process entry (WinMain) ----

// The window class ("%sClass" of the application name) and the options switches on the command line.
constexpr const char* kWindowClassName = "TYCORAMAFRAMEWICKClass";
// Creation flags of the main window: framed, centred, own device context, no sizing frame; and the same
// without a menu.
constexpr DWORD kWindowFlags = 0x115;
constexpr DWORD kWindowFlagsNoMenu = 0x135;

// Reads "startup.zif" beside the executable, else the copy built into the program, into the start-up
// values: [STARTUP] nowindowmenu (default: the current value) and DataPathSubName (a usable value found
// replaces the folder name). False when neither could be loaded (the values stay).
bool ReadStartupFile();
// Whether the advanced start-up options open: Shift held, or "-ADV" or "-adv" anywhere in the command
// line (case-sensitive).
bool WantsStartupOptions(const char* commandLine);
// The outer window size for a 1024×768 client area and the creation flags, from the kept metrics.
void ComputeWindowSize(bool noWindowMenu, int* width, int* height, DWORD* flags);

// How the entry ended.
enum class EntryOutcome {
  Ran,         // the message loop ran and ended
  HandedOver,  // another instance runs; it was asked to come forward
  Cancelled,   // the start-up options were cancelled
  Failed,      // start-up failed before the message loop
};
// WinMain's steps; returns Run's result, else 0. The outcome, when asked for, says which way it ended.
int GameWinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int show, EntryOutcome* outcome);
// The process exit status: 0 after a loop that ended with WM_QUIT, a hand-over or a Cancel; 1 otherwise.
int ExitStatusFor(EntryOutcome outcome, int result);
