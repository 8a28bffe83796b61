/*
 * Counts down play time for one timer and stores it in the snapshot. Start arms it, and Tick
 * advances it by g_nFrameTime only while the play state is playing. Load accepts only times that
 * Tick could have produced, and replaces the fields only after every read has passed.
 */
#include "game/play/CountdownTimer.h"

#include "engine/core/ZekGameMgr.h"
#include "game/app/GameFrame.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/SnapshotCursor.h"
#include "platform/Win32Window.h"

namespace {

// The developer fast-forward adds this many frame times on top of the frame's own.
constexpr uint32_t kFastForwardExtraFrames = 7;
constexpr int kGameStatePlaying = 2;
// The most one Tick adds: a frame of at most 100 ms, fast-forwarded.
constexpr int32_t kMaxStepMs = (1 + kFastForwardExtraFrames) * CZekGameMgr::kMaxFrameDeltaMs;

}  // namespace

bool CCountdownTimer::Start(int32_t payload, uint32_t durationMs) {
  m_bActive = true;
  m_nPayload = payload;
  m_nElapsedMs = 0;
  m_nDurationMs = durationMs;
  return true;
}

void CCountdownTimer::Reset() { *this = CCountdownTimer(); }

bool CCountdownTimer::Tick() {
  if (!m_bActive || g_nPlayStateValue != kGameStatePlaying) return false;
  if (!IsExpired()) {
    // Elapsed stops as soon as it reaches the duration, so it ends less than one step past it;
    // Load relies on this bound.
    uint32_t step = g_nFrameTime;
    if (g_bPlayDeveloperMode && (GetAsyncKeyState(VK_SPACE) & 0x8000) != 0)
      step += kFastForwardExtraFrames * g_nFrameTime;
    m_nElapsedMs += step;
  }
  return IsExpired();
}

uint32_t CCountdownTimer::GetRemaining() const {
  return m_nElapsedMs >= m_nDurationMs ? 0 : m_nDurationMs - m_nElapsedMs;
}

float CCountdownTimer::GetProgress() const {
  if (m_nElapsedMs >= m_nDurationMs) return 100.0f;
  // A zero duration never reaches this division, because any elapsed value already meets the test
  // above.
  return static_cast<float>(m_nElapsedMs) * 100.0f / static_cast<float>(m_nDurationMs);
}

bool CCountdownTimer::Save(CSnapshotCursor& cursor) const {
  cursor.PutBool(m_bActive);
  cursor.PutInt(m_nPayload);
  cursor.PutUInt(m_nDurationMs);
  cursor.PutUInt(m_nElapsedMs);
  return cursor.Ok();
}

bool CCountdownTimer::Load(CSnapshotCursor& cursor) {
  bool active = false;
  int32_t payload = 0;
  int32_t duration = 0;
  int32_t elapsed = 0;
  cursor.GetBool(&active);
  cursor.GetInt(&payload);
  cursor.GetIntIn(&duration, 0, static_cast<int32_t>(kMaxDurationMs));
  // With kMaxStepMs at 8 × 100 = 800, elapsed may run to 60799. The check below then refuses, for
  // example, duration 5000 with elapsed 5800, but accepts 5799.
  cursor.GetIntIn(&elapsed, 0, static_cast<int32_t>(kMaxDurationMs) + kMaxStepMs - 1);
  if (cursor.Ok() && elapsed - duration >= kMaxStepMs) cursor.Fail();
  if (!cursor.Ok()) return false;
  m_bActive = active;
  m_nPayload = payload;
  m_nDurationMs = static_cast<uint32_t>(duration);
  m_nElapsedMs = static_cast<uint32_t>(elapsed);
  return true;
}
