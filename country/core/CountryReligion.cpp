/*
 * Holds a country's state religion with its tolerances, and answers general questions about
 * religions: whether one may be adopted, whether two differ, and which text or keyword names one.
 * The default tolerances depend on the reformation's event flags, so the same "type" can give
 * other numbers once a flag is set. SetTolerance and Read keep the counter-reformed tolerance
 * equal to the catholic one. During static initialisation a lookup of state religions by country
 * number is also placed in four hook tables, through which other code can ask for it.
 */
#include "country/core/CountryReligion.h"

#include "country/core/Country.h"
#include "country/diplomacy/Relations.h"
#include "data/DataTree.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "engine/TextDatabase.h"
#include "world/CentreOfTrade.h"
#include "world/Globals.h"
#include "world/MapModes.h"
#include "world/Province.h"
#include "world/ScenarioSteps.h"
#include "world/Settlement.h"

namespace {

// The place in this table is the religion code: ReligionOfKeyword returns it and the writers index
// by it. The order therefore has to match the codes, as does that of the text keys below.
constexpr uint32_t kReligionKeywords[kReligionCount] = {
    KW_PROTESTANT, KW_REFORMED, KW_COUNTERREFORM, KW_CATHOLIC,
    KW_ORTHODOX,   KW_SUNNI,    KW_SHIITE,        KW_PAGAN};
constexpr const char* kReligionTextKeys[kReligionCount] = {
    "PROTESTANT", "REFORMED", "CREFCATHOLIC", "CATHOLIC", "ORTHODOX", "SUNNI", "SHIITE", "PAGAN"};

// The reformation's event flags.
constexpr uint32_t kFlagProtestant = 1;
constexpr uint32_t kFlagReformed = 2;
constexpr uint32_t kFlagCounterReform = 3;
constexpr uint32_t kFlagCounterReformEnds = 4;

bool Flag(uint32_t n) {
    return g_globals.EventFlag(n);
}

// The religion code of a keyword, -1 for any other token.
int32_t ReligionOfKeyword(uint32_t code) {
    for (uint32_t religion = 0; religion < kReligionCount; ++religion)
        if (kReligionKeywords[religion] == code)
            return static_cast<int32_t>(religion);
    return -1;
}

using Tolerances = std::array<float, kReligionCount>;

// The default tolerances, in religion order (PROT, REF, CREF, CATH, ORTH,
// SUNNI, SHIITE, PAGAN).
Tolerances DefaultTolerances(uint32_t religion) {
    // The flags are read at the time of the call, so a record filled earlier does not follow a
    // flag that is set later.
    const bool protestant = Flag(kFlagProtestant);
    const bool reformed = Flag(kFlagReformed);
    switch (religion) {
    case RELIGION_PROTESTANT:
        return reformed ? Tolerances{6, 2, -2, -2, 0, -6, -6, 0}
                        : Tolerances{6, 0, 0, 0, 0, -6, -6, 0};
    case RELIGION_REFORMED:
        return {3, 5, -2, -2, 0, -6, -6, 0};
    case RELIGION_COUNTERREFORM:
        return {-5, -5, 10, 10, 3, -3, -3, 0};
    case RELIGION_CATHOLIC:
        // Flag 2 is tested before flag 1 and decides alone when set. Toward protestant and
        // reformed, a catholic country starts with 0 and 0, has -4 and 0 under flag 1, and -4 and
        // -2 under flag 2.
        if (reformed)
            return {-4, -2, 10, 10, 2, -6, -6, 0};
        return protestant ? Tolerances{-4, 0, 10, 10, 2, -7, -7, 0}
                          : Tolerances{0, 0, 10, 10, 0, 0, -10, 0};
    case RELIGION_ORTHODOX:
        if (reformed)
            return {-3, -3, 0, 0, 10, -4, -4, 0};
        return protestant ? Tolerances{-2, 0, -2, -2, 10, -4, -4, 0}
                          : Tolerances{0, 0, -4, -4, 10, -6, -6, 0};
    case RELIGION_SUNNI:
        return protestant ? Tolerances{-2, -2, -2, -2, 0, 10, -6, 0}
                          : Tolerances{0, 0, -3, -3, -1, 10, -6, 0};
    case RELIGION_SHIITE:
        return protestant ? Tolerances{-2, -2, -2, -2, 0, -6, 10, 0}
                          : Tolerances{0, 0, -3, -3, -1, -6, 10, 0};
    default:
        // Pagan and any code outside the table get 0 toward all eight religions.
        return {};
    }
}

// The state religion of the country of the number, -1 when there is none.
int32_t StateReligionOfNumber(int32_t number) {
    const CCountry* country = CountryOfNumber(number);
    return country ? static_cast<int32_t>(country->m_religion.stateReligion) : -1;
}

// The initialiser runs for its side effect of filling the hooks; the bool itself only gives it a
// variable to initialise.
const bool g_registered = [] {
    g_scenarioSteps.stateReligionOf = &StateReligionOfNumber;
    g_settlementCountries.religionOf = &StateReligionOfNumber;
    g_mapModeHooks.religionOf = &StateReligionOfNumber;
    g_cotCountries.religionOf = &StateReligionOfNumber;
    return true;
}();

} // namespace

// The value is stored without a limit. Setting the counter-reformed tolerance by itself has no
// lasting effect: with catholic at 10, a 5 stored for it is turned back into 10 by the sync.
void CCountryReligion::SetTolerance(uint32_t religion, float value) {
    if (religion < kReligionCount)
        tolerance[religion] = value;
    SyncCounterReformed();
}

void CCountryReligion::SyncCounterReformed() {
    tolerance[RELIGION_COUNTERREFORM] = tolerance[RELIGION_CATHOLIC];
}

// Plain assignment copies the same two members but does not note the change of relations. The note
// comes last, when the new values are already in place.
void CCountryReligion::Assign(const CCountryReligion& other) {
    tolerance = other.tolerance;
    stateReligion = other.stateReligion;
    NoteRelationsChangedForAll();
}

int32_t CCountryReligion::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadFieldOrClose();
        if (result == FIELD_ERROR)
            continue; // a key without "=": reported, the next field follows
        if (result != FIELD_READ)
            return result;
        const Token& value = in.value;
        if (in.key.code == KW_TYPE) {
            const int32_t religion = ReligionOfKeyword(value.code);
            if (religion >= 0)
                stateReligion = static_cast<uint32_t>(religion);
            else
                in.ReportError("Unknown religion");
            // Overwrites all eight, so a tolerance read before "type" is lost: with flag 1 clear,
            // "catholic = 3 type = sunni" ends with catholic at -3. Each row of defaults has equal
            // catholic and counter-reformed numbers, so no sync is needed here.
            tolerance = DefaultTolerances(stateReligion);
            continue;
        }
        const int32_t religion = ReligionOfKeyword(in.key.code);
        if (religion < 0) {
            in.ReportError("Country : Unexpected field");
            // An unknown key that opens a block needs two skips, one to the end of the nested
            // block and one to the end of the religion block. With a single skip the caller would
            // go on reading in the middle of the religion block.
            if (value.code == TOKEN_OPEN_BRACE)
                SkipRestOfBlock(in); // the nested block
            SkipRestOfBlock(in);
            return FIELD_ERROR;
        }
        // Here the key is a known religion and only its value is wrong, so just the nested block
        // is skipped and the fields after it are still read.
        if (value.code == TOKEN_OPEN_BRACE) {
            in.ReportError("Country : Unexpected field");
            SkipRestOfBlock(in);
            continue;
        }
        // "counterreform" is taken and follows the catholics at once.
        if (value.code == TOKEN_NUMBER && religion != RELIGION_COUNTERREFORM)
            tolerance[static_cast<size_t>(religion)] = TokenToFloat(value.text);
        SyncCounterReformed();
    }
}

CDataBlock* CCountryReligion::Write() const {
    return new CSavedBlock([this](CSaveWriter& out) { SaveEntries(out); });
}

void CCountryReligion::SaveEntries(CSaveWriter& out) const {
    // stateReligion is a public member that may hold any number; a code outside the table is
    // written as pagan, which also keeps the index in range.
    const uint32_t type =
        stateReligion < kReligionCount ? stateReligion : static_cast<uint32_t>(RELIGION_PAGAN);
    out.Field(KW_TYPE).Word(kReligionKeywords[type]);
    // The sequence of the file, not that of the codes. A religion left out of this list is not
    // saved; the counter-reformed one can be, since reading "catholic" restores it.
    for (uint32_t religion : {RELIGION_CATHOLIC, RELIGION_ORTHODOX, RELIGION_PROTESTANT,
                              RELIGION_SUNNI, RELIGION_SHIITE, RELIGION_PAGAN, RELIGION_REFORMED})
        out.Field(kReligionKeywords[religion]).Float(tolerance[religion]);
}

CCountryReligion GetDefaultTolerances(uint32_t religion) {
    CCountryReligion record;
    // The code is kept as given even outside 0..7, where the tolerances are all 0.
    record.stateReligion = religion;
    record.tolerance = DefaultTolerances(religion);
    return record;
}

bool IsReligionAvailable(uint32_t religion) {
    // Returns before the code is looked at, so in this mode even a code outside 0..7 is available.
    if (g_fantasyMode)
        return true;
    switch (religion) {
    case RELIGION_PROTESTANT:
        return Flag(kFlagProtestant);
    case RELIGION_REFORMED:
        return Flag(kFlagReformed);
    case RELIGION_COUNTERREFORM:
        return Flag(kFlagCounterReform) && !Flag(kFlagCounterReformEnds);
    case RELIGION_CATHOLIC:
    case RELIGION_ORTHODOX:
    case RELIGION_SUNNI:
    case RELIGION_SHIITE:
    case RELIGION_PAGAN:
        return true;
    default:
        return false;
    }
}

std::string GetReligionDisplayName(uint32_t religion) {
    const char* key = religion < RELIGION_PAGAN ? kReligionTextKeys[religion] : "PAGAN";
    return g_textDatabase.GetText(key);
}

bool IsDifferentReligion(uint32_t a, uint32_t b) {
    if (a == b)
        return false;
    // Both catholic codes count as one faith. Codes 3 and 2 are therefore not different, while 3
    // and 4 are, because only one of them passes this test.
    const auto catholic = [](uint32_t r) {
        return r == RELIGION_CATHOLIC || r == RELIGION_COUNTERREFORM;
    };
    return !(catholic(a) && catholic(b));
}

uint32_t ReligionKeyword(uint32_t religion) {
    return religion < kReligionCount ? kReligionKeywords[religion] : 0;
}
