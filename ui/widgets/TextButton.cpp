/*
 * Builds a button picture by drawing four frames side by side in one image, each made of a left
 * piece, repeated centre pieces and a right piece with text on top. RenderFrames drops the old
 * picture, picks the large or small piece set by the font's line height, works out the frame
 * width, then paints frame after frame. The pieces are sprites from global sets, so DrawPiece
 * borrows each for one draw and then puts its position and clip back. The piece pictures must be
 * loaded first, or rendering stops before an image is created.
 */
#include "ui/widgets/TextButton.h"

#include <algorithm>

#include "engine/Colours.h"
#include "engine/Font.h"
#include "ui/TextButtonImages.h"

namespace {

constexpr int32_t kStateCount = 4;

// The added 1 makes the centre wider than the text, and at least one piece wide for an empty text.
// With pieces of 20, a text of 45 gives 3 pieces (60), and one of exactly 40 also gives 3.
// centreWidth must not be 0.
int32_t PieceCount(CFont& font, const std::string& text, int32_t centreWidth) {
    return font.GetTextWidth(text) / centreWidth + 1;
}

void DrawPiece(CSprite* piece, int32_t x, CImageBase* destination) {
    if (!piece || !piece->image)
        return;
    CImageBase* previous = piece->GetDestination();
    const SpritePoint at = piece->GetPosition();
    const Rect clip = piece->clip;
    piece->SetDestination(destination);
    // The clip is opened to the whole destination, since a clip left from the sprite's last use
    // could cut the piece.
    piece->SetClipRect(0, 0, destination->width, destination->height);
    piece->SetPosition(x, 0);
    piece->Draw(0);
    piece->SetPosition(at.x, at.y);
    piece->SetClipRectFrom(clip);
    if (previous)
        piece->SetDestination(previous);
}

} // namespace

CTextButton::CTextButton() : CButton() {
    if (image)
        image->hasColourKey = 1;
}

CTextButton::CTextButton(const std::string& text, CFont* font, int32_t fixedWidth) : CButton() {
    RenderFrames(text, font, fixedWidth);
}

void CTextButton::RenderFrames(const std::string& text, CFont* font, int32_t fixedWidth,
                               const char* secondText) {
    ReleaseImage();
    m_label = text.substr(0, 255);
    if (!font)
        return;
    const CTextButtonImageSet& set =
        font->cellHeight >= 15 ? g_textButtonImages : g_smallTextButtonImages;
    CSprite* plainCentre = set.Centre(0);
    CSprite* plainLeft = set.Left(0);
    // The width check also guards the divisions by centreWidth below. A return here leaves the
    // label set but no new picture.
    if (!plainCentre || !plainLeft || plainCentre->GetWidth() <= 0)
        return;
    const int32_t centreWidth = plainCentre->GetWidth();
    const int32_t leftWidth = plainLeft->GetWidth();
    const int32_t sides = 2 * leftWidth;

    int32_t count = 0;
    int32_t frameWidth = 0;
    if (fixedWidth == 0) {
        count = PieceCount(*font, m_label, centreWidth);
        if (secondText)
            count = std::max(count, PieceCount(*font, secondText, centreWidth));
        frameWidth = centreWidth * count + sides;
    } else {
        frameWidth = fixedWidth;
        // The division rounds down, so the loop adds pieces until the width is covered: for a
        // width of 100, sides of 20 and pieces of 30 it starts at 2 (80 wide) and ends at 3.
        count = (fixedWidth - sides) / centreWidth;
        while (centreWidth * count + sides < fixedWidth)
            ++count;
    }
    const int32_t height = plainCentre->GetHeight();
    CreateImage(kStateCount * frameWidth, height, 16);
    if (!image || image->width <= 0)
        return;
    // Pixels that no piece covers keep the key colour, which hasColourKey at the end makes
    // transparent.
    image->ClearToColourKey();
    ResetState();
    SetFrameCount(kStateCount);

    const int32_t textWidth = font->GetTextWidth(m_label);
    const int32_t cy = height / 2 - font->cellHeight / 2;
    for (int32_t s = 0; s < kStateCount; ++s) {
        const int32_t x0 = s * frameWidth;
        DrawPiece(set.Left(s), x0, image);
        for (int32_t i = 0; i < count; ++i)
            DrawPiece(set.Centre(s), x0 + leftWidth + i * centreWidth, image);
        DrawPiece(set.Right(s), x0 + leftWidth + count * centreWidth, image);

        // The text is centred within its own frame: with frames of 100 and a text of 40, frame 1
        // starts it at 100 + 50 - 20 = 130. The width is measured without the "%" prefixes added
        // below.
        const int32_t cx = x0 + frameWidth / 2 - textWidth / 2;
        switch (s) {
        case 0:
            // The offset copy goes first, so that the text drawn next lies over it as over a
            // shadow.
            font->DrawTextLeft("%000" + m_label, cx + 1, cy + 1, image, colours::kWhitePixel);
            font->DrawTextLeft(m_label, cx, cy, image, colours::kWhitePixel);
            break;
        case 1:
            font->DrawTextLeft("%000" + m_label, cx + 1, cy + 1, image, colours::kWhitePixel);
            font->DrawTextLeft("%077" + m_label, cx, cy, image, colours::kWhitePixel);
            break;
        case 2:
            // The second text is measured anew, as its width differs from the label's. Without
            // one, the label moves a pixel right and down, which makes the button look pressed.
            if (secondText) {
                const std::string second = std::string(secondText).substr(0, 255);
                const int32_t secondX = x0 + frameWidth / 2 - font->GetTextWidth(second) / 2;
                font->DrawTextLeft("%077" + second, secondX, cy, image, colours::kWhitePixel);
            } else {
                font->DrawTextLeft("%077" + m_label, cx + 1, cy + 1, image, colours::kWhitePixel);
            }
            break;
        default:
            font->DrawTextLeft("%333" + m_label, cx, cy, image, colours::kWhitePixel);
            break;
        }
    }
    image->hasColourKey = 1;
}
