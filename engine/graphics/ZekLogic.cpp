/*
 * Manages a logic object's function, its owned data buffer and extension, and its variable fields.
 * Init, SetFunction and Term free the buffer and extension before changing them, and Snapshot
 * writes and reads the state in one fixed order.
 */
#include "engine/graphics/ZekLogic.h"

#include <cstring>
#include <new>

#include "engine/graphics/ZekSnapshotStream.h"

CZekLogic::~CZekLogic() {
  Term();
  m_id = -1;
  m_flags = 0;
  m_pScene = nullptr;
}

bool CZekLogic::Init(SpriteLogic function, void* owner) {
  if (!function) return false;
  // Freeing before the fields are reset keeps a reused object from leaking its earlier buffer or
  // extension.
  FreeData();
  delete m_pExtension;
  m_pExtension = nullptr;
  m_pFunction = function;
  Owner = owner;
  m_state = 0;
  m_msWait = 0;
  m_frameWait = 0;
  std::memset(Param, 0, sizeof(Param));
  std::memset(Block, 0, sizeof(Block));
  std::memset(Time, 0, sizeof(Time));
  m_pSpare = nullptr;
  m_pLinkedSprite = nullptr;
  m_linkedSerial = 0;
  return true;
}

void CZekLogic::Term() {
  FreeData();
  delete m_pExtension;
  m_pExtension = nullptr;
  m_pFunction = nullptr;
  m_pLinkedSprite = nullptr;
}

bool CZekLogic::SetFunction(SpriteLogic function, uint32_t flags) {
  if (!function) return false;
  m_pFunction = function;
  m_flags = flags;
  // A reused object may still own these; they are freed rather than forgotten.
  FreeData();
  delete m_pExtension;
  m_pExtension = nullptr;
  m_msWait = 0;
  m_frameWait = 0;
  for (int i = 0; i < 5; ++i) Param[i] = 0;
  Owner = nullptr;
  m_pSpare = nullptr;
  return true;
}

bool CZekLogic::AllocData(uint32_t size) {
  FreeData();
  // A size of 0 frees the old buffer and succeeds with no buffer and a size of 0.
  if (size == 0) return true;
  m_pData = new (std::nothrow) uint8_t[size];
  if (!m_pData) return false;
  std::memset(m_pData, 0, size);
  m_dataSize = size;
  return true;
}

void CZekLogic::FreeData() {
  delete[] m_pData;
  m_pData = nullptr;
  m_dataSize = 0;
}

bool CZekLogic::Snapshot(CZekSnapshotStream* s, int mode) {
  if (!s) return false;
  // Mode 4 writes the state, both waits, Param, Block, Time, the linked serial, then the buffer
  // size followed by the buffer; mode 7 must read the same fields back in the same order.
  if (mode == 4) {
    s->Write32(m_state);
    s->Write32(m_msWait);
    s->Write32(m_frameWait);
    for (int32_t v : Param) s->Write32(static_cast<uint32_t>(v));
    s->Write(Block, sizeof(Block));
    for (int32_t v : Time) s->Write32(static_cast<uint32_t>(v));
    s->Write32(m_linkedSerial);
    s->Write32(m_dataSize);
    if (m_dataSize) s->Write(m_pData, m_dataSize);
    return true;
  }
  // Any mode other than 4 and 7 succeeds without touching the stream.
  if (mode != 7) return true;
  if (!s->Read32(&m_state) || !s->Read32(&m_msWait) || !s->Read32(&m_frameWait)) return false;
  for (int32_t& v : Param)
    if (!s->ReadInt(&v)) return false;
  if (!s->Read(Block, sizeof(Block))) return false;
  for (int32_t& v : Time)
    if (!s->ReadInt(&v)) return false;
  uint32_t size = 0;
  // Only the serial comes back here; the linked sprite pointer itself is not set.
  if (!s->Read32(&m_linkedSerial) || !s->Read32(&size)) return false;
  // The stored size is trusted only as far as the stream can back it.
  if (size > s->Remaining()) return false;
  if (!AllocData(size)) return false;
  return size == 0 || s->Read(m_pData, size);
}
