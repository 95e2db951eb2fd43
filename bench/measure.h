#pragma once
// Small measuring helpers shared by the benchmarks.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using Clock = std::chrono::steady_clock;

inline double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline double milliseconds_since(Clock::time_point start) { return milliseconds(Clock::now() - start); }

inline double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples.empty() ? 0.0 : samples[samples.size() / 2];
}

// Says why the benchmark cannot go on; its exit code.
inline int failure(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  return 1;
}
