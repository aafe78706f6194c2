// Kit and whole-program tests run without a display or a sound card, whoever starts them.
#include <cstdlib>

namespace {
struct Headless {
    Headless() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
    }
} headless;
}  // namespace
