// tonegen OUT [KIND] FREQ MS [RATE] [CHANNELS] [BITS]: writes a sound as a WAVE file, or as Ogg Vorbis
// with the "ORIGSIZE" comment when OUT ends in ".ogg" (any case). RATE defaults to 22050, CHANNELS to 1
// and BITS (8 or 16, WAVE only) to 16. KIND (default tone):
//   tone    a sine of FREQ Hz at 16000
//   click   a short burst of noise falling away, FREQ its brightness
//   jingle  four rising notes of a major chord on FREQ, each fading out
//   loop    a sine of about FREQ Hz, wavering, that holds a whole number of periods, so it repeats
//           without a click
//   music   30 to 60 s of melody over a bass in the key of FREQ, every note ending in silence, so the
//           track repeats without a click
//   or a recipe of tools/tonegen/Recipes.cpp (pop, hammer, rain...), pitched by FREQ and lasting MS.
//
// tonegen OUT score SCORE [RATE] [CHANNELS] [BITS] --rendered RAW: the score file SCORE (tools/tonegen/Score.h)
// as FluidSynth rendered it from `tonegen --midi` into RAW (32-bit float, stereo, little-endian, at RATE): a
// looping score keeps one pass with the tail after its last bar wrapped onto its start, any other is cut
// where its sound has died away.
// tonegen --midi SCORE OUT.mid: writes the Standard MIDI file FluidSynth plays for that score.
//
// Every recipe and score is set on one loudness scale (kLevels below) before it is written; the plain kinds
// above are test signals and keep their own levels.
//
// tonegen --check MANIFEST: reads data/manifest.txt and refuses (naming the line, exit status 1) a tone
// line whose arguments the forms above do not take, a score it cannot find or read (MANIFEST's folder,
// scores/NAME.txt), or a line of an unknown verb.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/tonegen/GatedLoudness.h"
#include "tools/tonegen/Recipes.h"
#include "tools/tonegen/Score.h"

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


enum class Kind { kTone, kClick, kJingle, kLoop, kMusic, kRecipe, kScore };

bool ParseKind(const char* text, Kind* kind) {
  static const struct {
    const char* name;
    Kind kind;
  } kKinds[] = {{"tone", Kind::kTone},
                {"click", Kind::kClick},
                {"jingle", Kind::kJingle},
                {"loop", Kind::kLoop},
                {"music", Kind::kMusic}};
  for (const auto& k : kKinds)
    if (std::strcmp(text, k.name) == 0) {
      *kind = k.kind;
      return true;
    }
  return false;
}

struct Sound {
  Kind kind = Kind::kTone;
  const recipes::Recipe* recipe = nullptr;
  std::string score;  // the score file
  long freq = 0, ms = 0, rate = 22050, channels = 1, bits = 16;
};

// The arguments after OUT; an empty text when they are fine, else what is wrong.
std::string ParseArgs(int argc, const char* const* argv, Sound* s) {
  int at = 0;
  if (argc > 0 && !std::isdigit(static_cast<unsigned char>(argv[0][0])) && argv[0][0] != '-') {
    if (std::strcmp(argv[0], "score") == 0) {
      s->kind = Kind::kScore;
    } else if ((s->recipe = recipes::Find(argv[0])) != nullptr) {
      s->kind = Kind::kRecipe;
    } else if (!ParseKind(argv[0], &s->kind)) {
      return std::string("unknown kind \"") + argv[0] + "\"";
    }
    at = 1;
  }
  if (s->kind == Kind::kScore) {
    if (argc - at < 1 || argc - at > 4) return "wants score SCORE [RATE] [CHANNELS] [BITS]";
    s->score = argv[at++];
  }
  const int left = argc - at;
  const int fixed = s->kind == Kind::kScore ? 0 : 2;
  if (left < fixed || left > fixed + 3) return "wants FREQ MS [RATE] [CHANNELS] [BITS]";
  if (fixed && !ParseInt(argv[at], 1, 100000, &s->freq)) return "FREQ is not 1..100000";
  if (fixed && !ParseInt(argv[at + 1], 1, 600000, &s->ms)) return "MS is not 1..600000";
  at += fixed;
  if (left > fixed && !ParseInt(argv[at], 100, 100000, &s->rate)) return "RATE is not 100..100000";
  if (left > fixed + 1 && !ParseInt(argv[at + 1], 1, 2, &s->channels)) return "CHANNELS is not 1 or 2";
  if (left > fixed + 2 && (!ParseInt(argv[at + 2], 8, 16, &s->bits) || (s->bits != 8 && s->bits != 16)))
    return "BITS is not 8 or 16";
  if (s->kind == Kind::kMusic && (s->ms < 30000 || s->ms > 60000)) return "music lasts 30000 to 60000 ms";
  if (s->kind == Kind::kClick && s->ms > 1000) return "a click lasts at most 1000 ms";
  return "";
}

// A deterministic noise source, so the same arguments always give the same bytes.
struct Noise {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

// One channel of the sound, as values in -1..1.
std::vector<double> Render(const Sound& s) {
  const size_t frames = static_cast<size_t>(static_cast<int64_t>(s.rate) * s.ms / 1000);
  std::vector<double> v(frames, 0.0);
  const double rate = static_cast<double>(s.rate);
  const double freq = static_cast<double>(s.freq);
  switch (s.kind) {
    case Kind::kTone:
      for (size_t i = 0; i < frames; ++i) v[i] = 16000.0 / 32768.0 * std::sin(2.0 * M_PI * freq * i / rate);
      break;
    case Kind::kClick: {
      // Noise smoothed by a one-pole filter whose pole follows FREQ, falling away fast.
      Noise noise{static_cast<uint32_t>(s.freq) * 2654435761u};
      const double a = std::exp(-2.0 * M_PI * std::min(freq, rate / 2) / rate);
      double y = 0;
      for (size_t i = 0; i < frames; ++i) {
        y = (1 - a) * noise.Next() + a * y;
        const double fall = std::exp(-6.0 * static_cast<double>(i) / std::max<size_t>(1, frames));
        v[i] = 0.8 * y * fall * (i + 1 < frames ? 1.0 : 0.0);
      }
      break;
    }
    case Kind::kJingle: {
      const double ratios[] = {1.0, 1.25, 1.5, 2.0};
      const size_t note = std::max<size_t>(1, frames / 4);
      for (size_t i = 0; i < frames; ++i) {
        const size_t n = std::min<size_t>(3, i / note);
        const double t = static_cast<double>(i - n * note) / rate;
        const double env = std::exp(-4.0 * static_cast<double>(i - n * note) / note) *
                           std::min(1.0, static_cast<double>(i - n * note) / 40.0);
        v[i] = 0.45 * env * std::sin(2.0 * M_PI * freq * ratios[n] * t);
      }
      break;
    }
    case Kind::kLoop: {
      // Whole periods of the tone and of its slow waver over the length, so the last value leads
      // smoothly into the first.
      const double cycles = std::max(1.0, std::round(freq * frames / rate));
      const double waver = std::max(1.0, std::round(static_cast<double>(s.ms) / 250.0));
      for (size_t i = 0; i < frames; ++i) {
        const double phase = static_cast<double>(i) / static_cast<double>(frames);
        v[i] = 0.35 * (0.75 + 0.25 * std::sin(2.0 * M_PI * waver * phase)) * std::sin(2.0 * M_PI * cycles * phase);
      }
      break;
    }
    case Kind::kMusic: {
      // A pentatonic tune of eighth notes at 120 beats a minute, picked by a generator seeded with FREQ,
      // over a root-and-fifth bass; every note fades in and out, so the track begins and ends in silence.
      static const double kScale[] = {1.0, 9.0 / 8, 5.0 / 4, 3.0 / 2, 5.0 / 3, 2.0};
      Noise pick{static_cast<uint32_t>(s.freq) * 40503u + 7u};
      const size_t note = static_cast<size_t>(rate / 4);
      size_t degree = 0;
      for (size_t start = 0; start + note <= frames; start += note) {
        const double r = pick.Next();
        degree = static_cast<size_t>(std::clamp<long>(static_cast<long>(degree) + (r > 0.3 ? 1 : r < -0.3 ? -1 : 0), 0, 5));
        const double melody = freq * kScale[degree];
        const bool fifthBar = ((start / note) / 8) % 2 == 1;
        const double bass = freq / 2 * (fifthBar ? 1.5 : 1.0);
        for (size_t j = 0; j < note; ++j) {
          const double t = static_cast<double>(j) / rate;
          const double env = std::min(1.0, j / 200.0) * std::min(1.0, (note - 1 - j) / 400.0);
          v[start + j] = env * (0.3 * std::sin(2.0 * M_PI * melody * t) + 0.2 * std::sin(2.0 * M_PI * bass * t));
        }
      }
      break;
    }
    case Kind::kRecipe:
      return recipes::Render(*s.recipe, freq, frames, static_cast<int>(s.rate));
    case Kind::kScore:
      break;
  }
  return v;
}

// The one loudness scale of the data set: every recipe and score is brought to the loudness of its
// class, in dB below full scale, unless its peak would then pass the ceiling, which no sample crosses.
// Music sits at one level, the cues a few dB above it so they are heard over it, the ambience (city sounds,
// weather, the job and progress loops) below it. The game's mixer adds its voices and clips the sum, so the
// scale leaves room: a cue at the ceiling over the loudest music peaks and the ambience stays below full scale
// (6 dB higher, the title town's cues over its music and a level's last cues over the fanfare clipped).
enum class Level { kNone, kMusic, kCue, kAmbience };
constexpr struct {
  double music = -26.0;
  double cue = -22.0;
  double ambience = -33.0;
  double ceiling = -7.0;
} kLevels;

void SetLevel(std::vector<double>& v, int rate, Level level) {
  if (level == Level::kNone) return;
  const double target = level == Level::kMusic ? kLevels.music : level == Level::kCue ? kLevels.cue : kLevels.ambience;
  double peak = 0;
  for (double x : v) peak = std::max(peak, std::abs(x));
  if (peak <= 0) return;
  const double gain = std::min(std::pow(10.0, (target - GatedLoudnessDb(v, rate, 1.0)) / 20.0),
                               std::pow(10.0, kLevels.ceiling / 20.0) / peak);
  for (double& x : v) x *= gain;
}

// The plain kinds (tone, click, jingle, loop, music) are test signals and keep their own levels.
Level LevelOf(const Sound& s, score::Level scoreLevel) {
  switch (s.kind) {
    case Kind::kRecipe: return s.recipe->level == recipes::Level::kCue ? Level::kCue : Level::kAmbience;
    case Kind::kScore:
      return scoreLevel == score::Level::kMusic ? Level::kMusic
             : scoreLevel == score::Level::kCue ? Level::kCue
                                                 : Level::kAmbience;
    default: return Level::kNone;
  }
}

bool ReadFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *out = text.str();
  return true;
}

bool ReadScore(const std::string& path, score::Score* s, std::string* error) {
  std::string text;
  if (!ReadFile(path, &text)) {
    *error = "cannot read " + path;
    return false;
  }
  if (!score::Parse(text, s, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

// The score's sound from FluidSynth's rendering: mono, a loop's one pass with its tail wrapped round, or a cue
// cut where it has fallen 46 dB below its peak (half a second after its last bar at most), dying away there.
bool ScoreSound(const Sound& s, const score::Score& sc, const std::string& raw, std::vector<double>* out,
                std::string* error) {
  std::string bytes;
  if (!ReadFile(raw, &bytes)) {
    *error = "cannot read " + raw;
    return false;
  }
  const size_t frames = bytes.size() / 8;
  std::vector<double> mono(frames);
  for (size_t i = 0; i < frames; ++i) {
    float lr[2];
    std::memcpy(lr, bytes.data() + 8 * i, 8);
    mono[i] = 0.5 * (static_cast<double>(lr[0]) + static_cast<double>(lr[1]));
  }
  const size_t pass = static_cast<size_t>(score::PassFrames(sc, static_cast<int>(s.rate)));
  if (sc.loop) {
    // The tail after the last bar line (releases, reverb) is wrapped onto the start, where it sounds when
    // the track repeats: the last sample then leads into the first as it did in the rendering.
    if (pass == 0 || frames < pass) {
      *error = raw + " holds less than one pass of the score";
      return false;
    }
    out->assign(mono.begin(), mono.begin() + static_cast<std::ptrdiff_t>(pass));
    for (size_t i = pass; i < frames; ++i) (*out)[(i - pass) % pass] += mono[i];
    return true;
  }
  // The ring of the last notes may outlast the score by half a second at most.
  double peak = 0;
  for (double x : mono) peak = std::max(peak, std::abs(x));
  size_t end = std::min(frames, pass + static_cast<size_t>(s.rate) / 2);
  while (end > 1 && std::abs(mono[end - 1]) < peak / 200) --end;
  // The ring still sounding at the cut dies away over its last 125 ms, along a half cosine, rather than stop.
  const size_t fade = std::min<size_t>(end, static_cast<size_t>(s.rate) / 8);
  mono.resize(end);
  for (size_t i = 0; i < fade; ++i)
    mono[end - 1 - i] *= 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(i) / static_cast<double>(fade));
  if (mono.empty()) {
    *error = raw + " is silent";
    return false;
  }
  *out = std::move(mono);
  return true;
}

bool WriteSound(const char* path, const Sound& s, const char* rendered) {
  std::vector<double> mono;
  score::Level scoreLevel = score::Level::kMusic;
  if (s.kind == Kind::kScore) {
    score::Score sc;
    std::string error;
    if (!rendered) error = "a score needs --rendered RAW (see tools/tonegen/ToneGen.cpp)";
    if (error.empty() && ReadScore(s.score, &sc, &error)) ScoreSound(s, sc, rendered, &mono, &error);
    if (!error.empty()) {
      std::fprintf(stderr, "tonegen: %s\n", error.c_str());
      return false;
    }
    scoreLevel = sc.level;
  } else {
    mono = Render(s);
  }
  SetLevel(mono, static_cast<int>(s.rate), LevelOf(s, scoreLevel));
  std::vector<int16_t> samples(mono.size() * s.channels);
  for (size_t i = 0; i < mono.size(); ++i) {
    // A tone keeps the exact values of the tool's first form (16000 × sine).
    const double scale = s.kind == Kind::kTone ? 32768.0 : 32767.0;
    const int16_t value = static_cast<int16_t>(std::lrint(std::clamp(mono[i], -1.0, 1.0) * scale));
    for (long c = 0; c < s.channels; ++c) samples[i * s.channels + c] = value;
  }
  std::vector<uint8_t> file;
  if (EndsWithOgg(path)) {
    if (!OggFile(samples, static_cast<int>(s.channels), static_cast<int>(s.rate), &file)) {
      std::fprintf(stderr, "tonegen: the encoder refused %ld Hz with %ld channels\n", s.rate, s.channels);
      return false;
    }
  } else {
    file = WaveFile(samples, static_cast<int>(s.channels), static_cast<int>(s.rate), static_cast<int>(s.bits));
  }
  FILE* out = std::fopen(path, "wb");
  if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "tonegen: cannot write %s\n", path);
    return false;
  }
  return true;
}

// A manifest's score NAME: scores/NAME.txt beside the manifest.
std::string ScorePath(const std::string& manifest, const std::string& name) {
  const size_t slash = manifest.rfind('/');
  return (slash == std::string::npos ? std::string() : manifest.substr(0, slash + 1)) + "scores/" + name + ".txt";
}

// The manifest's tone lines: "tone PATH [KIND] FREQ MS [RATE] [CHANNELS] [BITS] [dormant]".
int CheckManifest(const char* path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "tonegen: cannot read %s\n", path);
    return 1;
  }
  std::string line;
  int number = 0, bad = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty() || w[0][0] == '#') continue;
    std::string problem;
    if (w[0] == "tone") {
      if (w.size() > 2 && w.back() == "dormant") w.pop_back();
      if (w.size() < 2) {
        problem = "no path";
      } else {
        std::vector<const char*> args;
        for (size_t i = 2; i < w.size(); ++i) args.push_back(w[i].c_str());
        Sound s;
        problem = ParseArgs(static_cast<int>(args.size()), args.data(), &s);
        if (problem.empty() && s.kind == Kind::kScore) {
          score::Score sc;
          if (!ReadScore(ScorePath(path, s.score), &sc, &problem)) problem = "the score: " + problem;
        }
        const std::string ext = w[1].size() > 4 ? w[1].substr(w[1].size() - 4) : "";
        if (problem.empty() && ext != ".WAV" && ext != ".OGG") problem = "the path ends in neither .WAV nor .OGG";
      }
    } else if (w[0] != "image" && w[0] != "optional") {
      problem = "unknown verb \"" + w[0] + "\"";
    }
    if (!problem.empty()) {
      std::fprintf(stderr, "%s:%d: %s: %s\n", path, number, problem.c_str(), line.c_str());
      ++bad;
    }
  }
  return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return CheckManifest(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "--midi") == 0) {
    score::Score sc;
    std::string error;
    if (!ReadScore(argv[2], &sc, &error)) {
      std::fprintf(stderr, "tonegen: %s\n", error.c_str());
      return 1;
    }
    const std::vector<uint8_t> midi = score::ToMidi(sc);
    FILE* out = std::fopen(argv[3], "wb");
    if (!out || std::fwrite(midi.data(), 1, midi.size(), out) != midi.size() || std::fclose(out) != 0) {
      std::fprintf(stderr, "tonegen: cannot write %s\n", argv[3]);
      return 1;
    }
    return 0;
  }
  const char* rendered = nullptr;
  if (argc > 3 && std::strcmp(argv[argc - 2], "--rendered") == 0) {
    rendered = argv[argc - 1];
    argc -= 2;
  }
  Sound s;
  const std::string problem = argc < 2 ? "no output" : ParseArgs(argc - 2, argv + 2, &s);
  if (!problem.empty()) {
    std::fprintf(stderr,
                 "tonegen: %s\nusage: tonegen OUT [KIND] FREQ MS [RATE] [CHANNELS] [BITS]\n"
                 "       KIND is tone (default), click, jingle, loop, music or a recipe\n"
                 "       tonegen OUT score SCORE [RATE] [CHANNELS] [BITS] --rendered RAW\n"
                 "       tonegen --midi SCORE OUT.mid\n"
                 "       tonegen --check MANIFEST\n",
                 problem.c_str());
    return 2;
  }
  return WriteSound(argv[1], s, rendered) ? 0 : 1;
}
