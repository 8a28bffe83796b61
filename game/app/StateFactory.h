// State ids and their fixed names (also the names of the states' archive directories). The factory that
// turns an id into a new state object names a class of every folder, so it lies above them all
// (game/main/StateTable.cpp); the state manager reaches it through the game hooks' CreateState.
#pragma once

enum GameStateId : int {
  kStateLogo = 1,
  kStateLogo2 = 2,
  kStateTitle = 3,
  kStatePlay = 4,
  kStateMessageBox = 5,
  kStateMenu = 6,
  kStateOptions = 7,
  kStateScoreName = 8,
  kStateScores = 9,
  kStateEmailCapture = 10,
  kStateNetCheck = 12,
  kStateNoNet = 13,
  kStateSelect = 16,
  kStateLoading = 18,
  kStateNoComm = 19,
  kStateGameplay = 21,
  kStateDownload = 23,
  kStateQuit = 25,
  kStateMode = 27,
  kStatePopupTip = 28,
  kStateUserName = 29,
  kStateUserList = 30,
  kStateJoin = 34,
  kStateTellFriend = 43,
  kStateWorkingTellAFriend = 44,
  kStateGlobe = 46,
  kStateEndless = 47,
  kStateMail = 48,
  kStateLevel = 49,
  kStateTravel = 50,
  kStateLogo3 = 51,
  kStateLogo4 = 52,
  kStateLogo5 = 53,
  kStateMoreGames = 54,
};

// The five logo screens.
inline bool IsLogoState(int id) {
  return id == kStateLogo || id == kStateLogo2 || id == kStateLogo3 || id == kStateLogo4 || id == kStateLogo5;
}

// The upper-case name of a state id; "Unknown" for an id without one.
const char* GetStateName(int id);
