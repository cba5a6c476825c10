// A console reporter that also keeps each benchmark's real time, so that a program can print its
// fast path beside the baseline measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vexil::bench {

class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  // Seconds per iteration of the named benchmark (its median with repetitions); 0 when not run.
  double Seconds(const std::string& name) const;

 private:
  std::map<std::string, double> seconds_;
  std::set<std::string> medians_;
};

}  // namespace vexil::bench
