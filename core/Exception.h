#pragma once
// The engine's error object, thrown as a pointer holding one reference:
//     throw new Exception("Index out of range");
// The handler that catches it releases it.
#include "core/Object.h"  // base class
#include "core/String.h"  // message

class Exception : public Object {
    DECLARE_CLASS(Exception)
public:
    explicit Exception(const char* message) : message(message) {}
    explicit Exception(const String& message) : message(message) {}
    String toString() const override { return message; }
    const String& getMessage() const { return message; }
private:
    String message;
};
