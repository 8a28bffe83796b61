// The game manager's and the states' calls into modules that are built apart from them: one table of
// plain function pointers, each filled with the module's own call (named under "Default"), in
// game/main/GameHookDefaults.cpp, above every folder the calls reach. Tests replace entries to watch the
// calls or to keep a module out of a run.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CHighScoreEntry;
class CHighScoreMgr;
class CSpriteGroup;
class CZekImage;

// The popup tip dialog's key length and pointer directions (ShowPopupTip below): 1..9 point as on a
// numeric keypad, None is no pointer, Choose picks one from the anchor.
constexpr int kPopupKeyMax = 127;
constexpr int kPopupDirectionNone = 5;
constexpr int kPopupDirectionChoose = 99;

struct CGameHooks {
  // The log call: one finished line (written unchanged). Default: the game's log call.
  void (*LogLine)(const char* line);

  // Options and profiles in the settings file of the data folder: the options writer (which also saves
  // and ends the local score tables), the users written back with the current user as the default, and
  // the user manager emptied. Default: the options and the user manager; nothing is written while no
  // data folder is set.
  void (*SaveOptions)();
  void (*SaveUsers)();
  void (*TermUserMgr)();
  // Saved games: loads the saved game of the current mode into the save buffer and starts it.
  // Default: the saved games.
  bool (*LoadGame)();

  // Dialogs. The message box (state 5): result tag, header, body key (or text, or string resource number),
  // four button commands, header-is-key flag, body size, dim-behind flag, frame, and for the text and
  // resource forms the body format (the key form always uses 17).
  // Default: the message-box requests and the localised OK box; the options dialog; the e-mail sign-up
  // and the web links with their boxes; the About box.
  bool (*ShowMessageBox)(DWORD tag, const char* header, const char* bodyKey, DWORD b1, DWORD b2, DWORD b3,
                         DWORD b4, bool headerIsKey, int bodySize, bool dim, int frame);
  bool (*ShowMessageBoxText)(DWORD tag, const char* header, const char* bodyText, DWORD b1, DWORD b2, DWORD b3,
                             DWORD b4, bool headerIsKey, int bodySize, bool dim, int frame, int bodyFormat);
  bool (*ShowMessageBoxRes)(DWORD tag, const char* header, UINT bodyResource, DWORD b1, DWORD b2, DWORD b3,
                            DWORD b4, bool headerIsKey, int bodySize, bool dim, int frame, int bodyFormat);
  // The OK box: one OK button over the localised text of key.
  bool (*ShowOkBox)(const char* key, int layout, DWORD tag);
  bool (*ShowOptions)(bool dim);
  // The popup tip dialog (state 28) pointing at (x, y) moved by (dx, dy), with the title and body keys
  // (at most kPopupKeyMax characters each), only while no dialog is open. Default: the popup tip dialog.
  bool (*ShowPopupTip)(const char* titleKey, const char* bodyKey, int x, int y, int direction, int dx, int dy,
                       bool dim);
  void (*ShowAboutBox)();
  void (*ShowEmailSignUp)();
  void (*PostEmailSignUp)(LPARAM lParam);
  bool (*OpenWebLink)(const char* address, bool closeAfterwards);
  void (*LaunchWebLink)(LPARAM lParam);
  void (*LaunchWebLinkOnCommand)(LPARAM lParam);
  // Hands an address to the browser. Default: the game-system opener.
  bool (*OpenUrl)(const char* address);

  // Screen mode: the full-screen/window toggle and the map cover's release at shut-down. Default: the
  // screen-mode module.
  bool (*ToggleScreen)();
  void (*ReleaseMapCover)();
  // What the screen mode remakes beside its own images: the house images after a change of mode and
  // after lost surfaces (default: the house image manager), and the map cover's sprite group, cleared,
  // loaded from a cut-out layout (as CSpriteGroup::Clear and Load) and deleted (null: nothing). Default:
  // the sprite groups.
  void (*RecreateHouseImages)();
  void (*RestoreHouseImages)();
  void (*ClearSpriteGroup)(CSpriteGroup* group, bool removeSprites);
  bool (*LoadSpriteGroup)(CSpriteGroup* group, const char* folder, const char* fileName, const char* imageSetName,
                          const char* imageFolder, int32_t depth, int32_t spriteId, const char* logicName, bool show);
  void (*DeleteSpriteGroup)(CSpriteGroup* group);

  // Score tables 0..23 (8 local, 8 daily, 8 all-time). Default: the numbered tables. Each call on a
  // number outside 0..23 does nothing and answers false, 0 or null.
  void (*HighScoreTerm)(int table);
  void (*HighScoreClearEntries)(int table);
  // The table itself, for callers that hand it on.
  CHighScoreMgr* (*HighScoreTable)(int table);
  // Set up for a board; its entries read from and written to a key of the settings file (the number
  // read or written).
  bool (*HighScoreInit)(int table, const char* board, int flag, int capacity);
  int (*HighScoreLoadEntries)(int table, const char* file, const char* section, const char* key);
  int (*HighScoreSaveEntries)(int table, const char* file, const char* section, const char* key);
  // Whether it is full; its last entry dropped; an entry added (sorted in).
  bool (*HighScoreIsFull)(int table);
  void (*HighScoreTrimEntries)(int table);
  bool (*HighScoreAddEntry)(int table, const char* name, int completionTime, int workers, int materials,
                            const char* gameGuid, const char* installGuid, int64_t progStart, int64_t gameStart,
                            int64_t gameEnd, int dailyPosts, int allTimePosts);
  // The first entry, walking the table in order, whose game Guid text is gameGuid; null when none.
  CHighScoreEntry* (*HighScoreFindGame)(int table, const char* gameGuid);
  // House images at shut-down. Default: the house image manager.
  void (*TermHouseImageMgr)();

  // The demolish cheat's step on the city map: a random plot of the player's (plot state 0, category 1;
  // then state 1, category 1; then state 0, category 2) gets the workers its demolition needs beyond the
  // free ones hired and its demolition started. False when no such plot exists. Default: the city map
  // and the player.
  bool (*DemolishRandomPlayerBuilding)();

  // Music: the fading-track update of each frame and the empty list of shut-down. Default: the music
  // loader.
  void (*UpdateMusicLoader)();
  void (*ClearMusicLoader)();
  // The two registered decoders deleted. Default: the decoder registry.
  void (*DeleteDecoders)();
  // The recolor definitions released. Default: the game's recolor table.
  void (*ReleaseRecolor)();
  // The text engine's Term and FreeType done. Default: the main text engine and the FreeType library.
  void (*TermTextEngine)();
  void (*DoneFreeType)();
  // The fps overlay's text drawn into the back buffer with the main text engine: first in black in the
  // shadow rectangle, then in white in the text rectangle. False without a started text engine or a back
  // buffer.
  bool (*DrawOverlayText)(const char* text, const RECT* shadowRect, const RECT* textRect);

  // The main scene's screen: its back-buffer (1) and background (2) images, null without a screen; the
  // frame presented through the screen's primary image (false without one); the scene's Term; and
  // whether the scene is ready (started and its members in place).
  CZekImage* (*GetScreenImage)(int which);
  bool (*PresentScreen)();
  void (*TermScene)();
  bool (*SceneReady)();

  // The play state's screens: the quit dialog (with its caller flag), the gameplay help (with its
  // dim-behind flag), a screen transition over durationMs, and the mail's commands (true when the mail
  // took one). Default: the quit dialog, the gameplay help, the screen transitions and the mail screen.
  bool (*OpenQuitDialog)(int callerFlag);
  bool (*ShowGameplayHelp)(bool dimBehind);
  void (*PlayScreenTransition)(DWORD durationMs);
  bool (*HandleMailCommand)(WORD id, LPARAM parameter);
};

extern CGameHooks g_GameHooks;

// Every entry back to its default.
void ResetGameHooks();
