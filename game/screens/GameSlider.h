// The game's slider, drawn with images: its track (frame 2, when the set has one) centred on the track
// position, then its knob (frame 1) centred on the knob position, through the open dialog's painter over
// a saved copy of what lies under the control and the track.
#pragma once

#include "engine/graphics/ZekGuiSlider.h"
#include "game/screens/SavedBackground.h"

class CGameSlider : public CZekGuiSpriteSlider {
public:
  ~CGameSlider() override;

  // Releases the saved background, then the sprite slider's Init drawing with images.
  bool InitCentered(int32_t id, int32_t pressCommand, int32_t changeCommand, int32_t releaseCommand,
                    CZekScene* scene, CZekImageSet* imageSet, int32_t startX, int32_t startY, int32_t endX,
                    int32_t endY, int32_t minimum, int32_t maximum, int32_t value, int32_t trackX, int32_t trackY,
                    bool drawWithImages, HWND clipWindow, int32_t soundNumber, uint32_t flags) override;
  // Releases the saved background, then the sprite slider's Term.
  void Term() override;
  // Nothing without the dialog painter or the knob frame (false).
  bool Draw() override;

  const CSavedBackground& GetSavedBackground() const { return m_savedBackground; }

private:
  CSavedBackground m_savedBackground;
};
