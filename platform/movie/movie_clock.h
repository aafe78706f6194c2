// A movie's own time. It runs on the mixer's clock when the movie has sound and a real device
// plays it, else on the millisecond clock; it moves only while playing and never goes back
// except by a seek, and it stops at the movie's end once that is known.
#pragma once

#include <limits>
#include <mutex>

namespace kit {

class MovieClock {
public:
    explicit MovieClock(bool hasSound) : hasSound_(hasSound) {}
    void Start();
    void Pause();
    void Seek(double ms);
    void SetSuspended(bool suspended);
    void SetEnd(double ms);
    double Now() const;
    bool Playing() const;  // started and neither paused nor ended; a suspension does not count
    bool Running() const;  // playing and not suspended
    // The movie's time at the mixer block that starts at mixerMs (for the movie's sound).
    double AtMixerMs(double mixerMs) const;

private:
    double Compute() const;  // callers hold mutex_
    void Anchor() const;

    const bool hasSound_;
    mutable std::mutex mutex_;
    mutable bool playing_ = false;
    bool suspended_ = false;
    mutable double pos_ = 0.0;  // the time at the anchor
    double end_ = std::numeric_limits<double>::infinity();
    mutable bool onMixer_ = false;
    mutable double anchorMixer_ = 0.0;
    mutable int anchorWall_ = 0;
    mutable double last_ = 0.0;
};

}  // namespace kit
