#pragma once
// The offers of alliance and war the player answers by accept or decline:
// an invitation into an alliance, a country asking to join the player's
// military alliance, a war pact, an ally's call to honour the alliance and
// the player's own call to arms. The alliance messages name an alliance by
// its number (the word at +24) with the country beside it (+28, and again
// at +32), and the answers go back the same way; the calls carry their ids
// as pairs of words (type, number).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ObjectId.h"
#include "net/EventTypes.h"
#include "windows/popups/DiploPopup.h"

class CAlliance;

// The names of the countries, joined by ", ".
std::string OfferCountryList(const std::vector<uint32_t>& countries);

class CInvitationPopup : public CDiploPopup {
public:
    static constexpr int32_t kDynasticType = 50;
    static constexpr int32_t kMilitaryType = 53;

    CInvitationPopup(CCountry* owner, uint32_t allianceNumber);
    std::string GetRolloverText() const override;
    bool IsStillValid() override;

    uint32_t allianceNumber = 0;

protected:
    void Accept() override;
    void Decline() override;

private:
    CAlliance* FindAlliance() const;
    // The first member of the alliance, -1 when it has none.
    int32_t FirstMember() const;
};

class CJoinAlliancePopup : public CDiploPopup {
public:
    static constexpr int32_t kMessageType = 59;
    static constexpr int32_t kStripFrame = 3;

    CJoinAlliancePopup(CCountry* owner, uint32_t allianceNumber, int32_t asking);
    std::string GetRolloverText() const override;
    bool IsStillValid() override;

    uint32_t allianceNumber = 0;
    int32_t asking = 0;

protected:
    void Accept() override;
    void Decline() override;

private:
    CAlliance* FindAlliance() const;
};

class CWarPactPopup : public CDiploPopup {
public:
    static constexpr int32_t kMessageType = 63;
    static constexpr int32_t kStripFrame = 4;

    // The pact's war as the message names it; the popup's own war is the
    // one between the player and the country.
    CWarPactPopup(CCountry* owner, const ObjectId& pactWar, int32_t country);
    std::string GetRolloverText() const override { return {}; }
    bool IsStillValid() override;

    ObjectId pactWar;
    ObjectId warId;
    int32_t country = 0;

protected:
    void Accept() override;
};

class CHonourAlliancePopup : public CDiploPopup {
public:
    static constexpr int32_t kMessageType = 62;
    static constexpr int32_t kStripFrame = 1;
    // The call's eight words: three ids as (type, number) pairs, the enemy
    // and the asking ally.
    using Words = std::array<uint32_t, 8>;
    static constexpr size_t kWar = HonorAlliancePayload::kWarWord;
    static constexpr size_t kEnemy = HonorAlliancePayload::kEnemyWord;
    static constexpr size_t kAlly = HonorAlliancePayload::kAllyWord;

    CHonourAlliancePopup(CCountry* owner, const Words& words);
    std::string GetRolloverText() const override;
    bool IsStillValid() override;

    Words words{};

protected:
    void Accept() override;
    void Decline() override;
};

class CCallToArmsPopup : public CDiploPopup {
public:
    static constexpr int32_t kMessageType = 61;
    static constexpr int32_t kStripFrame = 1;

    CCallToArmsPopup(CCountry* owner, const ObjectId& first, const ObjectId& second, int32_t enemy);
    std::string GetRolloverText() const override;
    bool IsStillValid() override;

    ObjectId first;
    ObjectId second;
    int32_t enemy = 0;

protected:
    void Accept() override;
};
