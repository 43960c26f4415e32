#pragma once
// Inside the platform layer: libraries loaded while the program runs (SDL,
// FFmpeg), kept until it ends, and the functions found in them.
#include <span>
#include <string>
#include <vector>

namespace platform {

class SharedLibraries {
public:
    // Opens each library by its name; empty when all opened, else which one
    // did not. The libraries stay loaded for the rest of the run.
    std::string Open(std::span<const char* const> names);
    // The function of that name in the first library that has it; null when
    // none has.
    void* Find(const char* name) const;

    // Sets the call to the function of that name; false when none has it.
    template <typename Call> bool Find(const char* name, Call& call) const {
        call = reinterpret_cast<Call>(Find(name));
        return call != nullptr;
    }

private:
    std::vector<void*> m_handles;
};

} // namespace platform
