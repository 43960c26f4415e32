// The unit's leaders and commander, its sizes, morale and the figures the
// base owns.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "country/core/Country.h"
#include "country/economy/Technology.h"
#include "engine/Pixel.h"
#include "engine/Saturate.h"
#include "engine/TextDatabase.h"
#include "military/units/LandUnit.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "military/units/UnitPlacement.h"

namespace {

// The countries' figures stamps (CUnit::FiguresStampOf), a stamp for each
// value of a hash of the country's address: countries that share one move
// each other's on, which only costs a sum made again. The address is never
// followed (a unit may outlive its owner), and nothing is ordered by it.
std::array<uint64_t, 256> g_countryFiguresStamps{};

// Multiplying by the odd constant mixes the address bits, and the shift by 56 keeps the top 8 of
// 64. The slot is therefore 0 to 255, which matches the 256 stamps; a table of another size needs
// another shift.
size_t FiguresSlot(const CCountry* country) {
    return static_cast<size_t>(
        (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(country)) * 0x9E3779B97F4A7C15ull) >>
        56);
}

constexpr uint32_t kNativesCountry = 97;

// The listed leaders in list order (the walk itself changes nothing).
std::vector<CLeader*> ListedLeaders(const CLinkedList<CLeader>& list) {
    // The result is a copy of the pointers, so callers can loop over it without holding a list
    // position. Nodes marked removed and nodes without an item are left out, so no entry is null.
    std::vector<CLeader*> leaders;
    CLinkedList<CLeader>::CListPosition position = nullptr;
    for (list.GetHeadPosition(position); position; CLinkedList<CLeader>::MoveNext(position))
        if (!position->removed && position->item)
            leaders.push_back(position->item);
    return leaders;
}

bool IsExplorerCategory(int32_t category) {
    return category == LEADER_CONQUISTADOR || category == LEADER_EXPLORER;
}

} // namespace

// Any fraction counts as a whole one: 0.2 gives 1, while -0.5 gives 0. The clamp comes before the
// cast because converting a float outside the integer's range is undefined; NaN would pass through
// the clamp, so it is answered first.
int64_t WholeStrengthByCeiling(float value) {
    constexpr float kMost = 1.0e9f;
    if (std::isnan(value))
        return 0;
    return static_cast<int64_t>(std::ceil(std::clamp(value, -kMost, kMost)));
}

// ------------------------------------------------------------------ morale

const char* MoraleLevelKeyOf(float morale) {
    struct Level {
        float atLeast;
        const char* key;
    };
    // The levels must stay in descending order, since the first floor that morale reaches decides:
    // 2.7 misses 4.5 and 3.5 and gives STRONG. Anything under 0.25 falls through to PANIC, as does
    // NaN, which fails each comparison.
    static constexpr std::array<Level, 6> kLevels = {{{4.5f, "INVINCIBLE"},
                                                      {3.5f, "VERYSTRONG"},
                                                      {2.5f, "STRONG"},
                                                      {1.5f, "DISCIPLINED"},
                                                      {0.75f, "WEAK"},
                                                      {0.25f, "BREAKING"}}};
    for (const Level& level : kLevels)
        if (morale >= level.atLeast)
            return level.key;
    return "PANIC";
}

// Bands run from 0 (best) to 4 (worst), and GetMoraleColour uses them as an index, so a new band
// needs a colour too. NaN counts as band 0.
int32_t MoraleBandOf(float fraction) {
    if (std::isnan(fraction) || fraction >= 0.8f)
        return 0;
    if (fraction >= 0.6f)
        return 1;
    if (fraction >= 0.4f)
        return 2;
    if (fraction >= 0.2f)
        return 3;
    return 4;
}

std::string CUnit::GetMoraleLevelKey(float morale) {
    return g_textDatabase.GetText(MoraleLevelKeyOf(morale));
}

// Full morale comes from the owner's current technology row, naval for a fleet and land for an
// army. The 0 given without an owner or a table means "unknown" to GetMoraleColourIndex, which
// then shows the best band.
float CUnit::GetFullMorale() const {
    if (!m_owner)
        return 0.0f;
    Technology& track = IsFleet() ? m_owner->GetNavalTech() : m_owner->GetLandTech();
    return track.table ? track.CurrentRow().morale : 0.0f;
}

int32_t CUnit::GetMoraleColourIndex() const {
    const float full = GetFullMorale();
    // Without a full morale there is nothing to fall short of.
    if (!(full > 0.0f))
        return 0;
    // The test above keeps zero, negative and NaN out of this division. Morale 1.4 against a full
    // 2.0 is 0.7, which is band 1.
    return MoraleBandOf(morale / full);
}

uint16_t CUnit::GetMoraleColour() const {
    static constexpr std::array<std::array<int32_t, 3>, 5> kColours = {
        {{0, 255, 0}, {128, 255, 0}, {255, 255, 0}, {255, 128, 0}, {255, 0, 0}}};
    const auto& c = kColours[static_cast<size_t>(GetMoraleColourIndex())];
    return CGraphicsBase::RgbToPixel(c[0], c[1], c[2]);
}

// ----------------------------------------------------------------- leaders

uint64_t CUnit::FiguresStampOf(const CCountry& country) {
    return g_countryFiguresStamps[FiguresSlot(&country)];
}

void CUnit::NoteFiguresOf(const CCountry* country) {
    if (country)
        ++g_countryFiguresStamps[FiguresSlot(country)];
}

// A change to a unit can matter to more than its owner. A fleet also moves on the stamp of each
// carried army's owner, and an army aboard that of its carrier's owner, as these may be different
// countries.
void CUnit::NoteFiguresChanged() {
    ++s_figuresStamp;
    NoteFiguresOf(m_owner);
    if (IsFleet()) {
        const CLinkedList<CLandUnit>& cargo = static_cast<CNavalUnit*>(this)->GetCargo();
        CLinkedList<CLandUnit>::CListPosition node = nullptr;
        for (cargo.GetHeadPosition(node); node; CLinkedList<CLandUnit>::MoveNext(node))
            if (!node->removed && node->item)
                NoteFiguresOf(node->item->GetOwner());
    } else if (const CNavalUnit* carrier = static_cast<CLandUnit*>(this)->GetCarrier()) {
        NoteFiguresOf(carrier->GetOwner());
    }
}

// Both countries are stamped, the old one before the pointer is overwritten, because the unit
// leaves one country's figures and enters the other's. Leaders, flag and figure are left alone
// here; SetCountry updates those as well.
void CUnit::SetOwner(CCountry* owner) {
    NoteFiguresOf(m_owner);
    m_owner = owner;
    NoteFiguresOf(m_owner);
}

// The owner is set first because the flag, culture and level updates at the end read m_owner. A
// null country is accepted: the number becomes 0, isNative turns false and the exiled flag is
// shown.
void CUnit::SetCountry(CCountry* country) {
    SetOwner(country);
    m_defaultLeader.SetCountry(country);
    const uint32_t number = country ? country->GetNumber() : 0;
    m_defaultLeader.SetAbilities(number);
    isNative = country && number == kNativesCountry;
    for (CLeader* leader : ListedLeaders(m_leaders))
        leader->SetCountry(country);
    // The retreat is noted while m_retreating is still set, the same order as in RestoreFlag. It
    // must be cleared before the flag changes, or the unit would still count as retreating under
    // its ordinary flag.
    if (m_retreating)
        NoteUnitRetreat(*this);
    m_retreating = 0;
    ShowOwnFlag();
    UpdateFigureCulture();
    UpdateSpriteLevel();
}

// The lowest rank number commands, and on a tie the leader earlier in the list. The chosen leader
// is also moved to the head, so this call can reorder m_leaders and must not be made while walking
// that list. The result is never null: the built-in leader stands in when none is listed.
CLeader* CUnit::GetCommander() {
    CLinkedList<CLeader>::Node* best = nullptr;
    CLinkedList<CLeader>::CListPosition position = nullptr;
    for (m_leaders.GetHeadPosition(position); position; CLinkedList<CLeader>::MoveNext(position)) {
        if (position->removed || !position->item)
            continue;
        if (!best || position->item->rank < best->item->rank)
            best = position;
    }
    if (!best)
        return &m_defaultLeader;
    CLeader* commander = best->item;
    CLinkedList<CLeader>::CListPosition head = nullptr;
    m_leaders.GetHeadPosition(head);
    if (head != best) {
        // The item was read from the node before the node is removed. With ranks 3, 1, 1 the
        // second leader wins and the order becomes 1, 3, 1.
        m_leaders.RemoveNode(best);
        m_leaders.AddHead(commander);
    }
    return commander;
}

// The built-in leader sets the mark to beat, and the comparison is strict, so a listed leader with
// an equal siege value does not replace it.
CLeader* CUnit::GetBestSiegeLeader() {
    CLeader* best = &m_defaultLeader;
    for (CLeader* leader : ListedLeaders(m_leaders))
        if (leader->siege > best->siege)
            best = leader;
    return best;
}

// The loop does not stop at a match, so the last fitting leader in the list is returned, or null.
// Leaders with negative manoeuvre are passed over.
CLeader* CUnit::FindLeaderOfCategory(int32_t category) {
    CLeader* found = nullptr;
    for (CLeader* leader : ListedLeaders(m_leaders))
        if (leader->category == category && leader->manoeuvre >= 0)
            found = leader;
    return found;
}

// The built-in leader counts here but is not looked at by FindExplorerLeader, so this can be true
// while that returns null.
bool CUnit::HasExplorerLeader() const {
    return IsExplorerCategory(m_defaultLeader.category) || FindExplorerLeader() != nullptr;
}

CLeader* CUnit::FindExplorerLeader() const {
    for (CLeader* leader : ListedLeaders(m_leaders))
        if (IsExplorerCategory(leader->category))
            return leader;
    return nullptr;
}

// The back pointer is cleared only if the leader really was in this list and still names this
// unit; a leader already given to another unit keeps that link. An unknown id does nothing.
void CUnit::DetachLeader(const ObjectId& id) {
    CLeader* leader = FindLeaderById(id);
    if (leader && m_leaders.Remove(leader) && leader->GetUnit() == this)
        leader->SetUnit(nullptr);
}

// Taking from itself must stop here, or the final RemoveAll would empty the unit's own list.
// Leaders whose id no longer finds the same object, or who are already listed here, are not
// attached, yet they leave the other list with the rest.
void CUnit::TakeLeadersFrom(CUnit& other) {
    if (&other == this)
        return;
    for (CLeader* leader : ListedLeaders(other.m_leaders)) {
        if (FindLeaderById(leader->GetId()) != leader || m_leaders.Contains(leader))
            continue;
        AttachLeader(leader);
    }
    other.m_leaders.RemoveAll();
}

// ------------------------------------------------------------------- sizes

float CUnit::GetStrength() const {
    if (IsFleet())
        return m_strength[0] + m_strength[1];
    // Slot 0 of an army weighs a hundred times the others: slots of 10, 500 and 1000 give 1000 +
    // 500 + 1000 = 2500. For a fleet the third slot is left out and only GetTotalStrength adds it.
    return m_strength[2] + m_strength[1] + 100.0f * m_strength[0];
}

float CUnit::GetTotalStrength() const {
    if (IsFleet())
        return m_strength[0] + m_strength[1] + m_strength[2];
    return GetStrength();
}

int32_t CUnit::GetCombatSize() const {
    if (IsFleet())
        return SaturateToInt32(WholeStrength(m_strength[0]) + WholeStrength(m_strength[1]));
    // Each slot is made whole before the weight of 100 is applied, so the result can differ from a
    // rounded GetStrength.
    return SaturateToInt32(WholeStrength(m_strength[2]) + WholeStrength(m_strength[1]) +
                           100 * WholeStrength(m_strength[0]));
}

int32_t CUnit::GetSize() const {
    if (IsFleet())
        return SaturateToInt32(WholeStrength(m_strength[0]) + WholeStrength(m_strength[1]) +
                               WholeStrength(m_strength[2]));
    return GetCombatSize();
}

int32_t CUnit::GetSizeInMen() const {
    if (IsFleet())
        return SaturateToInt32(int64_t{5000} * GetSize());
    return GetCombatSize();
}

// The loss is in the units of GetSize, so for a fleet it is ships and not men: size 2500 at a rate
// of 0.02 loses 50. A NaN rate gives 0, like a negative one.
float CUnit::GetMonthlyAttrition() const {
    const float rate = GetAttritionRate();
    if (!(rate > 0.0f))
        return 0.0f;
    return static_cast<float>(GetSize()) * rate;
}
