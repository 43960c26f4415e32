/*
 * Loads and saves wars, scores them, finds them by id and, on the host, sends white peace for
 * those long over. A loaded war gets two sides and two score tables. A score starts as the points
 * won in those tables, is halved and bounded, and is then moved by the capitals and cities the two
 * countries hold of each other. The tables are indexed by country number and remember which rows
 * were reached for writing, so every write has to go through the table's own access. The lookups
 * and the monthly step share g_wars, whose entries can go away while an event is executed.
 */
#include "country/diplomacy/War.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "country/core/Country.h"
#include "country/diplomacy/TreatyFile.h"
#include "data/DataTree.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/ScenarioHeader.h"
#include "engine/CriticalError.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/City.h"
#include "world/Province.h"

std::vector<std::unique_ptr<CWar>> g_wars;

// A number outside the table sums to 0 instead of indexing past the rows. The access is a const
// one, so asking for a sum marks no row.
int32_t CWarScoreTable::RowSum(uint32_t country) const {
    if (country >= kCountrySlots)
        return 0;
    int32_t sum = 0;
    for (int32_t points : rows[country])
        sum += points;
    return sum;
}

void CWarScoreTable::ClearColumn(uint32_t opponent) {
    // An opponent outside the table has no column, and writing there would run past the row.
    if (opponent >= kCountrySlots)
        return;
    // An unmarked row holds no points to clear.
    rows.ForEachMarked([this, opponent](uint32_t row) { rows[row][opponent] = 0; });
}

namespace {

// A score of the file is read within these bounds: the rows are summed over
// every country and raised by the handlers, which hold a score they change
// at 0 to 7.
constexpr int32_t kScoreReadLimit = 1000000;

// The participants of a side; 0 for a side that is missing.
uint32_t SideSize(const std::unique_ptr<CAlliance>& side) {
    return side ? static_cast<uint32_t>(side->participants.size()) : 0;
}

// The score table's block after its "{": rows of tag = { tag = number ... }.
// A row or entry whose tag names no country is reported and passed over.
int32_t ReadScoreTable(CFieldReader& in, CWarScoreTable& table) {
    for (;;) {
        const int32_t result = in.ReadBlockField();
        // FIELD_BLOCK_END, the normal end of the table, leaves here too; the caller tells it apart
        // from a failure.
        if (result != FIELD_READ)
            return result;
        if (in.value.code != TOKEN_OPEN_BRACE) {
            in.ReportError("no left curly");
            continue;
        }
        const uint32_t row = CountryOfTagToken(in, in.key, "illegal tag");
        // 0 stands for no country, so the file never fills row 0. The value is a whole block here
        // and must be passed over, or its entries would be read as rows.
        if (row == 0) {
            PassOverValue(in);
            continue;
        }
        for (;;) {
            const int32_t entry = in.ReadBlockField();
            // The inner block's end closes this row only, and the outer loop goes on with the next
            // one. Any other result but a read field gives up the whole table.
            if (entry == FIELD_BLOCK_END)
                break;
            if (entry != FIELD_READ)
                return entry;
            const uint32_t column = CountryOfTagToken(in, in.key, "illegal tag");
            // The value may be a block of its own, so it is passed over as a whole. A pair given
            // twice keeps its last number.
            if (column == 0 || in.value.code != TOKEN_NUMBER) {
                PassOverValue(in);
                continue;
            }
            table.rows[row][column] =
                TokenToIntInRange(in.value.text, -kScoreReadLimit, kScoreReadLimit);
        }
    }
}

// Rows are written for the side's present participants only, so points of a country that has left
// the side are not saved. Without a side the block is empty.
CDataBlock* WriteScoreTable(const CWarScoreTable& table, const CAlliance* side) {
    auto* block = new CDataBlock;
    if (!side)
        return block;
    for (uint32_t country : side->participants) {
        if (country >= kCountrySlots)
            continue;
        auto* row = new CDataBlock;
        // Column 0 is no country and is left out, as the reader would refuse it. Entries of 0 are
        // left out too, since a fresh table holds 0 anyway.
        for (uint32_t column = 1; column < kCountrySlots; ++column)
            if (const int32_t points = table.rows[country][column])
                row->AddChild(new CDataAssignment(ObjectId(kCountryObjectType, column).MakeNode(),
                                                  new CDataInt(points)));
        // A participant without points still gets its row, as an empty block.
        block->AddChild(new CDataAssignment(ObjectId(kCountryObjectType, country).MakeNode(), row));
    }
    return block;
}

// What a row adds to its whole side's points against the opponent (0: the
// other side as a whole, its size dividing the row's sum).
int32_t RowPoints(const CWarScoreTable& table, uint32_t row, uint32_t opponent,
                  uint32_t opponents) {
    if (opponent != 0)
        return table.rows[row][opponent];
    // Integer division drops the rest: a row sum of 10 against three opponents gives 3. The test
    // for 0 opponents keeps the division defined.
    return opponents ? table.RowSum(row) / static_cast<int32_t>(opponents) : 0;
}

// The points of a side over its table; the other side's size divides the
// row sums. A side facing nobody has won no points.
int32_t SidePoints(const CWarScoreTable& table, uint32_t own, uint32_t opponent,
                   uint32_t opponents) {
    // Checked before any indexing, as both numbers come straight from the callers of the public
    // getters.
    if (own >= kCountrySlots || opponent >= kCountrySlots)
        return 0;
    // Between two single countries the points stand as they are; only sums over a whole opposing
    // side are divided.
    if (own != 0 && opponent != 0)
        return table.rows[own][opponent];
    if (own != 0)
        return opponents ? table.RowSum(own) / static_cast<int32_t>(opponents) : 0;
    // The whole side: only the marked rows can hold points.
    int32_t sum = 0;
    // Each row is divided before it is added, so two rows of 3 against two opponents give 1 + 1 =
    // 2, not 6 / 2 = 3. The debug sum below has to round the same way to agree.
    table.rows.ForEachMarked(
        [&](uint32_t row) { sum += RowPoints(table, row, opponent, opponents); });
#ifndef NDEBUG
    // A debug build sums every row too, and an unmarked row must hold no
    // points: a writer that reached a row without marking it shows here.
    int32_t full = 0;
    for (uint32_t row = 0; row < kCountrySlots; ++row) {
        full += RowPoints(table, row, opponent, opponents);
        // The table is const here, so this read does not mark the row it is about to check.
        const CWarScoreTable::Row& points = table.rows[row];
        if (!table.rows.IsMarked(row) &&
            std::any_of(points.begin(), points.end(), [](int32_t p) { return p != 0; })) {
            std::fprintf(stderr, "war score row %u holds points but is not marked\n", row);
            std::abort();
        }
    }
    if (full != sum) {
        std::fprintf(stderr, "war score over marked rows %d, over every row %d\n", sum, full);
        std::abort();
    }
#endif
    return sum;
}

// Controlled provinces with a city that is not a colony.
int32_t CountProvincesWithoutColony(const CCountry& country) {
    int32_t count = 0;
    // The const_cast is only for calling ForEach; the callback counts and leaves the list as it
    // is.
    const_cast<CIntList&>(country.m_controlledProvinces).ForEach([&count](int32_t id) {
        const CProvince* province = GetProvince(id);
        if (province && province->GetCity() && !province->GetCity()->IsColony())
            ++count;
    });
    return count;
}

// Provinces the holder controls, with a city that is not a colony, owned by
// the owner.
int32_t CountHeldCities(const CCountry& holder, uint32_t owner) {
    int32_t count = 0;
    const_cast<CIntList&>(holder.m_controlledProvinces).ForEach([&count, owner](int32_t id) {
        const CProvince* province = GetProvince(id);
        if (province && province->GetCity() && !province->GetCity()->IsColony() &&
            province->GetOwnerNumber() == static_cast<int32_t>(owner))
            ++count;
    });
    return count;
}

// Control decides, not ownership. A country whose capital is no known province has none to lose,
// and the answer is false.
bool HoldsCapitalOf(uint32_t holder, const CCountry& country) {
    const CProvince* capital = GetProvince(country.m_capital);
    return capital && capital->GetControllerNumber() == static_cast<int32_t>(holder);
}

} // namespace

int32_t CWar::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadBlockField();
        if (result == FIELD_BLOCK_END)
            break;
        if (result != FIELD_READ)
            return result;
        const uint32_t key = in.key.code;
        const bool block = in.value.code == TOKEN_OPEN_BRACE;
        // Starts as a block read to its end, so a field that is merely reported below does not
        // stop the loop.
        int32_t read = FIELD_BLOCK_END;
        switch (key) {
        case KW_DATE:
        case KW_ENDDATE:
            if (!block) {
                in.ReportError("no left curly");
                break;
            }
            read = ReadDateBlock(in, key == KW_DATE ? startDate : endDate);
            break;
        case KW_ATTACKERS:
        case KW_DEFENDERS: {
            if (!block) {
                in.ReportError("no left curly");
                break;
            }
            // The side is built apart and moved into the war once read, so a second block of the
            // same key replaces the first side entirely.
            auto side = std::make_unique<CAlliance>();
            side->Init();
            read = side->Read(in);
            if (read == FIELD_ERROR)
                read = FIELD_BLOCK_END; // reported; the side keeps what it read
            // A side is a war side, whatever its block said.
            side->type = ALLIANCE_WAR_SIDE;
            (key == KW_ATTACKERS ? attackers : defenders) = std::move(side);
            break;
        }
        case KW_ATTACKERSCORE:
        case KW_DEFENDERSCORE:
            if (!block) {
                in.ReportError("no left curly");
                break;
            }
            read = ReadScoreTable(in, key == KW_ATTACKERSCORE ? attackerScore : defenderScore);
            break;
        case KW_ID:
            if (!block) {
                in.ReportError("no left curly");
                break;
            }
            read = ReadObjectIdBlock(in, id);
            break;
        default:
            // An unknown key gives up the war at once: the checks after the loop, for the id and
            // for both sides, are not reached.
            in.ReportError("WAR : Unexpected field");
            PassOverRestOfBlock(in);
            return FIELD_ERROR;
        }
        // A nested block that did not reach its own end leaves the reader at no known place in
        // this one, so reading stops.
        if (read != FIELD_BLOCK_END)
            return FIELD_END_OF_FILE;
    }
    // Waits until the whole block is read, because the id may stand anywhere in it. A war saved
    // without one gets a new id here.
    if (id.IsNull())
        id = NewTreatyId();
    // Also left until after the loop, since the sides may come in either order. A side whose block
    // was reported as faulty still counts as given.
    if (!HasBothSides())
        CriticalError("War specified without both attacker and defender ");
    return FIELD_BLOCK_END;
}

// Each score table is written with its own side, which picks the rows. A missing side leaves an
// empty score block and no side block.
CDataBlock* CWar::Write() const {
    auto* block = new CDataBlock;
    block->AddChild(new CDataAssignment(KW_ID, MakeIdBlock(id)));
    block->AddChild(new CDataAssignment(KW_DATE, startDate.Write()));
    block->AddChild(new CDataAssignment(KW_ENDDATE, endDate.Write()));
    block->AddChild(
        new CDataAssignment(KW_DEFENDERSCORE, WriteScoreTable(defenderScore, defenders.get())));
    block->AddChild(
        new CDataAssignment(KW_ATTACKERSCORE, WriteScoreTable(attackerScore, attackers.get())));
    if (attackers)
        block->AddChild(new CDataAssignment(KW_ATTACKERS, attackers->Write()));
    if (defenders)
        block->AddChild(new CDataAssignment(KW_DEFENDERS, defenders->Write()));
    return block;
}

bool CWar::HasBothSides() const {
    return attackers && defenders;
}

bool CWar::IsAttacker(int64_t country) const {
    return attackers && attackers->HasMember(country);
}

bool CWar::IsDefender(int64_t country) const {
    return defenders && defenders->HasMember(country);
}

CAlliance* CWar::SideOf(int64_t country) const {
    // The attackers are asked first, so a country standing on both sides counts as an attacker.
    if (IsAttacker(country))
        return attackers.get();
    if (IsDefender(country))
        return defenders.get();
    return nullptr;
}

CWarScoreTable::Row* CWar::GetScoreRow(int64_t country) {
    if (country < 0 || country >= kCountrySlots)
        return nullptr;
    // This is the table's changing access, so the row is marked even if the caller only reads it.
    // The pointer leads into the war itself and must not outlive it.
    CWarScoreTable& table = IsAttacker(country) ? attackerScore : defenderScore;
    return &table.rows[static_cast<size_t>(country)];
}

int32_t CWar::GetAttackerPoints(uint32_t attacker, uint32_t defender) const {
    // The divisor is the size of the side fought against, not of the side whose points are asked.
    return SidePoints(attackerScore, attacker, defender, SideSize(defenders));
}

int32_t CWar::GetDefenderPoints(uint32_t attacker, uint32_t defender) const {
    // SidePoints takes its own side first, so the two numbers change places here.
    return SidePoints(defenderScore, defender, attacker, SideSize(attackers));
}

int32_t CWar::GetWarScore(uint32_t c, uint32_t x, uint32_t y) const {
    // Everything down to the last line is reckoned from the attackers' view; x and y are sorted
    // into attacker and defender first.
    const bool attacking = IsAttacker(c);
    uint32_t a = attacking ? x : y;
    uint32_t d = attacking ? y : x;
    // Each half is rounded on its own: 7 points against 3 give 3 - 1 = 2. The bound keeps points
    // alone from moving the score beyond 3 either way.
    const int32_t base =
        std::clamp(GetAttackerPoints(a, d) / 2 - GetDefenderPoints(a, d) / 2, -3, 3);
    int32_t score = base;
    int32_t limit = 6;
    // A side of one country is the same as that country, so its capital and cities can count. The
    // base above was already taken with the 0 and keeps its whole-side meaning.
    if (a == 0 && SideSize(attackers) == 1)
        a = attackers->participants.front();
    bool baseOnly = false;
    if (d == 0) {
        if (SideSize(defenders) == 1)
            d = defenders->participants.front();
        else
            baseOnly = true;
    }
    // A whole side of several countries, or of none, has no single capital to compare, so the
    // score stays at the base.
    if (a == 0)
        baseOnly = true;
    const CCountry* attacker = baseOnly ? nullptr : CountryOfNumber(a);
    const CCountry* defender = baseOnly ? nullptr : CountryOfNumber(d);
    if (attacker && defender) {
        const int32_t attackerCities = CountProvincesWithoutColony(*attacker);
        const int32_t defenderCities = CountProvincesWithoutColony(*defender);
        // A base of 2 with the capital held gives 5, and two held cities make it 7, which the
        // limit cuts to 6. The full 7 needs a country left controlling no city outside the
        // colonies.
        if (HoldsCapitalOf(a, *defender)) {
            score += 3;
            if (defenderCities == 0)
                score = 7;
        }
        if (HoldsCapitalOf(d, *attacker)) {
            score -= 3;
            if (attackerCities == 0)
                score = -7;
        }
        // Cities of the attacker in the defender's hands lower the score by one each; the next
        // line raises it for the reverse.
        score -= CountHeldCities(*defender, a);
        score += CountHeldCities(*attacker, d);
        if (attackerCities == 0 || defenderCities == 0)
            limit = 7;
    }
    score = std::clamp(score, -limit, limit);
    // The sign turns for a defender, so a positive score is good for the side of c.
    return attacking ? score : -score;
}

CWar* FindWar(const ObjectId& id) {
    for (const auto& war : g_wars)
        if (war->id == id)
            return war.get();
    return nullptr;
}

CWar* WarBroughtToPact(const CCountry& invited, int64_t inviting) {
    // The range is tested before the cast, which would turn a negative number into a large
    // unsigned one.
    if (inviting < 0 || inviting >= kCountrySlots ||
        !CountryOfNumber(static_cast<uint32_t>(inviting)))
        return nullptr;
    return FindWar(invited.m_diplomacy.GetWarIdWith(inviting));
}

bool MayAnswerCallToArms(const CCountry& answering, const ObjectId& war, int64_t ally,
                         int64_t enemy) {
    return FindWar(war) && ally >= 0 && ally < kCountrySlots &&
           CountryOfNumber(static_cast<uint32_t>(ally)) && ally != answering.GetNumber() &&
           !answering.m_diplomacy.IsAtWarWith(enemy);
}

CAlliance* FindAllianceOrWarSide(const ObjectId& id) {
    // Ordinary alliances come first; the sides of wars are searched only when none has the id.
    if (CAlliance* alliance = FindAlliance(id))
        return alliance;
    for (const auto& war : g_wars) {
        if (war && war->attackers && war->attackers->id == id)
            return war->attackers.get();
        if (war && war->defenders && war->defenders->id == id)
            return war->defenders.get();
    }
    return nullptr;
}

namespace {

// Some country of the side controls a province owned by a country of the
// other side.
bool HoldsProvinceOf(const CAlliance* side, const CAlliance* other) {
    if (!side || !other)
        return false;
    for (uint32_t member : side->participants) {
        const CCountry* country = CountryOfNumber(member);
        if (!country)
            continue;
        bool holds = false;
        const_cast<CIntList&>(country->m_controlledProvinces).ForEach([&holds, other](int32_t id) {
            const CProvince* province = GetProvince(id);
            // A missing province reads as owner -1, and the test for 0 or more keeps that from
            // being cast and compared with the participants.
            const int32_t owner = province ? province->GetOwnerNumber() : -1;
            if (owner >= 0 && std::find(other->participants.begin(), other->participants.end(),
                                        static_cast<uint32_t>(owner)) != other->participants.end())
                holds = true;
        });
        if (holds)
            return true;
    }
    return false;
}

} // namespace

void EndStaleWars() {
    // Only the host starts these peaces, so the machines of a session do not each send their own.
    if (!IsHost() || (g_scenarioInfo && g_scenarioInfo->tutorial))
        return;
    int32_t player = -1;
    // Takes the lowest country number whose controller is 1. Without one there is nobody to
    // address, and no war is ended.
    for (uint32_t number = 0; number < kCountrySlots && player < 0; ++number)
        if (g_countryController[number] == 1)
            player = static_cast<int32_t>(number);
    if (player < 0)
        return;
    const CDate today = GetGameDate();
    // The messages may end wars: collect the ids first.
    std::vector<ObjectId> stale;
    for (const auto& war : g_wars) {
        // A copy, because AddYears changes the date it is called on and the war's end date must
        // stay.
        CDate over = war->endDate;
        over.AddYears(3);
        const bool longOver = today.IsAfter(over);
        const bool sideEmpty = SideSize(war->attackers) == 0 || SideSize(war->defenders) == 0;
        if (!longOver && !sideEmpty)
            continue;
        // A war with an empty or missing side always gets past this test: there is nobody to hold
        // a province on one side and no owner to match on the other.
        if (HoldsProvinceOf(war->attackers.get(), war->defenders.get()) ||
            HoldsProvinceOf(war->defenders.get(), war->attackers.get()))
            continue;
        stale.push_back(war->id);
    }
    for (const ObjectId& id : stale) {
        auto event = std::make_unique<COVDataEvent>(
            EVT_WHITE_PEACE, ObjectId(kCountryObjectType, static_cast<uint32_t>(player)));
        // The event carries the id and not a pointer, since the war may be gone by the time it is
        // handled.
        event->Payload().Set(WhitePeacePayload::kWar, id);
        ExecuteAndSendEvent(std::move(event));
    }
}
