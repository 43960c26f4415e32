/*
 * Loads the map pictures of a country, its two shields and the marks of its relations, and offers
 * them to the map symbols. CCountry::LoadShields makes the set on first use and loads the shields
 * by the country's number. Two functions hooked in during static initialisation then pick a
 * country's small shield, or the marks that hold between a viewer and another country. Both hand
 * out raw pointers while the set keeps ownership, so these last only as long as that country's
 * set.
 */
#include "country/core/ShieldSet.h"

#include <string>
#include <utility>
#include <vector>

#include "country/core/Banners.h"
#include "country/core/Country.h"
#include "country/diplomacy/Relations.h"
#include "engine/Display.h"
#include "engine/Palette.h"
#include "world/MapSymbols.h"
#include "world/map/MapSprite.h"

namespace {

std::unique_ptr<SpriteWorld> MapPicture(const std::string& fileName, const char* palette) {
    auto sprite = std::make_unique<SpriteWorld>(fileName);
    sprite->DrawOntoMapImage();
    sprite->SetPalette(GetPalette(palette));
    return sprite;
}

// Loads into an existing sprite, so pointers handed out before, as by SmallShieldOf, still name
// the same object after a reload.
void LoadMapPicture(SpriteWorld& sprite, const std::string& fileName, const char* palette) {
    sprite.Load(fileName);
    sprite.DrawOntoMapImage();
    sprite.SetPalette(GetPalette(palette));
}

} // namespace

CShieldSet::CShieldSet() {
    const char* const kCrest = "crest_palette.bmp";
    dynasticAlliance = MapPicture("gfx\\map\\shields\\shield_dynastic_alliance.bmp", kCrest);
    militaryCoop = MapPicture("gfx\\map\\shields\\shield_millitary_coop.bmp", kCrest);
    defensiveAlliance = MapPicture("gfx\\map\\shields\\shield_defensive_alliance.bmp", kCrest);
    warPact = MapPicture("gfx\\map\\shields\\shield_warpact.bmp", kCrest);
    vassal = MapPicture("gfx\\map\\shields\\shield_vassal.bmp", kCrest);
    war = MapPicture("gfx\\map\\shields\\shield_war.bmp", "yellow_red_p.bmp");
    war->SetFrameCount(kWarFrames);
    war->SetFrame(0);
    war->SetSpeed(kWarFrameStep);
    war->CSprite::speed = kWarFrameStep;
    casusBelli = MapPicture("gfx\\map\\shields\\shield_casus_belli.bmp", kCrest);
    // Made without a picture; LoadForCountry dereferences both, so they have to exist before it
    // runs.
    shield = std::make_unique<SpriteWorld>();
    smallShield = std::make_unique<SpriteWorld>();
}

CShieldSet::~CShieldSet() = default;

void CShieldSet::LoadForCountry(uint32_t countryNumber) {
    LoadMapPicture(*shield, GetCountryShieldPath(countryNumber), "shield palette.bmp");
    LoadMapPicture(*smallShield, GetCountrySmallShieldPath(countryNumber), "shield palette.bmp");
    // The shields come in their frames (plain, lit, pressed, disabled), the
    // plain one shown; no start frame is drawn for them.
    for (SpriteWorld* picture : {shield.get(), smallShield.get()}) {
        // The qualified name calls the version of CSprite itself, whatever SpriteWorld declares
        // under that name.
        picture->CSprite::SetFrameCount(kShieldFrames);
        // The origin is the middle of a single frame: one 40 wide and 48 high gives 20 and 24.
        picture->SetOrigin(picture->frameWidth / 2, picture->GetHeight() / 2);
        picture->SetFrame(0);
    }
}

// ---------------------------------------------------------------------------
// The pictures the provinces' map symbols show of the countries

namespace {

// Null for a negative number, for a number without a country and for a country whose shields were
// not loaded.
SpriteWorld* SmallShieldOf(int32_t number) {
    const CCountry* country = number >= 0 ? CountryOfNumber(number) : nullptr;
    return country && country->m_shields ? country->m_shields->smallShield.get() : nullptr;
}

// Appends to out without clearing it. The pictures come from the viewer's own set, and a viewer
// gets no marks toward itself.
void RelationMarks(int32_t viewer, int32_t number, std::vector<SpriteWorld*>& out) {
    const CCountry* self = viewer >= 0 ? CountryOfNumber(viewer) : nullptr;
    if (!self || !self->m_shields || viewer == number || number < 0)
        return;
    const CShieldSet& set = *self->m_shields;
    const CCountryDiplomacy& diplomacy = self->m_diplomacy;
    const CRelation* toward = diplomacy.GetRelation(number);
    const CCountry* other = CountryOfNumber(number);
    // Asked in both directions, so the vassal mark shows whichever of the two is the overlord.
    const bool overlord =
        diplomacy.IsOverlordOf(number) || (other && other->m_diplomacy.IsOverlordOf(viewer));
    const bool allied = toward && toward->military;
    // Several states may hold at once, and their marks are added in this order. An alliance hides
    // the access mark: an ally with a dynastic tie and access gives two marks, dynastic and
    // defensive.
    const std::pair<bool, SpriteWorld*> states[] = {
        {toward && toward->dynastic, set.dynasticAlliance.get()},
        {!allied && self->HasAccessTo(number), set.militaryCoop.get()},
        {allied, set.defensiveAlliance.get()},
        {toward && toward->sameSide, set.warPact.get()},
        {overlord, set.vassal.get()},
        {diplomacy.IsAtWarWith(number), set.war.get()},
        {toward && (toward->claimHeld || !toward->casusBelli.empty()), set.casusBelli.get()},
    };
    for (const auto& [holds, picture] : states)
        if (holds && picture)
            out.push_back(picture);
}

const bool g_registered = [] {
    g_mapSymbolCountries.shieldOf = &SmallShieldOf;
    g_mapSymbolCountries.relationMarks = &RelationMarks;
    return true;
}();

} // namespace

// ---------------------------------------------------------------------------
// The country's shields

void CCountry::LoadShields() {
    // Without a screen no set is made and m_shields stays null, which both hooked functions allow
    // for.
    if (!g_screen)
        return;
    if (!m_shields)
        m_shields = std::make_unique<CShieldSet>();
    m_shields->LoadForCountry(m_number);
}
