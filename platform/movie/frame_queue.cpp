#include "platform/movie/frame_queue.h"

#include "platform/movie/movie_decoder.h"

namespace kit {

FrameQueue::FrameQueue(std::size_t capacity) : capacity_(capacity) {}

std::unique_ptr<VideoFrame> FrameQueue::Acquire(int width, int height) {
    while (!spare_.empty()) {
        auto f = std::move(spare_.back());
        spare_.pop_back();
        // Buffers of another size (from before the movie was drawn at its size) are let go.
        if (f->width == width && f->height == height) return f;
    }
    auto f = std::make_unique<VideoFrame>();
    f->width = width;
    f->height = height;
    f->bgra.resize(FrameBufferBytes(width, height));
    return f;
}

void FrameQueue::Recycle(std::unique_ptr<VideoFrame> frame) {
    // Never more spare buffers than the queue can hold: memory stays flat.
    if (frame && spare_.size() < capacity_) spare_.push_back(std::move(frame));
}

void FrameQueue::Push(std::unique_ptr<VideoFrame> frame) { frames_.push_back(std::move(frame)); }

void FrameQueue::DropReplaced(double ms) {
    while (frames_.size() >= 2 && frames_[1]->startMs <= ms) {
        Recycle(std::move(frames_.front()));
        frames_.pop_front();
    }
}

void FrameQueue::Clear() {
    while (!frames_.empty()) {
        Recycle(std::move(frames_.front()));
        frames_.pop_front();
    }
}

}  // namespace kit
