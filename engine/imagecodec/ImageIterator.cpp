/*
 * Keeps a row index into a CDibImage and a pointer to that row's bits, refreshed from GetBits each
 * time the index changes. SetRow and GetRow copy bytes into or out of the current row, never more
 * than the image's padded row width. Once PrevRow steps below row 0 the pointer is null, and both
 * copies then do nothing.
 */
#include "engine/imagecodec/ImageIterator.h"

#include <cstring>

#include "engine/imagecodec/DibImage.h"

CImageIterator::CImageIterator(CDibImage* image) : m_pImage(image), m_Y(0), m_pRow(nullptr) {
  if (m_pImage) m_pRow = m_pImage->GetBits(0);
}

void CImageIterator::Upset() {
  if (!m_pImage) return;
  // With 100 rows this starts at row 99, the last one GetBits serves.
  m_Y = static_cast<int32_t>(m_pImage->GetHeight()) - 1;
  m_pRow = m_pImage->GetBits(m_Y);
}

bool CImageIterator::SetY(int32_t y) {
  // Row `height` does not exist; a SetRow on it would write past the bits.
  if (!m_pImage || y < 0 || y >= static_cast<int32_t>(m_pImage->GetHeight())) return false;
  m_Y = y;
  m_pRow = m_pImage->GetBits(y);
  return true;
}

bool CImageIterator::PrevRow() {
  if (!m_pImage) return false;
  --m_Y;
  // Nulling the row here makes the SetRow and GetRow that follow return without copying.
  if (m_Y < 0) {
    m_pRow = nullptr;
    return false;
  }
  m_pRow = m_pImage->GetBits(m_Y);
  return true;
}

void CImageIterator::SetRow(const uint8_t* buffer, int32_t n) {
  if (!m_pRow || !buffer || !m_pImage) return;
  const int32_t eff = static_cast<int32_t>(m_pImage->GetEffWidth());
  // With a padded width of 12, n = -1 or n = 20 both copy 12 bytes.
  if (n < 0 || n > eff) n = eff;
  if (n < 1) return;
  std::memcpy(m_pRow, buffer, static_cast<size_t>(n));
}

void CImageIterator::GetRow(uint8_t* buffer, int32_t n) const {
  if (!m_pRow || !buffer || !m_pImage || n < 1) return;
  const int32_t eff = static_cast<int32_t>(m_pImage->GetEffWidth());
  if (n > eff) n = eff;
  std::memcpy(buffer, m_pRow, static_cast<size_t>(n));
}
