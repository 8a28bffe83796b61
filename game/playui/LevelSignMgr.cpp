/*
 * Runs the level signs and the effects around them. The manager owns at most one sign object and a
 * showing flag. ShowSign builds the sign object and its board and speaker sprites, then locks the
 * play screen. A sign button reaches OnCommand, which either posts a command at once or stores it
 * as pending and clears the showing flag through After. Finish later posts the pending command and
 * unlocks the screen, and Update deletes the sign object once its board sprite has gone. Confetti
 * and star bursts are hidden sprites whose logic fields hold the clock time at which they start.
 */
#include "game/playui/LevelSignMgr.h"

#include <cstdio>

#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/StateFactory.h"
#include "game/app/User.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/playui/Bar.h"
#include "game/playui/LevelSign.h"
#include "game/playui/TalkTestMenu.h"
#include "platform/Win32Window.h"

// The single manager; the sign sprite logics and the play-screen view read and drive this
// instance.
CLevelSignMgr g_LevelSignMgr;

namespace {

// ChooseContinue offers the end sign when this level is passed and the end has not been shown yet.
constexpr int kLastCareerLevel = 30;
// Only a gift FindNewGift returns inside this range is marked as owned; 0 or any other value marks
// nothing.
constexpr int kFirstGift = 1, kLastGift = 8;
constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int32_t kStarFirstDelayMs = 250;
// Each star flies kStarFlightMs plus or minus kStarFlightSpreadMs, so a flight lasts 1050 to 1450
// ms.
constexpr int32_t kStarFlightMs = 1250;
constexpr int32_t kStarFlightSpreadMs = 200;
// A confetti piece starts falling 3.5 to 5.5 s after the launch.
constexpr int32_t kConfettiDelayMinMs = 3500, kConfettiDelayMaxMs = 5500;

// The confetti colours of each city (1..9); any other city takes all seven.
enum ConfettiColour { kRed, kGreen, kBlue, kYellow, kOrange, kWhite, kBlack, kColours };
// Indexed by ConfettiColour, so the order of these names must match the enum's order.
const char* const kConfettiSets[kColours] = {
    "GAME_PARTICLES_CONFETTI_RED",    "GAME_PARTICLES_CONFETTI_GREEN", "GAME_PARTICLES_CONFETTI_BLUE",
    "GAME_PARTICLES_CONFETTI_YELLOW", "GAME_PARTICLES_CONFETTI_ORANGE", "GAME_PARTICLES_CONFETTI_WHITE",
    "GAME_PARTICLES_CONFETTI_BLACK",
};
struct CityPalette {
  int count;
  ConfettiColour colours[3];
};
// Indexed by city minus 1. For example, city 3 takes the third row, {kRed, kWhite}, and picks one
// of its 2 colours at random.
const CityPalette kCityPalettes[] = {
    {3, {kRed, kWhite, kBlue}},   {3, {kRed, kWhite, kGreen}},   {2, {kRed, kWhite}},
    {3, {kRed, kYellow, kGreen}}, {3, {kRed, kYellow, kWhite}},  {3, {kGreen, kWhite, kOrange}},
    {3, {kBlack, kRed, kYellow}}, {3, {kRed, kWhite, kBlue}},    {2, {kBlue, kWhite}},
};
static_assert(sizeof(kCityPalettes) / sizeof(kCityPalettes[0]) == 9, "one palette per city 1..9");

// Null when there is no main scene or it is not initialised yet. Callers treat that as headless:
// ShowSign fails, LaunchConfetti only sets its flag, and LaunchStars does nothing.
CZekSpriteList* Sprites() {
  CZekScene* scene = g_pMainScene;
  return scene != nullptr && scene->m_initialised ? scene->m_pSpriteList : nullptr;
}

const char* PickConfettiSet(int city) {
  // Any mode other than 0 throws money instead of colours, whatever the city.
  if (g_nGameMode != 0) {
    static const char* const kMoney[] = {"GAME_PARTICLES_MONEY_FLIP1", "GAME_PARTICLES_MONEY_FLIP2",
                                         "GAME_PARTICLES_MONEY_FLIP3"};
    return kMoney[RandomRange(0, 2)];
  }
  if (city >= 1 && city <= 9) {
    const CityPalette& p = kCityPalettes[city - 1];
    return kConfettiSets[p.colours[RandomRange(0, p.count - 1)]];
  }
  return kConfettiSets[RandomRange(0, kColours - 1)];
}

}  // namespace

CLevelSignMgr::~CLevelSignMgr() { DeleteSign(); }

void CLevelSignMgr::Init() { Reset(); }

void CLevelSignMgr::Term() { Reset(); }

// Deletes the sign object and clears the four flags and values; sprites and the screen lock are
// left as they are. Init and Term both come here.
void CLevelSignMgr::Reset() {
  DeleteSign();
  m_bShowing = 0;
  m_nPendingCommand = 0;
  m_nPendingParam = 0;
  m_bConfetti = 0;
}

void CLevelSignMgr::DeleteSign() {
  // Nulling the pointer lets the destructor, Update and Reset call this again without a second
  // delete.
  delete m_pSign;
  m_pSign = nullptr;
}

int CLevelSignMgr::GetKind() const { return m_pSign != nullptr ? m_pSign->GetKind() : kSignNone; }

bool CLevelSignMgr::ShowSign(int kind, DWORD delayMs) {
  // A sign that was closed but not yet collected goes now; the one showing stays with its board.
  if (!m_bShowing) DeleteSign();
  if (kind < kSignGoals || kind > kSignEnd || m_bShowing) return false;
  int gift = 0;
  if (kind == kSignGift) {
    gift = g_CurrentUser.FindNewGift();
    // The gift is recorded in the user's gifts as soon as it is chosen, before the sign itself is
    // built.
    if (gift >= kFirstGift && gift <= kLastGift) g_CurrentUser.AllGifts[gift] = true;
  }
  // What an earlier board left while it faded out would post its command and unlock the screen under the
  // new sign.
  RemoveSignBoardSprites(true);
  m_pSign = CreateLevelSign(kind, gift);
  if (m_pSign == nullptr || !m_pSign->Init()) {
    DeleteSign();
    return false;
  }
  m_pSign->Setup();
  CZekSpriteList* list = Sprites();
  CZekSprite* board = list != nullptr ? list->CreateSprite(kSignBoardSpriteId, kSignBoardX, kSignBoardHiddenY,
                                                           kSignBoardDepth, "SignLogic", 0)
                                      : nullptr;
  // The board must have a logic because its start time is written below. Term runs here because
  // Init and Setup already succeeded. The speaker sprite is not checked.
  if (board == nullptr || board->m_pLogic == nullptr) {
    m_pSign->Term();
    DeleteSign();
    return false;
  }
  board->m_drawFlags |= kDrawHidden;
  // The board falls once the clock reaches this time. For example, with the clock at 10000 and
  // delayMs 1500, Time[0] is 11500.
  board->m_pLogic->Time[0] = static_cast<int32_t>(g_nGameClock + delayMs);
  list->CreateSprite(kSignSpeakerSpriteId, kSignBoardX + kSignSpeakerDx, kSignBoardHiddenY + kSignSpeakerDy,
                     kSignSpeakerDepth, "SignPersonLogic", 0);
  // Locked before the flag is set; Finish or Withdraw releases the lock.
  LockPlayScreen();
  m_nPendingCommand = 0;
  m_nPendingParam = 0;
  m_bShowing = 1;
  return true;
}

// Only the flag changes. The sprites, the screen lock and the pending command stay until Finish
// and Update act.
void CLevelSignMgr::Close() { m_bShowing = 0; }

void CLevelSignMgr::CloseNow() {
  if (!m_bShowing) return;
  // Finish posts the pending command and unlocks the screen before the sprites and the sign object
  // go.
  Finish();
  RemoveSignBoardSprites(true);
  m_bShowing = 0;
  DeleteSign();
}

void CLevelSignMgr::Withdraw() {
  // The pending command is dropped first, so nothing gets posted for the level being left.
  m_nPendingCommand = 0;
  m_nPendingParam = 0;
  RemoveSignBoardSprites(true);
  // The screen is unlocked only while the showing flag is still set.
  if (m_bShowing) UnlockPlayScreen();
  m_bShowing = 0;
  DeleteSign();
}

void CLevelSignMgr::Finish() {
  if (m_nPendingCommand != 0) {
    // The command is copied and cleared before it is posted, so a second Finish posts nothing.
    const WORD command = m_nPendingCommand;
    const LPARAM parameter = m_nPendingParam;
    m_nPendingCommand = 0;
    m_nPendingParam = 0;
    PostNow(command, parameter);
  }
  UnlockPlayScreen();
  if (IsSignTalkTestOpen()) {
    RemoveSpritesById(kSignRatingStarsSpriteId, true);
    RemoveSpritesById(kSignHintArrowSpriteId, true);
  }
}

void CLevelSignMgr::Update() {
  // The object outlives Close until the board sprite has disappeared, because the board's logic
  // still reads the manager while it fades out.
  if (!m_bShowing && m_pSign != nullptr && !SpriteIdExists(kSignBoardSpriteId)) DeleteSign();
}

void CLevelSignMgr::SetPending(WORD command, LPARAM parameter) {
  m_nPendingCommand = command;
  m_nPendingParam = parameter;
}

void CLevelSignMgr::After(WORD command, LPARAM parameter) {
  SetPending(command, parameter);
  Close();
}

void CLevelSignMgr::PostNow(WORD command, LPARAM parameter) const {
  // Queues WM_COMMAND to the main window with the command as wParam. The queue delivers it later,
  // not during this call.
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, command, parameter);
}

void CLevelSignMgr::ChooseContinue(bool endTest, WORD* command, LPARAM* parameter) const {
  const CUser& user = g_CurrentUser;
  *parameter = 0;
  // With endTest set, passing level 30 before the end has been shown leads to the end sign, and so
  // does a campaign of all-perfect levels before the expert sign. Otherwise a new gift outside the
  // tutorial leads to the gift sign. Otherwise the game goes to the next level, by way of the
  // globe when g_bToGlobe is set. The parameter is always 0.
  if (endTest && ((user.AreAllLevelsPerfect() && !user.IsExpertShown()) ||
                  (g_nCurrentLevel == kLastCareerLevel && !user.IsEndShown()))) {
    *command = kCmdShowEndSign;
  } else if (!CLevelMgr::IsTutorialLevel() && user.FindNewGift() != 0) {
    *command = kCmdShowGiftSign;
  } else {
    *command = g_bToGlobe ? kCmdNextLevelToGlobe : kCmdNextLevel;
  }
}

bool CLevelSignMgr::OnCommand(WORD command) {
  // Every command in 19501..19599 is claimed, so no other handler sees it, even with no sign
  // showing.
  if (command < kCmdSignFirst || command > kCmdSignLast) return false;
  // A second press in the same frame (the goals sign's click and its button) finds the sign closed.
  if (!m_bShowing) return true;
  // With the talk-test menu open, any sign command only closes the sign.
  if (IsSignTalkTestOpen()) {
    Close();
    return true;
  }
  WORD next = 0;
  LPARAM parameter = 0;
  switch (command) {
    case kCmdSignGoalsContinue:
      After(kCmdPlayJumpSubState, kSubTutorialSetup);
      break;
    case kCmdSignPassedContinue:
    case kCmdSignEndContinue:
      if (g_nGameMode == 1) {
        After(kCmdPlayLevelEnd, 0);
      } else if (g_nGameMode == 0) {
        // Only the passed sign runs the end test. The end sign's own Continue skips it, so it
        // cannot lead back to itself.
        ChooseContinue(command == kCmdSignPassedContinue, &next, &parameter);
        After(next, parameter);
      } else {
        Close();
      }
      break;
    case kCmdSignToGlobe:
    case kCmdSignToGlobeToo:
      // These cases post at once and leave the sign showing; the same holds for Quit and Passport.
      PostNow(kCmdNextLevelBetween, 0);
      break;
    case kCmdSignGiftContinue:
      After(g_bToGlobe ? kCmdNextLevelToGlobe : kCmdNextLevel, 0);
      break;
    case kCmdSignReplay:
      FadeMusicVolume(100, 5000);
      After(kCmdPlayJumpSubState, kSubReset);
      break;
    case kCmdSignQuit:
      PostNow(kCmdPlayQuitDialog, 0);
      break;
    case kCmdSignRatingContinue:
      After(kCmdNextLevelToGlobe, 0);
      break;
    case kCmdSignPassport:
      PostNow(kCmdPlayLevelDialog, 0);
      break;
    case kCmdSignTitle:
      After(kCmdChangeState, kStateTitle);
      break;
    default:
      break;
  }
  return true;
}

// --- Confetti and stars -------------------------------------------------------------------------------

bool CLevelSignMgr::LaunchConfetti() {
  // The flag is set even when headless, so every later launch is refused until ClearConfetti.
  if (m_bConfetti) return false;
  m_bConfetti = 1;
  CZekSpriteList* list = Sprites();
  if (list == nullptr) return true;
  const int city = g_LevelMgr.GetParams().city;
  const int pieces = g_nGameMode != 0 ? kConfettiPiecesCasual : kConfettiPieces;
  for (int i = 0; i < pieces; ++i) {
    // Each piece starts hidden 100 px above the screen at a random x from 1 to 1023, with its own
    // colour and start time.
    const int x = RandomRange(1, kScreenWidth - 1);
    const char* set = PickConfettiSet(city);
    const int32_t start =
        ClockAdd(static_cast<int32_t>(g_nGameClock), RandomRange(kConfettiDelayMinMs, kConfettiDelayMaxMs));
    CZekSprite* piece = list->CreateSprite(kSignConfettiSpriteId, x, -100, kSignConfettiDepth, "SignConfettiLogic", 0);
    if (piece == nullptr || piece->m_pLogic == nullptr) continue;
    piece->SetImageSetFirstFrame(set);
    piece->m_drawFlags |= kDrawHidden;
    piece->m_pLogic->Time[0] = start;
  }
  return true;
}

void CLevelSignMgr::ClearConfetti(bool removeSprites) {
  // Without removeSprites, the pieces already launched stay and are left to their logic.
  m_bConfetti = 0;
  if (removeSprites) RemoveSpritesById(kSignConfettiSpriteId, true);
}

bool CLevelSignMgr::IsConfettiFalling() const { return SpriteIdExists(kSignConfettiSpriteId); }

void CLevelSignMgr::LaunchStars(int count) {
  // The launch sound plays even when no star can be made.
  PlaySoundStarBurstLaunch();
  CZekSpriteList* list = Sprites();
  if (list == nullptr || count <= 0) return;
  int32_t start = ClockAdd(static_cast<int32_t>(g_nGameClock), kStarFirstDelayMs);
  for (int pair = 0; pair < count; ++pair) {
    // count pairs make 2 × count stars. After each star, the next one's start moves on by 150 to
    // 300 ms.
    for (int side = 0; side < 2; ++side) {
      // The left corner's star heads for the right half and the right corner's for the left, so the two
      // paths cross.
      const int fromX = side == 0 ? 0 : kScreenWidth - 1;
      const int fromY = kScreenHeight - 1;
      const int toX = side == 0 ? RandomRange(kScreenWidth / 2, kScreenWidth - 1) : RandomRange(0, kScreenWidth / 2 - 1);
      const int toY = RandomRange(0, kScreenHeight - 1);
      char set[40];
      // Makes a set name ending in 01 or 02; it fits within 40 bytes.
      std::snprintf(set, sizeof(set), "GAME_PARTICLES_STARS_BIGSTAR0%i", RandomRange(1, 2));
      CZekSprite* star = list->CreateSprite(kStarBurstSpriteId, fromX, fromY, kStarBurstDepth, "SignStarBurstLogic", 0);
      if (star != nullptr && star->m_pLogic != nullptr) {
        star->SetImageSetFirstFrame(set);
        star->m_drawFlags |= kDrawHidden;
        CZekLogic* l = star->m_pLogic;
        l->Time[0] = start;
        // The flight ends 1050 to 1450 ms after its own start.
        l->Time[1] = ClockAdd(start, kStarFlightMs + RandomRange(-kStarFlightSpreadMs, kStarFlightSpreadMs));
        l->Param[0] = fromX;
        l->Param[1] = fromY;
        l->Param[2] = toX;
        l->Param[3] = toY;
      }
      start = ClockAdd(start, RandomRange(150, 300));
    }
  }
}

// Reads and writes nothing and leaves the cursor where it is.
bool CLevelSignMgr::SaveLoad(CSnapshotCursor&) const { return true; }

// --- Shared helpers -----------------------------------------------------------------------------------

void RemoveSignBoardSprites(bool all) {
  if (CZekGuiMgr* gui = GetSignGuiMgr()) {
    // Removes controls only for 19501..19511, the commands the buttons use, not the whole sign
    // range.
    for (int command = kCmdSignFirst; command <= kCmdSignEndContinue; ++command) gui->RemoveControlById(command);
  }
  for (int32_t id : {kSignBoardSpriteId, kSignSpeakerSpriteId, kSignBlinkSpriteId}) RemoveSpritesById(id, true);
  if (all) {
    RemoveSpritesById(kSignRatingStarsSpriteId, true);
    RemoveSpritesById(kSignHintArrowSpriteId, true);
  }
}

CZekGuiMgr* GetSignGuiMgr() {
  // Assumes g_pPlayState is a CPlayState; returns null when it is null.
  auto* state = static_cast<CPlayState*>(g_pPlayState);
  return state != nullptr ? state->GetGuiMgr() : nullptr;
}

bool IsSignTalkTestOpen() { return g_TalkTestMenu.IsOpen(); }
