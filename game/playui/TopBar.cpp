/*
 * Builds and keeps the play screen's top strip: by layout (career or casual) and level it creates
 * the deadline meter, the earnings or elapsed-time number, the appeal number with its smiley, and
 * one check box per goal, and remembers each by serial. Update pushes the current values into
 * those sprites each frame and repaints the strip only while redraw is set. A repaint copies the
 * strip's empty frame 0 over frame 1, draws labels, icons, heading and the goals line onto it, and
 * places the goal boxes at the line's "#" markers. The sprite logics at the end move the meter
 * bar, notch, boxes, smiley and the appeal pieces that fly to the smiley. Save and Load carry only
 * the layout, and Load rebuilds the sprites.
 */
#include "game/playui/TopBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/DebugLog.h"
#include "game/app/DrawRoutines.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/TextDrawRequest.h"
#include "game/app/User.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayStats.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"
#include "game/playui/SpriteNum.h"

// The one top bar; RequestTopBarRedraw only sets its redraw flag, so the repaint happens on the
// next Update.
CTopBar g_TopBar;

namespace {

constexpr const char* kMainSet = "GAME_TOPBAR_MAIN";
constexpr const char* kIconSet = "GAME_TOPBAR_ICONS";
constexpr const char* kNumberSet = "GAME_TOPBAR_NUMBERS";
constexpr const char* kMeterSet = "GAME_BAR_OPP_METER";
constexpr const char* kFont = "Primary";
// One line, centred, clipped to the box.
constexpr DWORD kLabelFlags = CTopBar::kLabelFlags;
// Label buffers hold 60 characters plus the terminator; the heading in Draw is read with the same
// limit.
constexpr int kMaxLabelChars = 60;
// Career levels from which the deadline meter with career earnings, and then appeal, are shown.
constexpr int kFirstMeterLevel = 4;
constexpr int kFirstAppealLevel = 5;
// Ten minutes, used by the deadline bar when a level's time is 0 or negative.
constexpr int32_t kDefaultLevelMs = 600000;
// The deadline bar is made one below the meter, then moves the rest of the way to its place on its first
// frame.
constexpr int kBarCreatedDy = 1;
constexpr int kBarMovedDx = CTopBar::kMeterBarDx;
// Together with the one-pixel offset at creation, the bar ends at the meter's position plus
// (kMeterBarDx, kMeterBarDy).
constexpr int kBarMovedDy = CTopBar::kMeterBarDy - kBarCreatedDy;
// Length of the appeal piece's alpha change after it reaches the smiley.
constexpr DWORD kAppealFadeMs = 250;

// Icon frames.
enum : int {
  kIconEarnings = 1,
  kIconSmileyPositive = 2,
  kIconSmileyNeutral = 3,
  kIconSmileyNegative = 4,
  kIconBoxEmpty = 5,
  kIconBoxTicked = 6,
  kIconElapsed = 7,
};
// Meter frames.
enum : int {
  kMeterFrame = 1,
  kMeterBar = 2,
  kMeterNotch = 3,
  kMeterBarLow = 4,
  kMeterBarCritical = 5,
};

// Null until the main scene is initialised, so every creation and lookup below does nothing before
// then.
CZekSpriteList* MainList() {
  CZekScene* scene = g_pMainScene;
  return scene != nullptr && scene->m_initialised ? scene->m_pSpriteList : nullptr;
}

CZekImageSetMgr* MainSets() { return g_pMainScene != nullptr ? g_pMainScene->m_pImageSetMgr : nullptr; }

bool HasSet(const char* name) {
  CZekImageSetMgr* sets = MainSets();
  return sets != nullptr && sets->FindSet(name) != nullptr;
}

// A listed sprite of the element type (the number displays are of the child-keeping type, which the
// list's own serial lookup leaves out).
CZekSprite* FindBySerial(uint32_t serial, int type) {
  // A serial of 0 is never looked up, and an unlisted serial gives null before any search. The
  // type test means callers only cast a sprite of the expected kind.
  CZekSpriteList* list = MainList();
  if (list == nullptr || serial == 0 || !list->IsListed(serial)) return nullptr;
  CZekSprite* sprite = list->FindInAllSprites(serial);
  return sprite != nullptr && sprite->GetType() == type ? sprite : nullptr;
}

CZekSprite* CreateTopBarSprite(int32_t id, int x, int y, int z, const char* logic, uint32_t flags) {
  CZekSpriteList* list = MainList();
  // Null when there is no list, which CreateSprites treats as failure.
  return list != nullptr ? list->CreateSprite(id, x, y, z, logic, flags) : nullptr;
}

bool IsCareerLayout(int32_t layout) { return layout == kTopBarCareer; }

// Widened to 64 bits before multiplying, so a large seconds value from level parameters cannot
// overflow 32 bits.
int64_t LevelTimeMs() { return int64_t{g_LevelMgr.GetParams().levelTimeSecs} * 1000; }
int64_t ExpertTimeMs() { return int64_t{g_LevelMgr.GetParams().levelExpertTimeSecs} * 1000; }

// The strip's frame 1, where the labels and the goals line are drawn.
CZekFrameImage* StripFrame(int frame) {
  CZekImageSetMgr* sets = MainSets();
  return sets != nullptr ? sets->FindFrame(kMainSet, frame) : nullptr;
}

// A box of the given size centred on a screen point, in the strip frame's coordinates.
RECT BoxOnStrip(const CZekFrameImage* strip, int x, int y, int width, int height) {
  // Screen point to strip-frame point: subtract the strip's screen origin and add its hot spot.
  // For example, x = kStripX + 100 with hotX 0 and width 200 gives left 0 and right 200; an odd
  // width loses one pixel to integer halving.
  const int fx = x - CTopBar::kStripX + strip->m_hotX;
  const int fy = y - CTopBar::kStripY + strip->m_hotY;
  return RECT{fx - width / 2, fy - height / 2, fx + width / 2, fy + height / 2};
}

TextStyleRecord LabelStyle(int size) {
  // White, opaque, unscaled text in the primary font with the label flags; only the size varies.
  TextStyleRecord style{};
  std::snprintf(style.font, sizeof(style.font), "%s", kFont);
  style.size = size;
  style.red = style.green = style.blue = 255;
  style.alpha = 255;
  style.scaleX = style.scaleY = 1;
  style.flags = static_cast<int32_t>(kLabelFlags);
  return style;
}

// At each "#" of the goals line: the marker is not drawn (it keeps its advance, so the box sits in its
// place), and the box of the next shown goal in list order moves to the pen there.
class CGoalBoxPlacer : public CZekGlyphListener {
public:
  CGoalBoxPlacer(const CTopBar& bar, const CZekFrameImage* strip) : m_bar(bar), m_strip(strip) {}
  // Never returns true, so every glyph goes through the normal path; "#" only sets the skip flag
  // so its advance is kept but nothing is drawn.
  bool BeforeGlyph(uint32_t codePoint) override {
    if (codePoint != '#') return false;
    m_bSkipDrawing = true;
    // Goals that are missing or hidden are passed over, so each "#" takes the next shown goal.
    // Extra markers once all positions are used move nothing.
    while (m_nNext < CTopBar::kGoalBoxes) {
      const int position = m_nNext++;
      const CGoal* goal = g_GoalMgr.GetGoal(position);
      if (goal == nullptr || goal->hidden) continue;
      if (CZekSprite* box = m_bar.GetGoalBox(position))
        box->m_x = static_cast<int32_t>(m_nPenX / 64) - m_strip->m_hotX + CTopBar::kStripX + 6;
      break;
    }
    return false;
  }

private:
  const CTopBar& m_bar;
  const CZekFrameImage* m_strip;
  // Carries across glyphs of one draw; DrawGoalsLine makes a new placer each time, so numbering
  // restarts at position 0.
  int m_nNext = 0;
};

}  // namespace

void RequestTopBarRedraw() { g_TopBar.redraw = true; }

// --- Life ------------------------------------------------------------------------------------------

bool CTopBar::Init(int32_t layout) {
  // Term first, so a second Init removes the old sprites and resets every field before building
  // again.
  Term();
  if (layout != kTopBarCareer && layout != kTopBarCasual) return false;
  m_nLayout = layout;
  if (!CreateSprites()) {
    DebugPrintf("CTopBar::Init() - The top bar's images are missing (layout %i)\n", layout);
    // Removes whatever CreateSprites made before it failed.
    Term();
    return false;
  }
  m_bStarted = true;
  redraw = true;
  return true;
}

// The level is the level manager's: a saved game's top bar is loaded after the level manager's block but
// before the play state's own block sets the current level, which until then names the profile's last
// open level.
int CTopBar::Level() { return g_LevelMgr.GetLevel(); }

// Career layout: levels 4 and up show the meter and earnings, and levels 5 and up also show
// appeal. For example, career level 4 gets meter and earnings but no appeal. Casual layout always
// shows elapsed time and appeal.
TopBarParts TopBarPartsShown(int32_t layout, int level) {
  TopBarParts parts;
  if (IsCareerLayout(layout)) {
    parts.deadlineMeter = parts.careerEarnings = level >= kFirstMeterLevel;
    parts.appeal = level >= kFirstAppealLevel;
  } else {
    parts.elapsedTime = true;
    parts.appeal = true;
  }
  return parts;
}

bool CTopBar::CreateSprites() {
  // The main and icon sets are required for any layout, and the meter set only when the meter is
  // shown.
  if (MainList() == nullptr || !HasSet(kMainSet) || !HasSet(kIconSet)) return false;
  const TopBarParts parts = TopBarPartsShown(m_nLayout, Level());
  if (parts.deadlineMeter) {
    if (!HasSet(kMeterSet) || !CreateTopBarSprite(kSpriteTopBarMeter, kMeterX, kMeterY, kDepth, "TopBarDeadlineMeterLogic", 0))
      return false;
  }
  if (parts.careerEarnings) {
    CSpriteNum64* earnings = CreateSpriteNum64(kSpriteTopBarEarnings, 0, kNumberSet, 264, 23, kDepth, 10, 0,
                                               kNumPrefixP | kNumSeparators | kNumCentred);
    if (earnings == nullptr) return false;
    m_nEarningsSerial = earnings->m_serial;
  }
  if (parts.elapsedTime) {
    CSpriteTimeNum* elapsed = CreateSpriteTimeNum(kSpriteTopBarElapsed, 0, kNumberSet, 105, 23, kDepth, 10, 0,
                                                  kNumZeroFill);
    if (elapsed == nullptr) return false;
    m_nElapsedSerial = elapsed->m_serial;
  }
  if (parts.appeal) {
    CSpriteNum* appeal =
        CreateSpriteNum(kSpriteTopBarAppeal, 0, kNumberSet, 404, 23, kDepth, 4, 1, kNumSeparators | kNumCentred);
    if (appeal == nullptr ||
        !CreateTopBarSprite(kSpriteTopBarSmiley, kSmileyX, kSmileyY, kDepth, "TopBarSmileyLogic", 0))
      return false;
    m_nAppealSerial = appeal->m_serial;
  }
  // One box per goal position, created at x 0; DrawGoalsLine parks it or moves it to its marker.
  // Param[0] is the goal position that TopBarGoalCheckLogic reads.
  for (int i = 0; i < kGoalBoxes; ++i) {
    CZekSprite* box = CreateTopBarSprite(kSpriteTopBarGoalCheck, 0, 20, kDepth, "TopBarGoalCheckLogic", 0);
    if (box == nullptr) return false;
    box->m_pLogic->Param[0] = i;
    m_nGoalBoxSerials[i] = box->m_serial;
  }
  return true;
}

void CTopBar::Term() {
  // Removes every sprite whose id lies from kSpriteTopBarMeter through kSpriteTopBarSmiley,
  // including the bar, notch and flying appeal pieces that no serial tracks. The assignment then
  // resets all fields, including m_bStarted and redraw.
  for (int32_t id = kSpriteTopBarMeter; id <= kSpriteTopBarSmiley; ++id) RemoveSpritesById(id, true);
  *this = CTopBar();
}

// --- Frame -----------------------------------------------------------------------------------------

CSpriteNum64* CTopBar::GetEarnings() const {
  // The number displays are checked as parent sprites, while the goal boxes below are checked as
  // plain sprites.
  return static_cast<CSpriteNum64*>(FindBySerial(m_nEarningsSerial, kZekElementParentSprite));
}
CSpriteNum* CTopBar::GetAppeal() const {
  return static_cast<CSpriteNum*>(FindBySerial(m_nAppealSerial, kZekElementParentSprite));
}
CSpriteTimeNum* CTopBar::GetElapsed() const {
  return static_cast<CSpriteTimeNum*>(FindBySerial(m_nElapsedSerial, kZekElementParentSprite));
}

CZekSprite* CTopBar::GetGoalBox(int position) const {
  if (position < 0 || position >= kGoalBoxes) return nullptr;
  return FindBySerial(m_nGoalBoxSerials[position], kZekElementSprite);
}

void CTopBar::Update() {
  if (IsCareerLayout(m_nLayout)) {
    if (CSpriteNum64* earnings = GetEarnings()) {
      // Both stop far below the 64-bit edge, but a profile's value is read from a file.
      const int64_t career = std::max<int64_t>(0, g_CurrentUser.CareerEarnings);
      const int64_t level = g_LevelStats.GetLevelEarnings();
      // Career earnings (a negative profile value counts as 0) plus this level's earnings,
      // saturating at INT64_MAX instead of wrapping.
      earnings->SetValue(career > INT64_MAX - level ? INT64_MAX : career + level);
    }
  } else if (CSpriteTimeNum* elapsed = GetElapsed()) {
    elapsed->SetValue(g_nLevelElapsedMs);
  }
  if (CSpriteNum* appeal = GetAppeal()) {
    const int32_t value = g_nCityAppealTotal;
    appeal->SetValue(value);
    appeal->SetColorVariant(value < 0 ? kNumColorNegative : (value > 0 ? kNumColorPositive : kNumColorPlain));
    // The white splash marks a change of appeal, except while the play state is resetting; the
    // shown value is updated either way.
    if (value != m_nShownAppeal && g_nPlayStateValue != kSubReset) ShowBarSplash(kSmileyX, kSmileyY, "_WHITE");
    m_nShownAppeal = value;
  }
  if (redraw) Draw();
}

void CTopBar::DrawLabel(const char* key, const char* def, int x, int width) {
  CZekFrameImage* strip = StripFrame(1);
  char text[kMaxLabelChars + 1];
  GetLocText(key, text, sizeof(text), def);
  // Centred on x at the fixed label row.
  const RECT box = BoxOnStrip(strip, x, kLabelY, width, kLabelHeight);
  const TextStyleRecord style = LabelStyle(kLabelSize);
  DrawTextStyled(strip, text, &box, &style, 0);
}

void CTopBar::Draw() {
  CZekFrameImage* empty = StripFrame(0);
  CZekFrameImage* strip = StripFrame(1);
  // When the bar is not started or a frame is missing, redraw is still cleared, so the failing
  // repaint is not retried every frame.
  if (!m_bStarted || empty == nullptr || strip == nullptr || !strip->CopyFrom(empty)) {
    redraw = false;
    return;
  }
  const int level = Level();
  CZekImageSetMgr* sets = MainSets();
  auto icon = [&](int frame, int x, int y) {
    // sets is not null here, because StripFrame already found both frames through it.
    if (CZekFrameImage* image = sets->FindFrame(kIconSet, frame))
      BlitFrameImageAt(strip, image, x - kStripX + strip->m_hotX, y - kStripY + strip->m_hotY);
  };
  if (IsCareerLayout(m_nLayout)) {
    if (level >= kFirstMeterLevel) {
      DrawLabel("ZIS_TOPBAR_DEADLINE", "Deadline", kDeadlineLabelX, kLabelWidth);
      DrawLabel("ZIS_TOPBAR_CAREER_EARNINGS", "Career Earnings", kEarningsLabelX, kLabelWidth);
      icon(kIconEarnings, kEarningsIconX, kEarningsIconY);
    }
    if (level >= kFirstAppealLevel) DrawLabel("ZIS_TOPBAR_APPEAL", "Appeal", kAppealLabelX, kLabelWidth);
  } else {
    DrawLabel("ZIS_TOPBAR_ELAPSED_TIME", "Elapsed Time", kElapsedLabelX, kLabelWidth);
    icon(kIconElapsed, kClockIconX, kClockIconY);
    // Casual level 0 gets no appeal label, although its appeal number is created.
    if (level >= 1) DrawLabel("ZIS_TOPBAR_APPEAL", "Appeal", kAppealLabelX, kLabelWidth);
  }

  char heading[kLocTextMax + 1];
  // The heading is limited to kMaxLabelChars characters even though its buffer is larger; line
  // holds heading, a space and the level title.
  GetLocText("ZIS_TOPBAR_NEIGHBORHOOD_GOALS", heading, kMaxLabelChars + 1, "Neighborhood Goals:");
  char line[2 * kLocTextMax + 2];
  std::snprintf(line, sizeof(line), "%s %s", heading, g_LevelMgr.GetLevelTitle());
  const bool career = IsCareerLayout(m_nLayout);
  // Career and casual layouts centre and size the heading box differently.
  const RECT headingBox = BoxOnStrip(strip, career ? 754 : 714, 6, career ? 560 : 620, kLabelHeight);
  const TextStyleRecord style = LabelStyle(kLabelSize);
  DrawTextStyled(strip, line, &headingBox, &style, 0);

  DrawGoalsLine();
  if (g_pMainScene != nullptr && g_pMainScene->m_pImageSpriteList != nullptr)
    g_pMainScene->m_pImageSpriteList->AddImageSprite(kStripX, kStripY, strip, 0);
  redraw = false;
}

void CTopBar::DrawGoalsLine() {
  // Every box is parked first, so goals without a marker, or a line that is not drawn, leave their
  // boxes off the strip.
  for (int i = 0; i < kGoalBoxes; ++i)
    if (CZekSprite* box = GetGoalBox(i)) box->m_x = kBoxParkedX;
  CZekFrameImage* strip = StripFrame(1);
  CZekText* engine = g_MainSceneLinks.m_pTextEngine;
  char text[kGoalTextSize];
  // With no text engine or no visible goals text, the function returns with all boxes parked.
  if (engine == nullptr || !engine->IsInitialised() || !g_GoalMgr.GetVisibleGoalsText(text)) return;
  const bool career = IsCareerLayout(m_nLayout);
  const RECT box = BoxOnStrip(strip, career ? 734 : 714, 24, career ? 555 : 620, kLabelHeight);
  const COLORREF white = RGB(255, 255, 255);
  // The measuring pass calls no listener: none is installed until the final draw.
  auto fits = [&](int size) {
    LONG l = box.left, t = box.top, r = box.right, b = box.bottom;
    engine->DrawText(nullptr, nullptr, text, l, t, r, b, kFont, size, size, white, 255, 0, 0, 0, 0, 0,
                     kLabelFlags | kTextMeasure, 0);
    return !engine->GetOverflow();
  };
  int size = kGoalsLineSize;
  while (size > kGoalsLineMinSize && !fits(size)) size = std::max(kGoalsLineMinSize, size - kGoalsLineStep);
  m_nGoalsLineSize = size;
  CGoalBoxPlacer placer(*this, strip);
  // The listener is installed only for the final draw and removed right after, so other text drawn
  // with this font does not move the boxes.
  engine->SetGlyphListener(&placer, kFont);
  TextStyleRecord style = LabelStyle(size);
  DrawTextStyled(strip, text, &box, &style, 0);
  engine->SetGlyphListener(nullptr, kFont);
}

// --- Snapshot --------------------------------------------------------------------------------------

bool CTopBar::Save(CSnapshotCursor& cursor) const { return cursor.PutInt(m_nLayout); }

// Only the layout is saved; the sprites are rebuilt from it and from the level manager's level.
bool CTopBar::Load(CSnapshotCursor& cursor) {
  int32_t layout = 0;
  if (!cursor.GetInt(&layout)) return false;
  if (layout != kTopBarCareer && layout != kTopBarCasual) {
    // Marks the cursor as failed so the rest of the snapshot load stops.
    cursor.Fail();
    return false;
  }
  // The record holds; a strip whose pictures are missing is only not shown.
  if (!Init(layout)) m_nLayout = layout;
  return true;
}

// --- Logics ----------------------------------------------------------------------------------------

uint32_t TopBarDeadlineMeterLogic(CZekSprite* sprite) {
  CZekLogic* logic = sprite->m_pLogic;
  // Works only on its first run; afterwards the meter is a still image.
  if (logic->m_state != 0) return 0;
  logic->m_state = 1;
  CZekFrameImage* meter = sprite->SetImageSet(kMeterSet, kMeterFrame);
  const int width = meter != nullptr ? meter->m_width : 0;
  CreateTopBarSprite(kSpriteTopBarDeadlineBar, sprite->m_x, sprite->m_y + kBarCreatedDy, sprite->m_z + 1,
                     "TopBarDeadlineBarLogic", kSpriteRunAtCreation);
  // The notch offset falls from 85 at an expert time of 0 to 0 at an expert time equal to the
  // level time. For example, half the level time puts it about 42 pixels from its start, which is
  // the meter's left edge plus 27.
  const int64_t notch = InterpolateInt64(0, LevelTimeMs(), 85, 0, ExpertTimeMs());
  CreateTopBarSprite(kSpriteTopBarNotch, sprite->m_x - width / 2 + 27 + static_cast<int>(notch), sprite->m_y + 1,
                     sprite->m_z + 3, "TopBarDeadlineNotchLogic", kSpriteRunAtCreation);
  return 0;
}

uint32_t TopBarDeadlineBarLogic(CZekSprite* sprite) {
  CZekLogic* logic = sprite->m_pLogic;
  if (logic->m_state == 0) {
    logic->m_state = 1;
    // The first run finishes the move from the created position to the bar's place and sets its
    // image.
    sprite->m_x += kBarMovedDx;
    sprite->m_y += kBarMovedDy;
    sprite->SetImageSet(kMeterSet, kMeterBar);
  }
  // A level time of 0 (or a negative one from a level file) runs against ten minutes.
  const int64_t levelMs = LevelTimeMs();
  const int64_t total = levelMs > 0 ? levelMs : kDefaultLevelMs;
  // Remaining time as a percentage of the level time. For example, 90000 ms left of 600000 gives
  // 15, which selects the low frame (below 10 is critical, below 25 is low).
  const int64_t percent = int64_t{g_nLevelTimeRemainingMs} * 100 / total;
  sprite->SetFrame(percent < 10 ? kMeterBarCritical : (percent < 25 ? kMeterBarLow : kMeterBar));
  const int width = sprite->m_pFrameImage != nullptr ? sprite->m_pFrameImage->m_width : 0;
  // Clips the bar at its left edge plus that percentage of its width. For example, x 300, width
  // 200 and 15% give a right edge of 230; the result is clamped into 32 bits.
  const int64_t right = int64_t{sprite->m_x} - width / 2 + InterpolateInt64(0, 100, 0, width, percent);
  sprite->m_clip = RECT{0, 0, static_cast<LONG>(std::clamp<int64_t>(right, INT32_MIN, INT32_MAX)), 768};
  // Hidden once no time is left, including a negative remaining time.
  if (g_nLevelTimeRemainingMs <= 0)
    sprite->m_drawFlags |= kDrawHidden;
  else
    sprite->m_drawFlags &= ~kDrawHidden;
  return 0;
}

uint32_t TopBarDeadlineNotchLogic(CZekSprite* sprite) {
  if (sprite->m_pLogic->m_state == 0) {
    sprite->m_pLogic->m_state = 1;
    sprite->SetImageSet(kMeterSet, kMeterNotch);
  }
  return 0;
}

uint32_t TopBarGoalCheckLogic(CZekSprite* sprite) {
  // Reads the goal at the position stored at creation; a box with no goal there stays hidden.
  const CGoal* goal = g_GoalMgr.GetGoal(sprite->m_pLogic->Param[0]);
  if (goal == nullptr) {
    sprite->m_drawFlags |= kDrawHidden;
    return 0;
  }
  sprite->SetImageSet(kIconSet, goal->IsComplete() ? kIconBoxTicked : kIconBoxEmpty);
  sprite->m_drawFlags &= ~kDrawHidden;
  return 0;
}

uint32_t TopBarSmileyLogic(CZekSprite* sprite) {
  const int32_t appeal = g_nCityAppealTotal;
  // Rechosen every frame from the appeal total: positive, zero or negative.
  sprite->SetImageSet(kIconSet, appeal == 0 ? kIconSmileyNeutral : (appeal > 0 ? kIconSmileyPositive : kIconSmileyNegative));
  sprite->m_drawFlags &= ~kDrawHidden;
  return 0;
}

// Param[0] the change, Param[1..2] the start; Time[0] the start of the flight, Time[1] its length in ms,
// Time[2] the start of the fade.
uint32_t TopBarAppealFlowLogic(CZekSprite* sprite) {
  CZekLogic* logic = sprite->m_pLogic;
  const DWORD now = g_nGameClock;
  switch (logic->m_state) {
    // The first run records the start point and sets the flight length to 1.1 ms per pixel of
    // distance to the smiley (100 px gives 110 ms), capped at INT32_MAX. It then falls through so
    // the sprite moves in the same frame.
    case 0: {
      logic->Param[1] = sprite->m_x;
      logic->Param[2] = sprite->m_y;
      const double dx = double{CTopBar::kSmileyX} - sprite->m_x;
      const double dy = double{CTopBar::kSmileyY} - sprite->m_y;
      const auto pixels = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
      logic->Time[0] = static_cast<int32_t>(now);
      logic->Time[1] = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(pixels * 1.1), INT32_MAX));
      sprite->m_drawFlags &= ~kDrawHidden;
      logic->m_state = 1;
      [[fallthrough]];
    }
    case 1: {
      // The difference is taken in unsigned 32 bits, so the elapsed time stays right when the game
      // clock wraps.
      const auto elapsed = static_cast<int64_t>(static_cast<DWORD>(now - static_cast<DWORD>(logic->Time[0])));
      const int64_t length = logic->Time[1];
      sprite->m_x = static_cast<int32_t>(InterpolateInt64(0, length, logic->Param[1], CTopBar::kSmileyX, elapsed));
      sprite->m_y = static_cast<int32_t>(InterpolateInt64(0, length, logic->Param[2], CTopBar::kSmileyY, elapsed));
      // On arrival the change's sound and the splash play, and the piece switches to alpha drawing
      // for the fade.
      if (elapsed < length) return 0;
      PlaySoundAppealFlow(logic->Param[0]);
      ShowBarSplash(CTopBar::kSmileyX, CTopBar::kSmileyY, "_WHITE");
      sprite->m_drawFlags |= kDrawAlpha;
      sprite->m_alpha = 0;
      logic->Time[2] = static_cast<int32_t>(now);
      logic->m_state = 2;
      return 0;
    }
    case 2: {
      const DWORD elapsed = now - static_cast<DWORD>(logic->Time[2]);
      // Alpha follows elapsed time from 0 to 255 over kAppealFadeMs, clamped at the end; then the
      // sprite is flagged for removal and state 3 does nothing more.
      sprite->m_alpha = static_cast<uint8_t>(InterpolateInt(0, kAppealFadeMs, 0, 255, static_cast<int>(std::min<DWORD>(elapsed, kAppealFadeMs))));
      if (elapsed >= kAppealFadeMs) {
        sprite->m_flags |= kSpriteRemove;
        logic->m_state = 3;
      }
      return 0;
    }
    default:
      return 0;
  }
}
