// The level signs: the big board that drops onto the play screen at the milestones of a level (the goals
// at a career level's start, the result when it is failed or passed, a gift, the city's rating and the end
// of the campaign), with the mayor's line, his blinking portrait and one to three buttons. While a sign
// shows, the play screen is locked; a button closes the sign and the command it chose is posted to the play
// state once the board has gone. Beside the signs live the confetti of a passed level and the star bursts.
//
// What callers may rely on:
// - One sign at a time: ShowSign is refused while one shows. Times are the game clock (g_nGameClock).
// - Sign commands (19501..19599) are always taken by OnCommand; with no sign showing they do nothing.
// - Signs are not saved: SaveLoad writes and reads nothing, so a game saved under a sign loads without it.
// - Headless (no main scene or no registered sign logics) a sign cannot show: ShowSign answers false.
#pragma once

#include <cstdint>

#include "game/play/PlayView.h"  // the sign kinds (LevelSignKind)
#include "platform/Win32Types.h"

class CLevelSign;
class CSnapshotCursor;
class CZekSprite;

// The commands of the signs' buttons.
enum LevelSignCommand : WORD {
  kCmdSignFirst = 19501,
  kCmdSignGoalsContinue = 19501,
  kCmdSignPassedContinue = 19502,
  kCmdSignToGlobe = 19503,
  kCmdSignGiftContinue = 19504,
  kCmdSignToGlobeToo = 19505,
  kCmdSignReplay = 19506,
  kCmdSignQuit = 19507,
  kCmdSignRatingContinue = 19508,
  kCmdSignPassport = 19509,
  kCmdSignTitle = 19510,
  kCmdSignEndContinue = 19511,
  kCmdSignLast = 19599,
};

// Sprite ids and depths of the signs.
enum : int32_t {
  kSignBoardSpriteId = 5801,
  kSignSpeakerSpriteId = 5802,
  kSignBlinkSpriteId = 5803,
  kSignConfettiSpriteId = 5806,
  kSignRatingStarsSpriteId = 16402,
  kStarBurstSpriteId = 201,
  kSignSplashSpriteId = 1701,
  kSignHintArrowSpriteId = 1305,
};
constexpr int32_t kSignBoardDepth = 9000;
constexpr int32_t kSignRatingStarsDepth = 9001;
constexpr int32_t kSignSpeakerDepth = 9010;
constexpr int32_t kSignBlinkDepth = 9011;
constexpr int32_t kSignButtonDepth = 9020;
constexpr int32_t kSignSplashDepth = 9030;
constexpr int32_t kSignHintArrowDepth = 9100;
constexpr int32_t kSignConfettiDepth = 8000;
constexpr int32_t kStarBurstDepth = 1890;

// Where the board rests (its centre) and where it waits before it falls.
constexpr int32_t kSignBoardX = 512;
constexpr int32_t kSignBoardRestY = 315;
constexpr int32_t kSignBoardHiddenY = -600;
// Buttons follow the board this far below its centre; the speaker sits at this offset from it.
constexpr int32_t kSignButtonDy = 235;
constexpr int32_t kSignSpeakerDx = 247;
constexpr int32_t kSignSpeakerDy = -70;
// The rating stars' place when the board rests.
constexpr int32_t kSignRatingX = 505;
constexpr int32_t kSignRatingY = 467;

// Board timing (ms): the path starts this long after the fall step and lasts the fall; the board rests this
// long after the fall; the gift sign waits, then fades in; every board fades out at the end.
constexpr int32_t kSignFallLeadMs = 400;
constexpr int32_t kSignFallMs = 2500;
constexpr int32_t kSignSettleMs = 200;
constexpr int32_t kSignGiftWaitMs = 500;
constexpr int32_t kSignGiftFadeInMs = 1000;
constexpr int32_t kSignFadeOutMs = 300;

// Confetti: pieces per launch (career, casual).
constexpr int kConfettiPieces = 120;
constexpr int kConfettiPiecesCasual = 60;

class CLevelSignMgr {
public:
  CLevelSignMgr() = default;
  ~CLevelSignMgr();
  CLevelSignMgr(const CLevelSignMgr&) = delete;
  CLevelSignMgr& operator=(const CLevelSignMgr&) = delete;

  // Clears the manager (no sign object is kept).
  void Init();
  // Deletes the sign object and clears the manager.
  void Term();
  // Clears the five fields (showing, sign, pending command and parameter, confetti) without deleting.
  void Reset();

  // Kind 1..6 after delayMs of game clock (the board waits hidden until then). False for another kind,
  // while a sign shows, or when the sign's start or its board fails (an old sign object is deleted
  // whatever the answer).
  bool ShowSign(int kind, DWORD delayMs);
  // Clears showing: the board fades out and then posts the pending command.
  void Close();
  // While showing: ends the sign at once (Finish, board, sign object, rating stars and hint arrows gone).
  void CloseNow();
  // The sign of a level being left goes with it, shown or fading: board, buttons, stars, arrows and sign
  // object at once, the screen unlocked when it held it, and its pending command dropped (it would lead on
  // from a level no longer played).
  void Withdraw();
  // Posts the pending command (with its parameter) once and clears it; unlocks the play screen.
  void Finish();
  // Per frame: once the sign is closed and its board gone, the sign object goes.
  void Update();
  // 19501..19599: true (acting only while a sign shows); false for other commands.
  bool OnCommand(WORD command);
  // The command posted once the sign has gone (what a button chose, or what another screen handed on).
  void SetPending(WORD command, LPARAM parameter);

  // The current sign's kind, 0 without one.
  int GetKind() const;
  CLevelSign* GetSign() const { return m_pSign; }
  bool IsShowing() const { return m_bShowing != 0; }
  WORD GetPendingCommand() const { return m_nPendingCommand; }
  LPARAM GetPendingParam() const { return m_nPendingParam; }

  // Confetti over the screen (refused while a launch runs); ClearConfetti stops it (the pieces fade out,
  // or go at once with removeSprites). IsConfettiFalling: a piece is still on screen or waiting.
  bool LaunchConfetti();
  void ClearConfetti(bool removeSprites);
  bool IsConfettiFalling() const;
  bool IsConfettiOn() const { return m_bConfetti != 0; }
  // count pairs of big stars flying across the screen.
  void LaunchStars(int count);

  // Signs are not saved: the cursor is left where it is.
  bool SaveLoad(CSnapshotCursor& cursor) const;

  // The command the passed sign's Continue (19502, or 19511 without the end-of-campaign test) leads to.
  void ChooseContinue(bool endTest, WORD* command, LPARAM* parameter) const;

private:
  void After(WORD command, LPARAM parameter);
  void PostNow(WORD command, LPARAM parameter) const;
  void DeleteSign();

  BYTE m_bShowing = 0;
  CLevelSign* m_pSign = nullptr;
  WORD m_nPendingCommand = 0;
  LPARAM m_nPendingParam = 0;
  BYTE m_bConfetti = 0;
};

extern CLevelSignMgr g_LevelSignMgr;

// Removes every sign sprite of the board (the board, speaker, blink, buttons with their controls); the
// rating stars and hint arrows too with all.
void RemoveSignBoardSprites(bool all);
// The play screen's GUI manager (null outside play).
class CZekGuiMgr;
CZekGuiMgr* GetSignGuiMgr();
// The talk-test menu is open (its sign commands only close the sign).
bool IsSignTalkTestOpen();
