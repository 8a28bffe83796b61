// tonegen OUT FREQ MS [RATE] [CHANNELS] [BITS]: writes a sine tone as a WAVE file, or as Ogg Vorbis with
// the "ORIGSIZE" comment when OUT ends in ".ogg" (any case). RATE defaults to 22050, CHANNELS to 1 and
// BITS (8 or 16, WAVE only) to 16.
#include <vorbis/vorbisenc.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool ParseInt(const char* text, long lo, long hi, long* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

void Put32(std::vector<uint8_t>& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& o, uint16_t v) {
  o.push_back(static_cast<uint8_t>(v));
  o.push_back(static_cast<uint8_t>(v >> 8));
}

std::vector<uint8_t> WaveFile(const std::vector<int16_t>& samples, int channels, int rate, int bits) {
  std::vector<uint8_t> data;
  for (int16_t s : samples) {
    if (bits == 8)
      data.push_back(static_cast<uint8_t>((s + 32768) >> 8));
    else
      Put16(data, static_cast<uint16_t>(s));
  }
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  Put32(out, static_cast<uint32_t>(36 + data.size() + (data.size() & 1)));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(rate));
  Put32(out, static_cast<uint32_t>(rate * channels * bits / 8));
  Put16(out, static_cast<uint16_t>(channels * bits / 8));
  Put16(out, static_cast<uint16_t>(bits));
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
  return out;
}

bool OggFile(const std::vector<int16_t>& samples, int channels, int rate, std::vector<uint8_t>* out) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.3f) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  std::string orig = std::to_string(samples.size() * 2);
  vorbis_comment_add_tag(&vc, "ORIGSIZE", orig.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x5A454B31);
  ogg_packet h1, h2, h3;
  vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_stream_packetin(&os, &h3);
  ogg_page og;
  auto put = [&](const ogg_page& p) {
    out->insert(out->end(), p.header, p.header + p.header_len);
    out->insert(out->end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&os, &og)) put(og);
  const size_t frames = samples.size() / channels;
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    int n = static_cast<int>(std::min<size_t>(1024, frames - done));
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = samples[(done + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, n);
      done += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          put(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return true;
}

bool EndsWithOgg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".ogg";
}

}  // namespace

int main(int argc, char** argv) {
  long freq = 0, ms = 0, rate = 22050, channels = 1, bits = 16;
  if (argc < 4 || argc > 7 || !ParseInt(argv[2], 1, 100000, &freq) || !ParseInt(argv[3], 1, 600000, &ms) ||
      (argc > 4 && !ParseInt(argv[4], 100, 100000, &rate)) || (argc > 5 && !ParseInt(argv[5], 1, 2, &channels)) ||
      (argc > 6 && (!ParseInt(argv[6], 8, 16, &bits) || (bits != 8 && bits != 16)))) {
    std::fprintf(stderr, "usage: tonegen OUT FREQ MS [RATE] [CHANNELS] [BITS]\n");
    return 2;
  }
  const size_t frames = static_cast<size_t>(static_cast<int64_t>(rate) * ms / 1000);
  std::vector<int16_t> samples(frames * channels);
  for (size_t i = 0; i < frames; ++i) {
    double v = 16000.0 * std::sin(2.0 * M_PI * static_cast<double>(freq) * static_cast<double>(i) / rate);
    for (long c = 0; c < channels; ++c) samples[i * channels + c] = static_cast<int16_t>(std::lrint(v));
  }
  std::vector<uint8_t> file;
  if (EndsWithOgg(argv[1])) {
    if (!OggFile(samples, static_cast<int>(channels), static_cast<int>(rate), &file)) {
      std::fprintf(stderr, "tonegen: the encoder refused %ld Hz with %ld channels\n", rate, channels);
      return 1;
    }
  } else {
    file = WaveFile(samples, static_cast<int>(channels), static_cast<int>(rate), static_cast<int>(bits));
  }
  FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "tonegen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
