#include "core/Class.h"

#include "core/Exception.h"
#include "core/Hashtable.h"

DEFINE_CLASS(Class, Object)
DEFINE_CLASS(Exception, Object)

namespace {
// Name -> descriptor; exists while at least one descriptor does.  Zero-initialised, so it is
// valid before any static constructor runs.
Hashtable* registry = nullptr;
}  // namespace

Class::Class(const String& n) : name(n) {
    if (!registry) registry = new Hashtable;
    registry->put(name, this);
}

Class::~Class() {
    if (!registry) return;
    // The registry holds a reference on the descriptor; the descriptor is static, so the
    // count is only bookkeeping here and must not delete it.
    registry->remove(&name);
    if (registry->size() == 0) {
        registry->release();
        registry = nullptr;
    }
}

Class* Class::forName(const String& n) {
    if (!registry) return nullptr;
    return static_cast<Class*>(registry->get(&n));
}

Class* Class::forName(const char* n) {
    String key(n, true);
    return forName(key);
}
