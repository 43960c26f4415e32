#pragma once
// CLabelledControl: a line of text that can be clicked, the base of the
// front end's option rows and of the entries of its file lists. It keeps
// the whole label, a second text (the folder of a file-list entry) and the
// label cut to 130 pixels, which it draws: white while selected, yellow
// under the pointer, else orange. A left-button release inside its box
// (the text widened by 20 pixels to the right) selects it; only its owner
// clears the mark.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/TypedText.h"
#include "ui/widgets/TextItem.h"

class CFont;

// The text cut to the width: the glyph widths (the font's default width for
// a missing glyph) are added up, and at the first character at which the
// sum reaches the limit the text ends before that character with "..." (the
// dots not counted). A text whose sum stays below the limit is kept whole.
std::string CutTextToWidth(const CFont* font, std::string_view text, int32_t limit);
// A text that is not the game's own, cut the same way by its own characters.
TypedText CutTextToWidth(const CFont* font, const TypedText& text, int32_t limit);

class CLabelledControl : public CTextItem {
public:
    static constexpr int32_t kLabelWidth = 130;
    // The box that takes clicks reaches this far right of the text.
    static constexpr int32_t kHitMargin = 20;

    // id -1 when the owner gives none.
    CLabelledControl(CFont* font, std::string_view label, std::string_view secondText, int32_t id);
    // A label that is not the game's own (a file's name): drawn as typed.
    // The label and second text keep its bytes.
    CLabelledControl(CFont* font, const TypedText& label, std::string_view secondText, int32_t id);

    // Selects on a left-button release inside the box; never takes the event.
    int HandleEvent(COVEvent& event) override;
    // DrawLabel.
    void Draw(int32_t param) override;
    void DrawLabel();
    // The font's line height; the width of the cut label.
    int32_t GetHeight() const override;
    int32_t GetWidth() const override;
    // top <= y <= top + height and left <= x <= left + width + 20.
    bool HitTest(int32_t pointX, int32_t pointY) const override;
    bool IsSelectable() const override { return true; }

    const std::string& GetLabel() const { return m_label; }
    const std::string& GetSecondText() const { return m_secondText; }
    const std::string& GetDisplayText() const { return m_displayText; }

    CFont* font = nullptr;
    int32_t id = -1;
    uint8_t selected = 0;

private:
    std::string m_label;
    std::string m_secondText;
    std::string m_displayText;
};
