// What a text file costs to read whole through the kit's reader, the way the program reads a
// pattern or its header: open, every line, close. Each case runs in a child process so that its
// peak memory (VmHWM) is its own. Usage: bench_text_read [megabytes of the large files, default 256]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/kit.h"

namespace {

// Peak resident memory of this process in KiB, from the VmHWM line of /proc/self/status; atol
// skips the spaces after the six-character prefix and stops at the unit. Returns -1 if no such
// line is read.
long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

// Writes `bytes` bytes made of `piece` repeated, a block at a time.
void WriteRepeated(const std::string& path, const std::function<std::string()>& piece, std::size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    std::string block;
    std::size_t written = 0;
    // Each block is built from whole pieces up to at least 1 MiB, and only its first n bytes are
    // written. The file is therefore exactly `bytes` long and may end partway through a piece; a
    // size of zero writes an empty file.
    while (written < bytes) {
        block.clear();
        while (block.size() < (1u << 20)) block += piece();
        const std::size_t n = std::min(block.size(), bytes - written);
        out.write(block.data(), static_cast<std::streamsize>(n));
        written += n;
    }
}

void Measure(const char* name, const std::string& path) {
    std::fflush(stdout);
    // stdout was flushed first so that the child does not print the parent's buffered text again.
    // The parent only waits, so each case's reading, its peak included, happens in a process of
    // its own.
    const pid_t child = fork();
    if (child != 0) {
        int status = 0;
        waitpid(child, &status, 0);
        return;
    }
    const long before = PeakKiB();
    const auto start = std::chrono::steady_clock::now();
    FileHandle f = OpenTextFile(path.c_str(), 0);
    const auto opened = std::chrono::steady_clock::now();
    char buffer[256];
    long lines = 0;
    long bytes = 0;
    // Each ReadTextLine call counts as one line and adds its return value to the byte total, until
    // the kit reports the end.
    while (IsTextFileAtEnd(f) == 0) {
        bytes += ReadTextLine(buffer, sizeof buffer, f);
        ++lines;
    }
    CloseTextFile(f);
    const auto end = std::chrono::steady_clock::now();
    auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf(
        "%-28s file %8.1f MiB  open %8.1f ms  all lines %8.1f ms  peak +%7.1f MiB  %ld lines, %.1f MiB of text\n", name,
        std::filesystem::file_size(path) / 1048576.0, ms(opened - start), ms(end - start),
        (PeakKiB() - before) / 1024.0, lines, bytes / 1048576.0);
    std::fflush(stdout);
    // _exit ends the child without running static destructors or atexit handlers, which belong to
    // the parent. Output was flushed just before because _exit does not flush.
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    // Megabytes are shifted into bytes: the default 256 gives 268435456.
    const std::size_t large = (argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256) << 20;
    const std::string dir = std::filesystem::temp_directory_path() / ("sorvik-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);

    int measure = 0;
    auto noteLine = [&measure] {
        char line[64];
        // Cycles lanes 1 to 4 within each measure and measures 1 to 999: call 5 gives
        // "#p:002:2:...", and every line is 27 bytes.
        std::snprintf(line, sizeof line, "#p:%03d:%d:1000100010001000\r\n", measure / 4 % 999 + 1, measure % 4 + 1);
        ++measure;
        return std::string(line);
    };
    const std::string header = "#title:Bench\r\n#artist:Someone\r\n#bpm:120\r\n";

    // The largest pattern that means anything: 999 measures, 4 lanes, lines of 255 bytes.
    std::string real = dir + "/real.ksq";
    {
        std::ofstream out(real, std::ios::binary);
        out << header;
        for (int m = 1; m <= 999; ++m) {
            for (int lane = 1; lane <= 4; ++lane) {
                char start[16];
                std::snprintf(start, sizeof start, "#p:%03d:%d:", m, lane);
                // Pads each line with '1' to 255 bytes before the CRLF: the 9-byte prefix
                // "#p:001:1:" gets 246 of them, for 3996 lines after the header.
                out << start << std::string(255 - std::strlen(start), '1') << "\r\n";
            }
        }
    }
    Measure("largest real pattern", real);

    std::string notes = dir + "/notes.ksq";
    WriteRepeated(notes, noteLine, large);
    Measure("note lines, ASCII", notes);

    std::string cp932 = dir + "/cp932.ksq";
    WriteRepeated(
        cp932, [] { return std::string("#title:\x93\x8C\x8B\x9E\x82\xCC\x96\xE9\x82\xC9\x8D\x7E\x82\xE9\r\n"); },
        large);
    Measure("Japanese lines, CP932", cp932);

    std::string noise = dir + "/noise.bin";
    unsigned seed = 12345;
    WriteRepeated(
        noise,
        [&seed] {
            std::string s(4096, '\0');
            for (char& c : s) {
                seed = seed * 1103515245u + 12345u;
                c = static_cast<char>(seed >> 16);
            }
            return s;
        },
        large);
    Measure("random bytes", noise);

    std::filesystem::remove_all(dir);
    return 0;
}
