/*
 * Keeps a power-of-two ring, so a frame's slot is its position masked. writeSpan gives the next
 * slot and how many frames fit before the wrap or the reader. commit then publishes them with
 * release order, so the reader sees the samples before the new position.
 */
#include "sound/StreamBuffer.h"

namespace sound {

StreamBuffer::StreamBuffer(int channels, uint32_t capacity) : channels_(channels) {
    uint32_t cap = 1;
    while (cap < capacity && cap < (1u << 24)) cap <<= 1;
    mask_ = cap - 1;
    data_.assign(size_t(cap) * size_t(channels), 0);
}

uint32_t StreamBuffer::space() const {
    uint64_t used = writePos_.load(std::memory_order_relaxed) - readPos_.load(std::memory_order_acquire);
    return used >= capacity() ? 0 : uint32_t(capacity() - used);
}

int16_t* StreamBuffer::writeSpan(uint32_t& contiguous) {
    uint64_t w = writePos_.load(std::memory_order_relaxed);
    uint32_t index = uint32_t(w & mask_);
    uint32_t room = space();
    uint32_t toEnd = capacity() - index;
    contiguous = room < toEnd ? room : toEnd;
    return data_.data() + size_t(index) * size_t(channels_);
}

void StreamBuffer::commit(uint32_t frames) {
    writePos_.store(writePos_.load(std::memory_order_relaxed) + frames, std::memory_order_release);
}

void StreamBuffer::reset() {
    readPos_.store(0, std::memory_order_relaxed);
    writePos_.store(0, std::memory_order_relaxed);
    ended_.store(false, std::memory_order_relaxed);
}

}  // namespace sound
