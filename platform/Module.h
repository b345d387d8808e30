#pragma once
// A loaded module archive (see platform/ModuleTable.h for what such a module exports).
// The library stays loaded while any holder of the shared pointer lives, so item bytes handed
// out stay valid as long as their holder keeps the module.
#include <cstddef>  // size_t
#include <cstdint>  // uint8_t
#include <memory>   // shared_ptr
#include <string>   // names

namespace platform {

class Module {
public:
    // Loads `fileName` (searched beside the program when it holds no '/'); null when it is
    // missing, cannot be loaded, or exports no valid item table.
    static std::shared_ptr<Module> load(const std::string& fileName);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The bytes of the item of that type and name (byte-exact); false when there is none.
    bool find(const char* type, const std::string& name, const uint8_t*& data, size_t& size) const;
    const std::string& path() const { return filePath; }

private:
    Module(void* handle, const void* table, std::string path);
    void* handle;
    const void* table;  // TesselarModuleTable inside the library
    std::string filePath;
};

}  // namespace platform
