/*
 * Shows a mail card (lucket card, pursehall card or royalty check) as a dialog pushed over the
 * play screen. ShowMailDialog stores the kind and start point in file-level request values that
 * Reset copies into the new state. Init saves the game clock, flattens the screen below into the
 * background, picks the card's text and money, paints the text into the card frame and creates the
 * card sprite run by MailDialogLogic. That logic zooms the card in, fades the cover, adds OK, and
 * on OK fades out and posts the closed command. Closing pops the dialog and posts the money change
 * that HandleMailCommand applies.
 */
#include "game/screens/MailState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/ValueRange.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/DrawRoutines.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/StateFactory.h"
#include "game/app/TextDrawRequest.h"
#include "game/play/CityMap.h"
#include "game/play/LevelMgr.h"
#include "game/play/MailCatalogue.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/playui/Bar.h"
#include "platform/Win32Window.h"

namespace {

constexpr uint32_t kButtonFlags = 0x280;
constexpr char kCardFont[] = "Comic";
constexpr DWORD kCardTextFlags = 2048;
// Sizes in 1/64 pixel.
constexpr int kCardTextSize = CMailCard::kCardTextSize;
constexpr int kRoyaltyTextSize = CMailCard::kRoyaltyTextSize;
constexpr int kRoyaltyTextDrop = 8;
constexpr RECT kCardTextRect{31, 33, 532, 190};
constexpr RECT kCoverHitRect{229, 179, 782, 417};
constexpr COLORREF kDarkRed = 150;  // RGB (150, 0, 0)
constexpr COLORREF kCardInk = 0;
constexpr int kRoyaltyMinSteps = 40;
constexpr int kRoyaltyMaxSteps = 150;
constexpr int kRoyaltyStep = 500;
constexpr int kMoneyTab = 1;
constexpr int kTabSplashOffsetX = -55;
constexpr char kFallbackText[] = "You are doing a great job!";

// Read by Reset, which the constructor runs, so SetRequest has to happen before the push; before
// any request they give a lucket card at the card position.
int g_nRequestKind = kMailKindLucket;
int g_nRequestX = kMailCardX;
int g_nRequestY = kMailCardY;

// All card timing uses the game clock, which Term puts back to its value at Init.
int32_t Now() { return static_cast<int32_t>(g_nGameClock); }
bool Reached(int32_t now, int32_t when) { return ClockReached(now, when); }
void Post(WORD command, LPARAM parameter) { PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, command, parameter); }

bool ShowMailDialog(int kind, int x, int y) {
  // A suspended state means a dialog is already open; no second card is pushed then.
  if (g_GameStateMgr.GetSuspendedGameState() != nullptr) return false;
  CMailState::SetRequest(kind, x, y);
  return g_GameStateMgr.PushDialog(kStateMail, 0, 0, 0);
}

void SetAlpha(CZekSprite* sprite, int alpha) {
  sprite->m_drawFlags |= kDrawAlpha;
  // The alpha flag is set on every call so the value takes effect; the value is clamped to 0..255.
  sprite->m_alpha = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
}

void SplashMoneyTab() {
  // The splash sits 55 pixels left of the money tab; if the bar has no such tab only the sound
  // plays.
  if (const CBarTab* tab = g_Bar.GetTab(kMoneyTab)) ShowBarSplash(tab->x + kTabSplashOffsetX, tab->y, "_WHITE");
  PlaySoundMoneyAdd();
}

}  // namespace

bool ShowLucketCard(int x, int y) { return ShowMailDialog(kMailKindLucket, x, y); }
bool ShowPursehallCard(int x, int y) { return ShowMailDialog(kMailKindPursehall, x, y); }
bool ShowRoyaltyCheck(int x, int y) {
  if (!ShowMailDialog(kMailKindRoyaltyCheck, x, y)) return false;
  // Counted only when the card was actually pushed.
  CountPlay(kCountRoyaltyChecks);
  return true;
}

bool HandleMailCommand(WORD id, LPARAM parameter) {
  const int n = static_cast<int>(parameter);
  switch (id) {
    case kCmdLucketCard:
    case kCmdRoyaltyCheck:
    case kCmdPursehallCard: {
      // The card starts from the selected plot's map position; with no plot selected the command
      // is taken and nothing opens.
      const CPlot* plot = g_CityMap.GetPlot(g_CityMap.GetSelectedIndex());
      if (plot == nullptr) return true;
      if (id == kCmdLucketCard) ShowLucketCard(plot->XMap, plot->YMap);
      if (id == kCmdRoyaltyCheck) ShowRoyaltyCheck(plot->XMap, plot->YMap);
      if (id == kCmdPursehallCard) ShowPursehallCard(plot->XMap, plot->YMap);
      return true;
    }
    case kCmdAddCardMoney:
      // Zero and negative amounts are ignored here; a charge arrives as a positive amount under
      // kCmdTakeCardMoney.
      if (n <= 0) return true;
      g_Player.AddMoney(n, true);
      SplashMoneyTab();
      return true;
    case kCmdTakeCardMoney:
      if (n <= 0) return true;
      // A charge takes at most what the player holds; only what it took counts as spent.
      g_Player.Pay(std::min(n, g_Player.GetMoney()));
      SplashMoneyTab();
      return true;
    default:
      return false;
  }
}

void CMailState::SetRequest(int kind, int x, int y) {
  g_nRequestKind = kind;
  g_nRequestX = x;
  g_nRequestY = y;
}

CMailState::CMailState() { CMailState::Reset(); }

CMailState::~CMailState() { m_gui.RemoveAll(); }

void CMailState::Reset() {
  // Both construction and the base Init run this, so the request set last before the push is the
  // one taken.
  m_nKind = g_nRequestKind;
  m_nStartX = g_nRequestX;
  m_nStartY = g_nRequestY;
  m_szText[0] = '\0';
  m_nMoney = 0;
  m_nFontAdjust = 0;
  m_nPhaseRequest = 0;
  m_nSavedClock = 0;
  m_bClockSaved = false;
  m_bClosed = false;
  m_gui.RemoveAll();
  CGameState::Reset();
}

CZekScene* CMailState::GetScene() {
  // The private scene once it is initialised with a sprite list; else the main scene when ready;
  // else null.
  if (m_scene.m_initialised && m_scene.m_pSpriteList) return &m_scene;
  return IsMainSceneReady() ? g_pMainScene : nullptr;
}

const char* CMailState::GetKindName() const {
  if (m_nKind == kMailKindRoyaltyCheck) return "ROYALTYCHECK";
  return m_nKind == kMailKindPursehall ? "PURSEHALL" : "LUCKET";
}

bool CMailState::Init(int id, DWORD a, DWORD b, DWORD c) {
  // Read before the base Init, so the saved value is the clock at the moment the dialog opened.
  const DWORD clock = g_nGameClock;
  if (!CGameState::Init(id, a, b, c)) return false;
  // Reset (run by the Init above) cleared the saved clock.
  m_nSavedClock = clock;
  m_bClockSaved = true;
  if (IsMainSceneReady()) m_scene.InitShared(g_pMainScene);
  m_gui.Init(g_GameMgr.GetMainWindow(), nullptr);
  m_nPhaseRequest = 0;

  // The click that opened the card may have closed a bar menu in this same round of messages: its
  // buttons' sprites are flagged for removal but stay listed until the next sprite pass, which the
  // suspended screen does not run before OK. They go first, or the card would lie on them until it closes.
  if (IsMainSceneReady() && g_pMainScene->m_pSpriteList) g_pMainScene->m_pSpriteList->PurgeRemoved();
  // The screen below, drawn whole once, becomes the background the card's frames go over.
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState(); below != nullptr && below != this) below->Draw(1);
  // The main scene's image sprites and sprites are drawn over the background into the back buffer,
  // and the result is copied back into the background, so the screen below becomes one still
  // picture under the card.
  if (IsMainSceneReady() && !g_bDrawingSuspended) {
    CZekImage* back = MainScreenImage(kImageBackBuffer);
    CZekImage* background = MainScreenImage(kImageBackground);
    if (back != nullptr && background != nullptr && background->m_pSurface != nullptr) {
      if (g_pMainScene->m_pImageSpriteList) g_pMainScene->m_pImageSpriteList->DrawAll(back, background);
      if (g_pMainScene->m_pSpriteList) g_pMainScene->m_pSpriteList->DrawAll(back);
      background->BltFastRect(back, &background->m_rect);
    }
  }

  // Text and money must be set first: PaintCardText draws m_szText and picks its ink from
  // m_nMoney.
  TakeCard();
  PaintCardText();
  // Owner ties the logic to this state; MailDialogLogic removes a sprite whose owner is null.
  if (CZekScene* scene = GetScene(); scene != nullptr && scene->m_pSpriteList != nullptr) {
    if (CZekSprite* card =
            scene->m_pSpriteList->CreateSprite(kMailCardSpriteId, kMailCardX, kMailCardY, kMailCardDepth, "MailDialogLogic", 0))
      card->m_pLogic->Owner = this;
  }
  // The tabs stay locked until the closed command unlocks them.
  g_Bar.LockTabs();
  return true;
}

void CMailState::TakeCard() {
  if (m_nKind == kMailKindRoyaltyCheck) {
    // A multiple of 500 from RandomRange(40, 150); e.g. 73 steps gives 36500.
    m_nMoney = RandomRange(kRoyaltyMinSteps, kRoyaltyMaxSteps) * kRoyaltyStep;
    m_nFontAdjust = 0;
    char money[kMoneyTextSize];
    FormatMoney(money, m_nMoney);
    // Falls back to an English line when the localised format writes nothing.
    if (FormatLocText(m_szText, "ZIS_ROYALTY_CHECK_TEXT", money) == 0)
      std::snprintf(m_szText, sizeof(m_szText), "Royalty check: %s", money);
    return;
  }
  // Only lucket and pursehall cards count as opened; royalty checks are counted in
  // ShowRoyaltyCheck.
  CountPlay(kCountCardsOpened);
  const int level = g_LevelMgr.GetLevel();
  const int kind = m_nKind == kMailKindLucket ? kMailLucketOnly : kMailPursehallOnly;
  // A card whose trigger goal is met is shown before any card drawn at random.
  CMailCard* card = g_MailCatalogue.FindTriggeredCard(level, kind);
  if (card == nullptr) card = g_MailCatalogue.DrawMailCard(level, kind);
  // With no triggered or drawable card, the fixed text and kFallbackMoney are used.
  if (card == nullptr) {
    std::snprintf(m_szText, sizeof(m_szText), "%s", kFallbackText);
    m_nMoney = kFallbackMoney;
    m_nFontAdjust = 0;
    return;
  }
  std::snprintf(m_szText, sizeof(m_szText), "%s", card->text);
  m_nMoney = card->money;
  m_nFontAdjust = card->fontAdjust;
  // Counts the read, stopping at INT32_MAX instead of wrapping.
  if (card->timesRead < INT32_MAX) ++card->timesRead;
}

bool CMailState::PaintCardText() {
  CZekScene* scene = GetScene();
  if (scene == nullptr || scene->m_pImageSetMgr == nullptr) return false;
  char name[64];
  std::snprintf(name, sizeof(name), "GAME_HOUSES_ICONS_%s_COVER", GetKindName());
  // Frame 1 stays blank for the cover; the text goes into frame 2, which only the card shows.
  CZekFrameImage* blank = scene->m_pImageSetMgr->FindFrame(name, 1);
  CZekFrameImage* card = scene->m_pImageSetMgr->FindFrame(name, 2);
  if (blank == nullptr || card == nullptr || card->m_pSurface == nullptr) return false;
  // Frame 2 is first filled from the blank frame 1, so each call (at Init and after every screen
  // change) paints onto a blank card.
  CopyFrameImageWithAlpha(card, blank, false, false);
  const bool royalty = m_nKind == kMailKindRoyaltyCheck;
  RECT rect = kCardTextRect;
  // The royalty check's text box is shifted 8 pixels down.
  if (royalty) {
    rect.top += kRoyaltyTextDrop;
    rect.bottom += kRoyaltyTextDrop;
  }
  // A card's adjustment is bounded when read; the sum is still done wide, as the signs and bubbles do.
  const long size = ClampToInt32(int64_t{royalty ? kRoyaltyTextSize : kCardTextSize} + m_nFontAdjust);
  // A card with no money is written in dark red, any other in black.
  return DrawTextOnSurface(card->m_pSurface, m_szText, &rect, kCardFont, size, size, m_nMoney == 0 ? kDarkRed : kCardInk,
                           255, 0, 0, 0, 0, 0, kCardTextFlags, 0);
}

void CMailState::AddOkButton() {
  CZekScene* scene = GetScene();
  // Returns when the button already exists, so a second call adds no duplicate.
  if (scene == nullptr || m_gui.FindControl(kCmdMailOk) != nullptr) return;
  // The button is deleted here only when its set-up or its adding to m_gui fails.
  auto* button = new CZekGuiSpriteButton();
  if (!button->InitByName(kCmdMailOk, kMailButtonX, kMailButtonY, kMailButtonDepth, kCmdMailOk, scene, "GAME_BUTTONS_OK",
                          kButtonFlags) ||
      !m_gui.AddControl(button, true))
    delete button;
}

void CMailState::RemoveOkButton() { m_gui.RemoveControlById(kCmdMailOk); }

void CMailState::Term() {
  // Copied out before Reset, which clears both fields.
  const bool restore = m_bClockSaved;
  const DWORD clock = m_nSavedClock;
  m_gui.RemoveAll();
  // A private scene has all its sprites deleted; when the main scene stands in, only the card,
  // cover and OK sprites are removed by id, leaving the play screen's own.
  if (CZekScene* scene = GetScene(); scene != nullptr && scene != g_pMainScene && scene->m_pSpriteList != nullptr) {
    scene->m_pSpriteList->DeleteAll();
  } else if (scene != nullptr && scene->m_pSpriteList != nullptr) {
    for (int32_t id : {kMailCardSpriteId, kMailCoverSpriteId, static_cast<int32_t>(kCmdMailOk)}) RemoveSpritesById(id, true);
  }
  if (m_scene.m_initialised) m_scene.Term();
  CGameState::Term();
  Reset();
  // Restored last, so the time spent in the dialog does not count on the game clock.
  if (restore) g_nGameClock = clock;
}

bool CMailState::Update() {
  // The GUI and sprites are stepped each frame before ShowFrame presents.
  m_gui.Update();
  m_gui.Draw(false);
  if (!IsMainSceneReady() || g_bDrawingSuspended) return true;
  CZekScene* scene = GetScene();
  if (scene != nullptr && scene->m_pSpriteList != nullptr) scene->m_pSpriteList->Update(true);
  ShowFrame();
  return true;
}

void CMailState::ShowFrame() {
  CZekScene* scene = GetScene();
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  CZekImage* background = MainScreenImage(kImageBackground);
  // The sprites go over the back buffer, which holds the screen below; after presenting it is
  // refilled from the background for the next frame.
  if (back != nullptr && scene != nullptr && scene->m_pSpriteList != nullptr) scene->m_pSpriteList->DrawAll(back);
  PresentMainScreen();
  if (back != nullptr && background != nullptr && background->m_pSurface != nullptr)
    back->BltFastRect(background, &back->m_rect);
}

bool CMailState::Present() {
  // The window is painted again between frames, also while the game is not the active program and runs
  // none (another window lay over it): the screen as the frames show it, the card over the screen below.
  // The window's own repaint would draw only the play screen's sprites and show the screen without the card.
  if (!IsMainSceneReady() || g_bDrawingSuspended) return false;
  ShowFrame();
  return true;
}

bool CMailState::OnMouseMove(WPARAM keys, int x, int y) { return m_gui.OnMouseMove(keys, x, y); }
bool CMailState::OnLButtonDown(WPARAM keys, int x, int y) { return m_gui.OnLButtonDown(keys, x, y); }
bool CMailState::OnLButtonUp(WPARAM keys, int x, int y) { return m_gui.OnLButtonUp(keys, x, y); }

bool CMailState::OnKeyDown(WPARAM vk, LPARAM) {
  // Enter and Escape post the same command an OK click would; other keys return false, unhandled.
  if (vk != VK_RETURN && vk != VK_ESCAPE) return false;
  Post(kCmdMailOk, 0);
  return true;
}

bool CMailState::OnCommand(WORD, WORD id, LPARAM) {
  switch (id) {
    case kCmdMailOk:
      // The button fades and removes itself; the card's logic sees the phase request on its next
      // step and begins the fade-out.
      if (CZekGuiCtrl* ok = m_gui.FindControl(kCmdMailOk)) ok->m_flags |= kGuiFadeOutRemove;
      m_nPhaseRequest = kMailPhaseFadeOut;
      return true;
    case kCmdMailClosed: {
      // A second closed message does nothing, so the money is posted only once.
      if (m_bClosed) return true;
      m_bClosed = true;
      const int32_t money = m_nMoney;
      g_Bar.UnlockTabs();
      if (money > 0) Post(kCmdAddCardMoney, money);
      // A charge is posted as a positive amount; e.g. -2000 posts 2000, and INT32_MIN, which
      // cannot be negated, posts INT32_MAX.
      if (money < 0) Post(kCmdTakeCardMoney, money == INT32_MIN ? INT32_MAX : -money);
      // The money was only posted, so it reaches the player when the posted commands are handled,
      // after the dialog is gone.
      g_GameStateMgr.PopDialog();
      // The dialog is gone from here on; the screen below draws itself whole again.
      if (CGameState* current = g_GameStateMgr.GetCurrentGameState()) current->Draw(1);
      return true;
    }
    default:
      return false;
  }
}

bool CMailState::OnScreenChange() {
  const bool recreated = CGameState::OnScreenChange();
  // The card text is painted into frame 2 again after the screen change.
  PaintCardText();
  return recreated;
}

bool CMailState::Draw(DWORD) {
  // Draws the screen below whole, then the base Draw and the GUI; sprites are drawn here only for
  // a private scene.
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState(); below != nullptr && below != this) below->Draw(1);
  CGameState::Draw(0);
  if (!IsMainSceneReady() || g_bDrawingSuspended) return true;
  m_gui.Draw(true);
  CZekImage* back = MainScreenImage(kImageBackBuffer);
  CZekScene* scene = GetScene();
  if (back != nullptr && scene != nullptr && scene != g_pMainScene && scene->m_pSpriteList != nullptr)
    scene->m_pSpriteList->DrawAll(back);
  return true;
}

// --- Logic ----------------------------------------------------------------------------------------

uint32_t MailDialogLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  auto* dialog = static_cast<CMailState*>(l->Owner);
  // A sprite without an owner flags itself for removal.
  if (dialog == nullptr) {
    s->m_flags |= kSpriteRemove;
    return 1;
  }
  // The cover keeps still; the card moves it.
  if (s->m_id == kMailCoverSpriteId) return 1;
  CZekScene* scene = dialog->GetScene();
  CZekSpriteList* list = scene != nullptr ? scene->m_pSpriteList : nullptr;
  CZekSprite* cover = list != nullptr ? list->FindSpriteById(kMailCoverSpriteId) : nullptr;
  const int32_t now = Now();
  char zoom[64];
  char covers[64];
  std::snprintf(zoom, sizeof(zoom), "GAME_HOUSES_ICONS_%s_ZOOM", dialog->GetKindName());
  std::snprintf(covers, sizeof(covers), "GAME_HOUSES_ICONS_%s_COVER", dialog->GetKindName());

  // States run start, zoom, cover, button and fade-out in turn, then idle past fade-out; Time[0]
  // and Time[1] hold each timed step's start and end.
  switch (l->m_state) {
    case 0:
      s->SetImageSet(zoom, 1);
      SetAlpha(s, 0);
      s->m_x = dialog->GetStartX();
      s->m_y = dialog->GetStartY();
      l->Time[0] = now;
      l->Time[1] = ClockAdd(now, static_cast<int32_t>(CMailState::kZoomMs));
      PlaySoundCue("GAME_HOUSE_MAILZOOMIN");
      l->m_state = kMailPhaseZoom;
      return 1;
    case kMailPhaseZoom:
      if (Reached(now, l->Time[1])) {
        s->m_x = kMailCardX;
        s->m_y = kMailCardY;
        s->SetImageSet(zoom, CMailState::kZoomFrames);
        l->Param[0] = 0;
        l->m_state = kMailPhaseCover;
        return 1;
      }
      // Position and zoom frame are interpolated from the start point to the card position;
      // halfway through kZoomMs the card is midway, near the middle frame.
      s->m_x = ClockInterpolate(l->Time[0], l->Time[1], dialog->GetStartX(), kMailCardX, now);
      s->m_y = ClockInterpolate(l->Time[0], l->Time[1], dialog->GetStartY(), kMailCardY, now);
      s->SetImageSet(zoom, ClockInterpolate(l->Time[0], l->Time[1], 1, CMailState::kZoomFrames, now));
      return 1;
    case kMailPhaseCover:
      // Param[0] steps the cover phase: 0 shows the text frame and starts the cover, 1 runs its
      // fade, 2 waits for the button.
      if (l->Param[0] == 0) {
        s->SetImageSet(covers, 2);
        // The cover is created only once, at the card position; its hit box is the screen
        // rectangle made relative to the card's origin.
        if (list != nullptr && cover == nullptr) {
          cover = list->CreateSprite(kMailCoverSpriteId, kMailCardX, kMailCardY, kMailCoverDepth, "MailDialogLogic", 0);
          if (cover != nullptr) {
            cover->m_pLogic->Owner = dialog;
            cover->SetImageSet(covers, 1);
            cover->m_hitBox = RECT{kCoverHitRect.left - kMailCardX, kCoverHitRect.top - kMailCardY,
                                   kCoverHitRect.right - kMailCardX, kCoverHitRect.bottom - kMailCardY};
          }
        }
        PlaySoundCue("GAME_HOUSE_MAILCOVERAPPEAR");
        l->Time[0] = now;
        l->Time[1] = ClockAdd(now, static_cast<int32_t>(CMailState::kCoverFadeMs));
        l->Param[0] = 1;
      }
      // The cover's alpha rises 0 to 255 over kCoverFadeMs, the same ramp the fade-out uses, and
      // then the cover is hidden and the button wait starts.
      if (l->Param[0] == 1) {
        if (cover != nullptr) SetAlpha(cover, ClockInterpolate(l->Time[0], l->Time[1], 0, 255, now));
        if (Reached(now, l->Time[1])) {
          if (cover != nullptr) cover->m_drawFlags |= kDrawHidden;
          l->Time[2] = ClockAdd(now, static_cast<int32_t>(CMailState::kButtonWaitMs));
          l->Param[0] = 2;
        }
        return 1;
      }
      // After kButtonWaitMs the OK button is added and the card waits in the button state.
      if (Reached(now, l->Time[2])) {
        dialog->AddOkButton();
        PlaySoundCue("GAME_HOUSE_MAILBUTTONAPPEAR");
        l->m_state = kMailPhaseButton;
      }
      return 1;
    case kMailPhaseButton:
      // Waits until OnCommand has set the fade-out request.
      if (dialog->GetPhaseRequest() != kMailPhaseFadeOut) return 1;
      PlaySoundCue("GAME_HOUSE_MAILFADEOUT");
      l->Time[0] = now;
      l->Time[1] = ClockAdd(now, static_cast<int32_t>(CMailState::kFadeOutMs));
      l->m_state = kMailPhaseFadeOut;
      return 1;
    case kMailPhaseFadeOut: {
      const int alpha = ClockInterpolate(l->Time[0], l->Time[1], 0, 255, now);
      SetAlpha(s, alpha);
      if (cover != nullptr) SetAlpha(cover, alpha);
      // At the end of the fade the card is hidden, OK removed and the closed command posted;
      // moving past fade-out keeps it from being posted again.
      if (Reached(now, l->Time[1])) {
        s->m_drawFlags |= kDrawHidden;
        dialog->RemoveOkButton();
        Post(kCmdMailClosed, 0);
        l->m_state = kMailPhaseFadeOut + 1;
      }
      return 1;
    }
    default:
      return 1;
  }
}
