// TEMPORARY until the notices land in main.
#include <cstdint>
#include <string>
void ExpandMasterCall(std::string& text) {
    for (size_t at = text.find("%t"); at != std::string::npos; at = text.find("%t", at))
        text.replace(at, 2, "Sire");
}
