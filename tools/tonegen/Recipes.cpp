/*
 * Turns named recipes into sample buffers: each recipe is a function that draws tones, noise
 * bursts, bells, thumps, drones and noise beds onto a Canvas at times scaled to the sound's length
 * and base frequency. Render seeds the Canvas from a hash of the recipe's name and frequency, so
 * the same name and frequency always give the same samples, and Random draws the recipe's own
 * timing and pitch choices from that seed. A loop's Canvas holds two periods and every event is
 * written at its time and again one period later. Take keeps only the second period, so whatever
 * overruns the period's end wraps into its start. Cues get a final fade; loops never do.
 */
#include "tools/tonegen/Recipes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace recipes {
namespace {

constexpr double kTwoPi = 2.0 * M_PI;

// A two-pole state-variable filter (the trapezoidal form, stable at every cut-off).
struct Svf {
  // Integrator states carried from sample to sample; each call to Noise or Bed makes its own Svf,
  // so streams never share filter memory.
  double ic1 = 0, ic2 = 0;
  double Low(double x, double cutoff, double q, double rate) {
    // The cut-off is clamped to 10 Hz through 0.45 of the rate, which keeps tan finite: at 44100
    // Hz the highest is 19845 Hz, giving g ≈ 6.31.
    const double g = std::tan(M_PI * std::clamp(cutoff, 10.0, 0.45 * rate) / rate);
    // k is the damping. A smaller q gives a larger k, and so a flatter peak at the cut-off.
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    // v2 is the low-pass output; the band- and high-pass outputs of the same structure are not
    // used.
    return v2;
  }
};

// A one-pole high-pass. A steady input decays toward zero, and only changes in x pass. With a
// cut-off of 100 Hz at 44100 Hz, a ≈ 0.986.
struct HighPass {
  double y = 0, last = 0;
  double Run(double x, double cutoff, double rate) {
    const double a = 1.0 / (1.0 + kTwoPi * cutoff / rate);
    y = a * (y + x - last);
    last = x;
    return y;
  }
};

// How long a sound takes to die away at its end, along a half cosine: long enough that a spectrogram shows
// it fading rather than stopping (a release of a few milliseconds cuts whatever is still sounding).
constexpr double kRelease = 0.03;

// Falls from 1 to 0 over the last `release` seconds of `dur`, smoothly at both ends.
double Release(double t, double dur, double release) {
  // Before the release starts, or when there is no release, the gain stays at 1.
  if (release <= 0 || t <= dur - release) return 1.0;
  // left runs from 1, where the release begins, down to 0 at dur. It is clamped at 0 for any t
  // past the end.
  const double left = std::max(0.0, (dur - t) / release);
  // Raised cosine: left 1 gives 1, left 0.5 gives 0.5, left 0 gives 0, with zero slope at both
  // ends.
  return 0.5 - 0.5 * std::cos(M_PI * left);
}

// A linear rise over `attack`, then exponential decay with time constant `decay` counted from the
// attack's end. A decay of 0 holds at full level. The result is multiplied by a release of 30 ms,
// or a quarter of dur when that is shorter: dur 0.08 gives a 20 ms release.
double Envelope(double t, double dur, double attack, double decay) {
  double e = attack > 0 && t < attack ? t / attack : 1.0;
  if (decay > 0 && t > attack) e *= std::exp(-(t - attack) / decay);
  return e * Release(t, dur, std::min(kRelease, dur / 4));
}

// Partial amplitudes of each shape (index 0 is the fundamental).
std::vector<double> Partials(int shape) {
  switch (shape) {
    // Shape 1 has odd partials at 1/n, shape 2 all partials at 1/n, and shape 3 odd partials at
    // 1/n². Zero entries are skipped by Tone and Drone, which play only positive amplitudes.
    case 1: return {1, 0, 1.0 / 3, 0, 1.0 / 5, 0, 1.0 / 7, 0, 1.0 / 9};
    case 2: return {1, 0.5, 1.0 / 3, 0.25, 0.2, 1.0 / 6, 1.0 / 7, 0.125, 1.0 / 9, 0.1};
    case 3: return {1, 0, 1.0 / 9, 0, 1.0 / 25, 0, 1.0 / 49};
    default: return {1};
  }
}

// The ratios of a major pentatonic scale over two octaves: sparkles and bird songs pick from it.
const double kPentatonic[] = {1.0, 9.0 / 8, 5.0 / 4, 3.0 / 2, 5.0 / 3, 2.0, 9.0 / 4, 5.0 / 2, 3.0, 10.0 / 3};

// --- Cues -------------------------------------------------------------------------------------------

// A bubble's pop: the pitch leaps up within a few milliseconds and the ring dies fast.
void Pop(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // The glide lasts at most 35 ms, and the ring starts at 30 ms so the two overlap. When T is
  // under 30 ms, the ring's duration is not positive and Tone draws nothing.
  c.Tone(0, std::min(T, 0.035), f, 2.4 * f, 0.8, 0.002, 0.03);
  c.Tone(0.03, T - 0.03, 2.4 * f, 2.3 * f, 0.35, 0.001, T / 6);
  // A 12 ms burst of band-limited noise for the pop's click.
  c.Noise(0, 0.012, 0.15, 0.0005, 0.003, 1000, 6000, 6000);
}

void Drop(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // Pop turned over: the pitch glides down from 2f to 0.8f instead of up.
  c.Tone(0, std::min(T, 0.035), 2.0 * f, 0.8 * f, 0.8, 0.002, 0.03);
  c.Tone(0.03, T - 0.03, 0.8 * f, 0.75 * f, 0.3, 0.001, T / 6);
  c.Noise(0, 0.01, 0.1, 0.0005, 0.003, 800, 4000, 4000);
}

void Blip(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // Shape 3 keeps the blip soft. A quieter octave partial glides in step with it.
  c.Tone(0, T, f, 1.12 * f, 0.5, 0.004, T / 3, 3);
  c.Tone(0, T, 2 * f, 2.24 * f, 0.12, 0.004, T / 4);
}

void Tick(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // The noise's low-pass cut-off starts at 2f and falls to f, with q 2 for a resonant click.
  c.Noise(0, T, 0.7, 0.0003, T / 6, 600, 2 * f, f, 2.0);
  c.Tone(0, T, f, 0.97 * f, 0.35, 0.0005, T / 5);
}

void Buzz(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // Two close tones beating against each other: the sound of "no".
  c.Tone(0, T, f, 0.96 * f, 0.45, 0.004, T * 1.5, 2, 28, 0.01);
  c.Tone(0, T, 1.06 * f, 1.02 * f, 0.3, 0.004, T * 1.5, 2, 28, 0.01);
  // Ramps in and out over 40 ms, or a quarter of T when shorter, so the beating pair starts and
  // stops without a click.
  c.Fade(0, std::min(0.04, T / 4));
}

void Thud(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // The thump carries the body. The short low noise adds the impact of the hit.
  c.Thump(0, f, 1.0, T / 3);
  c.Noise(0, std::min(T, 0.06), 0.2, 0.001, 0.015, 100, 1500, 400);
}

void Knock(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // Both tones decay within tens of milliseconds whatever T is. The upper tone sits at an
  // inharmonic 2.7 times f, as a struck body's partial would.
  c.Tone(0, T, f, 0.98 * f, 0.6, 0.0005, 0.018);
  c.Tone(0, T, 2.7 * f, 2.65 * f, 0.3, 0.0005, 0.008);
  c.Noise(0, 0.01, 0.3, 0.0002, 0.003, 500, 5000, 3000);
}

void Gavel(Canvas& c) {
  const double f = c.freq();
  // Two strikes 0.16 s apart with fixed lengths, so the gavel's timing ignores T.
  for (double at : {0.0, 0.16}) {
    c.Tone(at, 0.15, f, 0.97 * f, 0.7, 0.0005, 0.025);
    c.Tone(at, 0.1, 2.4 * f, 2.3 * f, 0.3, 0.0005, 0.01);
    c.Noise(at, 0.02, 0.4, 0.0002, 0.005, 300, 4000, 2000);
  }
}

void Bell(Canvas& c) { c.Bell(0, c.freq(), 1.0, c.seconds() / 3); }

void DingDong(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Bell(0, f, 1.0, T / 3);
  // The second bell starts at 0.4 T, at 4/5 of the first bell's pitch.
  c.Bell(T * 0.4, f * 0.8, 1.0, T / 3);
}

void Whoosh(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // A long attack of 0.6 T makes the noise swell while its cut-off sweeps up from f to 6f. Swish
  // does the reverse: a short attack and a cut-off sweeping down.
  c.Noise(0, T, 1.0, T * 0.6, T * 0.15, 150, f, 6 * f, 1.4);
}

void Swish(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Noise(0, T, 1.0, T * 0.25, T * 0.3, 150, 6 * f, f, 1.4);
}

void Rise(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // Shape 3 glides up to 3f with a 7 Hz, 1% vibrato. Noise with a rising cut-off swells
  // underneath.
  c.Tone(0, T, f, 3 * f, 0.5, T * 0.3, 0, 3, 7, 0.01);
  c.Noise(0, T, 0.25, T * 0.7, 0, 300, 2 * f, 10 * f, 1.2);
  c.Fade(0, T * 0.25);
}

void Fall(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Tone(0, T, 2.2 * f, 0.7 * f, 0.6, 0.02, T, 0, 6, 0.015);
  c.Noise(0, T, 0.12, T * 0.3, T / 2, 400, 3000, 1500, 1.0);
}

void Sparkle(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  const int n = 7;
  for (int i = 0; i < n; ++i) {
    // Seven bells spread over the first 55% of T, each shifted by up to 10 ms. Their pitches are
    // the first seven pentatonic ratios.
    const double at = T * 0.55 * i / n + 0.01 * c.Random();
    c.Bell(at, f * kPentatonic[i % 10], 0.45, 0.09);
  }
  c.Noise(0, T, 0.08, T * 0.3, T / 3, 5000, 11000, 11000, 0.7);
}

void Gloom(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Tone(0, T, f, 0.7 * f, 0.5, 0.01, T / 2, 1, 5, 0.03);
  c.Tone(0, T, 1.2 * f, 0.84 * f, 0.3, 0.01, T / 2, 3, 5, 0.03);
}

void Coin(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // The second note starts at 70 ms, a fourth above (4/3). For T of 70 ms or less, its duration is
  // not positive and it is dropped.
  c.Tone(0, 0.07, f, f, 0.45, 0.001, 0.05, 1);
  c.Tone(0.07, T - 0.07, 4.0 / 3 * f, 4.0 / 3 * f, 0.45, 0.001, T / 3, 1);
  c.Bell(0.07, 2 * f, 0.15, T / 4);
}

void Coins(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  const int n = 6;
  for (int i = 0; i < n; ++i) {
    const double at = T * 0.7 * i / n + 0.02 * c.Random();
    const double pitch = f * (1.0 + 0.6 * c.Random());
    // Coin i's level falls by 8% per coin: the sixth plays at 0.6 of 0.4.
    c.Bell(at, pitch, 0.4 * (1.0 - 0.08 * i), 0.05);
    c.Tone(at, 0.04, 1.5 * pitch, 1.5 * pitch, 0.15, 0.0005, 0.01, 1);
  }
}

void Register(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Noise(0, 0.06, 0.5, 0.001, 0.02, 400, 5000, 2500, 1.5);
  c.Thump(0.03, 140, 0.3, 0.03);
  // Three bells at ratios 1, 1.25 and 1.5 (a major triad) ring together after the drawer's clunk.
  for (double ratio : {1.0, 1.25, 1.5}) c.Bell(0.07, f * ratio, 0.45, T / 3);
}

void Stamp(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Thump(0, f, 0.8, 0.05);
  c.Noise(0, std::min(T, 0.09), 0.4, 0.001, 0.02, 500, 4000, 2000);
}

void Horn(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // Two blasts of 0.4 T at 0 and 0.55 T. A decay of 0 holds each at full level until its release.
  for (double at : {0.0, T * 0.55}) {
    c.Tone(at, T * 0.4, f, f, 0.4, 0.01, 0, 1);
    c.Tone(at, T * 0.4, 1.26 * f, 1.26 * f, 0.3, 0.01, 0, 1);
  }
}

void Siren(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Tone(0, T / 2, f, 1.4 * f, 0.5, 0.01, 0, 3);
  c.Tone(T / 2, T / 2, 1.4 * f, f, 0.5, 0.005, T / 2, 3);
}

void Beeps(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // Three beeps, each T/6 long, at 0, T/3 and 2T/3.
  for (int i = 0; i < 3; ++i) c.Tone(T * i / 3, T / 6, f, f, 0.4, 0.002, 0, 1);
}

void Boom(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Thump(0, f, 1.0, T / 3);
  // Noise with a wide band whose cut-off falls from 20f to 4f, under the thump.
  c.Noise(0, T, 0.8, 0.002, T / 4, 30, 20 * f, 4 * f, 0.8);
}

void Burst(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Thump(0, 70, 0.6, 0.08);
  c.Noise(0, T * 0.5, 0.5, 0.002, 0.06, 60, 3000, 600, 0.8);
  // Crackles, denser and brighter as FREQ rises.
  const int n = static_cast<int>(f / 20);
  for (int i = 0; i < n; ++i) {
    const double at = 0.05 + (T - 0.1) * c.Random();
    c.Noise(at, 0.006, 0.5 * (1.0 - at / T), 0.0002, 0.002, 1500, f * 6, f * 6, 1.5);
  }
}

void Launch(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Tone(0, T, f, 2.4 * f, 0.35, T * 0.2, 0, 0, 9, 0.01);
  c.Noise(0, T, 0.5, 0.01, T / 2, 1500, 5000, 9000, 0.7);
}

void Crash(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Thump(0, 80, 0.7, 0.06);
  c.Noise(0, T, 0.8, 0.001, T / 5, 100, 8000, 2000, 0.7);
  for (int i = 0; i < 12; ++i) {
    const double at = T * 0.8 * c.Random();
    const double pitch = f * (0.3 + 1.5 * c.Random());
    // Twelve fragments at random times in the first 80% of T, with pitches from 0.3f to 1.8f.
    // Later fragments are quieter.
    c.Tone(at, 0.06, pitch, 0.95 * pitch, 0.35 * (1.0 - at / T), 0.0005, 0.015, 2);
  }
}

void Thunder(Canvas& c) {
  const double T = c.seconds();
  // The crack's hiss runs on until its decay has taken it below hearing, under the rumble.
  c.Noise(0, std::min(T, 0.45), 1.0, 0.001, 0.05, 500, 9000, 3000, 0.7);
  c.Thump(0.02, 45, 0.7, 0.15);
  // The rumble is noise below 300 Hz falling to 120 Hz, with an 80 ms swell and a long decay.
  c.Noise(0.03, T - 0.03, 0.9, 0.08, T / 3, 20, 300, 120, 0.8);
}

void Bloom(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Tone(0, 0.05, f / 2, f, 0.4, 0.002, 0.02);
  // kPentatonic indexes 1, 3 and 5 give ratios 9/8, 3/2 and 2, struck 50 ms apart.
  for (int i = 0; i < 3; ++i) c.Bell(0.04 + 0.05 * i, f * kPentatonic[2 * i + 1], 0.45, T / 4);
}

void Unchime(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // An attack of 0.8 T makes both partials swell and then stop: a chime turned round.
  c.Tone(0, T, f, 0.94 * f, 0.5, T * 0.8, 0.05);
  c.Tone(0, T, 2.76 * f, 2.6 * f, 0.2, T * 0.8, 0.04);
}

void Hello(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Tone(0, T * 0.45, f, 1.05 * f, 0.5, 0.005, T / 4, 3);
  c.Tone(T * 0.5, T * 0.5, 1.5 * f, 1.55 * f, 0.5, 0.005, T / 4, 3);
}

void Bye(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Tone(0, T * 0.45, 1.5 * f, 1.45 * f, 0.5, 0.005, T / 4, 3);
  c.Tone(T * 0.5, T * 0.5, f, 0.95 * f, 0.5, 0.005, T / 4, 3);
}

void UhOh(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Tone(0, T * 0.42, 1.19 * f, 1.19 * f, 0.5, 0.01, T / 3, 3, 5, 0.01);
  c.Tone(T * 0.48, T * 0.52, f, 0.96 * f, 0.5, 0.01, T / 3, 3, 5, 0.01);
}

void Flap(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  for (int i = 0; i < 6; ++i) {
    // Six gusts at T·i/6.5, so the last starts before 0.8 T. Each gust is 12% weaker than the one
    // before.
    const double at = T * i / 6.5;
    c.Noise(at, T / 5, 0.8 * (1.0 - 0.12 * i), T / 30, T / 14, 200, f * 1.5, f, 1.2);
  }
}

void Boing(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Tone(0, T, 0.8 * f, 1.25 * f, 0.6, 0.002, T / 3, 0, 14, 0.2);
}

void Whistle(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Tone(0, T, f, 1.5 * f, 0.5, 0.02, 0, 0, 6, 0.01);
  c.Noise(0, T, 0.06, 0.02, 0, 3000, 9000, 9000, 0.7);
  c.Fade(0, T * 0.3);
}

void Paper(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  for (int i = 0; i < 9; ++i) {
    const double at = T * 0.8 * c.Random();
    c.Noise(at, 0.03 + 0.03 * c.Random(), 0.5, 0.002, 0.015, 1200, f * 3, f * 2, 2.0);
  }
}

// Keys on a keyboard: each a soft knock with a little click on top.
void Typing(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // Strikes come every 45–75 ms and stop 40 ms before the end, so the last key's knock fits inside
  // T.
  for (double at = 0; at < T - 0.04; at += 0.045 + 0.03 * c.Random()) {
    c.Tone(at, 0.04, f / 6 * (1 + 0.2 * c.Random()), f / 7, 0.5, 0.001, 0.012);
    c.Noise(at, 0.02, 0.25, 0.001, 0.005, 800, 5000, 3000, 1.0);
  }
}

void Confetti(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Noise(0, 0.05, 0.9, 0.0005, 0.012, 300, 7000, 2500, 1.0);
  c.Thump(0, 180, 0.5, 0.02);
  for (int i = 0; i < 50; ++i) {
    const double at = 0.04 + (T - 0.08) * c.Random();
    c.Noise(at, 0.005, 0.35 * (1.0 - at / T), 0.0002, 0.0015, 2000, 9000, 9000, 1.5);
  }
  // (i·3) % 10 takes pentatonic entries 0, 3, 6, 9 and 2: ratios 1, 3/2, 9/4, 10/3 and 5/4.
  for (int i = 0; i < 5; ++i) c.Bell(0.05 + 0.08 * i, f * kPentatonic[(i * 3) % 10], 0.2, 0.08);
}

// --- Loops (two periods drawn, the second kept) ------------------------------------------------------

// Calls hit(at) for `n` evenly spaced beats of the period, each nudged a little by the recipe's sequence.
template <typename F>
void Beats(Canvas& c, int n, double nudge, F hit) {
  // Beat i lands at T·(i + nudge·r)/n, with r in [0, 1). For example, n 4 and nudge 0.1 put beat 2
  // in [0.5 T, 0.525 T).
  for (int i = 0; i < n; ++i) hit(i, c.seconds() * (i + nudge * c.Random()) / n);
}

void Hammer(Canvas& c) {
  const double f = c.freq();
  Beats(c, 4, 0.1, [&](int i, double at) {
    // Even beats are accented and odd beats play at 60% of the level.
    const double amp = i % 2 == 0 ? 1.0 : 0.6;
    c.Tone(at, 0.3, 2 * f, 1.97 * f, 0.35 * amp, 0.0005, 0.05, 2);
    c.Tone(at, 0.3, 5.4 * f, 5.3 * f, 0.12 * amp, 0.0005, 0.03);
    c.Thump(at, 110, 0.5 * amp, 0.03);
  });
}

void Drill(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  for (double at : {0.0, T * 0.5}) {
    c.Tone(at, T * 0.38, f, 1.12 * f, 0.3, 0.04, 0, 2, 45, 0.01);
    c.Noise(at, T * 0.38, 0.2, 0.04, 0, 2000, 5000, 5000, 3.0);
  }
}

void Saw(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  Beats(c, 4, 0.0, [&](int i, double at) {
    c.Noise(at, T / 4.4, 0.7, T / 10, 0, 700, 4000 + 800 * (i % 2), 2500, 2.5);
    // Odd strokes start 6% sharp and glide back to f. Their noise is brighter by 800 Hz.
    c.Tone(at, T / 4.4, f * (i % 2 ? 1.06 : 1.0), f, 0.1, T / 10, 0, 2);
  });
  c.Thump(0, 120, 0.4, 0.03);
  c.Tone(0, 0.25, 2 * f * 3, 2 * f * 3, 0.15, 0.0005, 0.04, 2);
}

void Rubble(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // A low rumbling bed under sixteen random clatters placed anywhere in the period. The loop's
  // copying wraps any clatter that overruns the end.
  c.Bed(0.4, 30, 400, 0.7, 2, 0.5);
  for (int i = 0; i < 16; ++i) {
    const double at = T * c.Random();
    const double pitch = f * (0.5 + 2.0 * c.Random());
    c.Tone(at, 0.08, pitch, 0.9 * pitch, 0.25, 0.0005, 0.02, 2);
    c.Noise(at, 0.05, 0.25, 0.001, 0.015, 200, 3000, 1000, 1.0);
  }
}

void Clipboard(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  for (int i = 0; i < 3; ++i) c.Noise(T * (0.05 + 0.22 * i), T * 0.12, 0.45, 0.01, 0, 2500, f * 20, f * 16, 2.5);
  c.Tone(T * 0.75, 0.05, f * 8, f * 8, 0.3, 0.0005, 0.01, 1);
  c.Noise(T * 0.75, 0.015, 0.4, 0.0003, 0.004, 1000, 6000, 6000, 1.0);
}

void Brush(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  for (double at : {0.0, T * 0.5}) c.Noise(at, T * 0.45, 0.8, T * 0.15, T * 0.2, 300, f * 9, f * 7, 0.7);
}

void Dig(Canvas& c) {
  const double T = c.seconds();
  for (double at : {0.0, T * 0.5}) {
    for (int k = 0; k < 10; ++k)
      c.Noise(at + 0.012 * k, 0.03, 0.5 * (1.0 - 0.07 * k), 0.001, 0.01, 200, 1800, 900, 1.2);
    c.Thump(at + T * 0.25, 85, 0.5, 0.05);
    c.Noise(at + T * 0.25, 0.15, 0.25, 0.005, 0.05, 100, 1200, 500, 0.7);
  }
}

void Steps(Canvas& c) {
  const double f = c.freq();
  Beats(c, 4, 0.05, [&](int i, double at) {
    c.Thump(at, f * (i % 2 ? 0.9 : 1.0), 0.5, 0.03);
    c.Noise(at, 0.07, 0.3, 0.002, 0.02, 300, 2500, 800, 0.8);
  });
}

void Sand(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  Beats(c, 4, 0.0, [&](int i, double at) {
    c.Noise(at, T / 4, 0.6, T / 10, 0, 1500, f * 20 + 1500 * (i % 2), f * 20, 1.0);
  });
}

void Water(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Bed(0.6, 200, 3000, 0.8, 3, 0.3);
  // Thirty drops a second: T = 2 gives 60. Each drop is a short upward chirp of 1f–3f.
  const int n = static_cast<int>(30 * T);
  for (int i = 0; i < n; ++i) {
    const double at = T * c.Random();
    const double pitch = f * (1.0 + 2.0 * c.Random());
    c.Tone(at, 0.03, pitch, 1.8 * pitch, 0.12, 0.002, 0.01);
  }
}

void Hum(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // Drones are whole cycles per period, so the hum joins itself. Six random crackles ride on top.
  c.Drone(f, 0.35, 2);
  c.Drone(2 * f, 0.15, 1);
  for (int i = 0; i < 6; ++i) c.Noise(T * c.Random(), 0.02, 0.3, 0.0005, 0.005, 2000, 9000, 9000, 1.0);
}

void SirenLoop(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Tone(0, T / 2, 1.33 * f, 1.33 * f, 0.4, 0.03, 0, 3);
  c.Tone(T / 2, T / 2, f, f, 0.4, 0.03, 0, 3);
}

void Claps(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  Beats(c, 4, 0.0, [&](int i, double at) {
    for (int k = 0; k < 3; ++k) c.Noise(at + 0.008 * k, 0.03, 0.5, 0.0005, 0.008, 800, 3000, 2500, 1.5);
    if (i == 0) c.Tone(at + T / 8, T / 8, 4 * f, 4.3 * f, 0.15, 0.01, 0, 0, 20, 0.02);
  });
}

void Engine(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  // About 24 firings a second, rounded to a whole count so they fill the period evenly: T = 1.5
  // gives 36.
  const int n = static_cast<int>(std::round(T * 24));
  for (int i = 0; i < n; ++i) c.Tone(T * i / n, 0.06, f * 1.2, f, 0.45, 0.002, 0.02, 2);
  c.Bed(0.3, 60, 1500, 0.7, 2, 0.3);  // the diesel's clatter over its thump
}

void Pencil(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  for (int i = 0; i < 6; ++i) {
    const double at = T * (i + 0.3 * c.Random()) / 6;
    c.Noise(at, T / 9 * (0.5 + c.Random()), 0.45, 0.005, 0, 2000, f * 25, f * 20, 1.5);
  }
  // A fixed 1800 Hz tap at the start, whatever f is.
  c.Tone(0, 0.03, 1800, 1800, 0.2, 0.0005, 0.006, 1);
}

void Chirp(Canvas& c, double at, double f) {
  // A bird's phrase: two to four quick glides.
  const int n = 2 + static_cast<int>(3 * c.Random());
  for (int k = 0; k < n; ++k) {
    const double start = f * (0.9 + 0.3 * c.Random());
    c.Tone(at + 0.09 * k, 0.06, start, start * (1.2 + 0.4 * c.Random()), 0.25, 0.004, 0.025);
  }
}

void Birds(Canvas& c, int phrases, double lo, double hi, double bedLo, double bedHi, double bedAmp) {
  const double f = c.freq(), T = c.seconds();
  c.Bed(bedAmp, bedLo, bedHi, 0.7, 3, 0.4);
  for (int i = 0; i < phrases; ++i) {
    // Phrases are spread over T − 0.5 s, each shifted by up to 0.8 of its slot.
    const double at = (T - 0.5) * (i + 0.8 * c.Random()) / phrases;
    Chirp(c, at, f * (lo + (hi - lo) * c.Random()));
  }
}

void Park(Canvas& c) { Birds(c, 14, 0.7, 1.3, 1500, 6000, 0.08); }      // birds over rustling leaves
void Suburb(Canvas& c) { Birds(c, 8, 0.8, 1.1, 60, 400, 0.25); }        // fewer birds, a distant road
void Country(Canvas& c) {
  Birds(c, 20, 0.5, 1.6, 2000, 5000, 0.04);  // many birds over a faint high air
}

void Crickets(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Bed(0.12, 80, 600, 0.7, 1, 0.3);
  // Two voices 7% apart in pitch and chirp rate. Each chirp is three 20 ms pulses 35 ms apart.
  for (double voice : {1.0, 1.07}) {
    const int chirps = static_cast<int>(std::round(T * 1.8 * voice));
    for (int i = 0; i < chirps; ++i)
      for (int k = 0; k < 3; ++k) c.Tone(T * i / chirps + 0.035 * k, 0.02, f * voice, f * voice, 0.3, 0.003, 0);
  }
}

void Wind(Canvas& c) {
  // Two beds with different bands, sway counts and depths, so their swells do not line up.
  c.Bed(0.8, 80, 700, 1.5, 2, 0.6);
  c.Bed(0.25, 900, 2200, 5.0, 3, 0.8);
}

void Rain(Canvas& c) {
  const double f = c.freq(), T = c.seconds();
  c.Bed(0.35, 400, 6000, 0.7, 1, 0.1);
  // 250 tiny drops a second over a steady bed, plus about three pitched drips a second.
  const int n = static_cast<int>(250 * T);
  for (int i = 0; i < n; ++i) {
    const double at = T * c.Random();
    c.Noise(at, 0.004, 0.15 + 0.35 * c.Random(), 0.0002, 0.001, 2000, 9000, 9000, 1.0);
  }
  for (int i = 0; i < static_cast<int>(3 * T); ++i) {
    const double pitch = f * (10 + 8 * c.Random());
    c.Tone(T * c.Random(), 0.03, pitch, 1.6 * pitch, 0.15, 0.001, 0.008);
  }
}

// Short aliases that keep the table's rows narrow.
constexpr Level kCue = Level::kCue;
constexpr Level kAmb = Level::kAmbience;

// Each entry holds a name, whether the sound is a loop, its level, and the function that draws it.
// Every looping entry here is at the ambience level.
const Recipe kRecipes[] = {
    {"pop", false, kCue, Pop},          {"drop", false, kCue, Drop},         {"blip", false, kCue, Blip},
    {"tick", false, kCue, Tick},        {"buzz", false, kCue, Buzz},         {"thud", false, kCue, Thud},
    {"knock", false, kCue, Knock},      {"gavel", false, kCue, Gavel},       {"bell", false, kCue, Bell},
    {"dingdong", false, kCue, DingDong}, {"whoosh", false, kCue, Whoosh},    {"swish", false, kCue, Swish},
    {"rise", false, kCue, Rise},        {"fall", false, kCue, Fall},         {"sparkle", false, kCue, Sparkle},
    {"gloom", false, kCue, Gloom},      {"coin", false, kCue, Coin},         {"coins", false, kCue, Coins},
    {"register", false, kCue, Register}, {"stamp", false, kCue, Stamp},      {"horn", false, kCue, Horn},
    {"siren", false, kCue, Siren},      {"beeps", false, kCue, Beeps},       {"boom", false, kCue, Boom},
    {"burst", false, kCue, Burst},      {"launch", false, kCue, Launch},     {"crash", false, kCue, Crash},
    {"thunder", false, kCue, Thunder},  {"bloom", false, kCue, Bloom},       {"unchime", false, kCue, Unchime},
    {"hello", false, kCue, Hello},      {"bye", false, kCue, Bye},           {"uhoh", false, kCue, UhOh},
    {"flap", false, kCue, Flap},        {"boing", false, kCue, Boing},       {"whistle", false, kCue, Whistle},
    {"paper", false, kCue, Paper},      {"typing", false, kCue, Typing},     {"confetti", false, kCue, Confetti},
    {"hammer", true, kAmb, Hammer},     {"drill", true, kAmb, Drill},        {"saw", true, kAmb, Saw},
    {"rubble", true, kAmb, Rubble},     {"clipboard", true, kAmb, Clipboard}, {"brush", true, kAmb, Brush},
    {"dig", true, kAmb, Dig},           {"steps", true, kAmb, Steps},        {"sand", true, kAmb, Sand},
    {"water", true, kAmb, Water},       {"hum", true, kAmb, Hum},            {"sirenloop", true, kAmb, SirenLoop},
    {"claps", true, kAmb, Claps},       {"engine", true, kAmb, Engine},      {"pencil", true, kAmb, Pencil},
    {"park", true, kAmb, Park},         {"suburb", true, kAmb, Suburb},      {"country", true, kAmb, Country},
    {"crickets", true, kAmb, Crickets}, {"wind", true, kAmb, Wind},          {"rain", true, kAmb, Rain},
};

// FNV-1a over the name's bytes, then one more round with freq truncated to an integer. So 440 and
// 440.7 seed the same way, while "pop" at 440 and at 441 do not.
uint32_t Hash(const char* text, double freq) {
  uint32_t h = 2166136261u;
  for (const char* p = text; *p; ++p) h = (h ^ static_cast<uint8_t>(*p)) * 16777619u;
  return (h ^ static_cast<uint32_t>(freq)) * 16777619u;
}

}  // namespace

// Linear, case-sensitive search through kRecipes. It returns nullptr for an unknown name.
const Recipe* Find(const char* name) {
  for (const Recipe& r : kRecipes)
    if (std::strcmp(r.name, name) == 0) return &r;
  return nullptr;
}

std::vector<double> Render(const Recipe& r, double freq, size_t frames, int rate) {
  // The seed comes from the name and frequency, so rendering the same pair twice gives identical
  // samples.
  Canvas c(freq, frames, rate, r.loop, Hash(r.name, freq));
  r.render(c);
  // A cue dies away at its end whatever its events still hold there; a loop joins its start instead.
  c.FadeOut(std::min(2 * kRelease, c.seconds() / 3));
  return c.Take();
}

// The period is at least one frame, so zero frames still give a one-sample buffer. A loop's buffer
// holds two periods, and the noise generator is seeded apart from Random's.
Canvas::Canvas(double freq, size_t frames, int rate, bool loop, uint32_t seed)
    : m_freq(freq),
      m_period(std::max<size_t>(1, frames)),
      m_rate(rate),
      m_loop(loop),
      m_state(seed),
      m_noiseState(seed ^ 0x9E3779B9u),
      m_v((loop ? 2 : 1) * std::max<size_t>(1, frames), 0.0) {
  // A loop draws one period of white noise up front. m_noise is still empty during the draw, so
  // White uses the generator. Afterwards, noise read at frame i and at i + period is the same
  // value.
  if (m_loop) {
    std::vector<double> noise(m_period);
    for (double& n : noise) n = White(0);
    m_noise = std::move(noise);
  }
}

// A 32-bit linear congruential step. The top 24 bits divided by 2^24 give a value in [0, 1).
double Canvas::Random() {
  m_state = m_state * 1664525u + 1013904223u;
  return static_cast<double>(m_state >> 8) / 16777216.0;
}

// For a loop, the index picks from the stored period. Otherwise the index is ignored, each call
// advances the generator, and the top 24 bits over 2^23, minus 1, give a value in [−1, 1).
double Canvas::White(size_t i) {
  if (!m_noise.empty()) return m_noise[i % m_period];
  m_noiseState = m_noiseState * 1664525u + 1013904223u;
  return static_cast<double>(m_noiseState >> 8) / 8388608.0 - 1.0;
}

// Adds samples starting at the nearest frame to `at`, dropping any that fall outside the buffer. A
// loop also adds a copy one period later. With a period of 1000, an event covering frames 900–1199
// lands in the kept half at 0–199 (from the first copy) and at 900–999 (from the second copy).
void Canvas::AddEvent(double at, size_t length, const std::vector<double>& samples) {
  const int64_t start = static_cast<int64_t>(std::llround(at * m_rate));
  for (int copy = 0; copy < (m_loop ? 2 : 1); ++copy) {
    const int64_t base = start + copy * static_cast<int64_t>(m_period);
    for (size_t k = 0; k < length; ++k) {
      const int64_t i = base + static_cast<int64_t>(k);
      if (i >= 0 && i < static_cast<int64_t>(m_v.size())) m_v[static_cast<size_t>(i)] += samples[k];
    }
  }
}

void Canvas::Tone(double at, double dur, double f0, double f1, double amp, double attack, double decay, int shape,
                  double vibratoHz, double vibratoDepth) {
  if (dur <= 0) return;
  // The length is truncated to whole frames. A duration under one frame draws nothing but still
  // calls AddEvent with no samples.
  const size_t n = static_cast<size_t>(dur * m_rate);
  std::vector<double> s(n);
  const std::vector<double> partials = Partials(shape);
  double phase = 0;
  for (size_t k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / m_rate;
    // The pitch glides exponentially: halfway through, f is √(f0·f1), so 440 → 880 Hz passes 622
    // Hz.
    double f = f0 * std::pow(f1 / f0, t / dur);
    if (vibratoDepth > 0) f *= 1.0 + vibratoDepth * std::sin(kTwoPi * vibratoHz * t);
    double value = 0;
    // Partials at or above 0.45 of the rate are left out. A glide can therefore drop a partial
    // partway through.
    for (size_t p = 0; p < partials.size(); ++p)
      if (partials[p] > 0 && f * static_cast<double>(p + 1) < 0.45 * m_rate)
        value += partials[p] * std::sin(phase * static_cast<double>(p + 1));
    s[k] = amp * value * Envelope(t, dur, attack, decay);
    // The phase is accumulated rather than computed from t, so a gliding or vibrating pitch stays
    // continuous. fmod keeps it small.
    phase = std::fmod(phase + kTwoPi * f / m_rate, kTwoPi);
  }
  AddEvent(at, n, s);
}

void Canvas::Drone(double f, double amp, int shape) {
  // Whole cycles a period, so a loop's drone meets itself; a sound that is not a loop simply holds it.
  const double cycles = std::max(1.0, std::round(f * static_cast<double>(m_period) / m_rate));
  const double step = kTwoPi * cycles / static_cast<double>(m_period);
  const std::vector<double> partials = Partials(shape);
  for (size_t i = 0; i < m_v.size(); ++i) {
    // The phase is taken from i % period, so both periods of a loop hold identical samples.
    const double phase = step * static_cast<double>(i % m_period);
    for (size_t p = 0; p < partials.size(); ++p)
      if (partials[p] > 0 && cycles * static_cast<double>(p + 1) * m_rate / static_cast<double>(m_period) < 0.45 * m_rate)
        m_v[i] += amp * partials[p] * std::sin(phase * static_cast<double>(p + 1));
  }
}

void Canvas::Noise(double at, double dur, double amp, double attack, double decay, double lo, double hi0,
                   double hi1, double q) {
  if (dur <= 0) return;
  const size_t n = static_cast<size_t>(dur * m_rate);
  // The index into the noise sequence is clamped at 0. AddEvent still places the event at the
  // unclamped time.
  const size_t start = static_cast<size_t>(std::max<int64_t>(0, std::llround(at * m_rate)));
  std::vector<double> s(n);
  Svf low;
  HighPass high;
  for (size_t k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / m_rate;
    // The low-pass cut-off sweeps exponentially from hi0 to hi1.
    const double cutoff = hi0 * std::pow(hi1 / hi0, t / dur);
    // White noise is high-passed at lo, then low-passed at the sweeping cut-off with resonance q,
    // then shaped by the envelope. Each call starts with fresh filter states.
    s[k] = amp * low.Low(high.Run(White(start + k), lo, m_rate), cutoff, q, m_rate) * Envelope(t, dur, attack, decay);
  }
  AddEvent(at, n, s);
}

void Canvas::Bell(double at, double f, double amp, double decay) {
  // Inharmonic partial ratios with falling levels. These shape the bell's timbre.
  static const double kRatios[] = {1.0, 2.0, 2.76, 4.07, 5.4};
  static const double kAmps[] = {1.0, 0.45, 0.35, 0.2, 0.12};
  // Each partial is a steady tone lasting five decays. Partial p decays in decay/(1 + 0.6p), so
  // the fifth partial fades 3.4 times faster. Partials at or above 0.45 of the rate are skipped.
  for (int p = 0; p < 5; ++p)
    if (f * kRatios[p] < 0.45 * m_rate)
      Tone(at, decay * 5, f * kRatios[p], f * kRatios[p], amp * kAmps[p], 0.001, decay / (1.0 + 0.6 * p));
}

void Canvas::Thump(double at, double f, double amp, double decay) {
  // A tone falling from 2.5f to f, plus an 8 ms click of noise at 30% of amp.
  Tone(at, decay * 5, 2.5 * f, f, amp, 0.001, decay);
  Noise(at, 0.008, amp * 0.3, 0.0002, 0.002, 200, 5000, 3000);
}

// Filtered noise over the whole buffer. The filter runs through the first period, so the kept
// period begins with it already running on the same noise rather than from rest.
void Canvas::Bed(double amp, double lo, double hi, double q, int sways, double depth) {
  Svf low;
  HighPass high;
  const double period = static_cast<double>(m_period);
  for (size_t i = 0; i < m_v.size(); ++i) {
    // The gain swings between 1 − depth and 1, `sways` whole times a period: depth 0.6 gives 0.4
    // to 1.0.
    const double sway = 1.0 - depth / 2 + depth / 2 * std::sin(kTwoPi * sways * static_cast<double>(i) / period);
    m_v[i] += amp * sway * low.Low(high.Run(White(i), lo, m_rate), hi, q, m_rate);
  }
}

void Canvas::Fade(double in, double out) {
  // Loops are left untouched, since a ramp would break their join.
  if (m_loop) return;
  const double n = static_cast<double>(m_v.size());
  for (size_t i = 0; i < m_v.size(); ++i) {
    const double t = static_cast<double>(i) / m_rate;
    // The ramp out is linear, and the last sample keeps 1/(rate·out) of its level rather than
    // reaching zero.
    const double left = (n - static_cast<double>(i)) / m_rate;
    if (in > 0 && t < in) m_v[i] *= t / in;
    if (out > 0 && left < out) m_v[i] *= left / out;
  }
}

void Canvas::FadeOut(double length) {
  if (m_loop) return;
  const double dur = static_cast<double>(m_v.size()) / m_rate;
  for (size_t i = 0; i < m_v.size(); ++i) m_v[i] *= Release(static_cast<double>(i) / m_rate, dur, length);
}

std::vector<double> Canvas::Take() const {
  // A cue returns the whole buffer. A loop returns only its second period, where the wrapped
  // overruns have landed.
  if (!m_loop) return m_v;
  return std::vector<double>(m_v.begin() + static_cast<std::ptrdiff_t>(m_period), m_v.end());
}

}  // namespace recipes
