// The benchmarks' own main: the library's reporter as asked on the command line, plus a table of
// time per row beside the floor's at every size, printed after the runs. The table goes to
// standard error when the output is JSON or CSV, so standard output stays what tools read.
#include "freshstart.h"
#include "platform/core/largeblocks.h"
#include "rowcost.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace
{

// The format asked for with --benchmark_format, as the library reads it (last one wins).
std::string outputFormat(int argc, char** argv)
{
    std::string format = "console";
    const std::string flag = "--benchmark_format=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag.c_str(), flag.size()) == 0)
            format = argv[i] + flag.size();
    }
    return format;
}

// Hands every report on to the reporter that prints it, and keeps the runs for the table.
class RecordingReporter : public benchmark::BenchmarkReporter
{
public:
    RecordingReporter(std::unique_ptr<benchmark::BenchmarkReporter> display, bench::RowCosts& costs)
        : display_(std::move(display)), costs_(costs)
    {
    }

    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& report) override
    {
        display_->ReportRuns(report);
        for (const Run& run : report)
            costs_.add(run);
    }

    void Finalize() override { display_->Finalize(); }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_;
    bench::RowCosts& costs_;
};

} // namespace

int main(int argc, char** argv)
{
    // As the program's own main does, before anything is allocated for a case.
    platform::mapLargeBlocksApart();
    bench::runFreshStartIfAsked(argc, argv);
    const std::string format = outputFormat(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::unique_ptr<benchmark::BenchmarkReporter> display;
    // The library marks its CSV reporter as going away; it is still the one --benchmark_format=csv
    // asks for.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (format == "json")
        display = std::make_unique<benchmark::JSONReporter>();
    else if (format == "csv")
        display = std::make_unique<benchmark::CSVReporter>();
    else
        display =
            std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OO_Tabular);
#pragma GCC diagnostic pop
    bench::RowCosts costs;
    RecordingReporter reporter(std::move(display), costs);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    costs.print(format == "console" ? std::cout : std::cerr);
    benchmark::Shutdown();
    return 0;
}
