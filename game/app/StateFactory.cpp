/*
 * Turns a state id into its fixed upper-case name by searching one constant table.
 */
#include "game/app/StateFactory.h"

namespace {

struct StateName {
  int id;
  const char* name;
};

// One row for each of the 34 GameStateId values; a value added to the enum without a row here is
// named "Unknown".
constexpr StateName kStateNames[] = {
    {kStateLogo, "LOGO"},
    {kStateLogo2, "LOGO2"},
    {kStateTitle, "TITLE"},
    {kStatePlay, "PLAY"},
    {kStateMessageBox, "MESSAGEBOX"},
    {kStateMenu, "MENU"},
    {kStateOptions, "OPTIONS"},
    {kStateScoreName, "SCORENAME"},
    {kStateScores, "SCORES"},
    {kStateEmailCapture, "EMAILCAPTURE"},
    {kStateNetCheck, "NETCHECK"},
    {kStateNoNet, "NONET"},
    {kStateSelect, "SELECT"},
    {kStateLoading, "LOADING"},
    {kStateNoComm, "NOCOMM"},
    {kStateGameplay, "GAMEPLAY"},
    {kStateDownload, "DOWNLOAD"},
    {kStateQuit, "QUIT"},
    {kStateMode, "MODE"},
    {kStatePopupTip, "POPUPTIP"},
    {kStateUserName, "USERNAME"},
    {kStateUserList, "USERLIST"},
    {kStateJoin, "JOIN"},
    {kStateTellFriend, "TELLFRIEND"},
    {kStateWorkingTellAFriend, "WORKINGTELLAFRIEND"},
    {kStateGlobe, "GLOBE"},
    {kStateEndless, "ENDLESS"},
    {kStateMail, "MAIL"},
    {kStateLevel, "LEVEL"},
    {kStateTravel, "TRAVEL"},
    {kStateLogo3, "LOGO3"},
    {kStateLogo4, "LOGO4"},
    {kStateLogo5, "LOGO5"},
    {kStateMoreGames, "MOREGAMES"},
};

}  // namespace

// Linear search, first match wins; ids in the enum's gaps, such as 0 or 11, fall through to
// "Unknown".
const char* GetStateName(int id) {
  for (const StateName& row : kStateNames)
    if (row.id == id) return row.name;
  return "Unknown";
}
