/*
 * Decodes one frame of a GIF stream, the one numbered info.nFrame, into this image. A first pass
 * counts the image descriptors for info.nNumFrames; a second pass collects graphic control data
 * into pending and decodes each frame's LZW codes into a palette image. SubBlockBits supplies
 * those codes across sub-blocks, and SkipSubBlocks passes over data that is not needed. The wanted
 * frame is handed over directly when it covers the whole screen; otherwise frames up to it are
 * composited onto a 24-bit screen, with each frame's disposal applied before the next is drawn.
 */
#include "engine/imagecodec/DibImageGIF.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// 4096 codes is the limit of 12-bit codes.
constexpr int kMaxCodes = 4096;

// Skips data sub-blocks up to and including the terminator; false when the file ends first.
bool SkipSubBlocks(CDibFile* f) {
  for (;;) {
    const int32_t n = f->GetC();
    if (n < 0) return false;
    if (n == 0) return true;
    // Each sub-block is a length byte followed by that many bytes, which are skipped with a
    // relative seek.
    if (!f->Seek(n, 1)) return false;
  }
}

// Bits of the image data, read across its sub-blocks.
class SubBlockBits {
public:
  explicit SubBlockBits(CDibFile* f) : m_file(f) {}

  // The next code of `width` bits, or -1 when the data ends.
  int32_t Next(int width) {
    // Codes are packed from the least significant bit up, so each new byte is placed above the
    // bits already held; at most 19 bits are held for 12-bit codes.
    while (m_count < width) {
      if (m_pos == m_len) {
        if (m_done) return -1;
        // A zero length is the terminator and a negative one the end of the file; both end the
        // data.
        const int32_t n = m_file->GetC();
        if (n <= 0) {
          m_done = true;
          return -1;
        }
        m_len = static_cast<int>(m_file->Read(m_block, 1, static_cast<size_t>(n)));
        m_pos = 0;
        // A short read means the file has ended.
        if (m_len < n) m_done = true;
        if (m_len == 0) return -1;
      }
      m_acc |= static_cast<uint32_t>(m_block[m_pos++]) << m_count;
      m_count += 8;
    }
    // With width 3 and 0b101101 held, the code is 0b101 and 0b101 stays held.
    const int32_t code = static_cast<int32_t>(m_acc & ((1u << width) - 1));
    m_acc >>= width;
    m_count -= width;
    return code;
  }
  // Passes over what is left of the data, through its terminator.
  void Finish() {
    // When m_done is set, the terminator or the end of the file has already been met, so there is
    // nothing left to skip.
    if (!m_done) SkipSubBlocks(m_file);
  }

private:
  CDibFile* m_file;
  // A sub-block's length byte allows at most 255 bytes.
  uint8_t m_block[255] = {};
  int m_len = 0, m_pos = 0, m_count = 0;
  uint32_t m_acc = 0;
  bool m_done = false;  // the terminator or the end of the file was met
};

struct Frame {
  uint32_t left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  // -1 means no transparent index; disposal is the method from the graphic control extension.
  int transparent = -1;
  int disposal = 0;
};

// Decodes the LZW data of one frame into `image` (top line first). False on a corrupt code stream.
bool DecodeLzw(CDibFile* f, CDibImage& image, const Frame& fr) {
  const int32_t codeSize = f->GetC();
  if (codeSize < 2 || codeSize > 9) return false;
  std::unique_ptr<uint16_t[]> prefix(new (std::nothrow) uint16_t[kMaxCodes]);
  std::unique_ptr<uint8_t[]> suffix(new (std::nothrow) uint8_t[kMaxCodes]);
  std::unique_ptr<uint8_t[]> stack(new (std::nothrow) uint8_t[kMaxCodes]);
  if (!prefix || !suffix || !stack) return false;
  // With code size 2, clear is 4, end is 5, the first free code is 6 and codes start 3 bits wide.
  const int clear = 1 << codeSize, end = clear + 1;
  // Each root code stands for its own index.
  for (int i = 0; i < clear; ++i) {
    prefix[i] = 0;
    suffix[i] = static_cast<uint8_t>(i);
  }
  int width = codeSize + 1, next = clear + 2, old = -1;
  uint8_t firstChar = 0;

  const uint32_t w = fr.width, h = fr.height;
  uint32_t x = 0, line = 0, pass = 0;
  // Interlaced passes write rows 0, 8, 16, and so on, then 4, 12, then 2, 6, then 1, 3.
  static const uint32_t kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  uint32_t row = 0;  // picture row of the current line
  bool full = false;
  auto emit = [&](uint8_t index) {
    if (full) return;
    image.BlindSetPixelIndex(static_cast<int32_t>(x), static_cast<int32_t>(h - 1 - row), index);
    if (++x < w) return;
    x = 0;
    ++line;
    if (!fr.interlaced) {
      row = line;
    } else {
      row += kStep[pass];
      // A pass that runs past the bottom moves to the next pass's start, and passes starting
      // beyond h are skipped. With h = 3 the order is row 0, then 2, then 1, after which the frame
      // is full.
      while (row >= h && pass < 3) {
        ++pass;
        row = kStart[pass];
      }
      if (row >= h) full = true;
    }
    // Once every line is written, further codes are read but not drawn.
    if (line >= h) full = true;
  };

  SubBlockBits bits(f);
  bool ok = true;
  for (;;) {
    const int32_t code = bits.Next(width);
    // The end code or exhausted data ends decoding without an error.
    if (code < 0 || code == end) break;
    if (code == clear) {
      width = codeSize + 1;
      next = clear + 2;
      old = -1;
      continue;
    }
    // After a clear code, the first code must be a root code.
    if (old < 0) {
      if (code >= clear) {
        ok = false;
        break;
      }
      firstChar = static_cast<uint8_t>(code);
      emit(firstChar);
      old = code;
      continue;
    }
    // A code may be at most the next free one, and only while the table still has room for it.
    if (code > next || (code == next && next >= kMaxCodes)) {
      ok = false;
      break;
    }
    int sp = 0;
    int cur = code;
    // A code not yet in the table stands for old's string followed by its own first character.
    if (code == next) {
      stack[sp++] = firstChar;
      cur = old;
    }
    // The prefix chain is walked, pushing suffixes in reverse, with the stack size guarding
    // against a looping chain.
    while (cur >= clear) {
      if (sp >= kMaxCodes) {
        ok = false;
        break;
      }
      stack[sp++] = suffix[cur];
      cur = prefix[cur];
    }
    if (!ok || sp >= kMaxCodes) {
      ok = false;
      break;
    }
    firstChar = suffix[cur];
    stack[sp++] = firstChar;
    // New entries stop at 4096 codes; when next reaches 1 << width the code width grows, so width
    // 3 becomes 4 at next 8, up to 12.
    if (next < kMaxCodes) {
      prefix[next] = static_cast<uint16_t>(old);
      suffix[next] = firstChar;
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
    old = code;
    while (sp > 0) emit(stack[--sp]);
  }
  // Consumes what is left of the image data on every path, including after errors.
  bits.Finish();
  return ok;
}

}  // namespace

CDibImageGIF::CDibImageGIF() : CDibImage(DIB_FORMAT_GIF) {}
CDibImageGIF::~CDibImageGIF() = default;

bool CDibImageGIF::Decode(CDibFile* hFile) {
  if (!hFile) return false;
  uint8_t sd[13];
  // The 6-byte signature and version and the 7-byte logical screen descriptor are read; only
  // "GIF8" is compared.
  if (hFile->Read(sd, 1, sizeof(sd)) != sizeof(sd) || std::memcmp(sd, "GIF8", 4) != 0) return false;
  const uint32_t screenW = ntohs(U16(sd + 6)), screenH = ntohs(U16(sd + 8));
  const uint8_t flags = sd[10];
  const uint8_t background = sd[11];
  uint8_t globalTable[768] = {};
  uint32_t globalCount = 0;
  // A table holds 2 << n entries, so n = 7 gives 256 entries, which fills the 768 bytes.
  if (flags & 0x80) {
    globalCount = 2u << (flags & 7);
    if (hFile->Read(globalTable, 3, globalCount) != globalCount) return false;
  }
  const int32_t dataStart = hFile->Tell();

  // First pass: count the images.
  int32_t images = 0;
  for (bool scanning = true; scanning;) {
    const int32_t c = hFile->GetC();
    switch (c) {
      // 0x21 is an extension, a label and sub-blocks; 0x2C is a 9-byte image descriptor, an
      // optional local table, a code-size byte and sub-blocks. Zero bytes are ignored, and
      // anything else, including the end of the file, ends the count.
      case 0x21:
        if (hFile->GetC() < 0 || !SkipSubBlocks(hFile)) scanning = false;
        break;
      case 0x2C: {
        uint8_t d[9];
        if (hFile->Read(d, 1, 9) != 9) {
          scanning = false;
          break;
        }
        ++images;
        if (d[8] & 0x80) hFile->Seek(static_cast<int32_t>(3u * (2u << (d[8] & 7))), 1);
        if (hFile->GetC() < 0 || !SkipSubBlocks(hFile)) scanning = false;
        break;
      }
      case 0:
        break;
      default:
        scanning = false;
        break;
    }
  }
  info.nNumFrames = images;
  // The frame count is set even when the wanted frame is out of range.
  if (info.nFrame < 0 || info.nFrame >= images) return false;
  if (info.nEscape == -1) {
    SetHeaderOnly(screenW, screenH, DIB_FORMAT_GIF);
    return true;
  }
  hFile->Seek(dataStart, 0);

  DibRgbQuad backColour{};
  // Table entries are red, green, blue and are stored reversed; a background index outside the
  // table stays black.
  if (background < globalCount) {
    backColour = {globalTable[background * 3 + 2], globalTable[background * 3 + 1], globalTable[background * 3], 0};
  }
  std::unique_ptr<CDibImage> screen;  // the composited 24-bit screen, made when a frame needs it
  std::unique_ptr<CDibImage> saved;   // the screen before a frame that restores it afterwards
  Frame previous;
  bool havePrevious = false;
  Frame pending;
  int32_t frameIndex = 0;

  for (;;) {
    if (info.nEscape > 0) return false;
    const int32_t c = hFile->GetC();
    if (c == 0) continue;
    if (c == 0x21) {
      const int32_t label = hFile->GetC();
      if (label < 0) return false;
      // A 4-byte graphic control block holds the disposal method in bits 2 to 4, the delay, and
      // the transparent index, which is used when bit 0 is set; it applies to the next image
      // descriptor only.
      if (label == 0xF9) {
        const int32_t len = hFile->GetC();
        if (len == 4) {
          uint8_t g[4];
          if (hFile->Read(g, 1, 4) != 4) return false;
          pending.disposal = (g[0] >> 2) & 7;
          info.dispmeth = static_cast<uint8_t>(pending.disposal);
          info.dwFrameDelay = ntohs(U16(g + 1));
          pending.transparent = (g[0] & 1) ? g[3] : -1;
          if (!SkipSubBlocks(hFile)) return false;
        } else if (len > 0) {
          if (!hFile->Seek(len, 1) || !SkipSubBlocks(hFile)) return false;
        } else if (len < 0) {
          return false;
        }
      } else if (!SkipSubBlocks(hFile)) {
        return false;
      }
      continue;
    }
    if (c != 0x2C) return false;  // the wanted frame was never reached

    uint8_t d[9];
    if (hFile->Read(d, 1, 9) != 9) return false;
    // pending is cleared so control data applies to one frame only.
    Frame fr = pending;
    pending = Frame();
    fr.left = ntohs(U16(d));
    fr.top = ntohs(U16(d + 2));
    fr.width = ntohs(U16(d + 4));
    fr.height = ntohs(U16(d + 6));
    fr.interlaced = (d[8] & 0x40) != 0;
    uint8_t localTable[768];
    const uint8_t* table = globalTable;
    uint32_t tableCount = globalCount;
    if (d[8] & 0x80) {
      tableCount = 2u << (d[8] & 7);
      if (hFile->Read(localTable, 3, tableCount) != tableCount) return false;
      table = localTable;
    }
    // Every descriptor counts, including frames that are skipped.
    const int32_t thisFrame = frameIndex++;
    // The coordinates are 16-bit, so these sums cannot overflow. A frame that is empty or reaches
    // past the screen is skipped, and the decode fails if it is the wanted frame.
    const bool fits = fr.width > 0 && fr.height > 0 && fr.left + fr.width <= screenW && fr.top + fr.height <= screenH;
    if (!fits) {
      if (hFile->GetC() < 0 || !SkipSubBlocks(hFile)) return false;
      if (thisFrame == info.nFrame) return false;
      continue;
    }

    // Up to 2 entries give 1 bit, up to 16 give 4 bits and more give 8, so a 32-entry table gives
    // 8; with no table, 1 bit and a gray palette.
    const uint32_t depth = tableCount <= 2 ? 1 : (tableCount <= 16 ? 4 : 8);
    CDibImage frame(DIB_FORMAT_GIF);
    frame.CopyInfo(*this);
    if (!frame.Create(fr.width, fr.height, depth, DIB_FORMAT_GIF)) {
      SetLastError(frame.GetLastError());
      return false;
    }
    frame.Clear(0);
    if (tableCount) frame.SetPalette(table, tableCount);
    else frame.SetGrayPalette();
    // The transparent index must name an entry of the frame's palette at its created depth.
    const bool hasTransparent = fr.transparent >= 0 && static_cast<uint32_t>(fr.transparent) < frame.GetNumColors();
    frame.SetTransIndex(hasTransparent ? fr.transparent : -1);
    if (hasTransparent) {
      // Only the palette's own entries past the table; never beyond it.
      for (uint32_t i = tableCount; i < frame.GetNumColors(); ++i) {
        frame.SetPaletteColor(static_cast<uint8_t>(i), 255, 255, 255);
      }
    }
    if (!DecodeLzw(hFile, frame, fr)) return false;

    const bool covers = fr.left == 0 && fr.top == 0 && fr.width == screenW && fr.height == screenH;
    // The wanted frame is handed over as its own palette image, with no compositing, when it
    // covers the whole screen.
    if (thisFrame == info.nFrame && covers) {
      Transfer(frame, false);
      info.nNumFrames = images;
      return true;
    }
    // The screen is made at the first frame that is composited and filled with that frame's
    // transparent colour when it has one, or else with the background.
    if (!screen) {
      screen.reset(new (std::nothrow) CDibImage(DIB_FORMAT_GIF));
      if (!screen) return false;
      screen->CopyInfo(*this);
      if (!screen->Create(screenW, screenH, 24, DIB_FORMAT_GIF)) {
        SetLastError(screen->GetLastError());
        return false;
      }
      const DibRgbQuad fill = hasTransparent ? frame.GetPaletteColor(static_cast<uint8_t>(fr.transparent)) : backColour;
      for (uint32_t y = 0; y < screenH; ++y) {
        for (uint32_t x = 0; x < screenW; ++x) screen->BlindSetPixelColor(static_cast<int32_t>(x), static_cast<int32_t>(y), fill);
      }
    } else if (havePrevious) {
      if (previous.disposal == 2) {
        for (uint32_t y = 0; y < previous.height; ++y) {
          for (uint32_t x = 0; x < previous.width; ++x) {
            screen->BlindSetPixelColor(static_cast<int32_t>(previous.left + x),
                                       static_cast<int32_t>(screenH - 1 - (previous.top + y)), backColour);
          }
        }
      } else if (previous.disposal == 3 && saved) {
        screen->Copy(*saved);
      }
    }
    // The screen is saved before drawing when this frame asks for it to be restored; if the
    // allocation fails, saved is null and the restore is skipped.
    if (fr.disposal == 3) {
      saved.reset(new (std::nothrow) CDibImage(*screen, true, false, false));
    }
    for (uint32_t y = 0; y < fr.height; ++y) {
      const int32_t fy = static_cast<int32_t>(fr.height - 1 - y);
      const int32_t sy = static_cast<int32_t>(screenH - 1 - (fr.top + y));
      for (uint32_t x = 0; x < fr.width; ++x) {
        const uint8_t index = frame.BlindGetPixelIndex(static_cast<int32_t>(x), fy);
        // Transparent pixels leave the screen as it was.
        if (hasTransparent && index == fr.transparent) continue;
        screen->BlindSetPixelColor(static_cast<int32_t>(fr.left + x), sy, frame.GetPaletteColor(index));
      }
    }
    // Kept so that this frame's disposal is applied before the next frame is drawn.
    previous = fr;
    havePrevious = true;
    // The screen's transparent colour is this frame's transparent entry, when it has one.
    if (thisFrame == info.nFrame) {
      if (hasTransparent) {
        screen->SetTransColor(frame.GetPaletteColor(static_cast<uint8_t>(fr.transparent)));
        screen->SetTransIndex(0);
      } else {
        screen->SetTransIndex(-1);
      }
      Transfer(*screen, false);
      info.nNumFrames = images;
      info.dwType = DIB_FORMAT_GIF;
      return true;
    }
  }
}
