// The contract's files and time in the real kit: a temporary folder on disk, and the fixed
// frame time switch with one frame as long as a clock step.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/core/clock.h"
#include "tests/contract/world.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/image_fixtures.h"

namespace world {
namespace {

// The switch is read once, at the kit's first look at its clock: set it before any case runs.
struct FrameClock {
    FrameClock() { setenv("SORVIK_FRAME_MS", std::to_string(kClockStep).c_str(), 1); }
} frameClock;

std::unique_ptr<TempDir> folder;
const std::filesystem::path startFolder = std::filesystem::current_path();

}  // namespace

void Fresh() {
    std::filesystem::current_path(startFolder);
    folder = std::make_unique<TempDir>();
}

std::string Root() {
    if (!folder) Fresh();
    return folder->Path();
}

std::string PutFile(const std::string& relative, const std::string& bytes) {
    Root();
    return folder->Write(relative, bytes);
}

std::string PutFolder(const std::string& relative) {
    std::filesystem::create_directories(Root() + "/" + relative);
    return Root() + "/" + relative;
}

bool PutReadOnlyFile(const std::string& relative, const std::string& bytes) {
    if (getuid() == 0) return false;  // root may write anything
    chmod(PutFile(relative, bytes).c_str(), 0444);
    return true;
}

std::string PutStillPicture(const std::string& relative) {
    return PutFile(relative, fixtures::Png(fixtures::Sample()));
}

std::string PutSound(const std::string& relative) {
    // A tenth of a second of silence: 16-bit mono RIFF WAVE at 44,100 frames a second.
    constexpr std::uint32_t kFrames = 4410;
    std::string wav;
    auto put = [&wav](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    wav += "RIFF";
    put(36 + 2 * kFrames, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // integer PCM
    put(1, 2);  // mono
    put(44100, 4);
    put(2 * 44100, 4);
    put(2, 2);
    put(16, 2);
    wav += "data";
    put(2 * kFrames, 4);
    wav.append(2 * kFrames, '\0');
    return PutFile(relative, wav);
}

bool Saved(const std::string& path) {
    std::error_code error;
    return std::filesystem::file_size(path, error) > 0 && !error;
}

std::string ProgramPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

bool IsWorkingFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::current_path(), path, error);
}

void StepClock() { kit::CountPresentedFrame(); }

}  // namespace world
