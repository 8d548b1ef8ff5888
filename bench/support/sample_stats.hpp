#pragma once
// The figures the benchmarks print of their samples.

#include <vector>

namespace tessarine::bench {

// The sample at share `p` of the sorted samples (0.5 for p50, 0.95 for p95); 0 without any.
double percentile(std::vector<double> samples, double p);

// The middle sample, or the mean of the two middle ones when their number is even; 0 without any.
double median(std::vector<double> samples);

}  // namespace tessarine::bench
