/*
 * Captures each benchmark's time as its runs are reported and hands it out later by function name,
 * while the base class still prints the runs.
 */
#include "bench/support/collector.h"

namespace vexil::bench {

void Collector::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // with repetitions, the median stands for the benchmark
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    // Once a median is stored, later iteration runs of that name leave it alone.
    if ((run.run_type == Run::RT_Iteration && !medians_.count(run.run_name.function_name)) ||
        median) {
      // 1500 ns over a multiplier of 1e9 gives 0.0000015 s.
      seconds_[run.run_name.function_name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (median) medians_.insert(run.run_name.function_name);
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

double Collector::Seconds(const std::string& name) const {
  const auto it = seconds_.find(name);
  return it == seconds_.end() ? 0 : it->second;
}

}  // namespace vexil::bench
