#pragma once
// The objects a country owns and reads and writes inside its block. Those
// whose owners read only what they need keep their block as it was read
// (CKeptBlock) and write it back unchanged. The ledger, loans, technology,
// minister, modifiers and monarch table have headers of their own.
#include <array>
#include <cstdint>
#include <vector>

#include "country/diplomacy/Relations.h"
#include "country/economy/Ledger.h"
#include "country/economy/Loan.h"
#include "country/economy/Technology.h"
#include "country/records/CountryRecords.h"
#include "data/KeptBlock.h"
#include "data/TokenFile.h"
#include "engine/NamedObject.h"
#include "engine/ObjectId.h"

class CDataBlock;
class COVEvent;
class CSaveWriter;
class CProvince;

// Losses of one kind (combat, attrition, disbanding) by unit kind.
class CLossesRecord {
public:
    // "warships", "galleys", "transports", "infantry", "cavalry",
    // "artillery" take numbers; other keys are passed over. FIELD_BLOCK_END
    // at the "}" (taken), FIELD_END_OF_FILE at the end of the file,
    // FIELD_ERROR for a field without "=".
    int32_t Read(CFieldReader& in);
    // The block of the six values, in that order.
    CDataBlock* Write() const;
    // The block's entries, written into the open block.
    void SaveEntries(CSaveWriter& out) const;
    // The block of the entries as the next value (kept as text while the
    // values stay: most countries lose nothing from month to month).
    void SaveBlock(CSaveWriter& out) const;

    float warships = 0.0f;
    float galleys = 0.0f;
    float transports = 0.0f;
    float infantry = 0.0f;
    float cavalry = 0.0f;
    float artillery = 0.0f;
};

// Victory points by category.
class CBaseVP {
public:
    static constexpr uint32_t kCategories = 7;

    // Up to seven numbers (commas between them optional) up to and including
    // the "}": FIELD_BLOCK_END; FIELD_END_OF_FILE at the end of the file. An
    // eighth number is reported ("Too many values for basevp") and dropped,
    // any other token reported ("basevp: Unexpected field") and passed over.
    int32_t Read(CFieldReader& in);
    // The block of the seven values.
    CDataBlock* Write() const;

    std::array<float, kCategories> values{};
};

// Blocks kept as read until their owners read them.

// The table of leaders to come, read from the country block or from the
// country's history file; GetCount is their number.
class CLeaderTable : public CKeptBlock {};

// The computer player's preferences of the country (its personality, read
// from its ".ai" file): seven weights and the areas, regions and continents
// it favours.
//   tradingpost = 30  neighbour = 20  enemies = 10  expansion = 40
//   traders = 20  monopoly = 10  war = 15
//   continent = { Europe Asia }  area = { ... }  region = { ... }
class CAIPrefs {
public:
    // Reads fields up to the end of the file: FIELD_END_OF_FILE there;
    // FIELD_ERROR after a key it does not know, reported with "ai-prefs :
    // Unexpected field" (the reading stops; what was read stays). A stray
    // "}" or a field without "=" is passed over. A weight that is not a
    // whole number and a name not in its table are reported and passed
    // over. A list replaces the one read before.
    // Each value read marks its bit of the given (below) in `given` when it
    // is there.
    int32_t Read(CFieldReader& in, uint16_t* given = nullptr);
    // The bits of the values a Read set: one per weight in their order,
    // then the areas, regions and continents.
    static constexpr uint16_t kGivenAreas = 1u << 7;
    static constexpr uint16_t kGivenRegions = 1u << 8;
    static constexpr uint16_t kGivenContinents = 1u << 9;
    // Takes the values of `from` that the given bits name, as a Read of the
    // same file would have set them.
    void Take(const CAIPrefs& from, uint16_t given);
    bool operator==(const CAIPrefs&) const = default;
    // value + 50 when the province's area is listed, + 25 for its region,
    // + 10 for its continent.
    float RateProvince(float value, const CProvince& province) const;
    // The same in two steps, for a caller that rates a province many times
    // while the lists stand still: which lists hold the province (the bits
    // below), and the value raised by them.
    static constexpr uint8_t kListedArea = 1;
    static constexpr uint8_t kListedRegion = 2;
    static constexpr uint8_t kListedContinent = 4;
    uint8_t ListsHolding(const CProvince& province) const;
    static float RaiseByLists(float value, uint8_t lists) {
        if (lists & kListedArea)
            value += 50.0f;
        if (lists & kListedRegion)
            value += 25.0f;
        if (lists & kListedContinent)
            value += 10.0f;
        return value;
    }

    uint32_t tradingpost = 0;
    uint32_t neighbour = 0;
    uint32_t enemies = 0;
    uint32_t expansion = 0;
    uint32_t traders = 0;
    uint32_t monopoly = 0;
    uint32_t war = 0;
    std::vector<int32_t> areas;
    std::vector<int32_t> regions;
    std::vector<int32_t> continents;
};
