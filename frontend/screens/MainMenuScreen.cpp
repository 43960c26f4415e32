/*
 * Builds a column of labelled buttons from one table and turns a click into the next screen's
 * state or a request to quit. The table's order fixes each button's place, its shortcut and what
 * it leads to, so construction and event handling both go by the same index. Every redraw moves
 * the one shared shadow sprite from button to button.
 */
#include "frontend/screens/MainMenuScreen.h"

#include <cstring>
#include <string_view>

#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "frontend/FrontEnd.h"
#include "frontend/screens/FrontEndShadows.h"
#include "net/SessionHolder.h"
#include "platform/EventPump.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonLabel.h"
#include "world/DataChecksum.h"

namespace {

const char* const kButtonPicture = "GFX\\interface\\frontend\\btn_frontend_big.bmp";
const char* const kLabelFont = "gfx\\fonts\\garamond14bold.bmp";
const char* const kVersionFont = "gfx\\fonts\\arial10.bmp";

struct MenuEntry {
    const char* key;
    char shortcut;
    int32_t next; // -1: the end of the program
};

// The order is that of the column, and Exit must stay at index 4, which the header names
// kExitButton.
const MenuEntry kEntries[CMainMenuScreen::kButtonCount] = {
    {"FEMAINBTN_SINGLE", 's', kStateSinglePlayer},
    {"FEMAINBTN_MULTIPLAYER", 'm', kStateConnection},
    {"FEMAINBTN_CREDITS", 'c', kStateCredits},
    {"FEMAINBTN_REPLAYINTRO", 'i', kStateIntro},
    {"FEMAINBTN_EXIT", 14, -1}, // the Escape key's code
};

// The buttons stand at y = 340, 380, 420, 460 and 500.
constexpr int32_t kFirstButtonY = 340;
constexpr int32_t kButtonSpacing = 40;
constexpr int32_t kShadowOffset = 8;

} // namespace

CMainMenuScreen::CMainMenuScreen(const char* backgroundFile) : CFrontEndScreen(backgroundFile) {
    // Every button takes a copy of its own of the one picture, to write its
    // label on: the file is read once for all of them.
    CPicturePass pass;
    for (size_t i = 0; i < kButtonCount; ++i) {
        auto button = std::make_unique<CButton>(kButtonPicture, 0, kEntries[i].shortcut);
        // Checked before the image is copied and its width used, so that a missing file is
        // reported by name.
        if (!button->image || !button->image->pixels || button->image->width <= 0)
            ReportMissingPicture(kButtonPicture);
        // Must come before the label is drawn, or all five labels would land in the same shared
        // picture.
        button->MakeImagePrivate();
        button->SetFrameCount(4);
        RenderButtonLabel(kEntries[i].key, *button, kLabelFont);
        // Centred on x = 400: a button 300 wide starts at 250.
        button->SetPosition(400 - button->GetWidth() / 2,
                            kFirstButtonY + kButtonSpacing * static_cast<int32_t>(i));
        m_buttons[i] = std::move(button);
    }
    ResetNetSlots();
}

CMainMenuScreen::~CMainMenuScreen() = default;

int CMainMenuScreen::HandleMessage(COVEvent& event) {
    const int answer = CFrontEndScreen::HandleMessage(event);
    if (answer != kScreenNotHandled)
        return answer;
    for (size_t i = 0; i < kButtonCount; ++i) {
        CButton& button = *m_buttons[i];
        const int taken = button.HandleEvent(event);
        // The first button to take the event ends the loop, and those after it do not see it.
        if (taken == DRAWABLE_NOT_TAKEN)
            continue;
        if (!button.clicked)
            return kScreenHandled;
        // Exit does not finish the screen: the message is only posted, and the menu goes on
        // running until it is dealt with.
        if (kEntries[i].next < 0) {
            // The window procedure shuts the program down in order.
            platform::PostWindowMessage({platform::MessageType::Quit, 0, 0, 0, 0, 0});
            return kScreenHandled;
        }
        m_nextState = kEntries[i].next;
        return kScreenFinished;
    }
    return kScreenNotHandled;
}

void CMainMenuScreen::Update(int32_t param) {
    CFrontEndScreen::Update(param);
    CSprite* shadow = g_frontEndShadows[kShadowBigButton];
    for (const std::unique_ptr<CButton>& button : m_buttons) {
        const SpritePoint at = button->GetPosition();
        // A missing shadow picture costs only the shadow; the button is still drawn.
        if (shadow && shadow->image && shadow->image->frames) {
            // Set anew for each button, since they all share this sprite. It is drawn first, 8
            // pixels further left, so that the button covers most of it.
            shadow->SetPosition(at.x - kShadowOffset, at.y);
            shadow->Draw(0);
        }
        button->Draw(0);
    }
    // The version text is a fixed-size array; strnlen stops at its end even when no terminating
    // zero is in it.
    if (CFont* font = g_fonts.Get(kVersionFont); font && g_screen)
        font->DrawTextLeftShadowed(
            std::string_view(g_versionRecord.text.data(),
                             strnlen(g_versionRecord.text.data(), g_versionRecord.text.size())),
            1, 1, g_screen.get(), colours::kWhitePixel);
}
