/*
 * Runs the title screen as a game state. Init builds the buttons, the falling logo, the town map,
 * its ambient sound and map cover, then schedules the title music and the e-mail prompt. Update
 * advances the title clock in g_TitleValues, which is shared with the free helpers, and from it
 * starts the music, flashes the career button and shows the tip arrow. Buttons and dialogs report
 * back as WM_COMMAND messages to OnCommand, which often posts further commands rather than acting
 * at once. Draw repaints both screen pages in a fixed layer order, and Term undoes Init.
 */
#include "game/screens/TitleState.h"

#include <cstdio>
#include <cstring>

#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/AmbientSound.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MessageBoxes.h"
#include "game/app/SaveGame.h"
#include "game/app/ScreenMode.h"
#include "game/app/SoundCues.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/app/TextDrawRequest.h"
#include "game/app/User.h"
#include "game/app/UserMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/ExternalPicture.h"
#include "game/screens/ModeState.h"
#include "game/screens/OptionsState.h"
#include "game/screens/ScreenTransition.h"
#include "game/screens/TellFriendState.h"
#include "game/screens/TitleLogics.h"
#include "game/screens/TitleMap.h"
#include "game/screens/UserListState.h"
#include "game/screens/UserNameState.h"
#include "platform/Win32Window.h"

// Shared title state. Init clears the once-flags and the clock each visit, while musicPlaying,
// emailPromptDone and restartCounter carry over between visits.
CTitleValues g_TitleValues;

namespace {

constexpr uint32_t kButtonFlags = 0x280;
constexpr int kButtonDepth = 10;
constexpr uint32_t kMoreGamesFlags = 4736;
constexpr int kMoreGamesDepth = 9999;
constexpr uint32_t kMoreGamesWaitMs = 1250;
// Default spot of the more-games button, used only while both start-up coordinates are zero.
constexpr int kMoreGamesX = 512, kMoreGamesY = 687;
constexpr int kLogoDepth = 99999;
constexpr uint32_t kLogoFirstWaitMs = 500;
// The logo sprite starts at a negative y, above the top edge of the screen.
constexpr int kLogoStartX = 500, kLogoStartY = -110;
constexpr int kTipArrowX = 197, kTipArrowY = 662, kTipArrowDepth = 2210;
constexpr int kCasualX = 730, kCasualY = 711;
constexpr DWORD kHighlightMs = 10000, kHighlightPeriodMs = 250;
constexpr DWORD kAmbientFadeMs = 1000;
// The plain OK and Yes/No boxes of the title use the first dialog layout.
constexpr int kBoxLayout = 1;

// One plain title button: its command, which is also its control id, its image set and its
// position.
struct ButtonRow {
  DWORD command;
  const char* imageSet;
  int x, y;
};

// Every title button but the casual one, the maker's one and the more-games one, which have rules.
constexpr ButtonRow kButtons[] = {
    {kCmdTitleCareer, "TITLE_BUTTONS_PLAYCAREER", 287, 711},
    {kCmdTitleOptions, "TITLE_BUTTONS_OPTIONS", 440, 737},
    {kCmdTitleExit, "TITLE_BUTTONS_EXIT", 576, 737},
    {kCmdTitleChangeProfile, "TITLE_BUTTONS_CHANGEPROFILE", 512, 662},
    {kCmdTitleZeksoft, "TITLE_BUTTONS_ZEKSOFT", 923, 730},
    {kCmdTitleVerlom, "TITLE_BUTTONS_VERLOM", 80, 700},
};
// Becomes a real button only when the start-up values allow it; otherwise CreateButtons shows the
// same image as a sprite that cannot be clicked.
constexpr ButtonRow kTallowby{kCmdTitleTallowby, "TITLE_BUTTONS_TALLOWBY", 923, 650};

// The picker is set up on the first "normal" theme and again after ResetAmbiencePicker clears the
// ready flag.
CRandomPicker g_AmbientPicker;
bool g_bAmbientPickerReady = false;

// Posting is asynchronous: the command reaches the active state's OnCommand only after the current
// handler returns.
void Post(DWORD command, LPARAM parameter) {
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, command, parameter);
}

// Null when there is no main scene, so callers must check the result.
CZekSpriteList* SpriteList() { return g_pMainScene ? g_pMainScene->m_pSpriteList : nullptr; }

// ShowCursor changes a display counter and the cursor shows only while the counter is at least
// zero. The loop raises the counter until that holds, stopping after at most 64 calls.
void ShowCursorAgain() {
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  for (int i = 0; i < 64 && ShowCursor(TRUE) < 0; ++i) {
  }
}

// Draws the white text with its shadow on both the background and the back buffer so the two pages
// match. A page without an image or surface is skipped.
void DrawTextOnPages(const char* text, const RECT& rect, int size, COLORREF shadow, int shadowAlpha, DWORD flags) {
  for (int which : {kImageBackground, kImageBackBuffer}) {
    CZekImage* image = MainScreenImage(which);
    if (!image || !image->m_pSurface) continue;
    DrawTextOnSurface(image->m_pSurface, text, &rect, "PRIMARY", size, size, RGB(255, 255, 255), 255, 1, 1, shadow,
                      shadowAlpha, 0, flags, 0);
  }
}

}  // namespace

CTitleState::CTitleState() { CTitleState::Reset(); }

CTitleState::~CTitleState() { m_guiMgr.RemoveAll(); }

// The casual button counts as open exactly when the current profile has finished the tutorial.
bool CTitleState::CasualOpen() { return g_CurrentUser.IsTutorialDone(); }

// Worked examples: a null name counts as length 0 and gets 1200, a 20-character name gets 1100,
// and a 30-character name gets 950.
int CTitleState::WelcomeTextSize(const char* name) {
  const size_t length = name ? std::strlen(name) : 0;
  if (length < 15) return 1200;
  if (length < 21) return 1100;
  if (length < 25) return 1000;
  return 950;
}

// snprintf truncates a long name to fit out and always ends it with a terminator. A null name
// gives the welcome word followed by a space.
void CTitleState::FormatWelcomeText(char* out, int size, const char* name) {
  if (!out || size <= 0) return;
  char welcome[64];
  GetLocText("ZIS_TITLE_WELCOME_USER", welcome, sizeof(welcome), "Welcome");
  std::snprintf(out, static_cast<size_t>(size), "%s %s", welcome, name ? name : "");
}

const char* CTitleState::VersionText() { return g_StartupValues.disableTitleVersion ? "" : g_StartupValues.versionText; }

void CTitleState::StartTitleMusic() {
  PlayMusicTrack(0, 0);
  g_TitleValues.musicPlaying = true;
}

void CTitleState::ResetAmbiencePicker() { g_bAmbientPickerReady = false; }

// Picks 1-based values, so a pick of 2 plays row 1, the suburban birds. The return value is the
// second column of the row, or the night or snow cue. If the picker's Init fails, the ready flag
// stays false and Init is retried on the next call.
const char* CTitleState::PlayAmbientFor(const char* theme) {
  if (!theme) return nullptr;
  if (CompareNoCase(theme, "normal") == 0) {
    static const char* const kBirds[3][2] = {{"AMBIENTS_BIRDSINPARK", "BIRDSINPARK"},
                                              {"AMBIENTS_BURBBIRDS", "BURBBIRDS"},
                                              {"AMBIENTS_COUNTRYBIRDS", "COUNTRYBIRDS"}};
    if (!g_bAmbientPickerReady) g_bAmbientPickerReady = g_AmbientPicker.Init(1, 3);
    const int pick = g_AmbientPicker.Next(1, true);
    g_AmbientSound.Play(kBirds[pick - 1][0], kBirds[pick - 1][1], kAmbientFadeMs);
    return kBirds[pick - 1][1];
  }
  if (CompareNoCase(theme, "night") == 0) {
    g_AmbientSound.Play("AMBIENTS_NIGHT", "NIGHT", kAmbientFadeMs);
    return "NIGHT";
  }
  if (CompareNoCase(theme, "snow") == 0) {
    g_AmbientSound.Play("AMBIENTS_SNOW", "SNOW", kAmbientFadeMs);
    return "SNOW";
  }
  return nullptr;
}

// The flag is set even when no arrow is made. An arrow that already exists is never duplicated.
void CTitleState::ShowTipArrow() {
  g_TitleValues.tipArrowShown = true;
  CZekSpriteList* list = SpriteList();
  if (!list || list->FindSpriteById(kTitleTipArrowSpriteId)) return;
  CZekSprite* arrow = list->CreateSprite(kTitleTipArrowSpriteId, kTipArrowX, kTipArrowY, kTipArrowDepth,
                                         "TipArrowLogic", 0);
  if (!arrow) return;
  arrow->SetImageSet("GAME_POPUPS_ARROWS_DIR3", 1);
  arrow->m_drawFlags &= ~kDrawHidden;
  arrow->m_pLogic->Param[0] = 3;  // direction
  arrow->m_pLogic->Param[1] = 1;  // mode
}

// The command serves as both control id and command. On failure the button is deleted here. Once
// AddControl accepts it, it stays with m_guiMgr until RemoveAll in Term or the destructor.
bool CTitleState::AddButton(DWORD command, const char* imageSet, int x, int y, int depth, uint32_t flags) {
  auto* button = new CZekGuiSpriteButton();
  if (!button->InitByName(static_cast<int32_t>(command), x, y, depth, static_cast<int32_t>(command), g_pMainScene,
                          imageSet, flags) ||
      !m_guiMgr.AddControl(button, true)) {
    delete button;
    return false;
  }
  return true;
}

// Returns false only when the scene is not ready; a single button that fails to load is skipped
// silently. The casual button takes its open or locked form from CasualOpen at this moment.
bool CTitleState::CreateButtons() {
  if (!IsMainSceneReady()) return false;
  for (const ButtonRow& row : kButtons) AddButton(row.command, row.imageSet, row.x, row.y, kButtonDepth, kButtonFlags);
  if (CasualOpen())
    AddButton(kCmdTitleCasual, "TITLE_BUTTONS_PLAYENDLESS", kCasualX, kCasualY, kButtonDepth, kButtonFlags);
  else
    AddButton(kCmdTitleCasualLocked, "TITLE_BUTTONS_PLAYENDLESS_LOCKED", kCasualX, kCasualY, kButtonDepth,
              kButtonFlags);
  if (g_StartupValues.moreGamesButton && g_StartupValues.vantrelButton) {
    AddButton(kTallowby.command, kTallowby.imageSet, kTallowby.x, kTallowby.y, kButtonDepth, kButtonFlags);
  } else if (CZekSpriteList* list = SpriteList()) {
    if (CZekSprite* plain = list->CreateSprite(static_cast<int32_t>(kTallowby.command), kTallowby.x, kTallowby.y,
                                               kButtonDepth, "DoNothing", 0))
      if (!plain->SetImageSetFirstFrame(kTallowby.imageSet)) plain->m_flags |= kSpriteRemove;
  }
  return true;
}

void CTitleState::CreateMoreGamesButton() {
  if (!g_StartupValues.moreGamesButton) return;
  int x = kMoreGamesX, y = kMoreGamesY;
  // Either coordinate being nonzero replaces both. For example, X 0 and Y 500 put the button at
  // (0, 500), not at (512, 500).
  if (g_StartupValues.moreGamesButtonX != 0 || g_StartupValues.moreGamesButtonY != 0) {
    x = g_StartupValues.moreGamesButtonX;
    y = g_StartupValues.moreGamesButtonY;
  }
  if (!AddButton(kCmdTitleMoreGames, "TITLE_BUTTONS_TITLEMOREGAMES", x, y, kMoreGamesDepth, kMoreGamesFlags)) return;
  // The 1250 ms wait is set on the sprite's logic, found through the control's id after the
  // control has been added.
  if (auto* button = static_cast<CZekGuiSpriteButton*>(m_guiMgr.FindControl(kCmdTitleMoreGames)))
    if (CZekSprite* sprite = button->FindSprite()) sprite->m_pLogic->m_msWait = kMoreGamesWaitMs;
}

// Called after profile changes. When the wanted form is already present nothing happens. Otherwise
// the other form is removed and the wanted one added in the same place, so a profile that just
// finished the tutorial gets the open button.
void CTitleState::RefreshCasualButton() {
  const bool open = CasualOpen();
  const DWORD want = open ? kCmdTitleCasual : kCmdTitleCasualLocked;
  const DWORD other = open ? kCmdTitleCasualLocked : kCmdTitleCasual;
  if (m_guiMgr.FindControl(static_cast<int32_t>(want))) return;
  m_guiMgr.RemoveControlById(static_cast<int32_t>(other));
  AddButton(want, open ? "TITLE_BUTTONS_PLAYENDLESS" : "TITLE_BUTTONS_PLAYENDLESS_LOCKED", kCasualX, kCasualY,
            kButtonDepth, kButtonFlags);
}

bool CTitleState::Init(int id, DWORD a, DWORD b, DWORD c) {
  // The wait cursor shows while the base Init loads, and the previous cursor comes back whether or
  // not the load succeeded.
  const HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const bool loaded = CGameState::Init(id, a, b, c);
  SetCursor(before);
  if (!loaded) return false;
  // The play state's start flag goes down here: a game started from now on is a new one.
  g_bGameStartFlag = 0;
  g_TitleValues.careerHintGiven = false;
  g_TitleValues.tipArrowShown = false;
  g_TitleValues.bigHouseRising = false;
  g_TitleValues.leaving = false;
  g_TitleValues.time = 0;
  g_TitleValues.hintDelay = 500;
  g_TitleValues.emailPromptAt = 0;
  m_bHighlightDone = false;
  // The career's level choice starts again at level 1 on every title visit.
  g_nSelectedLevel = 1;
  g_TitleMap.Reset();
  g_TitleMap.Load();
  m_guiMgr.Init(g_GameMgr.GetMainWindow(), nullptr);
  // The buttons are created before the logo, and the map must be loaded before its theme is read
  // below.
  CreateButtons();
  if (CZekSpriteList* list = SpriteList()) {
    if (CZekSprite* logo = list->CreateSprite(kTitleLogoSpriteId, kLogoStartX, kLogoStartY, kLogoDepth,
                                              "TitleLogoLogic", 0)) {
      if (!logo->SetImageSet("TITLE_LOGO", 1)) logo->m_flags |= kSpriteRemove;
      logo->m_pLogic->m_msWait = kLogoFirstWaitMs;
    }
  }
  const char* theme = g_TitleMap.GetTheme();
  PlayAmbientFor(theme);
  // Each theme sets its own map cover: night -3, snow -2, any other theme -1.
  if (CompareNoCase(theme, "night") == 0)
    SetMapCover(-3);
  else if (CompareNoCase(theme, "snow") == 0)
    SetMapCover(-2);
  else
    SetMapCover(-1);
  // The full draw fills both pages before the transition plays and before the cursor is shown
  // again.
  Draw(1);
  PlayScreenTransition(kTransitionMs);
  ShowCursorAgain();
  // Music still playing from the previous visit, such as after a scores visit, is left alone.
  // Otherwise it fades out and restarts 3500 ms later. Zero means "none", so a start time that
  // wraps to 0 is moved to 1.
  if (!g_TitleValues.musicPlaying) {
    StopMusic(kMusicFadeMs);
    g_TitleValues.musicStartTime = g_nGameClock + kMusicDelayMs;
    if (g_TitleValues.musicStartTime == 0) g_TitleValues.musicStartTime = 1;
  }
  CreateMoreGamesButton();
  EmailPromptStep();
  return true;
}

// Runs at most once per run. An address that is already stored posts the sign-up result at once.
// An address never asked for schedules the prompt 333 ms into the title clock, which Init has just
// reset to 0.
void CTitleState::EmailPromptStep() {
  if (!g_StartupValues.emailSignUpEnabled || g_TitleValues.emailPromptDone) return;
  g_TitleValues.emailPromptDone = true;
  if (g_GameOptions.emailPosted) return;
  if (g_GameOptions.email[0])
    Post(kCmdEmailSignUpResult, kCmdOk);
  else if (!g_GameOptions.didEmailDlg)
    g_TitleValues.emailPromptAt = g_TitleValues.time + kEmailPromptDelayMs;
}

// The base Term runs first. Then the sound, map, cover, sprites and controls are cleared, and
// Reset restores the state for the next Init.
void CTitleState::Term() {
  CGameState::Term();
  g_AmbientSound.Stop(0);
  g_TitleMap.Release();
  SetMapCover(0);
  if (IsMainSceneReady()) {
    if (g_pMainScene->m_pSpriteList) g_pMainScene->m_pSpriteList->DeleteAll();
    if (g_pMainScene->m_pImageSpriteList) g_pMainScene->m_pImageSpriteList->DeleteAll();
  }
  m_guiMgr.RemoveAll();
  Reset();
}

void CTitleState::Reset() {
  m_bHighlightDone = false;
  CGameState::Reset();
}

bool CTitleState::Leave(int next) {
  // Music keeps playing into the scores screen and into a title restart; any other next state
  // clears the flag so the next title visit starts the music again.
  if (IsMainSceneReady() && next != kStateScores && next != kStateTitle) g_TitleValues.musicPlaying = false;
  return CGameState::Leave(next);
}

bool CTitleState::Update() {
  // Once a score-name dialog has sent the title to the scores screen, nothing more is updated.
  if (g_TitleValues.leaving) return true;
  g_TitleValues.time += g_nFrameTime;
  const DWORD time = g_TitleValues.time;
  g_TitleMap.Update();
  g_AmbientSound.Update();
  // The signed difference keeps the check correct across clock wraparound. For example, with a
  // start time of 4500, music begins on the first frame where the clock reaches 4500.
  if (!g_TitleValues.musicPlaying && g_TitleValues.musicStartTime != 0 &&
      static_cast<int32_t>(g_nGameClock - g_TitleValues.musicStartTime) >= 0)
    StartTitleMusic();
  // After 20000 ms the career button flashes for 10000 ms, toggling every 250 ms, and this happens
  // only once per visit.
  if (!m_bHighlightDone && time > kHighlightAtMs) {
    m_bHighlightDone = true;
    if (CZekGuiCtrl* career = m_guiMgr.FindControl(kCmdTitleCareer)) career->Flash(kHighlightMs, kHighlightPeriodMs);
  }
  if (!g_TitleValues.careerHintGiven && time > kTipArrowAtMs) {
    g_TitleValues.careerHintGiven = true;
    CZekSpriteList* list = SpriteList();
    if (list && !list->FindSpriteById(kTitleTipArrowSpriteId)) ShowTipArrow();
  }
  if (g_TitleValues.emailPromptAt != 0 && time >= g_TitleValues.emailPromptAt) {
    g_TitleValues.emailPromptAt = 0;
    Post(kCmdEmailSignUp, 0);
  }
  m_guiMgr.Update();
  m_guiMgr.Draw(false);
  return CGameState::Update();
}

bool CTitleState::Resume(int dialog) {
  // After the tell-a-friend dialog the screen is redrawn. A positive result reports success; a
  // non-cancelled failure reports a communication error; a cancel reports nothing.
  if (dialog == kStateWorkingTellAFriend) {
    Post(kCmdRedraw, 0);
    if (g_TellAFriend.result > 0)
      Post(kCmdTellFriendDone, 0);
    else if (!g_TellAFriend.cancelled)
      Post(kCmdTellFriendCommError, 0);
  } else if (dialog == kStateScoreName) {
    g_TitleValues.leaving = true;
    Post(kCmdScores, 0);
  } else if (!g_bCrossFadePending) {
    Draw(0);
  }
  return true;
}

bool CTitleState::OnMouseMove(WPARAM keys, int x, int y) { return m_guiMgr.OnMouseMove(keys, x, y); }
bool CTitleState::OnLButtonUp(WPARAM keys, int x, int y) { return m_guiMgr.OnLButtonUp(keys, x, y); }

// A click that no control takes, between y 1 and 659 and after the first 5000 ms of the title,
// plays the bad-click sound and shows the tip arrow once. The click still returns false.
bool CTitleState::OnLButtonDown(WPARAM keys, int x, int y) {
  if (m_guiMgr.OnLButtonDown(keys, x, y)) return true;
  if (y >= 1 && y <= kClickBandBottom && g_TitleValues.time > kQuietClickMs) {
    PlaySoundBadClick();
    if (!g_TitleValues.tipArrowShown) ShowTipArrow();
  }
  return false;
}

bool CTitleState::OnKeyDown(WPARAM vk, LPARAM) {
  // Developer F9 reloads the title with the music stopped and its flag cleared, so Init schedules
  // the music anew.
  if (g_bDeveloperMode && vk == VK_F9) {
    StopMusic(0);
    g_TitleValues.musicPlaying = false;
    Post(kCmdChangeState, kStateTitle);
    return true;
  }
  return false;
}

bool CTitleState::OnCommand(WORD, WORD id, LPARAM lParam) {
  switch (id) {
    case kCmdTitleCareer:
      // UpdateOnce runs one extra Update, advancing the title clock and the controls, before the
      // choice is handled.
      UpdateOnce();
      g_nGameMode = 0;
      // A profile that has not passed level 1 and has no career save goes straight to the globe,
      // skipping mode select.
      if (g_CurrentUser.GetLastOpenLevel() < 2 && !g_SavedGames.SaveGameExists(0))
        Post(kCmdChangeState, kStateGlobe);
      else
        ShowModeSelect(true);
      return true;
    case kCmdTitleCasual:
      UpdateOnce();
      g_nGameMode = 1;
      ShowModeSelect(true);
      return true;
    case kCmdTitleCasualLocked:
      ShowOkBoxWithHeader("GAME_MESSAGEBOXHEADERS_CASUALLOCKED", "ZIS_ENDLESS_LOCKED_BODY", kBoxLayout,
                          kTagPlainMessage);
      return true;
    case kCmdTitleOptions:
      UpdateOnce();
      ShowOptions(true);
      return true;
    case kCmdTitleContinue:
      UpdateOnce();
      // Continue needs a save in the slot of the current game mode; without one the click is
      // rejected with a sound.
      if (!g_SavedGames.SaveGameExists(static_cast<int>(g_nGameMode)))
        PlaySoundBadClick();
      else
        Post(kCmdLoadGame, static_cast<LPARAM>(g_nGameMode));
      return true;
    case kCmdProfileNameEnded:
      if (lParam == kCmdCancel)
        ShowUserList(true);
      else
        RefreshCasualButton();
      return true;
    case kCmdProfileListEnded:
      if (lParam == kCmdProfileListNew) {
        // The full and only-one-profile boxes end with kTagBackToProfiles, which reopens the
        // profile list.
        if (g_UserMgr.GetCount() < CUserMgr::kMaxUsers)
          ShowUserName(true);
        else
          ShowOkBox("ZIS_USER_MGR_FULL", kBoxLayout, kTagBackToProfiles);
      } else if (lParam == kCmdProfileListDelete) {
        if (g_UserMgr.GetCount() > 1) {
          char body[kLocTextMax + 1];
          FormatLocText(body, "ZIS_BODY_DELETE_USER", g_CurrentUser.Name);
          ShowYesNoBox("GAME_MESSAGEBOXHEADERS_DELETEPROFILE", body, kBoxLayout, kTagDeleteProfile);
        } else {
          ShowOkBox("ZIS_USER_MGR_ONE", kBoxLayout, kTagBackToProfiles);
        }
      } else {
        RefreshCasualButton();
      }
      return true;
    case kCmdTitleChangeProfile:
      UpdateOnce();
      g_UserMgr.EnsureDefaultUser();
      ShowUserList(true);
      return true;
    case kCmdSaveWarning:
      // The warning is marked as shown before the question is asked, so it counts as given
      // whatever the answer is.
      g_CurrentUser.DidSaveGameWarning = true;
      ShowYesNoBoxWithTitle("ZIS_SAVE_GAME_WARNING_TITLE", "ZIS_SAVE_GAME_WARNING_BODY", kBoxLayout, kTagSaveWarning);
      return true;
    case kCmdTellFriendChecked:
      // A check with neither an error nor a send flag ends silently.
      if (g_TellAFriend.error)
        Post(kCmdTellFriendBadValues, 0);
      else if (g_TellAFriend.send)
        Post(kCmdTellFriend, 0);
      return true;
    case kCmdTellFriendDone:
      return true;
    case kCmdTellFriendBadValues:
    case kCmdTellFriendCommError:
      ShowOkBoxWithTitle("ZIS_TELL_FRIEND_TITLE_ERROR",
                         id == kCmdTellFriendBadValues ? "ZIS_TELL_FRIEND_BAD_VALS" : "ZIS_TELL_FRIEND_COMM_ERROR",
                         kBoxLayout, kTagPlainMessage);
      return true;
    case kCmdTitleRestart:
      // Only the third press restarts the title: the counter goes 1, 2, then 3, resets to 0 and
      // posts the title state.
      if (++g_TitleValues.restartCounter >= kRestartPresses) {
        g_TitleValues.restartCounter = 0;
        StopMusic(0);
        g_TitleValues.musicPlaying = false;
        Post(kCmdChangeState, kStateTitle);
      }
      return true;
    case kCmdTitleBigHouse:
      StartTitleMusic();
      return true;
    case kCmdCasualScores:
      Post(kCmdScoreName, 0);
      return true;
    case kCmdDialogEnded:
      switch (static_cast<DWORD>(lParam)) {
        case kTagDeleteProfile:
          if (g_nDialogResult == kCmdYes) {
            g_UserMgr.DeleteUserByGuid(g_CurrentUser.Guid);
            g_CurrentUser.Reset();
            g_UserMgr.EnsureDefaultUser();
            // The box's close redrew the title before the answer came here: the welcome drawn then named
            // the deleted profile. The title greets the profile now current and shows its casual button.
            RefreshCasualButton();
            Draw(0);
          }
          return true;
        case kTagBackToProfiles:
          Post(kCmdTitleChangeProfile, 0);
          return true;
        case kTagSaveWarning:
          // Career Yes starts a new game at the selected level, while No opens the level dialog at
          // the last open level. Casual Yes goes to the endless state, while casual No does
          // nothing.
          if (g_nGameMode == 0) {
            if (g_nDialogResult == kCmdYes) {
              g_nLevelToPlay = g_nSelectedLevel;
              Post(kCmdNewGame, 0);
            } else {
              g_nSelectedLevel = g_CurrentUser.GetLastOpenLevel();
              Post(kCmdPushDialog, kStateLevel);
            }
          } else if (g_nDialogResult == kCmdYes) {
            Post(kCmdChangeState, kStateEndless);
          }
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

bool CTitleState::OnScreenChange() {
  // The map picture is rebuilt for the new surfaces before the full redraw. The base result tells
  // whether the screen was recreated.
  const bool recreated = CGameState::OnScreenChange();
  g_TitleMap.Refresh();
  Draw(1);
  return recreated;
}

bool CTitleState::OnRestore() {
  CGameState::OnRestore();
  g_TitleMap.Refresh();
  Draw(1);
  return true;
}

bool CTitleState::Draw(DWORD) {
  // Returns false, drawing nothing, while the scene is not ready, drawing is suspended, or either
  // page or its surface is missing.
  if (!IsMainSceneReady() || g_bDrawingSuspended) return false;
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  CZekImage* background = MainScreenImage(kImageBackground);
  if (!back || !back->m_pSurface || !background || !background->m_pSurface) return false;
  // The background: the external picture when the build names one; the town picture covers it.
  LoadExternalPicture(g_StartupValues.externalTitleScreen);
  g_TitleMap.Draw(true);
  if (g_StartupValues.doTitleLogo2 && g_pMainScene->m_pImageSpriteList)
    g_pMainScene->m_pImageSpriteList->AddImageSprite(g_StartupValues.titleLogo2X, g_StartupValues.titleLogo2Y,
                                                     "TITLE_LOGO2", 1, 0);
  m_guiMgr.Draw(true);
  // Image sprites are drawn with both pages, while ordinary sprites and the texts that follow are
  // drawn only on the back buffer.
  if (g_pMainScene->m_pImageSpriteList) g_pMainScene->m_pImageSpriteList->DrawAll(back, background);
  if (g_pMainScene->m_pSpriteList) g_pMainScene->m_pSpriteList->DrawAll(back);
  DrawTexts();
  return true;
}

void CTitleState::DrawTexts() {
  const char* version = VersionText();
  if (version[0]) {
    // The buffer is sized like the start-up version text so the copy always fits.
    char text[sizeof(g_StartupValues.versionText)];
    std::snprintf(text, sizeof(text), "%s", version);
    const RECT rect{18, 742, 214, 768};
    DrawTextOnPages(text, rect, 800, RGB(34, 34, 34), 180, g_StartupValues.doTitleLogo2 ? 1026 : 1030);
  }
  char welcome[CUser::kNameSize + 80];
  FormatWelcomeText(welcome, sizeof(welcome), g_CurrentUser.Name);
  // A 300 by 44 band centred on (512, 640), spanning x 362 to 662 and y 618 to 662, redrawn with
  // the current profile's name on each Draw.
  const RECT band{512 - 150, 640 - 22, 512 + 150, 640 + 22};
  DrawTextOnPages(welcome, band, WelcomeTextSize(g_CurrentUser.Name), RGB(0, 0, 0), 128, 1024);
}
