// The options dialog (OPTIONS 7), opened from the title and from the in-game menu: the effects and music
// volumes on two sliders, full screen or a window, the stay-offline option (unless the build fixes it),
// the About box and clearing the local score tables. The volumes change live while a slider moves; OK
// keeps every change, Cancel puts the volumes back; About and Clear records keep them as OK does. Closing
// posts 42054 with the closing command, except for About, which closes the dialog and then posts 40007 so
// that the About box can open.
#pragma once

#include "game/screens/MessageBoxState.h"

class CGameCheckBox;
class CGameSlider;

enum OptionsCommand : DWORD {
  kCmdOptionsFullScreenOn = 42061,
  kCmdOptionsFullScreenOff = 42055,
  kCmdOptionsOfflineOn = 42163,
  kCmdOptionsOfflineOff = 42164,
  kCmdOptionsEffectsMove = 42112,
  kCmdOptionsEffectsClick = 42113,
  kCmdOptionsEffectsRelease = 42114,
  kCmdOptionsMusicMove = 42115,
  kCmdOptionsMusicClick = 42116,
  kCmdOptionsMusicRelease = 42117,
  kCmdOptionsClearRecords = 42162,
};

// When no dialog is open: the request's dim flag, then state 7 pushed. False when nothing opened.
bool ShowOptions(bool dimBehind);

class COptionsState : public CMessageBoxState {
public:
  static constexpr int kFrame = 4;
  static constexpr int kCheckBoxId = 2;
  static constexpr int kButtonId = 99;
  static constexpr int kEffectsSliderId = 3;
  static constexpr int kMusicSliderId = 4;
  // Where the controls stand, from the dialog's left (L), top (T) and centre x (M).
  static constexpr int kBoxX = 69;              // L +
  static constexpr int kFullScreenY = 138;      // T +
  static constexpr int kFullScreenReach = 100;  // click area further right
  static constexpr int kOfflineY = 163;         // T +
  static constexpr int kOfflineReach = 168;
  static constexpr int kAboutY = 180;         // M + 1, T +
  static constexpr int kClearRecordsY = 220;  // M + 1, T +
  static constexpr int kTrackLeft = 61;       // L +
  static constexpr int kTrackRight = 313;     // L +
  static constexpr int kEffectsY = 295;       // T +
  static constexpr int kMusicY = 363;         // T +

  // The values loaded, "GAME_MESSAGEBOXES" frame 4, the dialog; Enter 42032, Escape 42033.
  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void Reset() override;
  // OK and Cancel as the request's buttons, then the controls of the dialog with the values held.
  void CreateButtons() override;
  bool DrawContents(bool full) override;
  // The full-screen state read again, then drawn as every dialog.
  bool Draw(DWORD full) override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;

  // The volumes as the dialog shows them: 0..100.
  static int ClampVolume(int volume);

  int GetEffectsVolume() const { return m_nEffects; }
  int GetMusicVolume() const { return m_nMusic; }
  bool GetFullScreen() const { return m_bFullScreen; }
  bool GetStayOffline() const { return m_bStayOffline; }
  CGameCheckBox* GetFullScreenBox() const { return m_pFullScreenBox; }
  CGameCheckBox* GetOfflineBox() const { return m_pOfflineBox; }
  CGameSlider* GetEffectsSlider() const { return m_pEffectsSlider; }
  CGameSlider* GetMusicSlider() const { return m_pMusicSlider; }

private:
  void LoadValues();
  static bool DisplayFullScreen();
  // OK, About and Clear records: the stay-offline option, the volumes when either changed, the display mode
  // when it changed.
  void Apply();
  // Closes the dialog (nothing of it is touched afterwards) and posts the command with the parameter.
  void CloseAndPost(DWORD command, LPARAM parameter);

  CGameCheckBox* m_pFullScreenBox;
  CGameCheckBox* m_pOfflineBox;
  CGameSlider* m_pEffectsSlider;
  CGameSlider* m_pMusicSlider;
  int m_nEffects;
  int m_nEffectsAtOpen;
  int m_nMusic;
  int m_nMusicAtOpen;
  bool m_bFullScreen;
  bool m_bFullScreenAtOpen;
  bool m_bStayOffline;
  bool m_bClosedByOk;
  bool m_bValuesLoaded;
};
