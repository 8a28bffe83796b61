/*
 * Keeps the bar's row of tabs: one record per tab kind, indexed by kind, each with a header sprite
 * run by BarTabHeaderLogic. The logic sets the sprite to its normal, hover or open frame, and
 * turns a click into a WM_COMMAND for the main window. DrawHeader rewrites the tab's own image
 * frames: each is restored from the clean set, then the title and value are drawn on it. Locks,
 * places and kinds go through Save, Read and Apply.
 */
#include "game/playui/BarTabs.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/ValueRange.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/DrawRoutines.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/LocText.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/TextDrawRequest.h"
#include "game/play/Player.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"
#include "game/playui/BarResources.h"
#include "platform/Win32Window.h"

namespace {

struct TabRow {
  int kind;
  int x, y;
  const char* imageSet;
  const char* cleanSet;
};
// The table is indexed by kind, so row i must hold kind i; row 0 is an empty placeholder for
// record 0, which Init never fills.
constexpr TabRow kTabRows[] = {
    {.kind = 0, .x = 0, .y = 0, .imageSet = nullptr, .cleanSet = nullptr},
    {.kind = kBarTabMoney, .x = 84, .y = 618, .imageSet = "GAME_BAR_TABS_MONEY", .cleanSet = "GAME_BAR_TABS_MONEY_CLEAN"},
    {.kind = kBarTabWorkers, .x = 245, .y = 618, .imageSet = "GAME_BAR_TABS_WORKERS",
     .cleanSet = "GAME_BAR_TABS_WORKERS_CLEAN"},
    {.kind = kBarTabMaterials, .x = 409, .y = 618, .imageSet = "GAME_BAR_TABS_MATERIALS",
     .cleanSet = "GAME_BAR_TABS_MATERIALS_CLEAN"},
    {.kind = kBarTabBlueprints, .x = 573, .y = 618, .imageSet = "GAME_BAR_TABS_BLUEPRINTS",
     .cleanSet = "GAME_BAR_TABS_BLUEPRINTS_CLEAN"},
    {.kind = kBarTabPlot, .x = 0, .y = 618, .imageSet = "GAME_BAR_TABS_PLOT", .cleanSet = "GAME_BAR_TABS_PLOT_CLEAN"},
};
static_assert(std::size(kTabRows) == CBarTabs::kRecords, "one row per tab record");

// A saved tab's place: on or near the screen (the rows above place them all on it).
constexpr CValueRange kTabRecordRanges[] = {
    {"x", -1024, 2047},
    {"y", -768, 1535},
};

// Kinds run from money to plot; 0 and any value outside that range are rejected.
bool ValidKind(int kind) { return kind >= kBarTabMoney && kind <= kBarTabPlot; }

// Null until the main scene exists and is initialised; CBarTab::Create then fails.
CZekSpriteList* MainSprites() {
  return g_pMainScene != nullptr && g_pMainScene->m_initialised ? g_pMainScene->m_pSpriteList : nullptr;
}

CZekImageSetMgr* ImageSets() { return g_pMainScene != nullptr ? g_pMainScene->m_pImageSetMgr : nullptr; }

// Frames 2 (normal), 3 (hover) and 4 (open) of a tab: hover lifts the texts 4 pixels, open also moves
// them 2 pixels right and draws them 50 larger.
struct HeaderFrame {
  int frame;
  int dx, dy;
  int grow;
};
constexpr HeaderFrame kHeaderFrames[] = {{2, 0, 0, 0}, {3, 0, -4, 0}, {4, 2, -4, 50}};
constexpr RECT kHeaderTitleRect{46, 19, 155, 31};
constexpr RECT kHeaderValueRect{46, 32, 155, 47};
constexpr int kHeaderTitleSize = 650;
constexpr int kHeaderValueSize = 550;
constexpr int kHeaderTitleMax = 124;
constexpr int kTemplateMax = 128;

// The style for header texts: white, opaque, in the "Primary" font at the given size.
TextStyleRecord HeaderStyle(int size) {
  TextStyleRecord style{};
  std::snprintf(style.font, sizeof(style.font), "%s", "Primary");
  style.size = size;
  style.red = style.green = style.blue = 255;
  style.alpha = 255;
  style.scaleX = style.scaleY = 1;
  style.outline = 128;
  style.flags = 1028;
  return style;
}

RECT Shifted(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The title key and the value text of a resource tab; false for the plot tab and unknown kinds.
bool HeaderTexts(int kind, const char** titleKey, char* value, int valueSize) {
  char pattern[kTemplateMax + 1];
  switch (kind) {
    case kBarTabMoney:
      *titleKey = "ZIS_BAR_TAB_MONEY_AND_GOALS";
      return FormatMoney(value, g_Player.GetMoney(), valueSize);
    case kBarTabWorkers: {
      *titleKey = "ZIS_BAR_TAB_WORKERS";
      GetLocText("ZIS_BAR_RES_WORKERS_TEMPLATE", pattern, sizeof(pattern), "");
      // The workers template takes two numbers: all workers first, then the free ones.
      const LocFormatArg args[] = {MakeLocFormatArg(g_Player.GetWorkers()), MakeLocFormatArg(g_Player.GetFreeWorkers())};
      FormatCheckedText(value, valueSize, pattern, args, 2);
      return true;
    }
    case kBarTabMaterials:
      *titleKey = "ZIS_BAR_TAB_MATERIALS";
      return FormatNumber(value, g_Player.GetMaterials(), ",", valueSize);
    case kBarTabBlueprints: {
      *titleKey = "ZIS_BAR_TAB_BLUEPRINTS";
      const int models = CBarResources::CountBlueprintModels();
      // One plan reads "1 model": the template has a singular twin, as the goals' counted texts do; a
      // language without the twin keeps its one template for every count.
      if (models != 1 || GetLocText("ZIS_BAR_RES_BLUEPRINTS_TEMPLATE_ONE", pattern, sizeof(pattern), "") == 0)
        GetLocText("ZIS_BAR_RES_BLUEPRINTS_TEMPLATE", pattern, sizeof(pattern), "");
      const LocFormatArg args[] = {MakeLocFormatArg(models)};
      FormatCheckedText(value, valueSize, pattern, args, 1);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// --- The tab logic --------------------------------------------------------------------------------

uint32_t BarTabHeaderLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  const int kind = l->Param[0];
  // The first call only loads the tab's image set at frame 2; a kind without a set leaves the
  // picture as it was.
  if (l->m_state == 0) {
    if (const char* set = CBarTabs::GetImageSetName(kind)) s->SetImageSet(set, 2);
    l->m_state = kBarTabLogicReady;
  }
  if (l->m_state != kBarTabLogicReady) return 1;
  const CBarTab* tab = g_Bar.GetTab(kind);
  // other is true when this tab is not the open menu's tab, or when the kind names no tab; only
  // such a tab can be hovered or clicked.
  const bool other = tab == nullptr || g_Bar.GetOpenMenuTab() != tab;
  // A locked tab stays at frame 2 under the cursor, and the open tab at frame 4; neither reacts to
  // clicks.
  if (other && tab != nullptr && !tab->locked && IsPointNearSprite(s, g_nCursorX, g_nCursorY, 0, 0)) {
    if (g_bLButtonWentDown) {
      // The plot tab keeps its hover look but never posts: its command is the first hire button's, and
      // with the workers menu open a click would buy workers.
      if (kind != kBarTabPlot) {
        PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, static_cast<WPARAM>(kind + kBarTabCommandBase), 0);
        PlaySoundBarTabClick();
      }
    } else if (s->m_frameIndex != 3) {
      PlaySoundBarTabSlideUp();
    }
    s->SetFrame(3);
  } else {
    s->SetFrame(other ? 2 : 4);
  }
  return 1;
}

// --- One tab --------------------------------------------------------------------------------------

bool CBarTab::Create(int newKind, int newX, int newY) {
  // An invalid kind returns before Term, so the tab's current sprite and record stay untouched.
  if (!ValidKind(newKind)) return false;
  Term();
  kind = newKind;
  x = newX;
  y = newY;
  CZekSpriteList* list = MainSprites();
  // Every tab's sprite shares kBarTabSpriteId; the serial kept below is what Term uses to remove
  // this one sprite.
  CZekSprite* sprite =
      list != nullptr ? list->CreateSprite(kBarTabSpriteId, x, y, kBarTabDepth, "BarTabHeaderLogic", 0) : nullptr;
  // On failure the record keeps the new kind and place but no sprite serial.
  if (sprite == nullptr || sprite->m_pLogic == nullptr) return false;
  sprite->m_pLogic->Param[0] = kind;
  spriteId = kBarTabSpriteId;
  spriteSerial = sprite->m_serial;
  return true;
}

void CBarTab::Term() {
  // A serial of 0 means there is no sprite; the record is then reset to a default-constructed tab.
  if (spriteSerial != 0) RemoveSprite(spriteSerial, false);
  *this = CBarTab();
}

// --- The row --------------------------------------------------------------------------------------

bool CBarTabs::Init() {
  Term();
  // Record 0 is never filled here and keeps its Term defaults.
  for (int kind = kBarTabMoney; kind <= kBarTabPlot; ++kind) {
    CBarTab& tab = m_Tabs[kind];
    if (!tab.Create(kind, kTabRows[kind].x, kTabRows[kind].y)) {
      // Headless or not set up yet: the record still knows its tab, only the sprite is missing.
      tab.kind = kind;
      tab.x = kTabRows[kind].x;
      tab.y = kTabRows[kind].y;
    }
  }
  m_bInitialised = true;
  return true;
}

void CBarTabs::Term() {
  for (CBarTab& tab : m_Tabs) tab.Term();
  m_bInitialised = false;
}

void CBarTabs::LockAllExcept(int kind) {
  // The named kind's own flag is left as it was; it is not unlocked.
  for (int k = kBarTabMoney; k <= kBarTabPlot; ++k)
    if (k != kind) m_Tabs[k].locked = true;
}

void CBarTabs::UnlockAll() {
  for (int k = kBarTabMoney; k <= kBarTabPlot; ++k) m_Tabs[k].locked = false;
}

void CBarTabs::Unlock(int kind) {
  if (ValidKind(kind)) m_Tabs[kind].locked = false;
}

CBarTab* CBarTabs::GetTab(int kind) { return ValidKind(kind) ? &m_Tabs[kind] : nullptr; }
const CBarTab* CBarTabs::GetTab(int kind) const { return ValidKind(kind) ? &m_Tabs[kind] : nullptr; }

const char* CBarTabs::GetImageSetName(int kind) { return ValidKind(kind) ? kTabRows[kind].imageSet : nullptr; }
const char* CBarTabs::GetCleanImageSetName(int kind) { return ValidKind(kind) ? kTabRows[kind].cleanSet : nullptr; }
int CBarTabs::GetTabX(int kind) { return ValidKind(kind) ? kTabRows[kind].x : 0; }
int CBarTabs::GetTabY(int kind) { return ValidKind(kind) ? kTabRows[kind].y : 0; }

// The union of the title and value rects under all three frame shifts. From (46,19,155,31) and
// (46,32,155,47), shifted by (0,0), (0,-4) and (2,-4), it gives left 46, top 15, right 157, bottom
// 47.
void CBarTabs::GetHeaderBounds(int* left, int* top, int* right, int* bottom) {
  RECT bounds = kHeaderTitleRect;
  for (const HeaderFrame& f : kHeaderFrames)
    for (const RECT& r : {Shifted(kHeaderTitleRect, f.dx, f.dy), Shifted(kHeaderValueRect, f.dx, f.dy)}) {
      bounds.left = std::min(bounds.left, r.left);
      bounds.top = std::min(bounds.top, r.top);
      bounds.right = std::max(bounds.right, r.right);
      bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
  *left = bounds.left;
  *top = bounds.top;
  *right = bounds.right;
  *bottom = bounds.bottom;
}

bool CBarTabs::DrawHeader(int kind) {
  // The plot tab has no header texts; only the four resource tabs are drawn.
  if (!ValidKind(kind) || kind == kBarTabPlot) return false;
  CZekImageSetMgr* sets = ImageSets();
  if (sets == nullptr) return false;
  const char* titleKey = nullptr;
  // One buffer size serves every kind, and each value text is formatted into it bounded by its
  // size.
  char value[kMoneyTextSize];
  if (!HeaderTexts(kind, &titleKey, value, sizeof(value))) return false;
  char title[kHeaderTitleMax + 1];
  GetLocText(titleKey, title, sizeof(title), "");
  bool ok = true;
  // Each of the three frames is restored from its clean twin before it is drawn on, so an old
  // value never shows under a new one.
  for (const HeaderFrame& f : kHeaderFrames) {
    CZekFrameImage* frame = sets->FindFrame(GetImageSetName(kind), f.frame);
    CZekFrameImage* clean = sets->FindFrame(GetCleanImageSetName(kind), f.frame);
    // CopyFrom refuses frames of different sizes: the header is not drawn on a frame it cannot clean.
    if (frame == nullptr || clean == nullptr || !frame->CopyFrom(clean)) {
      // A failed frame is skipped but the others are still drawn, and the result then reports
      // false.
      ok = false;
      continue;
    }
    // The open frame draws the title at 700 and the value at 600; the other two frames use 650 and
    // 550.
    const TextStyleRecord titleStyle = HeaderStyle(kHeaderTitleSize + f.grow);
    const TextStyleRecord valueStyle = HeaderStyle(kHeaderValueSize + f.grow);
    const RECT titleRect = Shifted(kHeaderTitleRect, f.dx, f.dy);
    const RECT valueRect = Shifted(kHeaderValueRect, f.dx, f.dy);
    // An empty text is not drawn; a failed draw makes the result false without stopping the rest.
    if (title[0] != '\0') ok = DrawTextStyled(frame, title, &titleRect, &titleStyle, 0) && ok;
    if (value[0] != '\0') ok = DrawTextStyled(frame, value, &valueRect, &valueStyle, 0) && ok;
  }
  return ok;
}

// --- Save -----------------------------------------------------------------------------------------

bool CBarTabs::Save(CSnapshotCursor& c) const {
  c.PutBool(m_bInitialised);
  // All records are written, record 0 included, with four values each after the initialised flag.
  for (const CBarTab& tab : m_Tabs) {
    c.PutInt(tab.kind);
    c.PutInt(tab.x);
    c.PutInt(tab.y);
    c.PutBool(tab.locked);
  }
  return c.Ok();
}

bool CBarTabs::Read(CSnapshotCursor& c, bool* initialised, CBarTab (&out)[kRecords]) {
  c.GetBool(initialised);
  for (int i = 0; i < kRecords; ++i) {
    CBarTab& tab = out[i];
    // The kind is read unranged, but it must be 0 or equal to its record's index; anything else
    // fails the cursor.
    c.GetInt(&tab.kind);
    // Places are bounded by kTabRecordRanges, looked up by field name.
    c.GetIntIn(&tab.x, RangeOf(kTabRecordRanges, "x"));
    c.GetIntIn(&tab.y, RangeOf(kTabRecordRanges, "y"));
    c.GetBool(&tab.locked);
    if (c.Ok() && tab.kind != 0 && tab.kind != i) c.Fail();
  }
  return c.Ok();
}

void CBarTabs::Apply(bool initialised, const CBarTab (&records)[kRecords]) {
  // Every sprite is removed first, then each record with a kind is created again at its saved
  // place.
  Term();
  for (int i = 0; i < kRecords; ++i) {
    const CBarTab& from = records[i];
    CBarTab& tab = m_Tabs[i];
    // A saved kind of 0 leaves the record empty. A failed Create keeps the saved kind and place
    // without a sprite, as Init does.
    if (from.kind != 0 && !tab.Create(from.kind, from.x, from.y)) {
      tab.kind = from.kind;
      tab.x = from.x;
      tab.y = from.y;
    }
    // The lock is restored for every record, whether or not its sprite was made.
    tab.locked = from.locked;
  }
  // The initialised flag is the saved one, not forced to true as Init does.
  m_bInitialised = initialised;
}
