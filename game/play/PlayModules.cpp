// The play modules' orders, one list each. A row is Row(order, "name") followed by its one or two calls; a
// play-screen module's row (ScreenRow, SaveScreenModule, LoadScreenModule) runs its entry of the table.
#include "game/play/PlayModules.h"

#include <cstdint>

#include "game/app/AmbientSound.h"
#include "game/app/CheatCodes.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/play/CityMap.h"
#include "game/play/EventMgr.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/MailCatalogue.h"
#include "game/play/Person.h"
#include "game/play/HouseImageMgr.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/play/SnapshotCursor.h"

namespace {

// A single listener and context shared by every order; both are null until SetPlayModuleListener
// sets them.
PlayModuleListener s_listener = nullptr;
void* s_context = nullptr;

// Announces a row; false when the listener makes it fail.
bool Row(PlayModuleOrder order, const char* module) {
  // With no listener set, every row passes.
  return s_listener == nullptr || s_listener(order, module, s_context);
}

// A snapshot row: the listener may fail it, else the module's own answer counts; a failed row fails the
// cursor so nothing after it runs.
template <typename Body>
bool SnapshotRow(CSnapshotCursor& cursor, PlayModuleOrder order, const char* module, Body body) {
  // Once the cursor has failed, later rows are neither announced nor run, so the listener sees
  // nothing past the failure.
  if (!cursor.Ok()) return false;
  // When the listener fails the row, the short-circuit || skips the body, so the module never
  // reads or writes.
  if (!Row(order, module) || !body()) cursor.Fail();
  return cursor.Ok();
}

// The typed-code recogniser and the ambient sound write at a buffer position: their room is checked
// first (4 and 132 bytes), and the cursor moves on by what they used.
bool SaveCheatCodes(CSnapshotCursor& c) {
  // Reserve yields null when fewer bytes than asked for remain. Advance then moves the cursor by
  // the byte count the module's Save returns.
  uint8_t* at = c.Reserve(4);
  return at != nullptr && c.Advance(g_CheatCodes.Save(at));
}
bool LoadCheatCodes(CSnapshotCursor& c) {
  uint8_t* at = c.Reserve(4);
  return at != nullptr && c.Advance(g_CheatCodes.Load(at));
}
bool SaveAmbientSound(CSnapshotCursor& c) {
  uint8_t* at = c.Reserve(CAmbientSound::kSaveSize);
  return at != nullptr && c.Advance(g_AmbientSound.Save(at));
}
bool LoadAmbientSound(CSnapshotCursor& c) {
  uint8_t* at = c.Reserve(CAmbientSound::kSaveSize);
  return at != nullptr && c.Advance(g_AmbientSound.Load(at));
}

// Null until SetPlayScreenModules is called; GetPlayScreenModule then falls back to the headless
// rows.
const CPlayScreenModule* s_screenModules = nullptr;

// The rows until a table is set: named, without calls.
constexpr CPlayScreenModule kHeadlessScreenModules[kPlayScreenModuleCount] = {
    {.name = kPlayScreenModuleNames[kPlayScreenBar]},         {.name = kPlayScreenModuleNames[kPlayScreenTopBar]},
    {.name = kPlayScreenModuleNames[kPlayScreenTalks]},       {.name = kPlayScreenModuleNames[kPlayScreenTips]},
    {.name = kPlayScreenModuleNames[kPlayScreenLevelSigns]}, {.name = kPlayScreenModuleNames[kPlayScreenRadiusCircle]},
};

// A play-screen module's row: announced, then its call when it has one.
void ScreenRow(PlayModuleOrder order, PlayScreenModuleId id, void (*CPlayScreenModule::*call)()) {
  // The call is taken as a pointer to a member of the row, so one helper serves Start, Update and
  // Term alike.
  const CPlayScreenModule& m = GetPlayScreenModule(id);
  // The row is announced even when the module has no such call; the listener's answer only decides
  // whether the call runs.
  if (Row(order, m.name) && m.*call != nullptr) (m.*call)();
}
bool SaveScreenModule(CSnapshotCursor& c, PlayScreenModuleId id) {
  const CPlayScreenModule& m = GetPlayScreenModule(id);
  // A module with no Save counts as a success and leaves the cursor where it is; Load below does
  // the same.
  return SnapshotRow(c, PlayModuleOrder::kSave, m.name, [&] { return m.Save == nullptr || m.Save(c); });
}
bool LoadScreenModule(CSnapshotCursor& c, PlayScreenModuleId id) {
  const CPlayScreenModule& m = GetPlayScreenModule(id);
  return SnapshotRow(c, PlayModuleOrder::kLoad, m.name, [&] { return m.Load == nullptr || m.Load(c); });
}

}  // namespace

void SetPlayScreenModules(const CPlayScreenModule* table) { s_screenModules = table; }

const CPlayScreenModule& GetPlayScreenModule(PlayScreenModuleId id) {
  // id indexes the table directly, so it must be below kPlayScreenModuleCount, and a table that is
  // set must hold at least that many rows.
  return (s_screenModules != nullptr ? s_screenModules : kHeadlessScreenModules)[id];
}

void SetPlayModuleListener(PlayModuleListener listener, void* context) {
  s_listener = listener;
  s_context = context;
}

void StartPlayModules(bool newGame) {
  constexpr PlayModuleOrder o = PlayModuleOrder::kGameStart;
  if (newGame) {
    // On a new game the recogniser is initialised with the main window and the whole-game counters
    // are reset. Between levels both are kept.
    if (Row(o, "typed-code recogniser")) g_CheatCodes.Init(g_GameMgr.GetMainWindow());
    if (Row(o, "whole-game counters")) g_GameStats.Reset();
  }
  if (Row(o, "per-level counters")) g_LevelStats.Reset();
}

bool ResetPlayModules(CPlayState& state) {
  constexpr PlayModuleOrder o = PlayModuleOrder::kLevelReset;
  const CLevelParams& p = g_LevelMgr.GetParams();
  if (Row(o, "per-level counters")) g_LevelStats.Reset();
  if (Row(o, "play sprites")) state.RemoveLevelSprites();
  // The listener failing the city-map row, or the map load failing, ends the reset. No later row
  // is then announced.
  if (!Row(o, "city map") || !g_CityMap.Load(p.mapName, p.weather, p.plotsName, p.layoutName)) return false;
  if (Row(o, "ambience")) state.StartCityAmbience();
  // Talks start after the ambience and before the map cover.
  ScreenRow(o, kPlayScreenTalks, &CPlayScreenModule::Start);
  if (Row(o, "map cover")) state.ShowLevelMapCover();
  if (Row(o, "event scheduler")) g_EventMgr.Init();
  ScreenRow(o, kPlayScreenTips, &CPlayScreenModule::Start);
  if (Row(o, "player")) g_Player.StartLevel(p.playerStartMoney, p.playerStartMaterials, p.playerStartWorkers);
  // The people's sprites are made now but stay off screen until they first speak: shown here, they were
  // drawn into the level's opening wipe and left again as soon as their idle time ran out.
  if (Row(o, "mayor")) g_Mayor.Init(p.mayor, false);
  if (Row(o, "worker")) {
    g_Worker.Init(kPersonWorker, false);
    // The tutorial flag is set along with the worker row, so a listener that fails that row leaves
    // the flag as it was.
    g_bPersonTutorialFlag = CLevelMgr::IsTutorialLevel() ? 1 : 0;
  }
  // A failed goal manager start ends the reset before triggers, appeal, weather and the play
  // screen's bar, top bar and radius circle.
  if (!Row(o, "goal manager") || !g_GoalMgr.StartLevel()) return false;
  if (Row(o, "trigger goals")) {
    g_GoalMgr.LoadTriggers();
    // The mini display is drawn right after the triggers load.
    g_GoalMgr.DrawMiniDisplay();
  }
  if (Row(o, "appeal")) state.RecomputeAppeal();
  if (Row(o, "weather")) state.StartLevelWeather();
  // The goal-sign pictures ("GAME_SIGNS_GOALS") come with the GAME folder at start-up and stay loaded,
  // so the reset has none to fetch.
  ScreenRow(o, kPlayScreenBar, &CPlayScreenModule::Start);
  ScreenRow(o, kPlayScreenTopBar, &CPlayScreenModule::Start);
  ScreenRow(o, kPlayScreenRadiusCircle, &CPlayScreenModule::Start);
  return true;
}

void UpdatePlayModules(CPlayState& state) {
  constexpr PlayModuleOrder o = PlayModuleOrder::kUpdate;
  // The city map updates first each frame, and the frame render comes last, after the GUI update
  // and draw.
  if (Row(o, "city map")) g_CityMap.Update();
  ScreenRow(o, kPlayScreenBar, &CPlayScreenModule::Update);
  ScreenRow(o, kPlayScreenTopBar, &CPlayScreenModule::Update);
  if (Row(o, "event scheduler")) g_EventMgr.Update();
  if (Row(o, "goal manager")) g_GoalMgr.Update();
  ScreenRow(o, kPlayScreenTips, &CPlayScreenModule::Update);
  ScreenRow(o, kPlayScreenLevelSigns, &CPlayScreenModule::Update);
  if (Row(o, "ambient sound")) g_AmbientSound.Update();
  if (Row(o, "player")) g_Player.Update();
  if (Row(o, "mayor")) g_Mayor.Update();
  if (Row(o, "worker")) g_Worker.Update();
  ScreenRow(o, kPlayScreenRadiusCircle, &CPlayScreenModule::Update);
  if (Row(o, "gui update")) state.UpdateGui();
  if (Row(o, "gui draw")) state.DrawGui();
  if (Row(o, "frame render")) state.RenderPlayFrame();
}

void TermPlayModules(bool betweenLevels) {
  constexpr PlayModuleOrder o = PlayModuleOrder::kTerm;
  // The talks are ended here at every end of play, while tips are ended only at the end of the
  // whole game.
  if (Row(o, "city map")) g_CityMap.Term();
  ScreenRow(o, kPlayScreenBar, &CPlayScreenModule::Term);
  ScreenRow(o, kPlayScreenTopBar, &CPlayScreenModule::Term);
  if (Row(o, "event scheduler")) g_EventMgr.Term();
  if (Row(o, "goal manager")) g_GoalMgr.Term();
  ScreenRow(o, kPlayScreenTalks, &CPlayScreenModule::Term);
  ScreenRow(o, kPlayScreenLevelSigns, &CPlayScreenModule::Term);
  if (Row(o, "ambient sound")) g_AmbientSound.Term();
  if (Row(o, "player")) g_Player.Term();
  if (Row(o, "mayor")) g_Mayor.Term();
  if (Row(o, "worker")) g_Worker.Term();
  ScreenRow(o, kPlayScreenRadiusCircle, &CPlayScreenModule::Term);
  // Between levels the recogniser, the tips and the mail are kept and never announced.
  if (betweenLevels) return;
  if (Row(o, "typed-code recogniser")) g_CheatCodes.Clear();
  ScreenRow(o, kPlayScreenTips, &CPlayScreenModule::Term);
  if (Row(o, "mail")) g_MailCatalogue.Term();
}

bool SavePlayModules(CSnapshotCursor& c) {
  constexpr PlayModuleOrder o = PlayModuleOrder::kSave;
  // Each block is written in this order, and LoadPlayModules reads them back in the same order. A
  // row added to one list needs the same place in the other. The && chain and the cursor check
  // both stop at the first failure.
  return SnapshotRow(c, o, "level manager", [&] { return g_LevelMgr.Save(c); }) &&
         SnapshotRow(c, o, "typed-code recogniser", [&] { return SaveCheatCodes(c); }) &&
         SnapshotRow(c, o, "whole-game counters", [&] { return g_GameStats.Save(c); }) &&
         SnapshotRow(c, o, "per-level counters", [&] { return g_LevelStats.Save(c); }) &&
         SnapshotRow(c, o, "city map", [&] { return g_CityMap.Save(c); }) &&
         SnapshotRow(c, o, "player", [&] { return g_Player.Save(c); }) &&
         SnapshotRow(c, o, "mayor", [&] { return g_Mayor.Save(c); }) &&
         SnapshotRow(c, o, "worker", [&] { return g_Worker.Save(c); }) &&
         SaveScreenModule(c, kPlayScreenBar) &&
         SaveScreenModule(c, kPlayScreenTopBar) &&
         SnapshotRow(c, o, "event scheduler", [&] { return g_EventMgr.Save(c); }) &&
         SnapshotRow(c, o, "goal manager", [&] { return g_GoalMgr.Save(c); }) &&
         SaveScreenModule(c, kPlayScreenTalks) &&
         SaveScreenModule(c, kPlayScreenTips) &&
         SaveScreenModule(c, kPlayScreenLevelSigns) &&
         SnapshotRow(c, o, "ambient sound", [&] { return SaveAmbientSound(c); }) &&
         SnapshotRow(c, o, "mail", [&] { return g_MailCatalogue.Save(c); }) &&
         SaveScreenModule(c, kPlayScreenRadiusCircle) &&
         SnapshotRow(c, o, "house catalogue", [&] { return g_HouseImageMgr.Save(c); });
}

bool LoadPlayModules(CSnapshotCursor& c) {
  constexpr PlayModuleOrder o = PlayModuleOrder::kLoad;
  // The order mirrors SavePlayModules row for row. A failing load leaves every module already
  // loaded in its loaded state.
  return SnapshotRow(c, o, "level manager", [&] { return g_LevelMgr.Load(c); }) &&
         SnapshotRow(c, o, "typed-code recogniser", [&] { return LoadCheatCodes(c); }) &&
         SnapshotRow(c, o, "whole-game counters", [&] { return g_GameStats.Load(c); }) &&
         SnapshotRow(c, o, "per-level counters", [&] { return g_LevelStats.Load(c); }) &&
         SnapshotRow(c, o, "city map", [&] { return g_CityMap.Load(c); }) &&
         SnapshotRow(c, o, "player", [&] { return g_Player.Load(c); }) &&
         SnapshotRow(c, o, "mayor", [&] { return g_Mayor.Load(c); }) &&
         SnapshotRow(c, o, "worker", [&] { return g_Worker.Load(c); }) &&
         LoadScreenModule(c, kPlayScreenBar) &&
         LoadScreenModule(c, kPlayScreenTopBar) &&
         SnapshotRow(c, o, "event scheduler", [&] { return g_EventMgr.Load(c); }) &&
         SnapshotRow(c, o, "goal manager", [&] { return g_GoalMgr.Load(c); }) &&
         LoadScreenModule(c, kPlayScreenTalks) &&
         LoadScreenModule(c, kPlayScreenTips) &&
         LoadScreenModule(c, kPlayScreenLevelSigns) &&
         SnapshotRow(c, o, "ambient sound", [&] { return LoadAmbientSound(c); }) &&
         SnapshotRow(c, o, "mail", [&] { return g_MailCatalogue.Load(c); }) &&
         LoadScreenModule(c, kPlayScreenRadiusCircle) &&
         SnapshotRow(c, o, "house catalogue", [&] { return g_HouseImageMgr.Load(c); });
}
