// The goal manager: the running level's up to four goals, made from the level's goal rows and the career
// level file's trigger goals, evaluated every frame of play, revealed through the mayor, asked whether
// the level is won, shown as the small goals picture and kept in the whole-game snapshot.
#pragma once

#include <cstdint>

#include "game/play/Goal.h"
#include "platform/Win32Types.h"

class CSnapshotCursor;
class CZekSprite;

// Sprite ids of the goals picture.
constexpr int32_t kGoalMiniSpriteId = 5901;
constexpr int32_t kGoalMiniExtraSpriteId = 5902;
constexpr int32_t kGoalMiniDepth = 1950;
// The mayor starts the new-goal topic after this delay.
constexpr int32_t kGoalRevealTalkDelayMs = 1000;
// Goals picture text style: sizes in 1/64 pixel, the text engine's layout flags.
constexpr int32_t kGoalMiniTextSize = 800;
constexpr int32_t kGoalMiniLongTextSize = 750;
constexpr int kGoalMiniLongTextLength = 128;
constexpr uint32_t kGoalMiniTextFlags = 2072;
// Goal types the menus ask about: a level that asks for these offers their buttons.
constexpr int32_t kGoalTypeHouse = 2;
constexpr int32_t kGoalTypeBlueprint = 4;
constexpr int32_t kGoalTypeInspect = 11;
constexpr int32_t kGoalTypePermit = 12;
constexpr int32_t kGoalTypePremier = 13;
constexpr int32_t kGoalTypeDonate = 14;

// Set by the goal editor after it saved a level file: in developer mode the next LoadTriggers reads the
// loose level file once instead of the archive's.
extern BYTE g_bReloadGoalsFromDisk;

class CGoalMgr {
public:
  static constexpr int kMaxGoals = 4;

  CGoalMgr() = default;
  ~CGoalMgr() { DeleteGoals(); }
  CGoalMgr(const CGoalMgr&) = delete;
  CGoalMgr& operator=(const CGoalMgr&) = delete;

  // Term, then the goals picture's sprite made anew (id 5901 at (0, 0), depth 1950, GoalMiniLogic).
  void Init();
  // Deletes every goal with its trigger, removes the picture's sprites, Reset.
  void Term();
  // Forgets the goals (without deleting them), the count, the cursor and both forced flags.
  void Reset();

  // Makes the goal of the type id from a level row and appends it. Type 0 succeeds and adds nothing; a
  // refused row, an id that names no class or a fifth goal fail and add nothing. d4 is not used.
  bool AddGoal(int32_t typeId, int32_t d1, int32_t d2, int32_t d3, int32_t d4);
  // Appends (taking ownership) while fewer than four goals are held.
  bool Insert(CGoal* goal);
  static CGoal* CreateGoal(int32_t typeId) { return CreateGoalOfType(typeId); }
  static bool SetGoalData(CGoal* goal, int32_t typeId, int32_t d1, int32_t d2, int32_t d3, int32_t d4);

  // Once per frame of play (the game-state mirror 2, the level not over): every goal updated with sound,
  // the picture redrawn on a change, the hidden goals revealed when their time comes.
  void Update();

  // false when forced incomplete, true when forced complete or without goals, else whether every goal is
  // complete: all of them, all but the rent goals, or the shown ones.
  bool AreAllComplete() const;
  bool AreAllCompleteExceptRent() const;
  bool AreAllVisibleComplete() const;

  int32_t IndexOf(const CGoal* goal) const;
  bool HasGoalOfType(int32_t type) const;
  // Whether a goal asks for the plans of the model or for plots holding it (types 2, 4 and 13).
  bool AsksForModel(int model) const;
  // The iteration of the goal lists: the caller sets the cursor to 0 and reads GetGoal(0) itself, then each
  // call gives the next goal, null after the last.
  CGoal* GetNextGoal();
  void SetCursor(int32_t cursor) { m_nCursor = cursor; }
  int32_t GetCursor() const { return m_nCursor; }
  // Null outside 0..count - 1.
  CGoal* GetGoal(int index) const;
  int32_t GetCount() const { return m_nCount; }

  void SetForcedIncomplete(bool on) { m_bForcedIncomplete = on; }
  void SetForcedComplete(bool on) { m_bForcedComplete = on; }

  // The block: count, cursor, both forced flags, then per goal its type and record. Load replaces the goals
  // only when the whole block reads; it fails on a count above 4, a cursor outside 0..4, a type that names
  // no class or a bad record, leaving the goals as they were. After a load the picture is made again.
  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);

  // The shown goals' short texts, each as "# " and the text, five spaces between shown goals, after a
  // leading space. out holds kGoalTextSize bytes; false without out.
  bool GetVisibleGoalsText(char* out) const;
  // The goals text onto frame 1 of "GAME_GOALS_MINI" over a copy of frame 0; sets the top bar's redraw
  // flag when drawn. False when a frame is missing or the text cannot be drawn.
  bool DrawMiniDisplay() const;
  // The picture's text size for a text of that length.
  static int32_t GetMiniDisplayTextSize(int length) {
    return length > kGoalMiniLongTextLength ? kGoalMiniLongTextSize : kGoalMiniTextSize;
  }
  // Career only: the trigger goals and reveal timers of the current level's file (section "Triggers")
  // for goals 1..count; false, with no triggers, in casual mode or without the file. A row with a type
  // other than 0 that the goals refuse (a negative type, one without a class, data outside the goal's
  // ranges, a reveal timer outside 0..kMaxRevealMs) is logged and left out.
  bool LoadTriggers();

  // The goal editor's changes, by position 0..3. ReplaceGoal puts a new goal of the type id (its default
  // data) in place of the goal there, which hands over its trigger and reveal state, or appends it at a
  // position past the last goal; type 0 removes the goal instead, moving the later ones up (the goals stay
  // held from the front). SetTrigger gives the goal a new trigger of the type id (default data) and hides
  // it; type 0 deletes the trigger and shows the goal. RemoveGoal deletes the goal and moves the later ones
  // up. Each is false, changing nothing, for a position without a goal or an id that names no class.
  bool ReplaceGoal(int index, int32_t typeId);
  bool SetTrigger(int index, int32_t typeId);
  bool RemoveGoal(int index);

  // The level start: Init, the four rows of the level manager added (a refused row skipped with a log
  // line). False when the level manager cannot give a row.
  bool StartLevel();

private:
  void DeleteGoals();
  void MakeMiniSprite() const;
  void RevealHiddenGoals();
  // The all-complete test, skipping rent goals and hidden goals as asked.
  bool AllComplete(bool skipRent, bool skipHidden) const;

  CGoal* m_pGoals[kMaxGoals] = {};
  int32_t m_nCount = 0;
  int32_t m_nCursor = 0;
  bool m_bForcedIncomplete = false;
  bool m_bForcedComplete = false;
};

extern CGoalMgr g_GoalMgr;

// The type id a goal keyword names (whole word, trimmed, any case); -1 for none or a null text.
int32_t ParseGoalKeyword(const char* text);

// Keeps its sprite while a goals picture sprite (5901) exists, ends it otherwise.
uint32_t GoalMiniBarLogic(CZekSprite* sprite);
