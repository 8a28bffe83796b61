#include "game/app/GameHooks.h"

#include "engine/graphics/RecolorDefs.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/DebugLog.h"
#include "game/app/DecoderRegistry.h"
#include "game/app/GameFrame.h"
#include "game/app/MusicLoader.h"

namespace {

void LogLineToLog(const char* line) { DebugPrintf("%s", line); }

// Options writer: waits for the options module.
void NoSaveOptions() {}
// Profiles written back: waits for the user manager.
void NoSaveUsers() {}
void NoTermUserMgr() {}
// Saved games: waits for the saved-game module.
bool NoLoadGame() { return false; }
// Message boxes: wait for the dialog layer.
bool NoMessageBox(DWORD, const char*, const char*, DWORD, DWORD, DWORD, DWORD, bool, int, bool, int) {
  return false;
}
bool NoMessageBoxText(DWORD, const char*, const char*, DWORD, DWORD, DWORD, DWORD, bool, int, bool, int, int) {
  return false;
}
bool NoMessageBoxRes(DWORD, const char*, UINT, DWORD, DWORD, DWORD, DWORD, bool, int, bool, int, int) {
  return false;
}
bool NoOkBox(const char*, int, DWORD) { return false; }
// Options dialog, About box, e-mail sign-up and web links: wait for their dialogs.
bool NoOptions(bool) { return false; }
void NoAboutBox() {}
void NoEmailSignUp() {}
void NoLParamHandler(LPARAM) {}
bool NoWebLink(const char*, bool) { return false; }
// Browser: waits for the game-system routines.
bool NoOpenUrl(const char*) { return false; }
// Screen mode and map cover: wait for the screen-mode module.
bool NoToggleScreen() { return false; }
void NoReleaseMapCover() {}
// Score tables: wait for the high-score manager.
void NoHighScoreCall(int) {}
// House images: wait for the house image manager.
void NoTermHouseImageMgr() {}
void UpdateMusic() { g_MusicLoader.Update(); }
void ClearMusic() { g_MusicLoader.Clear(); }
void ReleaseRecolorTable() { g_RecolorTable.Free(); }
// Text engine and FreeType: wait for the text engine.
void NoTextEngineCall() {}
bool NoOverlayText(const char*, const RECT*, const RECT*) { return false; }
// The scene's screen: waits for the full scene.
CZekImage* NoScreenImage(int) { return nullptr; }
bool NoPresent() { return false; }
void MarkSceneTerminated() {
  if (g_pMainScene) g_pMainScene->m_initialised = false;
}

constexpr CGameHooks kDefaults = {
    LogLineToLog,
    NoSaveOptions,
    NoSaveUsers,
    NoTermUserMgr,
    NoLoadGame,
    NoMessageBox,
    NoMessageBoxText,
    NoMessageBoxRes,
    NoOkBox,
    NoOptions,
    NoAboutBox,
    NoEmailSignUp,
    NoLParamHandler,
    NoWebLink,
    NoLParamHandler,
    NoLParamHandler,
    NoOpenUrl,
    NoToggleScreen,
    NoReleaseMapCover,
    NoHighScoreCall,
    NoHighScoreCall,
    NoTermHouseImageMgr,
    UpdateMusic,
    ClearMusic,
    DeleteDecoders,
    ReleaseRecolorTable,
    NoTextEngineCall,
    NoTextEngineCall,
    NoOverlayText,
    NoScreenImage,
    NoPresent,
    MarkSceneTerminated,
};

}  // namespace

CGameHooks g_GameHooks = kDefaults;

void ResetGameHooks() { g_GameHooks = kDefaults; }
