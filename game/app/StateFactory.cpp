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

struct StateRow {
  int id;
  const char* name;
  StateCreator create;  // null: the name exists, no state does
};

constexpr StateRow kStates[] = {
    {kStateLogo, "LOGO", CreateLogoState},
    {kStateLogo2, "LOGO2", CreateLogo2State},
    {kStateTitle, "TITLE", CreateTitleState},
    {kStatePlay, "PLAY", CreatePlayState},
    {kStateMessageBox, "MESSAGEBOX", CreateMessageBoxState},
    {kStateMenu, "MENU", CreateMenuState},
    {kStateOptions, "OPTIONS", CreateOptionsState},
    {kStateScoreName, "SCORENAME", CreateScoreNameState},
    {kStateScores, "SCORES", CreateScoresState},
    {kStateEmailCapture, "EMAILCAPTURE", CreateEmailCaptureState},
    {kStateNetCheck, "NETCHECK", CreateNetCheckState},
    {kStateNoNet, "NONET", CreateNoNetState},
    {kStateSelect, "SELECT", nullptr},
    {kStateLoading, "LOADING", CreateLoadingState},
    {kStateNoComm, "NOCOMM", CreateNoCommState},
    {kStateGameplay, "GAMEPLAY", CreateGameplayState},
    {kStateDownload, "DOWNLOAD", nullptr},
    {kStateQuit, "QUIT", CreateQuitState},
    {kStateMode, "MODE", CreateModeState},
    {kStatePopupTip, "POPUPTIP", CreatePopupTipState},
    {kStateUserName, "USERNAME", CreateUserNameState},
    {kStateUserList, "USERLIST", CreateUserListState},
    {kStateJoin, "JOIN", nullptr},
    {kStateTellFriend, "TELLFRIEND", CreateTellFriendState},
    {kStateWorkingTellAFriend, "WORKINGTELLAFRIEND", CreateWorkingTellAFriendState},
    {kStateGlobe, "GLOBE", CreateGlobeState},
    {kStateEndless, "ENDLESS", CreateEndlessState},
    {kStateMail, "MAIL", CreateMailState},
    {kStateLevel, "LEVEL", CreateLevelState},
    {kStateTravel, "TRAVEL", CreateTravelState},
    {kStateLogo3, "LOGO3", CreateLogo3State},
    {kStateLogo4, "LOGO4", CreateLogo4State},
    {kStateLogo5, "LOGO5", CreateLogo5State},
    {kStateMoreGames, "MOREGAMES", CreateMoreGamesState},
};

const StateRow* FindRow(int id) {
  for (const StateRow& row : kStates)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace

const char* GetStateName(int id) {
  const StateRow* row = FindRow(id);
  return row ? row->name : "Unknown";
}

CGameState* CreateGameState(int id, DWORD a, DWORD b, DWORD c) {
  const StateRow* row = FindRow(id);
  return row && row->create ? row->create() : nullptr;
}
