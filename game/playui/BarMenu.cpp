#include "game/playui/BarMenu.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekScene.h"
#include "game/app/DebugLog.h"
#include "game/app/DrawRoutines.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/TextDrawRequest.h"
#include "game/app/User.h"
#include "game/play/CityMap.h"
#include "game/play/GoalMgr.h"
#include "game/play/HouseModel.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/Player.h"
#include "game/play/Plot.h"
#include "game/play/SnapshotCursor.h"
#include "game/playui/Bar.h"
#include "game/playui/BarMenuBlueprintFamily.h"
#include "game/playui/BarTabs.h"
#include "game/playui/RadiusCircle.h"
#include "libs/DDrawMgr/DirSurf.h"

namespace {

constexpr const char* kPlatesSet = "GAME_BAR_MENUS_PLATES";
constexpr int kIconX = 64;
constexpr int kIconY = 65;
// The area of the tab's plate frame that becomes the menu's background.
constexpr RECT kBackgroundSource{11, 13, 1013, 133};
// The cursor counts as over the bar's buttons inside this band (UpdateHover) and this wider area (Rebuild).
constexpr RECT kHoverBand{320, 660, 999, 760};
constexpr RECT kRebuildArea{10, 650, 1020, 765};
constexpr int kPlayPhase = 2;
constexpr int kTitleKeyMax = 252;
constexpr int kTextKeyMax = 510;
constexpr int kLabelKeyMax = 120;
constexpr int kLineKeyMax = 404;

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }

CZekImageSetMgr* ImageSets() {
  return g_pMainScene != nullptr ? g_pMainScene->m_pImageSetMgr : nullptr;
}

CZekFrameImage* FindFrame(const char* set, int frame) {
  CZekImageSetMgr* sets = ImageSets();
  return sets != nullptr && HasText(set) ? sets->FindFrame(set, frame) : nullptr;
}

// A localised text of at most `most` characters; empty when the key has no text (nothing is drawn then).
void LocText(const char* key, char* out, int size, int most) {
  GetLocText(key, out, std::min(size, most + 1), "");
}

// Scales the source area onto the whole destination by nearest neighbour; both surfaces must have the
// same pixel size. Writes the surface, then its shadow copy when one is in use.
bool ScaleOnto(CDirSurf* dest, CDirSurf* source, const RECT& area) {
  const int bytes = source->GetBpp() / 8;
  if (bytes <= 0 || dest->GetBpp() != source->GetBpp()) return false;
  const int sw = area.right - area.left;
  const int sh = area.bottom - area.top;
  const int dw = dest->GetWidth();
  const int dh = dest->GetHeight();
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || area.right > source->GetWidth() ||
      area.bottom > source->GetHeight())
    return false;
  auto* from = static_cast<const uint8_t*>(source->Lock(nullptr));
  if (from == nullptr) return false;
  const LONG fromPitch = source->GetDesc().lPitch;
  // The rows are scaled into memory first: the source stays locked only once, and both copies of the
  // destination get the same pixels. The menu redraws its background on every open and every change it
  // shows, so the buffer is kept between calls and each source column is worked out once per call.
  static thread_local std::vector<uint8_t> scaled;
  scaled.resize(static_cast<size_t>(dw) * dh * bytes);
  std::vector<ptrdiff_t> columns(static_cast<size_t>(dw));
  for (int x = 0; x < dw; ++x) columns[x] = static_cast<ptrdiff_t>(area.left + x * sw / dw) * bytes;
  const size_t rowBytes = static_cast<size_t>(dw) * bytes;
  int lastSourceRow = -1;
  for (int y = 0; y < dh; ++y) {
    const int sourceRow = area.top + y * sh / dh;
    uint8_t* out = scaled.data() + static_cast<size_t>(y) * rowBytes;
    if (sourceRow == lastSourceRow) {
      std::memcpy(out, out - rowBytes, rowBytes);
      continue;
    }
    lastSourceRow = sourceRow;
    const uint8_t* row = from + static_cast<ptrdiff_t>(sourceRow) * fromPitch;
    if (sw == dw) {
      std::memcpy(out, row + columns[0], rowBytes);  // the same width: the row as it is
    } else if (bytes == 4) {
      for (int x = 0; x < dw; ++x) std::memcpy(out + x * 4, row + columns[x], 4);
    } else {
      for (int x = 0; x < dw; ++x) std::memcpy(out + x * bytes, row + columns[x], bytes);
    }
  }
  source->Unlock();
  auto write = [&](uint8_t* to, LONG pitch) {
    for (int y = 0; y < dh; ++y)
      std::memcpy(to + static_cast<ptrdiff_t>(y) * pitch, scaled.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
  };
  auto* to = static_cast<uint8_t*>(dest->Lock(nullptr));
  if (to == nullptr) return false;
  write(to, dest->GetDesc().lPitch);
  dest->Unlock();
  if (dest->ShadowInUse()) {
    auto* shadow = static_cast<uint8_t*>(dest->LockShadow(nullptr));
    if (shadow == nullptr) return false;
    write(shadow, dest->GetShadowDesc().lPitch);
    dest->UnlockShadow();
  }
  return true;
}

// A model button's first career level: below it the button is locked, unless the level's goals ask for
// the model (the plans or plots holding it). Several career levels ask for a model whose button the table
// opens only later (levels 6, 7, 9, 11, 14, 17, 19 and 20): locked there, their goals could never be met,
// so a level that asks for a model offers its plans, as it offers a donation it asks for.
struct FirstLevel {
  int command;
  int level;
};
constexpr FirstLevel kFirstLevels[] = {
    {3102, 4},  {3103, 8},  {3104, 15}, {3105, 21}, {3106, 25}, {3108, 10}, {3109, 16},
    {3110, 19}, {3112, 9},  {3120, 14}, {3131, 12}, {3133, 11}, {3134, 13}, {3135, 22},
    {3136, 24}, {3137, 7},  {3138, 17}, {3139, 26}, {3140, 6},  {3141, 22},
};

struct ActionName {
  int command;
  const char* name;
};
constexpr ActionName kActionNames[] = {
    {3024, "Buy"},     {3041, "Buy"},       {3025, "Sell"},           {3042, "Sell"},
    {3026, "Unlist"},  {3043, "Unlist"},    {3027, "Upgrade"},        {3028, "Repair"},
    {3029, "Demolish"}, {3044, "Liquidate"}, {3045, "Construct House"}, {3046, "Construct Building"},
    {3052, "Construct Hotel"}, {3362, "Demolish Building"},
};

constexpr int kModelCostMart = 18;
constexpr int kFirstAdvancedModel = 13;

// The landmarks the career table asks the player to build, each from the level that asks for it on: the
// Museum on level 25, the Ice Rink on level 30. Nothing else grants or offers them, so without their rows
// those levels could not be won; they show nowhere else, so every other level keeps its menus as they were.
struct LandmarkLevel {
  int model;
  int level;
};
constexpr LandmarkLevel kLandmarkLevels[] = {{kModelMuseum, 25}, {kModelIceRink, 30}};

}  // namespace

// --- Life -----------------------------------------------------------------------------------------

bool CBarMenu::Init(int id) {
  if (id == 0) return false;
  Term();
  m_nId = id;
  m_nRuleDisabled = 0;
  if (!CreateButtons() || !AttachMeters()) return false;
  SetDescRect(kDescX, kDescWidth);
  return true;
}

void CBarMenu::Term() {
  RemoveMeters();
  RemoveButtons();
  // The appeal circle of a model being placed goes with the menu that placed it.
  if (g_RadiusCircle.GetMode() == kRadiusCirclePlacing) g_RadiusCircle.Clear();
  Reset();
}

void CBarMenu::Reset() {
  m_nId = 0;
  m_nHoveredId = 0;
  m_DescRect = RECT{0, 0, 0, 0};
  m_nRuleDisabled = 0;
}

bool CBarMenu::IsRuleDisabled(int32_t id) const {
  for (int i = 0; i < m_nRuleDisabled; ++i)
    if (m_RuleDisabledIds[i] == id) return true;
  return false;
}

bool CBarMenu::IsHeldBack(const CZekGuiCtrl& control) const {
  return (control.m_flags & kGuiDisabled) != 0 && !IsRuleDisabled(control.m_id);
}

int CBarMenu::DescribedId(const CZekGuiCtrl* control) const {
  return control != nullptr && !IsHeldBack(*control) ? control->m_id : 0;
}

bool CBarMenu::Redraw() {
  Describe();
  return InvalidateArea();
}

void CBarMenu::UpdateHover() {
  CZekGuiMgr* gui = GetPlayGui();
  if (gui == nullptr) return;
  const int x = g_nCursorX;
  const int y = g_nCursorY;
  CZekGuiCtrl* control = gui->HitTest(x, y);
  const bool outside = !Inside(kHoverBand, x, y);
  const int id = DescribedId(control);
  // Leaving the bar over another control keeps the last description; leaving onto nothing clears it.
  if (id != m_nHoveredId && !(outside && control != nullptr)) {
    m_nHoveredId = id;
    OnButtonHover(id);
  }
  // Mended fault: the grey button under the pointer in the frame of a press was refused whether or not the
  // press reached it, so a quick click (press and release within one frame) that opened another menu was
  // answered for the new menu's button that came up under the pointer. Only a press that landed on it counts.
  // A press held back by a menu that just came up by itself is not refused either: it was never this menu's.
  // Nor is a press of this frame on a button the world's change has just made again: it was pressed lit.
  // Nor is a press on a button the tutorial holds back: the menu's reasons are not why it is grey.
  if (g_bLButtonWentDown && !outside && control != nullptr && control == gui->GetLastPressed() &&
      (control->m_flags & kGuiDisabled) != 0 && !IsHeldBack(*control) && g_nPlayStateValue == kPlayPhase &&
      !g_Bar.GetMenuMgr().HoldsPressAt(x, y) && !g_Bar.GetMenuMgr().FollowedThisFrame())
    OnRefusedClick(m_nHoveredId);
}

bool CBarMenu::OnCommand(int) { return false; }

bool CBarMenu::Rebuild() {
  CZekGuiMgr* gui = GetPlayGui();
  if (gui != nullptr) gui->SaveState();
  Init(m_nId);
  if (gui != nullptr) gui->RestoreState();
  HoverAgain();
  return true;
}

uint64_t CBarMenu::GetWatchedWorld() const {
  // FNV-1a over the values, in a fixed order.
  uint64_t digest = 14695981039346656037ull;
  const auto add = [&digest](int64_t value) {
    for (int i = 0; i < 8; ++i) {
      digest ^= static_cast<uint64_t>(value >> (8 * i)) & 0xFF;
      digest *= 1099511628211ull;
    }
  };
  add(g_CityMap.GetSelectedIndex());
  for (int i = 0; i < g_CityMap.GetPlotCount(); ++i) {
    const CPlot* plot = g_CityMap.GetPlot(i);
    if (plot == nullptr) continue;
    const CProperty& p = plot->Property;
    for (int64_t value : {int64_t{plot->State}, int64_t{plot->Job.Kind}, int64_t{p.Model}, int64_t{p.Owner},
                          int64_t{p.DamageCategory}, int64_t{p.DamageSeverity}, int64_t{p.DamageLevel},
                          int64_t{p.TaxLevel}, int64_t{p.GetUpgradeCount()}, int64_t{p.Inspected},
                          int64_t{p.PermitBought}, int64_t{p.Donated}, int64_t{p.PaintColor}, int64_t{p.Landscaped},
                          int64_t{p.Rundown}})
      add(value);
  }
  for (int64_t value : {int64_t{g_Player.GetMoney()}, int64_t{g_Player.GetWorkers()},
                        int64_t{g_Player.GetFreeWorkers()}, int64_t{g_Player.GetMaterials()},
                        int64_t{g_Player.GetTrainingTimer().IsActive()}, int64_t{g_Player.GetDeliveryTimer().IsActive()},
                        int64_t{g_Player.GetDraftingTimer().IsActive()}})
    add(value);
  for (int model = 1; model < CPlayer::kModelCount; ++model) add(g_Player.HasBlueprint(model));
  return digest;
}

bool CBarMenu::FollowWorld() {
  CZekGuiMgr* gui = GetPlayGui();
  // What the tutorial did to the buttons (locked one, held one back, or freed one the rules grey) goes
  // with its steps, not with the world: the buttons made again carry it on.
  struct TutorMark {
    int32_t id;
    bool locked;
    bool heldBack;
    bool freed;
  };
  TutorMark marks[CZekGuiMgr::kMaxControls];
  int markCount = 0;
  if (gui != nullptr) {
    for (CZekGuiCtrl* control = gui->GetFirst(); control != nullptr && markCount < CZekGuiMgr::kMaxControls;
         control = gui->GetNext()) {
      if (control->m_id < kBarCmdFirst || control->m_id > kBarCmdLast) continue;
      const bool ruleDisabled = IsRuleDisabled(control->m_id);
      const bool disabled = (control->m_flags & kGuiDisabled) != 0;
      marks[markCount++] = TutorMark{control->m_id, (control->m_flags & kGuiClickThrough) != 0,
                                     disabled && !ruleDisabled, !disabled && ruleDisabled};
    }
    gui->SaveState();
  }
  RemoveButtons();
  m_nRuleDisabled = 0;
  const bool made = CreateButtons();
  if (gui != nullptr) {
    for (int i = 0; i < markCount; ++i) {
      CZekGuiCtrl* control = gui->FindControl(marks[i].id);
      if (control == nullptr) continue;
      if (marks[i].locked) control->m_flags |= kGuiClickThrough;
      if (marks[i].heldBack) control->m_flags |= kGuiDisabled | kGuiDirty;
      if (marks[i].freed && IsRuleDisabled(marks[i].id)) control->m_flags = (control->m_flags & ~kGuiDisabled) | kGuiDirty;
    }
    gui->RestoreState();
  }
  HoverAgain();
  return made;
}

void CBarMenu::HoverAgain() {
  CZekGuiMgr* gui = GetPlayGui();
  m_nHoveredId = 0;
  if (gui != nullptr && Inside(kRebuildArea, g_nCursorX, g_nCursorY)) {
    m_nHoveredId = DescribedId(gui->HitTest(g_nCursorX, g_nCursorY));
  }
  OnButtonHover(m_nHoveredId);
}

bool CBarMenu::OnButtonHover(int) {
  Redraw();
  return false;
}

bool CBarMenu::OnRefusedClick(int) { return false; }

// --- Texts and images -----------------------------------------------------------------------------

bool CBarMenu::DrawIcon(const char* imageSet, int frame) {
  if (!DrawImage(kPlatesSet, 2, kIconX, kIconY)) return false;
  return DrawImage(imageSet, frame, kIconX, kIconY);
}

bool CBarMenu::DrawTitle(const char* text) { return DrawTitleIn(text, RECT{8, 2, 500, 22}); }

bool CBarMenu::DrawBody(const char* text) { return DrawBodyIn(text, RECT{128, 22, 360, 142}); }

bool CBarMenu::DrawNote(const char* text, bool small) {
  return DrawText(text, RECT{2, 115, 126, 142}, small ? 600 : 670, kBarTextCentred, kBarTextWhite);
}

bool CBarMenu::DrawDescription(const char* text) {
  return DrawText(text, m_DescRect, 700, kBarTextOneLine, kBarTextWhite);
}

bool CBarMenu::DrawCaption(const char* text) {
  return DrawText(text, RECT{625 - 200, 32 - 12, 625 + 200, 32 + 12}, 850, kBarTextCentred, kBarTextWhite);
}

bool CBarMenu::DrawLabelAt(const char* text, int x, int y) {
  return DrawText(text, RECT{x - 169, y - 13, x + 169, y + 13}, 850, kBarTextCentred, kBarTextWhite);
}

bool CBarMenu::DrawImage(const char* imageSet, int frame, int x, int y) {
  CZekFrameImage* plate = GetPlates();
  CZekFrameImage* image = FindFrame(imageSet, frame);
  if (plate == nullptr || image == nullptr) return false;
  return BlitFrameImageAt(plate, image, x, y);
}

bool CBarMenu::DrawTitleIn(const char* text, const RECT& rect) {
  return DrawText(text, rect, 800, kBarTextWrapped, kBarTextWhite);
}

bool CBarMenu::DrawBodyIn(const char* text, const RECT& rect) {
  return DrawText(text, rect, 700, kBarTextWrapped, kBarTextWhite);
}

bool CBarMenu::DrawTitleKey(const char* key) {
  char text[kTextKeyMax + 1];
  LocText(key, text, sizeof(text), kTitleKeyMax);
  return DrawTitle(text);
}

bool CBarMenu::DrawCaptionKey(const char* key) {
  char text[kTextKeyMax + 1];
  LocText(key, text, sizeof(text), kTitleKeyMax);
  return DrawCaption(text);
}

bool CBarMenu::DrawLabelAtKey(const char* key, int x, int y) {
  char text[kTextKeyMax + 1];
  LocText(key, text, sizeof(text), kTitleKeyMax);
  return DrawLabelAt(text, x, y);
}

bool CBarMenu::DrawText(const char* text, const RECT& rect, int size, DWORD flags, COLORREF colour) {
  CZekFrameImage* plate = GetPlates();
  if (!HasText(text) || plate == nullptr) return false;
  TextStyleRecord style{};
  std::snprintf(style.font, sizeof(style.font), "%s", "PRIMARY");
  style.size = size;
  style.red = static_cast<int32_t>(colour & 0xFF);
  style.green = static_cast<int32_t>((colour >> 8) & 0xFF);
  style.blue = static_cast<int32_t>((colour >> 16) & 0xFF);
  style.alpha = 255;
  style.scaleX = 1;
  style.scaleY = 1;
  style.outline = 164;
  style.flags = static_cast<int32_t>(flags);
  return DrawTextStyled(plate, text, &rect, &style, 25);
}

bool CBarMenu::DrawTextKey(const char* key, const RECT& rect, int size, DWORD flags, COLORREF colour) {
  char text[kTextKeyMax + 1];
  LocText(key, text, sizeof(text), kTextKeyMax);
  return DrawText(text, rect, size, flags, colour);
}

bool CBarMenu::DrawMeterFrame() { return DrawImage("GAME_BAR_METERS", 2, 402, 67); }

bool CBarMenu::DrawResourceMeter(const char* name) {
  if (!HasText(name)) return false;
  char set[64];
  const int n = std::snprintf(set, sizeof(set), "GAME_BAR_METERS_%s", name);
  if (n < 0 || n >= static_cast<int>(sizeof(set))) return false;
  return DrawImage(set, 2, 625, 67);
}

bool CBarMenu::DrawPlotIcons() {
  const CPlot* plot = GetSelectedPlot();
  return plot != nullptr && DrawPlotIconsOf(*plot);
}

bool CBarMenu::DrawPlotIconsOf(const CPlot& selected) {
  const CPlot* plot = &selected;
  const CProperty& p = plot->Property;
  int y = 97;
  if (plot->Prime > 0) {
    DrawImage("GAME_HOUSES_ICONS_PRIME_BAR", 1, 23, 97);
    y = 77;
  }
  if (p.Appeal != 0) {
    const char* set = p.Appeal >= 1 ? "GAME_HOUSES_ICONS_APPEAL_POS" : "GAME_HOUSES_ICONS_APPEAL_NEG";
    DrawImage(set, std::abs(p.Appeal) / 5, 33, y);
    y -= 20;
  }
  if (p.Inspected) {
    DrawImage("GAME_HOUSES_ICONS_INSPECTED_BAR", 1, 21, y);
    y -= 20;
  }
  const int upgrades = p.GetUpgradeCount();
  if (p.PermitBought && upgrades < 4) {
    DrawImage("GAME_HOUSES_ICONS_PERMIT_BAR", 1, 21, y);
    y -= 20;
  }
  if (p.Donated) {
    DrawImage("GAME_HOUSES_ICONS_DONATE_BAR", 1, 21, y);
    y -= 20;
  }
  if (p.Lightning) DrawImage("GAME_HOUSES_ICONS_LIGHTNING_BAR", 1, 23, y - 1);
  if (upgrades >= 1) DrawImage("GAME_BAR_ICONS_UPGRADES", upgrades, 65, 100);
  return true;
}

bool CBarMenu::DrawBackground() {
  CZekFrameImage* plate = GetPlates();
  const char* tabSet = CBarTabs::GetImageSetName(GetTab());
  CZekFrameImage* source = FindFrame(tabSet, 1);
  if (plate == nullptr || source == nullptr || plate->m_pSurface == nullptr || source->m_pSurface == nullptr)
    return false;
  // The display refuses blits between rectangles of different sizes, so the scaling is done here.
  return ScaleOnto(plate->m_pSurface, source->m_pSurface, kBackgroundSource);
}

bool CBarMenu::Describe() {
  DrawBackground();
  return true;
}

bool CBarMenu::InvalidateArea() {
  CZekFrameImage* plate = GetPlates();
  if (plate == nullptr || g_pMainScene == nullptr || g_pMainScene->m_pImageSpriteList == nullptr) return false;
  return g_pMainScene->m_pImageSpriteList->AddImageSprite(kBarMenuPlateX, kBarMenuPlateY, plate, 0) != nullptr;
}

bool CBarMenu::DrawButtonTexts(int buttonId, const char* upper, const char* lower) {
  CZekGuiMgr* gui = GetPlayGui();
  CZekFrameImage* plate = GetPlates();
  CZekGuiCtrl* button = gui != nullptr ? gui->FindControl(buttonId) : nullptr;
  if (plate == nullptr || button == nullptr) return false;
  const int dx = plate->m_hotX - kBarMenuPlateX;
  const int dy = plate->m_hotY - kBarMenuPlateY;
  const int left = button->m_rect.left + dx;
  const int top = button->m_rect.top + dy;
  const int right = button->m_rect.right + dx;
  const int bottom = button->m_rect.bottom + dy;
  DrawText(upper, RECT{left - 15, top - 10, right + 15, top + 2}, 550, kBarTextOneLineBottom, kBarTextWhite);
  DrawText(lower, RECT{left - 15, bottom, right + 15, bottom + 12}, 550, kBarTextOneLineTop, kBarTextWhite);
  return true;
}

// --- Cost and requirement lines -------------------------------------------------------------------

bool CBarMenu::GetLineRect(int line, bool wide, RECT* text, POINT* icon) {
  if (line < 1 || line > 5) return false;
  const int y = 19 * line + 11;
  const int shift = wide ? 28 : 0;
  if (text != nullptr) *text = RECT{162 - shift, y - 7, 352, y + 9};
  if (icon != nullptr) *icon = POINT{147 - shift, y};
  return true;
}

bool CBarMenu::DrawNeedLine(int line, const char* key, const char* value, const char* icon, int frame, bool wide) {
  RECT rect;
  POINT at;
  if (!GetLineRect(line, wide, &rect, &at)) return false;
  char text[kLocTextMax + 1];
  if (value != nullptr)
    FormatLocText(text, key, value);
  else
    FormatLocText(text, key);
  char set[64];
  std::snprintf(set, sizeof(set), "GAME_BAR_ICONS_%s", icon);
  DrawImage(set, frame, at.x, at.y);
  return DrawText(text, rect, 650, kBarTextWrapped, kBarTextWhite);
}

bool CBarMenu::DrawNeedLineInt(int line, const char* key, int value, const char* icon, int frame, bool wide) {
  RECT rect;
  POINT at;
  if (!GetLineRect(line, wide, &rect, &at)) return false;
  char text[kLocTextMax + 1];
  FormatLocText(text, key, value);
  char set[64];
  std::snprintf(set, sizeof(set), "GAME_BAR_ICONS_%s", icon);
  DrawImage(set, frame, at.x, at.y);
  return DrawText(text, rect, 650, kBarTextWrapped, kBarTextWhite);
}

namespace {
int NeedFrame(bool met) { return met ? 2 : 3; }
}  // namespace

bool CBarMenu::DrawCostMoney(int line, int amount, bool met, bool wide) {
  char money[kMoneyTextSize];
  if (!FormatMoney(money, amount)) return false;
  return DrawNeedLine(line, "ZIS_BASE_1", money, "MONEY", NeedFrame(met), wide);
}

bool CBarMenu::DrawCostOffer(int line, int amount, bool met, bool wide) {
  char money[kMoneyTextSize];
  if (!FormatMoney(money, amount)) return false;
  return DrawNeedLine(line, "ZIS_BASE_OFFER", money, "MONEY", NeedFrame(met), wide);
}

bool CBarMenu::DrawCostWorkers(int line, int workers, bool met, bool wide) {
  return DrawNeedLineInt(line, "ZIS_BASE_2", workers, "WORKERS", NeedFrame(met), wide);
}

bool CBarMenu::DrawCostMaterials(int line, int materials, bool met, bool wide) {
  char number[kNumberTextSize];
  if (!FormatNumber(number, materials, ",")) return false;
  return DrawNeedLine(line, "ZIS_BASE_3", number, "MATERIALS", NeedFrame(met), wide);
}

bool CBarMenu::DrawNeedBlueprint(int line, int count, bool met, bool wide) {
  return DrawNeedLineInt(line, met ? "ZIS_BASE_4" : "ZIS_BASE_5", count, "BLUEPRINTS", NeedFrame(met), wide);
}

bool CBarMenu::DrawNeedHouses(int line, int houses, bool met, bool wide) {
  return DrawNeedLineInt(line, "ZIS_BASE_17", houses, "HOUSES", NeedFrame(met), wide);
}

bool CBarMenu::DrawNeedWorkshop(int line, int value, bool met, bool wide) {
  return DrawNeedLineInt(line, met ? "ZIS_BASE_6" : "ZIS_BASE_7", value, "WORKSHOP", NeedFrame(met), wide);
}

bool CBarMenu::DrawNeedGardenCenter(int line, int value, bool met, bool wide) {
  return DrawNeedLineInt(line, met ? "ZIS_BASE_14" : "ZIS_BASE_15", value, "GARDENCENTER", NeedFrame(met), wide);
}

bool CBarMenu::DrawNeedSawmill(int line, int value, bool met, bool wide) {
  return DrawNeedLineInt(line, met ? "ZIS_BASE_8" : "ZIS_BASE_9", value, "SAWMILL", NeedFrame(met), wide);
}

bool CBarMenu::DrawNeedPermit(int line, int value, bool met, bool wide) {
  return DrawNeedLineInt(line, met ? "ZIS_BASE_10" : "ZIS_BASE_11", value, "PERMIT", NeedFrame(met), wide);
}

bool CBarMenu::DrawNeedPrime(int line, int value, bool met, bool wide) {
  return DrawNeedLineInt(line, met ? "ZIS_BASE_12" : "ZIS_BASE_13", value, "PRIME", NeedFrame(met), wide);
}

bool CBarMenu::DrawNeedUnique(int line, int frame, bool wide) {
  return DrawNeedLine(line, "ZIS_BASE_16", nullptr, "UNIQUE", frame, wide);
}

bool CBarMenu::DrawLine(int line, const char* text, bool wide) {
  RECT rect;
  if (!GetLineRect(line, wide, &rect, nullptr)) return false;
  return DrawText(text, rect, 650, kBarTextWrapped, kBarTextWhite);
}

bool CBarMenu::DrawLabelAndMoney(int line, const char* label, int amount) {
  if (!HasText(label)) return false;
  char money[kMoneyTextSize];
  if (!FormatMoney(money, amount)) return false;
  char text[kLocTextMax + 1];
  // A label too long for the line is refused rather than drawn with its amount cut off.
  const int length = std::snprintf(text, sizeof(text), "%s %s", label, money);
  if (length < 0 || static_cast<size_t>(length) >= sizeof(text)) {
    DebugPrintf("CBarMenu::DrawLabelAndMoney() - the label is too long for its line: %s\n", label);
    return false;
  }
  return DrawLine(line, text, true);
}

bool CBarMenu::DrawLabelKeyAndMoney(int line, const char* key, int amount) {
  char label[kTextKeyMax + 1];
  LocText(key, label, sizeof(label), kLabelKeyMax);
  return DrawLabelAndMoney(line, label, amount);
}

bool CBarMenu::DrawLineTall(int line, const char* text, int extraWidth) {
  RECT rect;
  if (!GetLineRect(line, true, &rect, nullptr)) return false;
  rect.right += extraWidth;
  rect.bottom = 120;
  return DrawText(text, rect, 650, kBarTextWrapped, kBarTextWhite);
}

bool CBarMenu::DrawLineKey(int line, const char* key) {
  char text[kTextKeyMax + 1];
  LocText(key, text, sizeof(text), kLineKeyMax);
  return DrawLineTall(line, text, 0);
}

// --- Buttons --------------------------------------------------------------------------------------

bool CBarMenu::AddButton(int commandId, int x, int y, const char* imageSet, bool disabled, bool noHoverSound,
                         int widen) {
  CZekGuiMgr* gui = GetPlayGui();
  if (!HasText(imageSet) || gui == nullptr) return false;
  auto* button = new CZekGuiSpriteButton();
  // Mended fault: without the hover sound the flag word used to be 0, which also dropped hovering.
  const uint32_t flags = noHoverSound ? kBarButtonSilentFlags : kBarButtonFlags;
  if (!button->InitByName(commandId, x, y, kBarButtonDepth, commandId, g_pMainScene, imageSet, flags) ||
      !gui->AddControl(button, true)) {
    delete button;
    return false;
  }
  if (disabled) {
    button->m_flags |= kGuiDisabled | kGuiDirty;
    if (m_nRuleDisabled < kMaxRuleDisabled) m_RuleDisabledIds[m_nRuleDisabled++] = commandId;
  }
  if (widen > 0)
    button->SetRect(button->m_rect.left - widen, button->m_rect.top, button->m_rect.right + widen,
                    button->m_rect.bottom, false);
  // A button that appears under the cursor shows its hover look without waiting for a mouse move.
  if (button->Contains(g_nCursorX, g_nCursorY)) gui->OnMouseMove(0, g_nCursorX, g_nCursorY);
  return true;
}

bool CBarMenu::RebuildButtons() {
  RemoveMeters();
  RemoveButtons();
  m_nRuleDisabled = 0;
  if (!CreateButtons()) return false;
  return AttachMeters();
}

void CBarMenu::SetDescRect(int x, int width) {
  m_DescRect = RECT{x - width / 2, 92, x + width / 2, 108};
}

// --- Save -----------------------------------------------------------------------------------------

bool CBarMenu::Save(CSnapshotCursor& cursor) const {
  cursor.PutInt(m_nId);
  return cursor.Ok();
}

bool CBarMenu::Load(CSnapshotCursor& cursor) {
  int32_t id = 0;
  if (!cursor.GetInt(&id)) return false;
  m_nId = id;
  SetDescRect(kDescX, kDescWidth);
  return true;
}

// --- Shared queries -------------------------------------------------------------------------------

CZekGuiMgr* CBarMenu::GetPlayGui() {
  auto* state = static_cast<CPlayState*>(g_pPlayState);
  return state != nullptr ? state->GetGuiMgr() : nullptr;
}

CPlot* CBarMenu::GetSelectedPlot() { return g_CityMap.GetPlot(g_CityMap.GetSelectedIndex()); }

CProperty* CBarMenu::GetSelectedProperty() {
  CPlot* plot = GetSelectedPlot();
  return plot != nullptr ? &plot->Property : nullptr;
}

CZekFrameImage* CBarMenu::GetPlates() { return FindFrame(kPlatesSet, 1); }

const char* CBarMenu::GetActionName(int commandId) {
  for (const ActionName& a : kActionNames)
    if (a.command == commandId) return a.name;
  return "";
}

bool CBarMenu::IsLockedByLevel(int commandId) {
  if (g_nGameMode != 0) return false;
  for (const FirstLevel& f : kFirstLevels)
    if (f.command == commandId)
      return g_nCurrentLevel < f.level && !g_GoalMgr.AsksForModel(commandId - kBarCmdBlueprintModelBase);
  return false;
}

bool CBarMenu::IsModelAvailable(int model) {
  if (model == kModelCostMart && g_nGameMode == 0) return g_CurrentUser.AreAllLevelsPerfect();
  for (const LandmarkLevel& l : kLandmarkLevels)
    if (l.model == model) return g_nGameMode == 0 && (g_nCurrentLevel >= l.level || g_GoalMgr.AsksForModel(model));
  return true;
}

bool CBarMenu::IsAdvancedModel(int model) {
  if (model == kModelCostMart || model < kFirstAdvancedModel) return false;
  if (g_nGameMode == 0 || g_nGameMode == 1) return g_nCurrentLevel >= kAdvancedLevel;
  return true;
}
