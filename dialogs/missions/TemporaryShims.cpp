// A stand-in for the form of address that the notices' posting code
// defines (dialogs/messages/GameMessages.h): weak, so that the real one
// replaces it as soon as it is linked in; until then "%t" is left out.
// Remove this file then.
#include <string>

__attribute__((weak)) void ExpandMasterCall(std::string& text) {
    for (size_t at = text.find("%t"); at != std::string::npos; at = text.find("%t", at))
        text.erase(at, 2);
}
