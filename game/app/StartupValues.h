// Values the game's start-up reads from the start-up file, the build parameters, the settings and the
// command line, kept in one place for the modules that read them later. Start-up fills every field;
// until then each field holds the default the game uses when the value is absent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Win32Types.h"

struct CStartupValues {
  // --- Entry (start-up file) ---
  // Company folder inside the common application-data folder (DataPathSubName, at most 254 characters).
  char dataPathSubName[255] = "Vantrel";
  // The window has no menu (nowindowmenu).
  bool noWindowMenu = false;
  // Desktop metrics the entry keeps: the system text line height (height + external leading) and average
  // character width, the screen size, the menu and caption heights, the frame width and height; the
  // instance handle and, once created, the main window.
  int textLineHeight = 0;
  int averageCharWidth = 0;
  int screenWidth = 0;
  int screenHeight = 0;
  int menuHeight = 0;
  int captionHeight = 0;
  int frameWidth = 0;
  int frameHeight = 0;
  HINSTANCE instance = nullptr;
  HWND mainWindow = nullptr;

  // --- Folders and files ---
  // Full path of the executable, and its folder with the trailing separator.
  char exePath[260] = "";
  char exeFolder[256] = "";
  // Data folder (with its trailing separator) where the settings file, saves and the log live.
  char dataFolder[260] = "";
  // The settings file: the data folder and "TycoramaFramewick.ini".
  char settingsFile[260] = "";

  // --- Switches ---
  // Developer mode (the command-line switch); mirrored in the frame data's g_bDeveloperMode.
  bool developerMode = false;
  // Logging switch: the log call writes only while it is on.
  bool loggingOn = false;
  // The Windows version code taken at start-up (compared with the translation table's range and the
  // IME version).
  DWORD windowsVersion = 0;
  // Start time (UTC file time) and start tick count of this run.
  uint64_t startTime = 0;
  DWORD startTick = 0;
  // Set at the very end of a successful start-up.
  bool initialised = false;

  // --- Language ---
  // Language name ([language] default) and whether it is English (ignoring case).
  char language[1024] = "english";
  bool englishLanguage = true;
  // Meta file of the language's localised info files ("" when the language has none) and whether it was
  // found as a loose file on disk rather than in the main archive.
  char metaFileName[1088] = "";
  bool metaFileFromDisk = false;
  // Region ([locale] region) and the score-board host ([servers] highscore). Every built-in host lies
  // under the reserved ".invalid" domain: a build whose files leave a key out reaches no one's server.
  char region[1024] = "northamerica";
  char scoreHost[1024] = "scores.tycorama.invalid";
  // The tell-a-friend domain ([servers] tellafriend): the first step's host, and the domain a second
  // host named by its reply must belong to.
  char tellAFriendHost[1024] = "friend.tycorama.invalid";
  // Number display: thousands separator, currency symbol and whether the symbol follows the number.
  char thousandsSeparator[64] = ",";
  char currencySymbol[64] = "$";
  bool currencyAtEnd = false;

  // --- Build parameters (block BUILD unless said otherwise) ---
  // Title screen: the more-games button and its place (MORE_GAMES_BUTTON, _X, _Y).
  bool moreGamesButton = true;
  int moreGamesButtonX = 0;
  int moreGamesButtonY = 0;
  // The page listing the series' games (MORE_FRW_URL).
  char moreGamesUrl[1024] = "http://games.tycorama.invalid/";
  // Title screen: the maker's button (VANTREL_BUTTON).
  bool vantrelButton = false;
  // E-mail sign-up: offered (DO_EMAIL_CAPTURE), posted twice (REDUNDANT_EMAIL_POST), its server
  // (EMAIL_SERVER), request path (EMAIL_FILE) and form body with %s for the address (EMAIL_POST_STRING).
  bool emailSignUpEnabled = false;
  bool redundantEmailPost = true;
  char emailServer[1024] = "mail.tycorama.invalid";
  char emailFile[1024] = "/ZekEMailPost/ZekEMailPost";
  char emailPostString[1024] = "email=%s&game=ravelport&source=Zek&version=1.0";
  // Start on the title screen (SKIP_LOGO_1); whether logo screens 2 to 5 follow (DO_LOGO_2 .. DO_LOGO_5;
  // index 0 and 1 unused).
  bool skipLogo1 = false;
  bool doLogo[6] = {false, false, true, true, true, false};
  // Registry key below HKEY_CURRENT_USER of the options and the channel id (REGISTRY_FOLDER).
  char registryFolder[1024] = "Software\\Vantrel\\Ravelport";
  // The build's version tag (VERSION_SUFFIX). Kept at the 30 characters the settings file stores it with,
  // so the check of the stored tag at start-up compares like with like and a longer tag does not drop
  // the profiles at every start.
  char versionSuffix[31] = "frw";
  // Channel id of the score-board requests (CHANNEL_ID, then the registry's ChannelID).
  char channelId[129] = "";
  // Title screen hides the version text (DISABLE_TITLE_SCREEN_VERSION_DISPLAY); the score screen hides
  // the online tabs (REMOVE_INTERNET_HIGH_SCORE_TABS).
  bool disableTitleVersion = false;
  bool removeInternetScoreTabs = false;
  // Image files in the executable folder shown instead of the built-in loading and title pictures
  // (EXTERNAL_LOADING_SCREEN, EXTERNAL_TITLE_SCREEN).
  char externalLoadingScreen[1024] = "";
  char externalTitleScreen[1024] = "";
  // Shut-down opens the survey page (DO_SURVEY_LINK) at SURVEY_LINK.
  bool surveyLinkOn = false;
  char surveyLink[1024] = "";
  // Title screen: a second logo at a place (DO_TITLE_LOGO2, TITLE_LOGO2_X, TITLE_LOGO2_Y).
  bool doTitleLogo2 = false;
  int titleLogo2X = 114;
  int titleLogo2Y = 710;
  // Version suffixes of the partner (block PARTNER) and the localisation (block LOCALIZE).
  char partnerVersionSuffix[1024] = "";
  char localizeVersionSuffix[1024] = "";
  // The input method editor is attached only in text dialogs (ENABLE_IME_ONLY_IN_TEXT_DIALOGS; its
  // default is true when the language is not English), or below this Windows version code
  // (ENABLE_IME_MIN_VERSION).
  bool enableImeOnlyInTextDialogs = false;
  int enableImeMinVersion = 1500;

  // --- Version ---
  // "v1.0" with the suffixes, and the same with the build's time stamp.
  char versionText[1024] = "v1.0";
  char versionTextWithStamp[2048] = "";

  // The build fixes the stay-offline option: the options dialog has no box for it. No build key sets it.
  bool noCommunicationLocked = false;

  // The main window's input context, saved when start-up detaches it (null when it stays attached).
  void* savedImeContext = nullptr;
};

extern CStartupValues g_StartupValues;

// The settings file of the data folder into out. False (out untouched) while no data folder is set:
// start-up always sets one first, and without one nothing was read and nothing may be written (least of
// all into whatever the working folder happens to be). False, with out empty, when the path does not fit.
bool GetSettingsFilePath(char* out, size_t size);
