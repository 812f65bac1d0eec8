// Runs every benchmark, then prints each one's time as a ratio to its group's baseline, both
// measured in this same run: a benchmark named "filters/Scanline2x" is compared with "filters/baseline".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // with repetitions, the mean stands for the benchmark
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.repetitions <= 1)
                times_[groupAndName(r.run_name.str())] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "mean")
                times_[groupAndName(r.run_name.str())] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nratio to baseline (same run):\n");
        for (const auto& [name, t] : times_) {
            size_t slash = name.find('/');
            if (slash == std::string::npos || name.substr(slash + 1) == "baseline") continue;
            auto base = times_.find(name.substr(0, slash) + "/baseline");
            if (base == times_.end() || base->second <= 0) continue;
            std::printf("  %-40s %6.2fx\n", name.c_str(), t / base->second);
        }
    }

  private:
    // "validate/baseline/iterations:5/manual_time" is "validate/baseline"
    static std::string groupAndName(const std::string& full) {
        const size_t first = full.find('/');
        if (first == std::string::npos) return full;
        return full.substr(0, full.find('/', first + 1));
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
