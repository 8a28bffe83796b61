// The state factory's table: every state id that has a state, with its creator. It names a state class of
// the play simulation and of each screen, so it stands above the folders that hold them.
#include "game/main/StateTable.h"

#include "game/app/StateFactory.h"

#include "game/play/PlayState.h"
#include "game/screens/ConnectionDialogs.h"
#include "game/screens/EmailCaptureState.h"
#include "game/screens/EndlessState.h"
#include "game/screens/GameplayState.h"
#include "game/screens/GlobeState.h"
#include "game/screens/LevelState.h"
#include "game/screens/LoadingState.h"
#include "game/screens/MailState.h"
#include "game/screens/LogoState.h"
#include "game/screens/MenuState.h"
#include "game/screens/MessageBoxState.h"
#include "game/screens/ModeState.h"
#include "game/screens/OptionsState.h"
#include "game/screens/PopupTipState.h"
#include "game/screens/QuitState.h"
#include "game/screens/ScoreNameState.h"
#include "game/screens/ScoresState.h"
#include "game/screens/TellFriendState.h"
#include "game/screens/TitleState.h"
#include "game/screens/TravelState.h"
#include "game/screens/UserListState.h"
#include "game/screens/UserNameState.h"

namespace {

// A creator takes no arguments and returns a state made with new, so the object belongs to whoever
// receives it from CreateGameState.
typedef CGameState* (*StateCreator)();

// One creator per state class; the table below names each state id's.
CGameState* CreateLogoState() { return new CLogoState(); }
CGameState* CreateLogo2State() { return new CLogo2State(); }
CGameState* CreateTitleState() { return new CTitleState(); }
CGameState* CreatePlayState() { return new CPlayState(); }
CGameState* CreateMessageBoxState() { return new CMessageBoxState(); }
CGameState* CreateMenuState() { return new CMenuState(); }
CGameState* CreateOptionsState() { return new COptionsState(); }
CGameState* CreateScoreNameState() { return new CScoreNameState(); }
CGameState* CreateScoresState() { return new CScoresState(); }
CGameState* CreateEmailCaptureState() { return new CEmailCaptureState(); }
CGameState* CreateNetCheckState() { return new CNetCheckState(); }
CGameState* CreateNoNetState() { return new CNoNetState(); }
CGameState* CreateLoadingState() { return new CLoadingState(); }
CGameState* CreateNoCommState() { return new CNoCommState(); }
CGameState* CreateGameplayState() { return new CGameplayState(); }
CGameState* CreateQuitState() { return new CQuitState(); }
CGameState* CreateModeState() { return new CModeState(); }
CGameState* CreatePopupTipState() { return new CPopupTipState(); }
CGameState* CreateUserNameState() { return new CUserNameState(); }
CGameState* CreateUserListState() { return new CUserListState(); }
CGameState* CreateTellFriendState() { return new CTellFriendState(); }
CGameState* CreateWorkingTellAFriendState() { return new CWorkingTellAFriendState(); }
CGameState* CreateGlobeState() { return new CGlobeState(); }
CGameState* CreateEndlessState() { return new CEndlessState(); }
CGameState* CreateMailState() { return new CMailState(); }
CGameState* CreateLevelState() { return new CLevelState(); }
CGameState* CreateTravelState() { return new CTravelState(); }
CGameState* CreateLogo3State() { return new CLogo3State(); }
CGameState* CreateLogo4State() { return new CLogo4State(); }
CGameState* CreateLogo5State() { return new CLogo5State(); }
CGameState* CreateMoreGamesState() { return new CMoreGamesState(); }

// One row ties a state id to the creator that builds that id's state class.
struct StateRow {
  int id;
  StateCreator create;
};

// These 31 rows are the only ids that yield a state, and any id missing here makes CreateGameState
// return null. Lookup goes by the first row whose id matches, so the row order matters only if an
// id were listed twice: then the later row would never be reached. Several ids have classes of
// their own that differ only by the id, such as Logo and Logo2 through Logo5.
constexpr StateRow kStates[] = {
    {kStateLogo, CreateLogoState},
    {kStateLogo2, CreateLogo2State},
    {kStateTitle, CreateTitleState},
    {kStatePlay, CreatePlayState},
    {kStateMessageBox, CreateMessageBoxState},
    {kStateMenu, CreateMenuState},
    {kStateOptions, CreateOptionsState},
    {kStateScoreName, CreateScoreNameState},
    {kStateScores, CreateScoresState},
    {kStateEmailCapture, CreateEmailCaptureState},
    {kStateNetCheck, CreateNetCheckState},
    {kStateNoNet, CreateNoNetState},
    {kStateLoading, CreateLoadingState},
    {kStateNoComm, CreateNoCommState},
    {kStateGameplay, CreateGameplayState},
    {kStateQuit, CreateQuitState},
    {kStateMode, CreateModeState},
    {kStatePopupTip, CreatePopupTipState},
    {kStateUserName, CreateUserNameState},
    {kStateUserList, CreateUserListState},
    {kStateTellFriend, CreateTellFriendState},
    {kStateWorkingTellAFriend, CreateWorkingTellAFriendState},
    {kStateGlobe, CreateGlobeState},
    {kStateEndless, CreateEndlessState},
    {kStateMail, CreateMailState},
    {kStateLevel, CreateLevelState},
    {kStateTravel, CreateTravelState},
    {kStateLogo3, CreateLogo3State},
    {kStateLogo4, CreateLogo4State},
    {kStateLogo5, CreateLogo5State},
    {kStateMoreGames, CreateMoreGamesState},
};

// A linear scan of at most 31 rows that returns the first row whose id equals the argument, or
// null when none does. The table is small and fixed, so a scan is enough and no sorting has to be
// kept.
const StateRow* FindRow(int id) {
  for (const StateRow& row : kStates)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace

// The three DWORD parameters are unnamed and never read, so the state depends on the id alone; the
// wiring passes 0, 0, 0. Each call builds a new object, so two calls with kStateMenu give two
// separate CMenuState instances.
CGameState* CreateGameState(int id, DWORD, DWORD, DWORD) {
  const StateRow* row = FindRow(id);
  // An unknown id returns null without calling any creator. Otherwise the matched row's creator
  // runs, so for kStatePlay the result is a new CPlayState.
  return row ? row->create() : nullptr;
}
