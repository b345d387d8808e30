#pragma once
#include <atomic>   // positions shared between the feeder and the mixer
#include <cstdint>  // int16_t, uint64_t
#include <vector>   // the ring's storage

namespace sound {

// A ring of decoded frames between one producer (the thread that decodes a stream, under the
// engine's API lock) and one consumer (the mixer, under the mixer lock). Positions count frames
// since the last reset and only grow; the ring index is position & mask. The producer writes
// [writePos, readPos + capacity); the consumer reads [readPos, writePos).
class StreamBuffer {
public:
    // `capacity` is rounded up to a power of two frames.
    StreamBuffer(int channels, uint32_t capacity);

    int channels() const { return channels_; }
    uint32_t capacity() const { return mask_ + 1; }
    uint32_t mask() const { return mask_; }
    const int16_t* frames() const { return data_.data(); }

    // Producer side. Free room in frames, and where the next `contiguous` frames go.
    uint32_t space() const;
    int16_t* writeSpan(uint32_t& contiguous);
    void commit(uint32_t frames);     // publishes frames written at writeSpan
    void markEnded() { ended_.store(true, std::memory_order_release); }

    // Consumer side.
    uint64_t written() const { return writePos_.load(std::memory_order_acquire); }
    bool ended() const { return ended_.load(std::memory_order_acquire); }
    void release(uint64_t position) { readPos_.store(position, std::memory_order_release); }

    // Empties the ring. Only while no voice reads it and no producer writes it.
    void reset();

private:
    int channels_;
    uint32_t mask_;
    std::vector<int16_t> data_;
    std::atomic<uint64_t> readPos_{0};
    std::atomic<uint64_t> writePos_{0};
    std::atomic<bool> ended_{false};
};

}  // namespace sound
