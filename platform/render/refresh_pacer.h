// The window's own surface is shown as soon as it is handed over, without waiting for the
// display's refresh. With vsync on, presents are spaced one refresh apart instead, so that
// the program runs at the display's rate rather than as fast as it can draw.
#pragma once

namespace kit {

class RefreshPacer {
public:
    // How long to wait before showing a frame at `nowMs`, with the display refreshing every
    // `periodMs`; 0 when the frame is already late. The frames after a late one catch up with
    // the refreshes it missed, so that a short hitch costs no frames; a frame later than four
    // refreshes starts the spacing again from itself instead.
    double WaitMs(double nowMs, double periodMs) {
        if (!(periodMs > 0)) return 0;
        if (!started_ || nowMs > next_ + 4 * periodMs) next_ = nowMs;
        started_ = true;
        double wait = next_ > nowMs ? next_ - nowMs : 0;
        next_ += periodMs;
        return wait;
    }

private:
    bool started_ = false;
    double next_ = 0;
};

}  // namespace kit
