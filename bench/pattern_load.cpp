// Loading a full-size pattern (2000 notes, 256 tempo changes: parse, totals, tempo map) against
// only reading its lines through the same text reader.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/program_state.h"
#include "common/config.h"
#include "pattern/chart.h"
#include "pattern/pattern_load.h"
#include "platform/kit.h"
#include "play/playback_reset.h"

namespace {

// WritePattern sets this once in main before any benchmark runs; both benchmarks read the same
// file.
std::string patternPath;

// 2000 notes in 250 lines of eight, a starting tempo and 255 tempo lines; no media keys.
std::string MakePattern() {
    std::string text = "#title:Benchmark\r\n#artist:Bench\r\n#level:10\r\n#bpm:120\r\n#measure:1\r\n";
    // Within a measure, (measure + lane) % 4 gives each lane a different sequence, so every
    // measure has 16 + 2 + 2 + 5 = 25 notes. The outer loop therefore stops after exactly 80
    // measures, at 2000 notes.
    const char* sequences[] = {"1111111111111111", "2000000030000000", "R0000000s", "G000g000g000G00g"};
    int notesWritten = 0;
    for (int measure = 1; notesWritten < 2000; ++measure) {
        for (int lane = 1; lane <= 4 && notesWritten < 2000; ++lane) {
            const char* sequence = sequences[(measure + lane) % 4];
            char line[128];
            std::snprintf(line, sizeof line, "#p:%03d:%d:%s;comment\r\n", measure % 1000, lane, sequence);
            text += line;
            for (const char* c = sequence; *c; ++c) notesWritten += *c != '0';
        }
    }
    // There are 255 lines at measures 002 to 256, with tempos from 100.5 to 179.5. For example, k
    // = 1 gives "#b:002:101.5:0010". Together with the header's #bpm these make 256 tempo changes.
    for (int k = 1; k < 256; ++k) {
        char line[64];
        std::snprintf(line, sizeof line, "#b:%03d:%d.5:0010\r\n", k + 1, 100 + k % 80);
        text += line;
    }
    return text;
}

void WritePattern() {
    // mkdtemp fills in the XXXXXX of this array in place; main removes the folder once the
    // benchmarks are done.
    char folder[] = "/tmp/sorvik_bench_XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    patternPath = std::string(folder) + "/bench.ksq";
    // Binary mode keeps the CRLF line ends exactly as written.
    std::ofstream(patternPath, std::ios::binary) << MakePattern();
}

void BM_ReadLinesOnly(benchmark::State& state) {
    char buffer[256];
    for (auto _ : state) {
        // Every generated line is far shorter than the 256-byte buffer, so each ReadTextLine call
        // reads a whole line.
        FileHandle file = OpenTextFile(patternPath.c_str(), 0);
        int lines = 0;
        while (IsTextFileAtEnd(file) == 0) {
            ReadTextLine(buffer, sizeof buffer, file);
            benchmark::DoNotOptimize(buffer);
            ++lines;
        }
        CloseTextFile(file);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadLinesOnly)->Unit(benchmark::kMicrosecond);

void BM_LoadChart(benchmark::State& state) {
    for (auto _ : state) {
        // The reset runs before every load, so each iteration parses into empty tables rather than
        // on top of the previous load.
        ResetChartAndPlayback();
        ReadChartData(patternPath);
    }
    // This check runs once, after timing. If a free note or tempo slot remains, the pattern did
    // not fill the tables and the result is marked as skipped.
    if (FindFreeNoteSlot() != -1 || FindFreeTempoSlot() != -1) state.SkipWithError("pattern not full size");
    state.counters["maxCombo"] = chartInfo.maxCombo;
}
BENCHMARK(BM_LoadChart)->Unit(benchmark::kMicrosecond);

// Prints the ratio of the load to the plain read once both have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Only iteration runs are recorded, not aggregates, keyed by benchmark name, so the
            // ratio compares the two plain measurements.
            if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto read = times_.find("BM_ReadLinesOnly");
        auto load = times_.find("BM_LoadChart");
        // The ratio is printed only when both benchmarks ran (a filter may leave one out) and the
        // read time is positive, so the division is defined.
        if (read != times_.end() && load != times_.end() && read->second > 0) {
            std::printf("load / read-only ratio: %.2f\n", load->second / read->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    // The assignments below come after the reset, so their values are the ones in force during the
    // runs.
    ResetProgramGlobals();
    WritePattern();
    speedFactor = 1.0;
    // The reset loads the hand-clap voices; a missing file makes that a cheap failed open.
    handclapSoundPath = "./no_handclap_in_benchmark.wav";
    // This takes the library's own flags, such as filters, from argc and argv before the run.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // This removes the temporary folder together with the pattern file inside it.
    std::filesystem::remove_all(std::filesystem::path(patternPath).parent_path());
    return 0;
}
