// The game's image check box: as the game's button, with frame 2 while checked; hovering leaves its
// frame alone (frame 4 shows only in the highlight's shown phase).
#pragma once

#include "engine/graphics/ZekGuiToggleButton.h"
#include "game/screens/SavedBackground.h"

class CGameCheckBox : public CZekGuiImageToggleButton {
public:
  // 3 when disabled; 2 while checked (the highlight then ends); 4 in the highlight's shown phase; else 1.
  int PickFrame();
  bool Draw() override;
  void Term() override;

  const CSavedBackground& GetSavedBackground() const { return m_savedBackground; }

private:
  CSavedBackground m_savedBackground;
};
