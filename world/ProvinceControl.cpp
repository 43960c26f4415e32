/*
 * Moves a province between owners and controllers and keeps the countries' province lists, the
 * city and trading post lists, the territories, the blockade and supply in step with it.
 * ChangeOwner is the full handover: it settles the city and post first, then calls SetOwner, and
 * passes control on where the old owner held it. PostControlChange alters nothing itself but sends
 * an event naming who gets control. The same code runs a province's list of combats and spreads
 * discovery along linked provinces. Much of the outside work goes through optional hooks, and
 * g_knownLists caches which provinces each country knows.
 */
#include "world/ProvinceControl.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

#include "data/CountryNumbers.h"
#include "engine/CriticalError.h"
#include "engine/GameState.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "world/Discovery.h"
#include "world/Province.h"
#include "world/ProvinceChanges.h"
#include "world/ProvinceEconomy.h"
#include "world/ProvinceFactsClock.h"
#include "world/Scenario.h"
#include "world/Territory.h"

// Each hook is tested before it is called, so one left unset skips its step or, for a combat,
// falls back to a plain CProvinceCombat.
ProvinceControlHooks g_provinceControl;

namespace {

// The game type of a deathmatch, which counts each country's provinces.
constexpr int32_t kDeathmatchGame = 2;
// g_sessionCountries' mark of the country played at this machine.
constexpr uint32_t kLocalPlayerMark = 1;

const ProvinceControlHooks& Hooks() {
    return g_provinceControl;
}

// Gives -1 for no country or an unset hook. PostControlChange relies on that to turn away a taker
// it cannot number.
int32_t NumberOf(const CCountry* country) {
    return country && g_provinceCountries.numberOf ? g_provinceCountries.numberOf(*country) : -1;
}

// Which provinces a country's known-province list holds, kept with the
// list's change stamp (any change of the list moves it on, and no two lists
// share stamps): a country learning many provinces at once asks it for
// each, and the lists grow long.
struct KnownListIndex {
    // Compared as an address only and never read through, so the index does not keep the list
    // alive.
    const CIntList* list = nullptr;
    uint64_t stamp = 0;
    std::vector<bool> holds;
};

// One index for each entry of discoveredBy, so the range check at the top of Discover covers both
// arrays.
std::array<KnownListIndex, std::tuple_size_v<decltype(CProvince::discoveredBy)>> g_knownLists;

// Answers from the index and rebuilds it first when the list or its stamp differs from what was
// last seen. The walk over the list is thus paid once per outside change, not once per question.
bool KnownListHolds(KnownListIndex& index, const CIntList& list, int32_t id) {
    if (index.list != &list || index.stamp != list.GetChangeStamp()) {
        index.list = &list;
        index.stamp = list.GetChangeStamp();
        index.holds.assign(static_cast<size_t>(kProvinceRecords), false);
        CIntList::CListPosition position = nullptr;
        list.GetHeadPosition(position);
        // An entry flagged as removed can still be met on the walk, so it must be skipped or a
        // forgotten province would count as known. Ids outside the table are skipped as well,
        // since they would write past the vector.
        for (; position; position = position->next)
            if (!position->removed && position->item >= 0 && position->item < kProvinceRecords)
                index.holds[static_cast<size_t>(position->item)] = true;
    }
    const bool holds = id >= 0 && id < kProvinceRecords && index.holds[static_cast<size_t>(id)];
#ifndef NDEBUG
    // A debug build searches the list too: the index must never differ.
    if (holds != list.Contains(id)) {
        std::fprintf(stderr, "the known-province index of a country went stale at %d\n", id);
        std::abort();
    }
#endif
    return holds;
}

// Appends the province to the list KnownListHolds was just asked about.
void AddToKnownList(KnownListIndex& index, CIntList& list, int32_t id) {
    // Taken before the append, because the append moves the stamp on. Only an index that matched
    // beforehand may adopt the new stamp; otherwise it would pass for current while missing
    // earlier changes. A mismatched index is left alone and rebuilt at the next question.
    const bool current = index.list == &list && index.stamp == list.GetChangeStamp();
    if (!list.AddTail(id) || !current || id < 0 || id >= kProvinceRecords)
        return;
    index.holds[static_cast<size_t>(id)] = true;
    index.stamp = list.GetChangeStamp();
}

// True picks the list of provinces the country controls, false the list of those it owns. Null
// comes back for no country or an unset hook, and callers must test for it.
CIntList* ProvinceListOf(CCountry* country, bool controlled) {
    return country && g_provinceCountries.provinceList
               ? g_provinceCountries.provinceList(*country, controlled)
               : nullptr;
}

bool CountsOwnedProvinces() {
    return g_gameType == kDeathmatchGame && IsGameRunning();
}

// Does nothing outside a running deathmatch, so callers may report each gain or loss without
// checking the game type.
void AddOwnedCount(CCountry* country, int32_t delta) {
    if (country && Hooks().addOwnedCount && CountsOwnedProvinces())
        Hooks().addOwnedCount(*country, delta);
}

// Only the host tells the AI; on other machines the call has no effect. The country may be null,
// as when a province without an owner gets one.
void NotifyAI(int32_t kind, CCountry* country, CProvince& province) {
    if (Hooks().notifyAI && IsHost())
        Hooks().notifyAI(kind, country, province);
}

bool Hostile(int32_t country, int32_t other) {
    return Hooks().isHostileTo && Hooks().isHostileTo(country, other);
}

bool Allied(int32_t country, int32_t other) {
    return Hooks().isAlliedWith && Hooks().isAlliedWith(country, other);
}

void ForgetCity(CCountry* country, CCity* city) {
    if (country && city && g_provinceCountries.forgetCity)
        g_provinceCountries.forgetCity(*country, city);
}

void ForgetTradingPost(CCountry* country, CTradingPost* post) {
    if (country && post && g_provinceCountries.forgetTradingPost)
        g_provinceCountries.forgetTradingPost(*country, post);
}

// A post that goes leaves every country's list: a scenario may give a
// country a post in a province another owns.
void ForgetTradingPostEverywhere(CTradingPost* post) {
    if (!post || !g_provinceCountries.countryOfNumber)
        return;
    // A slot without a country gives null here, which ForgetTradingPost ignores.
    for (uint32_t n = 0; n < kCountrySlots; ++n)
        ForgetTradingPost(g_provinceCountries.countryOfNumber(static_cast<int32_t>(n)), post);
}

bool IsLocalPlayer(int32_t number) {
    return g_sessionCountries.mark &&
           g_sessionCountries.mark(static_cast<uint32_t>(number)) == kLocalPlayerMark;
}

} // namespace

// ---------------------------------------------------------------------------
// The combats of a province

void CCombatList::AddHead(std::unique_ptr<CProvinceCombat> combat) {
    if (combat)
        m_items.insert(m_items.begin(), std::move(combat));
}

void CCombatList::AddTail(std::unique_ptr<CProvinceCombat> combat) {
    if (combat)
        m_items.push_back(std::move(combat));
}

// The combat stays owned by the list, so the pointer is good only until that combat is removed.
CProvinceCombat* CCombatList::Find(const ObjectId& id) const {
    for (const auto& combat : m_items)
        if (combat->GetId() == id)
            return combat.get();
    return nullptr;
}

bool CCombatList::Remove(const ObjectId& id) {
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&id](const auto& combat) { return combat->GetId() == id; });
    if (found == m_items.end())
        return false;
    m_items.erase(found);
    return true;
}

// Makes a combat, dates it, gives it an id if needed and files it in the province's list. The
// returned pointer is not the caller's to delete; null means the kind was out of range or the hook
// made nothing.
CProvinceCombat* CProvince::StartCombat(const CDate& date, int32_t kind, int32_t argument) {
    if (kind < kCombatLand || kind > kCombatSiegeAssault) {
        DebugPrint("Hey - what kind of combat is this!??");
        return nullptr;
    }
    std::unique_ptr<CProvinceCombat> combat =
        Hooks().makeCombat ? Hooks().makeCombat(*this, kind, argument)
                           : std::make_unique<CProvinceCombat>(kind, argument);
    if (!combat)
        return nullptr;
    combat->startDate = date;
    // An id the hook has already given is kept, so that anything referring to it still finds the
    // combat.
    if (combat->GetId().IsNull())
        combat->AssignNewId();
    if (!combats)
        combats = std::make_unique<CCombatList>();
    // Kept before the move below empties the unique_ptr; the object itself stays at the same
    // address.
    CProvinceCombat* made = combat.get();
    // Sieges go to the back and other combats to the front, so every siege stands behind the rest.
    // Starting siege S1, land L1, siege S2, land L2 in turn gives L2, L1, S1, S2.
    if (IsSiegeCombatKind(made->GetKind()))
        combats->AddTail(std::move(combat));
    else
        combats->AddHead(std::move(combat));
    return made;
}

// The list goes with its last combat, so a province at peace holds a null pointer. StartCombat
// makes a new list when one is needed.
void CProvince::RemoveCombat(const ObjectId& combatId) {
    if (!combats)
        return;
    combats->Remove(combatId);
    if (combats->IsEmpty())
        combats.reset();
}

bool CProvince::HasCombat() const {
    return combats && !combats->IsEmpty();
}

// ---------------------------------------------------------------------------
// Owner and controller

void CProvince::SetOwner(CCountry* country) {
    // Null is ignored here; Abandon is the way to leave a province without an owner. Setting the
    // present owner again takes one off its count and adds it back, and moves the province to the
    // end of its list.
    if (!country)
        return;
    whiteman = 1;
    CCountry* old = GetOwner();
    if (old) {
        AddOwnedCount(old, -1);
        if (CIntList* list = ProvinceListOf(old, false))
            list->Remove(GetNumber());
    }
    CIntList* list = ProvinceListOf(country, false);
    if (!list)
        return;
    SetOwnerField(NumberOf(country));
    NoteProvinceChanged(GetNumber());
    AddOwnedCount(country, 1);
    if (!list->Contains(GetNumber()))
        list->AddTail(GetNumber());
    if (g_provinceCountries.handsChanged)
        g_provinceCountries.handsChanged();

    // On the host, every country that knows the province learns where its
    // new owner's capital lies.
    if (!IsHost() || !g_provinceCountries.capitalOf)
        return;
    const int32_t capital = g_provinceCountries.capitalOf(*country);
    const CProvince* capitalProvince =
        capital >= kFirstProvinceId && capital <= kLastProvinceId ? GetProvince(capital) : nullptr;
    if (!capitalProvince)
        return;
    for (size_t i = 0; i < discoveredBy.size(); ++i) {
        // Eight countries that do not know the province at a time: at a
        // game's start most know few of them.
        if (i % 8 == 0 && i + 8 <= discoveredBy.size()) {
            uint64_t eight = 0;
            std::memcpy(&eight, discoveredBy.data() + i, sizeof eight);
            if (eight == 0) {
                // With the loop's own step this lands on the next group: from 16 to 23, then 24.
                // Fewer than eight countries left at the end are looked at one by one.
                i += 7;
                continue;
            }
        }
        if (!discoveredBy[i] || capitalProvince->discoveredBy[i] ||
            !g_provinceCountries.countryOfNumber ||
            !g_provinceCountries.countryOfNumber(static_cast<int32_t>(i)))
            continue;
        ExecuteAndSendEvent(std::make_unique<COVProvinceEvent>(
            EVT_DISCOVERPROVINCE, ObjectId(kCountryObjectType, static_cast<uint32_t>(i)),
            static_cast<uint32_t>(capital)));
    }
}

// Changes the lists, the field and the flags only. Blockade and supply are left to the caller, as
// SetController and ChangeOwner do right after it.
void CProvince::SetControllerField(CCountry* country) {
    if (!country)
        return;
    if (CIntList* list = ProvinceListOf(GetController(), true))
        list->Remove(GetNumber());
    CIntList* list = ProvinceListOf(country, true);
    if (!list)
        return;
    m_controller = NumberOf(country);
    NoteProvinceFactsChanged(GetNumber());
    if (!list->Contains(GetNumber()))
        list->AddTail(GetNumber());
    if (g_provinceCountries.handsChanged)
        g_provinceCountries.handsChanged();
    if (m_city)
        m_city->UpdateFlag();
    if (m_tradingPost)
        m_tradingPost->UpdateFlag();
}

void CProvince::SetController(CCountry* country) {
    if (!country || country == GetController())
        return;
    // Read before the field is written, since afterwards GetController gives the new holder and
    // the old one's supply would not be refreshed.
    CCountry* old = GetController();
    SetControllerField(country);
    UpdateBlockade();
    if (old)
        UpdateCountrySupply(*old);
    UpdateCountrySupply(*country);
}

// Hands the province with its city and post to another country. The old owner is read first
// because SetOwner overwrites it, and later steps still need it for supply, territories, the AI
// notice and the capital.
void CProvince::ChangeOwner(CCountry* country) {
    if (!country)
        return;
    if (IsSea()) {
        DebugPrint("change owner: province %d is no land, left without an owner\n", GetNumber());
        return;
    }
    CCountry* old = GetOwner();
    bool wasCapital = false;
    if (m_city) {
        // Must be read before ClearCapital wipes it; it decides at the end whether the old owner
        // needs a new capital.
        wasCapital = m_city->IsCapital();
        m_city->ClearCapital();
        if (old != country) {
            ForgetCity(old, m_city.get());
            if (Hooks().joinCity)
                Hooks().joinCity(*country, m_city.get());
        }
    }
    if (m_tradingPost && old != country) {
        ForgetTradingPost(old, m_tradingPost.get());
        if (Hooks().joinTradingPost)
            Hooks().joinTradingPost(*country, m_tradingPost.get());
    }
    SetOwner(country);

    // The old owner's hold passes to the new one; an occupier keeps its
    // hold. A province nobody held is held by its new owner.
    CCountry* controller = GetController();
    // Say country 3 owns the province and 7 receives it. If 3 also controls it, control goes to 7;
    // if 5 occupies it, 5 stays in control and only the owner changes.
    if (controller == old && controller != country) {
        SetControllerField(country);
        UpdateBlockade();
        if (old)
            UpdateCountrySupply(*old);
        UpdateCountrySupply(*country);
    }
    if (m_city)
        m_city->UpdateFlag();
    if (m_tradingPost)
        m_tradingPost->UpdateFlag();
    nationalismDate = CScenario::GetGameDate();
    // The last argument is false only when the province has a city that is not a colony.
    UpdateTerritories(*this, country, old, !(m_city && !m_city->IsColony()));
    if (Hooks().updateTrespassFlags)
        Hooks().updateTrespassFlags(*this);
    NotifyAI(kAINoticeOwnerChange, old, *this);
    // Comes after SetOwner, so the old owner's province list no longer holds this province when
    // its capital is worked out again.
    if (wasCapital && old && Hooks().recomputeCapital)
        Hooks().recomputeCapital(*old);
}

void CProvince::PostControlChange(CCountry* country) {
    const int32_t taker = NumberOf(country);
    // Control changes only on land that has both an owner and a controller, and only when the
    // taker does not hold it already.
    if (taker < 0 || IsSea() || m_owner < 0 || m_controller < 0 || taker == m_controller)
        return;
    int32_t receiver = taker;
    const bool barred =
        Hooks().isBarredByDemarcation && Hooks().isBarredByDemarcation(taker, GetNumber());
    if (!barred) {
        // Say 4 takes a province owned by 2 and held by 9. Unless 4 is hostile to 9 nothing is
        // sent. If 4 is allied with 2 and not hostile to it, the event names 2; otherwise it names
        // 4.
        if (!Hostile(taker, m_controller))
            return;
        // An ally of the owner frees the province for its owner.
        if (Allied(taker, m_owner) && !Hostile(taker, m_owner))
            receiver = m_owner;
    }
    ExecuteAndSendEvent(std::make_unique<COVProvinceEvent>(
        EVT_PROVCHANGECONTROL, ObjectId(kCountryObjectType, static_cast<uint32_t>(receiver)),
        static_cast<uint32_t>(GetNumber())));
}

// Leaves the province with no owner, controller, city or trading post. Owner and controller are
// fetched first, because their fields are wiped before the last notices go out. The lists let go
// of the city and post while those objects still exist.
void CProvince::Abandon() {
    CCountry* old = GetOwner();
    CCountry* controller = GetController();
    const bool wasCapital = m_city && m_city->IsCapital();
    if (old) {
        AddOwnedCount(old, -1);
        if (CIntList* list = ProvinceListOf(old, false))
            list->Remove(GetNumber());
        ForgetCity(old, m_city.get());
        ForgetTradingPost(old, m_tradingPost.get());
    }
    if (CIntList* list = ProvinceListOf(controller, true))
        list->Remove(GetNumber());
    if (GetPort() && Hooks().moveFleetsOutOfPort)
        Hooks().moveFleetsOutOfPort(*this);

    // The territory code takes the province out of its territory: the
    // links, an emptied territory and a split are all handled there.
    inTerritoryUpdate = 1;
    // Runs before the city, post and owner are cleared, so the territory code still finds them in
    // place. The null stands for no new owner.
    UpdateTerritories(*this, nullptr, old, true);
    inTerritoryUpdate = 0;

    m_city.reset();
    ForgetTradingPostEverywhere(m_tradingPost.get());
    m_tradingPost.reset();
    centreOfTrade = nullptr;
    SetOwnerField(-1);
    m_controller = -1;
    NoteProvinceChanged(GetNumber());
    NoteProvinceFactsChanged(GetNumber());
    NotifyAI(kAINoticeOwnerChange, old, *this);
    NotifyAI(kAINoticeAbandoned, old, *this);
    // The capital the old owner had here is gone with its city.
    if (wasCapital && old && Hooks().recomputeCapital)
        Hooks().recomputeCapital(*old);
    // Left to the end so that the blockade is worked out with the owner and controller already
    // gone.
    UpdateBlockade();
}

// ---------------------------------------------------------------------------
// Discovery and settlements

void CProvince::Discover(int32_t country) {
    // Marks the province known to one country, adds it to that country's known list, tells the AI
    // and goes on to linked provinces. The first discovery by any country also sets the discovery
    // date, which later ones leave alone.
    if (country < 0 || static_cast<size_t>(country) >= discoveredBy.size())
        return;
    if (!discovered) {
        discovered = 1;
        discoveryDate = CScenario::GetGameDate();
    }
    // The mark; the local player's discoveries also lift the fog.
    DiscoverProvince(static_cast<uint32_t>(country), GetNumber());
    if (g_provinceCountries.countryOfNumber && Hooks().knownProvinces)
        if (CCountry* discoverer = g_provinceCountries.countryOfNumber(country))
            if (CIntList* known = Hooks().knownProvinces(*discoverer)) {
                KnownListIndex& index = g_knownLists[static_cast<size_t>(country)];
                if (!KnownListHolds(index, *known, GetNumber()))
                    AddToKnownList(index, *known, GetNumber());
            }
    NotifyAI(kAINoticeDiscovery,
             g_provinceCountries.countryOfNumber ? g_provinceCountries.countryOfNumber(country)
                                                 : nullptr,
             *this);
    // The recursion ends because a province is marked before its links are followed: if A links to
    // B and B back to A, the call for B finds A known and skips it. Only links with the
    // kLinkedDiscoveryTerrain terrain are followed, so discovery does not spread over the whole
    // map.
    for (int32_t linked : linkedProvinces) {
        CProvince* other =
            linked >= kFirstProvinceId && linked <= kLastProvinceId ? GetProvince(linked) : nullptr;
        if (!other || other->discoveredBy[static_cast<size_t>(country)] ||
            other->terrain != kLinkedDiscoveryTerrain)
            continue;
        other->Discover(country);
        if (IsLocalPlayer(country))
            other->knownToPlayer = other->newlyRevealed = 1;
    }
}

// Takes ownership of the city and destroys the one it replaces. With a null city the province is
// left without one, and a trading post stays as it is.
void CProvince::SetCity(std::unique_ptr<CCity> city) {
    // The city it replaces leaves its owner's city list before it goes.
    if (m_city && m_city != city)
        ForgetCity(GetOwner(), m_city.get());
    // A trading post grows into the city: its level adds ten people a level.
    if (city && m_tradingPost) {
        ForgetTradingPostEverywhere(m_tradingPost.get());
        // A level 3 post adds 30, so a city arriving with 100 people starts with 130.
        city->SetPopulation(city->GetPopulation() + m_tradingPost->level * 10.0f);
        m_tradingPost.reset();
    }
    m_city = std::move(city);
    NoteProvinceChanged(GetNumber());
    NoteProvinceFactsChanged(GetNumber());
}

// The caller becomes the city's owner and the province has none afterwards. The owner's city list
// is not touched here.
std::unique_ptr<CCity> CProvince::ReleaseCity() {
    NoteProvinceFactsChanged(GetNumber());
    return std::move(m_city);
}

void CProvince::SetTradingPost(std::unique_ptr<CTradingPost> post) {
    // The old post must leave the lists before the assignment below destroys it, or they would
    // keep a pointer to a dead object.
    if (m_tradingPost && m_tradingPost != post)
        ForgetTradingPostEverywhere(m_tradingPost.get());
    m_tradingPost = std::move(post);
}
