#pragma once
// A growable list of object references that grows and shrinks cheaply at both ends: element i
// lives at buffer[start + i].  Holds one reference per non-null element; elementAt lends.
// Each operation runs under the vector's own monitor.
#include "core/Object.h"  // base class

class ObjectArray;

class Vector : public Object {
    DECLARE_CLASS(Vector)
public:
    explicit Vector(int initialCapacity = 10);
    ~Vector() override;
    Vector(const Vector&) = delete;
    Vector& operator=(const Vector&) = delete;

    int size();
    Object* elementAt(int index);               // throws "Index out of range"
    void addElement(Object* obj);               // null allowed
    void insertElementAt(Object* obj, int index);  // 0..size, else "Index out of bounds"
    void removeElementAt(int index);            // throws "Index out of range"
    bool removeElement(const Object* obj);
    int indexOf(const Object* obj);
    void removeAllElements();
    // target := the elements, with one reference each for the target's user.
    void copyInto(ObjectArray& target);

    int getCapacity() const { return capacity; }
    int getStart() const { return start; }

private:
    void grow(int n);

    int count = 0;
    int capacity;
    int start = 0;
    Object** buffer;
};
