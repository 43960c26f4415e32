// The player's notice that an alliance of theirs ran out: the message log
// names the partners (kind 70 for a military alliance, 71 for the others).
#include <string>
#include <vector>

#include "country/diplomacy/Alliance.h"
#include "ui/widgets/DialogText.h"
#include "world/GameNotices.h"

namespace {

void TellAllianceEnded(uint32_t kind, uint32_t player, const std::vector<uint32_t>& participants) {
    const std::vector<int32_t> members(participants.begin(), participants.end());
    std::string partners;
    FormatCountryList(partners, members, static_cast<int32_t>(player), -1);
    PostGameMessage1(static_cast<int32_t>(kind), player, partners, partners);
}

const bool g_registered = [] {
    g_treatyNotices.allianceEnded = &TellAllianceEnded;
    return true;
}();

} // namespace
