#pragma once
// Fixed-size arrays: IntArray, ByteArray and ObjectArray with its named variants.  The object
// arrays never take or drop references: whoever fills one (Vector::copyInto) owns one
// reference per element and releases them before destroying or resizing the array.
#include <cstdint>
#include <cstring>

#include "core/Object.h"  // base class
#include "core/String.h"  // StringArray elements

class Sprite;
class SpriteBase;
class Image;
class String;

// Storage shared by the plain arrays: data[0 .. count-1], zero-filled when grown.
template <class T>
class PlainArray : public Object {
public:
    PlainArray() = default;
    explicit PlainArray(int n) { setSize(n); }
    ~PlainArray() override { delete[] data; }
    PlainArray(const PlainArray&) = delete;
    PlainArray& operator=(const PlainArray&) = delete;

    // New buffer of n elements: the first min(count, n) kept, the rest zero.
    void setSize(int n) {
        if (n < 0) n = 0;
        T* fresh = n > 0 ? new T[size_t(n)]() : nullptr;
        int keep = count < n ? count : n;
        if (keep > 0 && fresh && data) std::memcpy(static_cast<void*>(fresh), data, sizeof(T) * size_t(keep));
        delete[] data;
        data = fresh;
        count = n;
    }
    void copyFrom(const PlainArray& other) {
        setSize(other.count);
        if (count > 0 && data && other.data)
            std::memcpy(static_cast<void*>(data), other.data, sizeof(T) * size_t(count));
    }
    int size() const { return count; }
    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }

    T* data = nullptr;
    int count = 0;
};

class IntArray : public PlainArray<int32_t> {
    DECLARE_CLASS(IntArray)
public:
    IntArray() = default;
    explicit IntArray(int n) : PlainArray(n) {}
    void copyFrom(const IntArray& other) { ObjectLock g(this); PlainArray::copyFrom(other); }
};

class ByteArray : public PlainArray<uint8_t> {
    DECLARE_CLASS(ByteArray)
public:
    ByteArray() = default;
    explicit ByteArray(int n) : PlainArray(n) {}
};

class ObjectArray : public PlainArray<Object*> {
    DECLARE_CLASS(ObjectArray)
public:
    void setSize(int n) { ObjectLock g(this); PlainArray::setSize(n); }
    void copyFrom(const ObjectArray& other) { ObjectLock g(this); PlainArray::copyFrom(other); }
};

class StringArray : public ObjectArray {
    DECLARE_CLASS(StringArray)
public:
    String* at(int i) const { return static_cast<String*>(data[i]); }
};

class SpriteArray : public ObjectArray {
    DECLARE_CLASS(SpriteArray)
public:
    template <class S = SpriteBase>
    S* at(int i) const { return static_cast<S*>(data[i]); }
};

class ImageArray : public ObjectArray {
    DECLARE_CLASS(ImageArray)
public:
    template <class I = Image>
    I* at(int i) const { return static_cast<I*>(data[i]); }
};
