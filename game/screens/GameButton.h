// The game's image push button: frames 1 normal, 2 pressed, 3 disabled, 4 hovered or in the shown phase
// of its highlight; drawn through the open dialog's painter over a saved copy of what lies under it.
#pragma once

#include "engine/graphics/ZekGuiButton.h"
#include "game/screens/SavedBackground.h"

class CGameButton : public CZekGuiImageButton {
public:
  // Frame 2 while pressed (the highlight then ends), else 4 while hovered or while the highlight shows
  // its frame (a highlighted button in its other phase shows 1), else 1; 3 whenever disabled.
  int PickFrame();
  // Nothing without the dialog painter or the frame (false).
  bool Draw() override;
  void Term() override;

  const CSavedBackground& GetSavedBackground() const { return m_savedBackground; }

private:
  CSavedBackground m_savedBackground;
};
