/*
 * Records which country has discovered which province, and reads, writes and claims the yes/no
 * flags of discoveries and establishments. New marks all pass through SetMark, which moves a
 * shared clock and stamps the province with it; clearing moves the same clock. A caller can thus
 * keep a clock value and ask later whether anything it depends on has changed. The two flag
 * records share one reader and one writer, driven by keyword tables that run parallel to their
 * flags.
 */
#include "world/Discovery.h"

#include <array>
#include <tuple>

#include "data/DataTree.h"
#include "data/KeptBlock.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "net/Session.h"
#include "world/MapRender.h"
#include "world/Province.h"

namespace {

// g_countryController's mark of a country played at this machine.
constexpr uint32_t kLocalPlayerMark = 1;

// The discovery marks live in the province records (CProvince::discoveredBy).
CProvince* DiscoverableProvince(uint32_t countryNumber, int32_t provinceId) {
    // The country bound is the size of the mark array itself, so a country number that passes can
    // index discoveredBy directly.
    if (countryNumber >= std::tuple_size_v<decltype(CProvince::discoveredBy)> ||
        provinceId < kFirstProvinceId || provinceId > kLastProvinceId)
        return nullptr;
    return GetProvince(provinceId);
}

// Counts new marks and clearings together, so their order can be compared. A stamp of 0 in the
// variables below means that it has not happened yet.
uint64_t g_discoveryClock = 0;
uint64_t g_discoveriesClearedAt = 0;
std::array<uint64_t, kProvinceSlots> g_discoveredAt{};
// The marks newly set for each country.
std::array<uint64_t, std::tuple_size_v<decltype(CProvince::discoveredBy)>> g_countryMarks{};

// Sets the mark; true when there is one to set.
bool SetMark(uint32_t countryNumber, int32_t provinceId) {
    CProvince* province = DiscoverableProvince(countryNumber, provinceId);
    if (!province)
        return false;
    // Only a first mark moves the clocks; setting it again leaves whatever was worked out from
    // them valid. The function still answers true then, so DiscoverProvince lifts the fog again
    // for a known province.
    if (!province->discoveredBy[countryNumber]) {
        g_discoveredAt[static_cast<size_t>(provinceId)] = ++g_discoveryClock;
        ++g_countryMarks[countryNumber];
    }
    province->discoveredBy[countryNumber] = 1;
    return true;
}

} // namespace

void DiscoverProvince(uint32_t countryNumber, int32_t provinceId) {
    if (!SetMark(countryNumber, provinceId))
        return;
    // The local player's discoveries lift the fog on the map.
    if (g_sessionCountries.mark && g_sessionCountries.mark(countryNumber) == kLocalPlayerMark)
        RevealProvince(countryNumber, provinceId);
}

void MarkProvinceDiscovered(uint32_t countryNumber, int32_t provinceId) {
    // Sets the mark and moves the clocks, but leaves the map's fog alone, even for the local
    // player.
    SetMark(countryNumber, provinceId);
}

uint64_t DiscoveryClock() {
    return g_discoveryClock;
}

// Good for comparing with an earlier value for the same country, not with DiscoveryClock. Three
// marks and a last clearing at 7 give 10; one more mark gives 11.
uint64_t CountryDiscoveryClock(uint32_t countryNumber) {
    // Both terms only grow: the sum moves on with either.
    return g_discoveriesClearedAt +
           (countryNumber < g_countryMarks.size() ? g_countryMarks[countryNumber] : 0);
}

// A change counts when its stamp is above the given clock: with 12 kept, a mark stamped 13 answers
// true and one stamped 12 was already seen. A mark by any country counts. Ids outside the slots
// are ignored.
bool DiscoveriesChangedSince(std::span<const int32_t> provinceIds, uint64_t clock) {
    if (g_discoveriesClearedAt > clock)
        return true;
    for (const int32_t id : provinceIds)
        if (id >= 0 && id < kProvinceSlots && g_discoveredAt[static_cast<size_t>(id)] > clock)
            return true;
    return false;
}

void NoteDiscoveriesCleared() {
    // Moves the clock only; the marks in the province records are not touched here.
    g_discoveriesClearedAt = ++g_discoveryClock;
}

bool IsProvinceDiscovered(uint32_t countryNumber, int32_t provinceId) {
    const CProvince* province = DiscoverableProvince(countryNumber, provinceId);
    return province && province->discoveredBy[countryNumber] != 0;
}

// ---------------------------------------------------------------------------
// Discoveries and establishments

namespace {

// The position of a keyword is the index of its flag, so reordering this table changes the meaning
// of flags already held in memory.
constexpr std::array<uint32_t, Discoveries::kCount> kDiscoveryKeywords = {
    KW_AMERICA,   KW_ASIA,        KW_QUEBEC,     KW_GREATLAKE,   KW_CAPEHORN, KW_GOODHOPE,
    KW_HUDSONBAY, KW_ALASKA,      KW_PANAMA,     KW_INLANDCHINA, KW_AMAZONES, KW_NORTHAM,
    KW_INDIA,     KW_KAMTCHATSKA, KW_CALIFORNIA, KW_PACIFIC,     KW_AUSTRALIA};

// Slot 0 has no keyword.
constexpr std::array<uint32_t, Establishments::kSlots> kEstablishmentKeywords = {
    0,          KW_COLONYAMERICA, KW_COLONYAFRICA, KW_COLONYSIBERIA, KW_COLONYOCEANIA,
    KW_TPINDIA, KW_TPCHINA,       KW_TPJAPAN};

// Reads a block of yes/no flags named by the keywords (0: no key) after its
// "{" up to and including its "}".
template <size_t N>
int32_t ReadFlagBlock(CFieldReader& in, const std::array<uint32_t, N>& keywords,
                      std::array<uint8_t, N>& flags, const char* unexpected) {
    for (;;) {
        // A field without "=" is reported and its tokens dropped.
        const int32_t result = in.ReadBlockField();
        if (result != FIELD_READ)
            return result;
        size_t found = N;
        // Entries of 0 are skipped so that no key can match a slot without a keyword. If found
        // stays N, the key is unknown.
        for (size_t i = 0; i < N; ++i)
            if (keywords[i] != 0 && in.key.code == keywords[i])
                found = i;
        // Tested before the unknown key, because a nested block must be consumed whole in either
        // case; otherwise its inner fields would be read as flags of this block.
        if (in.value.code == TOKEN_OPEN_BRACE) {
            // A block where a word belongs: passed over whole.
            in.ReportError(unexpected);
            CKeptBlock dropped;
            const int32_t skipped = dropped.Read(in);
            if (skipped != FIELD_BLOCK_END)
                return skipped == FIELD_END_OF_FILE ? FIELD_END_OF_FILE : FIELD_ERROR;
            continue;
        }
        if (found == N) {
            in.ReportError(unexpected);
            continue;
        }
        // Any word other than yes clears the flag, and a repeated key overrides the earlier one.
        // Flags whose keys are absent keep the value they had before the read.
        flags[found] = in.value.code == KW_YES ? 1 : 0;
    }
}

template <size_t N>
void SaveFlagEntries(CSaveWriter& out, const std::array<uint32_t, N>& keywords,
                     const std::array<uint8_t, N>& flags) {
    // A slot without a keyword is left out, so flag 0 of the establishments does not survive
    // saving.
    for (size_t i = 0; i < N; ++i)
        if (keywords[i] != 0)
            out.Field(keywords[i]).Bool(flags[i] != 0);
}

bool HasCity(const CProvince& province) {
    return province.GetCity() != nullptr;
}

bool HasTradingPost(const CProvince& province) {
    return province.GetTradingPost() != nullptr;
}

} // namespace

int32_t Discoveries::Read(CFieldReader& in) {
    return ReadFlagBlock(in, kDiscoveryKeywords, flags, "Discoveries : Unexpected field");
}

CDataBlock* Discoveries::Write() const {
    // The braces are added here because SaveEntries writes only the fields, for use inside a block
    // already open.
    return SaveAsTree([this](CSaveWriter& out) {
        out.Open();
        SaveEntries(out);
        out.Close();
    });
}

void Discoveries::SaveEntries(CSaveWriter& out) const {
    SaveFlagEntries(out, kDiscoveryKeywords, flags);
}

int32_t Establishments::Read(CFieldReader& in) {
    return ReadFlagBlock(in, kEstablishmentKeywords, flags, "Establishments : Unexpected field");
}

CDataBlock* Establishments::Write() const {
    return SaveAsTree([this](CSaveWriter& out) {
        out.Open();
        SaveEntries(out);
        out.Close();
    });
}

void Establishments::SaveEntries(CSaveWriter& out) const {
    SaveFlagEntries(out, kEstablishmentKeywords, flags);
}

uint32_t Establishments::Claim(const CProvince& province) {
    // Indexed by slot, in step with kEstablishmentKeywords. Slot 0 never qualifies, as it is the
    // fallback below.
    const bool qualifies[kSlots] = {
        false,
        HasCity(province) && province.continent == 1,
        HasCity(province) && province.continent == 5,
        HasCity(province) && province.region == 13,
        HasCity(province) && province.continent == 4,
        HasTradingPost(province) && province.region == 14,
        HasTradingPost(province) && province.region == 15,
        HasTradingPost(province) && province.region == 18,
    };
    // The lowest free slot wins, and each call claims one at most. For a city on continent 1 in
    // region 13, the first call answers 1, the second 3 and the third 0.
    for (uint32_t slot = 1; slot < kSlots; ++slot) {
        if (!flags[slot] && qualifies[slot]) {
            flags[slot] = 1;
            return slot;
        }
    }
    flags[0] = 1;
    return 0;
}
