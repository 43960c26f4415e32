#pragma once
// CShieldSelector: the selectable nations of one scenario or saved game as a
// row of country shields, of which the player picks one. Making it reads the
// file's header into g_scenarioInfo, which the set-up screens then use for
// the nations, years, option fields and game type. In a network game the
// shields of nations that other players hold are disabled.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "data/TokenFile.h"
#include "engine/Drawable.h"

class CCountryShieldButton;
class CSprite;
class ScenarioInfo;

// A saved game's own option values replace the settings, each held to its
// option's range (the game speed stays).
void ApplySavedGameOptions(const ScenarioInfo& header);

class CShieldSelector : public Drawable {
public:
    // The row holds this many shields; nations beyond are not shown.
    static constexpr int32_t kMaxShields = 20;
    static constexpr int32_t kFlareFrames = 100;

    // path: the file's game path without ".ovg".
    explicit CShieldSelector(const std::string& path);
    ~CShieldSelector() override;
    CShieldSelector(const CShieldSelector&) = delete;
    CShieldSelector& operator=(const CShieldSelector&) = delete;

    // 3 when a shield took the event, else 0.
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    // The first shield of the country pressed and selected; none (or -1):
    // every enabled shield released and none selected.
    void SelectCountry(int32_t number);
    // A taken shield shows disabled and cannot be picked.
    void SetTaken(int32_t index, bool taken);

    // The flare's frame, shared by every selector (it turns with every
    // event any selector takes).
    static int32_t FlareFrame();
    static void SetFlareFrame(int32_t frame);

    // The country of the shield; -1 for an index without one.
    int32_t CountryAt(int32_t index) const;
    CCountryShieldButton* Shield(int32_t index) const;
    const std::string& GetPath() const { return m_path; }
    // The header was read whole (false: the file could not be opened or its
    // header broke off).
    bool HeaderRead() const { return m_headerRead; }

    // The chosen shield; -1 for none.
    int32_t selected = -1;
    // Shields in the row (at most kMaxShields).
    int32_t shieldCount = 0;
    // The header that was read (g_scenarioInfo); null when none was.
    ScenarioInfo* info = nullptr;

private:
    std::string m_path;
    std::array<std::unique_ptr<CCountryShieldButton>, kMaxShields> m_shields;
    std::unique_ptr<CSprite> m_flare;
    std::unique_ptr<CSprite> m_shadow;
    std::unique_ptr<CFieldReader> m_reader;
    bool m_headerRead = false;
};
