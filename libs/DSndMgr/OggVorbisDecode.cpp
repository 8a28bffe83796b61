// Ogg Vorbis sound resources decoded in one pass through libogg and libvorbis.
#include "libs/DSndMgr/OggVorbisDecode.h"

#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

// This is the input chunk size. DecodeOggVorbis treats a feed shorter than this as the end of the
// input.
constexpr DWORD kFeedBytes = 4096;
// This is the number of interleaved int16 samples in one conversion batch, which gives maxFrames =
// 4096 / channels (2048 frames for stereo).
constexpr int kConvertSamples = 4096;

// Plain decimal only: no sign, no blanks, no trailing text; 0 when it is not one or out of range.
DWORD ParseOrigSize(const char* text) {
  if (!text || !*text) return 0;
  uint64_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    // The check runs after each digit, so v never exceeds 10 × kOggMaxOrigSize + 9 and cannot
    // overflow. For example, "12" reads as 1, then 12.
    if (v > kOggMaxOrigSize) return 0;
  }
  return static_cast<DWORD>(v);
}

// Hands an in-memory image to the ogg sync layer in chunks. m_pos counts the bytes already fed,
// and m_sync is public because DecodeOggVorbis pulls pages from it directly.
class OggReader {
public:
  OggReader(const void* data, DWORD size) : m_data(static_cast<const BYTE*>(data)), m_size(size) {
    ogg_sync_init(&m_sync);
  }
  ~OggReader() { ogg_sync_clear(&m_sync); }

  // Feeds up to kFeedBytes more input; the count fed (0 when used up).
  DWORD Feed() {
    // m_pos only grows by n, which is never more than what remains, so m_size - m_pos cannot
    // underflow.
    DWORD n = std::min(kFeedBytes, m_size - m_pos);
    if (n == 0) return 0;
    // Space for a full chunk is requested, but ogg_sync_wrote reports only the n bytes actually
    // copied.
    char* buf = ogg_sync_buffer(&m_sync, kFeedBytes);
    if (!buf) return 0;
    std::memcpy(buf, m_data + m_pos, n);
    ogg_sync_wrote(&m_sync, n);
    m_pos += n;
    return n;
  }
  // The next whole page, feeding as needed; false when the input ends first.
  bool NextPage(ogg_page* page) {
    for (;;) {
      int r = ogg_sync_pageout(&m_sync, page);
      if (r == 1) return true;
      // A result of -1 (bytes skipped while regaining sync) loops straight back to pageout. Only
      // 0, which means more data is needed, feeds more input.
      if (r == 0 && Feed() == 0) return false;
    }
  }
  ogg_sync_state m_sync;

private:
  const BYTE* m_data;
  DWORD m_size;
  DWORD m_pos = 0;
};

// One logical stream's libvorbis state, released in the order the library wants.
struct VorbisStream {
  ogg_stream_state stream;
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  // These flags record whether dsp and block were initialised, so the destructor clears only what
  // exists when a return comes before vorbis_synthesis_init.
  bool dspStarted = false;
  bool blockStarted = false;

  explicit VorbisStream(int serial) {
    ogg_stream_init(&stream, serial);
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  // The block is cleared before the dsp state, and comment and info are cleared last.
  ~VorbisStream() {
    ogg_stream_clear(&stream);
    if (blockStarted) vorbis_block_clear(&block);
    if (dspStarted) vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
};

// Writes converted samples into the output block, pairing frames across calls when halving.
class PcmWriter {
public:
  PcmWriter(BYTE* out, DWORD size, int channels, bool halve, bool eightBit)
      : m_out(out), m_size(size), m_channels(channels), m_halve(halve), m_eightBit(eightBit) {}

  void Write(const int16_t* v, int frames) {
    // Frames stop being taken once the block is full, and the rest are discarded; this is how a
    // sound longer than ORIGSIZE gets cut.
    for (int f = 0; f < frames && m_used < m_size; ++f) {
      const int16_t* frame = v + f * m_channels;
      if (m_halve) {
        // When halving, the first frame of each pair is held and the second is averaged with it.
        // The held frame survives across Write calls, so pairs can span batches. For example, 1000
        // and 3000 write 2000 as 16-bit; as 8-bit the sum 4000 gives 4000/512 + 127 = 134.
        if (!m_havePending) {
          std::copy_n(frame, m_channels, m_pending);
          m_havePending = true;
          continue;
        }
        m_havePending = false;
        for (int c = 0; c < m_channels; ++c) {
          int sum = m_pending[c] + frame[c];
          if (m_eightBit)
            PutByte(sum / 512 + 127);
          else
            PutWord(sum / 2);
        }
      } else {
        for (int c = 0; c < m_channels; ++c) {
          // In 8-bit output, 32767 maps to 254 and -32768 maps to -1, which PutByte clamps to 0.
          if (m_eightBit)
            PutByte(frame[c] / 256 + 127);
          else
            PutWord(frame[c]);
        }
      }
    }
  }
  // The unwritten tail of the block becomes silence: 127 for 8-bit, 0 for 16-bit.
  void FillSilence() { std::fill(m_out + m_used, m_out + m_size, m_eightBit ? 127 : 0); }

private:
  void PutByte(int v) {
    if (m_used < m_size) m_out[m_used++] = static_cast<BYTE>(std::clamp(v, 0, 255));
  }
  void PutWord(int v) {
    if (m_used + 2 > m_size) {
      m_used = m_size;
      return;
    }
    // Samples are written little-endian, low byte first.
    m_out[m_used++] = static_cast<BYTE>(v & 0xFF);
    m_out[m_used++] = static_cast<BYTE>((v >> 8) & 0xFF);
  }

  BYTE* m_out;
  DWORD m_size;
  DWORD m_used = 0;
  int m_channels;
  bool m_halve;
  bool m_eightBit;
  int16_t m_pending[256] = {};
  bool m_havePending = false;
};

// Holds one stream's output. Moving a new one over it frees the previous stream's allocations.
struct Decoded {
  std::unique_ptr<WAVEFORMATEX> format;
  std::unique_ptr<BYTE[]> pcm;
  DWORD size = 0;
};

// Decodes the logical stream that starts with `first`; status as DecodeOggVorbis.
int DecodeStream(OggReader& reader, ogg_page* first, int rateLimit, DWORD flags, Decoded* out) {
  VorbisStream vs(ogg_page_serialno(first));
  ogg_packet packet;
  // The first page must yield the identification header packet.
  if (ogg_stream_pagein(&vs.stream, first) != 0) return kOggDecodeNotVorbis;
  if (ogg_stream_packetout(&vs.stream, &packet) != 1) return kOggDecodeNotVorbis;
  if (vorbis_synthesis_headerin(&vs.info, &vs.comment, &packet) != 0) return kOggDecodeNotVorbis;
  ogg_page page;
  int headers = 1;
  bool eos = ogg_page_eos(first) != 0;
  // Three header packets must arrive before any audio. Pages with other serial numbers are
  // skipped, and reaching the end of the stream before the third header fails.
  while (headers < 3) {
    int r = ogg_stream_packetout(&vs.stream, &packet);
    if (r < 0) return kOggDecodeNotVorbis;
    if (r == 1) {
      if (vorbis_synthesis_headerin(&vs.info, &vs.comment, &packet) != 0) return kOggDecodeNotVorbis;
      ++headers;
      continue;
    }
    if (eos || !reader.NextPage(&page)) return kOggDecodeNotVorbis;
    if (ogg_page_serialno(&page) != vs.stream.serialno) continue;
    if (ogg_stream_pagein(&vs.stream, &page) != 0) return kOggDecodeNotVorbis;
    eos = ogg_page_eos(&page) != 0;
  }

  const char* origText = vorbis_comment_query(&vs.comment, "ORIGSIZE", 0);
  if (!origText) {
    std::printf("ORIGSIZE comment query failed!\n");
    return kOggDecodeNoSize;
  }
  DWORD origSize = ParseOrigSize(origText);
  if (origSize == 0) return kOggDecodeNoSize;

  const int channels = vs.info.channels;
  const long rate = vs.info.rate;
  if (channels < 1 || channels > 255 || rate < 1) return kOggDecodeNotVorbis;
  // A stream is halved when its rate is at least the limit; for example, a limit of 44100 halves a
  // 44100 Hz stream.
  const bool halve = rateLimit != -1 && rate >= rateLimit;
  const bool eightBit = (flags & 1) != 0;
  // The rate is halved and then rounded down to even: 44100 becomes 22050, while 22050 becomes
  // 11025 and then 11024.
  const DWORD outRate = halve ? static_cast<DWORD>((rate / 2) & ~1L) : static_cast<DWORD>(rate);
  const WORD bytesPerSample = eightBit ? 1 : 2;
  // ORIGSIZE is the 16-bit size at the source rate, so halving and 8-bit output each divide it by
  // two. For example, ORIGSIZE 88200 in stereo, halved and 8-bit, gives 22050, and 22050 % 2 = 0
  // keeps it at 22050.
  DWORD blockSize = halve ? (eightBit ? origSize / 4 : (origSize / 2) & ~1u) : (eightBit ? origSize / 2 : origSize);
  const WORD blockAlign = static_cast<WORD>(channels * bytesPerSample);
  blockSize -= blockSize % blockAlign;

  Decoded d;
  d.format.reset(new (std::nothrow) WAVEFORMATEX{});
  // At least one byte is allocated, so an empty block still gets a non-null buffer.
  d.pcm.reset(new (std::nothrow) BYTE[blockSize ? blockSize : 1]);
  if (!d.format || !d.pcm) return kOggDecodeNoSize;
  d.size = blockSize;
  *d.format = {WAVE_FORMAT_PCM, static_cast<WORD>(channels), outRate, outRate * blockAlign, blockAlign,
               static_cast<WORD>(bytesPerSample * 8), 0};

  if (vorbis_synthesis_init(&vs.dsp, &vs.info) != 0) return kOggDecodeNotVorbis;
  // Each flag is set straight after its init succeeds, so any later failure still clears it
  // through the destructor.
  vs.dspStarted = true;
  if (vorbis_block_init(&vs.dsp, &vs.block) != 0) return kOggDecodeNotVorbis;
  vs.blockStarted = true;

  PcmWriter writer(d.pcm.get(), blockSize, channels, halve, eightBit);
  int16_t converted[kConvertSamples];  // per call: the decoder keeps no state between files
  // channels is at most 255, so each batch holds at least 16 frames.
  const int maxFrames = kConvertSamples / channels;
  for (;;) {
    int r = ogg_stream_packetout(&vs.stream, &packet);
    if (r == 1) {
      // A packet that vorbis_synthesis rejects is skipped, while pcmout still drains whatever
      // earlier packets produced.
      if (vorbis_synthesis(&vs.block, &packet) == 0) vorbis_synthesis_blockin(&vs.dsp, &vs.block);
      float** pcm = nullptr;
      int ready;
      while ((ready = vorbis_synthesis_pcmout(&vs.dsp, &pcm)) > 0) {
        int n = std::min(ready, maxFrames);
        for (int c = 0; c < channels; ++c) {
          const float* src = pcm[c];
          for (int i = 0; i < n; ++i) {
            // Samples are truncated toward zero and then clamped: 1.0 gives 32767, and -1.1 gives
            // -36043, which is clamped to -32768.
            float s = std::trunc(src[i] * 32767.0f);
            converted[i * channels + c] = static_cast<int16_t>(std::clamp(s, -32768.0f, 32767.0f));
          }
        }
        writer.Write(converted, n);
        // Only the n frames that were converted are consumed; any remainder comes out on the next
        // pcmout call.
        vorbis_synthesis_read(&vs.dsp, n);
      }
      continue;
    }
    if (r < 0) continue;  // a gap in the packet sequence: carry on with what follows
    // The loop leaves only after the end-of-stream page has been taken in and all of its packets
    // have been drained.
    if (eos) break;
    if (!reader.NextPage(&page)) return kOggDecodeNotVorbis;  // cut before the stream's last page
    if (ogg_page_serialno(&page) != vs.stream.serialno) continue;
    if (ogg_stream_pagein(&vs.stream, &page) != 0) return kOggDecodeNotVorbis;
    eos = ogg_page_eos(&page) != 0;
  }
  writer.FillSilence();
  *out = std::move(d);
  return kOggDecodeOk;
}

}  // namespace

int DecodeOggVorbis(const void* data, DWORD size, WAVEFORMATEX** format, BYTE** pcm, DWORD* pcmSize, int rateLimit,
                    DWORD flags) {
  // Argument checks: when data or any output pointer is null, the call returns at once without
  // reading input.
  if (!data || !format || !pcm || !pcmSize) return kOggDecodeNotVorbis;
  OggReader reader(data, size);
  Decoded last;  // earlier chained streams are freed as the next one replaces them
  bool any = false;
  for (;;) {
    ogg_page page;
    // After a stream is decoded, the reader sits after that stream's last page, so the next page
    // found starts the next chained stream.
    int r = ogg_sync_pageout(&reader.m_sync, &page);
    if (r != 1) {
      DWORD fed = reader.Feed();
      r = ogg_sync_pageout(&reader.m_sync, &page);
      while (r == -1) r = ogg_sync_pageout(&reader.m_sync, &page);
      if (r != 1) {
        // A short or empty feed that gives no page ends the input normally. A full feed that still
        // gives no page is reported as not Vorbis.
        if (fed < kFeedBytes) break;  // input used up
        return kOggDecodeNotVorbis;
      }
    }
    Decoded d;
    int status = DecodeStream(reader, &page, rateLimit, flags, &d);
    // Any failing stream fails the whole call, and `last` frees itself, so nothing stays
    // allocated.
    if (status != kOggDecodeOk) return status;
    last = std::move(d);
    any = true;
  }
  if (!any) return kOggDecodeNotVorbis;
  *format = last.format.release();
  *pcm = last.pcm.release();
  *pcmSize = last.size;
  return kOggDecodeOk;
}
