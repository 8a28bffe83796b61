// Row-by-row access to a CDibImage's bits, as the decoders fill them: Upset (top line of the picture),
// then SetRow and PrevRow for every decoded line. Rows count from the bottom line (row 0).
// Operations on a row outside the image do nothing; the iterator never writes past the bits.
#pragma once

#include <cstdint>

class CDibImage;

class CImageIterator {
public:
  explicit CImageIterator(CDibImage* image);

  void Upset();
  // Accepts 0 <= y < height only.
  bool SetY(int32_t y);
  int32_t GetY() const { return m_Y; }
  bool PrevRow();
  uint8_t* GetRow() const { return m_pRow; }
  // Copies n bytes into the current row; n below 0 or above the padded row width means a whole row.
  void SetRow(const uint8_t* buffer, int32_t n);
  void GetRow(uint8_t* buffer, int32_t n) const;

private:
  CDibImage* m_pImage;
  int32_t m_Y;
  uint8_t* m_pRow;
};
