#pragma once
// Upper-casing of texts for the bitmap fonts, whose glyphs follow Latin-1,
// texts from elsewhere drawn as they were typed, and the characters a
// player can type.
#include <cstddef>
#include <cstdint>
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

// A typed character's code the game's text fields (the name box, the chat
// line, the file names) take as text: a Latin-1 character that is neither a
// control character (0 to 31, or 128 to 159: the next line 133, the
// terminal escape 155) nor DEL.
bool IsTypedTextCharacter(uint32_t code);

// A player's name as it came from another machine, as the name box could
// have taken it: the characters the box refuses (line breaks, carriage
// returns, control bytes, terminal escapes) left out, and at most
// maxLength bytes kept.
std::string CleanPeerName(std::string_view name, size_t maxLength);

// A player's name as a text the fonts draw, or a part of one: the
// characters a name box takes and no other, each markup sign escaped
// (ShownAsTyped). Whatever the name holds, it draws as one row of its own
// characters in the colour around it. Every text that shows a player's
// name takes the name through here; the name's own bytes go to the files,
// the logs and the network.
std::string ShownName(std::string_view name);

// "<", the name as ShownName draws it, then the rest of the line as given
// (already text the fonts draw): the lobby's joined, left and chat lines.
std::string BracketedName(std::string_view name, std::string_view rest);
