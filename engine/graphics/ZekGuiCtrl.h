// The base of the engine's GUI controls: a rectangle in window coordinates (edges included), flags, an id,
// the window that receives its commands, the manager's user value (a numbered sound player or null) and an
// attention flash. Controls are held and fed with mouse input by a CZekGuiMgr.
//
// What callers may rely on:
// - Mouse positions handed to a control are relative to its top-left corner.
// - Destroying a control runs its Term, so a control never outlives what it set up (sprites, logics).
// - The flash step counts GetTickCount time in steps of at most 100 ms.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CZekGuiSoundPlayer;

// Control flags.
enum : uint32_t {
  kGuiCaptured = 0x1,
  kGuiOwned = 0x2,
  kGuiDirty = 0x4,
  kGuiDisabled = 0x8,
  kGuiStayChecked = 0x10,
  kGuiHighlight = 0x40,
  kGuiHoverable = 0x80,
  kGuiHovered = 0x100,
  kGuiKeepHover = 0x200,
  kGuiClickThrough = 0x400,
  kGuiRemoveAtUpdate = 0x800,
  kGuiFadeIn = 0x1000,
  kGuiFadeOutRemove = 0x2000,
};

class CZekGuiCtrl {
 public:
  CZekGuiCtrl() = default;
  virtual ~CZekGuiCtrl();
  CZekGuiCtrl(const CZekGuiCtrl&) = delete;
  CZekGuiCtrl& operator=(const CZekGuiCtrl&) = delete;

  // Stores id, rectangle, sound number and flags, marks the control dirty, clears the flash and records
  // GetTickCount; the centre is the middle of the rectangle (integer halves).
  virtual bool Init(int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t soundNumber,
                    uint32_t flags);
  // Runs Reset.
  virtual void Term();
  // Id -1, rectangle and centre -1, flags 0; window, user value, sound and flash cleared.
  virtual void Reset();
  // A hoverable control becomes hovered and dirty and answers true; others answer false.
  virtual bool OnMouseMove(WPARAM keys, int32_t x, int32_t y);
  virtual bool OnLButtonDown(WPARAM keys, int32_t x, int32_t y);
  virtual bool OnRButtonDown(WPARAM keys, int32_t x, int32_t y);
  virtual bool OnLButtonUp(WPARAM keys, int32_t x, int32_t y);
  // Never called by the manager; they answer false.
  virtual bool OnRButtonUp(WPARAM keys, int32_t x, int32_t y);
  virtual bool OnLButtonDblClk(WPARAM keys, int32_t x, int32_t y);
  virtual bool OnKeyDown(WPARAM key, LPARAM data);
  // Marks the control dirty.
  virtual void SetPressed(bool pressed);
  // The flash step; true.
  virtual bool Update();
  // True when something was drawn; the base draws nothing.
  virtual bool Draw();
  // A hover answers true without sound; a click plays the sound number through the user value's player.
  // False without a player or a sound number.
  virtual bool PlaySound(bool isHover);

  void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool recentre);
  // Moves the centre; with moveRect the rectangle is shifted by the same offset.
  void MoveCentre(int32_t x, int32_t y, bool moveRect);
  // Highlight phases of `period` ms for `duration` ms.
  void Flash(uint32_t duration, uint32_t period);
  // PostMessageA to the control's window; false without one.
  bool PostCommand(UINT message, WPARAM wParam, LPARAM lParam);
  bool Contains(int32_t x, int32_t y) const {
    return x >= m_rect.left && x <= m_rect.right && y >= m_rect.top && y <= m_rect.bottom;
  }
  bool IsFlashing() const { return m_flashRemaining > 0; }

  int32_t m_id = -1;
  uint32_t m_flags = 0;
  RECT m_rect{-1, -1, -1, -1};
  int32_t m_centreX = -1;
  int32_t m_centreY = -1;
  HWND m_hWnd = nullptr;
  CZekGuiSoundPlayer* m_pUserValue = nullptr;
  int32_t m_soundNumber = 0;
  uint32_t m_flashRemaining = 0;
  uint32_t m_flashPeriod = 0;
  uint32_t m_flashNextChange = 0;
  DWORD m_flashLastTick = 0;
};
