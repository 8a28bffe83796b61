// The goal editor: every goal class's fields through a map-backed double, the level file it writes read
// back by the level's own readers, its edits of the file, and the dialog itself under the dummy video
// driver with scripted input (list choices, tick box, remove, new, OK, Cancel, restart, dump).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/app/GameFrame.h"
#include "game/app/GameStateFixture.h"
#include "game/app/GameSystem.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/SoundBankOps.h"
#include "game/app/SoundCues.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/Goal.h"
#include "game/play/GoalEditor.h"
#include "game/play/GoalEditorFields.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/SnapshotCursor.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32DialogBox.h"
#include "platform/Win32File.h"
#include "platform/Win32Profile.h"

namespace {

namespace fs = std::filesystem;
using Action = PlatformDialogAction;

// The editor's fields kept in maps: what a class shows, and what the test types or chooses.
class MapFields : public CGoalEditorFields {
public:
  void SetText(int id, const char* text) override { texts[id] = text; }
  void SetInt(int id, int32_t value) override { texts[id] = std::to_string(value); }
  // GetInt behaves like a strict numeric field. It refuses an empty text, any trailing character
  // (so "1e5" and "abc" fail), and any value outside int32; for example "2147483648" parses to a
  // long long above INT32_MAX and is refused. The output is written only on success, so a refused
  // read leaves *value as it was.
  bool GetInt(int id, int32_t* value) override {
    // operator[] creates an empty entry for an id that was never set, and the empty check below
    // then refuses it.
    const std::string& t = texts[id];
    char* end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    if (t.empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<int32_t>(v);
    return true;
  }
  // Clearing a list also drops its choice, so GetListValue can never index a list that has since
  // become shorter.
  void ResetList(int id) override {
    lists[id].clear();
    chosen.erase(id);
  }
  // Items keep their insertion order, and the index into this vector is what chosen stores.
  void AddListItem(int id, const char* text, int32_t value) override { lists[id].emplace_back(text, value); }
  // The first item carrying the value becomes the choice. With no match, the previous choice is
  // dropped and false is returned, so a value the list doesn't offer leaves the list with nothing
  // chosen.
  bool SelectListValue(int id, int32_t value) override {
    for (size_t i = 0; i < lists[id].size(); ++i)
      if (lists[id][i].second == value) {
        chosen[id] = i;
        return true;
      }
    chosen.erase(id);
    return false;
  }
  // Fails when nothing is chosen. This is how the tests model a list left without a selection.
  bool GetListValue(int id, int32_t* value) override {
    auto it = chosen.find(id);
    if (it == chosen.end()) return false;
    *value = lists[id][it->second].second;
    return true;
  }
  void Show(int id, bool show) override { shown[id] = show; }
  void Enable(int id, bool enable) override { enabled[id] = enable; }

  // Holds both label texts and numeric field texts, keyed by control id.
  std::map<int, std::string> texts;
  std::map<int, std::vector<std::pair<std::string, int32_t>>> lists;
  // Index into lists[id] of the chosen item; an absent id means no selection.
  std::map<int, size_t> chosen;
  // Last visibility and enabled state per control id. Reading an id that was never set through
  // operator[] yields false.
  std::map<int, bool> shown, enabled;
};

// Asks the goal for up to three data values and keeps only as many as GetData reports. A goal with
// one value therefore compares by one value, and a goal with none compares as empty.
std::vector<int32_t> DataOf(const CGoal& goal) {
  int32_t d[3] = {0, 0, 0};
  const int n = goal.GetData(&d[0], &d[1], &d[2], nullptr);
  return std::vector<int32_t>(d, d + n);
}

// Builds a goal of class id through the manager's factory, then sets its three data values. A
// failure in either step is recorded as a test failure tagged with the id; if creation fails, null
// is returned.
std::unique_ptr<CGoal> Made(int32_t id, int32_t d1, int32_t d2, int32_t d3) {
  std::unique_ptr<CGoal> goal(CGoalMgr::CreateGoal(id));
  EXPECT_NE(goal, nullptr) << id;
  if (goal != nullptr) { EXPECT_TRUE(CGoalMgr::SetGoalData(goal.get(), id, d1, d2, d3, 0)) << id; }
  return goal;
}

// Round trip through the editor: a goal fills a MapFields, its labels must match the case, and a
// goal of the same class that starts from defaults must read back the same data.
TEST(GoalEditorFieldsTest, EveryClassFillsAndReadsBackItsData) {
  // labels lists the expected label texts in order. An empty list, as for type 17, means all three
  // labels must be hidden.
  const struct {
    int32_t id, d1, d2, d3;
    std::vector<const char*> labels;
  } kCases[] = {
      {1, 25000, 0, 0, {"Money Required:"}},
      {2, 4, 3, 0, {"House Model:", "Count Required:"}},
      {3, 2, 0, 0, {"Count Required:"}},
      {4, 36, 0, 0, {"House Model:"}},
      {6, 3, 0, 0, {"Count Required:"}},
      {9, 7000, 0, 0, {"Rent Required:"}},
      {13, 5, 2, 0, {"House Model:", "Count Required:"}},
      {15, 2, 3, 2, {"Count Required:", "House Model:", "Star rating:"}},
      {17, 0, 0, 0, {}},
      {22, -5, 0, 0, {"Total Appeal:"}},
      {23, 2, 4, 6, {"Count Required:", "House Model:", "Paint color:"}},
      {24, 3, 0, 0, {"Count Required:", "House Model:"}},
      {26, 2, 5, 3, {"Count Required:", "House Model:", "Appeal Required:"}},
      {27, 7, 0, 0, {"Appeal Required:"}},
      {28, 2, 6, 0, {"Count Required:", "Structure Type:"}},
      {31, 3, 2, 0, {"Count Required:", "Structure Type:"}},
      {101, 1, 2, 0, {"Count Required:", "House Model:", "Star rating:"}},
      {104, 1, 2, 0, {"Count Required:", "House Model:", "Star rating:"}},
      {201, 1, 0, 0, {"Count Required:", "House Model:", "Paint color:"}},
      {208, 4, 6, 0, {"Count Required:", "House Model:", "Paint color:"}},
      {301, 2, 8, 0, {"Count Required:", "House Model:", "Appeal Required:"}},
      {306, 1, 4, 0, {"Count Required:", "House Model:", "Appeal Required:"}},
      // A model the list does not offer still shows and survives.
      {2, 15, 1, 0, {"House Model:", "Count Required:"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    // Each case runs twice, once in the goal's controls and once in the trigger's controls of slot
    // 3, because the two use different control ids.
    for (const bool isTrigger : {false, true}) {
      std::unique_ptr<CGoal> goal = Made(c.id, c.d1, c.d2, c.d3);
      ASSERT_NE(goal, nullptr);
      MapFields fields;
      // The type list must be filled before FillEditor runs, since FillEditor selects the goal's
      // type in it; GetListValue below reads that selection.
      FillGoalEditorTypeList(fields, GoalEditorId(kGoalEdTypeList, 3, isTrigger));
      ASSERT_TRUE(goal->FillEditor(fields, 3, isTrigger));
      int32_t type = -1;
      ASSERT_TRUE(fields.GetListValue(GoalEditorId(kGoalEdTypeList, 3, isTrigger), &type));
      // Compared with GetType rather than c.id, because a compound id need not report itself as
      // its type. The level-file test below expects id 104 to come back as type 15 and id 208 as
      // type 23.
      EXPECT_EQ(type, goal->GetType());
      for (int k = 0; k < 3; ++k) {
        const int label = GoalEditorId(kGoalEdLabel1 + k, 3, isTrigger);
        // A label is shown exactly when the case names at least k+1 labels. A label the class
        // never touches reads as false through operator[], which passes the hidden check.
        EXPECT_EQ(fields.shown[label], k < static_cast<int>(c.labels.size()));
        if (k < static_cast<int>(c.labels.size())) { EXPECT_EQ(fields.texts[label], c.labels[k]); }
      }
      // Read back into a goal of the same class holding its defaults.
      std::unique_ptr<CGoal> back = Made(goal->GetType(), 0, 0, 0);
      ASSERT_TRUE(back->ReadEditor(fields, 3, isTrigger));
      EXPECT_EQ(DataOf(*back), DataOf(*goal));
    }
  }
  // Slot and trigger ids.
  EXPECT_EQ(GoalEditorId(kGoalEdTypeList, 1, true), 2110);
  EXPECT_EQ(GoalEditorId(kGoalEdNumber1 + 2, 2, true), 2217);
  EXPECT_EQ(GoalEditorId(kGoalEdList1 + 1, 4, true), 2451);
}

TEST(GoalEditorFieldsTest, ListsHoldTheirTextsAndValues) {
  MapFields fields;
  std::unique_ptr<CGoal> upgrade = Made(15, 1, 1, 4);
  upgrade->FillEditor(fields, 1, false);
  using Items = std::vector<std::pair<std::string, int32_t>>;
  EXPECT_EQ(fields.lists[2122], (Items{{"One Star", 1}, {"Two Stars", 2}, {"Three Stars", 3}, {"Four Stars", 4}}));
  // Copied because the later FillEditor calls on the same fields reset list 2121 and refill it.
  const Items models = fields.lists[2121];
  ASSERT_EQ(models.size(), 17u);
  EXPECT_EQ(models[0], (std::pair<std::string, int32_t>{"Cottage", 1}));
  EXPECT_EQ(models[9], (std::pair<std::string, int32_t>{"Garden Center", 20}));
  EXPECT_EQ(models[16], (std::pair<std::string, int32_t>{"Mr.Tycorama Statue", 36}));
  for (const auto& m : models) EXPECT_NE(m.second, 32) << "no hospital can be built";
  std::unique_ptr<CGoal> paint = Made(23, 1, 0, 0);
  paint->FillEditor(fields, 1, false);
  // The paint goal's model and colour lists both open with a value-0 "any" item, ahead of the
  // specific choices.
  EXPECT_EQ(fields.lists[2121].front(), (std::pair<std::string, int32_t>{"Any House", 0}));
  EXPECT_EQ(fields.lists[2122].front(), (std::pair<std::string, int32_t>{"Any Color", 0}));
  EXPECT_EQ(fields.lists[2122].back(), (std::pair<std::string, int32_t>{"Blue", 8}));
  std::unique_ptr<CGoal> own = Made(28, 1, 3, 0);
  own->FillEditor(fields, 1, false);
  // For type 28, list 2121 holds structure types in an order that is not sorted by value. Choosing
  // therefore has to go by value, which SelectListValue does.
  EXPECT_EQ(fields.lists[2121], (Items{{"Empty lot", 0}, {"House", 1}, {"Building", 2}, {"Hotel", 6}, {"Service", 5},
                                       {"Landmark", 4}, {"Shop", 3}}));
  EXPECT_STREQ(GoalEditorTypeHelp(1), "Must have a specific amount of money");
  EXPECT_STREQ(GoalEditorTypeHelp(30), "Must not have any rundown houses in the neighborhood");
  EXPECT_STREQ(GoalEditorTypeName(31), "Buy House Type");
  // A list without a choice and a field without a number are refused; the goal keeps its data.
  fields.chosen.erase(2121);
  EXPECT_FALSE(own->ReadEditor(fields, 1, false));
  std::unique_ptr<CGoal> money = Made(1, 500, 0, 0);
  money->FillEditor(fields, 1, false);
  // Each of these is refused by GetInt: letters, an empty text, one past INT32_MAX, and a float
  // spelling whose 'e' stops strtoll.
  for (const char* bad : {"abc", "", "2147483648", "1e5"}) {
    fields.texts[2106] = bad;
    EXPECT_FALSE(money->ReadEditor(fields, 1, false)) << bad;
  }
  fields.texts[2106] = "-1";  // refused by the class
  EXPECT_FALSE(money->ReadEditor(fields, 1, false));
  // After five refused reads the goal still holds 500, so a failing ReadEditor sets none of its
  // data.
  EXPECT_EQ(DataOf(*money), (std::vector<int32_t>{500}));
}

// ---- The level file and the dialog --------------------------------------------------------------------

struct GoalEditorTest : GameStateFixture {
  // Each test gets its own temporary root, named by the random seed and the fixture's address, so
  // separate runs never share level files. The editor writes its files under this root, where
  // LevelFile looks for them.
  void SetUp() override {
    GameStateFixture::SetUp();
    root = fs::temp_directory_path() / ("goaleditor_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(root);
    PlatformSetModulePathOverride((root / "Game").string().c_str());
    StartLog();
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    // Only the job-drive-start cue goes into the archive, so the bank must end up with exactly one
    // sound. The OK tests check that this cue plays.
    Write("GAME/SOUNDS/JOBDRIVESTART.WAV", SmallWave());
    OpenArchive();
    ASSERT_EQ(bank.AddSoundsFromRezDir(archive.GetDirFromPath("GAME_SOUNDS"), "GAME", "_"), 1);
    g_MainSceneLinks.m_pMainSoundBank = &bank;
    g_soundOn = true;
    g_soundEffectsVolume = 100;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);  // keeps the clipboard between dialogs
    // Reset runs on both sides, so each test starts with no goals, in developer mode and with the
    // reload flag off.
    Reset();
  }
  // Scripted input and both test hooks are cleared before Reset, so a failed test cannot pass them
  // on to the next one. The temporary root is removed last.
  void TearDown() override {
    PlatformStopScriptingDialogInput();
    PlatformStopScriptingMessageBoxes();
    SetGoalLevelFileWriteForTest(nullptr);
    SetGoalDumpLevelCountForTest(0);
    Reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_MainSceneLinks.m_pMainSoundBank = nullptr;
    PlatformSetModulePathOverride(nullptr);
    fs::remove_all(root);
    GameStateFixture::TearDown();
  }
  // Developer mode stays on for these tests. The goal reload flag is off, so a level is read from
  // the archive unless StartLevel asks for the loose file.
  static void Reset() {
    g_GoalMgr.Term();
    g_nGameMode = 0;
    g_bPlayDeveloperMode = 1;
    g_bReloadGoalsFromDisk = 0;
    g_GameInfo.Free();
  }
  // The level as the play state starts it: parameters, goal rows, triggers.
  static void StartLevel(int level, bool fromLooseFile) {
    g_nCurrentLevel = level;
    if (fromLooseFile) {
      g_LevelMgr.RequestLooseReload();
      g_bReloadGoalsFromDisk = 1;
    }
    g_LevelMgr.SetLevel(level, 0);
    g_LevelMgr.SetLevelNumber(level);
    ASSERT_TRUE(g_GoalMgr.StartLevel());
    g_GoalMgr.LoadTriggers();
  }
  // Inserts a goal. Given a trigger id, it also attaches a trigger made from t1..t3, hides the
  // goal, and sets its reveal time and countdown to revealMs, matching the state that ExpectGoals
  // checks after a reload.
  static void Add(int32_t id, int32_t d1, int32_t d2, int32_t d3, int32_t triggerId = 0, int32_t t1 = 0,
                  int32_t t2 = 0, int32_t t3 = 0, int32_t revealMs = 0) {
    CGoal* goal = CGoalMgr::CreateGoal(id);
    ASSERT_TRUE(CGoalMgr::SetGoalData(goal, id, d1, d2, d3, 0));
    ASSERT_TRUE(g_GoalMgr.Insert(goal));
    if (triggerId == 0) return;
    // release stops the unique_ptr from deleting the trigger once the goal holds it.
    goal->SetTrigger(Made(triggerId, t1, t2, t3).release());
    goal->hidden = true;
    goal->revealTime = goal->revealCountdown = revealMs;
  }
  // Builds the name with a two-digit level and a lower-case extension; level 5 gives CAREER05.zif.
  fs::path LevelFile(int level) const {
    char name[32];
    std::snprintf(name, sizeof(name), "CAREER%02i.zif", level);
    return root / "MAPS" / "LEVELS" / name;
  }
  std::string Read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Key(int level, const char* section, const char* key) const {
    char out[64] = "";
    GetPrivateProfileStringA(section, key, "<none>", out, sizeof(out), LevelFile(level).string().c_str());
    return out;
  }
  // Serialises the goal manager into an 8192-byte buffer and trims it to the bytes written, so two
  // goal lists can be compared byte for byte.
  static std::vector<uint8_t> SaveGoals() {
    std::vector<uint8_t> buffer(8192);
    CSnapshotCursor c = CSnapshotCursor::ForWrite(buffer.data(), buffer.size());
    EXPECT_TRUE(g_GoalMgr.Save(c));
    buffer.resize(c.Position());
    return buffer;
  }
  // The message-box answers and dialog input are scripted before the editor opens, because the
  // dialog runs modally from that script. The result is the code the dialog ended with: IDOK,
  // IDCANCEL, or 3 for the restart button in these tests.
  static INT_PTR RunEditor(const std::vector<Action>& actions, const std::vector<int>& answers = {}) {
    PlatformScriptMessageBoxes(answers);
    PlatformScriptDialogInput(actions);
    OpenGoalEditor();
    return PlatformLastDialogRecord().result;
  }
  // Drains the posted commands, keeping the low word of wParam and the lParam, so each check sees
  // only what its own run posted.
  static std::vector<std::pair<WPARAM, LPARAM>> Commands() {
    std::vector<std::pair<WPARAM, LPARAM>> out;
    for (const MSG& m : TakeCommands()) out.emplace_back(LOWORD(m.wParam), m.lParam);
    return out;
  }
  static int32_t Type(int index) { return g_GoalMgr.GetGoal(index)->GetType(); }
  fs::path root;
};

// One expected goal: its type and data, its trigger's type and data, and the reveal time. A
// triggerType of 0 means no trigger and a shown goal.
struct Expected {
  int32_t type;
  std::vector<int32_t> data;
  int32_t triggerType;
  std::vector<int32_t> triggerData;
  int32_t reveal;
};

// The count is asserted first, so the loop never reads past the list. A goal without a trigger
// must also be shown, and a goal with a trigger must be hidden.
void ExpectGoals(const std::vector<Expected>& expected) {
  ASSERT_EQ(g_GoalMgr.GetCount(), static_cast<int32_t>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const CGoal* goal = g_GoalMgr.GetGoal(static_cast<int>(i));
    EXPECT_EQ(goal->GetType(), expected[i].type);
    EXPECT_EQ(DataOf(*goal), expected[i].data);
    if (expected[i].triggerType == 0) {
      EXPECT_EQ(goal->trigger, nullptr);
      EXPECT_FALSE(goal->hidden);
      continue;
    }
    ASSERT_NE(goal->trigger, nullptr);
    EXPECT_TRUE(goal->hidden);
    EXPECT_EQ(goal->trigger->GetType(), expected[i].triggerType);
    EXPECT_EQ(DataOf(*goal->trigger), expected[i].triggerData);
    EXPECT_EQ(goal->revealTime, expected[i].reveal);
  }
}

TEST_F(GoalEditorTest, WrittenGoalsComeBackThroughTheLevelReaders) {
  const struct {
    const char* name;
    std::vector<std::vector<int32_t>> goals;  // id, d1, d2, d3, trigger id, t1, t2, t3, reveal
    std::vector<Expected> expected;
    bool logsAnyModel;
  } kCases[] = {
      {"house appeal of a house model, buy by category",
       {{26, 2, 7, 3, 26, 1, 4, 2, 1500}, {31, 2, 4, 0, 31, 5, 1, 0, 0}},
       {{26, {2, 3, 7}, 26, {1, 2, 4}, 1500}, {31, {4, 2}, 31, {1, 5}, 0}},
       false},
      {"a model no goal row can name becomes any",
       {{26, 1, 6, 9}, {104, 3, 2, 0, 208, 2, 0, 0, 250}},
       {{26, {1, 0, 6}, 0, {}, 0}, {15, {3, 2, 4}, 23, {2, 0, 8}, 250}},
       true},
      {"every row kind",
       {{2, 4, 3, 0, 1, 9000, 0, 0, 10}, {22, -5, 0, 0}, {23, 1, 3, 2, 15, 1, 2, 3, 0}, {17, 0, 0, 0, 104, 2, 4, 0, 7}},
       {{2, {4, 3}, 1, {9000}, 10}, {22, {-5}, 0, {}, 0}, {23, {1, 3, 2}, 15, {1, 2, 3}, 0}, {17, {}, 15, {2, 4, 4}, 7}},
       false},
  };
  // Each case writes level 12 from the goals in memory, clears them, and starts level 12 from that
  // loose file. Data comes back in GetData's order, not in the order it was added: type 26 added
  // with 2, 7, 3 reads as {2, 3, 7}. Compound ids come back as plain types, so 104 becomes 15 with
  // data {3, 2, 4}.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Reset();
    g_nCurrentLevel = 12;
    // A row of four values has no trigger, and Add then gets zeros for the trigger arguments.
    for (const auto& g : c.goals)
      Add(g[0], g[1], g[2], g[3], g.size() > 4 ? g[4] : 0, g.size() > 4 ? g[5] : 0, g.size() > 4 ? g[6] : 0,
          g.size() > 4 ? g[7] : 0, g.size() > 4 ? g[8] : 0);
    ClearLog();
    CLevelParams params = g_LevelMgr.GetParams();
    // A level time that differs from the table's proves the parameters travel through the file as
    // well.
    params.levelTimeSecs = 432;
    ASSERT_TRUE(WriteGoalLevelFile(12, params, g_GoalMgr));
    bool logged = false;
    // The case decides whether writing must or must not log a line that mentions "any house".
    for (const auto& line : LogLines()) logged |= line.find("any house") != std::string::npos;
    EXPECT_EQ(logged, c.logsAnyModel);
    // Term runs before the reload, so every goal checked afterwards comes from the file alone.
    g_GoalMgr.Term();
    StartLevel(12, true);
    EXPECT_EQ(g_LevelMgr.GetParams().levelTimeSecs, 432);
    ExpectGoals(c.expected);
  }
}

TEST_F(GoalEditorTest, EditsLeaveNoStaleKeysAndAFailedWriteKeepsTheOldFile) {
  // Level 5's own table has two goals: four goals with triggers edited down to two.
  g_nCurrentLevel = 5;
  // Four money goals for 1000 to 4000, each with a money trigger of 1 to 4 and a reveal of 0, 100,
  // 200 and 300 ms.
  for (int i = 0; i < 4; ++i) Add(1, 1000 * (i + 1), 0, 0, 6, i + 1, 0, 0, 100 * i);
  ASSERT_TRUE(WriteGoalLevelFile(5, g_LevelMgr.GetParams(), g_GoalMgr));
  EXPECT_EQ(Key(5, "Goals", "Goal4_Data1"), "4000");
  EXPECT_EQ(Key(5, "Goals", "Goal4_Name"), "Money");
  EXPECT_EQ(Key(5, "Triggers", "TriggerGoal4_RevealTimer"), "300");
  // Type 0 in slot 2 moves goals 3 and 4 up with their triggers.
  ASSERT_TRUE(g_GoalMgr.ReplaceGoal(1, 0));
  // Replacing slot index 1 with type 0 removes goal 2. The 3000 goal then sits second with its own
  // trigger and its reveal of 200.
  ExpectGoals({{1, {1000}, 6, {1}, 0}, {1, {3000}, 6, {3}, 200}, {1, {4000}, 6, {4}, 300}});
  // RemoveGoal(2) drops the 4000 goal, and SetTrigger(1, 0) clears the second goal's trigger,
  // leaving only goal 1's trigger.
  ASSERT_TRUE(g_GoalMgr.RemoveGoal(2));
  ASSERT_TRUE(g_GoalMgr.SetTrigger(1, 0));
  ASSERT_TRUE(WriteGoalLevelFile(5, g_LevelMgr.GetParams(), g_GoalMgr));
  const std::string text = Read(LevelFile(5));
  // The rewrite must delete the rows of goals and triggers that no longer exist. A stale Goal3_ or
  // TriggerGoal2_ key would otherwise bring a goal back on the next read.
  for (const char* gone : {"Goal3_", "Goal4_", "TriggerGoal2_", "TriggerGoal3_", "TriggerGoal4_"})
    EXPECT_EQ(text.find(gone), std::string::npos) << gone;
  EXPECT_EQ(Key(5, "Goals", "Goal2_Data1"), "3000");
  EXPECT_EQ(Key(5, "Triggers", "TriggerGoal1_Type"), "6");
  // Level 12's table has three goals: a third row the editor removed is written as none, not left to the table.
  g_nCurrentLevel = 12;
  ASSERT_TRUE(WriteGoalLevelFile(12, g_LevelMgr.GetParams(), g_GoalMgr));
  EXPECT_EQ(Key(12, "Goals", "Goal3_Type"), "0");
  EXPECT_EQ(Key(12, "Goals", "Goal4_Type"), "<none>");
  StartLevel(12, true);
  // The explicit Goal3_Type=0 row reads as no goal, so only the two written goals come back
  // instead of the table's third.
  EXPECT_EQ(g_GoalMgr.GetCount(), 2);

  // A write that fails half-way leaves the old file byte for byte, logs, and no temporary stays behind.
  const std::string before = Read(LevelFile(5));
  // The counter is static because a lambda without captures is needed for the hook's function
  // pointer. The first three writes go through and every write after them fails.
  static int writes = 0;
  writes = 0;
  SetGoalLevelFileWriteForTest([](LPCSTR s, LPCSTR k, LPCSTR v, LPCSTR f) -> BOOL {
    return ++writes < 4 && WritePrivateProfileStringA(s, k, v, f);
  });
  ClearLog();
  g_nCurrentLevel = 5;
  EXPECT_FALSE(WriteGoalLevelFile(5, g_LevelMgr.GetParams(), g_GoalMgr));
  EXPECT_EQ(Read(LevelFile(5)), before);
  // The writer works through a ".tmp" beside the level file; none may remain after a failure.
  EXPECT_FALSE(fs::exists(LevelFile(5).string() + ".tmp"));
  EXPECT_FALSE(LogLines().empty());
  // CanWriteGoalLevelFile goes through the same write hook, so while the hook fails, the probe
  // reports the file as unwritable.
  EXPECT_FALSE(CanWriteGoalLevelFile(5)) << "the probe goes through the same step";
}

// The file has a time that isn't a number, money beyond int32, an unknown goal type, a refused
// money amount, and trigger rows for a missing goal and an unknown type.
TEST_F(GoalEditorTest, AFileWithBadValuesIsKeptKeyByKeyAndItsOtherKeysSurvive) {
  fs::create_directories(LevelFile(3).parent_path());
  std::ofstream(LevelFile(3), std::ios::binary)
      << "[Goals]\nLevelTimeSecs=abc\nPlayerStartMoney=2147483648\nGoal1_Type=99\nGoal2_Type=1\nGoal2_Data1=-2147483648\n"
         "SellFirstTimeSecs=17\n[Triggers]\nTriggerGoal4_Type=1\nTriggerGoal1_Type=77\n[Other]\nKeep=me\n";
  StartLevel(3, true);  // unknown and refused rows are skipped, bad numbers keep the table's values
  // "abc" leaves the level table's 600 in place, while the valid SellFirstTimeSecs of 17 is taken
  // from the file.
  EXPECT_EQ(g_LevelMgr.GetParams().levelTimeSecs, 600);
  EXPECT_EQ(g_LevelMgr.GetParams().sellFirstTimeSecs, 17);
  // The write merges into the existing file: keys the editor doesn't own, such as [Other] Keep,
  // survive, and the bad "abc" is replaced by 600.
  ASSERT_TRUE(WriteGoalLevelFile(3, g_LevelMgr.GetParams(), g_GoalMgr));
  EXPECT_EQ(Key(3, "Goals", "SellFirstTimeSecs"), "17");
  EXPECT_EQ(Key(3, "Other", "Keep"), "me");
  EXPECT_EQ(Key(3, "Goals", "LevelTimeSecs"), "600");
  // The level has no fourth goal, so no trigger row for goal 4 is written back.
  EXPECT_EQ(Key(3, "Triggers", "TriggerGoal4_Type"), "<none>");
}

TEST_F(GoalEditorTest, CancelRestoresTheGoalsAndOkWritesThemWithTheCue) {
  StartLevel(4, false);
  // A hidden goal 1 with a money trigger of 500, so that OK has trigger rows to write.
  g_GoalMgr.GetGoal(0)->SetTrigger(Made(1, 500, 0, 0).release());
  g_GoalMgr.GetGoal(0)->hidden = true;
  // Snapshot taken before the dialog, to show that Cancel restores every goal byte for byte.
  const std::vector<uint8_t> before = SaveGoals();
  // Slot 2 becomes a money goal, slot 1 loses its trigger, then Cancel.
  EXPECT_EQ(RunEditor({Action::Choose(2201, 1), Action::Click(2109), Action::Click(2)}), IDCANCEL);
  // Cancel leaves the goals as they were, writes no file and plays no cue.
  EXPECT_EQ(SaveGoals(), before);
  EXPECT_FALSE(fs::exists(LevelFile(4)));
  EXPECT_FALSE(IsSoundPlaying(GetItemSound(bank.FindSound("GAME_JOBDRIVESTART"))));
  // OK: the fields read back (the level time typed anew) and the file written, with the cue.
  EXPECT_EQ(RunEditor({Action::Click(1038), Action::Key(VK_BACK), Action::Key(VK_BACK), Action::Type("7"),
                       Action::Choose(2201, 1), Action::Click(1)}),
            IDOK);
  EXPECT_EQ(Type(1), 1);
  EXPECT_EQ(Key(4, "Goals", "LevelTimeSecs"), "420");
  EXPECT_EQ(Key(4, "Goals", "Goal2_Type"), "1");
  EXPECT_EQ(Key(4, "Triggers", "TriggerGoal1_Data1"), "500");
  // A successful OK plays the job-drive-start cue, posts no command and leaves the reload flag
  // off.
  EXPECT_TRUE(IsSoundPlaying(GetItemSound(bank.FindSound("GAME_JOBDRIVESTART"))));
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(g_bReloadGoalsFromDisk, 0);
}

TEST_F(GoalEditorTest, RestartReplaysTheLevelFromTheWrittenFile) {
  StartLevel(4, false);
  // The choice in list 2101 makes goal 1 type 3, and button 3, restart, ends the dialog with
  // result 3.
  EXPECT_EQ(RunEditor({Action::Click(1040), Action::Key(VK_BACK), Action::Type("1"), Action::Choose(2101, 3),
                       Action::Click(3)}),
            3);
  // Restart sets both reload requests so that the reset reads the file just written, and it posts
  // a jump to the reset sub-state.
  EXPECT_EQ(g_bReloadGoalsFromDisk, 1);
  EXPECT_TRUE(g_LevelMgr.IsLooseReloadRequested());
  EXPECT_EQ(Commands(), (std::vector<std::pair<WPARAM, LPARAM>>{{kCmdPlayJumpSubState, kSubReset}}));
  // What the play state's reset does with it.
  g_GoalMgr.Term();
  g_LevelMgr.SetLevel(4, 0);
  ASSERT_TRUE(g_GoalMgr.StartLevel());
  g_GoalMgr.LoadTriggers();
  // The expert time edited to 60 from the typed "1" comes from the file, not from the level table.
  EXPECT_EQ(g_LevelMgr.GetParams().levelExpertTimeSecs, 60);
  EXPECT_EQ(Type(0), 3);
  EXPECT_EQ(g_bReloadGoalsFromDisk, 0);
}

TEST_F(GoalEditorTest, ReadOnlyEditorSavesNothing) {
  // Every write fails, so the editor opens read only.
  SetGoalLevelFileWriteForTest([](LPCSTR, LPCSTR, LPCSTR, LPCSTR) -> BOOL { return FALSE; });
  StartLevel(4, false);
  // Button 3, restart, is disabled in this mode, so clicking it does nothing, and OK closes
  // without saving.
  EXPECT_EQ(RunEditor({Action::Click(3), Action::Click(1)}), IDOK);
  const PlatformDialogRecord record = PlatformLastDialogRecord();
  EXPECT_EQ(record.caption, "Level Goals (Read Only!)");
  for (const auto& control : record.controls) {
    if (control.id == IDOK) { EXPECT_EQ(control.text, "OK - No Save"); }
    if (control.id == 3) { EXPECT_TRUE(control.disabled); }
  }
  EXPECT_FALSE(fs::exists(LevelFile(4)));
  EXPECT_FALSE(IsSoundPlaying(GetItemSound(bank.FindSound("GAME_JOBDRIVESTART"))));
  EXPECT_TRUE(Commands().empty()) << "the disabled restart button takes no click";
}

TEST_F(GoalEditorTest, SlotControlsReplaceTriggerRemoveAndAdd) {
  StartLevel(4, false);  // blueprint, house, rent
  // The type list replaces the goal; the tick box adds a money trigger and hides the goal.
  EXPECT_EQ(RunEditor({Action::Choose(2101, 6), Action::Click(2209), Action::Click(1)}), IDOK);
  EXPECT_EQ(Type(0), 7);
  ASSERT_NE(g_GoalMgr.GetGoal(1)->trigger, nullptr);
  EXPECT_EQ(g_GoalMgr.GetGoal(1)->trigger->GetType(), 1);
  EXPECT_TRUE(g_GoalMgr.GetGoal(1)->hidden);
  // The trigger list changes a trigger's type; clearing the tick box deletes it and shows the goal.
  EXPECT_EQ(RunEditor({Action::Choose(2210, 2), Action::Click(1)}), IDOK);
  EXPECT_EQ(g_GoalMgr.GetGoal(1)->trigger->GetType(), 2);
  EXPECT_EQ(RunEditor({Action::Click(2209), Action::Click(1)}), IDOK);
  EXPECT_EQ(g_GoalMgr.GetGoal(1)->trigger, nullptr);
  EXPECT_FALSE(g_GoalMgr.GetGoal(1)->hidden);
  // Remove asks, with the slot's number; "No" changes nothing, "Yes" moves the later goals up.
  EXPECT_EQ(RunEditor({Action::Click(2253), Action::Click(2353), Action::Click(2253), Action::Click(1)},
                      {IDNO, IDYES, IDYES}),
            IDOK);
  const std::vector<PlatformMessageBoxRecord> asked = PlatformScriptedMessageBoxes();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].caption, "Remove Goal #2");
  EXPECT_EQ(asked[0].text, "Remove this goal and shift other goals to the left, are you sure?");
  EXPECT_EQ(asked[1].caption, "Remove Goal #3");
  EXPECT_EQ(asked[1].text, "Remove this goal, are you sure?");
  EXPECT_EQ(asked[2].text, "Remove this goal, are you sure?");
  ASSERT_EQ(g_GoalMgr.GetCount(), 1);
  // New puts a money goal in the first empty slot, or in place of a goal.
  EXPECT_EQ(RunEditor({Action::Click(2255), Action::Click(2155), Action::Click(1)}), IDOK);
  ExpectGoals({{1, {10000}, 0, {}, 0}, {1, {10000}, 0, {}, 0}});
}

TEST_F(GoalEditorTest, DumpPutsEveryLevelOnTheClipboardAndRestarts) {
  // The dump covers levels 1 to 3 only.
  SetGoalDumpLevelCountForTest(3);
  const std::string kGolden =
      "Level goals and resources for Tycorama Framewick Edition\r\n"
      "===========================================================================\r\n\r\n"
      "Level 01\r\n---------------------------------------\r\n\r\n"
      "Normal Time:  10:00\r\nPerfect Time:  5:00\r\n"
      "Money     = $250,000\r\nWorkers   = 3\r\nMaterials = 250"
      "\r\nGoal #1: Construct 2 (Trigger: Have $1,000)\r\n\r\n\r\n"
      "Level 02\r\n---------------------------------------\r\n\r\n"
      "Normal Time:  01:30\r\nPerfect Time:  5:00\r\n"
      "Money     = $250,000\r\nWorkers   = 3\r\nMaterials = 1,500"
      "\r\nGoal #1: Buy 2\r\nGoal #2: Rent $4,000\r\n\r\n\r\n"
      "Level 03\r\n---------------------------------------\r\n\r\n"
      "Normal Time:  10:00\r\nPerfect Time:  5:00\r\n"
      "Money     = $50,000\r\nWorkers   = 3\r\nMaterials = 40"
      "\r\nGoal #1: Construct 2\r\nGoal #2: Sell 2\r\nGoal #3: Have $115,000\r\n\r\n\r\n";
  // The string table gives the goal texts their formats. Level 1's trigger comes from an archive
  // file and level 2's time from a loose file.
  std::string zif;
  for (const auto& t : std::vector<std::pair<const char*, const char*>>{{"ZIS_GOAL_MONEY_1", "Have %s"},
                                                                       {"ZIS_GOAL_CONSTRUCT_2", "Construct %i"},
                                                                       {"ZIS_GOAL_BUY_2", "Buy %i"},
                                                                       {"ZIS_GOAL_SELL_2", "Sell %i"},
                                                                       {"ZIS_GOAL_RENT_1", "Rent %s"}})
    zif += std::string("[string]\nID=") + t.first + "\nval=" + t.second + "\n";
  ASSERT_TRUE(g_GameInfo.Load(zif.c_str(), static_cast<int32_t>(zif.size())));
  const std::string one = "[Triggers]\nTriggerGoal1_Type=1\nTriggerGoal1_Data1=1000\n";
  Write("MAPS/LEVELS/CAREER01.ZIF", fixtures::Bytes(one.begin(), one.end()));
  OpenArchive();
  // Level 2 from its loose file (developer mode).
  fs::create_directories(LevelFile(2).parent_path());
  // The loose time of 90 seconds appears in the golden text as "01:30", since developer mode makes
  // the dump read loose files.
  std::ofstream(LevelFile(2), std::ios::binary) << "[Goals]\nLevelTimeSecs=90\n";
  EXPECT_EQ(BuildGoalDump(), kGolden);
  // A small limit cuts after the last whole level.
  const size_t twoLevels = kGolden.find("Level 03");
  EXPECT_EQ(BuildGoalDump(twoLevels + 1), kGolden.substr(0, twoLevels));
  EXPECT_EQ(BuildGoalDump(twoLevels), kGolden.substr(0, kGolden.find("Level 02")));

  StartLevel(4, false);
  // Button 2031 dumps, the information box is answered OK, and the dialog ends with the restart
  // result 3.
  EXPECT_EQ(RunEditor({Action::Click(2031)}, {IDOK}), 3);
  const std::vector<PlatformMessageBoxRecord> boxes = PlatformScriptedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Tycorama Framewick Edition");
  EXPECT_EQ(boxes[0].text,
            "All level times, resources and goals have been dumped to the clipboard. Current level must now be "
            "restarted.");
  // The clipboard is read into a buffer of the dump's own limit and must hold exactly the golden
  // text.
  std::vector<char> clip(kGoalDumpLimit);
  ASSERT_TRUE(GetClipboardText(clip.data(), static_cast<int>(clip.size())));
  EXPECT_EQ(std::string(clip.data()), kGolden);
  // The level file is written before the restart is posted.
  EXPECT_TRUE(fs::exists(LevelFile(4)));
  EXPECT_EQ(Commands(), (std::vector<std::pair<WPARAM, LPARAM>>{{kCmdPlayJumpSubState, kSubReset}}));
}

// Every key of an INI text: "section/key" (lower case) to its trimmed value; the first one wins.
std::map<std::string, std::string> Keys(const std::string& text) {
  // Lines are trimmed and section names and keys lower-cased. Lines without '=' or starting with
  // ';' are skipped, and emplace keeps the first value of a repeated key; "[Goals]" then "
  // LevelTimeSecs = 600" gives "goals/leveltimesecs" mapped to "600".
  std::map<std::string, std::string> out;
  std::istringstream in(text);
  std::string line, section;
  auto trim = [](std::string t) {
    const size_t a = t.find_first_not_of(" \t\r");
    const size_t b = t.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
  };
  auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  while (std::getline(in, line)) {
    line = trim(line);
    // The size check stops a lone "[" from counting as a header.
    if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
      section = lower(line.substr(1, line.size() - 2));
      continue;
    }
    const size_t eq = line.find('=');
    // An empty line has no '=' and is skipped before line[0] is read.
    if (eq == std::string::npos || line[0] == ';') continue;
    out.emplace(section + "/" + lower(trim(line.substr(0, eq))), trim(line.substr(eq + 1)));
  }
  return out;
}

TEST_F(GoalEditorTest, ShippedLevelFilesKeepTheirKeysAndValues) {
  const char* source = std::getenv("ZEK_SOURCE_DIR");
  // Runs only when ZEK_SOURCE_DIR names the source folder holding the shipped data.
  if (source == nullptr) GTEST_SKIP() << "no source folder";
  const fs::path levels = fs::path(source) / "data" / "TYCORAMAFRAMEWICK.rez" / "MAPS" / "LEVELS";
  std::error_code error;
  // The error_code overload turns a missing folder into an empty loop instead of an exception.
  for (const auto& entry : fs::directory_iterator(levels, error)) {
    const std::string name = entry.path().filename().string();
    int level = 0;
    // Only career files whose number is inside the level range are tried.
    if (std::sscanf(name.c_str(), "CAREER%d.ZIF", &level) != 1 || level < 1 || level > CLevelMgr::kCareerLevels)
      continue;
    SCOPED_TRACE(name);
    const std::string original = Read(entry.path());
    fs::create_directories(LevelFile(level).parent_path());
    // Each shipped file is copied as the loose file, so StartLevel reads it through the developer
    // reload.
    std::ofstream(LevelFile(level), std::ios::binary) << original;
    Reset();
    StartLevel(level, true);
    // The goals made from the shipped file are the baseline that the rewritten file must
    // reproduce.
    const std::vector<uint8_t> goals = SaveGoals();
    ASSERT_TRUE(WriteGoalLevelFile(level, g_LevelMgr.GetParams(), g_GoalMgr));
    const auto written = Keys(Read(LevelFile(level)));
    for (const auto& [key, value] : Keys(original)) {
      // Goal and trigger rows may come back in another spelling (an upgrade or paint goal named by its compound id is
      // written as its plain type with the rating or colour in a data field): the goals they make are
      // compared below instead.
      if (key.rfind("goals/", 0) == 0 || key.rfind("triggers/", 0) == 0) continue;
      auto it = written.find(key);
      ASSERT_NE(it, written.end()) << key;
      // Values are compared as numbers, so spacing or leading zeros may differ; a value that isn't
      // a number compares as 0 on both sides.
      EXPECT_EQ(std::strtoll(it->second.c_str(), nullptr, 10), std::strtoll(value.c_str(), nullptr, 10)) << key;
    }
    Reset();
    StartLevel(level, true);
    // Reading the rewritten file must give byte-identical goals.
    EXPECT_EQ(SaveGoals(), goals) << "the written file makes other goals";
  }
}

}  // namespace
