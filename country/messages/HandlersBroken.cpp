// The collapse of a country: its wars end, its provinces go back under its
// own control or to their occupiers, and its faith may turn.
#include <algorithm>
#include <memory>

#include "country/core/Country.h"
#include "country/core/CountryReligion.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "country/messages/HandlerSupport.h"
#include "country/rebels/CountryRebels.h"
#include "country/seams/CountryMilitary.h"
#include "net/EventTypes.h"
#include "net/Session.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/Province.h"

using namespace handlers;

namespace {

constexpr int32_t kNoticeBrokenUs = 100;
constexpr int32_t kNoticeBrokenOther = 101;

constexpr uint32_t kProtestant = 0;
constexpr uint32_t kReformed = 1;
constexpr uint32_t kCounterReformed = 2;
constexpr uint32_t kCatholic = 3;

// The ruler's ADM, DIP and MIL after the collapse.
constexpr int32_t kBrokenRulerValue = 3;

} // namespace

// The enemies are noted first, then the wars are ended, the provinces settled and the faith
// turned, and last the military state of all concerned is refreshed. The order matters because the
// later steps work on what the earlier ones leave.
int CCountry::OnCountryBroken(COVEvent&) {
    if (IsLocalHuman())
        PostGameMessage1(kNoticeBrokenUs, m_number, GetName(), GetName());
    else
        PostGameMessage1(kNoticeBrokenOther, m_number, GetName(), GetName());

    // The reigning monarch (the regent when one reigns) starts afresh.
    if (m_monarch) {
        // While a regent reigns the monarch's id matches m_minister, so the three values go
        // straight into that record. Otherwise they pass through the military hook; both hooks may
        // be null and are tested before use.
        if (g_countryMilitary.monarchId &&
            m_minister.MatchesId(g_countryMilitary.monarchId(*m_monarch))) {
            m_minister.adm = m_minister.dip = m_minister.mil = kBrokenRulerValue;
        } else if (g_countryMilitary.setMonarchValues) {
            g_countryMilitary.setMonarchValues(*m_monarch, kBrokenRulerValue, kBrokenRulerValue,
                                               kBrokenRulerValue);
        }
    }

    // The country itself heads the list, so it is refreshed at the end together with its enemies.
    // They must be gathered here, while IsAtWarWith still answers for the wars that are about to
    // end.
    std::vector<uint32_t> touched{m_number};
    for (uint32_t n = 0; n < kCountrySlots; ++n)
        if (n != m_number && m_diplomacy.IsAtWarWith(n)) {
            touched.push_back(n);
            if (CRelation* relation = m_diplomacy.GetRelation(n))
                relation->refuseTrade = 0;
        }

    // Out of every war: peace with each country of the other side; a war
    // with a side left empty is over.
    for (auto& war : g_wars) {
        if (!war || !war->HasBothSides())
            continue;
        const bool attacker = war->attackers->HasMember(m_number);
        if (!attacker && !war->defenders->HasMember(m_number))
            continue;
        // References, not copies: the erase below shortens the war's own list, which the test for
        // an empty side relies on.
        CAlliance& own = attacker ? *war->attackers : *war->defenders;
        const CAlliance& other = attacker ? *war->defenders : *war->attackers;
        own.participants.EraseIf([this](uint32_t n) { return n == m_number; });
        for (uint32_t n : other.participants)
            if (CCountry* enemy = CountryOfNumber(n)) {
                // Peace is recorded from both ends, as each country keeps its own diplomacy.
                EndWarWith(n);
                enemy->EndWarWith(m_number);
            }
    }
    // Finished wars are removed after the loop, since erasing inside it would upset the iteration
    // over g_wars. Null entries and wars lacking a side object are left alone.
    std::erase_if(g_wars, [](const std::unique_ptr<CWar>& war) {
        return war && war->HasBothSides() &&
               (war->attackers->participants.empty() || war->defenders->participants.empty());
    });

    const int32_t self = static_cast<int32_t>(m_number);
    // The ids are copied first because ChangeOwner below may alter the owned list while it is
    // being walked.
    std::vector<int32_t> owned;
    m_ownedProvinces.ForEach([&owned](int32_t id) { owned.push_back(id); });
    for (int32_t id : owned) {
        CProvince* province = GetProvince(id);
        if (!province)
            continue;
        const int32_t controller = province->GetControllerNumber();
        // The capital comes back even from an enemy. With country 12 holding both the capital and
        // one other province, the capital returns to this country and the other becomes 12's
        // property.
        if (controller == kRebelCountry || id == GetCapitalId()) {
            province->SetController(this);
        } else if (controller != self && IsOrdinaryCountry(controller)) {
            if (CCountry* occupier = CountryOfNumber(controller))
                province->ChangeOwner(occupier);
        }
        if (IsHost() && g_countryMilitary.disbandRebelsIn)
            g_countryMilitary.disbandRebelsIn(id);
    }
    // Read after the first pass, so it reflects the changes just made. What this country holds of
    // others' land goes back to the owners.
    std::vector<int32_t> controlled;
    m_controlledProvinces.ForEach([&controlled](int32_t id) { controlled.push_back(id); });
    for (int32_t id : controlled) {
        CProvince* province = GetProvince(id);
        if (province && province->GetOwnerNumber() != self)
            province->SetController(CountryOfNumber(province->GetOwnerNumber()));
    }

    AddRankScore(-100.0f);
    // The faith turns only with flag 1 set and flag 4 clear: 0 or 1 becomes 3, and 2 or 3 becomes
    // 0. Any other religion stays as it is, tolerances included.
    if (g_globals.EventFlag(1) && !g_globals.EventFlag(4)) {
        const uint32_t religion = m_religion.stateReligion;
        uint32_t turned = religion;
        if (religion == kProtestant || religion == kReformed)
            turned = kCatholic;
        else if (religion == kCounterReformed || religion == kCatholic)
            turned = kProtestant;
        if (turned != religion) {
            // This replaces the whole religion record, so the state religion is written after it.
            m_religion = GetDefaultTolerances(turned);
            m_religion.stateReligion = turned;
            NoteRelationsChangedForAll();
        }
    }
    SetStability(3);
    RebuildDiplomaticStatus();
    // Runs last, when wars, provinces and stability have their final values.
    for (uint32_t n : touched)
        if (CCountry* country = CountryOfNumber(n))
            country->RefreshMilitaryState();
    return EVENT_CONSUMED;
}
