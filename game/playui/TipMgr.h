// The mayor's tips and the tutorial of career levels 1 to 3. Each frame of play the manager runs the
// scripts: on a tutorial level one step at a time, each step telling its topic, pointing with arrows,
// locking the bar to the one control it waits for and advancing once that control was used.
//
// What callers may rely on:
// - A tip is told only when the mayor is silent and has been idle long enough (1000 ms for tutorial
//   steps); a refused tip is tried again next frame and its step stays.
// - A topic the talk files lack is never told; its step waits.
// - After the tutorials, career levels 4 to 11, 13, 14, 19, 20 and 27 have a level script: each of its
//   tips is told once per level (again when the level is played again), when its situation holds and the
//   mayor is silent and idle for more than 2200 ms (3500 ms on level 4).
// - The per-level progress lives in the 120 step values (their slots are the TipStep table, appended
//   to, never reordered); the 120 seen values are saved and loaded only.
// - Save and Load move a 968-byte record through the snapshot cursor. Load fails, leaving the manager
//   as it was, on a short buffer, a level outside the level manager's, a tips-on value other than 0 and 1,
//   tips on for a level that is not a tutorial level, a tutorial step outside its chain (0 to the last
//   step, or 99), or a step value outside its slot's range (flags 0 or 1, counts never negative, times
//   any value of the game clock).
#pragma once

#include <cstdint>

class CSnapshotCursor;

constexpr int kTipValueCount = 120;
constexpr int kTipSaveSize = 4 + 4 + 2 * kTipValueCount * 4;
static_assert(kTipSaveSize == 968);

// A step value that says "skipped".
constexpr int32_t kTipStepSkipped = 99;
// How often a level tells each of the two rejected-offer tips.
constexpr int32_t kTipMaxRejectTips = 3;

// The slots of the step values. Append only: saved games keep their meaning.
enum TipStep : int {
  kStepTutorial = 0,        // the tutorial chain: 0 not started, 1.. the step, past the last: ended
  kStepTutorialPhase = 1,   // 0 the step's topic not yet told, 1 told and waiting
  kStepTutorialEnd = 2,     // 1 ended, 2 ended by a skip, 3 the skip was told
  kStepSkipHint = 3,        // 1 the skip button pulsed with its arrow, 2 the arrow taken away
  kStepSkipHintAt = 4,      // when the skip arrow came
  kStepReminderA = 5,       // the level's first tutorial reminder told (each tutorial level its own)
  kStepReminderB = 6,       // the second
  kStepOfferLessLatch = 7,  // an offer-less request failed and the tip is still owed
  kStepOfferLessTold = 8,
  kStepLowBallLatch = 9,
  kStepLowBallTold = 10,
  kStepPromptCount = 11,    // prompts told in the current step
  kStepPromptAt = 12,       // when the step's topic or its last prompt was told
  kStepHoverMs = 13,        // how long the cursor rested on the control the step asks the player to find
  kStepSaleForced = 14,     // the for-sale event the level-2 reminders force: 1 done
  kStepSaleWaitAt = 15,     // when an unowned bungalow was first seen after the tutorial (0 not yet)
  kStepReminderAWaitAt = 16,  // when the first reminder's condition began to hold (0 not holding)
  kStepReminderBWaitAt = 17,  // the same for the second
  kStepTutorialEndAt = 18,    // when the tutorial ended
  kStepReminderC = 19,        // the level's third tutorial reminder told
  kStepReminderCWaitAt = 20,  // when its condition began to hold
  kStepGoalMetWithDamage = 21,  // the once-per-level general and career tips: 1 told
  kStepGoalMetWithService = 22,
  kStepGoalMetWithDamageAndServices = 23,
  kStepCellPhoneClickReminder = 24,
  kStepIntro2 = 25,
  kStepDeadlineApproaching = 26,
  kStepGoalMetExceptRent = 27,
  kStepExceptRentWaitAt = 28,  // when only rent goals began to stay open
  kStepGoalReminder = 29,
  kStepCasualDamageWaitAt = 30,  // when unrepaired damage began (casual first-damage tip)
  kStepLevelTips = 31,           // the level script's rows, one slot each in the script's order: 1 done
  kStepLevelTipsEnd = kStepLevelTips + 16,
  kStepLevelMenuAt = kStepLevelTipsEnd,  // when the open menu was opened
  kStepLevelMenuKind = 48,               // the menu that time belongs to
  kStepLevelWaitA = 49,                  // when a level row's condition began to hold (0 not holding)
  kStepLevelWaitB = 50,
  kStepCount
};
// The profile's tip slots (CUser::AllTips) of the general, career and casual tips; 0..7 are the popup tips.
enum ProfileTip : int {
  kTipWorkerGeneralButtonHelp = 8,
  kTipWorkerGeneralButtonHelp2,
  kTipTrySelling,
  kTipFirstMail,
  kTipFirstInspection,
  kTipHowToMultiTask,
  kTipOfferLessButton,
  kTipFirstRepaint,
  kTipFirstDirtyPark,
  kTipLandmarkMaintenance,
  kTipFirstHelpWanted,
  kTipFirstRain,
  kTipFirstRowdyNeighbors,
  kTipFirstMedicalEmergency,
  kTipFirstCareerEarnings,
  kTipHowToIncreaseRent,
  kTipEarningsTier,  // the highest earnings tier told, 0 none, i + 1 after "Earnings_<i>"
  kTipEndlessFirstDamage,
  kTipEndlessPremierLots,
  kTipEndlessInspections,
  kTipEndlessDonations,
  kTipEndlessPermits,
  kTipEndlessCompoundDamage,
  kTipEndlessCompoundTaxes,
  kProfileTipEnd
};
static_assert(kProfileTipEnd == 32, "the profile tip slots fill the profile's 32 entries");

static_assert(kStepCount <= kTipValueCount, "the step slots fit the saved step values");

class CTipMgr {
public:
  void Init();
  void StartLevel(int level);
  void Term();
  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);
  void Update();
  bool RunScripts();
  void SkipTutorial();

  int32_t GetLevel() const { return m_nLevel; }
  bool AreTipsOn() const { return m_bTipsOn != 0; }
  // Tests and the tutorial's end.
  void SetTipsOn(bool on) { m_bTipsOn = on ? 1 : 0; }
  int32_t GetStep(int slot) const { return slot >= 0 && slot < kTipValueCount ? m_nSteps[slot] : 0; }
  void SetStep(int slot, int32_t value) {
    if (slot >= 0 && slot < kTipValueCount) m_nSteps[slot] = value;
  }
  // Whether a condition has held for ms in a row: the step slot keeps when it began (0 while it does not
  // hold). The tutorial reminders and the level scripts' conditions use it.
  bool HeldFor(bool holds, int slot, int32_t ms);
  // The number of steps of the level's tutorial, 0 when it has none.
  static int GetTutorialStepCount(int level);
  // The topic of the tutorial step (1..count), null outside.
  static const char* GetTutorialTopic(int level, int step);
  // The level script's topics (the ones told instead of another included), from 0; null past the last.
  static const char* GetLevelScriptTopic(int level, int index);

private:
  bool RunTutorial();
  bool RunTutorialReminders();
  bool RunLevel2Reminders();
  bool RunLevel3Reminders();
  bool RunGeneralTips();
  // Hurries the mayor's held goals-met line once what it tells no longer holds; while it holds, its arrows
  // point at the houses it asks for.
  void KeepGoalsWaitLine();
  bool RunCareerTips();
  bool RunCasualTips();
  bool RunLevelScript();
  void EndTutorial(bool skipped);

  int32_t m_nLevel = 0;
  int32_t m_bTipsOn = 0;
  int32_t m_nSeen[kTipValueCount] = {};
  int32_t m_nSteps[kTipValueCount] = {};
};

extern CTipMgr g_TipMgr;

// The tips-on flag of g_TipMgr: the tutorial script runs (it holds the level clock).
bool AreTutorialTipsOn();

// The level's remaining time in percent of its limit; a limit of 0 counts as 600000 ms.
uint32_t GetTimeRemainingPercent();

// The mayor may be given a tip: silent, and idle for more than minIdleMs.
bool MayorMayTalk(int32_t minIdleMs);
