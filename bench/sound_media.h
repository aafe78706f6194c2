// Where the sound and movie benchmarks find their large files: made on first use by
// tools/media/make_bench_media.sh (needs ffmpeg) in the folder SORVIK_BENCH_MEDIA, by default
// bench_media beside the runnable folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string BenchMedia(const std::string& name) {
    const char* env = std::getenv("SORVIK_BENCH_MEDIA");
    std::string folder = env != nullptr ? env : std::string(SORVIK_RUN_DIR) + "/../bench_media";
    std::string path = folder + "/" + name;
    if (!std::filesystem::exists(path)) {
        std::string script = std::string(SORVIK_TEST_DATA) + "/../../tools/media/make_bench_media.sh";
        std::string command = "'" + script + "' '" + folder + "'";
        if (std::system(command.c_str()) != 0) return "";
    }
    return std::filesystem::exists(path) ? path : "";
}
