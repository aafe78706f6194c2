#include "pattern/pattern_load.h"

#include <functional>
#include <set>
#include <vector>

#include "common/media.h"
#include "pattern/chart.h"
#include "pattern/chart_lines.h"
#include "pattern/chart_report.h"
#include "pattern/chart_totals.h"
#include "pattern/pattern_line.h"
#include "pattern/tempo_map.h"

namespace {

const char kPatternFolder[] = "./patterns/";
const char kNullPicture[] = "_graphic/_null.png";
const char kDefaultHeader[] = "_graphic/header.png";

// What one read of a file carries from line to line: the free-slot search (no slot is freed
// while a file is read), and the lanes and measures that note lines filled.
struct ChartReading {
    int noteSearch = 0;
    std::set<NoteLinePlace> filled;
    std::vector<NoteLinePlace> repeated;

    void AddNotes(const std::string& value) {
        NoteLinePlace place;
        if (NoteLinePlaceOf(value, place.first, place.second) && !filled.insert(place).second) {
            repeated.push_back(place);
        }
        AddNoteLine(value, noteSearch);
    }
};

// Acts on the keys that both loaders share; false for any other key.
bool ApplyDataKey(const std::string& key, const std::string& value, ChartReading& reading) {
    if (key == "title") {
        chartInfo.title = value;
    } else if (key == "artist") {
        chartInfo.artist = value;
    } else if (key == "genre") {
        chartInfo.genre = value;
    } else if (key == "pattern") {
        chartInfo.patternName = value;
    } else if (key == "creator") {
        chartInfo.creator = value;
    } else if (key == "major" || key == "measure") {
        chartInfo.measureScale = ReadNumber(value);
    } else if (key == "level") {
        chartInfo.level = ReadInteger(value);
    } else if (key == "offset") {
        chartInfo.offset = ReadNumber(value);
    } else if (key == "bgaoffset") {
        chartInfo.bgaOffset = ReadNumber(value);
    } else if (key == "bpm") {
        SetStartTempo(ReadNumber(value));
    } else if (key == "p") {
        reading.AddNotes(value);
    } else if (key == "b") {
        AddTempoLine(value);
    } else {
        return false;
    }
    return true;
}

using MediaKeyHandler = std::function<bool(const std::string& key, const std::string& value)>;

// The line loop and the end steps of both loaders; media keys go to `media` when there is one.
bool ReadChart(const std::string& path, const MediaKeyHandler& media) {
    ChartReading reading;
    const bool opened = ReadPatternLines(path, [&media, &reading](const std::string& key, const std::string& value) {
        if (!ApplyDataKey(key, value, reading) && media) media(key, value);
    });
    chartInfo.bpm = tempoTable[0].bpm;
    // Applied only now that the whole file is read; an unusable scale would stall the clock.
    chartInfo.measureScale = UsableMeasureScale(chartInfo.measureScale);
    ComputeChartTotals();
    BuildTempoMap();
    if (opened) ReportChartFaults(path, reading.repeated);
    return opened;
}

ImageHandle LoadPicture(const std::string& path, const char* fallback) {
    ImageHandle handle = LoadImageFile(path.c_str(), 0);
    if (handle == -1) handle = LoadImageFile(fallback, 0);
    return handle;
}

// The media keys of one full load. A key that comes again releases what its earlier line
// loaded, so that only the handle in use stays loaded.
struct MediaLines {
    bool backgroundSeen = false;
    bool headerSeen = false;
    bool movieSeen = false;
    bool musicSeen = false;

    bool Apply(const std::string& key, const std::string& value) {
        if (key == "background") {
            if (backgroundSeen) ReleaseHandle(backgroundImage.handle, 0);
            backgroundImage.handle = LoadPicture(kPatternFolder + value, kNullPicture);
            backgroundSeen = true;
        } else if (key == "header") {
            if (headerSeen) ReleaseHandle(headerImage.handle, 0);
            headerImage.handle = LoadPicture("./_graphic/header_" + value + ".png", kDefaultHeader);
            headerSeen = true;
        } else if (key == "bga") {
            if (movieSeen) ReleaseHandle(movieImage.handle, 0);
            movieImage.handle = LoadImageFile((kPatternFolder + value).c_str(), 0);
            chartInfo.bgaPresent = 1;
            if (movieImage.handle == -1) {
                chartInfo.bgaPresent = 0;
                movieImage.handle = LoadImageFile(kNullPicture, 0);
            }
            movieSeen = true;
        } else if (key == "bgm") {
            if (musicSeen) ReleaseHandle(bgmSound, 0);
            bgmSound = LoadSoundFile((kPatternFolder + value).c_str(), 3, -1);
            musicSeen = true;
        } else {
            return false;
        }
        return true;
    }
};

}  // namespace

void ReleasePatternMedia() {
    ReleaseHandle(backgroundImage.handle, 0);
    ReleaseHandle(movieImage.handle, 0);
    ReleaseHandle(headerImage.handle, 0);
    ReleaseHandle(bgmSound, 0);
    chartInfo.bgaPresent = 0;
}

bool ReadPatternWithMedia(const std::string& name) {
    MediaLines media;
    const bool opened = ReadChart(kPatternFolder + name, [&media](const std::string& key, const std::string& value) {
        return media.Apply(key, value);
    });

    if (!media.backgroundSeen) backgroundImage.handle = LoadImageFile(kNullPicture, 0);
    if (!media.headerSeen) headerImage.handle = LoadImageFile(kDefaultHeader, 0);
    return opened;
}

bool ReadPatternData(const std::string& name) { return ReadChartData(kPatternFolder + name); }

bool ReadChartData(const std::string& path) { return ReadChart(path, nullptr); }
