// The main of every benchmark. It prints the figures as the library's own main does, and ends
// with status 1 when any run reported an error (SkipWithError), so that a benchmark whose own
// check fails also fails the command that ran it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Passes everything on to the reporter the command line asks for, noting the runs that
// reported an error on the way.
class ErrorNotingReporter : public benchmark::BenchmarkReporter {
  public:
    explicit ErrorNotingReporter(std::unique_ptr<benchmark::BenchmarkReporter> shown)
        : shown_(std::move(shown)) {}

    bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                ++errors_;
            }
        }
        shown_->ReportRuns(runs);
    }

    void Finalize() override { shown_->Finalize(); }

    int errors() const { return errors_; }

  private:
    std::unique_ptr<benchmark::BenchmarkReporter> shown_;
    int errors_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    ErrorNotingReporter reporter{
        std::unique_ptr<benchmark::BenchmarkReporter>{benchmark::CreateDefaultDisplayReporter()}};
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.errors() > 0) {
        std::fprintf(stderr, "%s: runs that reported an error: %d\n", argv[0], reporter.errors());
        return 1;
    }
    return 0;
}
