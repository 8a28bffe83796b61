// A countdown of play time: started with a payload and a duration in milliseconds, advanced by the frame
// time while a level is being played, with its 16-byte block of the whole-game snapshot.
#pragma once

#include <cstdint>

class CSnapshotCursor;

class CCountdownTimer {
public:
  // The longest duration any play timer runs (the longest purchase or payday is 15 s); a saved timer
  // beyond it is refused.
  static constexpr uint32_t kMaxDurationMs = 60000;

  // Elapsed 0, active; always true.
  bool Start(int32_t payload, uint32_t durationMs);
  // Every field 0: not active.
  void Reset();
  // Advances an active timer by the frame time while the game state is 2 (playing), eight times as fast
  // while the play state's developer byte is set and the space bar is held; an expired timer stays
  // where it is. False when not active or not playing, even for an expired timer; else whether it has
  // expired.
  bool Tick();

  bool IsActive() const { return m_bActive; }
  // Active and elapsed >= duration.
  bool IsExpired() const { return m_bActive && m_nElapsedMs >= m_nDurationMs; }
  int32_t GetPayload() const { return m_nPayload; }
  uint32_t GetElapsed() const { return m_nElapsedMs; }
  uint32_t GetDuration() const { return m_nDurationMs; }
  // Duration - elapsed, 0 once elapsed has reached the duration.
  uint32_t GetRemaining() const;
  // Elapsed x 100 / duration; 100 whenever elapsed >= duration, so also for a timer never started.
  float GetProgress() const;

  // Active (4 bytes, 0 or 1), payload, duration, elapsed. Load refuses a negative time, a duration above
  // kMaxDurationMs or an elapsed time one frame's step or more past the duration (where Tick leaves it at
  // most), and leaves the timer as it was when it fails; the payload is the owner's to check.
  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);

private:
  bool m_bActive = false;
  int32_t m_nPayload = 0;
  uint32_t m_nElapsedMs = 0;
  uint32_t m_nDurationMs = 0;
};
