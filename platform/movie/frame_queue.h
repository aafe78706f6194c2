// A short queue of converted movie frames in time order, with their buffers reused. Not locked:
// the movie player guards it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace kit {

struct VideoFrame {
    double startMs = 0.0;  // shown from
    std::uint64_t id = 0;
    int width = 0;  // as converted: the movie's size, or less where it is drawn smaller
    int height = 0;
    std::vector<std::uint8_t> bgra;  // width x height, 4 bytes a pixel, rows FramePitch(width) apart
};

class FrameQueue {
public:
    explicit FrameQueue(std::size_t capacity);
    // A buffer for a frame of that size, reused when possible.
    std::unique_ptr<VideoFrame> Acquire(int width, int height);
    void Recycle(std::unique_ptr<VideoFrame> frame);
    bool Full() const { return frames_.size() >= capacity_; }
    std::size_t Size() const { return frames_.size(); }
    void Push(std::unique_ptr<VideoFrame> frame);  // in time order
    // Drops the frames that a later frame due by `ms` has replaced.
    void DropReplaced(double ms);
    // The first frame: the one due at the last DropReplaced, or the next one to come.
    const VideoFrame* Front() const { return frames_.empty() ? nullptr : frames_.front().get(); }
    void Clear();

private:
    std::size_t capacity_;
    std::deque<std::unique_ptr<VideoFrame>> frames_;
    std::vector<std::unique_ptr<VideoFrame>> spare_;
};

}  // namespace kit
