// The scores screen on the headless game-state scene with tiny pictures: the view chosen on entry, the
// rows (the player's highlighted row, positions with and without the raised flag, the time texts), the
// tabs, the keys and buttons that leave, and the title music kept or faded on leaving.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GameStateFixture.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/HighScoreMgr.h"
#include "game/app/LocalScores.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MusicLoader.h"
#include "game/app/ScoreTables.h"
#include "game/app/SoundCues.h"
#include "game/app/StateFactory.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/LevelMgr.h"
#include "game/screens/ScoresState.h"
#include "game/screens/TitleState.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Window.h"

namespace {

struct ScoresTest : GameStateFixture {
  void SetUp() override {
    GameStateFixture::SetUp();
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    g_MainSceneLinks.m_pMainSoundBank = &bank;
    const fixtures::Bytes tiny = fixtures::Png(4, 4, PNG_FORMAT_GRAY, fixtures::Bytes(16, 0x80));
    for (const char* set : {"BUTTONS/MENU", "BUTTONS/PLAY", "COLORBUTTONS/BROWN", "COLORBUTTONS/BLUELIGHT",
                            "COLORBUTTONS/PINK", "COLORBUTTONS/ORANGE", "COLORBUTTONS/RED", "COLORBUTTONS/YELLOW",
                            "COLORBUTTONS/GREEN", "COLORBUTTONS/BLUEDARK"})
      for (int frame = 1; frame <= 4; ++frame)
        Write(std::string("SCORES/IMAGES/") + set + "/" + std::to_string(frame) + ".PNG", tiny);
    for (int frame = 1; frame <= 8; ++frame)
      Write(std::string("SCORES/IMAGES/LARGETABS/").append(std::to_string(frame)).append(".PNG"), tiny);
    Write("SCORES/IMAGES/BACKGROUND/1.PNG", tiny);
    Write("SCORES/IMAGES/LOGO/1.PNG", tiny);
    Write("MUSIC/TITLE.WAV", SmallWave());
    OpenArchive();
    for (int slot = 0; slot < kScoreTableCount; ++slot) {
      CHighScoreMgr* table = GetScoreTableSlot(slot);
      ASSERT_NE(table, nullptr);
      ASSERT_TRUE(table->Init(("board" + std::to_string(slot)).c_str(), 0, slot < 8 ? 25 : 20));
    }
    g_pNewestScoreEntry = nullptr;
    g_nDailyRankSlot = g_nAllTimeRankSlot = 0;
    g_nCurrentCasualMap = 1;
    g_bScoreRowsRaised = false;
    TakeCommands();
  }
  void TearDown() override {
    g_GameStateMgr.Term();
    for (int slot = 0; slot < kScoreTableCount; ++slot) GetScoreTableSlot(slot)->Term();
    g_pNewestScoreEntry = nullptr;
    g_nDailyRankSlot = g_nAllTimeRankSlot = 0;
    g_nCurrentCasualMap = 1;
    g_bScoreRowsRaised = false;
    g_MusicLoader.Clear();
    TakeCommands();
    GameStateFixture::TearDown();
  }
  static void Add(int slot, const char* name, int time, const char* guid) {
    ASSERT_TRUE(GetScoreTableSlot(slot)->AddEntry(name, time, 4, 9, guid, "install", 1, 2, 3, 0, 0));
  }
  // The local entry of map `map` with that game identity becomes the latest one.
  static void MakeLatest(int map, const char* guid) {
    CHighScoreMgr* table = GetScoreTableSlot(map - 1);
    for (int i = 0; i < table->GetCount(); ++i)
      if (std::string(table->GetEntry(i)->gameguid) == guid) g_pNewestScoreEntry = table->GetEntry(i);
    ASSERT_NE(g_pNewestScoreEntry, nullptr);
  }
  CScoresState* Enter() {
    EXPECT_TRUE(g_GameStateMgr.ChangeState(kStateScores, 0, 0, 0));
    TakeCommands();
    return static_cast<CScoresState*>(g_GameStateMgr.GetCurrentGameState());
  }
  static std::vector<std::pair<WORD, LPARAM>> Posted() {
    std::vector<std::pair<WORD, LPARAM>> out;
    for (const MSG& m : TakeCommands()) out.emplace_back(LOWORD(m.wParam), m.lParam);
    return out;
  }
};

TEST_F(ScoresTest, ViewChoice) {
  struct Case {
    const char* what;
    int allTimeRank, dailyRank;
    int localMap;  // a map whose local table holds an entry, 0 none
    int selectedMap;
    int view;
  };
  const Case cases[] = {
      {"all-time rank 3", 3, 5, 1, 1, kScoresViewAllTime},
      {"all-time rank 21 falls to daily rank 5", 21, 5, 0, 1, kScoresViewDaily},
      {"daily rank 5", 0, 5, 1, 1, kScoresViewDaily},
      {"local entries of the first map", 0, 0, 1, 1, kScoresViewLocal},
      // Opened on another map (the casual box after map 2 was played): still the local view, whose first
      // tab holds the entries.
      {"the first map's entries, map 3 selected", 0, 0, 1, 3, kScoresViewLocal},
      {"daily rank 21 falls to the first map's entries", 0, 21, 1, 3, kScoresViewLocal},
      {"entries of map 3 alone", 0, 0, 3, 3, kScoresViewDaily},
      {"nothing", 0, 0, 0, 1, kScoresViewDaily},
  };
  for (const Case& c : cases) {
    for (int slot = 0; slot < 8; ++slot) GetScoreTableSlot(slot)->ClearEntries();
    if (c.localMap) Add(c.localMap - 1, "Ann", 1000, "g1");
    g_nAllTimeRankSlot = c.allTimeRank;
    g_nDailyRankSlot = c.dailyRank;
    g_nCurrentCasualMap = c.selectedMap;
    EXPECT_EQ(CScoresState::ChooseView(), c.view) << c.what;
    CScoresState* scores = Enter();
    ASSERT_NE(scores, nullptr) << c.what;
    EXPECT_EQ(scores->GetView(), c.view) << c.what;
    EXPECT_EQ(scores->GetMap(), c.selectedMap) << c.what;
    g_GameStateMgr.Term();
  }
}

// Opened from the casual box (no new entry, no rank) after map 2 was played, with the player's entry in
// map 1's table: the screen opens on map 2's local table, and map 1's tab shows the entry.
TEST_F(ScoresTest, FromTheCasualBoxTheFirstTabShowsThePlayersLocalEntry) {
  Add(0, "Ann", 61000, "g-ann");
  g_nCurrentCasualMap = 2;
  CScoresState* scores = Enter();
  ASSERT_NE(scores, nullptr);
  EXPECT_EQ(scores->GetView(), kScoresViewLocal);
  EXPECT_EQ(scores->GetMap(), 2);
  EXPECT_TRUE(scores->GetRows().empty());
  EXPECT_TRUE(scores->OnCommand(0, kCmdScoresTabFirst, 0));
  ASSERT_EQ(scores->GetRows().size(), 1u);
  EXPECT_STREQ(scores->GetRows()[0].name, "Ann");
  EXPECT_STREQ(scores->GetRows()[0].time, "01:01");
}

TEST_F(ScoresTest, PlayersRowIsHighlightedWithItsViewRank) {
  Add(2, "Ann", 5000, "g-ann");
  Add(2, "Bob", 0, "g-bob");
  Add(2, "Cy", 3723000, "g-cy");
  Add(10, "Dee", 1000, "s1");
  Add(10, "Eve", 2000, "s2");
  MakeLatest(3, "g-cy");
  g_nDailyRankSlot = 5;
  g_nCurrentCasualMap = 3;
  CScoresState* scores = Enter();
  ASSERT_NE(scores, nullptr);
  ASSERT_EQ(scores->GetView(), kScoresViewDaily);
  const auto& rows = scores->GetRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[0].highlighted);
  EXPECT_STREQ(rows[0].rank, "5");
  EXPECT_STREQ(rows[0].name, "Cy");
  EXPECT_STREQ(rows[0].time, "1:02:03");
  EXPECT_EQ(rows[0].y, 209);
  EXPECT_FALSE(rows[1].highlighted);
  EXPECT_STREQ(rows[1].rank, "1");
  EXPECT_STREQ(rows[1].name, "Dee");
  EXPECT_STREQ(rows[1].workers, "4");
  EXPECT_STREQ(rows[1].materials, "9");
  EXPECT_STREQ(rows[1].time, "00:01");
  EXPECT_EQ(rows[1].y, 227 + 21);
  EXPECT_EQ(rows[2].y, 227 + 42);

  // The local view: the latest entry's own place in the table, and the entry without a time.
  auto local = CScoresState::BuildRows(kScoresViewLocal, 3);
  ASSERT_EQ(local.size(), 4u);
  EXPECT_STREQ(local[0].rank, "3");  // zero times sort first
  for (const auto& row : local)
    if (std::string(row.name) == "Bob") { EXPECT_STREQ(row.time, "--:--"); }
  // Another map's view has no highlighted row; a daily rank of 21 shows none either.
  EXPECT_FALSE(CScoresState::BuildRows(kScoresViewLocal, 2).size());
  g_nDailyRankSlot = 21;
  auto daily = CScoresState::BuildRows(kScoresViewDaily, 3);
  ASSERT_EQ(daily.size(), 2u);
  EXPECT_FALSE(daily[0].highlighted);
  EXPECT_EQ(daily[0].y, 248);
  // The raised rows.
  g_bScoreRowsRaised = true;
  EXPECT_EQ(CScoresState::RowY(0), 169);
  EXPECT_EQ(CScoresState::RowY(3), 187 + 63);
  EXPECT_EQ(CScoresState::BuildRows(kScoresViewDaily, 3)[1].y, 187 + 42);
}

TEST_F(ScoresTest, AtMostTwentyRowsAfterThePlayersRow) {
  for (int i = 0; i < 20; ++i) Add(16, ('P' + std::to_string(i)).c_str(), 1000 + i, ('s' + std::to_string(i)).c_str());
  Add(0, "Me", 500, "mine");
  MakeLatest(1, "mine");
  g_nAllTimeRankSlot = 20;
  const auto rows = CScoresState::BuildRows(kScoresViewAllTime, 1);
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_STREQ(rows[0].rank, "20");
  EXPECT_STREQ(rows[20].rank, "20");
  EXPECT_EQ(rows[20].y, 227 + 21 * 20);
}

TEST_F(ScoresTest, TabsRedrawOnlyOnAChange) {
  CScoresState* scores = Enter();
  ASSERT_NE(scores, nullptr);
  CZekGuiMgr& gui = scores->GetGuiMgr();
  EXPECT_NE(gui.FindControl(kCmdScoresMenu), nullptr);
  EXPECT_NE(gui.FindControl(kCmdScoresPlay), nullptr);
  for (int tab = 0; tab < 8; ++tab) EXPECT_NE(gui.FindControl(kCmdScoresTabFirst + tab), nullptr) << tab;
  EXPECT_EQ(list.FindSpriteById(4303)->m_x, 95);
  EXPECT_EQ(list.FindSpriteById(4303)->m_y, 280);
  const int draws = scores->GetDrawCount();
  EXPECT_TRUE(scores->OnCommand(0, kCmdScoresTabFirst, 0));
  EXPECT_EQ(scores->GetDrawCount(), draws);
  EXPECT_TRUE(scores->OnCommand(0, kCmdScoresTabFirst + 4, 0));
  EXPECT_EQ(scores->GetMap(), 5);
  EXPECT_EQ(scores->GetDrawCount(), draws + 1);
  EXPECT_FALSE(scores->OnCommand(0, kCmdScoresTabFirst + 8, 0));
}

TEST_F(ScoresTest, KeysAndButtonsLeave) {
  CScoresState* scores = Enter();
  ASSERT_NE(scores, nullptr);
  for (WPARAM key : {WPARAM(VK_SPACE), WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)}) {
    EXPECT_TRUE(scores->OnKeyDown(key, 0));
    EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdScoresMenu, 0}})) << key;
  }
  EXPECT_FALSE(scores->OnKeyDown('A', 0));
  EXPECT_TRUE(scores->OnCommand(0, kCmdScoresMenu, 0));
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdChangeState, kStateTitle}}));
  EXPECT_TRUE(scores->OnCommand(0, kCmdScoresPlay, 0));
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdChangeState, kStateEndless}}));
}

TEST_F(ScoresTest, TitleMusicKeptForTheTitleFadedOtherwise) {
  StopMusic(0);
  g_TitleValues.musicPlaying = false;
  CScoresState* scores = Enter();
  ASSERT_NE(scores, nullptr);
  EXPECT_EQ(GetMusicTrack(), 0);
  EXPECT_TRUE(g_TitleValues.musicPlaying);
  scores->Leave(kStateTitle);
  EXPECT_FALSE(g_MusicLoader.HasTrack("MUSIC_TITLE"));
  EXPECT_TRUE(g_TitleValues.musicPlaying);
  scores->Leave(kStateEndless);
  EXPECT_TRUE(g_MusicLoader.HasTrack("MUSIC_TITLE"));
  EXPECT_FALSE(g_TitleValues.musicPlaying);
}


// The screen drawn at its real size with a real text engine (DejaVu Sans for every face the screen asks
// for) over a plain fill, to see where text went.
struct ScoresTextTest : ScoresTest {
  static constexpr uint32_t kFill = 0x123456;
  CRezFileSource source;
  CZekInfo fontInfo;
  CZekText text;

  void SetUp() override {
    ScoresTest::SetUp();
    Write("FONTS/FACE.TTF", DejaVuSansBytes());
    OpenArchive();
    ASSERT_TRUE(StartTextEngine(text, fontInfo, source, archive,
                                "[font]\nname=Primary\nfile=FONTS/FACE.TTF\ndefault=true\n"
                                "[font]\nname=Tahoma\nfile=FONTS/FACE.TTF\n",
                                (root / "sys").string()));
    g_MainSceneLinks.m_pTextEngine = &text;
    for (CZekImage* image : {&back, &background}) {
      image->Release();
      ASSERT_TRUE(image->Create(1024, 768, 32, 0));
      image->m_pSurface->Fill(kFill);
    }
  }
  void TearDown() override {
    g_MainSceneLinks.m_pTextEngine = nullptr;
    text.Term();
    fontInfo.Free();
    ScoresTest::TearDown();
  }
  // Pixels of the back buffer inside the rectangle that are neither the fill nor the tiny test pictures.
  int Drawn(const RECT& r) {
    CDirSurf* s = back.m_pSurface;
    auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
    if (p == nullptr) return -1;
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        uint32_t v = 0;
        std::memcpy(&v, p + y * s->GetDesc().lPitch + x * 4, 4);
        v &= 0xFFFFFF;
        n += v != kFill && v != 0x808080 ? 1 : 0;
      }
    s->Unlock();
    return n;
  }
};

// Over the rows the table shows its name and the columns' headings; a table without a row says in its
// middle that no scores are recorded, and one with rows does not.
TEST_F(ScoresTextTest, TheTableShowsItsNameAndHeadingsAndAnEmptyOneSaysSo) {
  char name[300];
  CScoresState::FormatTableName(name, sizeof(name), kScoresViewDaily, 1);
  EXPECT_STREQ(name, "Map 1 - today's best") << "the English defaults, without a language file";
  CScoresState::FormatTableName(name, sizeof(name), kScoresViewLocal, 8);
  EXPECT_STREQ(name, "Map 8 - best on this computer");

  const RECT title{291, 154, 908, 184};
  const RECT headings[] = {{291, 188, 327, 205}, {338, 188, 653, 205}, {661, 188, 714, 205},
                           {722, 188, 806, 205}, {823, 188, 908, 205}};
  // Left of the middle, where the tiny test picture of the table does not reach.
  const RECT middle{420, 416, 590, 446};
  struct Case {
    const char* what;
    bool entry;
  };
  for (const Case c : {Case{"an empty table", false}, Case{"a table with one row", true}}) {
    if (c.entry) Add(8, "Ann", 1000, "s1");
    back.m_pSurface->Fill(kFill);
    CScoresState* scores = Enter();
    ASSERT_NE(scores, nullptr) << c.what;
    ASSERT_EQ(scores->GetView(), kScoresViewDaily) << c.what;
    ASSERT_EQ(scores->GetRows().empty(), !c.entry) << c.what;
    EXPECT_GT(Drawn(title), 50) << c.what;
    for (const RECT& h : headings) EXPECT_GT(Drawn(h), 10) << c.what << " at x " << h.left;
    if (c.entry)
      EXPECT_EQ(Drawn(middle), 0) << c.what;
    else
      EXPECT_GT(Drawn(middle), 50) << c.what;
    g_GameStateMgr.Term();
  }
}

// The name and the headings stand out from the table's coloured band: dark on a light band (the yellow
// one), white on a dark band (the dark blue one).
TEST_F(ScoresTextTest, TheBandsTextsTakeTheInkThatStandsOutFromTheBand) {
  const RECT band{291, 154, 908, 205};
  // Pixels of the band's rectangle in the back buffer: the white ink's (every channel at least 254; a
  // light outline round dark letters never gets there), and dark ones (no channel above 60).
  auto count = [this, &band](bool white) {
    CDirSurf* s = back.m_pSurface;
    auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
    int n = 0;
    for (int y = band.top; p != nullptr && y < band.bottom; ++y)
      for (int x = band.left; x < band.right; ++x) {
        const uint8_t* px = p + y * s->GetDesc().lPitch + x * 4;
        const int lo = std::min({px[0], px[1], px[2]}), hi = std::max({px[0], px[1], px[2]});
        n += white ? (lo >= 254 ? 1 : 0) : (hi <= 60 ? 1 : 0);
      }
    s->Unlock();
    return n;
  };
  struct Case {
    uint32_t fill;  // 0x00RRGGBB
    bool dark;
  } cases[] = {{0xF6DB5D, true}, {0x4F76CD, false}};
  for (const Case& c : cases) {
    for (CZekImage* image : {&back, &background}) image->m_pSurface->Fill(c.fill);
    ASSERT_NE(Enter(), nullptr);
    if (c.dark) {
      EXPECT_GT(count(false), 50) << std::hex << c.fill;
      EXPECT_EQ(count(true), 0) << std::hex << c.fill;
    } else {
      EXPECT_GT(count(true), 50) << std::hex << c.fill;
    }
    g_GameStateMgr.Term();
  }
}

// The materials a game used read as the bar writes the player's materials: grouped by thousands.
TEST_F(ScoresTest, MaterialsAreGroupedAsTheBarGroupsThem) {
  const struct {
    int materials;
    const char* shown;
  } kCases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {24750, "24,750"}, {1234567, "1,234,567"}};
  for (const auto& c : kCases) {
    GetScoreTableSlot(0)->ClearEntries();
    ASSERT_TRUE(GetScoreTableSlot(0)->AddEntry("Ann", 1000, 4, c.materials, "g1", "install", 1, 2, 3, 0, 0));
    const auto rows = CScoresState::BuildRows(kScoresViewLocal, 1);
    ASSERT_EQ(rows.size(), 1u) << c.materials;
    EXPECT_STREQ(rows[0].materials, c.shown);
  }
}

}  // namespace
