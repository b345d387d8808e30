/*
 * Loads a shared library found through the program's search folders, keeps it only when it exports
 * a module table of the expected version, and finds items in that table by type and byte-exact
 * name. The handle is closed in the destructor, so pointers returned by find stay valid only while
 * the Module lives.
 */
#include "platform/Module.h"

#include "platform/ModuleTable.h"
#include "platform/Paths.h"

#include <cstring>
#include <dlfcn.h>

namespace platform {

Module::Module(void* h, const void* t, std::string p) : handle(h), table(t), filePath(std::move(p)) {}

Module::~Module() {
    if (handle) dlclose(handle);
}

std::shared_ptr<Module> Module::load(const std::string& fileName) {
    // Only a file found on the program's own search path is loaded: never the system library
    // search path, which could pick a different library of the same name.
    std::string path = findBesideProgram(fileName);
    if (path.empty()) return nullptr;
    // A bare name would make dlopen search the system library path, so a found relative path gets
    // "./".
    if (path.find('/') == std::string::npos) path = "./" + path;
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) return nullptr;
    auto* t = static_cast<const TesselarModuleTable*>(dlsym(h, TESSELAR_MODULE_SYMBOL));
    // A table with zero items may have no item array; any nonzero count needs one.
    if (!t || t->version != TESSELAR_MODULE_VERSION || (t->count > 0 && !t->items)) {
        dlclose(h);
        return nullptr;
    }
    return std::shared_ptr<Module>(new Module(h, t, path));
}

bool Module::find(const char* type, const std::string& name, const uint8_t*& data, size_t& size) const {
    auto* t = static_cast<const TesselarModuleTable*>(table);
    for (unsigned i = 0; i < t->count; ++i) {
        const TesselarModuleItem& it = t->items[i];
        if (!it.type || !it.name || std::strcmp(it.type, type) != 0) continue;
        // Length is compared first, so a name that merely starts with `name` does not match.
        if (std::strlen(it.name) != name.size() || std::memcmp(it.name, name.data(), name.size()) != 0) continue;
        if (!it.data && it.size > 0) return false;
        static const uint8_t empty = 0;
        // An empty item with no data gets a pointer to a static byte, so callers never receive
        // null.
        data = it.data ? it.data : &empty;
        size = it.size;
        return true;
    }
    return false;
}

}  // namespace platform
