/*
 * Runs the shared message-box dialog over a suspended game state. InitDialog saves the game clock,
 * registers the painter and redraws the state below. It then either prepares an off-screen layer
 * (fade mode) or keeps the back buffer as background, and draws the contents. Term fades out,
 * restores the clock and clears the request. Contents go LayoutDialog, header, body, then
 * FinishDraw, which creates buttons and fades in or presents. In fade mode each present rebuilds
 * the background from the saved back buffer, optional dimming, an optional cross-fade snapshot and
 * the keyed dialog layer.
 */
#include "game/screens/MessageBoxState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/RezMgr.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameState.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/MessageBoxRequest.h"
#include "game/app/SoundCues.h"
#include "game/app/StateFactory.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/GameButton.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "libs/DDrawMgr/SoftDraw.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

constexpr const char kMessageBoxImageSet[] = "GAME_MESSAGEBOXES";
constexpr const char kMessageBoxImageFolder[] = "GAME_IMAGES_MESSAGEBOXES";
constexpr const char kDefaultHeaderSet[] = "GAME_MESSAGEBOXHEADERS_DEFAULT";
// Button kinds that let the Y and N keys act as Enter and Escape.
constexpr int kKindYes = 3;
constexpr int kKindNo = 4;
// Longest title read from the localised text; one byte more is kept for the terminator.
constexpr int kTitleMax = 127;
constexpr int kFormatCentredWrapped = 17;
// Percentage of the display library's fade that darkens the screen behind a dialog without fade mode.
constexpr int kDimFadePercent = 25;
// Dialog surfaces (CreateMessageBoxStatics): the layer the dialog is composed on, and the snapshot of
// the last dialog for a cross-fade.
constexpr int kDialogLayer = 0;
constexpr int kCrossFadeSnapshot = 1;

// Optional hook called with each fade pass's transparency and dim levels, set through
// SetFadePassObserver.
void (*g_fadePassObserver)(int t, int d, void* user) = nullptr;
void* g_fadePassUser = nullptr;

// Null when the main scene has no image for that slot.
CDirSurf* ScreenSurface(int which) {
  CZekImage* image = MainScreenImage(which);
  return image ? image->m_pSurface : nullptr;
}

// Null for a missing scene, a null or empty name, or an unknown set.
CZekImageSet* FindImageSet(const char* name) {
  CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
  return sets && name && name[0] ? sets->FindSet(name) : nullptr;
}

// Returns the text engine only when it reports itself initialised; otherwise null, and callers
// skip drawing text.
CZekText* ReadyTextEngine() {
  CZekText* engine = g_MainSceneLinks.m_pTextEngine;
  return engine && engine->IsInitialised() ? engine : nullptr;
}

// Magenta marks the see-through pixels of the dialog layer and the cross-fade snapshot.
DWORD MagentaKey() { return PackColour(255, 0, 255); }

// The part both surfaces hold, from the top-left corner.
RECT CommonRect(CDirSurf* a, CDirSurf* b) {
  // For example, 1024x768 and 800x600 surfaces give {0, 0, 800, 600}.
  return RECT{0, 0, std::min(a->GetWidth(), b->GetWidth()), std::min(a->GetHeight(), b->GetHeight())};
}

// A plain copy of the part both hold (the device does not clip), into the destination's shadow too.
void CopyWhole(CDirSurf* dest, CDirSurf* source) {
  // A null surface or a copy onto itself does nothing. When the destination has a shadow, it gets
  // the same pixels as well.
  if (!dest || !source || dest == source) return;
  RECT rect = CommonRect(dest, source);
  if (rect.right <= 0 || rect.bottom <= 0) return;
  if (dest->HasShadow()) dest->BltFastToShadow(0, 0, source, &rect, DDBLTFAST_WAIT);
  dest->BltFast(0, 0, source, &rect, DDBLTFAST_WAIT);
}

// Width of the frame's surface, or the fallback when the set or frame is missing.
int FrameWidth(CZekImageSet* set, int frame, int fallback) {
  CZekFrameImage* image = GetDialogFrame(set, frame);
  return image ? image->m_pSurface->GetWidth() : fallback;
}

}  // namespace

// Inside the constructor this always runs this class's Reset, never a derived override.
CMessageBoxState::CMessageBoxState() { CMessageBoxState::Reset(); }

CMessageBoxState::~CMessageBoxState() {
  // Cleared only if the global still points here, so another dialog's registration is left alone.
  if (g_pDialogPainter == &m_painter) g_pDialogPainter = nullptr;
}

// Returns to the defaults of a plain OK box: frame 1, with Enter and Escape both posting kCmdOk.
void CMessageBoxState::Reset() {
  CGameState::Reset();
  m_szImageSet[0] = 0;
  m_nFrame = 1;
  m_nEnterCommand = kCmdOk;
  m_nEscapeCommand = kCmdOk;
  m_nScreenWidth = m_nScreenHeight = m_nScreenHalfWidth = m_nScreenHalfHeight = 0;
  m_nDialogWidth = m_nDialogHeight = m_nDialogHalfWidth = m_nDialogHalfHeight = 0;
  m_nDialogLeft = m_nDialogTop = 0;
  m_contentRect = RECT{0, 0, 0, 0};
  m_bButtonsCreated = false;
  m_nSavedGameClock = 0;
  m_bClockSaved = false;
  m_bFadeMode = false;
}

// --- Opening and closing --------------------------------------------------------------------------------

bool CMessageBoxState::Init(int id, DWORD a, DWORD b, DWORD c) {
  g_bDrawingContents = false;
  std::snprintf(m_szImageSet, sizeof(m_szImageSet), "%s", kMessageBoxImageSet);
  LoadDialogImageSet(m_szImageSet, kMessageBoxImageFolder);
  // The frame is chosen by whoever filled the shared request before pushing the dialog.
  m_nFrame = g_MessageBoxRequest.frame;
  m_nEnterCommand = kCmdOk;
  m_nEscapeCommand = kCmdOk;
  return InitDialog(id, a, b, c);
}

void CMessageBoxState::LoadDialogImageSet(const char* setName, const char* folder) {
  CZekImageSetMgr* sets = g_pMainScene ? g_pMainScene->m_pImageSetMgr : nullptr;
  CRezMgr* archive = GetMainArchive();
  // Loads the set only if the manager does not hold it yet, so reopening a dialog reuses it. A
  // missing folder leaves the set unloaded, and later lookups return null.
  if (sets && archive && !sets->PeekSet(setName))
    if (CRezDir* dir = archive->GetDirFromPath(folder)) sets->LoadSet(dir, setName);
}

bool CMessageBoxState::InitDialog(int id, DWORD a, DWORD b, DWORD c) {
  // Saved before any check can fail, so a later Term puts the clock back even when Init stops
  // early.
  m_nSavedGameClock = g_nGameClock;
  m_bClockSaved = true;
  g_pDialogPainter = &m_painter;
  CDirSurf* back = ScreenSurface(kImageBackBuffer);
  if (!IsMainSceneReady() || !back) return false;

  // The state layer's Init starts with Reset: what the dialog set up before it is kept across.
  char imageSet[kImageSetNameSize];
  std::memcpy(imageSet, m_szImageSet, sizeof(imageSet));
  const int frame = m_nFrame;
  const DWORD enter = m_nEnterCommand, escape = m_nEscapeCommand, clock = m_nSavedGameClock;
  const bool initialised = CGameState::Init(id, a, b, c);
  std::memcpy(m_szImageSet, imageSet, sizeof(imageSet));
  m_nFrame = frame;
  m_nEnterCommand = enter;
  m_nEscapeCommand = escape;
  m_nSavedGameClock = clock;
  m_bClockSaved = true;
  if (!initialised) return false;

  m_bButtonsCreated = false;
  // The state below draws onto the back buffer and the sprites go on top. This composite is what
  // the dialog sits over.
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  g_pMainScene->DrawSprites();
  const bool fade = g_bMessageBoxFadeIn;
  m_painter.Init(g_pMainScene, true, fade, fade);
  // Without its surfaces the dialog is drawn as without fade mode.
  m_bFadeMode = fade && GetDialogSurface(kDialogLayer) && GetDialogSurface(kDialogBackBufferCopy);
  // Fade mode draws into a magenta-keyed layer that is blended in later. Otherwise the current
  // back buffer becomes the background, and the dialog is drawn straight over it.
  if (m_bFadeMode)
    PrepareDialogLayer();
  else
    CopyWhole(ScreenSurface(kImageBackground), back);
  DrawContents(false);
  if (m_nId != kStateMode && m_nId != kStateGameplay) PlaySoundDialogPopup();
  // The count only grows, so this ends once it reaches 0.
  while (ShowCursor(TRUE) < 0) {
  }
  return true;
}

void CMessageBoxState::Term() {
  // Copied out first because Reset below clears both fields before the clock is restored.
  const bool clockSaved = m_bClockSaved;
  const DWORD clock = m_nSavedGameClock;
  // Fades out only in fade mode with an initialised painter. Fade itself returns at once while a
  // cross-fade is pending.
  if (m_painter.m_bInitialised && m_bFadeMode) Fade(false);
  CGameState::Term();
  m_guiMgr.RemoveAll();
  m_painter.Term();
  // The painter is replaced by a default one, so the next Init starts from a fresh painter.
  m_painter = CScreenPainter();
  if (g_pDialogPainter == &m_painter) g_pDialogPainter = nullptr;
  Reset();
  if (clockSaved) g_nGameClock = clock;
  ResetMessageBoxRequest();
}

// Closing destroys this state: the tag is read first and nothing of it is touched after PopDialog.
bool CMessageBoxState::OnCommand(WORD, WORD id, LPARAM) {
  // Only message-box result commands close the dialog; any other command is reported as not
  // handled.
  if (!IsMessageBoxCommand(id)) return false;
  g_nDialogResult = id;
  // Update draws and presents the buttons once more before the dialog goes.
  Update();
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  const LPARAM tag = g_MessageBoxRequest.resultTag;
  g_GameStateMgr.PopDialog();
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, kCmdDialogEnded, tag);
  return true;
}

// --- Input ---------------------------------------------------------------------------------------------

bool CMessageBoxState::HasButtonKind(int kind) const {
  // Scans every slot, including any after an empty one.
  for (int k : g_MessageBoxRequest.buttonKinds)
    if (k == kind) return true;
  return false;
}

void CMessageBoxState::PostDialogCommand(DWORD command) const {
  PostMessageA(g_GameMgr.GetMainWindow(), WM_COMMAND, command, g_MessageBoxRequest.resultTag);
}

bool CMessageBoxState::OnKeyDown(WPARAM vk, LPARAM) {
  // Enter and Space share one command. Every key is reported as handled, even ones that post
  // nothing.
  if (vk == VK_RETURN || vk == VK_SPACE) PostDialogCommand(m_nEnterCommand);
  if (vk == VK_ESCAPE) PostDialogCommand(m_nEscapeCommand);
  // Y and N act only when the dialog shows a Yes or No button. They reuse the Enter and Escape
  // commands that CreateButtons may have set.
  if (vk == 'Y' && HasButtonKind(kKindYes)) PostDialogCommand(m_nEnterCommand);
  if (vk == 'N' && HasButtonKind(kKindNo)) PostDialogCommand(m_nEscapeCommand);
  return true;
}

// Fixed OK and Cancel, ignoring this dialog's own Enter and Escape commands.
bool CMessageBoxState::OnKeyDownShared(WPARAM vk) {
  if (vk == VK_RETURN) PostDialogCommand(kCmdOk);
  if (vk == VK_ESCAPE) PostDialogCommand(kCmdCancel);
  return true;
}

bool CMessageBoxState::OnMouseMove(WPARAM keys, int x, int y) { return m_guiMgr.OnMouseMove(keys, x, y); }

bool CMessageBoxState::OnLButtonDown(WPARAM keys, int x, int y) { return m_guiMgr.OnLButtonDown(keys, x, y); }

bool CMessageBoxState::OnLButtonUp(WPARAM keys, int x, int y) { return m_guiMgr.OnLButtonUp(keys, x, y); }

// --- Frames --------------------------------------------------------------------------------------------

bool CMessageBoxState::Update() {
  m_guiMgr.Update();
  m_guiMgr.Draw(false);
  g_bDrawingContents = false;
  // Not forced, so this presents only when the painter reports changes.
  PresentDialog(false);
  return true;
}

bool CMessageBoxState::UpdateShared() {
  m_guiMgr.Update();
  m_guiMgr.Draw(false);
  // Forced, unlike Update, so the frame is shown even without changes.
  PresentDialog(true);
  return true;
}

bool CMessageBoxState::Present() { return PresentDialog(true); }

bool CMessageBoxState::Draw(DWORD flag) {
  if (!m_painter.m_bInitialised || !IsMainSceneReady()) return false;
  if (CGameState* below = g_GameStateMgr.GetSuspendedGameState()) below->Draw(1);
  g_pMainScene->DrawSprites();
  CDirSurf* back = ScreenSurface(kImageBackBuffer);
  // The back-buffer copy is refreshed here because Compose rebuilds the background from it on
  // every present.
  if (m_bFadeMode) {
    CopyWhole(GetDialogSurface(kDialogBackBufferCopy), back);
    PrepareDialogLayer();
  } else {
    CopyWhole(ScreenSurface(kImageBackground), back);
  }
  g_bDrawingContents = true;
  return DrawContents(flag != 0);
}

void CMessageBoxState::PrepareDialogLayer() {
  CDirSurf* layer = GetDialogSurface(kDialogLayer);
  if (!layer) return;
  // If creating the alpha plane fails, the existing one is cleared instead.
  if (!layer->CreateAlphaPlane(0)) layer->FillAlphaPlane(0);
  layer->SetColorKey(static_cast<long>(MagentaKey()));
  // Filled with the key colour so every pixel the dialog does not draw stays see-through when the
  // layer is blended.
  layer->Fill(MagentaKey());
  m_painter.SetTarget(layer);
}

bool CMessageBoxState::PresentDialog(bool force) {
  // Nothing is shown while drawing is suspended or before the painter is set up.
  if (!m_painter.m_bInitialised || g_bDrawingSuspended) return false;
  if (!force && !m_painter.IsDirty()) return false;
  // Rebuilds the background at t 0, the layer's fully shown end state, with no cross-fade, before
  // presenting.
  if (m_bFadeMode) Compose(0, g_MessageBoxRequest.dimBehind ? kDialogDimLevel : 0, -1);
  return m_painter.Present(force);
}

// Builds the frame on the background surface in three steps. First the saved back buffer, dimmed
// by level d when the request asks. Then the last dialog's snapshot at crossFadeTransparency,
// where a negative value skips it. Last, the keyed dialog layer at transparency t, limited to the
// content rectangle.
void CMessageBoxState::Compose(int t, int d, int crossFadeTransparency) {
  CDirSurf* background = ScreenSurface(kImageBackground);
  CDirSurf* snapshot = GetDialogSurface(kDialogBackBufferCopy);
  CDirSurf* layer = GetDialogSurface(kDialogLayer);
  if (!background || !snapshot || !layer) return;
  RECT whole = CommonRect(background, snapshot);
  if (g_MessageBoxRequest.dimBehind) {
    // Filled black first so that blending the snapshot over it at level d darkens the scene.
    background->Fill(0);
    BltBlend(background, &whole, snapshot, &whole, d, nullptr);
  } else {
    CopyWhole(background, snapshot);
  }
  CDirSurf* cross = GetDialogSurface(kCrossFadeSnapshot);
  if (cross && crossFadeTransparency >= 0) {
    RECT all = CommonRect(background, cross);
    BltBlendKeyed(background, &all, cross, &all, crossFadeTransparency);
  }
  RECT dialog = CommonRect(background, layer);
  // Clipped to the dialog frame. For example, a 400x300 frame at 312,234 limits the blend to x 312
  // to 712 and y 234 to 534.
  dialog.left = std::max(dialog.left, m_contentRect.left);
  dialog.top = std::max(dialog.top, m_contentRect.top);
  dialog.right = std::min(dialog.right, m_contentRect.right);
  dialog.bottom = std::min(dialog.bottom, m_contentRect.bottom);
  if (dialog.left < dialog.right && dialog.top < dialog.bottom) BltBlendKeyed(background, &dialog, layer, &dialog, t);
}

void CMessageBoxState::FadeLevels(bool in, bool crossFade, DWORD elapsed, int* t, int* d) {
  // Elapsed time is capped so a late pass lands exactly on the end values.
  const int ms = static_cast<int>(std::min(elapsed, kDialogFadeMs));
  const int end = static_cast<int>(kDialogFadeMs);
  *t = in ? InterpolateInt(0, end, 255, 0, ms) : InterpolateInt(0, end, 0, 255, ms);
  // During a cross-fade the dim level stays at kDialogDimLevel. Otherwise the dimming rises with a
  // fade-in and falls with a fade-out.
  if (crossFade)
    *d = kDialogDimLevel;
  else
    *d = in ? InterpolateInt(0, end, 0, kDialogDimLevel, ms) : InterpolateInt(0, end, kDialogDimLevel, 0, ms);
}

// One observer at a time: a new call replaces the old one, and null turns it off.
void CMessageBoxState::SetFadePassObserver(void (*observer)(int t, int d, void* user), void* user) {
  g_fadePassObserver = observer;
  g_fadePassUser = user;
}

void CMessageBoxState::Fade(bool in) {
  // No fade without fade mode, a nonzero duration and a back buffer.
  if (!m_bFadeMode || kDialogFadeMs == 0 || !ScreenSurface(kImageBackBuffer)) return;
  // A fade-out is skipped while a snapshot is pending; the next dialog's fade-in blends that
  // snapshot out instead.
  if (!in && g_bCrossFadePending) return;
  const bool crossFade = g_bCrossFadePending;
  const DWORD start = timeGetTime();
  int lastT = -1;
  for (;;) {
    const DWORD elapsed = timeGetTime() - start;
    const bool atEnd = elapsed >= kDialogFadeMs;
    int t = 0, d = 0;
    FadeLevels(in, crossFade, elapsed, &t, &d);
    // When the level has not changed since the last pass, it waits 5 ms instead of presenting the
    // same frame again. The last pass is always drawn.
    if (t == lastT && !atEnd) {
      Sleep(5);
      continue;
    }
    lastT = t;
    if (g_fadePassObserver) g_fadePassObserver(t, d, g_fadePassUser);
    // During a cross-fade the old snapshot fades as the new layer appears, at transparency 255 -
    // t. The final pass drops the snapshot.
    Compose(t, d, crossFade && !atEnd ? 255 - t : -1);
    m_painter.Present(true);
    if (atEnd) break;
  }
  // Cleared after the loop so each snapshot is used by one fade only.
  g_bCrossFadePending = false;
}

void CMessageBoxState::TakeCrossFadeSnapshot() {
  // Copies the current layer, alpha included, into the cross-fade surface and flags it for the
  // next dialog's fade-in. This happens only in fade mode.
  if (!m_bFadeMode) return;
  CDirSurf* layer = GetDialogSurface(kDialogLayer);
  CDirSurf* cross = GetDialogSurface(kCrossFadeSnapshot);
  if (!layer || !cross) return;
  if (!cross->CreateAlphaPlane(0)) cross->FillAlphaPlane(0);
  // A failed copy leaves the flag unset, so an old snapshot is not blended in.
  if (!cross->CopyWithAlpha(nullptr, layer, nullptr)) return;
  cross->SetColorKey(static_cast<long>(MagentaKey()));
  g_bCrossFadePending = true;
}

// --- Contents ------------------------------------------------------------------------------------------

bool CMessageBoxState::LayoutDialog(bool full) {
  m_painter.SetUpdateRect(full, 0, 0, 0, 0);
  CZekImageSet* set = FindImageSet(m_szImageSet);
  CZekFrameImage* image = GetDialogFrame(set, m_nFrame);
  CDirSurf* back = ScreenSurface(kImageBackBuffer);
  if (!image || !back) return false;
  const MessageBoxRequest& r = g_MessageBoxRequest;
  m_nScreenWidth = back->GetWidth();
  m_nScreenHeight = back->GetHeight();
  m_nScreenHalfWidth = m_nScreenWidth / 2;
  m_nScreenHalfHeight = m_nScreenHeight / 2;
  m_nDialogWidth = image->m_pSurface->GetWidth();
  m_nDialogHeight = image->m_pSurface->GetHeight();
  m_nDialogHalfWidth = m_nDialogWidth / 2;
  m_nDialogHalfHeight = m_nDialogHeight / 2;
  // The frame is centred, then shifted by the request's offsets. For example, a 1024x768 screen
  // and a 400x300 frame give left 312 and top 234; the menu's offset of -50 moves top to 184.
  m_nDialogLeft = m_nScreenHalfWidth - m_nDialogHalfWidth + r.dialogOffsetX;
  m_nDialogTop = m_nScreenHalfHeight - m_nDialogHalfHeight + r.dialogOffsetY;
  // Without fade mode the dimming is applied once, straight on the background, at 25 percent.
  if (r.dimBehind && !m_bFadeMode) m_painter.FadeSurface(ScreenSurface(kImageBackground), kDimFadePercent);
  m_painter.DrawImageFrame(m_nDialogLeft, m_nDialogTop, set, m_nFrame);
  // The same rectangle also clips the layer blend in Compose.
  m_contentRect = RECT{m_nDialogLeft, m_nDialogTop, m_nDialogLeft + m_nDialogWidth, m_nDialogTop + m_nDialogHeight};
  return true;
}

// Draws the frame and buttons only, with no header or body.
bool CMessageBoxState::DrawPlainContents(bool full) {
  if (!LayoutDialog(full)) return false;
  FinishDraw();
  return true;
}

bool CMessageBoxState::DrawContents(bool full) {
  if (!LayoutDialog(full)) return false;
  g_bDrawingContents = true;
  // In fade mode text goes into the layer; otherwise the target is cleared.
  m_painter.SetTarget(m_bFadeMode ? GetDialogSurface(kDialogLayer) : nullptr);
  DrawHeader();
  DrawBody();
  FinishDraw();
  return true;
}

void CMessageBoxState::DrawHeader() {
  const MessageBoxRequest& r = g_MessageBoxRequest;
  CDirSurf* surface = GetDialogDrawSurface();
  CZekText* engine = ReadyTextEngine();
  const int left = m_nDialogLeft, top = m_nDialogTop, right = m_nDialogLeft + m_nDialogWidth;
  // A header that is not a key is drawn as white outlined text in the top band of the frame.
  if (!r.headerIsKey) {
    if (r.header[0] && surface && engine)
      m_painter.DrawTextOutlined(surface, r.header, left + 50, top + 50, right - 50, top + 46, r.headerSize + 6, 2, 2,
                                 "Title", engine, 255, 255, 255, 255, 255, kFormatCentredWrapped, 0, 0, 0);
    return;
  }
  // A key names a header image set, and an unknown key falls back to the default header set. Only
  // if that set is missing too is the localised game title drawn as text.
  CZekImageSet* header = FindImageSet(r.header);
  if (!header) header = FindImageSet(kDefaultHeaderSet);
  if (header) {
    // Centred on the screen, not on the dialog: the offsets do not move it.
    m_painter.DrawImageFrameCentered(m_nScreenHalfWidth - 7, m_nScreenHalfHeight - m_nDialogHalfHeight + 68, header,
                                     m_nFrame);
    return;
  }
  if (!surface || !engine) return;
  char title[kTitleMax + 1];
  GetLocText("GAME_TITLE", title, sizeof(title), "Tycorama Framewick Edition");
  if (g_bMessageBoxUpperCaseTitles) UpperCase(title);
  m_painter.DrawTextOutlined(surface, title, left + 50, top + 41, right - 50, top + 41, r.headerSize, 2, 2, "Title",
                             engine, 255, 128, 255, 255, 255, kFormatCentredWrapped, 242, 101, 34);
}

void CMessageBoxState::DrawBody() {
  const MessageBoxRequest& r = g_MessageBoxRequest;
  CDirSurf* surface = GetDialogDrawSurface();
  CZekText* engine = ReadyTextEngine();
  if (!r.body[0] || !surface || !engine) return;
  const std::string body(r.body);
  // Each '|' adds a side-by-side column. For example, one bar in a 452-pixel frame gives two
  // columns of (452 - 52) / 2 = 200 pixels.
  const int n = static_cast<int>(std::count(body.begin(), body.end(), '|')) + 1;
  const int w = (m_nDialogWidth - 52) / n;
  // Columns narrower than a pixel cannot show anything.
  if (w < 1) return;
  // Text runs from 60 pixels below the frame's top to 40 pixels above its bottom; both edges move
  // with the request's body offset.
  const int top = m_nDialogTop + r.bodyOffsetY + 60;
  const int bottom = m_nDialogTop + m_nDialogHeight + r.bodyOffsetY - 40;
  size_t from = 0;
  for (int i = 0; i < n; ++i) {
    size_t to = body.find('|', from);
    if (to == std::string::npos) to = body.size();
    const std::string piece = body.substr(from, to - from);
    from = to + 1;
    // An empty piece keeps its slot, so "a||b" leaves the middle column blank.
    if (piece.empty()) continue;
    // Column i spans left+26+i*w to left+21+(i+1)*w, which leaves 5 pixels between neighbouring
    // columns.
    m_painter.DrawTextOutlined(surface, piece.c_str(), m_nDialogLeft + 26 + i * w, top, m_nDialogLeft + 21 + (i + 1) * w,
                               bottom, r.bodySize, 0, 0, "Primary", engine, 255, 200, 72, 130, 72, r.bodyFormat, 0, 0,
                               0);
  }
}

void CMessageBoxState::FinishDraw() {
  // Buttons are made and drawn after the text so they sit on top. The fade-in or a forced present
  // then shows the finished dialog.
  CreateButtons();
  m_guiMgr.Draw(true);
  g_bDrawingContents = false;
  if (m_bFadeMode)
    Fade(true);
  else
    PresentDialog(true);
}

void CMessageBoxState::CreateButtons() {
  const MessageBoxRequest& r = g_MessageBoxRequest;
  // A request with an empty first slot creates no buttons and keeps any existing ones.
  if (r.buttonKinds[0] <= 0) return;
  m_guiMgr.RemoveAll();
  m_guiMgr.Init(g_GameMgr.GetMainWindow(), nullptr);
  g_bDrawingContents = false;
  // The positive kinds in order: a request with a gap still gets every button it names.
  int kinds[kMessageBoxButtons];
  int n = 0;
  for (int kind : r.buttonKinds)
    if (kind > 0) kinds[n++] = kind;
  // Buttons sit 38 pixels above the frame's bottom; one button alone is centred.
  const int y = m_nDialogTop + m_nDialogHeight - 38;
  const int centre = m_nDialogLeft + m_nDialogHalfWidth;
  auto width = [](int kind) { return FrameWidth(FindImageSet(MessageBoxKindImageSet(kind)), 1, kDefaultButtonWidth); };
  int x[kMessageBoxButtons] = {centre, 0, 0, 0};
  // With two buttons, the first is placed by its own width and the second 20 pixels after it. For
  // example, centre 512 and width 100 give 452 and 572.
  if (n == 2) {
    const int w = width(kinds[0]);
    x[0] = centre - (w + 20) / 2;
    x[1] = x[0] + w + 20;
  } else if (n == 3) {
    x[0] = m_nDialogLeft + width(kinds[0]) / 2 + 30;
    x[1] = centre;
    x[2] = m_nDialogLeft + m_nDialogWidth - width(kinds[2]) / 2 - 30;
  } else if (n == 4) {
    x[0] = m_nDialogLeft + 16;
    x[3] = m_nDialogLeft + m_nDialogWidth - 16;
    const int step = (x[3] - x[0]) / 3;
    x[1] = x[0] + step;
    x[2] = x[3] - step;
  }
  for (int i = 0; i < n; ++i) {
    const DWORD command = MessageBoxCommandFromKind(kinds[i]);
    // Enter and Escape follow the buttons shown: the last OK or Yes becomes Enter, and the last
    // Cancel or No becomes Escape.
    if (command == kCmdOk || command == kCmdYes) m_nEnterCommand = command;
    if (command == kCmdCancel || command == kCmdNo) m_nEscapeCommand = command;
    const char* set = MessageBoxKindImageSet(kinds[i]);
    // A kind with no image set still sets the keys above but gets no button.
    if (!set) continue;
    auto* button = new CGameButton();
    // A button that fails to load or to join the manager is deleted; the others still appear at
    // their own positions.
    if (!button->InitByName(1, x[i], y, static_cast<int32_t>(command), g_pMainScene, set, 0,
                            kGuiHoverable | kGuiKeepHover) ||
        !m_guiMgr.AddControl(button, true))
      delete button;
  }
  m_bButtonsCreated = true;
}
