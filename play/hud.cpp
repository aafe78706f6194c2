/*
 * Formats the chart's figures, the play position and the elapsed time as short texts and draws
 * them over the header picture, and draws the combo as digit cells after a max picture.
 * DrawHeadUpDisplay reads chartInfo, the shown measures, rawTick and the clock. DrawCombo reads
 * comboState and rewrites its timer on every call from the time since lastTime, and that timer
 * both hides the combo and sets its zoom.
 */
#include "play/hud.h"

#include <cstring>

#include "common/app_state.h"
#include "common/play_math.h"
#include "common/play_records.h"
#include "pattern/chart.h"
#include "platform/kit.h"
#include "play/clock.h"
#include "play/graphics.h"
#include "play/play_view.h"

std::string PositionText(int tick) {
    char text[11];
    // 360 ticks make a beat and 4 beats a measure: tick 1850 gives 5 beats, so the text is
    // "1:2:050".
    const int beats = TruncToInt(tick / 360.0);
    // Tick 0 would print "0:1:000" through the general branch, so it is written out as "0:0:000".
    if (tick == 0) {
        sprintf_s(text, sizeof text, "%d:%01d:%03d", 0, 0, 0);
    } else {
        sprintf_s(text, sizeof text, "%d:%01d:%03d", beats / 4, beats % 4 + 1, tick % 360);
    }
    return text;
}

void DrawHeadUpDisplay() {
    const PatternInfo& info = chartInfo;
    // Only a scale of exactly 2.0 counts as doubled, and then measure m is shown as 2m - 1, so
    // measure 3 shows "5".
    const bool doubled = info.measureScale == 2.0;
    char upper[5];
    char lower[5];
    char scale[2];
    char level[3];
    char maxCombo[6];
    char maxScore[10];
    char offset[10];
    char tempo[7];
    char elapsed[9];
    sprintf_s(upper, sizeof upper, "%d", doubled ? 2 * upperMeasure - 1 : upperMeasure);
    sprintf_s(lower, sizeof lower, "%d", doubled ? 2 * lowerMeasure - 1 : lowerMeasure);
    sprintf_s(scale, sizeof scale, "%0.0f", info.measureScale);
    sprintf_s(level, sizeof level, "%d", info.level);
    sprintf_s(maxCombo, sizeof maxCombo, "%d", info.maxCombo);
    sprintf_s(maxScore, sizeof maxScore, "%d", info.maxScore);
    sprintf_s(offset, sizeof offset, "%0.3f", info.offset);
    sprintf_s(tempo, sizeof tempo, "%0.0f", info.bpm);
    const std::string position = PositionText(rawTick);
    // The elapsed time is 0 unless playing is 1.
    const double seconds = playing == 1 ? (GetMillisecondClock(0) - startTime) / 1000 : 0.0;
    sprintf_s(elapsed, sizeof elapsed, "%0.3f", seconds);

    if (optDrawHeader == 0) return;
    DrawCanvasImage(headerImage, 0, 0);
    DrawCanvasText(5, 5, info.title.c_str(), font48);
    DrawCanvasText(5, 57, info.patternName.c_str(), font30);
    DrawCanvasText(1528, 2, scale, font14);
    DrawCanvasText(1528, 20, level, font14);
    DrawCanvasText(1528, 39, maxCombo, font14);
    DrawCanvasText(1528, 56, maxScore, font14);
    DrawCanvasText(1528, 74, offset, font14);
    DrawCanvasText(1724, 2, tempo, font14);
    if (baseImageIndex == 0) {
        DrawCanvasText(6, 93, upper, font30);
        // The lower measure is right-aligned: its width is taken from the scaled x 1914, and it is
        // drawn in scaled coordinates rather than canvas ones.
        const int width = MeasureTextWidth(lower, 4, font30, 0);
        DrawTextWithFont(TruncToInt(1914 * drawScale) - width, TruncToInt(1035 * drawScale + drawOffsetY), lower,
                         0xFFFFFF, font30, 0, 0);
    }
    DrawCanvasText(969, 2, position.c_str(), font48);
    DrawCanvasText(969, 57, elapsed, font30);
}

void DrawCombo() {
    ComboState& c = comboState;
    if (c.timer <= 0) return;
    char text[256];
    sprintf_s(text, sizeof text, "%d", c.count);
    const int n = static_cast<int>(std::strlen(text));
    // The zoom is 1.6 at timer 60 and falls by 0.15 a step to 1.0 at timer 56; every other timer
    // draws at 1.15.
    const double z = (c.timer >= 56 && c.timer <= 60) ? 1 + 0.15 * (c.timer - 56) : 1.15;
    const int cw = comboDigits.cellWidth;
    const int mw = maxFontImage.width;
    const int mh = maxFontImage.height;
    // The group is n digit cells plus the max picture, and half of it centres the group on
    // anchorX: with 3 digits, cells 40 wide and a picture 100 wide, the group is 220 and gx =
    // anchorX - 110 * z.
    const unsigned group = static_cast<unsigned>(n * cw + mw);
    const unsigned half = group / 2;
    const double gx = c.anchorX - half * z;
    const double gy = c.anchorY - (mh / 2) * z;

    DrawCanvasRect(maxFontImage.handle, gx, gy, gx + mw * z, gy + mh * z);
    for (int k = 0; k < n; ++k) {
        const int digit = text[k] - '0';
        if (digit < 0 || digit > 9) continue;  // a sign has no cell
        const ImageHandle cell = comboDigits.digits[digit];
        int w = 0;
        int h = 0;
        QueryImageSize(cell, &w, &h);
        // Digit k sits after the max picture and k cells, so the first digit starts where the
        // picture ends.
        const double x = gx + (k * cw + mw) * z;
        DrawCanvasRect(cell, x, gy, x + w * z, gy + h * z);
    }
    // The timer counts down one step per 16 ms from 60 at lastTime. It is 56 after 64 ms, which
    // ends the growth, and reaches 0 after 960 ms, which hides the combo.
    c.timer = 60 - TruncToInt((GetMillisecondClock(0) - c.lastTime) * 0.0625);
}
