/*
 * Owns the running level's goals in a fixed array of kMaxGoals pointers, packed from index 0 with
 * m_nCount of them in use, and drives them through a level. StartLevel rebuilds them from the
 * level manager's rows through CreateGoal, SetGoalTypeData and Insert. LoadTriggers then attaches
 * trigger goals from the career level file and hides their goals; it walks only the goals already
 * held, so it must run after StartLevel. Each playing frame Update evaluates every goal, redraws
 * the small goals picture on a change and counts hidden goals down to their reveal through the
 * mayor. The forced flags override every completion query, and Save and Load carry the whole state
 * in one snapshot block.
 */
#include "game/play/GoalMgr.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/ZekInfo.h"
#include "engine/core/ZekUtil.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/DataFolder.h"
#include "game/app/DebugLog.h"
#include "game/app/DrawRoutines.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/TextDrawRequest.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayView.h"
#include "game/play/SnapshotCursor.h"

// The one manager the game uses; its destructor deletes whatever goals it still owns at program
// end.
CGoalMgr g_GoalMgr;
// Read and cleared by LoadTriggers only in developer mode, so one request reads the loose level
// file once, even when that load fails.
BYTE g_bReloadGoalsFromDisk = 0;

namespace {

// The rent goal's class number, matching CGoalRent; AreAllCompleteExceptRent skips goals of this
// type.
constexpr int kRentType = 9;
// The bar menu that shows the goals (money and goals).
constexpr int kMoneyGoalsMenu = 1;
// Section of the career level file that holds the TriggerGoal keys.
constexpr const char* kTriggerSection = "Triggers";

// Null while there is no main scene or it is not yet initialised, so sprite creation is skipped
// instead of touching a half-made scene.
CZekSpriteList* MainSpriteList() {
  CZekScene* scene = g_pMainScene;
  return scene != nullptr && scene->m_initialised ? scene->m_pSpriteList : nullptr;
}

// Both picture sprite ids go, so a rebuilt picture never leaves an older sprite behind.
void RemoveMiniSprites() {
  RemoveSpritesById(kGoalMiniSpriteId, false);
  RemoveSpritesById(kGoalMiniExtraSpriteId, false);
}

}  // namespace

// Deletes and nulls the held pointers but leaves m_nCount as it is; Term and Load follow it with
// Reset, so the count never names deleted slots.
void CGoalMgr::DeleteGoals() {
  for (CGoal*& goal : m_pGoals) {
    delete goal;
    goal = nullptr;
  }
}

// Removing first keeps repeated Init or Load calls from stacking picture sprites; without an
// initialised scene nothing is created.
void CGoalMgr::MakeMiniSprite() const {
  RemoveMiniSprites();
  if (CZekSpriteList* list = MainSpriteList()) list->CreateSprite(kGoalMiniSpriteId, 0, 0, kGoalMiniDepth, "GoalMiniLogic", 0);
}

// Term comes first, so a second Init deletes the previous level's goals instead of losing them.
void CGoalMgr::Init() {
  Term();
  MakeMiniSprite();
}

// Deleting must come before Reset: Reset only nulls the pointers, so the reverse order would drop
// the goals without freeing them.
void CGoalMgr::Term() {
  DeleteGoals();
  RemoveMiniSprites();
  Reset();
}

// Frees nothing; called on its own while goals are held it would lose them, which is why Term and
// Load delete first.
void CGoalMgr::Reset() {
  for (CGoal*& goal : m_pGoals) goal = nullptr;
  m_nCount = 0;
  m_nCursor = 0;
  m_bForcedIncomplete = false;
  m_bForcedComplete = false;
}

// The unique_ptr deletes the new goal when its data is refused or the array is full, and release
// hands it to m_pGoals only after Insert has stored it. SetGoalTypeData is told the call comes
// from here, which changes only how a type 26 row is read.
bool CGoalMgr::AddGoal(int32_t typeId, int32_t d1, int32_t d2, int32_t d3, int32_t /*d4*/) {
  if (typeId == 0) return true;
  std::unique_ptr<CGoal> goal(CreateGoal(typeId));
  if (goal == nullptr || !SetGoalTypeData(goal.get(), typeId, d1, d2, d3, true) || !Insert(goal.get())) return false;
  goal.release();
  return true;
}

// Ownership passes only on true; on false the caller still owns the goal.
bool CGoalMgr::Insert(CGoal* goal) {
  if (goal == nullptr || m_nCount >= kMaxGoals) return false;
  m_pGoals[m_nCount++] = goal;
  return true;
}

// Uses the same type decoding as AddGoal, but a type 26 goal takes its model from d3.
bool CGoalMgr::SetGoalData(CGoal* goal, int32_t typeId, int32_t d1, int32_t d2, int32_t d3, int32_t /*d4*/) {
  return SetGoalTypeData(goal, typeId, d1, d2, d3, false);
}

// A refused row adds nothing and the next accepted row takes its place, so rows of type 1, a
// refused type and type 9 leave goals at positions 0 and 1. A row the level manager cannot give
// stops the loop at once and keeps the goals added so far.
bool CGoalMgr::StartLevel() {
  Init();
  for (int row = 0; row < CLevelParams::kGoalRows; ++row) {
    CLevelGoalRow goal{};
    if (!g_LevelMgr.GetGoalRow(row, &goal)) return false;
    if (!AddGoal(goal.type, goal.data[0], goal.data[1], goal.data[2], goal.data[3]))
      DebugPrintf("CGoalMgr::StartLevel() - Goal %i (type %i) refused, skipped\n", row + 1, goal.type);
  }
  return true;
}

void CGoalMgr::Update() {
  // Nothing moves outside the playing substate or once the level is over, so hidden goals'
  // countdowns stand still then too.
  if (g_nPlayStateValue != kSubPlaying || g_bLevelOver) return;
  bool changed = false;
  // The |= does not short-circuit, so every goal is updated each frame even after an earlier one
  // has reported a change.
  for (int i = 0; i < m_nCount; ++i) changed |= m_pGoals[i]->Update(true);
  if (changed) {
    DrawMiniDisplay();
    // The money and goals bar menu is marked for redraw only while it is the open one.
    if (PlayView().GetOpenBarMenu() == kMoneyGoalsMenu) PlayView().MarkBarMenuForUpdate();
  }
  RevealHiddenGoals();
}

// A hidden goal counts down only once it is due: its trigger is complete, or every shown goal is
// complete. A goal without a trigger is never due by trigger, so it waits for all shown goals.
void CGoalMgr::RevealHiddenGoals() {
  for (int i = 0; i < m_nCount; ++i) {
    CGoal* goal = m_pGoals[i];
    if (!goal->hidden) continue;
    const bool due = goal->trigger != nullptr ? goal->trigger->IsComplete() : false;
    if (!due && !AreAllVisibleComplete()) continue;
    // The countdown stands still while the mayor talks, and a goal whose time has come waits for him.
    if (g_Mayor.IsTalking()) continue;
    // Worked in 64 bits and clamped at 0: a countdown of 500 and a frame time of 16 leave 484,
    // while a countdown of 10 drops to 0 and the goal is revealed in this same frame.
    const int64_t left = static_cast<int64_t>(goal->revealCountdown) - static_cast<int64_t>(g_nFrameTime);
    goal->revealCountdown = left > 0 ? static_cast<int32_t>(left) : 0;
    if (goal->revealCountdown != 0) continue;
    char topic[32];
    // Topics are numbered from 1 by the goal's position, so the goal at index 2 asks for NewGoal3.
    std::snprintf(topic, sizeof(topic), "NewGoal%i", i + 1);
    // A talk set without the topic, a used-up topic or no mayor would keep the goal hidden for good and the
    // level unwinnable: the goal is then shown without the speech.
    g_Mayor.SayTopic(topic, kGoalRevealTalkDelayMs, false);
    goal->hidden = false;
    PlaySoundGoalRevealed();
    PlayView().RequestTopBarRedraw();
  }
}

// Forced incomplete is tested first and wins when both forced flags are set. With an incomplete
// rent goal and a complete money goal, AreAllCompleteExceptRent is true while AreAllComplete is
// false; with no goals every variant is true.
bool CGoalMgr::AllComplete(bool skipRent, bool skipHidden) const {
  if (m_bForcedIncomplete) return false;
  if (m_bForcedComplete) return true;
  for (int i = 0; i < m_nCount; ++i) {
    const CGoal* goal = m_pGoals[i];
    if (skipRent && goal->GetType() == kRentType) continue;
    if (skipHidden && goal->hidden) continue;
    if (!goal->IsComplete()) return false;
  }
  return true;
}

bool CGoalMgr::AreAllComplete() const { return AllComplete(false, false); }
bool CGoalMgr::AreAllCompleteExceptRent() const { return AllComplete(true, false); }
bool CGoalMgr::AreAllVisibleComplete() const { return AllComplete(false, true); }

// Matches by pointer identity, so only a goal held here is found; null or any other goal gives -1.
int32_t CGoalMgr::IndexOf(const CGoal* goal) const {
  if (goal == nullptr) return -1;
  for (int i = 0; i < m_nCount; ++i)
    if (m_pGoals[i] == goal) return i;
  return -1;
}

bool CGoalMgr::HasGoalOfType(int32_t type) const {
  for (int i = 0; i < m_nCount; ++i)
    if (m_pGoals[i]->GetType() == type) return true;
  return false;
}

// For these three classes GetData's first field is the model, and a positive return means that
// field exists and was written.
bool CGoalMgr::AsksForModel(int model) const {
  for (int i = 0; i < m_nCount; ++i) {
    const int32_t type = m_pGoals[i]->GetType();
    if (type != kGoalTypeHouse && type != kGoalTypeBlueprint && type != kGoalTypePremier) continue;
    int32_t wanted = -1;
    if (m_pGoals[i]->GetData(&wanted, nullptr, nullptr, nullptr) > 0 && wanted == model) return true;
  }
  return false;
}

CGoal* CGoalMgr::GetGoal(int index) const { return index >= 0 && index < m_nCount ? m_pGoals[index] : nullptr; }

// Steps first, then reads: with 3 goals and the cursor at 0, calls give goals 1 and 2, the third
// moves the cursor to 3 and returns null, and later calls return null without moving it. A
// negative cursor gives null and stays where it is.
CGoal* CGoalMgr::GetNextGoal() {
  if (m_nCursor < 0 || m_nCursor >= m_nCount) return nullptr;
  ++m_nCursor;
  return GetGoal(m_nCursor);
}

// Each goal's type is written before its record so Load can create the right class before reading
// the record; goal writing stops as soon as the cursor fails.
bool CGoalMgr::Save(CSnapshotCursor& cursor) const {
  cursor.PutInt(m_nCount);
  cursor.PutInt(m_nCursor);
  cursor.PutBool(m_bForcedIncomplete);
  cursor.PutBool(m_bForcedComplete);
  for (int i = 0; i < m_nCount && cursor.Ok(); ++i) {
    cursor.PutInt(m_pGoals[i]->GetType());
    m_pGoals[i]->Save(cursor);
  }
  return cursor.Ok();
}

// Everything is read into local owners first: on any failure the unique_ptrs delete the goals read
// so far, and the held goals, count, cursor and flags are untouched.
bool CGoalMgr::Load(CSnapshotCursor& cursor) {
  int32_t count = 0;
  int32_t at = 0;
  bool forcedIncomplete = false;
  bool forcedComplete = false;
  // The count bounds the loop below, so it is checked against kMaxGoals before any goal goes into
  // the fixed local array.
  if (!cursor.GetIntIn(&count, 0, kMaxGoals) || !cursor.GetIntIn(&at, 0, kMaxGoals) ||
      !cursor.GetBool(&forcedIncomplete) || !cursor.GetBool(&forcedComplete))
    return false;
  std::unique_ptr<CGoal> loaded[kMaxGoals];
  for (int i = 0; i < count; ++i) {
    int32_t type = 0;
    if (!cursor.GetInt(&type)) return false;
    loaded[i].reset(CreateGoal(type));
    // Records name their class by its type number; a compound id is not one.
    if (loaded[i] == nullptr || loaded[i]->GetType() != type || !loaded[i]->Load(cursor)) {
      // A missing class or a type mismatch also marks the cursor failed, not only a record that
      // fails its own read.
      cursor.Fail();
      return false;
    }
  }
  // The old goals are deleted only after the whole block has read.
  DeleteGoals();
  Reset();
  for (int i = 0; i < count; ++i) m_pGoals[i] = loaded[i].release();
  m_nCount = count;
  m_nCursor = at;
  m_bForcedIncomplete = forcedIncomplete;
  m_bForcedComplete = forcedComplete;
  // The picture sprite is made again, its text drawn from the loaded goals and its logic run once
  // straight away, so the picture shows the loaded state without waiting for a frame.
  MakeMiniSprite();
  DrawMiniDisplay();
  RunSpriteLogicsById(kGoalMiniSpriteId);
  return true;
}

// Hidden goals add neither text nor separator, but a shown goal that is not at the last index
// still adds one, so a shown A followed by a hidden B gives a leading space, # A and five trailing
// spaces. A goal without a short text still gets its separator, and snprintf cuts everything at
// kGoalTextSize.
bool CGoalMgr::GetVisibleGoalsText(char* out) const {
  if (out == nullptr) return false;
  std::snprintf(out, kGoalTextSize, " ");
  for (int i = 0; i < m_nCount; ++i) {
    CGoal* goal = m_pGoals[i];
    if (goal->hidden) continue;
    char text[kGoalTextSize];
    size_t length = std::strlen(out);
    if (goal->GetShortDescription(text)) std::snprintf(out + length, kGoalTextSize - length, "# %s", text);
    length = std::strlen(out);
    if (i + 1 < m_nCount) std::snprintf(out + length, kGoalTextSize - length, "     ");
  }
  return true;
}

// Frame 0 is copied over frame 1 before the text goes on, so each call starts from a clean
// background.
bool CGoalMgr::DrawMiniDisplay() const {
  CZekScene* scene = g_pMainScene;
  if (scene == nullptr || scene->m_pImageSetMgr == nullptr) return false;
  CZekFrameImage* background = scene->m_pImageSetMgr->FindFrame("GAME_GOALS_MINI", 0);
  CZekFrameImage* picture = scene->m_pImageSetMgr->FindFrame("GAME_GOALS_MINI", 1);
  if (background == nullptr || picture == nullptr) return false;
  char text[kGoalTextSize];
  GetVisibleGoalsText(text);
  TextStyleRecord style{};
  std::snprintf(style.font, sizeof(style.font), "Primary");
  // Texts longer than kGoalMiniLongTextLength get the smaller size: 128 characters keep 800, 129
  // get 750.
  style.size = GetMiniDisplayTextSize(static_cast<int>(std::strlen(text)));
  style.red = style.green = style.blue = 255;
  style.alpha = 255;
  style.scaleX = style.scaleY = 1;
  style.outline = 128;
  style.flags = static_cast<int32_t>(kGoalMiniTextFlags);
  const RECT rect{0, 0, picture->m_width, picture->m_height};
  // The background's alpha comes along when it has one; an opaque background copies its pixels only.
  const bool withAlpha = background->m_pSurface != nullptr && background->m_pSurface->GetAlphaPlane() != nullptr;
  if (!CopyFrameImageWithAlpha(picture, background, withAlpha, withAlpha) ||
      !DrawTextStyled(picture, text, &rect, &style, 0))
    return false;
  // The top bar is asked to redraw only after both the copy and the text have succeeded.
  PlayView().RequestTopBarRedraw();
  return true;
}

bool CGoalMgr::LoadTriggers() {
  // Only mode 0 loads triggers. The file name pads the level number to two digits, so level 3
  // reads CAREER03.zif.
  if (g_nGameMode != 0) return false;
  char name[64];
  std::snprintf(name, sizeof(name), "MAPS\\LEVELS\\CAREER%02i.zif", g_nCurrentLevel);
  CZekInfo info;
  bool loaded = false;
  if (g_bPlayDeveloperMode && g_bReloadGoalsFromDisk) {
    // Cleared before the load is tried, so a failed loose load is not repeated on the next call.
    g_bReloadGoalsFromDisk = 0;
    char path[512];
    loaded = GetLooseFilePath(name, path, sizeof(path)) && LoadInfoFileLoose(&info, name, path);
  } else {
    loaded = LoadInfoFile(&info, name);
  }
  if (!loaded) return false;
  // Keys are numbered from 1 by goal position, so TriggerGoal2_Type belongs to the goal at index
  // 1.
  for (int n = 1; n <= m_nCount; ++n) {
    auto value = [&](const char* field) {
      char key[48];
      std::snprintf(key, sizeof(key), "TriggerGoal%i_%s", n, field);
      return info.GetInt(kTriggerSection, nullptr, nullptr, key, 0);
    };
    const int32_t type = value("Type");
    // Type 0 means the goal has no trigger; it is left shown and untouched.
    if (type == 0) continue;
    // A negative type never reaches CreateGoal and ends as a null trigger, logged below. Data4 is
    // read, but SetGoalData does not use it.
    std::unique_ptr<CGoal> trigger(type > 0 ? CreateGoal(type) : nullptr);
    if (trigger == nullptr ||
        !SetGoalData(trigger.get(), type, value("Data1"), value("Data2"), value("Data3"), value("Data4"))) {
      DebugPrintf("CGoalMgr::LoadTriggers: trigger %i of type %i left out\n", n, type);
      continue;
    }
    // A timer below 1 (a negative one too) reveals the goal as soon as its trigger is complete; one longer
    // than the longest level refuses the row like data the goal refuses.
    const int32_t timer = value("RevealTimer");
    if (timer > kMaxRevealMs) {
      DebugPrintf("CGoalMgr::LoadTriggers: trigger %i with reveal timer %i left out\n", n, timer);
      continue;
    }
    CGoal* goal = m_pGoals[n - 1];
    goal->SetTrigger(trigger.release());
    goal->hidden = true;
    // With a timer below 1 the goal keeps the countdown and reveal time it already had.
    if (timer >= 1) {
      goal->revealCountdown = timer;
      goal->revealTime = timer;
    }
  }
  return true;
}

// The position is checked against the array size, not the count: with 2 goals, a replace at
// position 3 appends the new goal at position 2.
bool CGoalMgr::ReplaceGoal(int index, int32_t typeId) {
  if (index < 0 || index >= kMaxGoals) return false;
  if (typeId == 0) return RemoveGoal(index);
  std::unique_ptr<CGoal> goal(CreateGoal(typeId));
  if (goal == nullptr || !SetGoalData(goal.get(), typeId, 0, 0, 0, 0)) return false;
  if (index >= m_nCount) return m_nCount < kMaxGoals && Insert(goal.release());
  CGoal* old = m_pGoals[index];
  // The trigger moves to the new goal and is cleared on the old one first, so the old goal no
  // longer refers to it when it is deleted.
  goal->SetTrigger(old->trigger);
  old->trigger = nullptr;
  goal->hidden = old->hidden;
  goal->revealCountdown = old->revealCountdown;
  goal->revealTime = old->revealTime;
  delete old;
  m_pGoals[index] = goal.release();
  return true;
}

// A new trigger hides the goal but leaves its countdown and reveal time as they were; type 0 also
// zeroes them.
bool CGoalMgr::SetTrigger(int index, int32_t typeId) {
  CGoal* goal = GetGoal(index);
  if (goal == nullptr) return false;
  if (typeId == 0) {
    goal->SetTrigger(nullptr);
    goal->hidden = false;
    goal->revealCountdown = 0;
    goal->revealTime = 0;
    return true;
  }
  std::unique_ptr<CGoal> trigger(CreateGoal(typeId));
  if (trigger == nullptr || !SetGoalData(trigger.get(), typeId, 0, 0, 0, 0)) return false;
  goal->SetTrigger(trigger.release());
  goal->hidden = true;
  return true;
}

// Later goals shift up one place and the freed last slot is nulled. With 3 goals, removing
// position 0 moves goals 1 and 2 to positions 0 and 1, and a cursor of 3 is pulled back to 2.
bool CGoalMgr::RemoveGoal(int index) {
  if (GetGoal(index) == nullptr) return false;
  delete m_pGoals[index];
  for (int i = index; i + 1 < m_nCount; ++i) m_pGoals[i] = m_pGoals[i + 1];
  m_pGoals[--m_nCount] = nullptr;
  if (m_nCursor > m_nCount) m_nCursor = m_nCount;
  return true;
}

// Some keywords name compound ids (101..104, 201..208, 301..306) that ClassOf maps to classes 15,
// 23 and 26, and NONNEGAPPEAL and NONEGAPPEAL both give 25.
int32_t ParseGoalKeyword(const char* text) {
  static constexpr struct {
    const char* keyword;
    int32_t id;
  } kKeywords[] = {
      {"NONE", 0},          {"MONEY", 1},         {"HOUSE", 2},           {"COUNT", 3},
      {"BLUEPRINT", 4},     {"BUY", 6},           {"BUYTYPE", 31},        {"SELL", 7},
      {"CONSTRUCT", 8},     {"RENT", 9},          {"INSPECT", 11},        {"PERMIT", 12},
      {"PREMIER", 13},      {"DONATE", 14},       {"UPGRADE", 15},        {"FOURSTAR", 16},
      {"FULL", 17},         {"EMPTY", 18},        {"WORKERS", 19},        {"DEMOLISH", 20},
      {"REPAIR", 21},       {"APPEAL", 22},       {"LANDSCAPE", 24},      {"UPGRADE1", 101},
      {"UPGRADE2", 102},    {"UPGRADE3", 103},    {"UPGRADE4", 104},      {"PAINT", 23},
      {"BROWN", 201},       {"LIGHTBLUE", 202},   {"PINK", 203},          {"ORANGE", 204},
      {"RED", 205},         {"YELLOW", 206},      {"GREEN", 207},         {"BLUE", 208},
      {"NONNEGAPPEAL", 25}, {"NONEGAPPEAL", 25},  {"HOUSEAPPEAL", 26},    {"HOUSEAPPEAL_1BR", 301},
      {"HOUSEAPPEAL_2BR", 302}, {"HOUSEAPPEAL_3BR", 303}, {"HOUSEAPPEAL_4BR", 304}, {"HOUSEAPPEAL_5BR", 305},
      {"HOUSEAPPEAL_6BR", 306}, {"MINAPPEAL", 27}, {"OWNTYPE", 28},      {"NORUNDOWN", 30},
  };
  // CompareTrimmed calls a null text equal to everything.
  if (text == nullptr) return -1;
  // The first match in table order wins.
  for (const auto& k : kKeywords)
    if (CompareTrimmed(text, k.keyword, true) == 0) return k.id;
  return -1;
}

// The sprite running this logic marks itself for removal once no sprite of kGoalMiniSpriteId
// exists; the return value is 1 in every case.
uint32_t GoalMiniBarLogic(CZekSprite* sprite) {
  if (sprite != nullptr && !SpriteIdExists(kGoalMiniSpriteId)) sprite->m_flags |= kSpriteRemove;
  return 1;
}
