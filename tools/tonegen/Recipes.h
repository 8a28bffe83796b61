// Sound effects and ambient loops synthesised from envelopes, pitch glides, filtered noise and inharmonic
// partials: one recipe a kind of sound (a hammer, a coin, rain), pitched by FREQ and lasting MS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace recipes {

// Where a recipe's sound sits on the loudness scale (tools/tonegen/ToneGen.cpp holds the scale).
enum class Level { kCue, kAmbience };

struct Recipe {
  const char* name;
  bool loop;  // renders a whole period: the last sample leads into the first
  Level level;
  void (*render)(class Canvas& c);
};

// The recipe of that name, or null.
const Recipe* Find(const char* name);

// Renders `frames` samples (-1..1, before levelling) of the recipe at `rate`, pitched by `freq`.
std::vector<double> Render(const Recipe& r, double freq, size_t frames, int rate);

// A buffer the recipes draw into. A loop is drawn over two periods, every event twice (one period apart)
// and every noise source periodic, and the second period is kept: the tails of the first period's events
// run on into its start, so the last sample leads into the first.
class Canvas {
public:
  Canvas(double freq, size_t frames, int rate, bool loop, uint32_t seed);

  double freq() const { return m_freq; }
  double seconds() const { return static_cast<double>(m_period) / m_rate; }  // one period
  bool loop() const { return m_loop; }

  // A uniform number in [0, 1) from the recipe's own sequence.
  double Random();

  // Partials of a glide from f0 to f1 Hz (exponential) over `dur` seconds starting at `at`: amplitude amp,
  // linear attack, exponential decay with time constant `decay` (0: none), a release dying away at the end.
  // `shape`: 0 sine, 1 hollow (odd partials), 2 bright (all partials), 3 soft (odd partials falling fast).
  void Tone(double at, double dur, double f0, double f1, double amp, double attack, double decay, int shape = 0,
            double vibratoHz = 0, double vibratoDepth = 0);
  // White noise high-passed at `lo` Hz and low-passed (two poles, resonance q 0.5..8) at a cut-off gliding from
  // hi0 to hi1 Hz, with the same envelope as Tone.
  void Noise(double at, double dur, double amp, double attack, double decay, double lo, double hi0, double hi1,
             double q = 0.7);
  // A held tone over the whole sound, rounded to whole cycles a period so that a loop meets itself.
  void Drone(double f, double amp, int shape);
  // A struck bar or bell: inharmonic partials, the higher ones dying sooner.
  void Bell(double at, double f, double amp, double decay);
  // A thump: a sine falling fast from 2.5 f to f, with a click of noise on top.
  void Thump(double at, double f, double amp, double decay);
  // A continuous bed of filtered noise over the whole sound, its loudness swaying `sways` times a period
  // (whole numbers keep a loop seamless) by `depth` (0..1).
  void Bed(double amp, double lo, double hi, double q, int sways, double depth);
  // Multiplies the whole sound by a fade-in and fade-out of the given lengths (not for loops).
  void Fade(double in, double out);
  // Lets the whole sound die away over its last `length` seconds along a half cosine (not for loops).
  void FadeOut(double length);

  std::vector<double> Take() const;

private:
  double White(size_t i);
  void AddEvent(double at, size_t length, const std::vector<double>& samples);

  double m_freq;
  size_t m_period;
  int m_rate;
  bool m_loop;
  uint32_t m_state;
  std::vector<double> m_noise;  // a loop's noise: one period, read around
  uint32_t m_noiseState;
  std::vector<double> m_v;
};

}  // namespace recipes
