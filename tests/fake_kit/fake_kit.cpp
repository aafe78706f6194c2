// The fake kit: records calls and answers from in-memory state.
#include "tests/fake_kit/fake_kit.h"

#include <fnmatch.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "platform/files/name_order.h"
#include "platform/kit.h"
#include "platform/text/text_lines.h"
#include "platform/text/utf8.h"

namespace fake {
namespace {

// One in-memory file or directory, keyed in State::files by its normalised path; width and height
// are what images loaded from it report, 64 by 64 unless SetImageSize says otherwise.
struct Entry {
    std::string bytes;
    unsigned attrib = 0x20;
    bool directory = false;
    int width = 64;
    int height = 64;
    bool movie = false;
};

// The state behind one handle of any kind: image, tile, movie, font or sound. A released handle
// stays in the map with live false, so PathOf still answers for it while every other call treats
// it as unknown.
struct Loaded {
    std::string path;
    int width = 0;
    int height = 0;
    bool live = true;
    bool movie = false;
    bool playing = false;
    int position = 0;
    bool sound = false;  // the real kit's sound calls refuse a picture's or a font's handle
};

// An opened text file: the text left after the start-of-file mark is dropped and the bytes pass
// through kit::AppendValidUtf8, with the byte offset that kit::ReadLineFrom moves forward.
struct TextFile {
    std::string text;
    std::size_t position = 0;
};

// Everything the fake knows, in one instance; Reset replaces it whole, so no test sees an earlier
// test's files, handles, keys or clock.
struct State {
    std::vector<Call> calls;
    std::map<std::string, Entry> files;  // normalised path -> entry
    // Paths in the order they first appeared; overwriting a path keeps its place. _findfirst walks
    // this list, and its stable sort means this order only decides between names that ListsBefore
    // ranks equal.
    std::vector<std::string> order;      // creation order of paths
    // Paths whose loads and screenshot saves fail even when the path exists.
    std::set<std::string> failing;
    std::set<std::string> movies;
    std::map<int, Loaded> handles;
    // The newest handle per normalised path; a later load of the same path replaces the earlier
    // number here.
    std::map<std::string, int> lastHandle;
    // One counter for images, tiles, fonts and sounds, never reused, so no two handles of any kind
    // share a number.
    int nextHandle = 1;
    std::map<int, TextFile> textFiles;
    int nextTextFile = 1;
    // Search handle to its sorted matches and the index of the next one _findnext returns; the
    // index starts at 1 because _findfirst already handed out entry 0.
    std::map<std::intptr_t, std::pair<std::vector<FindData>, std::size_t>> searches;
    std::intptr_t nextSearch = 1;
    unsigned char keys[256] = {};
    int clock = 0;
    int initResult = 0;
    // A negative width makes QueryDisplaySize fail until SetDisplaySize gives a size.
    int displayW = -1;
    int displayH = -1;
    // Zero means PumpWindowMessages never asks the program to quit.
    int quitAfter = 0;
    int pumps = 0;
    bool fontsFail = false;
    int widthPerChar = 10;
    std::string programPath = "/opt/sorvik/sorvik";
    std::string currentDirectory;
    std::vector<std::string> screenshots;
};

// A function-local static, built on first use, so every fake call and every test helper shares the
// same state.
State& S() {
    static State state;
    return state;
}

// Turns backslashes into slashes and drops empty and "." parts, keeping a leading slash:
// "a\\.\\b//c" becomes "a/b/c" and "/x/./y/" becomes "/x/y". ".." is kept as a plain part, and ""
// or "." both give "".
std::string Normalise(const std::string& path) {
    std::string p;
    for (char c : path) p += (c == '\\') ? '/' : c;
    std::vector<std::string> parts;
    std::string part;
    std::stringstream ss(p);
    while (std::getline(ss, part, '/')) {
        if (part.empty() || part == ".") continue;
        parts.push_back(part);
    }
    std::string out = (!p.empty() && p[0] == '/') ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    return out;
}

// A null pointer is recorded bare as null while any string is quoted, so the call text tells a
// null argument from the text "null".
std::string Quote(const char* s) { return s == nullptr ? "null" : "\"" + std::string(s) + "\""; }
std::string Num(long long v) { return std::to_string(v); }
// Seventeen significant digits, so the recorded text gives back the exact double.
std::string Dbl(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

void Record(const std::string& name, std::vector<std::string> args) { S().calls.push_back({name, std::move(args)}); }

// Expects a normalised path. AddDirectory calls back into this, so every missing ancestor is
// added, outermost first, before the path itself; a path with no slash or only a leading one has
// no parent entry made.
void MakeParents(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return;
    std::string parent = path.substr(0, slash);
    if (S().files.count(parent) == 0) AddDirectory(parent);
}

// Width and height are copied from the file entry at load time, or stay 0 when no entry exists, as
// for fonts; later SetImageSize calls do not reach handles already made.
int NewHandle(const std::string& path) {
    int h = S().nextHandle++;
    Loaded l;
    l.path = path;
    auto it = S().files.find(Normalise(path));
    if (it != S().files.end()) {
        l.width = it->second.width;
        l.height = it->second.height;
    }
    l.movie = S().movies.count(Normalise(path)) > 0;
    S().handles[h] = l;
    S().lastHandle[Normalise(path)] = h;
    return h;
}

// A load succeeds only for an existing entry that is no directory and is not marked by FailLoad.
bool Loadable(const char* path) {
    if (path == nullptr) return false;
    std::string n = Normalise(path);
    auto it = S().files.find(n);
    return it != S().files.end() && !it->second.directory && S().failing.count(n) == 0;
}

// Null for a number never handed out and for a released handle alike.
Loaded* Live(int handle) {
    auto it = S().handles.find(handle);
    return (it == S().handles.end() || !it->second.live) ? nullptr : &it->second;
}

// Sound calls accept only handles made by LoadSoundFile; an image or font handle fails here even
// while live.
bool LiveSound(int handle) {
    Loaded* l = Live(handle);
    return l != nullptr && l->sound;
}

}  // namespace

// Joins the arguments with commas and no spaces: name "Draw" with arguments "1" and "2" gives
// "Draw(1,2)".
std::string Call::Text() const {
    std::string t = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) t += (i ? "," : "") + args[i];
    return t + ")";
}

void Reset() { S() = State{}; }
const std::vector<Call>& Calls() { return S().calls; }
void ClearCalls() { S().calls.clear(); }

// An empty name selects every recorded call, in the order they were made.
std::vector<std::string> CallTexts(const std::string& name) {
    std::vector<std::string> out;
    for (const Call& c : S().calls) {
        if (name.empty() || c.name == name) out.push_back(c.Text());
    }
    return out;
}

// Keeps the calls' own order; the break stops a call from being listed twice when its name appears
// twice in names.
std::vector<std::string> CallTextsOf(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const Call& c : S().calls) {
        for (const std::string& n : names) {
            if (c.name == n) {
                out.push_back(c.Text());
                break;
            }
        }
    }
    return out;
}

int CountCalls(const std::string& name) {
    int n = 0;
    for (const Call& c : S().calls) n += c.name == name;
    return n;
}

// Overwriting keeps the path's place in order and its image size, and turns a directory entry into
// a file.
void SetFile(const std::string& path, const std::string& bytes, unsigned attrib) {
    std::string n = Normalise(path);
    MakeParents(n);
    if (S().files.count(n) == 0) S().order.push_back(n);
    Entry& e = S().files[n];
    e.bytes = bytes;
    e.attrib = attrib;
    e.directory = false;
}

// A path that normalises to "" is ignored; a file turned into a directory keeps its bytes, which
// loads then refuse.
void AddDirectory(const std::string& path, unsigned attrib) {
    std::string n = Normalise(path);
    if (n.empty()) return;
    MakeParents(n);
    if (S().files.count(n) == 0) S().order.push_back(n);
    Entry& e = S().files[n];
    e.directory = true;
    e.attrib = attrib;
}

bool Exists(const std::string& path) { return S().files.count(Normalise(path)) > 0; }

// Creates an empty file when the path is missing, so the size has an entry to live on.
void SetImageSize(const std::string& path, int width, int height) {
    if (!Exists(path)) SetFile(path, "");
    Entry& e = S().files[Normalise(path)];
    e.width = width;
    e.height = height;
}

// The path need not exist yet; a file added later still fails to load.
void FailLoad(const std::string& path) { S().failing.insert(Normalise(path)); }

int LastHandleFor(const std::string& path) {
    auto it = S().lastHandle.find(Normalise(path));
    return it == S().lastHandle.end() ? -1 : it->second;
}

// Gives the path exactly as the loader passed it, not normalised, and also for released handles;
// an unknown number gives "".
std::string PathOf(int handle) {
    auto it = S().handles.find(handle);
    return it == S().handles.end() ? "" : it->second.path;
}

bool IsLive(int handle) { return Live(handle) != nullptr; }

// Counts live handles of every kind together, images, fonts and sounds alike.
int LiveHandleCount() {
    int n = 0;
    for (auto& [h, l] : S().handles) n += l.live;
    return n;
}

void SetFontCreationFails(bool fails) { S().fontsFail = fails; }
void SetTextWidthPerCharacter(int pixels) { S().widthPerChar = pixels; }
void MarkAsMovie(const std::string& path) { S().movies.insert(Normalise(path)); }
// Ignores released and unknown handles; it does not check that the handle is a movie.
void SetMoviePlaying(int handle, bool playing) {
    if (Loaded* l = Live(handle)) l->playing = playing;
}
void SetMoviePosition(int handle, int milliseconds) {
    if (Loaded* l = Live(handle)) l->position = milliseconds;
}
// Codes outside 0..255 are ignored, matching the 256-byte table ReadKeyboardState copies.
void SetKey(int code, bool down) {
    if (code >= 0 && code < 256) S().keys[code] = down ? 1 : 0;
}
void ClearKeys() { std::memset(S().keys, 0, sizeof S().keys); }
void SetClock(int milliseconds) { S().clock = milliseconds; }
void AdvanceClock(int milliseconds) { S().clock += milliseconds; }
void SetInitializeResult(int result) { S().initResult = result; }
void SetDisplaySize(int width, int height) {
    S().displayW = width;
    S().displayH = height;
}
void QuitAfterPumps(int pumps) { S().quitAfter = pumps; }
void SetProgramPath(const std::string& path) { S().programPath = path; }
std::string CurrentDirectory() { return S().currentDirectory; }
std::vector<std::string> SavedScreenshots() { return S().screenshots; }

}  // namespace fake

using fake::Dbl;
using fake::Num;
using fake::Quote;
using fake::Record;
using fake::S;

// ---- Window ------------------------------------------------------------------------------
int SetLogFileEnabled(int v) {
    Record("SetLogFileEnabled", {Num(v)});
    return 0;
}
// Only a null text is refused; the line is recorded either way and written nowhere.
int WriteLogLine(const char* text) {
    Record("WriteLogLine", {Quote(text)});
    return text == nullptr ? -1 : 0;
}
int SetRunWhileInactive(int v) {
    Record("SetRunWhileInactive", {Num(v)});
    return 0;
}
int ChangeWindowMode(int v) {
    Record("ChangeWindowMode", {Num(v)});
    return 0;
}
int SetWindowTitle(const char* t) {
    Record("SetWindowTitle", {Quote(t)});
    return 0;
}
// Accepts a positive size with a depth of 8, 16, 24 or 32 bits; the refresh rate is only recorded.
int ConfigureDisplayMode(int w, int h, int bits, int hz) {
    Record("ConfigureDisplayMode", {Num(w), Num(h), Num(bits), Num(hz)});
    const bool depth = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return w > 0 && h > 0 && depth ? 0 : -1;
}
int SetPresentVSync(int v) {
    Record("SetPresentVSync", {Num(v)});
    return 0;
}
int SetColorKeyOnLoad(int v) {
    Record("SetColorKeyOnLoad", {Num(v)});
    return 0;
}
int SetAllowSecondInstance(int v) {
    Record("SetAllowSecondInstance", {Num(v)});
    return 0;
}
int SetWindowClassName(const char* n) {
    Record("SetWindowClassName", {Quote(n)});
    return 0;
}
int InitializePlatform() {
    Record("InitializePlatform", {});
    return S().initResult;
}
// The windowed flag is only recorded; both out pointers must be given and a size must have been
// set.
int QueryDisplaySize(int windowed, int* width, int* height) {
    Record("QueryDisplaySize", {Num(windowed)});
    if (S().displayW < 0 || width == nullptr || height == nullptr) return -1;
    *width = S().displayW;
    *height = S().displayH;
    return 0;
}
// Counts every pump, also after quitting: with QuitAfterPumps(3) the first two return 0 and the
// third and every later one return 1.
int PumpWindowMessages() {
    Record("PumpWindowMessages", {});
    ++S().pumps;
    return (S().quitAfter > 0 && S().pumps >= S().quitAfter) ? 1 : 0;
}
int ShutdownPlatform() {
    Record("ShutdownPlatform", {});
    return 0;
}

// ---- Drawing -----------------------------------------------------------------------------
int SelectRenderTarget(int t) {
    // Only the back-buffer and visible-buffer targets are accepted.
    Record("SelectRenderTarget", {Num(t)});
    return t == BackBufferTarget || t == VisibleBufferTarget ? 0 : -1;
}
// A null rectangle, meaning the whole target, is recorded as null; otherwise its four edges are
// joined with commas.
int ClearRenderTarget(const KitRect* r) {
    Record("ClearRenderTarget",
           {r == nullptr ? "null" : Num(r->left) + "," + Num(r->top) + "," + Num(r->right) + "," + Num(r->bottom)});
    return 0;
}
// Only modes 0 and 1 are accepted; the second value is only recorded.
int SetBlendState(int m, int p) {
    Record("SetBlendState", {Num(m), Num(p)});
    return m == 0 || m == 1 ? 0 : -1;
}
int SetTextureFiltering(int m) {
    Record("SetTextureFiltering", {Num(m)});
    return 0;
}
int DrawRectangle(int x1, int y1, int x2, int y2, unsigned c, int f) {
    Record("DrawRectangle", {Num(x1), Num(y1), Num(x2), Num(y2), Num(c), Num(f)});
    return 0;
}
// The call is recorded even for a dead handle, which then returns -1.
int DrawImageStretched(int x1, int y1, int x2, int y2, ImageHandle h, int a) {
    Record("DrawImageStretched", {Num(x1), Num(y1), Num(x2), Num(y2), Num(h), Num(a)});
    return fake::Live(h) ? 0 : -1;
}
int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, ImageHandle h, int a) {
    Record("DrawImageQuad", {Num(x1), Num(y1), Num(x2), Num(y2), Num(x3), Num(y3), Num(x4), Num(y4), Num(h), Num(a)});
    return fake::Live(h) ? 0 : -1;
}
int PresentFrame() {
    Record("PresentFrame", {});
    return 0;
}

// ---- Images ------------------------------------------------------------------------------
ImageHandle LoadImageFile(const char* path, int flags) {
    Record("LoadImageFile", {Quote(path), Num(flags)});
    return fake::Loadable(path) ? fake::NewHandle(path) : -1;
}
// Each tile gets its own handle sized w by h, overriding the file's size, and lastHandle ends at
// the last tile. On failure every slot is set to -1; a count of zero or less fills nothing yet
// still returns 0 when the file loads.
int LoadImageTiles(const char* path, int count, int across, int down, int w, int h, ImageHandle* out, int flags) {
    Record("LoadImageTiles", {Quote(path), Num(count), Num(across), Num(down), Num(w), Num(h), Num(flags)});
    bool ok = fake::Loadable(path) && w > 0 && h > 0;
    for (int i = 0; out != nullptr && i < count; ++i) {
        if (!ok) {
            out[i] = -1;
            continue;
        }
        out[i] = fake::NewHandle(path);
        S().handles[out[i]].width = w;
        S().handles[out[i]].height = h;
    }
    return ok ? 0 : -1;
}
// Either size pointer may be null.
int QueryImageSize(ImageHandle h, int* w, int* hh) {
    Record("QueryImageSize", {Num(h)});
    fake::Loaded* l = fake::Live(h);
    if (l == nullptr) return -1;
    if (w) *w = l->width;
    if (hh) *hh = l->height;
    return 0;
}
// A second release of the same handle returns -1; the handle's record stays for PathOf.
int ReleaseHandle(int h, int flags) {
    Record("ReleaseHandle", {Num(h), Num(flags)});
    fake::Loaded* l = fake::Live(h);
    if (l == nullptr) return -1;
    l->live = false;
    return 0;
}

// ---- Movies ------------------------------------------------------------------------------
int StartImageMovie(ImageHandle h, int mode, int flags) {
    // Only handles loaded from a path marked by MarkAsMovie can start; mode and flags are only
    // recorded.
    Record("StartImageMovie", {Num(h), Num(mode), Num(flags)});
    fake::Loaded* l = fake::Live(h);
    if (l == nullptr || !l->movie) return -1;
    l->playing = true;
    return 0;
}
int PauseImageMovie(ImageHandle h, int flags) {
    Record("PauseImageMovie", {Num(h), Num(flags)});
    fake::Loaded* l = fake::Live(h);
    if (l == nullptr || !l->movie) return -1;
    l->playing = false;
    return 0;
}
int SeekImageMovie(ImageHandle h, int ms) {
    Record("SeekImageMovie", {Num(h), Num(ms)});
    fake::Loaded* l = fake::Live(h);
    if (l == nullptr || !l->movie) return -1;
    l->position = ms;
    return 0;
}
// A live handle that is no movie answers 0, not -1; only unknown or released handles give -1.
int IsImageMoviePlaying(ImageHandle h) {
    Record("IsImageMoviePlaying", {Num(h)});
    fake::Loaded* l = fake::Live(h);
    if (l == nullptr) return -1;
    return (l->movie && l->playing) ? 1 : 0;
}
int QueryImageMoviePosition(ImageHandle h) {
    Record("QueryImageMoviePosition", {Num(h)});
    fake::Loaded* l = fake::Live(h);
    if (l == nullptr) return -1;
    return l->movie ? l->position : 0;
}

// ---- Fonts -------------------------------------------------------------------------------
FontHandle CreateFontToHandle(const char* face, int size, int thick, int type, int charset, int outline, int italic,
                              FontHandle reuse) {
    // Size, style and the reuse handle are ignored; each success is a new handle named "font" with
    // no image size.
    Record("CreateFontToHandle",
           {Quote(face), Num(size), Num(thick), Num(type), Num(charset), Num(outline), Num(italic), Num(reuse)});
    return S().fontsFail ? -1 : fake::NewHandle("font");
}
int DrawTextWithFont(int x, int y, const char* text, unsigned color, FontHandle font, unsigned outline, int vertical) {
    Record("DrawTextWithFont", {Num(x), Num(y), Quote(text), Num(color), Num(font), Num(outline), Num(vertical)});
    return fake::Live(font) && text != nullptr ? 0 : -1;
}
// Counts UTF-8 lead bytes, skipping continuation bytes: "é", bytes C3 A9, is one character, so 10
// pixels at the default width. A characters value of zero or more but below that count cuts it
// short, so 0 gives width 0.
int MeasureTextWidth(const char* text, int characters, FontHandle font, int vertical) {
    Record("MeasureTextWidth", {Quote(text), Num(characters), Num(font), Num(vertical)});
    if (!fake::Live(font) || text == nullptr) return -1;
    int chars = 0;
    for (const char* p = text; *p; ++p) chars += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
    if (characters >= 0 && characters < chars) chars = characters;  // a negative count: the whole text
    return chars * S().widthPerChar;
}

// ---- Sound -------------------------------------------------------------------------------
SoundHandle LoadSoundFile(const char* path, int buffers, int flags) {
    // The handle is marked as a sound, which is what lets the sound calls below accept it.
    Record("LoadSoundFile", {Quote(path), Num(buffers), Num(flags)});
    if (!fake::Loadable(path)) return -1;
    const int h = fake::NewHandle(path);
    S().handles[h].sound = true;
    return h;
}
int StartSoundPlayback(SoundHandle h, int mode, int fromStart) {
    Record("StartSoundPlayback", {Num(h), Num(mode), Num(fromStart)});
    return fake::LiveSound(h) ? 0 : -1;
}
int SetSoundSamplePosition(std::int64_t frame, SoundHandle h) {
    Record("SetSoundSamplePosition", {Num(frame), Num(h)});
    return fake::LiveSound(h) ? 0 : -1;
}
int StopSoundPlayback(SoundHandle h) {
    Record("StopSoundPlayback", {Num(h)});
    return fake::LiveSound(h) ? 0 : -1;
}
// A NaN or infinite start time is refused even for a live sound.
int SetSoundStartTime(double clockMs, SoundHandle h) {
    Record("SetSoundStartTime", {Dbl(clockMs), Num(h)});
    return fake::LiveSound(h) && std::isfinite(clockMs) ? 0 : -1;
}
int CancelPendingSoundStarts() {
    Record("CancelPendingSoundStarts", {});
    return 0;
}

// ---- Keyboard and time -------------------------------------------------------------------
int ReadKeyboardState(char* keys) {
    // Copies all 256 bytes, so the buffer must hold at least that many.
    Record("ReadKeyboardState", {});
    if (keys == nullptr) return -1;
    std::memcpy(keys, S().keys, 256);
    return 0;
}
int GetMillisecondClock(int flags) {
    Record("GetMillisecondClock", {Num(flags)});
    // The mask keeps the answer non-negative: a clock of -1 reads as 2147483647.
    return S().clock & 0x7FFFFFFF;
}

// ---- Text files: the real kit's line rules, on bytes taken as UTF-8 ----------------------
FileHandle OpenTextFile(const char* path, int async) {
    // Fails with 0 rather than -1, which is why text handles start at 1. The bytes are taken once
    // at opening, so a later SetFile does not change an open file.
    Record("OpenTextFile", {Quote(path), Num(async)});
    if (!fake::Loadable(path)) return 0;
    std::string_view bytes = S().files[fake::Normalise(path)].bytes;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::string text;
    kit::AppendValidUtf8(text, bytes);
    int h = S().nextTextFile++;
    S().textFiles[h] = {std::move(text), 0};
    return h;
}
// Not recorded, like ReadTextLine, so call lists show only opening and closing; an empty file is
// at its end at once.
int IsTextFileAtEnd(FileHandle h) {
    auto it = S().textFiles.find(h);
    if (it == S().textFiles.end()) return -1;
    return it->second.position >= it->second.text.size() ? 1 : 0;
}
int ReadTextLine(char* buffer, int size, FileHandle h) {
    auto it = S().textFiles.find(h);
    if (it == S().textFiles.end()) return -1;
    return kit::ReadLineFrom(it->second.text, &it->second.position, buffer, size);
}
int CloseTextFile(FileHandle h) {
    Record("CloseTextFile", {Num(h)});
    return S().textFiles.erase(h) > 0 ? 0 : -1;
}

// ---- Screenshots -------------------------------------------------------------------------
int SaveScreenRegion(int x1, int y1, int x2, int y2, const char* path, int format, int quality, int jpeg, int png) {
    // No file entry is created for the screenshot; its path is only added to the list
    // SavedScreenshots gives, and paths marked by FailLoad are refused.
    Record("SaveScreenRegion",
           {Num(x1), Num(y1), Num(x2), Num(y2), Quote(path), Num(format), Num(quality), Num(jpeg), Num(png)});
    if (path == nullptr || S().failing.count(fake::Normalise(path)) != 0) return -1;
    S().screenshots.push_back(path);
    return 0;
}

// ---- Program path, working directory, directory search -----------------------------------
unsigned GetModuleFileNameA(void*, char* buffer, unsigned size) {
    // Copies at most size-1 bytes and always ends with a zero: the default path of 18 characters
    // into a buffer of 10 gives 9 bytes and returns 9, and into 19 gives all 18.
    Record("GetModuleFileNameA", {Num(size)});
    if (buffer == nullptr || size == 0) return 0;
    std::size_t n = S().programPath.size() < size ? S().programPath.size() : size - 1;
    std::memcpy(buffer, S().programPath.data(), n);
    buffer[n] = '\0';
    return static_cast<unsigned>(n);
}
int SetCurrentDirectoryA(const char* path) {
    // Answers 1 for success and 0 for null, and does not check that the folder exists.
    Record("SetCurrentDirectoryA", {Quote(path)});
    if (path == nullptr) return 0;
    S().currentDirectory = path;
    return 1;
}

int EnterUserFolder() {
    Record("EnterUserFolder", {});
    return 0;
}

std::intptr_t _findfirst(const char* pattern, FindData* data) {
    // The pattern splits at its last slash into a folder, which must be an existing directory
    // unless empty, and a wildcard matched case-insensitively. "." and ".." are offered like any
    // name, all matches are stable-sorted by kit::ListsBefore, the first is written to data, and
    // no match at all returns -1.
    Record("_findfirst", {Quote(pattern)});
    if (pattern == nullptr || data == nullptr) return -1;
    std::string p = pattern;
    std::string::size_type slash = p.rfind('/');
    std::string dir = fake::Normalise(slash == std::string::npos ? "" : p.substr(0, slash));
    std::string wildcard = slash == std::string::npos ? p : p.substr(slash + 1);
    if (!dir.empty()) {
        auto it = S().files.find(dir);
        if (it == S().files.end() || !it->second.directory) return -1;
    }
    std::vector<FindData> entries;
    auto add = [&](const std::string& name, unsigned attrib) {
        if (fnmatch(wildcard.c_str(), name.c_str(), FNM_CASEFOLD) != 0) return;
        FindData d{};
        d.attrib = attrib;
        std::snprintf(d.name, sizeof d.name, "%s", name.c_str());
        entries.push_back(d);
    };
    add(".", 0x10);
    add("..", 0x10);
    for (const std::string& path : S().order) {
        std::string::size_type s = path.rfind('/');
        std::string parent = s == std::string::npos ? "" : path.substr(0, s);
        if (parent != dir) continue;
        add(path.substr(s == std::string::npos ? 0 : s + 1), S().files[path].attrib);
    }
    if (entries.empty()) return -1;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FindData& a, const FindData& b) { return kit::ListsBefore(a.name, b.name); });
    *data = entries[0];
    std::intptr_t h = S().nextSearch++;
    S().searches[h] = {entries, 1};
    return h;
}
int _findnext(std::intptr_t h, FindData* data) {
    // Returns -1 once every match has been handed out; the search stays open until _findclose.
    Record("_findnext", {Num(h)});
    auto it = S().searches.find(h);
    if (it == S().searches.end() || it->second.second >= it->second.first.size()) return -1;
    *data = it->second.first[it->second.second++];
    return 0;
}
int _findclose(std::intptr_t h) {
    // A handle already closed or never opened returns -1.
    Record("_findclose", {Num(h)});
    return S().searches.erase(h) > 0 ? 0 : -1;
}
