#pragma once
// Descriptors of creatable classes and the process-wide registry that finds them by name.
#include "core/Object.h"  // base class
#include "core/String.h"  // name
#include <new>            // std::nothrow

// Describes one creatable class.  Constructing a descriptor registers it under its name;
// destroying it unregisters it.  Descriptors live for the whole run.
class Class : public Object {
    DECLARE_CLASS(Class)
public:
    explicit Class(const String& name);
    ~Class() override;

    const String& getName() const { return name; }
    // A new instance with one reference for the caller, or null when it cannot be made.
    virtual Object* newInstance() const = 0;

    // The registered descriptor of that exact (case-sensitive) name, or null.  Lent.
    static Class* forName(const String& name);
    static Class* forName(const char* name);

private:
    String name;
};

// The descriptor of a concrete class T.
template <class T>
class ConcreteClass : public Class {
public:
    explicit ConcreteClass(const char* name) : Class(String(name)) {}
    Object* newInstance() const override { return new (std::nothrow) T(); }
};

// instanceOf along the base chain, plus a registered descriptor so the section text can
// create the class by name.
#define DEFINE_CREATABLE_CLASS(Name, Base) \
    DEFINE_CLASS(Name, Base)               \
    static ConcreteClass<Name> Name##ClassDescriptor(#Name);
