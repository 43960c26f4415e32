#pragma once
// The pieces the multiplayer screens share: a front-end button centred on
// x 400 with its label, a captioned box centred on x 400, and the drawing of
// a widget over its shared shadow.
#include <cstdint>
#include <memory>
#include <string_view>

class CButton;
class CSprite;

inline constexpr const char* kFrontEndBigButton = "GFX\\interface\\frontend\\btn_frontend_big.bmp";
inline constexpr const char* kFrontEndButton = "GFX\\interface\\frontend\\btn_frontend.bmp";
inline constexpr const char* kFrontEndDoubleBox = "GFX\\interface\\frontend\\box_doublesize.bmp";
inline constexpr const char* kFrontEndTripleBox = "GFX\\interface\\frontend\\box_triplesize.bmp";
// The Escape key's code among the game's mapped keys.
inline constexpr char kEscapeShortcut = 14;

// A four-frame button of the picture, labelled from the text key in
// garamond14bold, its top at y and centred on x 400.
std::unique_ptr<CButton> MakeCentredButton(const char* picture, std::string_view key, char shortcut,
                                           int32_t y);
// The box picture as a private sprite centred on x 400 with its top at y,
// its caption (the text of the key) drawn into it centred at captionY in
// white.
std::unique_ptr<CSprite> MakeCaptionBox(const char* picture, std::string_view captionKey,
                                        const char* captionFont, int32_t centreY, int32_t captionY);
// The shared shadow of the index 8 pixels left of the sprite, then the
// sprite.
void DrawOverShadow(CSprite& sprite, int shadowIndex);
