#pragma once
// Wars: two sides (alliances of the war type) and the score points each
// country of a side has won against each country of the other side. Every
// war stands in g_wars and is saved as a "war" block inside "globaldata".
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "country/diplomacy/Alliance.h"
#include "data/CountryNumbers.h"

// The points of the countries of one side: a row per country number, a
// column per opposing country number.
struct CWarScoreTable {
    using Row = std::array<int32_t, kCountrySlots>;

    // The rows by country number. A row reached through a table that may
    // change is marked as one that may hold points (whatever is then done
    // with it); an unmarked row holds none, so the sums over a whole side
    // pass it over. A row stays marked for the table's life.
    class Rows {
    public:
        Row& operator[](size_t country) {
            if (country < kCountrySlots)
                m_marked[country / 64] |= uint64_t{1} << (country % 64);
            return m_rows[country];
        }
        const Row& operator[](size_t country) const { return m_rows[country]; }
        bool IsMarked(size_t country) const {
            return country < kCountrySlots && (m_marked[country / 64] >> (country % 64) & 1) != 0;
        }
        // Calls f(country) for each marked row, in ascending order.
        template <class F> void ForEachMarked(F&& f) const {
            for (size_t word = 0; word < m_marked.size(); ++word)
                for (uint64_t bits = m_marked[word]; bits != 0; bits &= bits - 1)
                    f(static_cast<uint32_t>(word * 64 +
                                            static_cast<size_t>(std::countr_zero(bits))));
        }

    private:
        std::array<Row, kCountrySlots> m_rows{};
        std::array<uint64_t, (kCountrySlots + 63) / 64> m_marked{};
    };
    Rows rows;

    int32_t RowSum(uint32_t country) const;
    // Every country's points against the opponent set to 0.
    void ClearColumn(uint32_t opponent);
};

class CWar {
public:
    // The block after its "{" up to and including its "}". FIELD_BLOCK_END;
    // FIELD_ERROR after an unknown key ("WAR : Unexpected field": the rest of
    // the block is passed over); FIELD_END_OF_FILE.
    int32_t Read(CFieldReader& in);
    // "id", "date", "enddate", "defenderscore", "attackerscore",
    // "attackers", "defenders".
    CDataBlock* Write() const;

    // Both sides were given.
    bool HasBothSides() const;
    bool IsAttacker(int64_t country) const;
    bool IsDefender(int64_t country) const;
    // The side the country fights on; null when it fights on neither.
    CAlliance* SideOf(int64_t country) const;

    // The country's row of its side's table (the defenders' when it is no
    // attacker); null outside 0..98.
    CWarScoreTable::Row* GetScoreRow(int64_t country);

    // The points of a side (0 for "the side as a whole").
    int32_t GetAttackerPoints(uint32_t attacker, uint32_t defender) const;
    int32_t GetDefenderPoints(uint32_t attacker, uint32_t defender) const;
    // -7..7 from c's side's view; x of c's side, y its opponent (0: the side
    // as a whole).
    int32_t GetWarScore(uint32_t c, uint32_t x, uint32_t y) const;

    ObjectId id;
    CDate startDate;
    CDate endDate;
    std::unique_ptr<CAlliance> attackers;
    std::unique_ptr<CAlliance> defenders;
    CWarScoreTable attackerScore;
    CWarScoreTable defenderScore;
};

class CCountry;

// Every war being fought, in the order begun.
extern std::vector<std::unique_ptr<CWar>> g_wars;

// The war of the id, null when none.
CWar* FindWar(const ObjectId& id);

// The war a country would bring into a war pact that the inviting country
// asks it into: its own war with the inviting country; null when none. The
// pact's popup and the host's rule for the answer ask it.
CWar* WarBroughtToPact(const CCountry& invited, int64_t inviting);

// Whether the country may still answer an ally's call to arms against the
// enemy in the war: the war goes on, the ally is another country, and the
// country is not at war with the enemy yet. The call's popup and the host's
// rule for the answer ask it.
bool MayAnswerCallToArms(const CCountry& answering, const ObjectId& war, int64_t ally,
                         int64_t enemy);

// The alliance of the id in g_alliances or, failing that, the side of a war
// in g_wars with that id (a call to arms names the caller's side); null
// when none.
CAlliance* FindAllianceOrWarSide(const ObjectId& id);

// The monthly step of the globals: on the host, outside the tutorial, every
// war over for three years, or with a side without participants, whose
// sides hold none of each other's provinces gets a white peace message
// addressed to the local player's country.
void EndStaleWars();
