/*
 * Writes a button's caption into the pixels of its four-frame picture, each frame in its own
 * colour, so that no text has to be drawn over the button afterwards.
 */
#include "ui/widgets/ButtonLabel.h"

#include "engine/Colours.h"
#include "engine/Font.h"
#include "engine/TextDatabase.h"
#include "ui/widgets/Button.h"

void RenderButtonLabel(std::string_view textKey, CButton& button, const std::string& fontFile) {
    CFont* font = g_fonts.Get(fontFile);
    CImageBase* image = button.image;
    if (!font || !image || !image->pixels || image->width <= 0)
        return;
    const char* text = g_textDatabase.GetText(textKey);
    // In a picture 200 wide a quarter is 50, so the four centres are 25, 75, 125 and 175.
    const int32_t quarter = image->width / 4;
    const int32_t y = (image->height - font->cellHeight) / 2;
    const std::array<uint16_t, 4> frameColours = colours::ButtonLabelColours();
    for (int32_t frame = 0; frame < 4; ++frame)
        font->DrawTextCentredShadowed(text, frame * quarter + quarter / 2, y, image,
                                      frameColours[frame]);
}
