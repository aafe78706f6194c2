// The contract's files and time in the fake kit: its in-memory files and its settable clock.
#include <cstdint>
#include <string>

#include "tests/contract/world.h"
#include "tests/fake_kit/fake_kit.h"

namespace world {
namespace {
long long rawClock = 0;
}  // namespace

void Fresh() {
    fake::Reset();
    fake::SetProgramPath("/contract/bin/sorvik");
    rawClock = 0;
}

std::string Root() { return "/contract"; }

std::string PutFile(const std::string& relative, const std::string& bytes) {
    fake::SetFile(Root() + "/" + relative, bytes);
    return Root() + "/" + relative;
}

std::string PutFolder(const std::string& relative) {
    fake::AddDirectory(Root() + "/" + relative);
    return Root() + "/" + relative;
}

bool PutReadOnlyFile(const std::string& relative, const std::string& bytes) {
    fake::SetFile(Root() + "/" + relative, bytes, 0x21);
    return true;
}

std::string PutStillPicture(const std::string& relative) {
    fake::SetImageSize(Root() + "/" + relative, 5, 3);
    return Root() + "/" + relative;
}

std::string PutSound(const std::string& relative) { return PutFile(relative, "RIFF"); }

bool Saved(const std::string& path) {
    for (const std::string& saved : fake::SavedScreenshots()) {
        if (saved == path) return true;
    }
    return false;
}

std::string ProgramPath() { return "/contract/bin/sorvik"; }

bool IsWorkingFolder(const std::string& path) { return fake::CurrentDirectory() == path; }

void StepClock() {
    rawClock += kClockStep;
    // The fake keeps an int: hand it the low 32 bits, as a longer-running clock would have them.
    fake::SetClock(static_cast<int>(static_cast<std::uint32_t>(rawClock)));
}

}  // namespace world
