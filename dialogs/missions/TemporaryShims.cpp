// TEMPORARY until the front end and the notices land in main.
#include <cstdint>
#include <string>
int32_t g_supremacyValue = 500;
int32_t g_deathmatchValue = 100;
void ExpandMasterCall(std::string& text) {
    for (size_t at = text.find("%t"); at != std::string::npos; at = text.find("%t", at))
        text.replace(at, 2, "Sire");
}
