/*
 * Makes and draws centred front-end pieces whose text is part of their own image. Both makers load
 * a picture, report a missing one, take a private copy, draw the text into that copy and pass
 * ownership to the caller. The text is drawn once, so later frames only draw the sprite, which the
 * last function can set over a shared shadow.
 */
#include "frontend/screens/NetScreenParts.h"

#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "frontend/screens/FrontEndScreen.h"
#include "frontend/screens/FrontEndShadows.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonLabel.h"

namespace {

const char* const kLabelFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr int32_t kCentreX = 400;
constexpr int32_t kShadowOffset = 8;

bool HasPicture(const CSprite& sprite) {
    return sprite.image && sprite.image->pixels && sprite.image->width > 0;
}

} // namespace

std::unique_ptr<CButton> MakeCentredButton(const char* picture, std::string_view key, char shortcut,
                                           int32_t y) {
    auto button = std::make_unique<CButton>(picture, 0, shortcut);
    if (!HasPicture(*button))
        ReportMissingPicture(picture);
    button->MakeImagePrivate();
    button->SetFrameCount(4);
    RenderButtonLabel(key, *button, kLabelFont);
    // The left edge follows from the width: a button 200 wide starts at 400 - 100 = 300.
    button->SetPosition(kCentreX - button->GetWidth() / 2, y);
    return button;
}

std::unique_ptr<CSprite> MakeCaptionBox(const char* picture, std::string_view captionKey,
                                        const char* captionFont, int32_t top, int32_t captionY) {
    auto box = std::make_unique<CSprite>(picture);
    if (!HasPicture(*box)) {
        ReportMissingPicture(picture);
        return box;
    }
    box->MakeImagePrivate();
    box->SetPosition(kCentreX - box->GetWidth() / 2, top);
    // Without the font the box still comes back, only uncaptioned. The x is relative to the box
    // image, so half its width is the middle.
    if (CFont* font = g_fonts.Get(captionFont))
        font->DrawTextCentred(g_textDatabase.GetText(captionKey), box->GetWidth() / 2, captionY,
                              box->image, colours::kWhitePixel);
    return box;
}

void DrawOverShadow(CSprite& sprite, int shadowIndex) {
    if (CSprite* shadow = g_frontEndShadows[shadowIndex];
        shadow && shadow->image && shadow->image->frames) {
        const SpritePoint at = sprite.GetPosition();
        // The shadow sprite is shared, so it is placed anew before each draw; a sprite at x 300
        // puts it at 292.
        shadow->SetPosition(at.x - kShadowOffset, at.y);
        shadow->Draw(0);
    }
    sprite.Draw(0);
}
