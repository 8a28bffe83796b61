// Loudness as tonegen sets it and as the tests measure it back, one measure for both: the mean power of the
// 50 ms blocks within 20 dB of the loudest block, in dB below full scale (fullScale: the magnitude of a
// full-scale sample), so that the silence around a short cue or between a track's phrases does not count.
// Silence reads -200 dB.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

template <typename Sample>
double GatedLoudnessDb(const std::vector<Sample>& v, long rate, double fullScale) {
  const size_t block = static_cast<size_t>(std::max(1L, rate / 20));
  std::vector<double> powers;
  for (size_t at = 0; at < v.size(); at += block) {
    const size_t end = std::min(v.size(), at + block);
    double sum = 0;
    for (size_t i = at; i < end; ++i) {
      const double x = static_cast<double>(v[i]) / fullScale;
      sum += x * x;
    }
    powers.push_back(sum / static_cast<double>(end - at));
  }
  const double loudest = powers.empty() ? 0.0 : *std::max_element(powers.begin(), powers.end());
  double sum = 0;
  int n = 0;
  for (double p : powers)
    if (p >= loudest / 100) {
      sum += p;
      ++n;
    }
  return n == 0 || sum <= 0 ? -200.0 : 10.0 * std::log10(sum / n);
}
