#pragma once
// The label of a button whose picture holds four frames side by side
// (plain, under the pointer, pressed, disabled): the text of a key written
// into the picture itself, once, when the button is built.
#include <string>
#include <string_view>

class CButton;

// Writes the text of the key into the button's four-frame picture (which
// must be private to the button), centred and shadowed in each quarter:
// white, orange (255, 189, 0), orange, grey (128, 128, 128). Nothing
// without a picture or without the font.
void RenderButtonLabel(std::string_view textKey, CButton& button, const std::string& fontFile);
