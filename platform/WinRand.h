// The Windows C runtime's random generator, so seeded sequences repeat across platforms:
// state = state * 214013 + 2531011; result = (state >> 16) & 0x7FFF (0 to 32767).
// The C library's own rand is never used by the game.
#pragma once

#define ZEK_RAND_MAX 0x7FFF

// Per-thread state, starting from 1 on every thread, as the Windows runtime keeps it.
int WinRand();
void WinSrand(unsigned int seed);
// The calling thread's generator state, and putting a state read earlier back, so code that seeds the
// generator for its own repeatable order can leave the game's sequence where it found it.
unsigned int WinRandGetState();
void WinRandRestoreState(unsigned int state);

// The same generator for a private sequence that other callers of WinRand do not disturb.
class CWinRandom {
public:
  explicit CWinRandom(unsigned int seed = 1) : m_state(seed) {}
  void Seed(unsigned int seed) { m_state = seed; }
  int Next() {
    m_state = m_state * 214013u + 2531011u;
    return (int)((m_state >> 16) & 0x7FFF);
  }

private:
  unsigned int m_state;
};
