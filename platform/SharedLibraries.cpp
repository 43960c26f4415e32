#include "platform/SharedLibraries.h"

#include <dlfcn.h>

namespace platform {

std::string SharedLibraries::Open(std::span<const char* const> names) {
    for (const char* name : names) {
        // A library the program has loaded already (a test that links SDL)
        // is the same one.
        void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return std::string("the library ") + name + " cannot be loaded";
        m_handles.push_back(handle);
    }
    return {};
}

void* SharedLibraries::Find(const char* name) const {
    for (void* handle : m_handles)
        if (void* symbol = dlsym(handle, name))
            return symbol;
    return nullptr;
}

} // namespace platform
