/*
 * Keeps a movie's time as pos_, the time at an anchor, plus what has elapsed since on the clock
 * Anchor chose: the mixer's when onMixer_, else the millisecond clock. Each public method takes
 * mutex_ before it calls Compute or Anchor, which need it held. Compute also changes state: it
 * re-anchors when the device comes or goes, keeps the time at or above last_, and stops playing at
 * end_.
 */
#include "platform/movie/movie_clock.h"

#include <algorithm>

#include "platform/kit.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/mixer.h"

namespace kit {

void MovieClock::Anchor() const {
    // The clock is chosen again at every anchoring, so a start, seek or resume picks up a device
    // that appeared meanwhile.
    onMixer_ = hasSound_ && AudioDeviceIsReal();
    if (onMixer_) {
        anchorMixer_ = GetMixer().ClockMs();
    } else {
        anchorWall_ = GetMillisecondClock(0);
    }
}

double MovieClock::Compute() const {
    if (!playing_ || suspended_) return pos_;
    if (onMixer_ != (hasSound_ && AudioDeviceIsReal())) {
        // The device came or went: go on from here on the other clock.
        pos_ = last_;
        Anchor();
    }
    double elapsed =
        onMixer_ ? GetMixer().ClockMs() - anchorMixer_ : double((GetMillisecondClock(0) - anchorWall_) & 0x7FFFFFFF);
    // The max with last_ keeps time from running back, for example when a new clock's reading
    // starts lower: with pos_ 1000, elapsed 250 and last_ 1300, the result stays 1300.
    double t = std::max(pos_ + std::max(elapsed, 0.0), last_);
    if (t >= end_) {
        t = end_;
        pos_ = end_;
        playing_ = false;
    }
    last_ = t;
    return t;
}

void MovieClock::Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (playing_ || pos_ >= end_) return;
    playing_ = true;
    last_ = pos_;
    Anchor();
}

void MovieClock::Pause() {
    std::lock_guard<std::mutex> lock(mutex_);
    pos_ = Compute();
    playing_ = false;
}

void MovieClock::Seek(double ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    pos_ = std::clamp(ms, 0.0, end_);
    last_ = pos_;
    if (pos_ >= end_) playing_ = false;
    Anchor();
}

void MovieClock::SetSuspended(bool suspended) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (suspended == suspended_) return;
    if (suspended) {
        pos_ = Compute();
        suspended_ = true;
    } else {
        suspended_ = false;
        last_ = pos_;
        Anchor();
    }
}

void MovieClock::SetEnd(double ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    end_ = std::max(ms, 0.0);
    // A playing clock is left to reach the new end in Compute, which stops it there.
    if (!playing_ && pos_ > end_) pos_ = end_;
}

double MovieClock::Now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return Compute();
}

bool MovieClock::Playing() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Compute();  // notices the end
    return playing_;
}

bool MovieClock::Running() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Compute();
    return playing_ && !suspended_;
}

double MovieClock::AtMixerMs(double mixerMs) const {
    std::lock_guard<std::mutex> lock(mutex_);
    double now = Compute();
    if (!playing_ || suspended_ || !onMixer_) return now;
    return std::clamp(pos_ + (mixerMs - anchorMixer_), pos_, end_);
}

}  // namespace kit
