/*
 * Implements the reference-holding Vector: each stored non-null pointer gains a reference when
 * added or inserted and loses it on removal, clearing or destruction. Slots outside [start, start
 * + count) are kept null, so moves clear the slots they vacate, and growth moves the pointers
 * without touching their counts.
 */
#include "core/Vector.h"

#include <cstring>

#include "core/Arrays.h"
#include "core/Exception.h"

DEFINE_CLASS(Vector, Object)

Vector::Vector(int initialCapacity)
    : capacity(initialCapacity < 0 ? 0 : initialCapacity),
      buffer(capacity > 0 ? new Object*[size_t(capacity)]() : nullptr) {}

Vector::~Vector() {
    for (int i = 0; i < count; ++i) ::release(buffer[start + i]);
    delete[] buffer;
}

void Vector::grow(int n) {
    int newCapacity = capacity * 3 / 2;
    if (newCapacity - capacity < n) newCapacity = capacity + n;
    Object** fresh = new Object*[size_t(newCapacity)]();
    // The references move with the pointers, so the old buffer is freed without releasing
    // anything.
    if (count > 0) std::memcpy(fresh, buffer + start, sizeof(Object*) * size_t(count));
    delete[] buffer;
    buffer = fresh;
    capacity = newCapacity;
    start = 0;
}

int Vector::size() {
    ObjectLock guard(this);
    return count;
}

Object* Vector::elementAt(int index) {
    ObjectLock guard(this);
    if (index < 0 || index >= count) throw new Exception("Index out of range");
    return buffer[start + index];
}

void Vector::addElement(Object* obj) {
    ObjectLock guard(this);
    if (capacity < count + 1) {
        grow(1);
    } else if (start + count + 1 > capacity) {
        std::memmove(buffer, buffer + start, sizeof(Object*) * size_t(count));
        // Clears the old positions left behind by the slide, so no stale pointer lingers past the
        // window.
        for (int i = count; i < start + count; ++i) buffer[i] = nullptr;
        start = 0;
    }
    if (obj) obj->addRef();
    buffer[start + count] = obj;
    ++count;
}

void Vector::insertElementAt(Object* obj, int index) {
    ObjectLock guard(this);
    if (index < 0 || index > count) throw new Exception("Index out of bounds");
    if (count == capacity) grow(1);
    // Same side choice as TVector: after growth count < capacity, so a full back means start >= 1
    // and a front slot is free.
    if ((index < count - index && start > 0) || start + count >= capacity) {
        // Move the leading elements one slot toward the front.
        std::memmove(buffer + start - 1, buffer + start, sizeof(Object*) * size_t(index));
        --start;
    } else {
        std::memmove(buffer + start + index + 1, buffer + start + index, sizeof(Object*) * size_t(count - index));
    }
    if (obj) obj->addRef();
    buffer[start + index] = obj;
    ++count;
}

void Vector::removeElementAt(int index) {
    ObjectLock guard(this);
    if (index < 0 || index >= count) throw new Exception("Index out of range");
    // Kept aside so its reference is released only after the buffer and count are consistent again
    // and the vacated slot is nulled.
    Object* gone = buffer[start + index];
    --count;
    if (index == 0) {
        buffer[start] = nullptr;
        ++start;
    } else if (index < count - index) {
        std::memmove(buffer + start + 1, buffer + start, sizeof(Object*) * size_t(index));
        buffer[start] = nullptr;
        ++start;
    } else {
        std::memmove(buffer + start + index, buffer + start + index + 1, sizeof(Object*) * size_t(count - index));
        buffer[start + count] = nullptr;
    }
    ::release(gone);
}

bool Vector::removeElement(const Object* obj) {
    ObjectLock guard(this);
    // Removes only the first match.
    int i = indexOf(obj);
    if (i < 0) return false;
    removeElementAt(i);
    return true;
}

int Vector::indexOf(const Object* obj) {
    ObjectLock guard(this);
    for (int i = 0; i < count; ++i) {
        Object* e = buffer[start + i];
        // Null elements never match, and matching uses the stored element's equals, not pointer
        // identity.
        if (e && e->equals(obj)) return i;
    }
    return -1;
}

void Vector::removeAllElements() {
    ObjectLock guard(this);
    // Detaches all pointers and empties the vector before any release runs, so the vector is
    // already empty while the releases happen.
    Object** old = new Object*[size_t(count > 0 ? count : 1)];
    int n = count;
    for (int i = 0; i < n; ++i) {
        old[i] = buffer[start + i];
        buffer[start + i] = nullptr;
    }
    count = 0;
    start = 0;
    for (int i = 0; i < n; ++i) ::release(old[i]);
    delete[] old;
}

void Vector::copyInto(ObjectArray& target) {
    ObjectLock guard(this);
    target.setSize(count);
    for (int i = 0; i < count; ++i) {
        Object* e = buffer[start + i];
        if (e) e->addRef();
        target[i] = e;
    }
}
