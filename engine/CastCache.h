#pragma once
// dynamic_cast answered from a table. A cast that fails, or that crosses
// from one base to another, walks the object's class tree comparing type
// names; yet for one dynamic type, and one place of the object within the
// whole object (a class may hold a base more than once), the answer is
// always the same place of the whole, or none. So each such pair is answered
// by the cast once and kept: a pair keeps its slot in a table of open
// addressing, and past the table's room the cast answers. A debug build
// checks every kept answer against the cast and stops at a difference.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

template <class To, class From> class TCastCache {
public:
    // dynamic_cast<To*>(object).
    To* Cast(From* object) {
        if (!object)
            return nullptr;
        const std::type_info* type = &typeid(*object);
        const auto whole = reinterpret_cast<uintptr_t>(dynamic_cast<const volatile void*>(object));
        const uintptr_t from = reinterpret_cast<uintptr_t>(object) - whole;
        const uintptr_t key = reinterpret_cast<uintptr_t>(type) ^ (from << 48);
        size_t at = static_cast<size_t>((uint64_t{key} * 0x9E3779B97F4A7C15ull) >> (64 - kBits));
        for (size_t tries = 0; tries < kSlots; ++tries, at = (at + 1) % kSlots) {
            Place& place = m_places[at];
            if (place.type == type && place.from == from) {
                To* answer = place.found ? reinterpret_cast<To*>(whole + place.to) : nullptr;
#ifndef NDEBUG
                if (answer != dynamic_cast<To*>(object)) {
                    std::fprintf(stderr, "the kept cast of a %s went wrong\n", type->name());
                    std::abort();
                }
#endif
                return answer;
            }
            if (!place.type) {
                To* answer = dynamic_cast<To*>(object);
                place.type = type;
                place.from = from;
                place.found = answer != nullptr;
                place.to = answer ? reinterpret_cast<uintptr_t>(answer) - whole : 0;
                return answer;
            }
        }
        return dynamic_cast<To*>(object);
    }

private:
    struct Place {
        const std::type_info* type = nullptr; // none: an empty slot
        uintptr_t from = 0;                   // the object's place in the whole
        uintptr_t to = 0;                     // the answer's place in the whole
        bool found = false;
    };
    static constexpr int kBits = 8;
    static constexpr size_t kSlots = size_t{1} << kBits;
    std::array<Place, kSlots> m_places{};
};
