#pragma once
// Whether this build runs under the address sanitizer (the undefined
// behaviour sanitizer beside it): its runtime reserves terabytes of
// address space for its shadow, and starts a program of its own, the
// symbolizer, to name the places of a report.
namespace platform {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

} // namespace platform
