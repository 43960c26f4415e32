#include "country/diplomacy/Relations.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstring>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/TreatyFile.h"
#include "country/diplomacy/War.h"
#include "data/DataTree.h"
#include "data/FloatText.h"
#include "data/KeptText.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/Senders.h"
#include "world/Globals.h"
#include "world/Province.h"

std::array<std::array<float, kCountrySlots>, kCountrySlots> g_diplomaticMatrix{};

namespace {

// Each country's changes, and those of every country: the stamp is their
// sum, which only grows.
std::array<uint64_t, kCountrySlots> g_relationsChanges{};
uint64_t g_relationsChangesForAll = 0;

bool IsCountrySlot(int64_t number) {
    return number >= 0 && number < kCountrySlots;
}

} // namespace

uint64_t CountryRelationsStamp(int64_t country) {
    return g_relationsChangesForAll +
           (IsCountrySlot(country) ? g_relationsChanges[static_cast<size_t>(country)] : 0);
}

void NoteRelationsChanged(int64_t a, int64_t b) {
    if (IsCountrySlot(a))
        ++g_relationsChanges[static_cast<size_t>(a)];
    if (IsCountrySlot(b) && b != a)
        ++g_relationsChanges[static_cast<size_t>(b)];
}

void NoteRelationsChangedForAll() {
    ++g_relationsChangesForAll;
}

namespace {

// The country's state religion (the province religion codes).
int32_t StateReligionOf(const CCountry& country) {
    return static_cast<int32_t>(country.m_religion.stateReligion);
}

// The country refuses trade with everyone.
bool HasClosedTrade(const CCountry& country) {
    return country.m_closedTrade != 0;
}

// Event flag 4 of the game server (the religious peace), as the game server
// keeps it in the globals.
bool IsTruceFlagSet() {
    return g_globals.EventFlag(4);
}

} // namespace

// ---------------------------------------------------------------------------
// CCasusBelli

int32_t CCasusBelli::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadBlockField();
        if (result != FIELD_READ)
            return result;
        switch (in.key.code) {
        case KW_TYPE:
            if (in.value.code == KW_PERMANENT)
                temporary = 0;
            else if (in.value.code == KW_TEMPORARY)
                temporary = 1;
            else
                in.ReportError("illegal argument");
            break;
        case KW_EXPIRYDATE:
            if (in.value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("no left curly");
                break;
            }
            if (ReadDateBlock(in, expiry) != FIELD_BLOCK_END)
                return FIELD_END_OF_FILE;
            break;
        default:
            PassOverValue(in);
            break;
        }
    }
}

CDataBlock* CCasusBelli::Write() const {
    return new CSavedBlock([this](CSaveWriter& out) {
        out.Field(KW_TYPE).Word(temporary ? KW_TEMPORARY : KW_PERMANENT);
        SaveDate(out.Field(KW_EXPIRYDATE), expiry);
    });
}

// ---------------------------------------------------------------------------
// CRelation

int32_t CRelation::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadBlockField();
        if (result != FIELD_READ)
            return result;
        switch (in.key.code) {
        case KW_TAG: {
            tag = in.value.text;
            const int32_t number = FindCountryByTag(in.value.text);
            country = number > 0 && static_cast<uint32_t>(number) < kCountrySlots
                          ? static_cast<uint32_t>(number)
                          : 0;
            value = StartingRelationValue(owner, country);
            break;
        }
        case KW_CASUSBELLI: {
            if (in.value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("No left curly");
                break;
            }
            CCasusBelli entry;
            if (entry.Read(in) != FIELD_BLOCK_END)
                return FIELD_END_OF_FILE;
            casusBelli.push_back(entry);
            break;
        }
        case KW_VALUE:
            value = TokenToFloat(in.value.text);
            break;
        case KW_REFUSETRADE:
            if (ReadYesNo(in, "Illegal argument") == 1)
                refuseTrade = 1;
            break;
        default:
            in.ReportError("Relation : Unexpected field");
            PassOverValue(in);
            break;
        }
    }
}

CDataBlock* CRelation::Write() const {
    return new CSavedBlock([this](CSaveWriter& out) { SaveEntries(out); });
}

void CRelation::SaveEntries(CSaveWriter& out) const {
    out.Field(KW_TAG).Id(ObjectId(kCountryObjectType, country));
    out.Field(KW_VALUE).Float(value);
    out.Field(KW_REFUSETRADE).Bool(refuseTrade != 0);
    for (const CCasusBelli& entry : casusBelli)
        out.Field(KW_CASUSBELLI).Node(entry.Write());
}

bool CRelation::NeedsSaving() const {
    return refuseTrade != 0 || !casusBelli.empty() ||
           value != StartingRelationValue(owner, country);
}

void CRelation::DropTemporaryCasusBelli() {
    std::erase_if(casusBelli, [](const CCasusBelli& entry) { return entry.temporary != 0; });
}

namespace {

// By country number: whether the country holds one of the owner's national
// provinces.
using NationalHolders = std::bitset<kCountrySlots>;

NationalHolders HoldersOfNationalProvinces(const CCountry& self) {
    NationalHolders holders;
    const_cast<CIntList&>(self.m_nationalProvinces).ForEach([&holders](int32_t id) {
        const CProvince* province = GetProvince(id);
        const int32_t holder = province ? province->GetOwnerNumber() : -1;
        if (holder >= 0 && holder < static_cast<int32_t>(kCountrySlots))
            holders.set(static_cast<size_t>(holder));
    });
    return holders;
}

// The casus belli test of the relation; `holders`, when given, are those of
// the owner's national provinces (else they are looked up here).
bool CasusBelliTest(const CRelation& relation, bool* nationalClaim,
                    const NationalHolders* holders) {
    if (nationalClaim)
        *nationalClaim = false;
    const uint32_t country = relation.country;
    const uint32_t owner = relation.owner;
    const CCountry* other = CountryOfNumber(country);
    const CCountry* self = CountryOfNumber(owner);
    if (!other || !self)
        return false;
    if (country != owner) {
        const bool held = holders ? country < kCountrySlots && holders->test(country)
                                  : HoldersOfNationalProvinces(*self).test(country);
        if (held) {
            if (nationalClaim)
                *nationalClaim = true;
            return true;
        }
    }
    if (other->m_diplomacy.RefusesTradeWith(owner) && !HasClosedTrade(*other))
        return true;
    const int32_t mine = StateReligionOf(*self);
    // Only these religions of the owner, and the owner 8, make a claim of
    // the other's religion.
    if (mine != 2 && mine != 5 && mine != 6 && owner != 8)
        return false;
    const int32_t theirs = StateReligionOf(*other);
    if (mine == 2 && !IsTruceFlagSet() && (theirs == 0 || theirs == 1))
        return true;
    if (owner == 8 && (theirs == 5 || theirs == 6 || theirs == 7))
        return true;
    return (mine == 5 && theirs == 6) || (mine == 6 && theirs == 5);
}

// The test that marks the relation (claimHeld).
bool MarkCasusBelli(CRelation& relation, const NationalHolders* holders) {
    bool nationalClaim = false;
    const bool holds = CasusBelliTest(relation, &nationalClaim, holders);
    relation.claimHeld = nationalClaim ? 1 : 0;
    return holds;
}

} // namespace

bool CRelation::HasCasusBelli() {
    return MarkCasusBelli(*this, nullptr);
}

bool CRelation::TestCasusBelli(bool* nationalClaim) const {
    return CasusBelliTest(*this, nationalClaim, nullptr);
}

// ---------------------------------------------------------------------------
// CCountryDiplomacy

void CCountryDiplomacy::Init(uint32_t ownerNumber) {
    m_owner = ownerNumber;
    for (uint32_t number = 0; number < kCountrySlots; ++number) {
        CRelation& relation = relations[number];
        relation.owner = ownerNumber;
        relation.country = number;
        relation.value = StartingRelationValue(ownerNumber, number);
    }
}

int32_t CCountryDiplomacy::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadBlockField();
        if (result != FIELD_READ)
            return result;
        if (in.key.code != KW_RELATION) {
            in.ReportError("Diplomacy : Unexpected field");
            PassOverValue(in);
            continue;
        }
        if (in.value.code != TOKEN_OPEN_BRACE) {
            in.ReportError("No left curly");
            continue;
        }
        CRelation fresh;
        fresh.owner = m_owner;
        if (fresh.Read(in) != FIELD_BLOCK_END)
            return FIELD_END_OF_FILE;
        if (fresh.country == 0) {
            // Country 0 has no relations of its own: a tag that names no
            // country drops the block.
            CTokenFile* file = in.GetTokenFile();
            ReportTokenError("Relation : Illegal tag", fresh.tag.c_str(), "", "", file->GetLine(),
                             file->GetFileName());
            continue;
        }
        CRelation& relation = relations[fresh.country];
        relation.tag = fresh.tag;
        relation.refuseTrade = fresh.refuseTrade;
        relation.value = fresh.value;
        relation.casusBelli = fresh.casusBelli;
        relation.owner = m_owner;
        relation.country = fresh.country;
    }
}

namespace {

// The text of a relation's block without a casus belli, as the writer lays
// out its three entries, on one line at every depth:
// "{ tag = ENG value = -3.000009 refusetrade = no } ". It is made straight
// into the writer's text from these pieces, the keywords' texts with the
// blanks and "=" around them, each in room for a fixed copy.
struct RelationPieces {
    struct Piece {
        char text[32] = {};
        size_t length = 0;
    };
    Piece open;       // "{ tag = "
    Piece value;      // " value = "
    Piece refusesNot; // " refusetrade = no } "
    Piece refuses;    // " refusetrade = yes } "

    RelationPieces() {
        Set(open, std::string("{ ") + KeywordText(KW_TAG) + " = ");
        Set(value, std::string(" ") + KeywordText(KW_VALUE) + " = ");
        Set(refusesNot, std::string(" ") + KeywordText(KW_REFUSETRADE) + " = no } ");
        Set(refuses, std::string(" ") + KeywordText(KW_REFUSETRADE) + " = yes } ");
    }
    static void Set(Piece& piece, const std::string& text) {
        piece.length = std::min(text.size(), sizeof piece.text);
        std::memcpy(piece.text, text.data(), piece.length);
    }
};

// The longest tag made straight into the text; a longer one is written
// through the writer's calls.
constexpr size_t kTagRoom = 16;
// Room for the whole text: four pieces, the tag and the value.
constexpr size_t kRelationTextRoom = 4 * 32 + kTagRoom + kFloatTextRoom;

// The text of each relation's value written last, by owner and country,
// with the value's bits (-0 and 0 print apart). Most relations keep their
// value from month to month (the world-state hash writes them every
// month): such a value is written again as its text.
struct KeptValueText {
    uint32_t bits = 0;
    uint8_t length = 0; // 0: nothing kept
    char text[19] = {};
};
static_assert(sizeof(KeptValueText) == 24);

KeptValueText* KeptValueOf(const CRelation& relation) {
    static std::vector<KeptValueText> kept(size_t{kCountrySlots} * kCountrySlots);
    if (relation.owner >= kCountrySlots || relation.country >= kCountrySlots)
        return nullptr;
    return &kept[size_t{relation.owner} * kCountrySlots + relation.country];
}

// The value's text at `at` (room for kFloatTextRoom and more): the kept
// one while the value is the one it was written from.
char* PutRelationValue(char* at, const CRelation& relation) {
    const uint32_t bits = std::bit_cast<uint32_t>(relation.value);
    KeptValueText* kept = KeptValueOf(relation);
    if (kept && kept->length != 0 && kept->bits == bits) {
        std::memcpy(at, kept->text, sizeof kept->text);
        return at + kept->length;
    }
    const size_t length = FormatFloatText(at, relation.value);
    if (kept && length <= sizeof kept->text) {
        kept->bits = bits;
        kept->length = static_cast<uint8_t>(length);
        // The whole room in one copy (the text's room holds it).
        std::memcpy(kept->text, at, sizeof kept->text);
    }
    return at + length;
}

// The relation's block as the next value.
void SaveRelationBlock(CSaveWriter& out, const CRelation& relation) {
    static const RelationPieces pieces;
    CSaveTextWriter* text = out.AsTextWriter();
    const char* tag = text && relation.casusBelli.empty()
                          ? ObjectIdTag(ObjectId(kCountryObjectType, relation.country))
                          : nullptr;
    const size_t tagLength = tag ? std::strlen(tag) : kTagRoom;
    if (tagLength >= kTagRoom) {
        // A casus belli, or a country without a short tag.
        out.Open();
        relation.SaveEntries(out);
        out.Close();
        return;
    }
    const auto put = [](char* at, const RelationPieces::Piece& piece) {
        std::memcpy(at, piece.text, sizeof piece.text);
        return at + piece.length;
    };
#ifndef NDEBUG
    const int32_t indent = text->BlockIndent();
#endif
    char* const start = text->BlockTextAt(kRelationTextRoom);
    char* at = put(start, pieces.open);
    // Tags are three letters: their four bytes with the closing zero are one
    // copy, the zero overwritten by what follows.
    if (tagLength == 3)
        std::memcpy(at, tag, 4);
    else
        std::memcpy(at, tag, tagLength);
    at = put(at + tagLength, pieces.value);
    at = PutRelationValue(at, relation);
    at = put(at, relation.refuseTrade != 0 ? pieces.refuses : pieces.refusesNot);
#ifndef NDEBUG
    // The text must be what the writer writes for the relation's entries.
    CheckKeptBlockText(
        std::string_view(start, static_cast<size_t>(at - start)), indent,
        [&](CSaveWriter& fresh) { relation.SaveEntries(fresh); }, "a relation");
#endif
    text->EndBlockTextAt(at);
}

} // namespace

CDataBlock* CCountryDiplomacy::Write() const {
    return new CSavedBlock([this](CSaveWriter& out) { SaveEntries(out); });
}

void CCountryDiplomacy::SaveEntries(CSaveWriter& out) const {
    for (uint32_t number = 1; number < kCountrySlots; ++number) {
        const CRelation& relation = relations[number];
        // Streamed in place: the block a saved block of the relation
        // would write, without making one per relation.
        if (CountryOfNumber(number) && relation.NeedsSaving())
            SaveRelationBlock(out.Field(KW_RELATION), relation);
    }
}

int CCountryDiplomacy::HandleEvent(COVEvent& event) {
    const uint32_t type = event.GetType();
    if (type == EVT_GAME_STARTED)
        UpdateAtWarFlag();
    if (type == EVT_GAME_STARTED || type == EVT_TIMER_MONTH) {
        const CDate today = GetGameDate();
        // Who holds the owner's national provinces is looked up once for
        // all 99 relations.
        const CCountry* self = CountryOfNumber(m_owner);
        const NationalHolders holders =
            self ? HoldersOfNationalProvinces(*self) : NationalHolders{};
        for (CRelation& relation : relations) {
            // A permanent claim has no expiry: only temporary ones run out.
            std::erase_if(relation.casusBelli, [&today](const CCasusBelli& entry) {
                return entry.temporary != 0 && today.IsNotBefore(entry.expiry);
            });
            const bool ownHolders = self && relation.owner == m_owner;
            relation.hasCasusBelli =
                MarkCasusBelli(relation, ownHolders ? &holders : nullptr) ? 1 : 0;
        }
    }
    return EVENT_NOT_HANDLED;
}

bool CCountryDiplomacy::HasPendingOffer(int64_t n) const {
    const CRelation* relation = GetRelation(n);
    return relation && relation->offerPending;
}

bool CCountryDiplomacy::IsWarBlocked(int64_t n) const {
    const CRelation* relation = GetRelation(n);
    return relation && relation->warBlocked;
}

bool CCountryDiplomacy::RefusesTradeWith(int64_t n) const {
    const CCountry* self = CountryOfNumber(m_owner);
    if (self && HasClosedTrade(*self) && n != m_owner)
        return true;
    const CRelation* relation = GetRelation(n);
    return relation && relation->refuseTrade;
}

bool CCountryDiplomacy::IsTradeRefusedBy(int64_t n) const {
    const CCountry* other = CountryOfNumber(n);
    return other && other->m_diplomacy.RefusesTradeWith(m_owner);
}

namespace {

// The first alliance of the type holding both countries, null when none.
// For a country number only the alliances holding it are looked at, in the
// order of g_alliances.
CAlliance* FindAllianceOfType(uint32_t type, int64_t a, int64_t b) {
    const auto holdsBoth = [type, a, b](const CAlliance& alliance) {
        return alliance.type == type && alliance.HasMember(a) && alliance.HasMember(b);
    };
    if (IsCountrySlot(a)) {
        for (CAlliance* alliance : AlliancesHolding(a))
            if (holdsBoth(*alliance))
                return alliance;
        return nullptr;
    }
    for (const auto& alliance : g_alliances)
        if (holdsBoth(*alliance))
            return alliance.get();
    return nullptr;
}

// A vassalization led by the overlord that holds the vassal.
bool Overlords(int64_t overlord, int64_t vassal) {
    if (overlord == vassal)
        return false;
    const auto leads = [overlord, vassal](const CAlliance& alliance) {
        return alliance.type == ALLIANCE_VASSALIZATION && alliance.GetLeader() == overlord &&
               alliance.HasMember(vassal);
    };
    if (IsCountrySlot(vassal)) {
        for (const CAlliance* alliance : AlliancesHolding(vassal))
            if (leads(*alliance))
                return true;
        return false;
    }
    for (const auto& alliance : g_alliances)
        if (leads(*alliance))
            return true;
    return false;
}

} // namespace

bool CCountryDiplomacy::IsAlliedWith(int64_t n) const {
    const CRelation* relation = GetRelation(n);
    if (!relation)
        return false;
    if (relation->dynastic || relation->military || relation->sameSide)
        return true;
    return Overlords(m_owner, n) || Overlords(n, m_owner);
}

ObjectId CCountryDiplomacy::GetDynasticAllianceWith(int64_t n) const {
    const CAlliance* alliance = FindAllianceOfType(ALLIANCE_DYNASTIC, m_owner, n);
    return alliance ? alliance->id : g_nullId;
}

std::bitset<kCountrySlots> CCountryDiplomacy::DynasticPartners() const {
    // As GetDynasticAllianceWith, the first alliance holding both answers,
    // by its id.
    std::bitset<kCountrySlots> partners;
    std::bitset<kCountrySlots> answered;
    const auto take = [&](const CAlliance& alliance) {
        if (alliance.type != ALLIANCE_DYNASTIC || !alliance.HasMember(m_owner))
            return;
        for (const uint32_t member : alliance.participants) {
            if (member >= kCountrySlots || answered[member])
                continue;
            answered.set(member);
            partners.set(member, !alliance.id.IsNull());
        }
    };
    // The alliances holding the country, in their order, as the lookup of
    // one marriage walks them.
    if (IsCountrySlot(m_owner)) {
        for (const CAlliance* alliance : AlliancesHolding(m_owner))
            take(*alliance);
    } else {
        for (const auto& alliance : g_alliances)
            take(*alliance);
    }
    return partners;
}

ObjectId CCountryDiplomacy::GetVassalizationWith(int64_t n) const {
    const CAlliance* alliance = FindAllianceOfType(ALLIANCE_VASSALIZATION, m_owner, n);
    return alliance ? alliance->id : g_nullId;
}

CAlliance* CCountryDiplomacy::FindMilitaryAllianceWith(int64_t n) const {
    return FindAllianceOfType(ALLIANCE_MILITARY, m_owner, n);
}

ObjectId CCountryDiplomacy::GetMilitaryAllianceId() const {
    const CAlliance* alliance = FindAllianceOfType(ALLIANCE_MILITARY, m_owner, m_owner);
    return alliance ? alliance->id : g_nullId;
}

bool CCountryDiplomacy::IsInMilitaryAlliance() const {
    return FindAllianceOfType(ALLIANCE_MILITARY, m_owner, m_owner) != nullptr;
}

bool CCountryDiplomacy::IsOverlordOf(int64_t n) const {
    return Overlords(m_owner, n);
}

bool CCountryDiplomacy::IsVassal() const {
    return GetOverlord() >= 0;
}

int32_t CCountryDiplomacy::GetOverlord() const {
    for (const CAlliance* alliance : AlliancesHolding(m_owner))
        if (alliance->type == ALLIANCE_VASSALIZATION &&
            alliance->GetLeader() != static_cast<int32_t>(m_owner) && alliance->HasMember(m_owner))
            return alliance->GetLeader();
    return -1;
}

CWar* CCountryDiplomacy::FindWarWith(int64_t n) const {
    for (const auto& war : g_wars)
        if ((war->IsAttacker(m_owner) && war->IsDefender(n)) ||
            (war->IsDefender(m_owner) && war->IsAttacker(n)))
            return war.get();
    return nullptr;
}

ObjectId CCountryDiplomacy::GetWarIdWith(int64_t n) const {
    const CWar* war = FindWarWith(n);
    return war ? war->id : g_nullId;
}

bool CCountryDiplomacy::HasCasusBelliAgainst(int64_t n) {
    CRelation* relation = GetRelation(n);
    return relation && relation->HasCasusBelli();
}

bool CCountryDiplomacy::HasPermanentCasusBelli(int64_t n) const {
    const CRelation* relation = GetRelation(n);
    return relation && relation->TestCasusBelli();
}

CDate CCountryDiplomacy::GetCasusBelliExpiry(int64_t n) const {
    CDate earliest(1, 0, 9999);
    const CRelation* relation = GetRelation(n);
    if (!relation)
        return earliest;
    for (const CCasusBelli& entry : relation->casusBelli)
        if (entry.temporary && earliest.IsAfter(entry.expiry))
            earliest = entry.expiry;
    return earliest;
}

void CCountryDiplomacy::BreakDynasticAlliancesWith(int64_t n) {
    g_alliances.EraseIf([this, n](const std::unique_ptr<CAlliance>& alliance) {
        return alliance->type == ALLIANCE_DYNASTIC && alliance->HasMember(m_owner) &&
               alliance->HasMember(n);
    });
    RebuildDiplomaticStatus();
}

void CCountryDiplomacy::UpdateAtWarFlag() {
    const uint8_t was = atWarWithAny;
    atWarWithAny = 0;
    for (uint32_t number = 0; number < kCountrySlots; ++number)
        if (CountryOfNumber(number) && relations[number].atWar)
            atWarWithAny = 1;
    if (atWarWithAny != was)
        NoteRelationsChanged(m_owner, m_owner);
}

namespace {

bool HasFirst(const CAlliance& side, uint32_t country) {
    return side.GetLeader() == static_cast<int32_t>(country);
}

bool Holds(const std::vector<uint32_t>& list, uint32_t country) {
    return std::find(list.begin(), list.end(), country) != list.end();
}

} // namespace

bool CCountryDiplomacy::HasPeaceOffer(const CAlliance& a, const CAlliance& b, const ObjectId& war) {
    for (const auto& offer : g_peaceOffers)
        if (offer->war == war && !offer->separateFrom && !offer->separateTo &&
            ((HasFirst(a, offer->from) && HasFirst(b, offer->to)) ||
             (HasFirst(b, offer->from) && HasFirst(a, offer->to))))
            return true;
    return false;
}

bool CCountryDiplomacy::HasSeparatePeaceOffer(const std::vector<uint32_t>& list, const CAlliance& b,
                                              const ObjectId& war) {
    for (const auto& offer : g_peaceOffers) {
        if (offer->war != war)
            continue;
        if (offer->separateFrom && !offer->separateTo && Holds(list, offer->from) &&
            HasFirst(b, offer->to))
            return true;
        if (offer->separateTo && !offer->separateFrom && Holds(list, offer->to) &&
            HasFirst(b, offer->from))
            return true;
    }
    return false;
}

bool CCountryDiplomacy::HasMutualSeparatePeaceOffer(const std::vector<uint32_t>& a,
                                                    const std::vector<uint32_t>& b,
                                                    const ObjectId& war) {
    for (const auto& offer : g_peaceOffers)
        if (offer->war == war && offer->separateFrom && offer->separateTo &&
            ((Holds(a, offer->from) && Holds(b, offer->to)) ||
             (Holds(b, offer->from) && Holds(a, offer->to))))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// The derived status

namespace {

// The relation of a toward b when both countries exist.
CRelation* ExistingRelation(uint32_t a, uint32_t b) {
    CCountry* country = CountryOfNumber(a);
    return country && CountryOfNumber(b) ? country->m_diplomacy.GetRelation(b) : nullptr;
}

// Sets the flag both ways between two different existing countries.
void SetBothWays(uint32_t a, uint32_t b, uint8_t CRelation::*flag) {
    if (a == b)
        return;
    CRelation* ab = ExistingRelation(a, b);
    CRelation* ba = ExistingRelation(b, a);
    if (ab && ba) {
        ab->*flag = 1;
        ba->*flag = 1;
    }
}

void SetAmong(const std::vector<uint32_t>& members, uint8_t CRelation::*flag) {
    for (uint32_t a : members)
        for (uint32_t b : members)
            SetBothWays(a, b, flag);
}

} // namespace

namespace {

// A pair of countries whose relation a rebuild gave a flag the entry into
// another's land reads (military, sameSide), and those flags. Only the
// rebuild sets or clears them.
struct EntryFlagged {
    uint32_t a = 0;
    uint32_t b = 0;
    uint8_t flags = 0;
};
std::vector<EntryFlagged> g_entryFlagged; // of the last rebuild, by (a, b)

uint8_t EntryFlags(const CRelation& relation) {
    return static_cast<uint8_t>((relation.military ? 1 : 0) | (relation.sameSide ? 2 : 0));
}

// The pairs among the members as SetAmong flags them, with their flags now.
void ListFlagged(const std::vector<uint32_t>& members, std::vector<EntryFlagged>& into) {
    for (uint32_t a : members)
        for (uint32_t b : members)
            if (a != b && ExistingRelation(b, a))
                if (const CRelation* relation = ExistingRelation(a, b))
                    into.push_back({a, b, EntryFlags(*relation)});
}

// Tells each pair whose entry flags differ from the last rebuild's.
void NoteEntryFlagChanges() {
    static std::vector<EntryFlagged> now;
    now.clear();
    for (const auto& alliance : g_alliances)
        if (alliance->type == ALLIANCE_MILITARY)
            ListFlagged(alliance->participants, now);
    for (const auto& war : g_wars) {
        if (war->attackers)
            ListFlagged(war->attackers->participants, now);
        if (war->defenders)
            ListFlagged(war->defenders->participants, now);
    }
    const auto before = [](const EntryFlagged& x, const EntryFlagged& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    };
    const auto same = [](const EntryFlagged& x, const EntryFlagged& y) {
        return x.a == y.a && x.b == y.b;
    };
    std::ranges::sort(now, before);
    now.erase(std::unique(now.begin(), now.end(), same), now.end());
    size_t i = 0;
    size_t j = 0;
    const std::vector<EntryFlagged>& last = g_entryFlagged;
    while (i < last.size() || j < now.size()) {
        if (j == now.size() || (i < last.size() && before(last[i], now[j]))) {
            if (last[i].flags != 0)
                NoteRelationsChanged(last[i].a, last[i].b);
            ++i;
        } else if (i == last.size() || before(now[j], last[i])) {
            if (now[j].flags != 0)
                NoteRelationsChanged(now[j].a, now[j].b);
            ++j;
        } else {
            if (last[i].flags != now[j].flags)
                NoteRelationsChanged(now[j].a, now[j].b);
            ++i;
            ++j;
        }
    }
    g_entryFlagged.swap(now);
}

} // namespace

void RebuildDiplomaticStatus() {
    for (uint32_t number = 0; number < kCountrySlots; ++number)
        if (CCountry* country = CountryOfNumber(number))
            for (CRelation& relation : country->m_diplomacy.relations) {
                relation.dynastic = 0;
                relation.military = 0;
                relation.sameSide = 0;
                relation.peacePending = 0;
            }
    for (const auto& alliance : g_alliances) {
        if (alliance->type == ALLIANCE_DYNASTIC)
            SetAmong(alliance->participants, &CRelation::dynastic);
        else if (alliance->type == ALLIANCE_MILITARY)
            SetAmong(alliance->participants, &CRelation::military);
    }
    // Two existing countries are at war exactly while a war has them on
    // opposite sides: a country that leaves a side (a separate peace) is at
    // peace with those it no longer fights, here as after a load, which
    // derives the flag from the wars alone.
    std::array<std::bitset<kCountrySlots>, kCountrySlots> opposed{};
    static const std::vector<uint32_t> kNobody;
    for (const auto& war : g_wars) {
        const std::vector<uint32_t>& attackers =
            war->attackers ? war->attackers->participants : kNobody;
        const std::vector<uint32_t>& defenders =
            war->defenders ? war->defenders->participants : kNobody;
        SetAmong(attackers, &CRelation::sameSide);
        for (uint32_t a : attackers)
            for (uint32_t d : defenders)
                if (a != d && ExistingRelation(a, d) && ExistingRelation(d, a)) {
                    opposed[a].set(d);
                    opposed[d].set(a);
                }
        SetAmong(defenders, &CRelation::sameSide);
    }
    for (uint32_t a = 0; a < kCountrySlots; ++a) {
        CCountry* country = CountryOfNumber(a);
        if (!country)
            continue;
        bool changed = false;
        for (uint32_t b = 0; b < kCountrySlots; ++b) {
            CRelation& relation = country->m_diplomacy.relations[b];
            const uint8_t atWar = opposed[a].test(b) ? 1 : 0;
            if (relation.atWar == atWar)
                continue;
            relation.atWar = atWar;
            NoteRelationsChanged(a, b);
            changed = true;
        }
        if (changed)
            country->m_diplomacy.UpdateAtWarFlag();
    }
    for (const auto& offer : g_peaceOffers)
        SetBothWays(offer->from, offer->to, &CRelation::peacePending);
    NoteEntryFlagChanges();
    // Allies' provinces and the units of the same side are seen.
    CCountry::RequestShadingUpdateForAll();
}

void ChangeRelationMutual(uint32_t a, uint32_t b, float amount) {
    if (a == b)
        return;
    CRelation* ab = ExistingRelation(a, b);
    CRelation* ba = ExistingRelation(b, a);
    if (!ab || !ba)
        return;
    ab->SetValue(ab->GetValue() + amount);
    ba->value = ab->value;
}
