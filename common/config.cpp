#include "common/config.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "common/key_value_lines.h"
#include "platform/kit.h"

double resolution;
int colorMode;
double aspect;
std::string language;
int frameRate;
unsigned char windowed;
unsigned char loadGraphicForSelect;
unsigned char loadPreviewForSelect;
unsigned char loadPreviewAtOnce;
unsigned char runInBackground;
unsigned char outputLog;
unsigned char waitVSync;
double speedFactor;
double windowWidth;
std::string resolutionText;

namespace {

unsigned char ByteValue(const char* value) { return std::atoi(value) != 0 ? 1 : 0; }

// No display has this many rows; below it every canvas point scaled to the window fits an int.
constexpr double kLargestSize = 100000;

// A size that is not a number or beyond any display reads as 0: the window then falls back as
// for any size it cannot use.
double SizeValue(const char* value) {
    const double size = std::atof(value);
    return std::isfinite(size) && std::fabs(size) <= kLargestSize ? size : 0.0;
}

void ApplySetting(std::string_view key, const char* value) {
    if (key == "resolution") {
        resolution = SizeValue(value);
        resolutionText = value;
    } else if (key == "colormode") colorMode = std::atoi(value);
    else if (key == "aspect") aspect = std::atof(value);
    else if (key == "language") language = value;
    else if (key == "framerate") frameRate = std::atoi(value);
    else if (key == "windowed") windowed = ByteValue(value);
    else if (key == "loadgraphicforselect") loadGraphicForSelect = ByteValue(value);
    else if (key == "loadpreviewforselect") loadPreviewForSelect = ByteValue(value);
    else if (key == "loadpreviewatonce") loadPreviewAtOnce = ByteValue(value);
    else if (key == "background") runInBackground = ByteValue(value);
    else if (key == "outputlog") outputLog = ByteValue(value);
    else if (key == "vsync") waitVSync = ByteValue(value);
}

}  // namespace

void LoadConfig() {
    resolution = 360.0;
    resolutionText = "360";
    colorMode = 32;
    aspect = 16.0;
    language = "ja";
    frameRate = 60;
    windowed = 1;
    loadGraphicForSelect = 1;
    loadPreviewForSelect = 1;
    loadPreviewAtOnce = 0;
    runInBackground = 0;
    outputLog = 1;
    waitVSync = 1;
    speedFactor = 1.0;

    // Having no settings file is normal: say so plainly instead of failing to open it.
    FindData found;
    const std::intptr_t search = _findfirst("./config.ini", &found);
    if (search == -1) {
        WriteLogLine("No config.ini: the defaults are used");
        return;
    }
    _findclose(search);
    FileHandle file = OpenTextFile("./config.ini", 0);
    ReadKeyValueLines(
        file, [](std::string_view key, std::string_view value) { ApplySetting(key, std::string(value).c_str()); });
    CloseTextFile(file);
}

void ResetConfigGlobals() {
    resolution = 0;
    colorMode = 0;
    aspect = 0;
    language.clear();
    frameRate = 0;
    windowed = loadGraphicForSelect = loadPreviewForSelect = loadPreviewAtOnce = 0;
    runInBackground = outputLog = waitVSync = 0;
    speedFactor = 0;
    windowWidth = 0;
    resolutionText.clear();
}
