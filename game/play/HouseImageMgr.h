// The house image manager: the pictures of the houses on the map. Stand-in until the play simulation's
// house images arrive: it holds nothing, so starting and ending it do nothing.
#pragma once

class CHouseImageMgr {
public:
  // Stand-in: always true.
  bool Init();
  // Stand-in: nothing to release.
  void Term();
};

extern CHouseImageMgr g_HouseImageMgr;
