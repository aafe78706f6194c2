// Puts the fake kit and every global of the program back to the state of a fresh process.
#pragma once

#include "app/frame_loop.h"
#include "app/input.h"
#include "app/program_state.h"
#include "app/startup.h"
#include "common/app_state.h"
#include "common/config.h"
#include "common/geometry.h"
#include "common/media.h"
#include "common/play_records.h"
#include "frontend/front_end.h"
#include "pattern/chart.h"
#include "play/clock.h"
#include "play/graphics.h"
#include "play/play_view.h"
#include "play/status_line.h"
#include "tests/fake_kit/fake_kit.h"

inline void ResetProgramState() {
    fake::Reset();
    ResetProgramGlobals();
}
