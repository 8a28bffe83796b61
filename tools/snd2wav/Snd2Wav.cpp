// snd2wav IN OUT.wav: decodes a WAVE or Ogg Vorbis file with the sound bank's own decoders and writes the
// PCM as a canonical 16-bit WAVE file with the decoded rate and channel count. Exit status 1 with a message
// when the input does not decode.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "libs/DSndMgr/DSndMgr.h"
#include "libs/DSndMgr/OggVorbisDecode.h"

namespace {

bool ReadAll(const char* path, std::vector<uint8_t>* out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out->insert(out->end(), buf, buf + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok && out->size() <= 0xFFFFFFFFu;
}

void Put32(std::vector<uint8_t>& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& o, uint16_t v) {
  o.push_back(static_cast<uint8_t>(v));
  o.push_back(static_cast<uint8_t>(v >> 8));
}

// The samples of a PCM block as 16-bit values; false for a sample width other than 8 or 16 bits.
bool ToSixteenBit(const WAVEFORMATEX& f, const BYTE* data, DWORD size, std::vector<uint8_t>* out) {
  if (f.wFormatTag != WAVE_FORMAT_PCM || f.nChannels < 1 || f.nChannels > 2 || f.nSamplesPerSec == 0) return false;
  if (f.wBitsPerSample == 16) {
    out->assign(data, data + (size - size % (2u * f.nChannels)));
  } else if (f.wBitsPerSample == 8) {
    DWORD n = size - size % f.nChannels;
    for (DWORD i = 0; i < n; ++i) Put16(*out, static_cast<uint16_t>((data[i] - 128) << 8));
  } else {
    return false;
  }
  return !out->empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: snd2wav IN OUT.wav\n");
    return 2;
  }
  std::vector<uint8_t> in;
  if (!ReadAll(argv[1], &in)) {
    std::fprintf(stderr, "snd2wav: cannot read %s\n", argv[1]);
    return 1;
  }
  WAVEFORMATEX format{};
  std::vector<uint8_t> pcm;
  bool ok = false;
  if (in.size() >= 4 && std::memcmp(in.data(), "OggS", 4) == 0) {
    WAVEFORMATEX* f = nullptr;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (DecodeOggVorbis(in.data(), static_cast<DWORD>(in.size()), &f, &data, &size, -1, 0) == kOggDecodeOk) {
      format = *f;
      ok = ToSixteenBit(format, data, size, &pcm);
    }
    delete f;
    delete[] data;
  } else {
    const BYTE* samples = nullptr;
    const BYTE* extra = nullptr;
    DWORD size = 0;
    if (ParseWave(in.data(), static_cast<DWORD>(in.size()), &format, &samples, &size, &extra)) {
      if (format.wFormatTag == WAVE_FORMAT_PCM) {
        ok = ToSixteenBit(format, samples, size, &pcm);
      } else {
        std::vector<BYTE> full(sizeof(WAVEFORMATEX) + format.cbSize);
        std::memcpy(full.data(), &format, sizeof(WAVEFORMATEX));
        if (format.cbSize) std::memcpy(full.data() + sizeof(WAVEFORMATEX), extra, format.cbSize);
        BYTE* converted = nullptr;
        DWORD convertedSize = 0;
        if (ConvertToPCM(reinterpret_cast<const WAVEFORMATEX*>(full.data()), samples, size, &format, &converted,
                         &convertedSize))
          ok = ToSixteenBit(format, converted, convertedSize, &pcm);
        FreeConvertedPCM(converted);
      }
    }
  }
  if (!ok) {
    std::fprintf(stderr, "snd2wav: %s is not a sound that decodes\n", argv[1]);
    return 1;
  }
  const uint16_t channels = format.nChannels;
  const uint32_t rate = format.nSamplesPerSec;
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  Put32(out, static_cast<uint32_t>(36 + pcm.size()));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * channels * 2);
  Put16(out, static_cast<uint16_t>(channels * 2));
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, static_cast<uint32_t>(pcm.size()));
  out.insert(out.end(), pcm.begin(), pcm.end());
  FILE* f = std::fopen(argv[2], "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "snd2wav: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
