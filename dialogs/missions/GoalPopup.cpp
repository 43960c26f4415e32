/*
 * Lays out and draws the popup shared by the briefing, end and resume windows: a text cut into
 * pieces, each in its own area, then an optional list of countries and a button. SetBody and the
 * list come first, then LayOut, which sizes the window from them and enters it in the frame's
 * popup list. Drawing uses coordinates inside the popup's image, while clicks arrive in screen
 * coordinates, so TextBottom gives the shared offset, GetListLine adds the popup's position, and
 * PlaceButton works in either system.
 */
#include "dialogs/missions/GoalPopup.h"

#include <algorithm>

#include "country/core/Banners.h"
#include "country/core/CountryTags.h"
#include "engine/Colours.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Palette.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/WidgetEvents.h"

namespace {

constexpr int32_t kAreaHeight = 320;
// Both widths share one centre line: 80 + 160 / 2 and 16 + 288 / 2 are both 160. The narrow areas
// leave room at the sides for the shields and medals.
constexpr int32_t kNarrowArea = 160;
constexpr int32_t kWideArea = 288;
constexpr int32_t kNarrowLeft = 80;
constexpr int32_t kWideLeft = 16;
constexpr int32_t kFirstTop = 17;
constexpr int32_t kGap = 5;
constexpr int32_t kFrameTile = 16;
constexpr int32_t kButtonMargin = 16;
constexpr int32_t kListGap = 10;

struct AreaLook {
    const char* font;
    int32_t r, g, b;
};

// One entry for each piece of the goal text, in the order SplitGoalText returns them; the
// constructor pairs them by index.
constexpr AreaLook kAreaLooks[kGoalPieceCount] = {
    {"gfx\\fonts\\garamond14.bmp", 255, 189, 0}, {"gfx\\fonts\\garamond18bold.bmp", 255, 255, 255},
    {"gfx\\fonts\\garamond14.bmp", 255, 189, 0}, {"gfx\\fonts\\garamond14bold.bmp", 255, 255, 255},
    {"gfx\\fonts\\garamond14.bmp", 255, 189, 0}, {"gfx\\fonts\\garamond14.bmp", 255, 189, 0},
    {"gfx\\fonts\\garamond14.bmp", 255, 189, 0}, {"gfx\\fonts\\garamond14.bmp", 255, 189, 0},
};

std::unique_ptr<CSprite> Picture(const std::string& path, const char* palette) {
    auto sprite = std::make_unique<CSprite>(path);
    sprite->SetFrameCount(4);
    sprite->SetFrame(0);
    // If the palette is not found, the sprite keeps the one it has.
    if (CPalette* colours = GetPalette(palette))
        sprite->SetPalette(colours);
    return sprite;
}

int32_t AreaHeight(const CTextArea& area) {
    // Height follows from the wrapped lines, for example 3 lines of a font 16 high give 48.
    // Without a font the area counts as 0 high.
    const int32_t line = area.font ? area.font->cellHeight : 0;
    return static_cast<int32_t>(area.GetLineCount()) * line;
}

std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

CGoalPopup::CGoalPopup(int32_t country) : m_country(country) {
    for (size_t i = 0; i < kGoalPieceCount; ++i) {
        const AreaLook& look = kAreaLooks[i];
        // The first five pieces sit beside the shields and get the narrow area, the later ones the
        // full width. LayOut uses the same limit for the left edge, so the two must change
        // together.
        auto area = std::make_unique<CTextArea>(i < 5 ? kNarrowArea : kWideArea, kAreaHeight, 0);
        area->centred = 1;
        area->font = g_fonts.Get(look.font);
        area->colour = RgbToPixel(look.r, look.g, look.b);
        m_areas[i] = std::move(area);
    }
    const uint32_t number = static_cast<uint32_t>(country);
    m_smallShield = Picture(GetCountrySmallShieldPath(number), "shield palette.bmp");
    m_shield = Picture(GetCountryShieldPath(number), "shield palette.bmp");
    m_medal = Picture(FormatText("gfx\\map\\shields\\shield_flarp_%s.bmp", m_medalName.c_str()),
                      "palette_medal.bmp");
}

CGoalPopup::~CGoalPopup() {
    // Only a popup that LayOut has entered is taken out, so the frame keeps no pointer to a
    // destroyed one.
    if (m_listedInFrame)
        RemovePopupFromFrame(this);
}

CTextArea* CGoalPopup::GetArea(size_t index) const {
    return index < kGoalPieceCount ? m_areas[index].get() : nullptr;
}

void CGoalPopup::SetBody(const std::string& text) {
    m_pieces = SplitGoalText(text);
    for (size_t i = 0; i < kGoalPieceCount; ++i) {
        m_areas[i]->Clear();
        m_areas[i]->SetText(m_pieces[i]);
    }
}

void CGoalPopup::SetButton(const char* key) {
    m_button = std::make_unique<CTextButton>(g_textDatabase.GetText(key),
                                             g_fonts.Get("gfx\\fonts\\garamond14bold.bmp"), 0);
}

// The y inside the popup just below the last area. Each area adds its gap of 5 even at height 0.
// Draw and GetListLine both start the list from here, which keeps the drawn lines and the
// clickable ones together.
int32_t CGoalPopup::TextBottom() const {
    int32_t top = kFirstTop;
    for (const auto& area : m_areas)
        top += AreaHeight(*area) + kGap;
    return top;
}

void CGoalPopup::LayOut() {
    // The measured sum starts at the third piece; the fixed 100 is all that is allowed for the
    // first two, the margins and the button. A list adds its lines and 40 more.
    int32_t total = 100;
    for (size_t i = 2; i < kGoalPieceCount; ++i)
        total += AreaHeight(*m_areas[i]) + kGap;
    if (!m_listed.empty())
        total += kListLineHeight * static_cast<int32_t>(m_listed.size()) + 40;
    // The frame's tiles cut the height down to a whole tile: round it up.
    total = (total + kFrameTile - 1) / kFrameTile * kFrameTile;
    const PopupPosition at{(GetScreenWidth() - 224) / 2 + 64, GetScreenHeight() / 2 - total / 2};
    Create(&at, kWidth, total, kFrameTile);
    int32_t top = kFirstTop;
    for (size_t i = 0; i < kGoalPieceCount; ++i) {
        CTextArea& area = *m_areas[i];
        // The areas take their target after Create, so they draw into the image of the window just
        // sized.
        area.SetDestination(GetImage());
        area.SetPosition(i < 5 ? kNarrowLeft : kWideLeft, top);
        top += AreaHeight(area) + kGap;
    }
    // m_listShields runs parallel to m_listed, and Draw uses one index for both, so a changed list
    // needs another LayOut before drawing.
    m_listShields.clear();
    for (const GoalCountry& entry : m_listed) {
        auto sprite = Picture(GetCountryShieldPath(static_cast<uint32_t>(entry.number)),
                              "shield palette.bmp");
        sprite->zoomShift = 1;
        m_listShields.push_back(std::move(sprite));
    }
    PlaceButton(true);
    // LayOut may run again for new texts; the flag keeps the popup from entering the frame's list
    // twice.
    if (!m_listedInFrame) {
        AddPopupToFrame(this);
        m_listedInFrame = true;
    }
}

void CGoalPopup::PlaceButton(bool onScreen) {
    // LayOut runs before the button is made, so there may be nothing to place yet.
    if (!m_button)
        return;
    // Centres the button and keeps it 16 above the bottom edge: with a height of 320 and a button
    // 24 high its top is at 280. On screen the popup's own x and y are added.
    m_button->SetPosition((onScreen ? x : 0) + width / 2 - m_button->GetWidth() / 2,
                          (onScreen ? y : 0) + height - kButtonMargin - m_button->GetHeight());
}

Rect CGoalPopup::GetListLine(size_t index) const {
    if (index >= m_listed.size())
        return {};
    const int32_t top = y + TextBottom() + kListGap + kListLineHeight * static_cast<int32_t>(index);
    // The bottom is the line's last row, since HandleEvent compares with both edges included;
    // neighbouring lines therefore never share a row.
    return {x + kWideLeft, top, x + width - kWideLeft, top + kListLineHeight - 1};
}

int CGoalPopup::HandleEvent(COVEvent& event) {
    // Placed anew from the current x and y before the click test, so the button follows the popup
    // wherever it now stands.
    PlaceButton(true);
    if (m_button && m_button->HandleEvent(event) != DRAWABLE_NOT_TAKEN)
        return m_button->clicked ? OnButton() : DRAWABLE_TAKEN;
    // The list reacts when the left button is released. A release outside the lines goes on to
    // CPopupWindow, as do the other events.
    if (widget::Kind(event) == widget::kLeftUp) {
        const int32_t px = widget::PointerX(event);
        const int32_t py = widget::PointerY(event);
        for (size_t i = 0; i < m_listed.size(); ++i) {
            const Rect line = GetListLine(i);
            if (px >= line.left && px <= line.right && py >= line.top && py <= line.bottom) {
                OnCountryClicked(m_listed[i].number);
                return DRAWABLE_TAKEN;
            }
        }
    }
    return CPopupWindow::HandleEvent(event);
}

void CGoalPopup::Draw(int32_t param) {
    CImage* target = GetImage();
    if (!target)
        return;
    DrawFrame();
    // Each picture is drawn twice, left and right. The medal comes first, so the shield lies on
    // top where they overlap.
    for (const auto& [sprite, left, right, top] :
         {std::tuple{m_medal.get(), 8, 250, 52}, std::tuple{m_shield.get(), 12, 254, 14}}) {
        sprite->SetDestination(target);
        for (int32_t at : {left, right}) {
            sprite->SetPosition(at, top);
            sprite->Draw(0);
        }
    }
    for (const auto& area : m_areas)
        area->Draw(param);
    CFont* number = g_fonts.Get("gfx\\fonts\\garamond18bold.bmp");
    CFont* name = g_fonts.Get("gfx\\fonts\\garamond14bold.bmp");
    const int32_t listTop = TextBottom() + kListGap;
    for (size_t i = 0; i < m_listed.size(); ++i) {
        const int32_t top = listTop + kListLineHeight * static_cast<int32_t>(i);
        m_listShields[i]->SetDestination(target);
        m_listShields[i]->SetPosition(kWideLeft + 8, top);
        m_listShields[i]->Draw(0);
        const uint32_t country = static_cast<uint32_t>(m_listed[i].number);
        // The value ends at x 110 and the name begins at 124, so the names line up however many
        // digits the values have.
        if (number)
            number->DrawTextRightShadowed(FormatText("%d", m_listed[i].value), 110, top + 4, target,
                                          colours::White());
        if (name)
            name->DrawTextLeftShadowed(UpperCase(GetCountryDisplayName(country)), 124, top + 7,
                                       target, colours::Orange());
    }
    if (m_button) {
        // The image has its own origin, so for drawing the button is placed without the popup's
        // position; in a popup at x 464 it would otherwise be 464 too far right. It then goes back
        // to screen coordinates for the click test.
        PlaceButton(false);
        m_button->SetDestination(target);
        m_button->Draw(param);
        PlaceButton(true);
    }
    CPopupWindow::Draw(param);
}
