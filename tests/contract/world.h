// What a contract case needs from a kit beyond platform/kit.h: files and folders to read, and
// a way to move the kit's time. One implementation per kit; the cases are the same for both.
#pragma once

#include <string>

namespace world {

// Forgets the files of the case before; the next case starts with an empty folder.
void Fresh();
// The folder the case's files lie in, as the kit's operations take it.
std::string Root();
// `relative` is under Root(); parent folders are made as needed. Returns the full path.
std::string PutFile(const std::string& relative, const std::string& bytes);
std::string PutFolder(const std::string& relative);
// A file the kit cannot write to; false when this kit cannot have one here (the real kit under root).
bool PutReadOnlyFile(const std::string& relative, const std::string& bytes);
// A small picture that LoadImageFile opens as a still picture.
std::string PutStillPicture(const std::string& relative);
// A short sound that LoadSoundFile opens.
std::string PutSound(const std::string& relative);

// Whether a screenshot was saved at `path`.
bool Saved(const std::string& path);
// The path GetModuleFileNameA gives.
std::string ProgramPath();
// Whether the kit's working folder is `path`. Fresh() goes back to the folder the tests started in.
bool IsWorkingFolder(const std::string& path);

// The kit's time in milliseconds moves on by kClockStep.
constexpr long long kClockStep = 1LL << 30;
void StepClock();

}  // namespace world
