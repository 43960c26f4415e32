// Losses: spreading an amount over the unit's kinds, the owner's records
// of them and the messages that report them.
#include <array>
#include <cmath>
#include <memory>

#include "country/core/Country.h"
#include "military/units/Unit.h"
#include "net/EventTypes.h"
#include "net/Posting.h"

namespace {

// A remnant this small must become 0, because WholeLoss rounds up and would go on counting it as a
// whole man, gun or ship.
constexpr float kEmptyBelow = 0.00001f;
// Bounds the passes of SubtractEvenly, which can then return with a small amount still untaken.
constexpr int32_t kMaxEvenPasses = 64;
// God mode keeps an army of this many men and a fleet of this many ships.
constexpr float kGodModeArmyFloor = 1972.0f;
constexpr float kGodModeFleetFloor = 17.0f;

// Negative values fall below the limit too, so a loss larger than the strength ends at 0.
float Cleaned(float value) {
    return value < kEmptyBelow ? 0.0f : value;
}

// Counts the whole units that vanish from the rounded-up figure: 10.4 to 9.9 is 11 - 10 = 1, while
// 10.9 to 10.2 is 0. Small losses recorded one after another therefore add up to the same total as
// one large loss.
float WholeLoss(float before, float after) {
    return std::ceil(before) - std::ceil(after);
}

using SubtractFunction = float (*)(float* entries, int32_t count, float amount);

// A fleet's losses over galleys, warships and transports (the last not when
// the owner halves losses); the owner records the whole ships lost.
float TakeFleetLosses(std::array<float, 3>& strength, CCountry* owner, bool halves,
                      SubtractFunction subtract, float amount, int32_t cause) {
    const std::array<float, 3> before = strength;
    // The order of the entries decides who suffers first under SubtractInOrder: galleys, then
    // warships, then transports. The lines after the call must undo the same order.
    std::array<float, 3> entries = {strength[1], strength[0], strength[2]};
    // With a count of 2 the transports' entry is not touched, so writing it back leaves them as
    // they were and their recorded loss is 0.
    const float left = subtract(entries.data(), halves ? 2 : 3, amount);
    strength[1] = entries[0];
    strength[0] = entries[1];
    strength[2] = entries[2];
    if (owner) {
        owner->RecordGalleyLoss(WholeLoss(before[1], strength[1]), cause);
        owner->RecordWarshipLoss(WholeLoss(before[0], strength[0]), cause);
        owner->RecordTransportLoss(WholeLoss(before[2], strength[2]), cause);
    }
    return left;
}

// An army's losses over infantry, cavalry and (count 3) artillery at 100
// men a piece; the owner records the whole men and pieces lost.
float TakeArmyLosses(std::array<float, 3>& strength, CCountry* owner, int32_t count,
                     SubtractFunction subtract, float amount, int32_t cause) {
    const std::array<float, 3> before = strength;
    // Guns are turned into men so that one amount can be spread over the three kinds. A loss of
    // 250 falling on 5 guns takes 500 to 250, which leaves 2.5 guns and records 5 - 3 = 2 lost.
    std::array<float, 3> entries = {strength[2], strength[1], strength[0] * 100.0f};
    const float left = subtract(entries.data(), count, amount);
    strength[2] = entries[0];
    strength[1] = entries[1];
    // When the guns are spared their strength is not written back, so it does not pass through the
    // multiplication and division and pick up a rounding error.
    if (count == 3)
        strength[0] = entries[2] / 100.0f;
    if (owner) {
        owner->RecordInfantryLoss(WholeLoss(before[2], strength[2]), cause);
        owner->RecordCavalryLoss(WholeLoss(before[1], strength[1]), cause);
        owner->RecordArtilleryLoss(WholeLoss(before[0], strength[0]), cause);
    }
    return left;
}

} // namespace

// Empties the entries from the front and returns what they could not cover. Taking 400 from 300
// and 200 leaves 0 and 100 and returns 0; taking 600 empties both and returns 100.
float SubtractInOrder(float* entries, int32_t count, float amount) {
    if (!entries || count < 1)
        return amount;
    for (int32_t i = 0; i < count && amount > 0.0f; ++i) {
        if (amount >= entries[i]) {
            amount -= entries[i];
            entries[i] = 0.0f;
        } else {
            entries[i] -= amount;
            amount = 0.0f;
        }
    }
    return amount;
}

// Spreads the amount in equal shares and passes on what small entries cannot bear. Taking 60 from
// 10 and 100 starts with a share of 30: the first gives its 10, the second falls to 70, and 20
// remain. The next pass has one entry left to share, which falls to 50, and 0 is returned.
float SubtractEvenly(float* entries, int32_t count, float amount) {
    if (!entries || count < 1)
        return amount;
    int32_t emptied = 0;
    // A share too small to change anything ends the passes: float rounding
    // can leave a remainder that never reaches 0.
    for (int32_t pass = 0; pass < kMaxEvenPasses && amount > 0.0f && emptied < count; ++pass) {
        // The loop runs on just while emptied is below count, which keeps this divisor above 0.
        const float share = amount / static_cast<float>(count - emptied);
        if (!(share > 0.0f))
            break;
        // Counted anew in each pass: an entry already at 0 is at or below the share, gives nothing
        // and is counted as emptied again.
        emptied = 0;
        for (int32_t i = 0; i < count; ++i) {
            if (entries[i] <= share) {
                amount -= entries[i];
                entries[i] = 0.0f;
                ++emptied;
            } else {
                entries[i] -= share;
                amount -= share;
            }
        }
    }
    return amount;
}

// A unit without an owner answers false and takes its losses in full.
bool CUnit::OwnerHalvesLosses() const {
    return m_owner && m_owner->m_alternativeBanner != 0;
}

// Normally two thirds go kind by kind and the rest evenly: of 300, 200 are taken in order and 100
// spread. The return value is the part that could not be taken, not the part lost.
float CUnit::ApplyLosses(float amount, int32_t cause) {
    float first = amount * 0.6666667f;
    float second = amount - first;
    if (OwnerHalvesLosses()) {
        float halved = amount * 0.5f;
        const float total = GetStrength();
        const float floor = IsFleet() ? kGodModeFleetFloor : kGodModeArmyFloor;
        if (total - halved < floor)
            halved = total - floor;
        first = halved;
        second = halved;
    }
    // Written as negated comparisons so that NaN stops here too, before strengths or records
    // change.
    if (!(first > 0.0f) || !(second > 0.0f))
        return 0.0f;
    const float left = TakeLossesInOrder(first, cause);
    // What the first step could not place is added to the second, so it is not dropped unseen.
    const float result = TakeLossesEvenly(left + second, cause);
    Refresh();
    return result;
}

// Takes a separate amount for each kind instead of spreading one. The third is in guns for an
// army, not in men, and for a fleet it reaches the transports even when the owner halves losses.
void CUnit::ApplyTroopLosses(float a, float b, float c, int32_t cause) {
    if (OwnerHalvesLosses()) {
        a *= 0.5f;
        b *= 0.5f;
        c *= 0.5f;
    }
    // Indexes of the strengths taken by a, b and c.
    const std::array<size_t, 3> order =
        IsFleet() ? std::array<size_t, 3>{0, 1, 2} : std::array<size_t, 3>{2, 1, 0};
    const std::array<float, 3> amounts = {a, b, c};
    std::array<float, 3> lost{};
    for (size_t k = 0; k < 3; ++k) {
        float& strength = m_strength[order[k]];
        const float before = strength;
        strength = Cleaned(strength - amounts[k]);
        // Measured from the strength really removed: an amount of 5 against a strength of 3
        // records 3.
        lost[k] = WholeLoss(before, strength);
    }
    NoteFiguresChanged();
    if (m_owner) {
        if (IsFleet()) {
            m_owner->RecordWarshipLoss(lost[0], cause);
            m_owner->RecordGalleyLoss(lost[1], cause);
            m_owner->RecordTransportLoss(lost[2], cause);
        } else {
            m_owner->RecordInfantryLoss(lost[0], cause);
            m_owner->RecordCavalryLoss(lost[1], cause);
            m_owner->RecordArtilleryLoss(lost[2], cause);
        }
    }
    Refresh();
}

// Returns the amount left over, despite the local name. It does not call Refresh; ApplyLosses does
// so once after both steps.
float CUnit::TakeLossesInOrder(float amount, int32_t cause) {
    const float lost = IsFleet()
                           ? TakeFleetLosses(m_strength, m_owner, OwnerHalvesLosses(),
                                             SubtractInOrder, amount, cause)
                           : TakeArmyLosses(m_strength, m_owner, 3, SubtractInOrder, amount, cause);
    NoteFiguresChanged();
    return lost;
}

float CUnit::TakeLossesEvenly(float amount, int32_t cause) {
    // Attrition spares the guns.
    const float lost = IsFleet()
                           ? TakeFleetLosses(m_strength, m_owner, OwnerHalvesLosses(),
                                             SubtractEvenly, amount, cause)
                           : TakeArmyLosses(m_strength, m_owner, cause != LOSS_ATTRITION ? 3 : 2,
                                            SubtractEvenly, amount, cause);
    NoteFiguresChanged();
    return lost;
}

// One amount above 0 is enough to send all three. The event carries the owner's id, so a unit
// without an owner sends nothing.
void CUnit::SendSizeLosses(float a, float b, float c, uint32_t cause) {
    if (!(a > 0.0f) && !(b > 0.0f) && !(c > 0.0f))
        return;
    if (!m_owner)
        return;
    auto event = std::make_unique<COVDataEvent>(EVT_UNITSIZELOSSES, m_owner->GetId());
    event->Payload().Set(UnitSizeLossesPayload::kUnit, GetId());
    event->Payload().Set(UnitSizeLossesPayload::kFirst, a);
    event->Payload().Set(UnitSizeLossesPayload::kSecond, b);
    event->Payload().Set(UnitSizeLossesPayload::kThird, c);
    event->Payload().Set(UnitSizeLossesPayload::kCause, cause);
    ExecuteAndSendEvent(std::move(event));
}
