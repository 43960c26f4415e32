#pragma once
// Upper-casing of texts for the bitmap fonts, whose glyphs follow Latin-1,
// and texts from elsewhere drawn as they were typed.
#include <string>
#include <string_view>

// One byte: ASCII letters become capitals, bytes 224 and above lose 32 (the
// accented small letters become capitals), 138 becomes 'z' and 140 becomes
// '|' (the font files keep those two glyphs there). Other bytes are kept.
unsigned char UpperCaseChar(unsigned char c);

// Every byte of the text through UpperCaseChar.
std::string UpperCaseText(std::string_view source);

// A text from another player drawn exactly as typed: every character the
// fonts read as markup (the colour signs "%" and 0xA7, the column sign "|",
// the escape "\\") gets the escape in front, so that it shows itself.
std::string ShownAsTyped(std::string_view text);
