/*
 * Opens a pattern after resetting the chart and the playback; a reload keeps the movie flag, so
 * the movie already loaded stays shown.
 */
#include "play/pattern_open.h"

#include "pattern/chart.h"
#include "pattern/pattern_load.h"
#include "play/playback_reset.h"

bool LoadPattern(std::string name) {
    ReleasePatternMedia();
    ResetChartAndPlayback();
    return ReadPatternWithMedia(name);
}

bool ReloadPatternData(std::string name) {
    // The movie stays loaded, so it stays shown.
    const unsigned char moviePresent = chartInfo.bgaPresent;
    ResetChartAndPlayback();
    chartInfo.bgaPresent = moviePresent;
    return ReadPatternData(name);
}
