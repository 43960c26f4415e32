#pragma once

#include <array>
#include <cstdint>

#include "engine/Pixel.h"

// The interface's named colours, each a pixel of the current display format
// (packed when asked for: the format is chosen when the display starts).
// Texts, lines and bars of every screen take their colours from here; a
// colour only one picture uses (a widget's own frame, a chart's bands) stays
// with that picture.
namespace colours {

// The orange of the "§Y" text markup: labels, headings, separator lines, a
// hovered or pressed button's label.
inline uint16_t Orange() {
    return CGraphicsBase::RgbToPixel(255, 189, 0);
}
// The gold of figures and box texts (descriptions, a window's values).
inline uint16_t Gold() {
    return CGraphicsBase::RgbToPixel(255, 192, 0);
}
// The gold of the entries of a text list that are neither hovered nor
// disabled.
inline uint16_t ItemGold() {
    return CGraphicsBase::RgbToPixel(255, 198, 0);
}
// White, as "§W": plain texts, names, a button's label at rest.
inline uint16_t White() {
    return CGraphicsBase::RgbToPixel(255, 255, 255);
}
// The yellow of a hovered entry and of the notices' bold lines.
inline uint16_t Yellow() {
    return CGraphicsBase::RgbToPixel(255, 255, 0);
}
// The grey of a disabled text, an unchosen value, a disabled button's label.
inline uint16_t Grey() {
    return CGraphicsBase::RgbToPixel(128, 128, 128);
}
// The grey of a disabled entry of a text list.
inline uint16_t ItemGrey() {
    return CGraphicsBase::RgbToPixel(127, 127, 127);
}
// The red of losses, failures and negative figures; the green of gains and
// positive totals.
inline uint16_t Red() {
    return CGraphicsBase::RgbToPixel(255, 0, 0);
}
inline uint16_t Green() {
    return CGraphicsBase::RgbToPixel(0, 255, 0);
}
// The softer red and green of a poor and a good chance.
inline uint16_t ChanceRed() {
    return CGraphicsBase::RgbToPixel(224, 0, 0);
}
inline uint16_t ChanceGreen() {
    return CGraphicsBase::RgbToPixel(0, 224, 0);
}
// The dark red and green of a loss and a gain drawn on parchment (an
// investment's figure, a battle's strength bar).
inline uint16_t DarkRed() {
    return CGraphicsBase::RgbToPixel(155, 16, 16);
}
inline uint16_t DarkGreen() {
    return CGraphicsBase::RgbToPixel(31, 98, 22);
}
// The burnt orange of a player who has chosen no country.
inline uint16_t NoCountry() {
    return CGraphicsBase::RgbToPixel(192, 64, 0);
}
// White written as the all-ones pixel, as many widgets and windows draw
// their texts: the white of the screen's RGB565, fixed at compile time.
inline constexpr uint16_t kWhitePixel = 0xFFFF;

inline uint16_t Black() {
    return CGraphicsBase::RgbToPixel(0, 0, 0);
}

// A labelled button's four frames: white at rest, orange under the mouse and
// pressed, grey disabled.
inline std::array<uint16_t, 4> ButtonLabelColours() {
    return {White(), Orange(), Orange(), Grey()};
}

} // namespace colours
