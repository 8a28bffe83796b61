// The scores screen (SCORES 9): one casual map's score table, at most 20 rows: its local table, the
// daily server view or the all-time server view, with the player's latest entry on a highlighted first
// row. Eight colour tabs pick the map; the menu button (or Space, Enter, Escape) leads to the title, the
// play button to the casual map select. The title music plays here and goes on into the title.
#pragma once

#include <vector>

#include "engine/graphics/ZekGuiMgr.h"
#include "game/app/GameState.h"

class CHighScoreEntry;
class CHighScoreMgr;

enum ScoresCommand : DWORD {
  kCmdScoresPlay = 42073,
  kCmdScoresMenu = 42075,
  kCmdScoresTabFirst = 4301,  // 4301..4308: map 1..8
};

enum ScoresView : int { kScoresViewLocal = 1, kScoresViewDaily = 2, kScoresViewAllTime = 3 };

// Moves the score rows 40 pixels up. Nothing in the game sets it yet; a skin that needs the room would.
extern bool g_bScoreRowsRaised;

class CScoresState : public CGameState {
public:
  static constexpr int kMaps = 8;
  static constexpr int kMaxRows = 20;
  static constexpr DWORD kMusicFadeMs = 3000;
  // The centre of the large tab picture behind the rows, and a point of its coloured band (under the
  // headings' line, clear of their texts) whose colour the band's texts are chosen against.
  static constexpr int kTableX = 600, kTableY = 425;
  static constexpr int kBandProbeX = 450, kBandProbeY = 196;

  // One drawn row: its top, the five column texts, and whether it is the player's highlighted row.
  struct Row {
    int y = 0;
    bool highlighted = false;
    char rank[12] = "";
    char name[32] = "";
    char workers[16] = "";
    char materials[16] = "";
    char time[16] = "";
  };

  CScoresState();
  ~CScoresState() override;

  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void Term() override;
  void Reset() override;
  bool Leave(int next) override;
  bool Update() override;
  bool Resume(int dialog) override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keys, int x, int y) override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  bool OnLButtonUp(WPARAM keys, int x, int y) override;
  bool Draw(DWORD full) override;

  // The view shown on entry: all-time when its rank slot holds 1..20, else daily when its slot does,
  // else local when the first map's local table holds entries, else daily.
  static int ChooseView();
  // The table of a view and map (1..8), null outside them.
  static CHighScoreMgr* ViewTable(int view, int map);
  // Row k's top: 209 for row 0, 227 + 21 k after it (40 less with the raised flag, from row 1 on).
  static int RowY(int k);
  // "--:--" without a completion time, else the game's time format.
  static void FormatCompletionTime(char* out, int size, int32_t milliseconds);
  // The rows for a view and map: the player's latest entry first (when it belongs to that map and has a
  // rank in the view), then the table's entries in order, at most 20.
  static std::vector<Row> BuildRows(int view, int map);
  // The name the table is shown under: the map's name and the view's ("Sunny Acres - today's best").
  static void FormatTableName(char* out, int size, int view, int map);
  // The colour of the texts on a band of that colour (0x00BBGGRR): white, or the dark ink where that
  // stands out more (the light bands: yellow, pink, light blue...).
  static COLORREF BandInk(COLORREF band);

  int GetView() const { return m_nView; }
  int GetMap() const { return m_nMap; }
  int GetDrawCount() const { return m_nDraws; }
  const std::vector<Row>& GetRows() const { return m_rows; }
  CZekGuiMgr& GetGuiMgr() { return m_guiMgr; }

private:
  void CreateControls();
  void DrawRows();
  // The table's name and the columns' headings, and for a table without rows a line saying so.
  void DrawTableTexts();

  CZekGuiMgr m_guiMgr;
  int m_nView;
  int m_nMap;
  int m_nDraws;
  std::vector<Row> m_rows;
};
