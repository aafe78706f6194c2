/*
 * Chains each module's own reset, so start-up and every test case begin from the same
 * process-start globals; a module with new globals is reset only once its reset is called here.
 */
#include "app/program_state.h"

#include "app/input.h"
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

void ResetProgramGlobals() {
    ResetConfigGlobals();
    ResetGeometryGlobals();
    ResetAppStateGlobals();
    ResetMediaGlobals();
    ResetPlayRecordsGlobals();
    ResetInputGlobals();
    ResetChartGlobals();
    ResetClockGlobals();
    ResetPlayViewGlobals();
    ResetGraphicsGlobals();
    ResetStatusGlobals();
    ResetFrontEndGlobals();
}
