// A copy of the picture under a game control, so that the control can draw itself again on a dialog
// without the dialog being drawn again: the copy is put back, then the control's frame goes over it.
#pragma once

class CDirSurf;
class DDrawMgr;

class CSavedBackground {
public:
  CSavedBackground() = default;
  ~CSavedBackground() { Release(); }
  CSavedBackground(const CSavedBackground&) = delete;
  CSavedBackground& operator=(const CSavedBackground&) = delete;

  // Deletes the copy; the next Put makes a new one.
  void Release();
  // The area (left, top, width × height; the part outside the surface is left out) of the surface: put
  // back from the copy when the copy is usable, else copied into a new one. A copy is usable while it was
  // taken at the same place and size, from a surface with the same alpha-plane use, is of the back
  // buffer's pixel format and is not lost; an unusable one is dropped first. Pixels and, for a surface
  // with an alpha plane, the plane are copied straight, never blended. True when the copy was put back.
  bool Put(CDirSurf* surface, int left, int top, int width, int height);

  CDirSurf* GetSurface() const { return m_pSurface; }
  // Copies made so far.
  int GetMadeCount() const { return m_nMade; }

private:
  bool Usable(CDirSurf* surface, int left, int top, int width, int height) const;

  CDirSurf* m_pSurface = nullptr;
  DDrawMgr* m_pMgr = nullptr;
  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nMade = 0;
};

class CZekImageSet;

// How the game's button and check box draw: nothing without the dialog painter or the frame; the saved
// background is dropped while a dialog draws its contents, then put back (or taken) under the frame's
// rectangle centred on (cx, cy), and the frame is drawn centred there through the painter. True when
// the frame was drawn.
bool DrawFrameOverSavedBackground(CSavedBackground* saved, CZekImageSet* set, int frame, int cx, int cy);
