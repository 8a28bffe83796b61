/*
 * Gives access to one resource's bytes. Load reads the whole resource once into an owned buffer.
 * Read copies slices from that buffer when it is loaded, else straight from the stream at the
 * resource position plus the read position.
 */
#include "engine/core/RezItem.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/RezStream.h"
#include "engine/core/RezType.h"

CRezItem::~CRezItem() { Reset(); }

void CRezItem::Reset() {
  std::free(m_pName);
  std::free(m_pData);
  m_pName = nullptr;
  m_pData = nullptr;
  m_pDir = nullptr;
  m_pType = nullptr;
  m_nSize = m_nPos = m_nTime = m_nId = m_nReadPos = 0;
  m_pStream = nullptr;
  m_pNextFree = nullptr;
}

uint32_t CRezItem::GetType() const { return m_pType ? m_pType->GetCode() : 0; }

void* CRezItem::Load() {
  if (m_pData) return m_pData;
  if (m_nSize == 0 || !m_pStream) return nullptr;
  void* data = std::malloc(m_nSize);
  if (!data) return nullptr;
  if (m_pStream->ReadAt(m_nPos, 0, m_nSize, data) != m_nSize) {
    std::free(data);
    return nullptr;
  }
  m_pData = data;
  return m_pData;
}

bool CRezItem::Unload() {
  std::free(m_pData);
  m_pData = nullptr;
  return true;
}

uint32_t CRezItem::Read(void* buffer, uint32_t length, int64_t position) {
  if (position != -1) {
    // Positions past 32 bits are refused before the read position changes.
    if (position < 0 || position > (int64_t)0xFFFFFFFFu) return 0;
    m_nReadPos = (uint32_t)position;
  }
  if (!buffer || m_nReadPos >= m_nSize) return 0;
  uint32_t left = m_nSize - m_nReadPos;
  // Clamped to what is left: with size 10, read position 8 and length 5, it copies 2 and leaves
  // the position at 10.
  if (length > left) length = left;
  if (length == 0) return 0;
  if (m_pData) {
    std::memcpy(buffer, (const uint8_t*)m_pData + m_nReadPos, length);
  } else if (!m_pStream || m_pStream->ReadAt(m_nPos, m_nReadPos, length, buffer) != length) {
    return 0;
  }
  m_nReadPos += length;
  return length;
}
