/*
 * Builds picture paths by putting a country's tag into a fixed template. The shield paths go
 * through ShieldTag, which can swap in the alternative banner, while the flag path takes the tag
 * directly. The answers point into static buffers, so a caller copies a path it wants to keep.
 */
#include "country/core/Banners.h"

#include <cstring>
#include <string>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"

namespace {

constexpr const char* kAlternativeBannerTag = "BAF";

// The template with the three characters before ".bmp" replaced by the tag.
const char* FillTemplate(std::string& buffer, const char* pathTemplate, const char* tag) {
    buffer = pathTemplate;
    // The search includes ".bmp", so an "xxx" elsewhere in the path is left alone. A tag "ABC"
    // turns "flag_xxx.bmp" into "flag_ABC.bmp"; a template without the mark comes back unchanged.
    const size_t at = buffer.rfind("xxx.bmp");
    if (at != std::string::npos)
        buffer.replace(at, 3, std::string(tag).substr(0, 3));
    return buffer.c_str();
}

std::string& ShieldBuffer() {
    static std::string buffer;
    return buffer;
}

const char* ShieldTag(uint32_t number) {
    const CCountry* country = CountryOfNumber(number);
    if (country && country->m_alternativeBanner)
        return kAlternativeBannerTag;
    return GetCountryTag(number);
}

} // namespace

const char* GetCountryShieldPath(uint32_t countryNumber) {
    const CCountry* country = CountryOfNumber(countryNumber);
    const char* pathTemplate = country && country->m_major
                                   ? "gfx\\map\\shields\\shield_xxx.bmp"
                                   : "gfx\\map\\shields\\silver\\shieldsilver_xxx.bmp";
    return FillTemplate(ShieldBuffer(), pathTemplate, ShieldTag(countryNumber));
}

const char* GetCountrySmallShieldPath(uint32_t countryNumber) {
    return FillTemplate(ShieldBuffer(), "gfx\\map\\shields\\small\\smallshield_xxx.bmp",
                        ShieldTag(countryNumber));
}

const char* GetCountryFlagPath(uint32_t countryNumber) {
    static std::string buffer;
    return FillTemplate(buffer, "gfx\\map\\flags\\flag_xxx.bmp", GetCountryTag(countryNumber));
}
