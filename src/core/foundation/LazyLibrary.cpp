/*
 * Opens shared libraries on demand and finds functions in them, with one mutex guarding the
 * handles that all callers share.
 */
#include "foundation/LazyLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace brinquell {

void* lazySymbol(const char* soname, const char* name, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, void*> handles;  // never closed: their functions stay in use
    std::lock_guard lock(mutex);
    // A failed open stays in the map as null, so later calls for the same soname fail without
    // another dlopen.
    auto [it, inserted] = handles.try_emplace(soname, nullptr);
    if (inserted) it->second = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!it->second) {
        error = std::string(soname) + ": nicht ladbar";
        if (const char* message = dlerror()) error = message;
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(it->second, name);
    if (!symbol) {
        error = std::string(soname) + ": " + name + " fehlt";
        return nullptr;
    }
    return symbol;
}

}  // namespace brinquell
