// The fake kit: implements platform/kit.h for unit tests. It records every call with its
// arguments, serves files from memory, and lets a test set keys, the clock and load failures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fake {

struct Call {
    std::string name;
    std::vector<std::string> args;  // ints as decimal, doubles %.17g, strings quoted, null as null
    std::string Text() const;       // e.g. DrawImageStretched(0,45,480,315,7,0)
};

// Forget every call, file, key, handle, failure and setting: the state of a fresh process.
void Reset();

const std::vector<Call>& Calls();
void ClearCalls();
// The calls as text, only those named `name` when it is not empty, in call order.
std::vector<std::string> CallTexts(const std::string& name = "");
// Only the calls whose name is one of `names`, in call order.
std::vector<std::string> CallTextsOf(const std::vector<std::string>& names);
int CountCalls(const std::string& name);

// ---- The file system in memory -----------------------------------------------------------
// Paths are compared after dropping "./" parts and doubled slashes ("./a//b" is "a/b").
// Parent folders of a file are created as needed; a folder lists its entries as the real kit
// does: "." and ".." first, then by name with letters compared upper-cased.
void SetFile(const std::string& path, const std::string& bytes, unsigned attrib = 0x20);
void AddDirectory(const std::string& path, unsigned attrib = 0x10);
bool Exists(const std::string& path);

// ---- Images, sounds and fonts --------------------------------------------------------------
// A load succeeds for a path that exists in the fake file system and was not made to fail;
// a screenshot saved to a path made to fail writes nothing and returns -1.
void SetImageSize(const std::string& path, int width, int height);  // also creates the file
void FailLoad(const std::string& path);
// Handles are numbered from 1 in load order across images, sounds and fonts.
int LastHandleFor(const std::string& path);  // -1 when that path never loaded
std::string PathOf(int handle);              // "" for an unknown handle
bool IsLive(int handle);                     // loaded and not released
int LiveHandleCount();
void SetFontCreationFails(bool fails);
void SetTextWidthPerCharacter(int pixels);  // MeasureTextWidth = characters x this (default 10)

// ---- Movies --------------------------------------------------------------------------------
void MarkAsMovie(const std::string& path);  // loads of this path are movies
void SetMoviePlaying(int handle, bool playing);
void SetMoviePosition(int handle, int milliseconds);

// ---- Keys, clock, window -------------------------------------------------------------------
void SetKey(int code, bool down);
void ClearKeys();
void SetClock(int milliseconds);
void AdvanceClock(int milliseconds);
void SetInitializeResult(int result);          // what InitializePlatform returns (default 0)
void SetDisplaySize(int width, int height);    // what QueryDisplaySize reports (default: no display, -1)
void QuitAfterPumps(int pumps);                // PumpWindowMessages nonzero from that call on (1-based)
void SetProgramPath(const std::string& path);  // what GetModuleFileNameA reports
std::string CurrentDirectory();                // the last SetCurrentDirectoryA, "" before any

// ---- Screenshots ---------------------------------------------------------------------------
std::vector<std::string> SavedScreenshots();  // the paths SaveScreenRegion wrote, in order

}  // namespace fake
