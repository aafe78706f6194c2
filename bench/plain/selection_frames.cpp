// Every frame of the selection screen timed on its own at 1920x1080 with SDL's software
// renderer, 200 patterns each with a 1920x1080 jacket: from the frame after the first grid on,
// for 2 s with nothing pressed while the jackets are decoded, and scrolling from a fresh entry
// at 10 presses a second, 30 a second and a move in every frame, down the grid to its end and
// back. The keys go through the program's own key handler from a key script, and the frames
// are paced one 60 Hz refresh apart as the program paces them with vsync on; what is timed is
// a frame's work (keys, update, DrawFrame with its present), not the wait. Each row gives the
// median, the 99th percentile and the longest frame against the refresh budget (16.7 ms), and
// how many frames went over it and over 33 ms.
// SORVIK_BENCH_JACKETS=jackets_png or jackets_mixed takes the library's PNG jackets, or its
// PNG, BMP, TGA and TIFF jackets in turn.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_loop.h"
#include "app/input.h"
#include "app/play_control.h"
#include "bench/plain/bench_support.h"
#include "common/app_state.h"
#include "frontend/front_end.h"
#include "platform/kit.h"

namespace {

constexpr double kRefreshMs = 1000.0 / 60;
constexpr double kHitchMs = 33.0;
constexpr int kIdleFrames = 120;
constexpr int kScrollFrames = 360;

const char* Jackets() {
    const char* kind = std::getenv("SORVIK_BENCH_JACKETS");
    return kind != nullptr && kind[0] != '\0' ? kind : "jackets";
}

// One row: its frames' keys (read by read) and, after the run, their times.
struct Row {
    const char* name;
    std::vector<std::vector<int>> keys;  // held in each frame
    int endCursor = 0;                   // where the cursor should be after the row
    std::vector<double> ms;
};

// The cursor as the key handler moves it over `count` entries.
int Moved(int cursor, int code, int count) {
    if (code == key::Down) return std::min(cursor + 4, count - 1);
    if (code == key::Up) return std::max(cursor - 4, 0);
    if (code == key::Right) return std::min(cursor + 1, count - 1);
    if (code == key::Left) return std::max(cursor - 1, 0);
    return cursor;
}

// Presses every `period` frames (held for half of it), down the grid to its end and back up.
// With `period` 1 two keys take turns (Down and Right, Up and Left), since a held key acts once.
Row Scrolling(const char* name, int period, int count) {
    Row row{name, {}, 0, {}};
    bool down = true;
    int turn = 0;
    int cursor = 0;
    for (int f = 0; f < kScrollFrames; ++f) {
        std::vector<int> held;
        bool press = period == 1 || f % period < std::max(period / 2, 1);
        bool newPress = period == 1 || f % period == 0;
        if (press) {
            if (newPress) {
                if (down && cursor == count - 1) down = false;
                if (!down && cursor == 0) down = true;
                turn = period == 1 ? turn ^ 1 : 0;
            }
            int code = down ? (turn == 0 ? key::Down : key::Right) : (turn == 0 ? key::Up : key::Left);
            held.push_back(code);
            if (newPress) cursor = Moved(cursor, code, count);
        }
        row.keys.push_back(held);
    }
    row.endCursor = cursor;
    return row;
}

std::vector<Row> Rows(int count) {
    std::vector<Row> rows;
    rows.push_back(Row{"nothing pressed, 2 s", std::vector<std::vector<int>>(kIdleFrames), 0, {}});
    rows.push_back(Scrolling("scrolling, 10 presses a second", 6, count));
    rows.push_back(Scrolling("scrolling, 30 presses a second", 2, count));
    rows.push_back(Scrolling("scrolling, a move every frame", 1, count));
    return rows;
}

// The key script: the keyboard reads counted from the process's first, one a frame.
void WriteKeys(const std::vector<Row>& rows, const std::string& path) {
    std::ofstream out(path);
    int read = 0;
    for (const Row& row : rows) {
        for (const std::vector<int>& held : row.keys) {
            out << read++;
            for (int code : held) out << ' ' << std::hex << code << std::dec;
            out << '\n';
        }
    }
}

int CountPatterns(const std::string& folder) {
    int count = 0;
    for (const auto& f : bench::fs::directory_iterator(folder)) count += f.path().extension() == ".ksq";
    return std::min(count, 200);
}

// Into the selection screen afresh, as Esc from the play view brings it: the list is built and
// the first grid drawn, untimed.
void EnterSelection() {
    screenMode = Select;
    selectState = BuildList;
    UpdateFrontEnd();
    DrawFrame();
}

// To the play view and back, as Enter and Esc do: the jackets are released.
void LeaveSelection() {
    selectState = StartPattern;
    UpdateFrontEnd();
    DrawFrame();
    LeavePlayView();
}

// One pass of the frame loop, timed; then the rest of the refresh waited out.
double Frame() {
    double start = bench::Seconds();
    HandleInput();
    UpdateFrontEnd();
    DrawFrame();
    PumpWindowMessages();
    double ms = (bench::Seconds() - start) * 1000;
    if (ms < kRefreshMs) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kRefreshMs - ms));
    return ms;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void Report(const Row& row) {
    auto over = [&](double limit) {
        return std::count_if(row.ms.begin(), row.ms.end(), [&](double m) { return m > limit; });
    };
    const double longest = Percentile(row.ms, 1.0);
    std::printf(" %s: %zu frames\n", row.name, row.ms.size());
    std::printf("  %-40s %8.2f ms  %5.2fx budget\n", "median", Percentile(row.ms, 0.5),
                Percentile(row.ms, 0.5) / kRefreshMs);
    std::printf("  %-40s %8.2f ms  %5.2fx budget\n", "99th percentile", Percentile(row.ms, 0.99),
                Percentile(row.ms, 0.99) / kRefreshMs);
    std::printf("  %-40s %8.2f ms  %5.2fx budget  (goal <= 16.7 ms)%s\n", "longest", longest, longest / kRefreshMs,
                longest <= kRefreshMs ? "" : "  MISSED");
    std::printf("  %-40s %8ld     (goal 0)%s\n", "frames over 16.7 ms", over(kRefreshMs),
                over(kRefreshMs) == 0 ? "" : "  MISSED");
    std::printf("  %-40s %8ld     (goal 0)%s\n", "frames over 33 ms", over(kHitchMs),
                over(kHitchMs) == 0 ? "" : "  MISSED");
}

}  // namespace

int main(int, char** argv) {
    std::vector<Row> rows;
    std::string run = bench::StartProgram(argv, [&](const std::string& folder, const std::string& library) {
        bench::fs::remove_all(folder + "/patterns");
        bench::fs::copy(library + "/" + Jackets(), folder + "/patterns");
        WriteKeys(Rows(CountPatterns(folder + "/patterns")), folder + "/keys.txt");
        setenv("SORVIK_KEYS", (folder + "/keys.txt").c_str(), 1);
    });
    if (run.empty()) return 1;
    const int count = CountPatterns(run + "/patterns");
    rows = Rows(count);
    const std::string kind = Jackets();
    std::printf("Selection frames at 1920x1080, %d patterns with 1920x1080 %s jackets, %u cores\n", count,
                kind == "jackets"       ? "JPEG"
                : kind == "jackets_png" ? "PNG"
                                        : "PNG, BMP, TGA and TIFF",
                bench::UsableCores());
    bool keysFollowed = true;
    for (Row& row : rows) {
        EnterSelection();
        for (std::size_t f = 0; f < row.keys.size(); ++f) row.ms.push_back(Frame());
        keysFollowed = keysFollowed && selectCursor == row.endCursor;
        Report(row);
        LeaveSelection();
    }
    if (!keysFollowed) std::printf("  the cursor did not follow the key script: the rows did not scroll as meant\n");
    ShutdownPlatform();
    bench::fs::remove_all(run);
    return keysFollowed ? 0 : 1;
}
