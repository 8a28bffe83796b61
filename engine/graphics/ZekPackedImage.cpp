/*
 * Loads a run-length packed picture, converts it to 16-bit pixels when a 16-bit display needs
 * that, and draws an inclusive rectangle of it into a locked target surface. Init reads the
 * 32-byte header and the optional trailing palette; ConvertTo16 rewrites each literal pixel
 * through that palette and then drops it. SetMode picks a pixel mode and a table from process-wide
 * registries filled by SetDefaultTable, SetReductionTable and RegisterTable. Draw and DrawToShadow
 * share DrawInto. It checks mode, tables and bounds before locking, then walks the stream row by
 * row and combines each literal pixel with the destination.
 */
#include "engine/graphics/ZekPackedImage.h"

#include <cstring>
#include <new>

#include "engine/graphics/AlphaBlitters.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "libs/DDrawMgr/SoftDraw.h"

namespace {

// Header flag: a 768-byte RGB palette ends the data.
constexpr uint32_t kFlagOwnPalette = 0x80;
// Header flag: the word at offset 24 is the transparent index.
constexpr uint32_t kFlagTransparentIndex = 0x100;
// Either flag keeps one byte per pixel on a 16-bit display instead of converting.
constexpr uint32_t kFlagsKeep8Bit = 0x40 | 0x200;
// Upper bound on width times height, checked before the stream is copied.
constexpr uint64_t kMaxPixels = uint64_t{256} * 1024 * 1024;

// Indexed by mode; only SetDefaultTable writes it, and SetMode reads only modes 2, 3, 4, 6, 7, 10
// and 11.
const CZekPackedTable* g_defaultTables[12] = {};
const uint16_t* g_reductionTable = nullptr;
// Slot 0 is never written, since SetMode treats parameter 0 as the default table.
const CZekPackedTable* g_numberedTables[CZekPackedImage::kTableSlots] = {};

// Little-endian 32-bit read.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Walks the runs of `rows` rows; calls literal(position, count) for each literal run that the stream
// holds whole. Stops at the end of the stream. Returns the position reached.
template <typename Literal>
size_t WalkRows(const std::vector<uint8_t>& stream, int width, int rows, int pixelBytes, Literal literal) {
  size_t pos = 0;
  const size_t end = stream.size();
  for (int row = 0; row < rows && pos < end; ++row) {
    int64_t x = 0;
    // A row ends once x reaches the width; pixels a run puts past the width are dropped, and the
    // next row starts at the next byte. x is 64-bit, so summing runs cannot overflow.
    while (x < width && pos < end) {
      const uint8_t c = stream[pos++];
      if (c < 128) {
        // Compared with the bytes left rather than computing pos plus length, so a literal cut off
        // by the end of the stream ends the walk without reading past it; c = 5 with 2 pixel bytes
        // needs 10 bytes after the control byte.
        if (static_cast<size_t>(c) * pixelBytes > end - pos) return end;
        literal(pos, c);
        pos += static_cast<size_t>(c) * pixelBytes;
        x += c;
      } else {
        // Skip runs carry no pixel bytes.
        x += c - 128;
      }
    }
  }
  return pos;
}

}  // namespace

// Modes 10 and 11 share one default, so SetDefaultTable(11, t) also changes mode 10's table; modes
// 12 and above are ignored.
void CZekPackedImage::SetDefaultTable(uint32_t mode, const CZekPackedTable* table) {
  if (mode < 12) g_defaultTables[mode] = table;
  if (mode == 10 || mode == 11) g_defaultTables[10] = g_defaultTables[11] = table;
}

void CZekPackedImage::SetReductionTable(const uint16_t* table) { g_reductionTable = table; }

// Valid slots run from 1 to kTableSlots - 1; anything else is ignored.
void CZekPackedImage::RegisterTable(uint32_t slot, const CZekPackedTable* table) {
  if (slot >= 1 && slot < kTableSlots) g_numberedTables[slot] = table;
}

void CZekPackedImage::SetMode(uint32_t mode, uint32_t parameter) {
  m_mode = mode;
  // With parameter 0, modes that have no default keep whatever table they had; any other parameter
  // replaces the table, with null for a number at or past kTableSlots or an empty slot.
  if (parameter == 0) {
    switch (mode) {
      case 2:
      case 3:
      case 4:
      case 6:
      case 7:
      case 10:
      case 11:
        m_pTable = g_defaultTables[mode];
        break;
      default:
        break;
    }
    return;
  }
  m_pTable = parameter < kTableSlots ? g_numberedTables[parameter] : nullptr;
}

void CZekPackedImage::Free() {
  m_stream.clear();
  // clear alone keeps the capacity; shrink_to_fit asks the vector to give the memory back.
  m_stream.shrink_to_fit();
  m_palette.reset();
}

bool CZekPackedImage::Init(const void* data, int size, int displayDepth) {
  if (!data || size < 32) return false;
  const auto* d = static_cast<const uint8_t*>(data);
  // Header layout: flags at offset 4, width at 8, height at 12, transparent index at 24; the
  // stream starts at 32.
  const uint32_t flags = U32(d + 4);
  if (displayDepth != 8 && displayDepth != 16) return false;
  if (displayDepth == 16) {
    // A 16-bit display converts to two bytes per pixel unless flag 0x40 or 0x200 is set.
    m_sourceBytes = (flags & kFlagsKeep8Bit) ? 1 : 2;
    m_targetBytes = 2;
  } else {
    m_sourceBytes = m_targetBytes = 1;
  }
  m_transparentIndex = (flags & kFlagTransparentIndex) ? static_cast<int32_t>(U32(d + 24)) : -1;
  size_t streamSize = static_cast<size_t>(size) - 32;
  if (flags & kFlagOwnPalette) {
    if (size < 800) return false;
    // With a palette the stream stops 768 bytes before the end. For size 1800 the stream is bytes
    // 32 to 1031 and the palette triples run from 1032 to 1799.
    streamSize = static_cast<size_t>(size) - 800;
    // Only a 16-bit display keeps the palette, widened to four bytes per entry; an 8-bit display
    // ignores it.
    if (displayDepth == 16) {
      m_palette.reset(new (std::nothrow) uint8_t[1024]);
      if (!m_palette) return false;
      const uint8_t* triples = d + 32 + streamSize;
      for (int i = 0; i < 256; ++i) {
        m_palette[i * 4] = triples[i * 3];
        m_palette[i * 4 + 1] = triples[i * 3 + 1];
        m_palette[i * 4 + 2] = triples[i * 3 + 2];
        m_palette[i * 4 + 3] = 0;
      }
    }
  }
  // Without its own palette a stream has nothing to convert to 16 bits through.
  if (m_sourceBytes == 2 && !m_palette) return false;
  const uint32_t width = U32(d + 8), height = U32(d + 12);
  // Width and height must be non-zero and fit an int, and their product must stay within
  // kMaxPixels; 20000 by 20000 is 400 million pixels and is refused.
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX ||
      uint64_t{width} * height > kMaxPixels)
    return false;
  m_width = static_cast<int>(width);
  m_height = static_cast<int>(height);
  // assign may throw; the failure becomes a false return.
  try {
    m_stream.assign(d + 32, d + 32 + streamSize);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (m_sourceBytes == 2 && !ConvertTo16()) return false;
  return true;
}

// Each palette entry is packed once into a 16-bit pixel. The stream is then rebuilt with every
// literal pixel replaced by its two-byte value, low byte first.
bool CZekPackedImage::ConvertTo16() {
  uint16_t pixels[256];
  for (int i = 0; i < 256; ++i)
    pixels[i] = static_cast<uint16_t>(PackColour(m_palette[i * 4], m_palette[i * 4 + 1], m_palette[i * 4 + 2]));
  // First pass: the size of the converted rows (a control byte each, two bytes per literal pixel); the
  // second writes them.
  size_t outSize = 0;
  WalkRows(m_stream, m_width, m_height, 1, [&](size_t, int count) { outSize += 1 + 2 * static_cast<size_t>(count); });
  std::vector<uint8_t> out;
  try {
    // The stream's size is added to the first pass's count as room for the skip bytes that pass
    // leaves out, so the reserve covers the whole output.
    out.reserve(outSize + m_stream.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  size_t pos = 0;
  const size_t end = m_stream.size();
  for (int row = 0; row < m_height && pos < end; ++row) {
    int64_t x = 0;
    while (x < m_width && pos < end) {
      const uint8_t c = m_stream[pos++];
      if (c < 128) {
        // A literal cut off by the end of the stream is dropped together with its control byte,
        // the same point where WalkRows stopped counting.
        if (c > end - pos) {
          pos = end;
          break;
        }
        out.push_back(c);
        for (int i = 0; i < c; ++i) {
          const uint16_t p = pixels[m_stream[pos + i]];
          out.push_back(static_cast<uint8_t>(p));
          out.push_back(static_cast<uint8_t>(p >> 8));
        }
        pos += c;
        x += c;
      } else {
        out.push_back(c);
        x += c - 128;
      }
    }
  }
  // The pixels no longer refer to the palette, so it is freed.
  m_stream.swap(out);
  m_palette.reset();
  return true;
}

bool CZekPackedImage::Draw(int destX, int destY, CDirSurf* target, const RECT& sourceRect, bool mirrorX, bool mirrorY) {
  return DrawInto(false, destX, destY, target, sourceRect, mirrorX, mirrorY);
}

bool CZekPackedImage::DrawToShadow(int destX, int destY, CDirSurf* target, const RECT& sourceRect, bool mirrorX,
                                   bool mirrorY) {
  // DrawInto then locks the shadow copy rather than the surface.
  if (!target || !target->ShadowInUse()) return false;
  return DrawInto(true, destX, destY, target, sourceRect, mirrorX, mirrorY);
}

bool CZekPackedImage::DrawInto(bool shadow, int destX, int destY, CDirSurf* target, const RECT& sourceRect,
                               bool mirrorX, bool mirrorY) {
  if (!target || m_width < 1) return false;
  // The rectangle is inclusive, so right may be at most m_width - 1; a 64-wide image drawn whole
  // uses right 63. An empty or inverted rectangle is refused.
  if (sourceRect.left < 0 || sourceRect.top < 0 || sourceRect.right > m_width - 1 || sourceRect.bottom > m_height - 1 ||
      sourceRect.left > sourceRect.right || sourceRect.top > sourceRect.bottom)
    return false;
  const int targetBytes = target->GetBytesPerPixel();
  if (targetBytes != 1 && targetBytes != 2) return false;
  // The target decides the pixel size of this draw; a 16-bit stream cannot go into an 8-bit
  // target.
  m_targetBytes = static_cast<uint8_t>(targetBytes);
  if (m_sourceBytes > m_targetBytes) return false;
  // 555 selects the 5-5-5 shifts below and any other non-zero value the 5-6-5 shifts; 0 means no
  // known layout, which modes 8 and 11 refuse.
  const int layout = targetBytes == 2 ? ColourFormat16BitLayout() : 0;
  m_is555 = layout == 555;
  const uint32_t mode = m_mode;
  // level8 is the low byte of m_level, while level is clamped: m_level 300 gives level8 44 and
  // level 255.
  const uint8_t level8 = static_cast<uint8_t>(m_level & 0xFF);
  const uint32_t level = m_level > 255 ? 255 : m_level;
  const CZekPackedTable* table = m_pTable;
  // Each table mode refuses a table smaller than its largest index; mode 2 reads up to 255 * 256 +
  // 255 = 65535.
  switch (mode) {
    case 1:
    case 9:
      break;
    case 2:
    case 3:
    case 4:
      if (targetBytes != 1 || !table || !table->table8 || table->entries < 65536) return false;
      break;
    case 5:
      if (targetBytes != 1) return false;
      break;
    case 6:
      if (targetBytes != 1 || !table || !table->table8 || table->entries < 512) return false;
      break;
    case 7:
      if (m_sourceBytes != 1 || targetBytes != 2 || !table || !table->table16 || table->entries < 65536 ||
          !g_reductionTable)
        return false;
      break;
    case 8:
      if (m_sourceBytes != 2 || targetBytes != 2 || layout == 0) return false;
      break;
    case 10:
      if (m_sourceBytes != 1 || targetBytes != 2 || !table || !table->table16 || table->entries < 256) return false;
      break;
    case 11:
      if (m_sourceBytes != 1 || targetBytes != 2 || !table || !table->table16 || table->entries < 256 || layout == 0)
        return false;
      break;
    default:
      return false;
  }
  const int drawWidth = sourceRect.right - sourceRect.left + 1;
  const int drawHeight = sourceRect.bottom - sourceRect.top + 1;
  // The frame image clips; a caller that does not is refused rather than written past the target.
  if (destX < 0 || destY < 0 || int64_t{destX} + drawWidth > target->GetWidth() ||
      int64_t{destY} + drawHeight > target->GetHeight())
    return false;
  // Blend modes pick one of 32 table sets by level / 8: level 128 uses set 16, level 255 uses set
  // 31.
  if (mode == 8 || mode == 11) {
    const BlendTables& tables = GetBlendTables();
    const int k = static_cast<int>(level >> 3);
    m_pRed = &tables.red[k][0][0];
    m_pGreen = &tables.green[k][0][0];
    m_pBlue = &tables.blue[k][0][0];
  }
  // Mode 9 passes every check and then draws nothing, without locking the target.
  if (mode == 9) return true;

  // Every refusal happens above, so the lock is taken only for a draw that runs through and is
  // released at the end.
  auto* base = static_cast<uint8_t*>(shadow ? target->LockShadow(nullptr) : target->Lock(nullptr));
  if (!base) return false;
  const LONG pitch = shadow ? target->GetShadowDesc().lPitch : target->GetDesc().lPitch;
  // Five bits are taken per channel; in 5-6-5 the green shift of 6 keeps the top five of its six
  // bits.
  const int redShift = m_is555 ? 10 : 11, greenShift = m_is555 ? 5 : 6;
  auto blend16 = [&](uint16_t dst, uint16_t src) -> uint16_t {
    const int dr = (dst >> redShift) & 31, dg = (dst >> greenShift) & 31, db = dst & 31;
    const int sr = (src >> redShift) & 31, sg = (src >> greenShift) & 31, sb = src & 31;
    return static_cast<uint16_t>(m_pRed[dr * 32 + sr] | m_pGreen[dg * 32 + sg] | m_pBlue[db * 32 + sb]);
  };
  auto plot = [&](uint8_t* out, const uint8_t* in) {
    if (targetBytes == 1) {
      const uint8_t s = in[0], dPix = out[0];
      switch (mode) {
        case 1:
          out[0] = s;
          break;
        case 2:
          out[0] = table->table8[dPix * 256 + s];
          break;
        case 3:
          out[0] = table->table8[dPix * 256 + level8];
          break;
        case 4:
          out[0] = table->table8[s * 256 + level8];
          break;
        case 5:
          out[0] = level8;
          break;
        case 6: {
          // Entries 256 to 511 give each colour's ramp position; the result interpolates by level
          // and maps back through entries 0 to 255. Positions 10 and 110 at level 128 give 10 +
          // 100 * 128 / 255 = 60.
          const int pd = table->table8[256 + dPix], ps = table->table8[256 + s];
          const int p = pd + (ps - pd) * static_cast<int>(level) / 255;
          out[0] = table->table8[p & 0xFF];
          break;
        }
        default:
          break;
      }
      return;
    }
    const uint16_t dPix = static_cast<uint16_t>(out[0] | (out[1] << 8));
    const uint16_t s = m_sourceBytes == 2 ? static_cast<uint16_t>(in[0] | (in[1] << 8)) : in[0];
    uint16_t result = dPix;
    switch (mode) {
      case 1:
        result = s;
        break;
      case 7:
        // The source's high four bits pick one of 16 blocks of 4096, and the reduction table turns
        // the destination pixel into an index within that block.
        result = table->table16[(s >> 4) * 4096 + (g_reductionTable[dPix] & 0xFFF)];
        break;
      case 8:
        result = blend16(dPix, s);
        break;
      case 10:
        result = table->table16[s & 0xFF];
        break;
      case 11:
        result = blend16(dPix, table->table16[s & 0xFF]);
        break;
      default:
        break;
    }
    out[0] = static_cast<uint8_t>(result);
    out[1] = static_cast<uint8_t>(result >> 8);
  };

  const size_t end = m_stream.size();
  size_t pos = 0;
  // The stream has no row index, so rows above sourceRect.top are walked without drawing, and the
  // walk stops after the bottom row.
  for (int row = 0; row <= sourceRect.bottom && pos < end; ++row) {
    const bool inside = row >= sourceRect.top;
    const int dy = mirrorY ? destY + (sourceRect.bottom - row) : destY + (row - sourceRect.top);
    // With m_alternateRows set, only odd destination rows are drawn.
    const bool drawRow = inside && (!m_alternateRows || (dy & 1));
    uint8_t* line = base + static_cast<ptrdiff_t>(dy) * pitch;
    int64_t x = 0;
    while (x < m_width && pos < end) {
      const uint8_t c = m_stream[pos++];
      if (c >= 128) {
        x += c - 128;
        continue;
      }
      const size_t runBytes = static_cast<size_t>(c) * m_sourceBytes;
      if (runBytes > end - pos) {
        pos = end;
        break;
      }
      if (drawRow) {
        // Each run is clipped to the rectangle's columns. A 10-pixel run at x = 5 with left 8 and
        // right 12 draws pixels 8 to 12 at destX to destX + 4, or from destX + 4 down to destX
        // when mirrored.
        const int64_t first = x > sourceRect.left ? x : sourceRect.left;
        const int64_t last = x + c - 1 < sourceRect.right ? x + c - 1 : sourceRect.right;
        for (int64_t px = first; px <= last; ++px) {
          const int64_t dx = mirrorX ? destX + (sourceRect.right - px) : destX + (px - sourceRect.left);
          plot(line + dx * targetBytes, &m_stream[pos + static_cast<size_t>(px - x) * m_sourceBytes]);
        }
      }
      // Run bytes are consumed whether or not the row is drawn, keeping the position in step with
      // the stream.
      pos += runBytes;
      x += c;
    }
  }
  shadow ? target->UnlockShadow() : target->Unlock();
  return true;
}
