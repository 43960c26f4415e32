/*
 * Reads the header of a scenario or saved game and offers its nations as a row of shields that
 * work like radio buttons. The constructor resets the world, reads the file into the global
 * header, builds the shields from it and, for a saved game, copies the file's options into the
 * settings. Events then advance the flare, disable shields held by other players and update the
 * selected index, which drawing uses to choose between flare and shadow. The header belongs to the
 * global, so info is borrowed and a new selector replaces what an older one pointed to.
 */
#include "frontend/screens/ShieldSelector.h"

#include <algorithm>
#include <utility>

#include "country/core/CountryTags.h"
#include "data/GameFile.h"
#include "data/ScenarioHeader.h"
#include "engine/Config.h"
#include "engine/Display.h"
#include "engine/Image.h"
#include "engine/Palette.h"
#include "engine/Sprite.h"
#include "frontend/widgets/CountryShieldButton.h"
#include "net/Session.h"
#include "world/Scenario.h"

namespace {

constexpr const char* kFlareFile = "gfx\\interface\\frontend\\shield_flare.bmp";
constexpr const char* kShadowFile = "gfx\\interface\\frontend\\shield_shadow.bmp";
constexpr const char* kShieldPalette = "shield palette.bmp";
constexpr int32_t kRowX = 246;
constexpr int32_t kRowStep = 64;
constexpr int32_t kRowY = 27;

// The flare's frame, shared by every selector.
int32_t g_flareFrame = 0;

} // namespace

CShieldSelector::CShieldSelector(const std::string& path) : m_path(path) {
    // 1. to 3. The world made ready for a new game; the header read.
    ResetWorldForLoad();
    m_reader = std::make_unique<CFieldReader>();
    m_reader->Open(m_path + ".ovg", "r");
    if (m_reader->IsOpen()) {
        // Success needs both a block that ended properly and a header object. The pointer below is
        // taken even when reading broke off, so a non-null info does not prove a whole header;
        // HeaderRead tells that.
        m_headerRead = ReadTopLevelObject(*m_reader) == FIELD_BLOCK_END && g_scenarioInfo;
        info = g_scenarioInfo.get();
    }

    // 4. One shield per selectable nation, at most a row of them.
    if (info) {
        CPalette* palette = GetPalette(kShieldPalette);
        // The minimum is taken before the cast to a signed type, so a very large count cannot turn
        // negative. 25 nations give 20 shields.
        shieldCount = static_cast<int32_t>(
            std::min<uint32_t>(info->nationCount, static_cast<uint32_t>(kMaxShields)));
        for (int32_t i = 0; i < shieldCount; ++i) {
            // The order list maps the place in the row to a country number; the number goes into
            // the shield, while the place is what selected holds.
            const uint32_t number = info->nationOrder[static_cast<size_t>(i)];
            const std::string image =
                std::string("gfx\\map\\shields\\shield_") + GetCountryTag(number) + ".bmp";
            auto shield =
                std::make_unique<CCountryShieldButton>(image, static_cast<int32_t>(number));
            if (palette)
                shield->SetPalette(palette);
            // The shields stand 64 apart: the third, with i = 2, is at x 246 + 128 = 374.
            shield->SetPosition(kRowX + kRowStep * i, kRowY);
            shield->taken = 0;
            m_shields[static_cast<size_t>(i)] = std::move(shield);
        }
    }

    // 5. Nothing chosen; the flare and the shadow.
    selected = -1;
    m_flare = std::make_unique<CSprite>(kFlareFile);
    m_flare->SetFrameCount(kFlareFrames);
    m_flare->BuildImageFrames();
    // The kind belongs to the image, which may be absent, hence the test. It makes the flare
    // lighten what is beneath it, as the shadow below darkens it.
    if (m_flare->image)
        m_flare->image->kind = kImageLightMap;
    m_flare->SetDestination(g_screen.get());
    m_shadow = std::make_unique<CSprite>(kShadowFile);
    m_shadow->BuildImageFrames();
    if (m_shadow->image)
        m_shadow->image->kind = kImageDarkMap;
    m_shadow->SetDestination(g_screen.get());

    // 6. A saved game brings its own options.
    if (info && info->saved)
        ApplySavedGameOptions(*info);
}

// The reader stays a member after the constructor, so the file is closed here.
CShieldSelector::~CShieldSelector() {
    if (m_reader)
        m_reader->Close();
}

void ApplySavedGameOptions(const ScenarioInfo& header) {
    if (!g_config)
        return;
    // Each value of the file held to the range of its option.
    const std::pair<int32_t, std::pair<size_t, uint32_t>> options[] = {
        {header.aiAggressiveness, {ConfigOffset::kAggressiveness, 4}},
        {header.difficulty, {ConfigOffset::kDifficulty, 4}},
        {header.fogOfWar, {ConfigOffset::kFogOfWar, 1}},
        {header.randomEvents, {ConfigOffset::kRandomEvents, 1}},
        {header.historicalEvents, {ConfigOffset::kHistoricalEvents, 1}},
        {header.conquerCapital, {ConfigOffset::kConquerCapitals, 1}},
        {header.missions, {ConfigOffset::kMissions, 1}},
        {header.baseVictoryPoints, {ConfigOffset::kBaseVictoryPoints, 1}},
    };
    for (const auto& [value, where] : options) {
        // A value of -1 leaves the player's setting alone. Without this test the clamp would turn
        // it into 0 and overwrite the setting.
        if (value == -1)
            continue;
        // A difficulty of 7 becomes 4 and a fogOfWar of -3 becomes 0. The clamp runs on signed
        // values, so the cast after it cannot wrap.
        const uint32_t held = static_cast<uint32_t>(
            std::clamp<int32_t>(value, 0, static_cast<int32_t>(where.second)));
        g_config->SetWord(where.first, held);
    }
}

int32_t CShieldSelector::FlareFrame() {
    return g_flareFrame;
}

void CShieldSelector::SetFlareFrame(int32_t frame) {
    // The range is 0 to 98, the same frames HandleEvent runs through before it wraps.
    g_flareFrame = std::clamp(frame, 0, kFlareFrames - 2);
}

int32_t CShieldSelector::CountryAt(int32_t index) const {
    const CCountryShieldButton* shield = Shield(index);
    return shield ? shield->countryNumber : -1;
}

CCountryShieldButton* CShieldSelector::Shield(int32_t index) const {
    if (index < 0 || index >= kMaxShields)
        return nullptr;
    // An index inside the array but beyond shieldCount gives null too, since those entries were
    // left empty.
    return m_shields[static_cast<size_t>(index)].get();
}

int CShieldSelector::HandleEvent(COVEvent& event) {
    // 1. The flare turns with every event.
    if (++g_flareFrame >= kFlareFrames - 1)
        g_flareFrame = 0;
    // The counter is shared but the sprite is not, so each selector passes the frame to its own
    // flare. After 98 the count returns to 0.
    m_flare->SetFrame(g_flareFrame);

    // 2. Nations other players hold cannot be picked.
    if (g_netSession && IsSessionActive()) {
        // Worked out again on each event, so a shield comes back once the other player lets its
        // nation go.
        for (int32_t i = 0; i < shieldCount; ++i) {
            CCountryShieldButton& shield = *m_shields[static_cast<size_t>(i)];
            bool held = false;
            // The local slot is skipped, or the player's own choice would disable its shield. The
            // slot count is also held to kNetMaxSlots to keep the index in range.
            for (int32_t slot = 0;
                 slot < g_netSession->m_slotCount && slot < static_cast<int32_t>(kNetMaxSlots);
                 ++slot)
                if (slot != g_netSession->m_localSlot &&
                    g_netSession->GetSlot(static_cast<uint32_t>(slot)).country ==
                        shield.countryNumber)
                    held = true;
            if (held)
                shield.Disable();
            else if (shield.disabled && !shield.taken)
                shield.Enable();
        }
    }

    // 3. The first enabled shield that takes the event decides.
    for (int32_t i = 0; i < shieldCount; ++i) {
        CCountryShieldButton& shield = *m_shields[static_cast<size_t>(i)];
        // A shield marked by SetTaken is passed over here even while it is not disabled.
        if (shield.disabled || shield.taken)
            continue;
        if (shield.HandleEvent(event) == DRAWABLE_NOT_TAKEN)
            continue;
        // A pressed shield releases the other enabled ones, which keeps one choice in the row. A
        // shield that took the event but is not pressed clears the choice, as when it is clicked
        // off.
        if (shield.IsPressed()) {
            for (int32_t j = 0; j < shieldCount; ++j)
                if (j != i && !m_shields[static_cast<size_t>(j)]->disabled)
                    m_shields[static_cast<size_t>(j)]->Release();
            selected = i;
        } else {
            selected = -1;
        }
        return DRAWABLE_TAKEN;
    }
    return DRAWABLE_NOT_TAKEN;
}

// One flare and one shadow sprite serve the whole row and are moved for each shield. They are
// drawn before the shield so that it lies on top; a shield at x 310, y 27 puts the flare at 276,
// -7.
void CShieldSelector::Draw(int32_t param) {
    for (int32_t i = 0; i < shieldCount; ++i) {
        CCountryShieldButton& shield = *m_shields[static_cast<size_t>(i)];
        if (i == selected) {
            m_flare->SetPosition(shield.x - 34, shield.y - 34);
            m_flare->Draw(param);
        } else {
            m_shadow->SetPosition(shield.x, shield.y - 4);
            m_shadow->Draw(param);
        }
        shield.Draw(param);
    }
}

void CShieldSelector::SelectCountry(int32_t number) {
    // The test for -1 stands in the loop condition, so that number goes straight to the release
    // below, as does a country with no shield.
    for (int32_t i = 0; number != -1 && i < shieldCount; ++i) {
        CCountryShieldButton& shield = *m_shields[static_cast<size_t>(i)];
        if (shield.countryNumber == number) {
            shield.Press();
            selected = i;
            return;
        }
    }
    for (int32_t i = 0; i < shieldCount; ++i)
        if (!m_shields[static_cast<size_t>(i)]->disabled)
            m_shields[static_cast<size_t>(i)]->Release();
    selected = -1;
}

void CShieldSelector::SetTaken(int32_t index, bool taken) {
    // Only the mark is set, and an index without a shield is ignored; HandleEvent and the network
    // pass act on it.
    if (CCountryShieldButton* shield = Shield(index))
        shield->taken = taken ? 1 : 0;
}
