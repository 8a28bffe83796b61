// The GUI controls of one screen or dialog: routes the window's mouse messages to them, tracks the pressed
// (captured) and hovered control, runs their per-frame update and draws the ones that changed. Also the
// numbered GUI sound player that controls use when it is the manager's user value.
//
// What callers may rely on:
// - At most 64 controls; the one added first is tested first.
// - A release over the captured control lets it post its command; a release elsewhere drops the capture
//   and posts nothing. A button-up the window never reported ends the press after four updates that
//   find the left mouse key up (the key that counts as left follows the swapped-buttons setting).
// - A control flagged 0x800 is removed (deleted when owned) at the next Update, at most 31 per Update.
// - Main thread only.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekGuiCtrl.h"
#include "platform/DSound.h"
#include "platform/Win32Types.h"

class CSoundBankItem;

class CZekGuiSoundPlayer {
 public:
  static constexpr int kSlots = 256;
  static constexpr int kChannels = 16;

  CZekGuiSoundPlayer() = default;
  ~CZekGuiSoundPlayer();
  CZekGuiSoundPlayer(const CZekGuiSoundPlayer&) = delete;
  CZekGuiSoundPlayer& operator=(const CZekGuiSoundPlayer&) = delete;

  // The device duplicates are made on; enabled from here on.
  void Init(LPDIRECTSOUND device);
  // Releases the duplicates; the slots are the caller's and are only forgotten.
  void Term();
  // Fills one slot with a raw buffer (not owned) or with a sound object that plays itself.
  bool SetSound(int number, LPDIRECTSOUNDBUFFER buffer);
  bool SetSoundItem(int number, CSoundBankItem* item);
  void Enable(bool enabled) { m_enabled = enabled; }
  // False when disabled, the number lies outside 0..255 or the slot is empty. A buffer already playing
  // is played again on the least recently used of 16 duplicate channels.
  bool PlayGuiSound(int number, DWORD playFlags);

 private:
  struct Channel {
    LPDIRECTSOUNDBUFFER duplicate = nullptr;
    uint32_t stamp = 0;
  };

  LPDIRECTSOUND m_pDevice = nullptr;
  LPDIRECTSOUNDBUFFER m_buffers[kSlots] = {};
  CSoundBankItem* m_items[kSlots] = {};
  Channel m_channels[kChannels];
  uint32_t m_useCounter = 0;
  bool m_enabled = false;
};

class CZekGuiMgr {
 public:
  static constexpr int kMaxControls = 64;
  static constexpr int kMaxRemovalsPerUpdate = 31;
  static constexpr int kLostReleaseUpdates = 4;

  CZekGuiMgr() = default;
  ~CZekGuiMgr() { RemoveAll(); }
  CZekGuiMgr(const CZekGuiMgr&) = delete;
  CZekGuiMgr& operator=(const CZekGuiMgr&) = delete;

  // RemoveAll, then stores the window and user value and reads which mouse key counts as left. True.
  bool Init(HWND window, CZekGuiSoundPlayer* userValue);
  // Deletes the owned controls and clears the whole manager.
  void RemoveAll();
  // False for null, a 65th control or id -1. Gives the control the manager's window when it has none,
  // and always the user value.
  bool AddControl(CZekGuiCtrl* control, bool takeOwnership);
  CZekGuiCtrl* GetFirst();
  CZekGuiCtrl* GetNext();
  CZekGuiCtrl* FindControl(int32_t id) const;
  // The first control in slot order whose rectangle holds the point (edges included).
  CZekGuiCtrl* HitTest(int32_t x, int32_t y) const;
  // False when absent. Clears the captured and hovered pointers when they name it (the last control under
  // the mouse is left); deletes it when owned.
  bool RemoveControl(CZekGuiCtrl* control);
  bool RemoveControlById(int32_t id);
  // Null drops the capture; a disabled control is refused and the old capture stays.
  void SetCapture(CZekGuiCtrl* control);
  // The number of controls whose Update answered true.
  int Update();
  // The number of dirty controls (all with force) whose Draw answered true.
  int Draw(bool force);
  bool OnMouseMove(WPARAM keys, int32_t x, int32_t y);
  bool OnLButtonDown(WPARAM keys, int32_t x, int32_t y);
  bool OnRButtonDown(WPARAM keys, int32_t x, int32_t y);
  bool OnLButtonUp(WPARAM keys, int32_t x, int32_t y);
  // Keeps the ids of the captured, hovered, last and pressed controls (0 where there is none); RestoreState
  // finds each again by id and clears the saved ids.
  void SaveState();
  void RestoreState();
  void SetOrigin(int32_t x, int32_t y) {
    m_originX = x;
    m_originY = y;
  }

  int GetCount() const { return m_count; }
  CZekGuiCtrl* GetCaptured() const { return m_pCaptured; }
  CZekGuiCtrl* GetHovered() const { return m_pHovered; }
  // Compare only: the control may have been removed since.
  const CZekGuiCtrl* GetLastUnderMouse() const { return m_pLast; }
  // The control the last left press handed to the manager landed on, a disabled one too; null when it landed
  // on none or on a click-through control, or when that control has been removed since. A control added
  // after the press is never it: a press belongs to what was under it when it was made.
  const CZekGuiCtrl* GetLastPressed() const { return m_pPressed; }
  HWND GetWindow() const { return m_hWnd; }

  // The virtual keys that count as the left and right mouse buttons (swapped when the system says so).
  static int s_leftButtonKey;
  static int s_rightButtonKey;

 private:
  CZekGuiCtrl* Press(int32_t x, int32_t y, CZekGuiCtrl** hit);

  HWND m_hWnd = nullptr;
  int m_count = 0;
  CZekGuiCtrl* m_slots[kMaxControls] = {};
  CZekGuiCtrl* m_pCaptured = nullptr;
  CZekGuiCtrl* m_pHovered = nullptr;
  CZekGuiCtrl* m_pLast = nullptr;
  // The last control's id, taken when it is set, so that a removed control is never read.
  int32_t m_lastId = 0;
  int m_iter = 0;
  int32_t m_originX = 0;
  int32_t m_originY = 0;
  CZekGuiSoundPlayer* m_pUserValue = nullptr;
  int32_t m_savedCaptured = 0;
  int32_t m_savedHovered = 0;
  int32_t m_savedLast = 0;
  CZekGuiCtrl* m_pPressed = nullptr;
  int32_t m_savedPressed = 0;
  // Consecutive updates that found a capture while the left key was up.
  int m_releaseCount = 0;
};
