// The logo screens (LOGO 1, LOGO2 2, LOGO3 51, LOGO4 52, LOGO5 53): each shows its full-screen picture
// revealed by the box-grow transition for 2200 ms, then changes to the next logo of the chain or to the
// title. Space, Escape or a left click move on at once; every other key is taken and ignored.
//
// One class serves all five ids: the id picks the picture and the next state. The change is asked for
// by posting WM_COMMAND 42023 with the next id, once; until it comes back the screen may see more
// frames, keys and clicks.
#pragma once

#include "game/app/GameState.h"

class CLogoState : public CGameState {
public:
  static constexpr DWORD kShowMs = 2200;
  static constexpr DWORD kTransitionMs = 650;

  CLogoState();
  // The state's Init, the picture drawn into the background and the back buffer, the box grow, the next
  // state chosen and the end time set 2200 ms from now (tick count). A missing picture draws nothing.
  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void Term() override;
  void Reset() override;
  // Posts the change once the tick count reaches the end time.
  bool Update() override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  // The picture from the background onto the back buffer, presented unless full is set.
  bool Draw(DWORD full) override;

  // The state after the logo of this id: the next logo when its build key (DO_LOGO_2 .. DO_LOGO_5) is on,
  // else the title; the title for LOGO5 and for any other id.
  static int NextStateAfter(int id);
  // The picture of a logo id ("Logo", "Logo2" .. "Logo5"); null for another id.
  static const char* PictureOf(int id);

  int GetNextState() const { return m_nNextState; }
  DWORD GetEndTime() const { return m_nEndTime; }

private:
  void MoveOn();

  int m_nNextState;
  DWORD m_nEndTime;
  bool m_bPosted;
};

// The names of the other four logo screens; they behave as CLogoState does.
class CLogo2State : public CLogoState {};
class CLogo3State : public CLogoState {};
class CLogo4State : public CLogoState {};
class CLogo5State : public CLogoState {};
