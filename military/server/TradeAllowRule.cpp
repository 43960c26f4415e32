// The host's rule for a player's lifting of its refusal of trade with
// another country (military/server/RequestRules.cpp tells how the rules are
// asked): the diplomacy window offers it only while the sender refuses trade
// with that country and may send it a diplomat, and so does the host. Each
// lifting mends the relation of both: without the rule a player's machine
// could send it again and again.
#include "country/core/Country.h"
#include "net/EventAuthority.h"
#include "net/EventTypes.h"

namespace {

const char* AllowTradeRule(const COVEventData& payload, const SenderRights& sender) {
    const CCountry* own = sender.country >= 0 ? CountryOfNumber(sender.country) : nullptr;
    if (!own || !own->CanAllowTrade(payload.Get(PairPayload::kSecond)))
        return "the country may not lift a refusal of trade with the other";
    return nullptr;
}

const bool g_registered = [] {
    SetRequestRule(EVT_REQ_UNREFUSETRADE, AllowTradeRule);
    return true;
}();

} // namespace
