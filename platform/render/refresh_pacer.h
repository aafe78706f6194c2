// The window's own surface is shown as soon as it is handed over, without waiting for the
// display's refresh. With vsync on, presents are spaced one refresh apart instead, so that
// the program runs at the display's rate rather than as fast as it can draw.
#pragma once

namespace kit {

class RefreshPacer {
public:
    // A frame this much past its time still keeps to the refresh slots; later than that, the
    // slots start again from it. Only a wake-up's usual delay is let through: catching up
    // with a slot missed by more shortens the next interval by as much as the late one was
    // long, which doubles the unevenness a late frame causes.
    static constexpr double kSlackMs = 1.0;

    // When to show a frame ready at `nowMs`, with the display refreshing every `periodMs`:
    // the time of the next refresh slot, or `nowMs` itself when the frame is already late.
    double DueMs(double nowMs, double periodMs) {
        if (!(periodMs > 0)) return nowMs;
        if (!started_ || nowMs > next_ + kSlackMs) next_ = nowMs;
        started_ = true;
        const double due = next_ > nowMs ? next_ : nowMs;
        next_ += periodMs;
        return due;
    }

    // How long to wait before showing a frame ready at `nowMs`; 0 when it is already late.
    double WaitMs(double nowMs, double periodMs) { return DueMs(nowMs, periodMs) - nowMs; }

private:
    bool started_ = false;
    double next_ = 0;
};

}  // namespace kit
