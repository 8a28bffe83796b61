/*
 * Builds and draws the scores screen for one casual map and one view. Init chooses the map from
 * the current casual map and the view through ChooseView. It then creates the menu, play and eight
 * tab buttons, adds a logo sprite, starts the title music and draws. Every Draw rebuilds m_rows
 * from the chosen table through BuildRows. It lays the image sprites into the back buffer, then
 * writes the band texts and the rows onto both the background and the back-buffer surfaces. Tab
 * commands change m_nMap and redraw, while the menu and play buttons post a state change that is
 * handled later.
 */
#include "game/screens/ScoresState.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "engine/graphics/ZekText.h"
#include "game/app/DrawRoutines.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameState.h"
#include "game/app/GameMgr.h"
#include "game/app/LocText.h"
#include "game/app/LocalScores.h"
#include "game/app/SoundCues.h"
#include "game/app/StateFactory.h"
#include "game/app/TextDrawRequest.h"
#include "game/app/HighScoreMgr.h"
#include "game/play/LevelMgr.h"
#include "game/app/ScoreTables.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/TitleState.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "platform/Win32Window.h"

bool g_bScoreRowsRaised = false;

namespace {

constexpr uint32_t kButtonFlags = 0x280;
constexpr int kButtonDepth = 10;
constexpr int kMenuX = 418, kPlayX = 618, kBottomButtonY = 748;
constexpr int kTabX = 95;
constexpr int kLogoX = 512, kLogoY = 90, kLogoDepth = 1890;
// RowY subtracts this from every row when g_bScoreRowsRaised is set, row 0 included.
constexpr int kRaise = 40;
// Height of every cell and heading rectangle; rows from 1 on are 21 pixels apart, leaving a
// 4-pixel gap.
constexpr int kRowHeight = 17;
constexpr int kTextSize = 12 * 64;
// Over the rows, in the coloured band at the top of the table picture: the table's name, then the
// columns' headings. An empty table says so in its middle.
constexpr int kTitleTop = 154, kTitleBottom = 184, kTitleSize = 20 * 64;
constexpr int kHeadingTop = 188;
constexpr int kEmptyTop = 416, kEmptyBottom = 446, kEmptySize = 14 * 64;
constexpr COLORREF kBandWhite = RGB(255, 255, 255), kBandDark = RGB(40, 30, 20), kEmptyText = RGB(90, 78, 64);
// The outline round the band's texts, in the other ink: a dark one stands firmer than a light one.
constexpr int kDarkOutlineAlpha = 200, kLightOutlineAlpha = 110;

// A map tab: the button's y and its image set. Entry i is map i + 1 and posts kCmdScoresTabFirst +
// i.
struct Tab {
  int y;
  const char* imageSet;
};
constexpr Tab kTabs[CScoresState::kMaps] = {
    {170, "SCORES_COLORBUTTONS_BROWN"},  {225, "SCORES_COLORBUTTONS_BLUELIGHT"}, {280, "SCORES_COLORBUTTONS_PINK"},
    {335, "SCORES_COLORBUTTONS_ORANGE"}, {390, "SCORES_COLORBUTTONS_RED"},       {445, "SCORES_COLORBUTTONS_YELLOW"},
    {500, "SCORES_COLORBUTTONS_GREEN"},  {555, "SCORES_COLORBUTTONS_BLUEDARK"},
};

// Pixel edges and alignment shared by the row cells, the headings and the highlight band, so they
// line up.
struct Column {
  int left, right;
  DWORD align;
};
// The highlight band, title and empty-table line all span kRank.left to kTime.right, 291..908.
constexpr Column kRank{291, 327, kTextRight}, kName{338, 653, kTextLeft}, kWorkers{661, 714, kTextRight},
    kMaterials{722, 806, kTextRight}, kTime{823, 908, kTextRight};

// A heading's localisation key, with the English text GetLocText falls back to.
struct Heading {
  const Column* column;
  const char* key;
  const char* english;
};
constexpr Heading kHeadings[] = {{&kRank, "ZIS_SCORES_HEADING_RANK", "Rank"},
                                 {&kName, "ZIS_SCORES_HEADING_NAME", "Name"},
                                 {&kWorkers, "ZIS_SCORES_HEADING_WORKERS", "Workers"},
                                 {&kMaterials, "ZIS_SCORES_HEADING_MATERIALS", "Materials"},
                                 {&kTime, "ZIS_SCORES_HEADING_TIME", "Time"}};

struct ViewName {
  const char* key;
  const char* english;
};
constexpr ViewName kViewNames[] = {{"ZIS_SCORES_VIEW_LOCAL", "best on this computer"},
                                   {"ZIS_SCORES_VIEW_DAILY", "today's best"},
                                   {"ZIS_SCORES_VIEW_ALLTIME", "all-time best"}};
// kViewNames is indexed by view - kScoresViewLocal, so it must hold exactly one entry per view,
// three.
static_assert(sizeof(kViewNames) / sizeof(kViewNames[0]) == kScoresViewAllTime - kScoresViewLocal + 1);

// Posted rather than sent, so the command is handled after the current handler returns.
void Post(DWORD command, LPARAM parameter) { PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, command, parameter); }

bool RankInView(int rank) { return rank >= 1 && rank <= CScoresState::kMaxRows; }

// The latest entry's place (1-based) in a map's local table, found by its game identity; 0 when the
// entry is not that map's.
int LocalPosition(int map) {
  const CHighScoreEntry* latest = g_pNewestScoreEntry;
  CHighScoreMgr* table = CScoresState::ViewTable(kScoresViewLocal, map);
  // No newest entry, no table, or an entry with an empty identity gives 0, so no highlighted row.
  if (!latest || !table || !latest->gameguid[0]) return 0;
  for (int i = 0; i < table->GetCount(); ++i) {
    const CHighScoreEntry* e = table->GetEntry(i);
    if (e && std::strcmp(e->gameguid, latest->gameguid) == 0) return i + 1;
  }
  return 0;
}

// Each field goes through snprintf into a fixed buffer, so longer texts are cut; a name keeps at
// most 31 characters.
void FillRow(CScoresState::Row& row, const CHighScoreEntry& e, int rank) {
  std::snprintf(row.rank, sizeof(row.rank), "%i", rank);
  std::snprintf(row.name, sizeof(row.name), "%s", e.name);
  std::snprintf(row.workers, sizeof(row.workers), "%i", static_cast<int>(e.workersemployed));
  // Grouped as the bar writes the materials count, so the same figure reads the same on both screens.
  if (!FormatNumber(row.materials, e.materialsused, ",", static_cast<int>(sizeof(row.materials)))) row.materials[0] = '\0';
  CScoresState::FormatCompletionTime(row.time, sizeof(row.time), e.completiontime);
}

// The cell spans the column's edges and one row height, drawn in black without wrapping and
// clipped to the cell.
void DrawCell(CDirSurf* surface, const char* text, const Column& column, int y) {
  const RECT rect{column.left, y, column.right, y + kRowHeight};
  DrawTextOnSurface(surface, text, &rect, "tahoma", kTextSize, kTextSize, RGB(0, 0, 0), 255, 0, 0, 0, 0, 0,
                    column.align | kTextNoWrap | kTextClip, 0);
}

// The band's colour under the headings, read from the picture the band is drawn in (white, so the dark
// ink, when it cannot be read there: a surface of other than 32 bits a pixel).
COLORREF BandColour(CZekImage* image) {
  CDirSurf* s = image != nullptr ? image->m_pSurface : nullptr;
  // The probe reads 4 bytes at (kBandProbeX, kBandProbeY), so it needs a 32-bit surface with that
  // pixel inside it.
  if (s == nullptr || s->GetBpp() != 32 || CScoresState::kBandProbeX >= s->GetWidth() ||
      CScoresState::kBandProbeY >= s->GetHeight())
    return kBandWhite;
  const auto* p = static_cast<const uint8_t*>(s->Lock(nullptr));
  if (p == nullptr) return kBandWhite;
  uint32_t v = 0;
  // Byte offset is Y times the row pitch plus 4 bytes per pixel; with a pitch of 4096 that is 196
  // * 4096 + 1800.
  std::memcpy(&v, p + CScoresState::kBandProbeY * s->GetDesc().lPitch + CScoresState::kBandProbeX * 4, 4);
  s->Unlock();
  // Red sits in bits 16..23 of the pixel but in the low byte of a COLORREF, hence the reshuffle.
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// On the table's coloured band, in the ink that stands out from it, outlined in the other.
void DrawOnBand(CDirSurf* surface, const char* text, const RECT& rect, const char* font, int size, DWORD align,
                COLORREF ink) {
  const DWORD flags = align | kTextNoWrap | kTextClip;
  // The outline uses the other ink: white at alpha 110 around dark text, dark at alpha 200 around
  // white text.
  const bool dark = ink != kBandWhite;
  // Four neighbours plus the lower-right one; all are drawn first, so the main text lands on top.
  static constexpr POINT kOutline[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, 1}};
  for (const POINT& d : kOutline) {
    const RECT moved{rect.left + d.x, rect.top + d.y, rect.right + d.x, rect.bottom + d.y};
    DrawTextOnSurface(surface, text, &moved, font, size, size, dark ? kBandWhite : kBandDark,
                      dark ? kLightOutlineAlpha : kDarkOutlineAlpha, 0, 0, 0, 0, 0, flags, 0);
  }
  DrawTextOnSurface(surface, text, &rect, font, size, size, ink, 255, 0, 0, 0, 0, 0, flags, 0);
}

}  // namespace

CScoresState::CScoresState() { CScoresState::Reset(); }

CScoresState::~CScoresState() { m_guiMgr.RemoveAll(); }

void CScoresState::Reset() {
  m_nView = kScoresViewLocal;
  m_nMap = 1;
  m_nDraws = 0;
  m_rows.clear();
  CGameState::Reset();
}

// Slot index is (view - 1) * 8 + map - 1, so locals are slots 0..7, daily 8..15 and all-time
// 16..23; view 2, map 3 gives slot 10.
CHighScoreMgr* CScoresState::ViewTable(int view, int map) {
  if (map < 1 || map > kMaps || view < kScoresViewLocal || view > kScoresViewAllTime) return nullptr;
  return GetScoreTableSlot((view - 1) * kMaps + map - 1);
}

int CScoresState::ChooseView() {
  // All-time wins over daily when both rank slots hold a rank in 1..20.
  if (RankInView(g_nAllTimeRankSlot)) return kScoresViewAllTime;
  if (RankInView(g_nDailyRankSlot)) return kScoresViewDaily;
  // The first map's table decides, whichever map the screen opens on: there is no view button, so a server
  // view chosen because the current map has no entry yet would keep the local entries of every map out of
  // reach, while the local view lets the map tabs lead to them.
  CHighScoreMgr* local = ViewTable(kScoresViewLocal, 1);
  return local && local->GetCount() > 0 ? kScoresViewLocal : kScoresViewDaily;
}

int CScoresState::RowY(int k) {
  // Row 0 at 209, row 1 at 248, row 20 at 647; with the raised flag each is 40 less.
  const int y = k == 0 ? 209 : 227 + 21 * k;
  return g_bScoreRowsRaised ? y - kRaise : y;
}

void CScoresState::FormatCompletionTime(char* out, int size, int32_t milliseconds) {
  if (!out || size <= 0) return;
  // Zero or negative times show as "--:--" rather than going through FormatTime.
  if (milliseconds <= 0) {
    std::snprintf(out, static_cast<size_t>(size), "--:--");
    return;
  }
  char text[kTimeTextSize];
  // When FormatTime fails the cell is left empty.
  if (!FormatTime(text, static_cast<DWORD>(milliseconds))) text[0] = '\0';
  std::snprintf(out, static_cast<size_t>(size), "%s", text);
}

std::vector<CScoresState::Row> CScoresState::BuildRows(int view, int map) {
  std::vector<Row> rows;
  CHighScoreMgr* table = ViewTable(view, map);
  if (!table) return rows;
  // The local position is looked up for any view; it only decides whether the newest entry belongs
  // to this map.
  const int position = LocalPosition(map);
  if (position > 0) {
    // Local view ranks by table place; the server views use the uploaded rank slots. A daily rank
    // of 5 shows "5" on the highlighted row, and a rank outside 1..20 gives no highlighted row.
    const int rank = view == kScoresViewLocal ? position
                     : view == kScoresViewDaily ? g_nDailyRankSlot
                                                : g_nAllTimeRankSlot;
    if (view == kScoresViewLocal || RankInView(rank)) {
      Row row;
      row.y = RowY(0);
      row.highlighted = true;
      FillRow(row, *g_pNewestScoreEntry, rank);
      rows.push_back(row);
    }
  }
  // The extra highlighted row comes on top of up to 20 table rows, so the list can hold 21 rows.
  for (int i = 0; i < table->GetCount() && i < kMaxRows; ++i) {
    const CHighScoreEntry* e = table->GetEntry(i);
    if (!e) continue;
    Row row;
    row.y = RowY(i + 1);
    FillRow(row, *e, i + 1);
    rows.push_back(row);
  }
  return rows;
}

void CScoresState::CreateControls() {
  // Without a ready main scene no buttons are created, and the screen only answers keys.
  if (!IsMainSceneReady()) return;
  auto add = [this](DWORD command, int x, int y, const char* set) {
    auto* button = new CZekGuiSpriteButton();
    if (!button->InitByName(static_cast<int32_t>(command), x, y, kButtonDepth, static_cast<int32_t>(command),
                            g_pMainScene, set, kButtonFlags) ||
        !m_guiMgr.AddControl(button, true)) {
      // A button that fails to initialise or to be added is deleted here and is simply missing.
      delete button;
      return;
    }
    // A tab under the cursor as it appears looks hovered at once, not after the next mouse move.
    if (button->Contains(g_nCursorX, g_nCursorY)) button->m_flags |= kGuiHovered | kGuiDirty;
  };
  add(kCmdScoresMenu, kMenuX, kBottomButtonY, "SCORES_BUTTONS_MENU");
  add(kCmdScoresPlay, kPlayX, kBottomButtonY, "SCORES_BUTTONS_PLAY");
  for (int i = 0; i < kMaps; ++i) add(kCmdScoresTabFirst + i, kTabX, kTabs[i].y, kTabs[i].imageSet);
}

bool CScoresState::Init(int id, DWORD a, DWORD b, DWORD c) {
  // The wait cursor covers the base class's loading; the arrow is set afterwards either way.
  const HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const bool loaded = CGameState::Init(id, a, b, c);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  (void)before;
  if (!loaded) return false;
  // A current casual map outside 1..8 falls back to map 1.
  m_nMap = g_nCurrentCasualMap >= 1 && g_nCurrentCasualMap <= kMaps ? g_nCurrentCasualMap : 1;
  m_nView = ChooseView();
  // Clearing first keeps a second Init from doubling the buttons.
  m_guiMgr.RemoveAll();
  m_guiMgr.Init(g_GameMgr.GetMainWindow(), nullptr);
  CreateControls();
  if (IsMainSceneReady() && g_pMainScene->m_pSpriteList)
    if (CZekSprite* logo = g_pMainScene->m_pSpriteList->CreateSprite(1, kLogoX, kLogoY, kLogoDepth, "DoNothing", 0))
      if (!logo->SetImageSet("SCORES_LOGO", 1)) logo->m_flags |= kSpriteRemove;
  // Title music is restarted unless track 0 is already playing with the title flag set, so it
  // carries on from the title.
  if (GetMusicTrack() != 0 || !g_TitleValues.musicPlaying) CTitleState::StartTitleMusic();
  Draw(1);
  return true;
}

void CScoresState::Term() {
  CGameState::Term();
  // Deletes every sprite of the main scene, the logo included.
  if (IsMainSceneReady() && g_pMainScene->m_pSpriteList) g_pMainScene->m_pSpriteList->DeleteAll();
  m_guiMgr.RemoveAll();
  Reset();
}

bool CScoresState::Leave(int next) {
  // Going to the title keeps the music. Any other state fades it over 3000 ms and clears the flag,
  // so the title restarts it later.
  if (next != kStateTitle) {
    StopMusic(kMusicFadeMs);
    g_TitleValues.musicPlaying = false;
  }
  return CGameState::Leave(next);
}

bool CScoresState::Update() {
  // Each frame feeds the GUI and draws only what changed; the full picture is left to Draw.
  m_guiMgr.Update();
  m_guiMgr.Draw(false);
  return CGameState::Update();
}

bool CScoresState::Resume(int) {
  // During a pending cross-fade nothing is redrawn here.
  if (!g_bCrossFadePending) Draw(0);
  return true;
}

bool CScoresState::OnMouseMove(WPARAM keys, int x, int y) { return m_guiMgr.OnMouseMove(keys, x, y); }
bool CScoresState::OnLButtonDown(WPARAM keys, int x, int y) { return m_guiMgr.OnLButtonDown(keys, x, y); }
bool CScoresState::OnLButtonUp(WPARAM keys, int x, int y) { return m_guiMgr.OnLButtonUp(keys, x, y); }

bool CScoresState::OnKeyDown(WPARAM vk, LPARAM) {
  // The keys post the same command as the menu button, so both take one path.
  if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE) {
    Post(kCmdScoresMenu, 0);
    return true;
  }
  return false;
}

bool CScoresState::OnCommand(WORD, WORD id, LPARAM) {
  // Ids 4301..4308 become maps 1..8; clicking the shown map's tab does not redraw.
  if (id >= kCmdScoresTabFirst && id < kCmdScoresTabFirst + kMaps) {
    const int map = id - kCmdScoresTabFirst + 1;
    if (map != m_nMap) {
      m_nMap = map;
      Draw(0);
    }
    return true;
  }
  if (id == kCmdScoresMenu) {
    Post(kCmdChangeState, kStateTitle);
    return true;
  }
  if (id == kCmdScoresPlay) {
    Post(kCmdChangeState, kStateEndless);
    return true;
  }
  return false;
}

void CScoresState::DrawRows() {
  for (int which : {kImageBackground, kImageBackBuffer}) {
    CZekImage* image = MainScreenImage(which);
    if (!image || !image->m_pSurface) continue;
    for (const Row& row : m_rows) {
      if (row.highlighted) {
        RECT band{kRank.left, row.y, kTime.right, row.y + kRowHeight};
        // The grey band is filled before the cells, so their text stays on top of it.
        image->m_pSurface->FillRect(&band, PackColour(193, 193, 193));
      }
      DrawCell(image->m_pSurface, row.rank, kRank, row.y);
      DrawCell(image->m_pSurface, row.name, kName, row.y);
      DrawCell(image->m_pSurface, row.workers, kWorkers, row.y);
      DrawCell(image->m_pSurface, row.materials, kMaterials, row.y);
      DrawCell(image->m_pSurface, row.time, kTime, row.y);
    }
  }
}

void CScoresState::FormatTableName(char* out, int size, int view, int map) {
  if (out == nullptr || size <= 0) return;
  char mapName[kLocTextMax + 1];
  CLevelMgr::FormatCasualMapName(map, mapName, sizeof(mapName));
  // For an unknown view the format is just "%s", so the title shows the map name alone.
  const bool known = view >= kScoresViewLocal && view <= kScoresViewAllTime;
  char viewName[kLocTextMax + 1] = "";
  if (known) {
    const ViewName& v = kViewNames[view - kScoresViewLocal];
    GetLocText(v.key, viewName, sizeof(viewName), v.english);
  }
  char format[kLocTextMax + 1] = "%s";
  if (known) GetLocText("ZIS_SCORES_TABLE_NAME", format, sizeof(format), "%s - %s");
  const LocFormatArg args[] = {MakeLocFormatArg(static_cast<const char*>(mapName)),
                               MakeLocFormatArg(static_cast<const char*>(viewName))};
  FormatCheckedText(out, size, format, args, 2);
}

COLORREF CScoresState::BandInk(COLORREF band) {
  // Whichever ink contrasts more with the band wins; a tie gives white.
  return ColourContrast(kBandDark, band) > ColourContrast(kBandWhite, band) ? kBandDark : kBandWhite;
}

void CScoresState::DrawTableTexts() {
  // Room for two localised texts plus the separator.
  char title[2 * kLocTextMax + 4];
  FormatTableName(title, sizeof(title), m_nView, m_nMap);
  char empty[kLocTextMax + 1];
  GetLocText("ZIS_SCORES_NONE", empty, sizeof(empty), "No scores are recorded yet.");
  // The background holds the table's picture without any text yet.
  char headings[std::size(kHeadings)][kLocTextMax + 1];
  for (size_t i = 0; i < std::size(kHeadings); ++i)
    GetLocText(kHeadings[i].key, headings[i], sizeof(headings[i]), kHeadings[i].english);
  // The band colour is read once from the background, before any text is written on it this draw.
  const COLORREF ink = BandInk(BandColour(MainScreenImage(kImageBackground)));
  for (int which : {kImageBackground, kImageBackBuffer}) {
    CZekImage* image = MainScreenImage(which);
    if (!image || !image->m_pSurface) continue;
    DrawOnBand(image->m_pSurface, title, RECT{kRank.left, kTitleTop, kTime.right, kTitleBottom}, "Primary",
               kTitleSize, 0, ink);
    for (size_t i = 0; i < std::size(kHeadings); ++i) {
      const Column& c = *kHeadings[i].column;
      DrawOnBand(image->m_pSurface, headings[i], RECT{c.left, kHeadingTop, c.right, kHeadingTop + kRowHeight}, "tahoma",
                 kTextSize, c.align, ink);
    }
    // The "none" line is written only when there are no rows at all, highlighted row included.
    if (!m_rows.empty()) continue;
    const RECT middle{kRank.left, kEmptyTop, kTime.right, kEmptyBottom};
    DrawTextOnSurface(image->m_pSurface, empty, &middle, "tahoma", kEmptySize, kEmptySize, kEmptyText, 255, 0, 0, 0, 0,
                      0, kTextNoWrap | kTextClip, 0);
  }
}

bool CScoresState::Draw(DWORD) {
  // Rows are rebuilt on every call, even when nothing can be drawn, and m_nDraws counts those
  // calls too.
  m_rows = BuildRows(m_nView, m_nMap);
  ++m_nDraws;
  if (!IsMainSceneReady() || g_bDrawingSuspended) return false;
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  CZekImage* background = MainScreenImage(kImageBackground);
  if (g_pMainScene->m_pImageSpriteList) {
    g_pMainScene->m_pImageSpriteList->AddImageSprite(512, 384, "SCORES_BACKGROUND", 1, 0);
    // The large-tab frame is chosen by map number, so the table's picture follows the selected
    // tab.
    g_pMainScene->m_pImageSpriteList->AddImageSprite(kTableX, kTableY, "SCORES_LARGETABS", m_nMap, 0);
  }
  if (back && back->m_pSurface && g_pMainScene->m_pImageSpriteList)
    g_pMainScene->m_pImageSpriteList->DrawAll(back, background);
  // Order matters: picture, buttons, band texts, rows, and then the sprites (the logo) on the back
  // buffer only.
  m_guiMgr.Draw(true);
  DrawTableTexts();
  DrawRows();
  if (back && back->m_pSurface && g_pMainScene->m_pSpriteList) g_pMainScene->m_pSpriteList->DrawAll(back);
  return true;
}
