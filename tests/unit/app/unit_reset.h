// Puts the fake kit and every global of the program back to the state of a fresh process.
#pragma once

#include "app/app_state.h"
#include "app/config.h"
#include "app/geometry.h"
#include "app/input.h"
#include "frontend/front_end.h"
#include "pattern/chart.h"
#include "play/clock.h"
#include "play/frame_draw.h"
#include "play/graphics.h"
#include "play/play_records.h"
#include "play/status_line.h"
#include "tests/fake_kit/fake_kit.h"

inline void ResetProgramState() {
    fake::Reset();
    ResetConfigGlobals();
    ResetGeometryGlobals();
    ResetAppStateGlobals();
    ResetInputGlobals();
    ResetChartGlobals();
    ResetClockGlobals();
    ResetFrameDrawGlobals();
    ResetGraphicsGlobals();
    ResetStatusGlobals();
    ResetPlayRecordsGlobals();
    ResetFrontEndGlobals();
}
