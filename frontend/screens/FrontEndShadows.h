#pragma once
// The front end's shared shadow pictures, drawn under the buttons and boxes
// of every front-end screen. The first screen loads them; they are freed
// before a display mode change and at shutdown, so that the next screen
// loads them again in the display's pixel format.

class CSprite;

enum : int { kShadowButton = 0, kShadowBigButton = 1, kShadowBoxDouble = 2, kShadowBoxTriple = 3 };

// Null until the first screen loads them.
extern CSprite* g_frontEndShadows[4];

// Loads the four when entry 0 is null.
void LoadFrontEndShadows();
// Deletes each of the four and loads it again.
void ReloadFrontEndShadows();
// Deletes the four and clears every entry.
void FreeFrontEndShadows();
