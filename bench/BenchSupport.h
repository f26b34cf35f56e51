#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace tivora::bench {

// The catalogue size the benchmarks run on: "large" (100 000 items, 30 locations) by default;
// "realistic" (20 000, 15) or "tiny" (1 000, 5, for a quick smoke run) through `--catalog=<size>` or
// the environment variable TIVORA_BENCH_CATALOG.
struct CatalogSize {
    std::string name;
    int items = 0;
    int locations = 0;
};
const CatalogSize& catalogSize();
void setCatalogSize(const std::string& name); // false names fall back to "large"

// A figure for the summary that ends the output, one `name=value` line each, in the order recorded.
void recordSummary(const std::string& name, double value);

// Mean real time of a finished benchmark run, in seconds; negative when it did not run.
double secondsOf(const std::string& benchmarkName);

// Records each (summary name, benchmark name) pair's mean time in milliseconds; benchmarks that did not
// run are left out of the summary.
void recordMilliseconds(std::initializer_list<std::pair<const char*, const char*>> figures);

// Benchmark files register a function here that turns run times into summary figures once all
// benchmarks have run.
using SummaryStep = void (*)();
bool addSummaryStep(SummaryStep step);

// A measurement that needs a process of its own, such as the memory a structure takes from a process
// that holds nothing else: `step` runs in a fresh run of this program started with `--child=<name>`
// (and the same catalogue size), prints its figures and returns the exit code.
using ChildStep = int (*)();
bool addChildStep(const char* name, ChildStep step);
// Runs the child step `name` and returns its standard output; none when it failed.
std::optional<std::string> runChildStep(const char* name);

} // namespace tivora::bench
