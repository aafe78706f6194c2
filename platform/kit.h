// The multimedia kit: every operation the program reaches outside its own code.
// Handles are plain ints; -1 is the failure value (0 for OpenTextFile). An invalid handle
// makes an operation do nothing and return -1. Narrow strings are UTF-8. Colours are 0xRRGGBB;
// coordinates are window pixels from the top-left corner, y downwards.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

using ImageHandle = int;
using SoundHandle = int;
using FontHandle = int;
using FileHandle = int;

// Render targets for SelectRenderTarget.
constexpr int BackBufferTarget = -2;
constexpr int VisibleBufferTarget = -4;

struct KitRect {
    int left;
    int top;
    int right;
    int bottom;
};

// ---- Window, start-up settings and message pump --------------------------------------------
int SetLogFileEnabled(int enabled);     // 1: the kit writes "Log.txt" in the working directory
int WriteLogLine(const char* text);     // one line of the program's own to standard error and the log
int SetRunWhileInactive(int enabled);   // 0: calls wait while the window is inactive
int ChangeWindowMode(int windowed);     // 1 window, 0 full screen (recorded before start-up)
int SetWindowTitle(const char* title);  // the main window's title
int ConfigureDisplayMode(int width, int height, int colorBits, int refreshRate);  // client size, depth, Hz
int SetPresentVSync(int enabled);          // 1: PresentFrame waits for the vertical blank
int SetColorKeyOnLoad(int enabled);        // 0: images are transparent by their own alpha only
int SetAllowSecondInstance(int allow);     // 0: start-up fails while another instance runs
int SetWindowClassName(const char* name);  // names the lock that detects a second instance
int InitializePlatform();                  // 0 up; -1 failure with everything undone
int PumpWindowMessages();                  // 0 while running; nonzero once the window was closed
int ShutdownPlatform();                    // ends everything the kit started
// The largest client area the display can show in that mode (1 window, 0 full screen);
// -1 when there is no display to ask (none, or a driver that shows nothing).
int QueryDisplaySize(int windowed, int* width, int* height);
int WriteLogLine(const char* text);  // one line in the kit's log: standard error and "Log.txt"

// ---- Drawing and blending ------------------------------------------------------------------
int SelectRenderTarget(int target);          // BackBufferTarget or VisibleBufferTarget
int ClearRenderTarget(const KitRect* area);  // black; null clears the whole target
int SetBlendState(int mode, int param);      // 0 normal; 1 alpha with opacity param 0..255
int SetTextureFiltering(int mode);           // 0 nearest, 1 bilinear
int DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, int filled);
int DrawImageStretched(int x1, int y1, int x2, int y2, ImageHandle image, int useAlpha);
// Corners of the image's top-left, top-right, bottom-right and bottom-left, in that order.
int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, ImageHandle image, int useAlpha);
int PresentFrame();  // shows the back buffer; keeps it as the visible buffer

// ---- Images and sprite sheets --------------------------------------------------------------
ImageHandle LoadImageFile(const char* path, int flags);  // by content; a non-image opens as a movie
// Cuts one image row by row into `count` cells of cellW x cellH; each cell gets its own handle.
int LoadImageTiles(const char* path, int count, int across, int down, int cellW, int cellH, ImageHandle* out,
                   int flags);
int QueryImageSize(ImageHandle image, int* width, int* height);  // outputs untouched when invalid
int ReleaseHandle(int handle, int flags);                        // any image, sound or font handle

// ---- Movies shown through an image handle --------------------------------------------------
int StartImageMovie(ImageHandle movie, int mode, int flags);  // plays on from where it stands
int PauseImageMovie(ImageHandle movie, int flags);
int SeekImageMovie(ImageHandle movie, int milliseconds);
int IsImageMoviePlaying(ImageHandle movie);      // 1 playing; 0 paused, ended or no movie
int QueryImageMoviePosition(ImageHandle movie);  // the movie's time in milliseconds; 0 for a picture

// ---- Fonts and text ------------------------------------------------------------------------
// face null: the default face; type 2 anti-aliased, 0x22 anti-aliased at eight times and reduced.
FontHandle CreateFontToHandle(const char* face, int size, int thickness, int type, int charset, int outlineSize,
                              int italic, FontHandle reuse);
int DrawTextWithFont(int x, int y, const char* text, unsigned color, FontHandle font, unsigned outlineColor,
                     int vertical);
int MeasureTextWidth(const char* text, int characters, FontHandle font, int vertical);

// ---- Sound ---------------------------------------------------------------------------------
SoundHandle LoadSoundFile(const char* path, int buffers, int flags);  // decoded whole into memory
int StartSoundPlayback(SoundHandle sound, int mode, int fromStart);   // mode 1: in the background
// Where the next start that does not restart plays from: frames counted at 44,100 a second,
// whatever the file's own rate.
int SetSoundSamplePosition(std::int64_t frame, SoundHandle sound);
int StopSoundPlayback(SoundHandle sound);  // stops every voice of the sound
// The next start of the sound is due when GetMillisecondClock reads `clockMs` (fractions count):
// it sounds on the output sample that plays then, a fixed lead behind the clock shared by every
// timed start; a time already past sounds at once. A time that is not finite is refused.
int SetSoundStartTime(double clockMs, SoundHandle sound);
int CancelPendingSoundStarts();  // timed starts that have not begun to sound are dropped

// ---- Keyboard and time ---------------------------------------------------------------------
int ReadKeyboardState(char* keys);   // 256 bytes by key code, 1 while held
int GetMillisecondClock(int flags);  // milliseconds, masked to 31 bits

// ---- Text files ----------------------------------------------------------------------------
FileHandle OpenTextFile(const char* path, int async);  // 0 when the file cannot be opened
int IsTextFileAtEnd(FileHandle file);                  // 0 while text remains; nonzero at the end or invalid
// One line (CR LF ends it and is not stored), at most size-1 bytes and a NUL; returns the byte count.
int ReadTextLine(char* buffer, int size, FileHandle file);
int CloseTextFile(FileHandle file);

// ---- Screenshots ---------------------------------------------------------------------------
// format 1: JPEG of the given quality; the rectangle of the current target; replaces atomically.
int SaveScreenRegion(int x1, int y1, int x2, int y2, const char* path, int format, int quality, int jpegFlag,
                     int pngLevel);

// ---- Program path and working directory ----------------------------------------------------
// Installed, the program's folder is the user's folder, and this names a file in it.
unsigned GetModuleFileNameA(void* module, char* buffer, unsigned size);
int SetCurrentDirectoryA(const char* path);  // nonzero on success
// Installed: makes the user's folder, copies in the demo and skins it lacks, and enters it;
// from the build folder: nothing. -1 when the folder cannot be made or entered.
int EnterUserFolder();

// ---- Directory search by wildcard ----------------------------------------------------------
constexpr unsigned FileAttribReadOnly = 0x01;
constexpr unsigned FileAttribDirectory = 0x10;
constexpr unsigned FileAttribArchive = 0x20;
constexpr unsigned FileAttribReparsePoint = 0x400;

struct FindData {
    unsigned attrib;
    std::int64_t timeCreate;
    std::int64_t timeAccess;
    std::int64_t timeWrite;
    std::uint32_t size;
    char name[260];
};

std::intptr_t _findfirst(const char* pattern, FindData* data);  // -1 when nothing matches
int _findnext(std::intptr_t search, FindData* data);            // 0 while another entry is given
int _findclose(std::intptr_t search);

// ---- Bounded formatting --------------------------------------------------------------------
// Writes at most size-1 bytes and a NUL; a text that does not fit is cut, never overrun.
inline int sprintf_s(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
inline int sprintf_s(char* buffer, std::size_t size, const char* format, ...) {
    if (buffer == nullptr || size == 0) return -1;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

// ---- Key codes read by the program ---------------------------------------------------------
namespace key {
constexpr int Escape = 0x01;
constexpr int Digit1 = 0x02;  // 1..9 are 0x02..0x0A, 0 is 0x0B
constexpr int Digit0 = 0x0B;
constexpr int R = 0x13;
constexpr int Enter = 0x1C;
constexpr int LeftControl = 0x1D;
constexpr int LeftShift = 0x2A;
constexpr int Space = 0x39;
constexpr int F1 = 0x3B;
constexpr int F3 = 0x3D;
constexpr int F5 = 0x3F;
constexpr int F6 = 0x40;
constexpr int F7 = 0x41;
constexpr int F8 = 0x42;
constexpr int F12 = 0x58;
constexpr int Up = 0xC8;
constexpr int Left = 0xCB;
constexpr int Right = 0xCD;
constexpr int Down = 0xD0;
}  // namespace key
