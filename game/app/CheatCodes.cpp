/*
 * Registers a fixed table of codes at Init and matches typed keys against them in OnKey. Keys 48
 * to 90 are appended to a typed buffer, which starts over when the gap since the last key is too
 * long or the buffer is full. From the fifth typed key on, the whole buffer is compared with each
 * code. A match with an id of at least 1 posts that id as WM_COMMAND to the window given to Init
 * and, unless the entry carries kFlagNotCheating, sets the codes-used flag that Save and Load
 * carry.
 */
#include "game/app/CheatCodes.h"

#include <cstring>

#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

CCheatCodes g_CheatCodes;

namespace {

struct CodeRow {
  const char* code;
  int32_t id;
  uint32_t flags;
};

// Flag 1 is kFlagNotCheating: those codes post their command without marking the game as cheated.
constexpr CodeRow kCodes[] = {
    {"QWVKRTA", 40001, 1},      {"MZLUDEO", 40001, 1},     {"YBNOKQ", 44094, 1},     {"TAVERU", 45021, 1},
    {"KOMPRESLIVA", 44095, 1},  {"DRAVOUN0", 44096, 1},    {"DRAVOUN1", 44097, 1},   {"DRAVOUN3", 44098, 1},
    {"DRAVOUN4", 44099, 1},     {"FELUMAS", 42040, 1},     {"GRETOVANIK", 42039, 0}, {"SULPAMERO", 44056, 0},
    {"WINDAROKE", 44204, 0},    {"PLOSKATIV", 44205, 0},   {"JORMEX", 45234, 0},     {"BRAKUNDELOS", 45242, 0},
    {"BRAKUNDEMIR", 45243, 0},  {"TOLVIRAN", 45245, 0},    {"UMBERKAS", 45246, 0},   {"NOCTELU", 45256, 0},
};

constexpr UINT kFirstCodeKey = 48;  // "0"
constexpr UINT kLastCodeKey = 90;   // "Z"
// Fewer typed keys are never compared, so no code shorter than five characters could fire.
constexpr int kMinTypedForMatch = 5;

}  // namespace

int CCheatCodes::Init(HWND window) {
  Clear();
  m_hWnd = window;
  EmptyTyped();
  m_nLastKeyTime = 0;
  for (const CodeRow& row : kCodes) Add(row.code, row.id, row.flags);
  return 1;
}

void CCheatCodes::Clear() {
  m_hWnd = nullptr;
  std::memset(m_codes, 0, sizeof(m_codes));
  EmptyTyped();
  m_nLastKeyTime = 0;
  m_bCodesUsed = 0;
  m_nCount = 0;
}

void CCheatCodes::Add(const char* code, int32_t id, uint32_t flags) {
  if (code == nullptr || m_nCount >= static_cast<uint32_t>(kMaxCodes)) return;
  Entry& entry = m_codes[m_nCount];
  // 31 characters and the terminator: a longer code could never be compared as a text.
  std::strncpy(entry.code, code, kCodeSize - 1);
  entry.code[kCodeSize - 1] = '\0';
  entry.id = id;
  entry.flags = flags;
  ++m_nCount;
}

void CCheatCodes::OnKey(UINT vk) {
  uint32_t now = GetTickCount();
  if (vk < kFirstCodeKey || vk > kLastCodeKey) {
    EmptyTyped();
    return;
  }
  // Unsigned difference: the tick counter wraps after 49.7 days.
  if (now - m_nLastKeyTime > kMaxGapMs || m_nTyped >= static_cast<uint32_t>(kMaxTyped)) EmptyTyped();
  m_nLastKeyTime = now;
  m_szTyped[m_nTyped++] = static_cast<char>(vk);
  m_szTyped[m_nTyped] = '\0';
  if (m_nTyped < static_cast<uint32_t>(kMinTypedForMatch)) return;
  for (uint32_t i = 0; i < m_nCount; ++i) {
    const Entry& entry = m_codes[i];
    // The whole buffer must equal the code, so a code typed after a stray code key matches only
    // once a gap or another key has emptied the buffer.
    if (std::strcmp(m_szTyped, entry.code) != 0) continue;
    if (entry.id >= 1) {
      PostMessageA(m_hWnd, WM_COMMAND, static_cast<WPARAM>(entry.id), 0);
      if ((entry.flags & kFlagNotCheating) == 0) m_bCodesUsed = 1;
      EmptyTyped();
    }
    // The first equal entry ends the search; an id below 1 posts nothing and leaves the typed keys
    // in place.
    return;
  }
}

BYTE* CCheatCodes::Save(BYTE* buffer) const {
  if (buffer == nullptr) return nullptr;
  std::memcpy(buffer, &m_bCodesUsed, 4);
  return buffer + 4;
}

BYTE* CCheatCodes::Load(const BYTE* buffer) {
  if (buffer == nullptr) return nullptr;
  uint32_t value = 0;
  std::memcpy(&value, buffer, 4);
  // Any nonzero saved word loads as 1.
  m_bCodesUsed = value != 0 ? 1 : 0;
  return const_cast<BYTE*>(buffer) + 4;
}

void CCheatCodes::EmptyTyped() {
  std::memset(m_szTyped, 0, sizeof(m_szTyped));
  m_nTyped = 0;
}
