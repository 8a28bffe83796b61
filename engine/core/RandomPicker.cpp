#include "engine/core/RandomPicker.h"

#include <cstring>

#include "platform/WinRand.h"

bool CRandomPicker::Init(int lo, int hi) {
  // hi < lo is refused too: its negative count would index the tables out of bounds.
  int64_t count = (int64_t)hi - (int64_t)lo + 1;
  if (count < 1 || count > kMaxValues) return false;
  m_lo = lo;
  m_hi = hi;
  m_count = (int)count;
  for (int i = 0; i < m_count; ++i) m_values[i] = lo + i;
  std::memset(m_used, 0, sizeof(m_used));
  return true;
}

int CRandomPicker::Random() {
  if (m_count <= 0) return m_lo;
  return m_lo + WinRand() % m_count;
}

// Index of a value not used yet, marked used; -1 when every value is used.
int CRandomPicker::PickUnused() {
  int index = Random() - m_lo;
  for (int step = 0; step < m_count; ++step) {
    if (!m_used[index]) {
      m_used[index] = 1;
      return index;
    }
    index = index + 1 == m_count ? 0 : index + 1;
  }
  return -1;
}

int CRandomPicker::Next(int defaultValue, bool allowRestart) {
  if (m_count <= 0) return defaultValue;
  int index = PickUnused();
  if (index < 0) {
    if (!allowRestart) return defaultValue;
    std::memset(m_used, 0, sizeof(m_used));
    index = PickUnused();
  }
  return m_values[index];
}
