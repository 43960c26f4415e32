#pragma once
// The demo world's "The Sworn Crowns" with a peace offer still waiting for
// its answer: Brenmark (FRA), which leads the attackers of the war, offers
// Avaris (ENG), which leads the defenders, a white peace.
#include <string>

namespace test {

// The scenario's text with the offer after its last object, marked a saved
// game in its header when asked; empty when the text has no header.
inline std::string WithWaitingPeace(std::string scenario, bool saved) {
    const std::string head = "header = {\n";
    const size_t at = scenario.find(head);
    if (at == std::string::npos)
        return {};
    if (saved)
        scenario.insert(at + head.size(), "    saved = yes\n");
    return scenario + R"(
peace = {
    war = { type = 4712 id = 910 }
    from = FRA
    to = ENG
    cash = 0.000000
    provinces = { }
    newowners = { }
    numberofcolonies = 0
    value = 0
    demanding = no
    seperatefrom = no
    seperateto = no
    isbetter = no
    annexation = no
    religion = no
    }
)";
}

} // namespace test
