/*
 * Holds up to 64 GUI controls in an ordered slot array and turns the window's mouse messages into
 * calls on the control under the pointer. Each point is first shifted by the origin and then into
 * the hit control's own rectangle. A press captures the hit control through SetCapture, which sets
 * its pressed state and capture flag; moves track the hovered control and play its hover sound
 * when the pointer enters it; a release is forwarded only when it lands on the captured control.
 * Update runs every control, removes those flagged for removal and drops a capture whose button-up
 * never arrived, while Draw redraws the dirty ones. The sound player plays numbered GUI sounds and
 * overlaps a buffer that is already playing through up to 16 duplicates.
 */
#include "engine/graphics/ZekGuiMgr.h"

#include "libs/DSndMgr/SoundBank.h"
#include "platform/Win32Window.h"

// Defaults until Init reads the swapped-buttons setting and may exchange them.
int CZekGuiMgr::s_leftButtonKey = VK_LBUTTON;
int CZekGuiMgr::s_rightButtonKey = VK_RBUTTON;

CZekGuiSoundPlayer::~CZekGuiSoundPlayer() { Term(); }

void CZekGuiSoundPlayer::Init(LPDIRECTSOUND device) {
  // Term first, so duplicates made on an earlier device are released before the new device is
  // stored, and the use counter restarts at 0.
  Term();
  m_pDevice = device;
  m_enabled = true;
}

void CZekGuiSoundPlayer::Term() {
  for (Channel& channel : m_channels) {
    // Only the duplicates are released here, because the slot buffers and items belong to the
    // caller.
    if (channel.duplicate != nullptr) channel.duplicate->Release();
    // The stamp also returns to 0, which makes the channel among the first picked by PlayGuiSound.
    channel = Channel{};
  }
  for (int i = 0; i < kSlots; ++i) {
    m_buffers[i] = nullptr;
    m_items[i] = nullptr;
  }
  m_pDevice = nullptr;
  m_useCounter = 0;
  m_enabled = false;
}

bool CZekGuiSoundPlayer::SetSound(int number, LPDIRECTSOUNDBUFFER buffer) {
  if (number < 0 || number >= kSlots) return false;
  m_buffers[number] = buffer;
  return true;
}

bool CZekGuiSoundPlayer::SetSoundItem(int number, CSoundBankItem* item) {
  if (number < 0 || number >= kSlots) return false;
  m_items[number] = item;
  return true;
}

bool CZekGuiSoundPlayer::PlayGuiSound(int number, DWORD playFlags) {
  if (!m_enabled || number < 0 || number >= kSlots) return false;
  // A sound object plays itself with its own settings; its play call takes no flags here.
  if (m_items[number] != nullptr) return m_items[number]->Play();
  // A raw buffer that is idle is simply rewound and played; only a busy one needs a duplicate.
  LPDIRECTSOUNDBUFFER buffer = m_buffers[number];
  if (buffer == nullptr) return false;
  DWORD status = 0;
  buffer->GetStatus(&status);
  if ((status & DSBSTATUS_PLAYING) == 0) {
    // Rewinds a buffer that stopped part-way or at its end, so the sound starts from the
    // beginning.
    buffer->SetCurrentPosition(0);
    return SUCCEEDED(buffer->Play(0, 0, playFlags));
  }
  if (m_pDevice == nullptr) return false;
  // Picks the lowest stamp, with ties going to the lowest index. Fresh channels have stamp 0, so
  // with all 16 unused, channel 0 is taken first and stamped 1, then channel 1, and so on.
  Channel* oldest = &m_channels[0];
  for (Channel& channel : m_channels) {
    if (channel.stamp < oldest->stamp) oldest = &channel;
  }
  // The reused channel's old duplicate is released even if it is still sounding, which cuts off
  // the oldest overlapping copy.
  if (oldest->duplicate != nullptr) oldest->duplicate->Release();
  oldest->duplicate = nullptr;
  if (FAILED(m_pDevice->DuplicateSoundBuffer(buffer, &oldest->duplicate)) || oldest->duplicate == nullptr) {
    oldest->duplicate = nullptr;
    return false;
  }
  // Stamped only after a successful duplicate, so a failed channel stays the oldest and is tried
  // first next time.
  oldest->stamp = ++m_useCounter;
  return SUCCEEDED(oldest->duplicate->Play(0, 0, playFlags));
}

bool CZekGuiMgr::Init(HWND window, CZekGuiSoundPlayer* userValue) {
  // RemoveAll also clears the window and user value, so they are stored after it.
  RemoveAll();
  m_hWnd = window;
  m_pUserValue = userValue;
  // With swapped buttons, the physical right key acts as the left button for the lost-release
  // check in Update.
  const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  s_leftButtonKey = swapped ? VK_RBUTTON : VK_LBUTTON;
  s_rightButtonKey = swapped ? VK_LBUTTON : VK_RBUTTON;
  return true;
}

void CZekGuiMgr::RemoveAll() {
  for (int i = 0; i < m_count; ++i) {
    CZekGuiCtrl* control = m_slots[i];
    m_slots[i] = nullptr;
    // Unowned controls are only forgotten; the caller still holds them.
    if (control != nullptr && (control->m_flags & kGuiOwned) != 0) delete control;
  }
  m_hWnd = nullptr;
  m_count = 0;
  m_pCaptured = nullptr;
  m_pHovered = nullptr;
  m_pLast = nullptr;
  m_lastId = 0;
  m_iter = 0;
  m_originX = 0;
  m_originY = 0;
  m_pUserValue = nullptr;
  m_savedCaptured = 0;
  m_savedHovered = 0;
  m_savedLast = 0;
  m_pPressed = nullptr;
  m_savedPressed = 0;
  m_releaseCount = 0;
}

bool CZekGuiMgr::AddControl(CZekGuiCtrl* control, bool takeOwnership) {
  // The count check keeps m_slots in bounds; id -1 is refused.
  if (control == nullptr || m_count >= kMaxControls || control->m_id == -1) return false;
  if (takeOwnership) control->m_flags |= kGuiOwned;
  if (control->m_hWnd == nullptr) control->m_hWnd = m_hWnd;
  // Replaced even when the control already had one, so every control shares the manager's sound
  // player.
  control->m_pUserValue = m_pUserValue;
  m_slots[m_count++] = control;
  return true;
}

CZekGuiCtrl* CZekGuiMgr::GetFirst() {
  // Resets the single cursor that GetNext advances. It is shared by every caller, and a removal
  // during iteration shifts later slots down one place.
  m_iter = 0;
  return GetNext();
}

CZekGuiCtrl* CZekGuiMgr::GetNext() {
  if (m_iter >= kMaxControls || m_iter >= m_count) return nullptr;
  return m_slots[m_iter++];
}

// Returns the first match in slot order, so with duplicate ids the earliest-added control wins.
CZekGuiCtrl* CZekGuiMgr::FindControl(int32_t id) const {
  for (int i = 0; i < m_count; ++i) {
    if (m_slots[i]->m_id == id) return m_slots[i];
  }
  return nullptr;
}

// Slot order decides overlaps: the earlier-added control takes the point.
CZekGuiCtrl* CZekGuiMgr::HitTest(int32_t x, int32_t y) const {
  for (int i = 0; i < m_count; ++i) {
    if (m_slots[i]->Contains(x, y)) return m_slots[i];
  }
  return nullptr;
}

bool CZekGuiMgr::RemoveControl(CZekGuiCtrl* control) {
  int at = -1;
  for (int i = 0; i < m_count; ++i) {
    if (m_slots[i] == control) {
      at = i;
      break;
    }
  }
  // Presence is checked before anything is cleared or deleted, so a pointer the manager does not
  // hold is left untouched.
  if (at < 0 || control == nullptr) return false;
  if (m_pCaptured == control) m_pCaptured = nullptr;
  if (m_pHovered == control) m_pHovered = nullptr;
  if (m_pPressed == control) m_pPressed = nullptr;
  // Shifting keeps the order that HitTest relies on. Removing slot 1 of 4 moves slots 2 and 3 to 1
  // and 2, sets the count to 3 and clears slot 3.
  for (int i = at; i + 1 < m_count; ++i) m_slots[i] = m_slots[i + 1];
  m_slots[--m_count] = nullptr;
  // Deleted only after it has left every list and pointer the manager keeps.
  if ((control->m_flags & kGuiOwned) != 0) delete control;
  return true;
}

bool CZekGuiMgr::RemoveControlById(int32_t id) {
  CZekGuiCtrl* control = FindControl(id);
  return control != nullptr && RemoveControl(control);
}

void CZekGuiMgr::SetCapture(CZekGuiCtrl* control) {
  // Capturing the same control again does nothing, so it is not pressed twice.
  if (control == m_pCaptured) return;
  if (control != nullptr && (control->m_flags & kGuiDisabled) != 0) return;
  if (m_pCaptured != nullptr) {
    // The old control is released before the new one is pressed, so at most one control is pressed
    // by capture.
    m_pCaptured->SetPressed(false);
    m_pCaptured->m_flags &= ~kGuiCaptured;
  }
  m_pCaptured = control;
  if (control != nullptr) {
    control->SetPressed(true);
    control->m_flags |= kGuiCaptured;
  }
}

int CZekGuiMgr::Update() {
  int updated = 0;
  // Removal waits until after the loop, because RemoveControl shifts slots and would make the loop
  // skip the control that follows. Controls beyond the 31st keep their flag and are collected on a
  // later Update.
  CZekGuiCtrl* doomed[kMaxRemovalsPerUpdate];
  int doomedCount = 0;
  for (int i = 0; i < m_count; ++i) {
    CZekGuiCtrl* control = m_slots[i];
    if (control->Update()) ++updated;
    if ((control->m_flags & kGuiRemoveAtUpdate) != 0 && doomedCount < kMaxRemovalsPerUpdate) {
      doomed[doomedCount++] = control;
    }
  }
  for (int i = 0; i < doomedCount; ++i) RemoveControl(doomed[i]);
  // GetAsyncKeyState is negative while the key is down. After four updates in a row with a capture
  // and the key up, the capture is dropped; any update with the key down or without a capture
  // restarts the count.
  if (m_pCaptured != nullptr && GetAsyncKeyState(s_leftButtonKey) >= 0) {
    if (++m_releaseCount >= kLostReleaseUpdates) {
      m_releaseCount = 0;
      SetCapture(nullptr);
    }
  } else {
    m_releaseCount = 0;
  }
  return updated;
}

int CZekGuiMgr::Draw(bool force) {
  int drawn = 0;
  for (int i = 0; i < m_count; ++i) {
    CZekGuiCtrl* control = m_slots[i];
    // With force, every control is dirtied first and so drawn.
    if (force) control->m_flags |= kGuiDirty;
    if ((control->m_flags & kGuiDirty) == 0) continue;
    if (control->Draw()) ++drawn;
    // The dirty flag is cleared even when Draw answers false, so a failed draw is not retried
    // until something dirties the control again.
    control->m_flags &= ~kGuiDirty;
  }
  return drawn;
}

bool CZekGuiMgr::OnMouseMove(WPARAM keys, int32_t x, int32_t y) {
  x -= m_originX;
  y -= m_originY;
  CZekGuiCtrl* control = HitTest(x, y);
  // A click-through control swallows the move and leaves the last and hovered state as they were.
  if (control != nullptr && (control->m_flags & kGuiClickThrough) != 0) return true;
  m_pLast = control;
  m_lastId = control != nullptr ? control->m_id : 0;
  // Hover is cleared only on a hoverable control that the pointer has left, and the control is
  // dirtied so it is redrawn.
  if (m_pHovered != nullptr && (m_pHovered->m_flags & kGuiHoverable) != 0 && m_pHovered != control) {
    m_pHovered->m_flags &= ~kGuiHovered;
    m_pHovered->m_flags |= kGuiDirty;
    m_pHovered = nullptr;
  }
  if (control == nullptr) return false;
  if ((control->m_flags & kGuiDisabled) != 0) return true;
  // The hover sound plays only when the control accepts the move and has set its own hovered flag,
  // and only when the pointer enters it.
  if (!control->OnMouseMove(keys, x - control->m_rect.left, y - control->m_rect.top) ||
      (control->m_flags & kGuiHovered) == 0) {
    return true;
  }
  if (control != m_pHovered) {
    control->PlaySound(true);
    m_pHovered = control;
  }
  return true;
}

// Any earlier capture is dropped first. hit receives whatever lies under the point, even a
// disabled or click-through control, while the return value is the control actually captured.
CZekGuiCtrl* CZekGuiMgr::Press(int32_t x, int32_t y, CZekGuiCtrl** hit) {
  SetCapture(nullptr);
  *hit = HitTest(x, y);
  if (*hit == nullptr || ((*hit)->m_flags & (kGuiDisabled | kGuiClickThrough)) != 0) return nullptr;
  SetCapture(*hit);
  return *hit;
}

bool CZekGuiMgr::OnLButtonDown(WPARAM keys, int32_t x, int32_t y) {
  x -= m_originX;
  y -= m_originY;
  CZekGuiCtrl* hit = nullptr;
  CZekGuiCtrl* control = Press(x, y, &hit);
  // A disabled control still counts as pressed; a click-through one does not.
  m_pPressed = hit != nullptr && (hit->m_flags & kGuiClickThrough) == 0 ? hit : nullptr;
  // A press on a disabled or click-through control is reported as handled but not forwarded; a
  // press on nothing returns false.
  if (control == nullptr) return hit != nullptr;
  return control->OnLButtonDown(keys, x - control->m_rect.left, y - control->m_rect.top);
}

bool CZekGuiMgr::OnRButtonDown(WPARAM keys, int32_t x, int32_t y) {
  x -= m_originX;
  y -= m_originY;
  CZekGuiCtrl* hit = nullptr;
  CZekGuiCtrl* control = Press(x, y, &hit);
  if (control == nullptr) return hit != nullptr;
  return control->OnRButtonDown(keys, x - control->m_rect.left, y - control->m_rect.top);
}

bool CZekGuiMgr::OnLButtonUp(WPARAM keys, int32_t x, int32_t y) {
  CZekGuiCtrl* captured = m_pCaptured;
  if (captured == nullptr) return false;
  x -= m_originX;
  y -= m_originY;
  // A release away from the captured control releases it without forwarding, so no command is
  // posted.
  if (HitTest(x, y) != captured) {
    SetCapture(nullptr);
    return false;
  }
  bool answer = true;
  // A captured control that is disabled or click-through gets no call, and the release still
  // answers true.
  if ((captured->m_flags & (kGuiDisabled | kGuiClickThrough)) == 0) {
    answer = captured->OnLButtonUp(keys, x - captured->m_rect.left, y - captured->m_rect.top);
  }
  // The capture is checked again because the control's handler ran in between. The hover is
  // dropped unless the control is flagged kGuiKeepHover.
  if (captured == m_pHovered && m_pCaptured == captured && (captured->m_flags & kGuiKeepHover) == 0) {
    captured->m_flags &= ~kGuiHovered;
    captured->m_flags |= kGuiDirty;
    m_pHovered = nullptr;
  }
  return answer;
}

// SaveControlState and RestoreControlState to the bar menus; the manager's own names are kept.
void CZekGuiMgr::SaveState() {
  // Ids are kept instead of pointers, so RestoreState can find the controls again after they are
  // re-added.
  m_savedCaptured = m_pCaptured != nullptr ? m_pCaptured->m_id : 0;
  m_savedHovered = m_pHovered != nullptr ? m_pHovered->m_id : 0;
  // m_lastId is used because the last control may already have been removed.
  m_savedLast = m_pLast != nullptr ? m_lastId : 0;
  m_savedPressed = m_pPressed != nullptr ? m_pPressed->m_id : 0;
}

void CZekGuiMgr::RestoreState() {
  // Only positive ids are looked up; a saved 0 keeps the current pointer, and an id that is no
  // longer found gives null.
  if (m_savedCaptured > 0) m_pCaptured = FindControl(m_savedCaptured);
  if (m_savedHovered > 0) m_pHovered = FindControl(m_savedHovered);
  if (m_savedLast > 0) {
    m_pLast = FindControl(m_savedLast);
    m_lastId = m_pLast != nullptr ? m_savedLast : 0;
  }
  if (m_savedPressed > 0) m_pPressed = FindControl(m_savedPressed);
  // Cleared so that a second RestoreState keeps the current pointers.
  m_savedCaptured = 0;
  m_savedHovered = 0;
  m_savedLast = 0;
  m_savedPressed = 0;
}
