// The screen's visible surface: the primary image starts the display device on the scene's window, holds
// the primary surface (a flip chain in full screen) and presents frames onto it.
//
// What callers may rely on:
// - Create leaves a code in the scene (33001/33002/33004/33005 for the display manager's 1001/1002/
//   1004/1005, 3001 for another device failure, 3002 for a missing or invalid primary surface).
// - The surface belongs to the display manager; Term only forgets it.
// - Windowed presentation copies onto the window's client area in screen coordinates; full screen flips.
#pragma once

#include "engine/graphics/ZekElement.h"
#include "platform/Win32Types.h"

class CDirSurf;
class CZekImage;

class CZekImageBase : public CZekElement {
 public:
  const char* GetRuntimeClass() const override { return "CZekImageBase"; }
  bool IsValid() const override { return m_width > 0 && CZekElement::IsValid(); }
  void Term() override { m_width = 0; }
  int GetType() const override { return kZekElementImageBase; }
  // Width and height at least 1; sets the bounds.
  virtual bool SetSize(int width, int height, int depth);
  // As SetSize, and the depth must be 8, 16, 24 or 32.
  virtual bool SetSizeChecked(int width, int height, int depth);

  int m_width = 0;
  int m_height = 0;
  int m_depth = 0;
  RECT m_rect{0, 0, 0, 0};
  CDirSurf* m_pSurface = nullptr;
};

class CZekPrimaryImage : public CZekImageBase {
 public:
  const char* GetRuntimeClass() const override { return "CZekPrimaryImage"; }
  bool IsValid() const override { return m_pSurface != nullptr && CZekImageBase::IsValid(); }
  void Term() override;
  int GetType() const override { return kZekElementPrimaryImage; }

  // The display's cooperative level: DDSCL_NORMAL in a window; exclusive full screen, with mode X at a
  // width of 320 or less.
  static DWORD CooperativeFlags(bool windowed, int width);
  bool Create(int width, int height, int depth);
  bool ChangeMode(int width, int height, int depth);
  // One frame: the flip in full screen, the back buffer onto the client area in a window.
  void Present();
  void ShowImage(CZekImage* image);
  void PresentRect(CZekImage* image, const RECT* rect);
  bool RestorePrimary();

 private:
  bool Windowed() const;
  // The client area in screen coordinates; false without a window.
  bool ClientScreenRect(RECT* rect) const;
  int BackBufferCount() const;
};
