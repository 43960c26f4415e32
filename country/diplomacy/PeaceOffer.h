#pragma once
// Peace offers: a proposed peace between two countries of a war, waiting in
// g_peaceOffers until answered. Saved as top-level "peace" blocks.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/TokenFile.h"
#include "engine/ObjectId.h"

class CDataBlock;

// An offer hands over at most this many provinces.
constexpr uint32_t kMaxPeaceProvinces = 3;

class CPeaceOffer {
public:
    // The block after its "{" up to and including its "}". FIELD_BLOCK_END;
    // FIELD_ERROR (the rest of the block passed over) after an unknown key,
    // a province id outside 1..1472, a tag that names no country or a list
    // of more than three entries; FIELD_END_OF_FILE.
    int32_t Read(CFieldReader& in);
    // Every key the reader takes.
    CDataBlock* Write() const;

    // The computer player's acceptance test.
    bool IsAcceptable() const;

    // Whether the country may answer the offer: the country it is made to,
    // or, for a demand, the owner of a province asked for (each of them hears
    // of it and must agree); never the offering country. The player's offer
    // popup and the host's check of an answer ask this.
    bool IsAddressedTo(uint32_t country) const;

    // The sixteen terms of the message that proposes this offer (its war,
    // the other party, what changes hands and its flags), the inverse of
    // what the offer's execution reads; the computer player and the
    // player's peace window both send these.
    std::array<uint32_t, 16> Terms() const;
    // The flags word of those terms read back: separate-from, separate-to,
    // is-better and annexation, one byte each, lowest first.
    void SetFlags(uint32_t flags);

    // Bounds of the value and the cash as a file or a message gives them, so
    // that weighing the offer (the value negated, a part of the cash made a
    // whole number) and its treaty's terms stay in range.
    static constexpr int32_t kValueLimit = 1000000;
    static constexpr float kCashLimit = 1.0e8f;

    ObjectId id;
    ObjectId war;
    uint32_t from = 0;
    uint32_t to = 0;
    int32_t value = 0;
    uint32_t provinceCount = 0;
    int32_t colonies = 0;
    std::array<uint32_t, kMaxPeaceProvinces> provinces{};
    std::array<uint32_t, kMaxPeaceProvinces> newOwners{};
    float cash = 0.0f;
    uint8_t demanding = 0;
    uint8_t separateFrom = 0;
    uint8_t separateTo = 0;
    uint8_t isBetter = 0;
    uint8_t annexation = 0;
    uint8_t religion = 0;
    // --- answers ---
    // The answers expected (one per country that must agree), and the
    // acceptances and refusals in so far.
    int32_t expectedAnswers = 0;
    int32_t acceptances = 0;
    int32_t refusals = 0;
    // --- end of answers ---
};

// The offers standing, in the order made.
extern std::vector<std::unique_ptr<CPeaceOffer>> g_peaceOffers;

// The standing offer of the id; null for none.
CPeaceOffer* FindPeaceOffer(const ObjectId& id);

class CWar;

// The countries a peace binds on the named country's side of the war: the
// named country alone for a separate peace, else every participant of its
// side, the leader first; none when it fights on neither side. The treaty
// hands the provinces of one party to the other, and the host's rule for an
// offer asks the same of its terms.
std::vector<uint32_t> PeaceParties(const CWar& war, uint32_t named, bool separate);

// The two sides of a peace as its terms name them in its war: the side that
// gives (the provinces listed, the money) and the side that takes. A demand
// is given by the country it is made to, an offer by the offering country.
// Each side is its named country and its parties (PeaceParties). The host's
// rule for an offer and the treaty at its acceptance both read the sides
// from here.
struct PeaceSides {
    struct Side {
        uint32_t named = 0;
        bool separate = false;
        std::vector<uint32_t> parties;
        bool HasParty(int64_t country) const;
    };
    Side giving;
    Side taking;
    // The province is owned by a party of the side that gives it.
    bool GivesProvince(uint32_t province) const;
};
PeaceSides SidesOfPeace(const CWar& war, const CPeaceOffer& offer);
