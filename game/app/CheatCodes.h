// The developer code recogniser of the play screen. The play state feeds it every key-down; when the keys
// typed in quick succession (at most 1500 ms apart) spell one of the registered codes as a whole, the
// code's command is posted to the window as WM_COMMAND. A key other than "0" to "Z" empties the typed keys.
// Codes without flag bit 0 mark the game as cheated (the codes-used flag, kept in the saved game).
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CCheatCodes {
public:
  static constexpr int kMaxCodes = 32;
  static constexpr int kCodeSize = 32;
  static constexpr int kTypedSize = 256;
  static constexpr int kMaxTyped = 201;
  static constexpr uint32_t kMaxGapMs = 1500;
  static constexpr uint32_t kFlagNotCheating = 1;

  struct Entry {
    char code[kCodeSize];
    int32_t id;
    uint32_t flags;
  };

  CCheatCodes() { Clear(); }
  ~CCheatCodes() { Clear(); }

  // Clears, keeps the window and registers the twenty codes. Always 1.
  int Init(HWND window);
  // Window null; typed keys, timing, used flag and entries gone.
  void Clear();
  // Ignored when 32 codes exist; a code keeps at most 31 characters.
  void Add(const char* code, int32_t id, uint32_t flags);
  void OnKey(UINT vk);
  // The codes-used flag as 4 bytes; the position after them, null for a null buffer.
  BYTE* Save(BYTE* buffer) const;
  BYTE* Load(const BYTE* buffer);

  bool AreCodesUsed() const { return m_bCodesUsed != 0; }
  int GetCount() const { return static_cast<int>(m_nCount); }
  const Entry& GetEntry(int index) const { return m_codes[index]; }
  const char* GetTyped() const { return m_szTyped; }

private:
  void EmptyTyped();

  HWND m_hWnd;
  Entry m_codes[kMaxCodes];
  char m_szTyped[kTypedSize];
  uint32_t m_nTyped;
  uint32_t m_nLastKeyTime;
  uint32_t m_bCodesUsed;
  uint32_t m_nCount;
};

extern CCheatCodes g_CheatCodes;
