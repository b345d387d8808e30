/*
 * Keeps a locked, growable array of trivially copyable values whose live elements occupy the
 * window [start, start + count) of one buffer, so inserts and removals near either end shift only
 * the shorter side. TVectorBase holds the counters; TVector<T> owns the buffer and moves elements
 * with memmove, leaving stale values outside the window.
 */
#pragma once
// Typed vectors of plain values (ints, or pointers that are not counted).  Same layout and
// growth as Vector: element i lives at buffer[start + i]; cheap at both ends.
#include <cstring>
#include <type_traits>

#include "core/Exception.h"  // index errors
#include "core/Object.h"     // base class

class TVectorBase : public Object {
    DECLARE_CLASS(TVectorBase)
public:
    int size() { ObjectLock g(this); return count; }
    int getCapacity() const { return capacity; }
protected:
    int count = 0;
    int capacity = 0;
    int start = 0;
};

template <class T>
class TVector : public TVectorBase {
    // Required because elements are moved with memmove and memcpy, which skip constructors and
    // destructors.
    static_assert(std::is_trivially_copyable_v<T>, "TVector holds plain values");
public:
    explicit TVector(int initialCapacity = 10) {
        // A negative capacity counts as 0, leaving the buffer null until the first add grows it to
        // one slot.
        capacity = initialCapacity < 0 ? 0 : initialCapacity;
        buffer = capacity > 0 ? new T[size_t(capacity)]() : nullptr;
    }
    ~TVector() override { delete[] buffer; }
    TVector(const TVector&) = delete;
    TVector& operator=(const TVector&) = delete;

    T elementAt(int index) {
        ObjectLock g(this);
        if (index < 0 || index >= count) throw new Exception("Index out of range");
        return buffer[start + index];
    }
    void setElementAt(T value, int index) {
        ObjectLock g(this);
        if (index < 0 || index >= count) throw new Exception("Index out of range");
        buffer[start + index] = value;
    }
    void addElement(T value) {
        ObjectLock g(this);
        // Full: grow reallocates and resets start to 0. Room, but no slot after the window: the
        // window slides to the front instead.
        if (capacity < count + 1) grow(1);
        else if (start + count + 1 > capacity) {
            std::memmove(static_cast<void*>(buffer), buffer + start, sizeof(T) * size_t(count));
            start = 0;
        }
        buffer[start + count++] = value;
    }
    void insertElementAt(T value, int index) {
        ObjectLock g(this);
        if (index < 0 || index > count) throw new Exception("Index out of bounds");
        if (count == capacity) grow(1);
        // Shifts the leading part down when the index is in the front half and a slot is free
        // before it, or when the back is full; after growth count < capacity, so a full back means
        // start >= 1. Example: capacity 10, start 3, count 7, index 5 moves elements 0..4 down,
        // start becomes 2, and the value lands at buffer[7].
        if ((index < count - index && start > 0) || start + count >= capacity) {
            std::memmove(static_cast<void*>(buffer + start - 1), buffer + start, sizeof(T) * size_t(index));
            --start;
        } else {
            std::memmove(static_cast<void*>(buffer + start + index + 1), buffer + start + index,
                         sizeof(T) * size_t(count - index));
        }
        buffer[start + index] = value;
        ++count;
    }
    void removeElementAt(int index) {
        ObjectLock g(this);
        if (index < 0 || index >= count) throw new Exception("Index out of range");
        // count is lowered first, so count - index is the number of elements after the removed
        // one, and the cheaper side is shifted.
        --count;
        if (index == 0) {
            ++start;
        } else if (index < count - index) {
            std::memmove(static_cast<void*>(buffer + start + 1), buffer + start, sizeof(T) * size_t(index));
            ++start;
        } else {
            std::memmove(static_cast<void*>(buffer + start + index), buffer + start + index + 1,
                         sizeof(T) * size_t(count - index));
        }
    }
    int indexOf(T value) {
        ObjectLock g(this);
        for (int i = 0; i < count; ++i)
            if (buffer[start + i] == value) return i;
        return -1;
    }
    bool removeElement(T value) {
        ObjectLock g(this);
        int i = indexOf(value);
        if (i < 0) return false;
        removeElementAt(i);
        return true;
    }
    void removeAllElements() {
        ObjectLock g(this);
        count = 0;
        start = 0;
    }

private:
    // Grows by half, at least n: capacity 10 becomes 15, and capacity 1 becomes 2.
    void grow(int n) {
        int newCapacity = capacity * 3 / 2;
        if (newCapacity - capacity < n) newCapacity = capacity + n;
        T* fresh = new T[size_t(newCapacity)]();
        if (count > 0) std::memcpy(static_cast<void*>(fresh), buffer + start, sizeof(T) * size_t(count));
        delete[] buffer;
        buffer = fresh;
        capacity = newCapacity;
        start = 0;
    }
    T* buffer = nullptr;
};
