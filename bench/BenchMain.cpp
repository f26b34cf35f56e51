// The one benchmark program. Prints Google Benchmark's table, then the summary lines that the
// benchmark files record, for tracking over time.
#include "BenchSupport.h"

#include <QApplication>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace tivora::bench {

namespace {

// Shared by the whole program: static initialisers fill the step tables before main, the reporter
// fills `seconds` during the runs, and the summary steps turn those times into `summary`.
struct State {
    CatalogSize size{"large", 100000, 30};
    std::vector<std::pair<std::string, double>> summary;
    std::map<std::string, double> seconds;
    std::vector<SummaryStep> steps;
    std::map<std::string, ChildStep> childSteps;
};

// Built on first call, because benchmark files register their steps from static initialisers,
// whose order across files is not fixed; a plain global might not exist yet.
State& state() {
    static State instance;
    return instance;
}

// Keeps the real time of every run next to the usual console table.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregates such as mean or stddev, failed runs and runs without iterations are
            // skipped, which also rules out a division by zero.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
                // The accumulated time covers all iterations: 2.4 s over 300 gives 0.008 s. The
                // key is the bare registered name, without suffixes such as "/real_time", so
                // secondsOf() finds it; a repetition overwrites the one before.
                state().seconds[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

const CatalogSize& catalogSize() {
    return state().size;
}

// Call it before any benchmark runs: the benchmark files build their catalogues once and keep
// them.
void setCatalogSize(const std::string& name) {
    if (name == "tiny") {
        state().size = {"tiny", 1000, 5};
    } else if (name == "realistic") {
        state().size = {"realistic", 20000, 15};
    } else {
        state().size = {"large", 100000, 30};
    }
}

void recordSummary(const std::string& name, double value) {
    state().summary.emplace_back(name, value);
}

double secondsOf(const std::string& benchmarkName) {
    const auto it = state().seconds.find(benchmarkName);
    return it == state().seconds.end() ? -1.0 : it->second;
}

void recordMilliseconds(std::initializer_list<std::pair<const char*, const char*>> figures) {
    for (const auto& [name, benchmarkName] : figures) {
        const double seconds = secondsOf(benchmarkName);
        if (seconds >= 0) {
            recordSummary(name, seconds * 1000.0);
        }
    }
}

bool addSummaryStep(SummaryStep step) {
    state().steps.push_back(step);
    // The result is constant; it lets a namespace-scope constant's initialiser do the registering.
    return true;
}

bool addChildStep(const char* name, ChildStep step) {
    state().childSteps[name] = step;
    return true;
}

std::optional<std::string> runChildStep(const char* name) {
    QProcess child;
    // Standard output stays captured for the caller to parse, while the child's errors reach the
    // terminal.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child=%1").arg(QLatin1String(name)),
                 QStringLiteral("--catalog=%1").arg(QString::fromStdString(state().size.name))});
    // Also false when the child could not start or runs longer than ten minutes.
    if (!child.waitForFinished(10 * 60 * 1000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        std::fprintf(stderr, "child step %s failed\n", name);
        return std::nullopt;
    }
    return child.readAllStandardOutput().toStdString();
}

} // namespace tivora::bench

int main(int argc, char** argv) {
    // A child step runs alone in a fresh process, before anything else is made.
    for (int i = 1; i < argc; ++i) {
        // A separate pass, so the size is set before the child step runs, whichever argument comes
        // first.
        if (std::strncmp(argv[i], "--catalog=", 10) == 0) {
            tivora::bench::setCatalogSize(argv[i] + 10);
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--child=", 8) == 0) {
            const auto& steps = tivora::bench::state().childSteps;
            const auto step = steps.find(argv[i] + 8);
            // An unknown name exits with 2, which runChildStep() reports as a failure.
            return step == steps.end() ? 2 : step->second();
        }
    }
    // The result list benchmarks paint widgets: off screen unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Must precede QApplication, which picks its platform when constructed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Read before the arguments, so `--catalog=` wins over the environment.
    if (const char* size = std::getenv("TIVORA_BENCH_CATALOG")) {
        tivora::bench::setCatalogSize(size);
    }
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--catalog=", 10) == 0) {
            tivora::bench::setCatalogSize(argv[i] + 10);
        } else {
            // Google Benchmark would reject `--catalog=` as unrecognised, so it gets only the
            // rest, program name included.
            arguments.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 1;
    }
    const auto& size = tivora::bench::catalogSize();
    std::printf("catalogue: %s (%d items, %d locations)\n", size.name.c_str(), size.items, size.locations);
    tivora::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Runs after the last benchmark, when all times are known, and while `app` still exists for
    // steps that destroy widgets.
    for (auto step : tivora::bench::state().steps) {
        step();
    }
    std::printf("\nsummary\n");
    for (const auto& [name, value] : tivora::bench::state().summary) {
        std::printf("%s=%.6g\n", name.c_str(), value);
    }
    return 0;
}
