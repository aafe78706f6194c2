// A second X client for tests on a virtual display: a window destroyed from outside. Kept apart
// from the tests: Xlib's macros clash with GoogleTest's.
#pragma once

#include <string>

namespace x_client {

// Destroys the first top-level window whose name contains `name`, waiting up to `waitMs` for
// it to appear; false when there was none.
bool DestroyWindowNamed(const std::string& display, const std::string& name, int waitMs);

}  // namespace x_client
