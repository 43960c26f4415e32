#pragma once
// CPlayerRow: a row of a lobby's player list: the player's name (cut to 150
// pixels, drawn as typed: ShownName) on the left and, right-aligned at 150 pixels, the country the
// player's slot of the network session chose ("FESTR_NOSELECTION" in brown
// while none), in green once the player is ready (its START pressed). A
// left-button release inside the row marks it; a marked row is drawn
// darkened.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/widgets/TextItem.h"

class CFont;

class CPlayerRow : public CTextItem {
public:
    static constexpr int32_t kRowWidth = 150;

    CPlayerRow(CFont* font, std::string_view name, int32_t slotIndex);

    int HandleEvent(COVEvent& event) override; // marks; never takes the event
    void Draw(int32_t param) override;
    int32_t GetHeight() const override;
    int32_t GetWidth() const override;
    // left <= x <= left + width + 20 and top <= y <= top + height.
    bool HitTest(int32_t pointX, int32_t pointY) const override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetShownName() const { return m_shownName; }

    CFont* font = nullptr;
    int32_t slotIndex = 0;
    uint8_t selected = 0;
    uint8_t ready = 0; // the player pressed START; the country is drawn green

private:
    std::string m_name;
    std::string m_shownName;
};
