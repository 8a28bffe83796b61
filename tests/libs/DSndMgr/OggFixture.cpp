/*
 * Generates the encoded audio these tests decode. Sine fills an interleaved 16-bit buffer with one
 * tone, and EncodeOgg runs such a buffer through the libvorbis VBR encoder into a single Ogg
 * logical stream held in memory. EncodeOgg flushes the three header packets onto their own pages
 * first. It then feeds audio in blocks of at most 1024 frames, draining blocks, packets and pages
 * after each write, and stops once a page carries the end-of-stream flag. If the encoder cannot be
 * set up, the result is an empty vector.
 */
#include "OggFixture.h"

#include <vorbis/vorbisenc.h>

#include <cmath>

std::vector<int16_t> Sine(int frames, int channels, int rate, double hz, double amplitude, bool rightSilent) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    // Frame i lies at time i / rate, so a 440 Hz tone at 44100 repeats about every 100.2 frames.
    double v = amplitude * std::sin(2.0 * M_PI * hz * i / rate);
    for (int c = 0; c < channels; ++c)
      out[static_cast<size_t>(i) * channels + c] = (rightSilent && c == 1) ? 0 : static_cast<int16_t>(std::lrint(v));
  }
  return out;
}

std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, int channels, int rate,
                               const std::string& origSize, int serial) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Quality 0.5 lies on libvorbis's VBR scale; on failure only vi has been set up, so only vi is
  // cleared.
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.5f) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  // With an empty origSize no tag is written at all, which lets tests build files that lack the
  // comment.
  if (!origSize.empty()) vorbis_comment_add_tag(&vc, "ORIGSIZE", origSize.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_packet h1, h2, h3;
  vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_stream_packetin(&os, &h3);
  ogg_page og;
  auto put = [&](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&os, &og)) put(og);
  // Integer division drops any trailing partial frame.
  const int frames = static_cast<int>(samples.size() / channels);
  int done = 0;
  bool eos = false;
  while (!eos) {
    int n = std::min(1024, frames - done);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = samples[static_cast<size_t>(done + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, n);
      done += n;
    } else {
      // Writing 0 frames marks the end of input, so the encoder emits its last blocks and an
      // end-of-stream packet whose page ends the outer loop.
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
  return out;
}
