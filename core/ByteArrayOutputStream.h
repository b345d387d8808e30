#pragma once
// Collects written bytes in memory.  The collected bytes are the first size() bytes of the
// buffer; the buffer starts at the capacity given (100 for 0) and grows as writes need.
#include <cstdint>  // uint8_t

#include "core/Arrays.h"  // ByteArray buffer
#include "core/Object.h"  // base class
#include "core/String.h"  // write(String)

class ByteArrayOutputStream : public Object {
    DECLARE_CLASS(ByteArrayOutputStream)
public:
    explicit ByteArrayOutputStream(int initialCapacity = 0);

    virtual void flush() {}
    virtual void close() {}
    // Appends the low 8 bits of `byte`.
    virtual void write(int byte);
    // Appends `count` bytes; returns count (0 for a negative count or null bytes).
    virtual int write(const void* bytes, int count);
    virtual int write(const ByteArray& bytes);
    // Appends the text's bytes without its NUL.
    virtual int write(const String& text);

    int size() const { return length; }
    const uint8_t* getData() const { return buffer.data; }
    int getCapacity() const { return buffer.size(); }
    // out := a copy of the collected bytes.
    void toByteArray(ByteArray& out) const;
    void reset() { length = 0; }

private:
    void ensureRoom(int extra);
    ByteArray buffer;
    int length = 0;
};
