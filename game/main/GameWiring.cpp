#include "game/main/GameWiring.h"

#include "game/app/GameHooks.h"
#include "game/main/StateTable.h"
#include "game/play/HouseImageMgr.h"
#include "game/play/PlayModules.h"
#include "game/play/PlayState.h"
#include "game/play/PlayView.h"
#include "game/play/PlotActions.h"
#include "game/playui/PlayScreenModules.h"
#include "game/playui/PlayScreenView.h"
#include "game/screens/ConnectionDialogs.h"
#include "game/screens/EmailCaptureState.h"
#include "game/screens/GameplayState.h"
#include "game/screens/MailState.h"
#include "game/screens/OptionsState.h"
#include "game/screens/PopupTipState.h"
#include "game/screens/QuitState.h"
#include "game/screens/ScreenTransition.h"

void WireGame() {
  // Start-up and the state of each id.
  g_GameHooks.StartUp = RunGameStartup;
  g_GameHooks.CreateState = [](int id) { return CreateGameState(id, 0, 0, 0); };

  // The dialogs and screens the game manager's commands, the play and the play screen open.
  g_GameHooks.ShowOptions = ShowOptions;
  g_GameHooks.OpenQuitDialog = OpenQuitDialog;
  g_GameHooks.ShowGameplayHelp = ShowGameplayHelp;
  g_GameHooks.ShowPopupTip = ShowPopupTip;
  g_GameHooks.ShowEmailSignUp = ShowEmailSignUp;
  g_GameHooks.PostEmailSignUp = PostEmailSignUp;
  g_GameHooks.PollEmailSignUp = PollEmailSignUp;
  g_GameHooks.OpenWebLink = OpenWebLink;
  g_GameHooks.LaunchWebLink = LaunchWebLink;
  g_GameHooks.LaunchWebLinkOnCommand = LaunchWebLinkOnCommand;
  g_GameHooks.PlayScreenTransition = [](DWORD durationMs) { PlayScreenTransition(durationMs); };
  g_GameHooks.HandleMailCommand = HandleMailCommand;

  // The play's house pictures, which the screen mode and shut-down reach, and the cheat's demolition.
  g_GameHooks.RecreateHouseImages = [] { g_HouseImageMgr.RecreateImageSets(); };
  g_GameHooks.RestoreHouseImages = [] { g_HouseImageMgr.RestoreImageSets(); };
  g_GameHooks.ReleaseHouseImages = [] { g_HouseImageMgr.Term(); };
  g_GameHooks.DemolishRandomPlayerBuilding = DemolishRandomPlayerBuilding;
  g_GameHooks.ProfileSwitched = ForgetCareerPlace;

  // What the play tells the play screen, and the play screen's modules in the play's orders.
  SetPlayView(&PlayScreenView());
  SetPlayScreenModules(PlayScreenModules());
}
