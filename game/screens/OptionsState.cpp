/*
 * Runs the options dialog. The shared layer draws the frame and the OK and Cancel buttons,
 * CreateButtons adds the check boxes, the About and Clear-records buttons and the two volume
 * sliders, and OnCommand reacts to their commands. The settings are read once into working fields
 * and into their at-open copies. The sliders change the volumes live. On closing, Apply writes
 * back what changed and Cancel puts the volumes back. Every closing path pops the dialog before
 * posting.
 */
#include "game/screens/OptionsState.h"

#include <algorithm>
#include <cstdio>

#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/SoundCues.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/GameButton.h"
#include "game/screens/GameCheckBox.h"
#include "game/screens/GameSlider.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/Win32Window.h"

namespace {

// The sound bank's group of the music and the ambient loops.
constexpr DWORD kMusicGroupMask = 2;
// These flags are shared by every check box, button and slider of the dialog.
constexpr uint32_t kControlFlags = kGuiHoverable | kGuiKeepHover;

// The music volume goes to the sound bank's group, not to a global as the effects volume does.
// Nothing happens when there is no bank.
void SetMusicGroupVolume(int volume) {
  if (CSoundBank* bank = GetMainSoundBank()) bank->SetGroupVolume(kMusicGroupMask, volume);
}

// The tick plays at the chosen level, so the player hears it. It needs both a bank and g_soundOn.
void PlayTickAt(int volume) {
  CSoundBank* bank = GetMainSoundBank();
  if (bank && g_soundOn) bank->PlaySoundEx("GAME_TICK", volume, 0, 0, false);
}

}  // namespace

// A suspended state means another dialog is open, so nothing opens. The dim flag is set before the
// push so the opening dialog sees it.
bool ShowOptions(bool dimBehind) {
  if (g_GameStateMgr.GetSuspendedState()) return false;
  g_MessageBoxRequest.dimBehind = dimBehind;
  return g_GameStateMgr.PushDialog(kStateOptions, 0, 0, 0);
}

// Clearing m_bValuesLoaded makes the next CreateButtons read the live settings again.
void COptionsState::Reset() {
  CMessageBoxState::Reset();
  m_pFullScreenBox = m_pOfflineBox = nullptr;
  m_pEffectsSlider = m_pMusicSlider = nullptr;
  m_nEffects = m_nEffectsAtOpen = 100;
  m_nMusic = m_nMusicAtOpen = 100;
  m_bFullScreen = m_bFullScreenAtOpen = true;
  m_bStayOffline = false;
  m_bClosedByOk = false;
  m_bValuesLoaded = false;
}

// For example, 130 becomes 100 and -5 becomes 0.
int COptionsState::ClampVolume(int volume) { return std::clamp(volume, 0, 100); }

// With no scene this counts as full screen; otherwise the scene's windowed flag decides.
bool COptionsState::DisplayFullScreen() { return !g_pMainScene || (g_pMainScene->m_flags & kSceneWindowed) == 0; }

// Read once, when the controls are first made: a later full draw (a screen-mode change) must not take the live values as the
// values to go back to.
void COptionsState::LoadValues() {
  m_nEffects = m_nEffectsAtOpen = ClampVolume(g_soundEffectsVolume);
  m_nMusic = m_nMusicAtOpen = ClampVolume(g_soundMusicVolume);
  m_bStayOffline = g_GameOptions.noCommunication;
  m_bFullScreen = m_bFullScreenAtOpen = DisplayFullScreen();
}

// The commands are set before InitDialog for its use and set again afterwards, so the dialog ends
// Init with OK on Enter and Cancel on Escape whatever InitDialog left in them.
bool COptionsState::Init(int id, DWORD a, DWORD b, DWORD c) {
  g_bDrawingContents = false;
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", "GAME_MESSAGEBOXES");
  LoadDialogImageSet(m_szImageSet, "GAME_IMAGES_MESSAGEBOXES");
  m_nFrame = kFrame;
  m_nEnterCommand = kCmdOk;
  m_nEscapeCommand = kCmdCancel;
  const bool opened = InitDialog(id, a, b, c);
  m_nEnterCommand = kCmdOk;
  m_nEscapeCommand = kCmdCancel;
  return opened;
}

void COptionsState::CreateButtons() {
  // Only the first call reads the settings. Later calls, made by full redraws through FinishDraw,
  // rebuild the controls from the values held.
  if (!m_bValuesLoaded) {
    LoadValues();
    m_bValuesLoaded = true;
  }
  MessageBoxRequest& r = g_MessageBoxRequest;
  // Only OK and Cancel are left in the request, so the base CreateButtons makes exactly these two,
  // with OK bound to Enter and Cancel to Escape.
  r.buttonKinds[0] = MessageBoxKindFromCommand(kCmdOk);
  r.buttonKinds[1] = MessageBoxKindFromCommand(kCmdCancel);
  r.buttonKinds[2] = r.buttonKinds[3] = 0;
  CMessageBoxState::CreateButtons();
  // Each pointer stays null when its control fails, and OnCommand checks the slider pointers
  // before use.
  m_pFullScreenBox = m_pOfflineBox = nullptr;
  m_pEffectsSlider = m_pMusicSlider = nullptr;
  const int left = m_nDialogLeft, top = m_nDialogTop, middle = m_nDialogLeft + m_nDialogHalfWidth;

  auto addBox = [&](int y, int reach, DWORD on, DWORD off, bool checked) -> CGameCheckBox* {
    auto* box = new CGameCheckBox();
    if (!box->InitByName(kCheckBoxId, left + kBoxX, y, static_cast<int32_t>(off), static_cast<int32_t>(on),
                         g_pMainScene, "GAME_CHECKBOXES", 0, kControlFlags) ||
        !m_guiMgr.AddControl(box, true)) {
      delete box;
      return nullptr;
    }
    // The box's rectangle grows right by reach, 100 px for full screen, so the label area beside
    // it takes the click too.
    box->SetRect(box->m_rect.left, box->m_rect.top, box->m_rect.right + reach, box->m_rect.bottom, false);
    box->SetChecked(checked ? 1 : 0);
    return box;
  };
  m_pFullScreenBox = addBox(top + kFullScreenY, kFullScreenReach, kCmdOptionsFullScreenOn, kCmdOptionsFullScreenOff,
                            m_bFullScreen);
  // When the build locks the option there is no offline box and m_pOfflineBox stays null.
  if (!g_StartupValues.noCommunicationLocked)
    m_pOfflineBox = addBox(top + kOfflineY, kOfflineReach, kCmdOptionsOfflineOn, kCmdOptionsOfflineOff, m_bStayOffline);

  auto addButton = [&](int y, const char* set, DWORD command) {
    auto* button = new CGameButton();
    if (!button->InitByName(kButtonId, middle + 1, y, static_cast<int32_t>(command), g_pMainScene, set, 0,
                            kControlFlags) ||
        !m_guiMgr.AddControl(button, true))
      delete button;
  };
  addButton(top + kAboutY, "GAME_BUTTONS_ABOUT", kCmdAbout);
  addButton(top + kClearRecordsY, "GAME_BUTTONS_CLEARRECORDS", kCmdOptionsClearRecords);

  // Without the knob image no slider is made and both slider pointers stay null. Moves then keep
  // the held volumes.
  CZekImageSet* knob = g_pMainScene && g_pMainScene->m_pImageSetMgr
                           ? g_pMainScene->m_pImageSetMgr->FindSet("GAME_SLIDERKNOB")
                           : nullptr;
  auto addSlider = [&](int32_t id, int y, DWORD press, DWORD change, DWORD release, int value) -> CGameSlider* {
    if (!knob) return nullptr;
    auto* slider = new CGameSlider();
    const int from = left + kTrackLeft, to = left + kTrackRight;
    // The track runs from left + 61 to left + 313 at height y, with values 0 to 100. With the
    // dialog's left at 300, that is 361 to 613.
    if (!slider->InitCentered(id, static_cast<int32_t>(press), static_cast<int32_t>(change),
                              static_cast<int32_t>(release), g_pMainScene, knob, from, y, to, y, 0, 100, value,
                              (from + to) / 2, y, true, g_GameMgr.GetMainWindow(), 0, 0) ||
        !m_guiMgr.AddControl(slider, true)) {
      delete slider;
      return nullptr;
    }
    return slider;
  };
  m_pEffectsSlider = addSlider(kEffectsSliderId, top + kEffectsY, kCmdOptionsEffectsClick, kCmdOptionsEffectsMove,
                               kCmdOptionsEffectsRelease, m_nEffects);
  m_pMusicSlider = addSlider(kMusicSliderId, top + kMusicY, kCmdOptionsMusicClick, kCmdOptionsMusicMove,
                             kCmdOptionsMusicRelease, m_nMusic);
}

bool COptionsState::DrawContents(bool full) { return DrawPlainContents(full); }

bool COptionsState::Draw(DWORD full) {
  // The working full-screen value follows the display's real mode, so the check box rebuilt during
  // this draw matches a mode change made elsewhere.
  m_bFullScreen = DisplayFullScreen();
  return CMessageBoxState::Draw(full);
}

void COptionsState::Apply() {
  // The offline option is written whenever it is not locked. The volumes are written only when
  // either differs from its at-open value. The display mode is toggled by a posted command only
  // when the choice differs from the mode at open.
  if (!g_StartupValues.noCommunicationLocked) g_GameOptions.noCommunication = m_bStayOffline;
  if (m_nEffects != m_nEffectsAtOpen || m_nMusic != m_nMusicAtOpen) SetVolumes(m_nEffects, m_nMusic);
  if (m_bFullScreen != m_bFullScreenAtOpen)
    PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdToggleScreen, 0);
}

void COptionsState::CloseAndPost(DWORD command, LPARAM parameter) {
  g_GameStateMgr.PopDialog();
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, command, parameter);
}

bool COptionsState::OnCommand(WORD, WORD id, LPARAM) {
  // The suspended screen is fetched before any branch pops this dialog.
  CGameState* below = g_GameStateMgr.GetSuspendedGameState();
  switch (id) {
    case kCmdOptionsFullScreenOn:
    case kCmdOptionsFullScreenOff:
      // The choice is only recorded here; Apply acts on it.
      m_bFullScreen = id == kCmdOptionsFullScreenOn;
      return true;
    case kCmdOptionsOfflineOn:
    case kCmdOptionsOfflineOff:
      m_bStayOffline = id == kCmdOptionsOfflineOn;
      return true;
    case kCmdOptionsEffectsMove:
    case kCmdOptionsEffectsRelease:
      // The effects volume is written to the global at once, so it changes live, and the release
      // plays a tick at the new level.
      if (m_pEffectsSlider) m_nEffects = ClampVolume(m_pEffectsSlider->GetValue());
      g_soundEffectsVolume = m_nEffects;
      if (id == kCmdOptionsEffectsRelease) PlayTickAt(m_nEffects);
      return true;
    case kCmdOptionsEffectsClick:
      PlaySoundCheat();
      return true;
    case kCmdOptionsMusicMove:
    case kCmdOptionsMusicRelease:
      if (m_pMusicSlider) m_nMusic = ClampVolume(m_pMusicSlider->GetValue());
      // The music is set on the bank group live. g_soundMusicVolume is not written here.
      SetMusicGroupVolume(m_nMusic);
      if (id == kCmdOptionsMusicRelease) PlayTickAt(m_nMusic);
      return true;
    case kCmdOptionsMusicClick:
      return true;
    case kCmdOk:
      // The controls get a last Update and a full draw with g_bDrawingContents set, so the pressed
      // OK shows. The screen below is then redrawn and the dialog closes, posting kCmdOptionsEnded
      // with kCmdOk.
      Apply();
      g_nDialogResult = kCmdOk;
      Update();
      g_bDrawingContents = true;
      m_guiMgr.Draw(true);
      g_bDrawingContents = false;
      if (below) below->Draw(1);
      m_bClosedByOk = true;
      CloseAndPost(kCmdOptionsEnded, kCmdOk);
      return true;
    case kCmdCancel:
      // Cancel restores the effects global and the music group from their at-open values. The
      // full-screen and offline choices are never applied.
      g_soundEffectsVolume = m_nEffectsAtOpen;
      SetMusicGroupVolume(m_nMusicAtOpen);
      g_nDialogResult = kCmdCancel;
      Update();
      if (below) below->Draw(1);
      CloseAndPost(kCmdOptionsEnded, kCmdCancel);
      return true;
    case kCmdOptionsClearRecords:
      // Closing for another box is not Cancel: what the player set here is kept as OK keeps it, since
      // nothing opens this dialog again to let it be confirmed.
      Apply();
      g_nDialogResult = kCmdOptionsClearRecords;
      Update();
      if (below) below->Draw(1);
      // The snapshot is taken before the pop, while the dialog layer still holds this dialog, so
      // the next box fades from it.
      TakeCrossFadeSnapshot();
      CloseAndPost(kCmdOptionsEnded, kCmdOptionsClearRecords);
      return true;
    case kCmdAbout:
      // Mended: the About box is a dialog of its own and cannot open while this one is open, so this one
      // closes first and then asks for it; no 42054 follows. Mended too: the ticks and volumes set before
      // About are kept as OK keeps them (only Cancel puts anything back), not dropped with the dialog.
      Apply();
      g_nDialogResult = kCmdAbout;
      Update();
      if (below) below->Draw(1);
      TakeCrossFadeSnapshot();
      // About posts kCmdAbout itself rather than kCmdOptionsEnded.
      CloseAndPost(kCmdAbout, 0);
      return true;
    default:
      return false;
  }
}
