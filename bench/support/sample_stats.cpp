/*
 * Both figures sort their own copy, leaving the caller's samples in order.
 */
#include "sample_stats.hpp"

#include <algorithm>
#include <cstddef>

namespace tessarine::bench {

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  // With 10 samples, p = 0.5 takes index 5; p = 1 gives 10, capped at 9.
  const size_t at =
      std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())));
  return samples[at];
}

double median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const size_t n = samples.size();
  return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

}  // namespace tessarine::bench
