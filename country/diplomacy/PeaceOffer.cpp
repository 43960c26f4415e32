#include "country/diplomacy/PeaceOffer.h"
#include "engine/Saturate.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/TreatyFile.h"
#include "country/diplomacy/War.h"
#include "data/DataTree.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "engine/CriticalError.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "net/PayloadRoles.h"
#include "world/Province.h"
#include "world/ScenarioSteps.h"

std::vector<std::unique_ptr<CPeaceOffer>> g_peaceOffers;

CPeaceOffer* FindPeaceOffer(const ObjectId& id) {
    for (const auto& offer : g_peaceOffers)
        if (offer && offer->id == id)
            return offer.get();
    return nullptr;
}

bool CPeaceOffer::IsAddressedTo(uint32_t country) const {
    if (country == from)
        return false;
    if (country == to)
        return true;
    if (!demanding)
        return false;
    const uint32_t count = std::min(provinceCount, kMaxPeaceProvinces);
    for (uint32_t i = 0; i < count; ++i) {
        const CProvince* province = provinces[i] != 0 ? GetProvince(provinces[i]) : nullptr;
        if (province && province->GetOwnerNumber() == static_cast<int32_t>(country))
            return true;
    }
    return false;
}

namespace {

// Reports the token's text with the context.
void ReportToken(CFieldReader& in, const char* context, const Token& token) {
    CTokenFile* file = in.GetTokenFile();
    ReportTokenError(context, token.text, "", "", file->GetLine(), file->GetFileName());
}

enum class ListItem { Province, Tag };

// The list after its "{", up to and including its "}", into the entries:
// FIELD_BLOCK_END with the count; FIELD_ERROR after a bad item or a fourth
// one (reported; the rest of the list passed over); FIELD_END_OF_FILE.
int32_t ReadOfferList(CFieldReader& in, ListItem kind,
                      std::array<uint32_t, kMaxPeaceProvinces>& entries, uint32_t& count) {
    count = 0;
    return ReadListTokens(in, [&in, kind, &entries, &count](const Token& token) {
        uint32_t item = 0;
        if (kind == ListItem::Province) {
            const int32_t id = token.code == TOKEN_NUMBER ? TokenToInt(token.text) : 0;
            if (id < 1 || id > kLastProvinceId) {
                ReportToken(in, "Illegal province id", token);
                SkipRestOfBlock(in);
                return FIELD_ERROR;
            }
            item = static_cast<uint32_t>(id);
        } else {
            item = CountryOfTagToken(in, token, "Illegal tag");
            if (item == 0) {
                SkipRestOfBlock(in);
                return FIELD_ERROR;
            }
        }
        if (count >= kMaxPeaceProvinces) {
            ReportToken(in, "Peace : Too many provinces", token);
            SkipRestOfBlock(in);
            return FIELD_ERROR;
        }
        entries[count++] = item;
        return FIELD_READ;
    });
}

} // namespace

int32_t CPeaceOffer::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadBlockField();
        if (result == FIELD_BLOCK_END)
            break;
        if (result != FIELD_READ)
            return result;
        const bool block = in.value.code == TOKEN_OPEN_BRACE;
        int32_t read = FIELD_BLOCK_END;
        uint8_t* flag = nullptr;
        switch (in.key.code) {
        case KW_WAR:
            if (!block) {
                in.ReportError("No left curly");
                break;
            }
            read = ReadObjectIdBlock(in, war);
            break;
        case KW_FROM:
        case KW_TO: {
            const uint32_t country = CountryOfTagToken(in, in.value, "Illegal tag");
            if (country == 0) {
                PassOverRestOfBlock(in);
                return FIELD_ERROR;
            }
            (in.key.code == KW_FROM ? from : to) = country;
            break;
        }
        case KW_VALUE:
            // Negated and set against the cost when the offer is weighed.
            value = TokenToIntInRange(in.value.text, -CPeaceOffer::kValueLimit,
                                      CPeaceOffer::kValueLimit);
            break;
        case KW_NUMBEROFCOLONIES:
            colonies = TokenToInt(in.value.text);
            break;
        case KW_CASH:
            // A part of it becomes a whole number when the offer is weighed.
            cash = std::clamp(TokenToFloat(in.value.text), -CPeaceOffer::kCashLimit,
                              CPeaceOffer::kCashLimit);
            break;
        case KW_PROVINCES:
        case KW_NEWOWNERS: {
            if (!block) {
                in.ReportError("No left curly");
                break;
            }
            const bool provinceList = in.key.code == KW_PROVINCES;
            uint32_t count = 0;
            read = ReadOfferList(in, provinceList ? ListItem::Province : ListItem::Tag,
                                 provinceList ? provinces : newOwners, count);
            if (read == FIELD_ERROR) {
                SkipRestOfBlock(in);
                return FIELD_ERROR;
            }
            if (provinceList)
                provinceCount = count;
            break;
        }
        case KW_DEMANDING:
            flag = &demanding;
            break;
        case KW_SEPERATEFROM:
            flag = &separateFrom;
            break;
        case KW_SEPERATETO:
            flag = &separateTo;
            break;
        case KW_ISBETTER:
            flag = &isBetter;
            break;
        case KW_ANNEXATION:
            flag = &annexation;
            break;
        case KW_RELIGION:
            flag = &religion;
            break;
        default:
            in.ReportError("Peace : Unexpected field");
            PassOverRestOfBlock(in);
            return FIELD_ERROR;
        }
        if (flag && ReadYesNo(in, "Illegal argument") == 1)
            *flag = 1;
        if (read != FIELD_BLOCK_END)
            return FIELD_END_OF_FILE;
    }
    if (id.IsNull())
        id = NewTreatyId();
    return FIELD_BLOCK_END;
}

CDataBlock* CPeaceOffer::Write() const {
    auto* block = new CDataBlock;
    auto add = [block](uint32_t key, CDataNode* node) {
        block->AddChild(new CDataAssignment(key, node));
    };
    add(KW_WAR, MakeIdBlock(war));
    // A country that was never given (0) has no tag to write.
    if (from != 0)
        add(KW_FROM, ObjectId(kCountryObjectType, from).MakeNode());
    if (to != 0)
        add(KW_TO, ObjectId(kCountryObjectType, to).MakeNode());
    add(KW_CASH, new CFloatNode(cash));
    const uint32_t count = provinceCount < kMaxPeaceProvinces ? provinceCount : kMaxPeaceProvinces;
    auto* ids = new CDataBlock;
    auto* owners = new CDataBlock;
    for (uint32_t i = 0; i < count; ++i)
        ids->AddChild(new CDataInt(static_cast<int32_t>(provinces[i])));
    // The new owners given, in their places; a list read shorter than the
    // provinces stays as short.
    for (uint32_t i = 0; i < count && newOwners[i] != 0; ++i)
        owners->AddChild(ObjectId(kCountryObjectType, newOwners[i]).MakeNode());
    add(KW_PROVINCES, ids);
    add(KW_NEWOWNERS, owners);
    add(KW_NUMBEROFCOLONIES, new CDataInt(colonies));
    add(KW_VALUE, new CDataInt(value));
    add(KW_DEMANDING, new CDataBool(demanding != 0));
    add(KW_SEPERATEFROM, new CDataBool(separateFrom != 0));
    add(KW_SEPERATETO, new CDataBool(separateTo != 0));
    add(KW_ISBETTER, new CDataBool(isBetter != 0));
    add(KW_ANNEXATION, new CDataBool(annexation != 0));
    add(KW_RELIGION, new CDataBool(religion != 0));
    return block;
}

bool CPeaceOffer::IsAcceptable() const {
    if (annexation || religion)
        return false;
    const int32_t cost = 2 * static_cast<int32_t>(provinceCount) + TruncateToInt32(0.004f * cash);
    if (demanding != 1)
        return cost - 4 >= -value;
    return value - cost >= 4;
}

// ---------------------------------------------------------------------------
// The peace offers in scenarios and saved games

namespace {

int32_t ReadPeaceOffer(CFieldReader& in) {
    auto offer = std::make_unique<CPeaceOffer>();
    const int32_t result = offer->Read(in);
    if (result == FIELD_BLOCK_END)
        g_peaceOffers.push_back(std::move(offer));
    return result == FIELD_END_OF_FILE ? FIELD_END_OF_FILE : FIELD_BLOCK_END;
}

void WritePeaceOffers(CGameFileOutput& out) {
    for (const auto& offer : g_peaceOffers)
        if (!out.Write(offer->Write()))
            return;
}

// A loaded game's offers are declined: the answer to each waited on the
// screen of a country it was made to (its letter, with the time it had
// left) or in a computer player's turn, and neither is saved; a loaded
// offer would wait for good, and its "peace pending" keep both sides from
// any new offer. They go as they came, on every machine alike, before the
// treaties' flags are derived: nothing else follows from it (no notice, no
// cost of a refused ultimatum), as with a saved game that holds no offers.
// One line in the log each; the player at this machine reads in the
// message log of each offer their country made or was to answer, since its
// letter, or the answer they waited for, is gone.
void DeclineSavedPeaceOffers() {
    const int32_t local =
        g_scenarioSteps.localPlayerCountry ? g_scenarioSteps.localPlayerCountry() : -1;
    for (const auto& offer : g_peaceOffers) {
        const CCountry* from = CountryOfNumber(offer->from);
        const CCountry* to = CountryOfNumber(offer->to);
        const char* fromName = from ? from->GetName() : "a country gone";
        const char* toName = to ? to->GetName() : "a country gone";
        AppendToLog(FormatText("The peace that %s offered %s waited for its answer in the saved "
                               "game: declined as the game is loaded",
                               fromName, toName));
        const bool players = local >= 0 && (offer->from == static_cast<uint32_t>(local) ||
                                            offer->IsAddressedTo(static_cast<uint32_t>(local)));
        if (players && g_scenarioSteps.tellPlayer)
            g_scenarioSteps.tellPlayer(
                FormatDataText(g_textDatabase.GetText("PEACEDECLINEDATLOAD"), {fromName, toName}));
    }
    g_peaceOffers.clear();
}

const bool g_gameFileRegistered = [] {
    RegisterGameFileObject(KW_PEACE, {&ReadPeaceOffer, &WritePeaceOffers});
    g_scenarioSteps.declineSavedOffers = &DeclineSavedPeaceOffers;
    return true;
}();

} // namespace

std::array<uint32_t, 16> CPeaceOffer::Terms() const {
    std::array<uint32_t, 16> terms{};
    terms[PeaceOfferTerms::kWarType] = war.type;
    terms[PeaceOfferTerms::kWarNumber] = war.number;
    terms[PeaceOfferTerms::kTo] = to;
    terms[PeaceOfferTerms::kDemanding] = demanding;
    const uint32_t count = std::min(provinceCount, kMaxPeaceProvinces);
    terms[PeaceOfferTerms::kProvinceCount] = count;
    terms[PeaceOfferTerms::kColonies] = static_cast<uint32_t>(colonies);
    for (uint32_t i = 0; i < count; ++i) {
        terms[PeaceOfferTerms::kProvinces + i] = provinces[i];
        terms[PeaceOfferTerms::kNewOwners + i] = newOwners[i];
    }
    terms[PeaceOfferTerms::kCash] = std::bit_cast<uint32_t>(cash);
    terms[PeaceOfferTerms::kValue] = static_cast<uint32_t>(value);
    terms[PeaceOfferTerms::kFlags] =
        static_cast<uint32_t>(separateFrom) | static_cast<uint32_t>(separateTo) << 8 |
        static_cast<uint32_t>(isBetter) << 16 | static_cast<uint32_t>(annexation) << 24;
    terms[PeaceOfferTerms::kReligion] = religion;
    return terms;
}

void CPeaceOffer::SetFlags(uint32_t flags) {
    separateFrom = (flags & 0xFF) ? 1 : 0;
    separateTo = ((flags >> 8) & 0xFF) ? 1 : 0;
    isBetter = ((flags >> 16) & 0xFF) ? 1 : 0;
    annexation = ((flags >> 24) & 0xFF) ? 1 : 0;
}

std::vector<uint32_t> PeaceParties(const CWar& war, uint32_t named, bool separate) {
    const CAlliance* side = war.SideOf(named);
    if (!side)
        return {};
    if (separate)
        return {named};
    return side->participants.list();
}

bool PeaceSides::Side::HasParty(int64_t country) const {
    return std::find(parties.begin(), parties.end(), country) != parties.end();
}

bool PeaceSides::GivesProvince(uint32_t province) const {
    const CProvince* held = IsPayloadProvince(province) ? GetProvince(province) : nullptr;
    const int32_t owner = held ? held->GetOwnerNumber() : -1;
    return owner >= 0 && giving.HasParty(owner);
}

PeaceSides SidesOfPeace(const CWar& war, const CPeaceOffer& offer) {
    const bool demanding = offer.demanding != 0;
    const auto side = [&war](uint32_t named, uint8_t separate) {
        return PeaceSides::Side{named, separate != 0, PeaceParties(war, named, separate != 0)};
    };
    PeaceSides sides;
    sides.giving =
        demanding ? side(offer.to, offer.separateTo) : side(offer.from, offer.separateFrom);
    sides.taking =
        demanding ? side(offer.from, offer.separateFrom) : side(offer.to, offer.separateTo);
    return sides;
}
