// The game manager's and the states' calls into modules that are built apart from them: one table of
// plain function pointers, each filled with the module's own call (named under "Default"). Tests replace
// entries to watch the calls or to keep a module out of a run.
#pragma once

#include "platform/Win32Types.h"

class CZekImage;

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

  // Score tables 0..23 (8 local, 8 daily, 8 all-time). Default: the numbered tables.
  void (*HighScoreTerm)(int table);
  void (*HighScoreClearEntries)(int table);
  // House images at shut-down. Default: the house image manager.
  void (*TermHouseImageMgr)();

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
};

extern CGameHooks g_GameHooks;

// Every entry back to its default.
void ResetGameHooks();
