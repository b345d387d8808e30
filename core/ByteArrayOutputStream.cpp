/*
 * Collects bytes in a ByteArray that grows on demand, with length marking how much of it is
 * filled. Every write goes through ensureRoom before copying, because growing replaces the
 * buffer's storage.
 */
#include "core/ByteArrayOutputStream.h"

#include <cstring>

DEFINE_CLASS(ByteArrayOutputStream, Object)

ByteArrayOutputStream::ByteArrayOutputStream(int initialCapacity) {
    // Zero or a negative capacity both fall back to 100 bytes.
    buffer.setSize(initialCapacity > 0 ? initialCapacity : 100);
}

// Grows the buffer to hold `extra` more bytes: at least doubling, so a long run of single-byte
// writes costs linear time.
void ByteArrayOutputStream::ensureRoom(int extra) {
    // The strict comparison grows the buffer when the data would fill it exactly: size 100, length
    // 99, extra 1 grows it to 200.
    if (length + extra < buffer.size()) return;
    int want = length + extra;
    // Above 0x3fffffff, doubling would overflow int, so the buffer grows only to what is needed.
    int doubled = buffer.size() > 0x3fffffff ? want : buffer.size() * 2;
    buffer.setSize(doubled > want ? doubled : want);
}

void ByteArrayOutputStream::write(int byte) {
    ensureRoom(1);
    buffer[length++] = uint8_t(byte);
}

int ByteArrayOutputStream::write(const void* bytes, int count) {
    // Returns before ensureRoom, so a rejected write leaves the buffer untouched.
    if (!bytes || count <= 0) return 0;
    ensureRoom(count);
    std::memcpy(buffer.data + length, bytes, size_t(count));
    length += count;
    return count;
}

int ByteArrayOutputStream::write(const ByteArray& bytes) { return write(bytes.data, bytes.size()); }

int ByteArrayOutputStream::write(const String& text) { return write(text.c_str(), text.length()); }

void ByteArrayOutputStream::toByteArray(ByteArray& out) const {
    // setSize keeps a prefix of the old contents, and the memcpy then overwrites all length bytes.
    out.setSize(length);
    if (length > 0) std::memcpy(out.data, buffer.data, size_t(length));
}
