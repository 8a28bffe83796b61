// Strings with an inline buffer of N bytes that move to a heap buffer when a longer text is set.
// Get() is the heap buffer when there is one, else the inline buffer; the capacity is the longest text
// the current buffer holds (N - 1 at first). Copies are deep. Allocation failures return false and leave
// the string as it was.
#pragma once

#include <cstddef>

template <int N>
class CFixedString {
public:
  CFixedString() { m_inline[0] = 0; }
  CFixedString(const CFixedString& other);
  CFixedString& operator=(const CFixedString& other);
  ~CFixedString() { Free(); }

  // Empty, inline, capacity N - 1 (a heap buffer is freed).
  void Init() { Free(); }
  // Frees the heap buffer; the string is then empty and inline again.
  void Free();

  char* Get() { return m_pHeap ? m_pHeap : m_inline; }
  const char* Get() const { return m_pHeap ? m_pHeap : m_inline; }
  int GetCapacity() const { return m_capacity; }

  // Assigns a copy of text; null gives an empty text. The text may point into this string's own buffer.
  bool Set(const char* text);
  // Makes room for n characters: n above the capacity moves the text into a new heap buffer of n + 1
  // bytes (freeing an older heap buffer) and sets the capacity to n; n up to the capacity does nothing.
  bool Reserve(int n);

private:
  char m_inline[N];
  char* m_pHeap = nullptr;
  int m_capacity = N - 1;
};

extern template class CFixedString<32>;
extern template class CFixedString<64>;
extern template class CFixedString<128>;
extern template class CFixedString<256>;

class CFixedString32 : public CFixedString<32> {};
class CFixedString64 : public CFixedString<64> {};
class CFixedString128 : public CFixedString<128> {};
class CFixedString256 : public CFixedString<256> {};
