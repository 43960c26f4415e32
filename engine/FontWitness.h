#pragma once
// What the fonts are given to draw, for the tests that look at what the
// screens draw: when set, CFont::DrawText hands it every text as it was
// given, markup and all, before drawing it. Null in the game.
#include <string_view>

extern void (*g_fontTextWitness)(std::string_view text);
