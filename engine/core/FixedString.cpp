/*
 * Member definitions of CFixedString, compiled here only for the four sizes instantiated at the
 * end; any other size would lack these definitions at link time. Set reuses the current buffer
 * when the text fits and otherwise swaps in an exact-size heap buffer, so the capacity only grows
 * until Free.
 */
#include "engine/core/FixedString.h"

#include <cstdlib>
#include <cstring>

template <int N>
CFixedString<N>::CFixedString(const CFixedString& other) {
  // Leaves the copy empty rather than unterminated if Set fails to allocate.
  m_inline[0] = 0;
  Set(other.Get());
}

template <int N>
CFixedString<N>& CFixedString<N>::operator=(const CFixedString& other) {
  if (this != &other) Set(other.Get());
  return *this;
}

template <int N>
void CFixedString<N>::Free() {
  std::free(m_pHeap);
  m_pHeap = nullptr;
  m_capacity = N - 1;
  m_inline[0] = 0;
}

template <int N>
bool CFixedString<N>::Set(const char* text) {
  if (!text) {
    Get()[0] = 0;
    return true;
  }
  size_t length = std::strlen(text);
  if (length <= (size_t)m_capacity) {
    // memmove: the text may lie inside this very buffer.
    std::memmove(Get(), text, length + 1);
    return true;
  }
  // Keeps length + 1 and the capacity stored in the int within range.
  if (length > (size_t)0x7FFFFFFE) return false;
  // Copied into the new buffer before the old one is freed, since text may point into it.
  char* heap = (char*)std::malloc(length + 1);
  if (!heap) return false;
  std::memcpy(heap, text, length + 1);
  std::free(m_pHeap);
  m_pHeap = heap;
  m_capacity = (int)length;
  return true;
}

template <int N>
bool CFixedString<N>::Reserve(int n) {
  if (n <= m_capacity) return true;
  if (n > 0x7FFFFFFE) return false;
  char* heap = (char*)std::malloc((size_t)n + 1);
  if (!heap) return false;
  std::strcpy(heap, Get());
  std::free(m_pHeap);
  m_pHeap = heap;
  m_capacity = n;
  return true;
}

template class CFixedString<32>;
template class CFixedString<64>;
template class CFixedString<128>;
template class CFixedString<256>;
