// The chat entry, the chat lines over the map, and the road of a sent line.
#include "gamescreen/ChatWindow.h"

#include <algorithm>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "engine/Colours.h"
#include "engine/CriticalError.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Image.h"
#include "engine/ImageCache.h"
#include "engine/TextUtil.h"
#include "gamescreen/MainScreen.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TimedDrawable.h"
#include "ui/widgets/WidgetEvents.h"

namespace {

constexpr const char* kEntryFont = "gfx\\fonts\\garamond18bold.bmp";
constexpr const char* kButtonFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;
// MakePlayerButton uses the frame number as an index into kButtonColours, so this must not exceed
// that array's four entries.
constexpr int32_t kButtonFrames = 4;
// The room the chat lines over the map leave at the screen's right edge
// (their shadow among it).
constexpr int32_t kRightMargin = 8;

// Zero without a session, so a loop bounded by this count never touches a null g_netSession. The
// upper limit keeps slot numbers inside playerButtons.
uint32_t PlayerCount() {
    if (!g_netSession || g_netSession->m_slotCount <= 0)
        return 0;
    return std::min(static_cast<uint32_t>(g_netSession->m_slotCount), kNetMaxSlots);
}

std::string CountryName(int32_t country) {
    if (country < 0 || static_cast<size_t>(country) >= g_countries.size())
        return std::string();
    return GetCountryDisplayName(static_cast<uint32_t>(country));
}

uint16_t Rgb(const std::array<int32_t, 3>& colour) {
    return CGraphicsBase::RgbToPixel(colour[0], colour[1], colour[2]);
}

// A player's toggle: four frames of the country name side by side.
std::unique_ptr<CButton> MakePlayerButton(const std::string& name, CFont& font) {
    // Rounds up to the next multiple of 4 above the text width: 61 gives 64, 64 gives 68. An empty
    // name still gets a frame 4 pixels wide.
    const int32_t w = (font.GetTextWidth(name) + 4) / 4 * 4;
    const int32_t height = font.cellHeight + 1;
    auto button = std::make_unique<CButton>(kButtonFrames * w, height, 16);
    button->releaseWhenLetGo = 0;
    button->hotkey = -1;
    if (CImage* image = button->image) {
        // What the letters leave uncovered stays in the key colour, which hasColourKey below makes
        // transparent.
        image->ClearToColourKey();
        for (int32_t frame = 0; frame < kButtonFrames; ++frame)
            font.DrawTextLeftShadowed(name, frame * w, 0, image,
                                      Rgb(CChatWindow::kButtonColours[static_cast<size_t>(frame)]));
        image->hasColourKey = 1;
    }
    button->SetFrameCount(kButtonFrames);
    button->ShowPlain();
    return button;
}

} // namespace

CChatWindow::CChatWindow(int32_t x, int32_t y)
    : CEditField(x, y, kScreenWidth - x, kMaxLength, g_fonts.Get(kEntryFont), g_screen.get(),
                 nullptr) {
    shadowed = 1;
    CFont* buttonFont = g_fonts.Get(kButtonFont);
    const int32_t lineHeight = buttonFont ? buttonFont->cellHeight : 0;
    const uint32_t players = PlayerCount();
    // Button i belongs to slot i; HandleEvent relies on this. The buttons are made only here, from
    // the slots as they are now.
    for (uint32_t i = 0; i < players && buttonFont; ++i) {
        NetSlot& slot = g_netSession->GetSlot(i);
        auto button = MakePlayerButton(CountryName(slot.country), *buttonFont);
        // With y = 500 and a line height of 15 the buttons start at 486, 470, 454. The step of 16
        // equals a button's height, so they stack without gaps.
        button->SetPosition(x, y - (lineHeight + 1) * static_cast<int32_t>(i) - lineHeight + 1);
        // The choice is kept in the session's slot, not in the window, so a window opened again
        // shows the earlier one.
        if (slot.chatRecipient == 1)
            button->Press();
        if (slot.country >= 0 && static_cast<size_t>(slot.country) < g_countryController.size() &&
            g_countryController[static_cast<size_t>(slot.country)] == 1)
            button->Disable();
        playerButtons[i] = std::move(button);
    }
    colour = colours::Orange();
    // The box grows upward by one step per player and ends at the screen's edges. For x = 300, y =
    // 500, line height 15 and three players, it runs from 292 to 800 across and from 452 to 600
    // down.
    const auto rows = static_cast<int32_t>(players);
    boxHeight = kScreenHeight - y + (lineHeight + 1) * rows;
    boxWidth = kScreenWidth + 8 - x;
    boxTop = y - (lineHeight + 1) * rows;
    boxLeft = x - 8;
}

CChatWindow::~CChatWindow() = default;

int CChatWindow::HandleEvent(COVEvent& event) {
    for (uint32_t i = 0; i < kNetMaxSlots; ++i) {
        CButton* button = playerButtons[i].get();
        if (!button || button->HandleEvent(event) == EVENT_NOT_HANDLED)
            continue;
        // Read after the button has handled the event, so IsPressed gives the new state. The
        // session may have ended or shrunk since the buttons were made; the event is then consumed
        // but nothing is stored.
        if (g_netSession && i < PlayerCount())
            g_netSession->GetSlot(i).chatRecipient = button->IsPressed() ? 1 : 0;
        return EVENT_CONSUMED;
    }
    return CEditField::HandleEvent(event);
}

void CChatWindow::Draw(int32_t param) {
    // Dimmed first, or the buttons and the entry would be darkened too. Rect takes edges, hence
    // the sums.
    if (g_screen)
        g_screen->DimRect(Rect{boxLeft, boxTop, boxLeft + boxWidth, boxTop + boxHeight});
    for (const auto& button : playerButtons)
        if (button)
            button->Draw(param);
    CEditField::Draw(param);
}

CChatDisplay::CChatDisplay() {
    SetName("Drawable");
}

CChatDisplay::~CChatDisplay() = default;

bool CChatDisplay::LineOf(const COVEvent& event, std::string& line) {
    const COVEventData& payload = event.Payload();
    if (event.GetType() != EVT_APPMSG_CHATSTRING || !payload.Holds(COVChatEvent::kLength))
        return false;
    const size_t length = payload.Get(COVChatEvent::kLength);
    const size_t start = COVChatEvent::kText.offset;
    // The length counts the terminating zero, so even an empty line has length 1. If the text
    // began at byte 8, a length of 20 would need a payload of at least 28 bytes.
    if (length == 0 || start + length > payload.Size()) {
        DebugPrint("Chat line of %zu bytes passes its message; dropped\n", length);
        return false;
    }
    const uint8_t* text = payload.Bytes() + start;
    if (std::find(text, text + length, uint8_t{0}) == text + length) {
        DebugPrint("Chat line without its terminating zero; dropped\n");
        return false;
    }
    const std::string typed = payload.Get(COVChatEvent::kText.WithSize(length));
    const auto sender = static_cast<int32_t>(payload.Get(COVChatEvent::kSender));
    // Written only once the checks have passed: a dropped message leaves the caller's string as it
    // was.
    line = typed;
    if (sender < 0)
        return true; // the session's own line
    // A player's words are drawn as typed: their markup shows.
    const std::string said = ShownAsTyped(typed);
    line = said;
    // Without a session PlayerCount is 0, so any sender stops here and g_netSession is not
    // dereferenced below.
    if (static_cast<uint32_t>(sender) >= PlayerCount()) {
        DebugPrint("Chat line of player %d, not of the session; shown without a name\n", sender);
        return true;
    }
    const NetSlot& slot = g_netSession->GetSlot(static_cast<uint32_t>(sender));
    if (slot.name)
        line = ShownName(*slot.name) + " : " + said;
    return true;
}

int CChatDisplay::HandleEvent(COVEvent& event) {
    // A line goes once its time is up, at whatever message comes next: the
    // animation tick does not reach the screen while a window or popup
    // before it in the frame's order takes it, and the lines must still go.
    std::erase_if(m_entries, [&](ChatEntry& entry) {
        // The test does work of its own: it hands the event to each countdown, exactly once per
        // entry. New lines are added afterwards, so a countdown never sees the message that
        // brought its line.
        return entry.countdown->HandleEvent(event) == DRAWABLE_DELETE_ME;
    });
    if (event.GetType() == EVT_APPMSG_CHATSTRING) {
        std::string line;
        if (LineOf(event, line)) {
            m_entries.push_back({line, std::make_unique<CCountdown>(kShownUnits, nullptr)});
            // Lines come one at a time, so removing one is enough. The limit counts lines, not
            // rows: twelve lines that each wrap once fill 24 rows.
            if (m_entries.size() > kLinesKept)
                m_entries.erase(m_entries.begin());
        }
    }
    return EVENT_NOT_HANDLED;
}

std::vector<std::string> CChatDisplay::Rows() const {
    const CFont* font = g_fonts.Get(kEntryFont);
    std::vector<std::string> rows;
    // The room is 800 - 8 - 232 = 560 pixels.
    for (const ChatEntry& entry : m_entries)
        for (std::string& row : WrapTextLines(entry.text, font, kScreenWidth - kRightMargin - kX))
            rows.push_back(std::move(row));
    return rows;
}

void CChatDisplay::Draw(int32_t /*param*/) {
    CFont* font = g_fonts.Get(kEntryFont);
    if (!font || !g_screen)
        return;
    const uint16_t colour = CGraphicsBase::RgbToPixel(153, 246, 237);
    int32_t y = 2 * font->cellHeight;
    for (const std::string& row : Rows()) {
        font->DrawTextLeftShadowed(row, kX, y, g_screen.get(), colour);
        y += font->cellHeight;
    }
}

void SendChatLine(const std::string& text) {
    if (!g_netSession)
        return;
    const int32_t local = g_netSession->m_localSlot;
    const uint32_t players = PlayerCount();
    // With no player chosen, the line goes to every other player present
    // rather than to nobody.
    bool chosen = false;
    // The local player's own button does not count as a choice; pressed alone, it still leaves the
    // line going to everyone else. Nor does a flag on a slot without a country, which could
    // receive nothing. With local slot 0 and slots 1 and 2 present, a flag on 2 sends to 2 only,
    // and no flag sends to both.
    for (uint32_t i = 0; i < players; ++i) {
        const NetSlot& slot = g_netSession->GetSlot(i);
        chosen = chosen ||
                 (static_cast<int32_t>(i) != local && slot.chatRecipient == 1 && slot.country >= 0);
    }
    for (uint32_t i = 0; i < players; ++i) {
        const NetSlot& slot = g_netSession->GetSlot(i);
        if (static_cast<int32_t>(i) == local) {
            // The local copy is posted on this machine, to the main screen if there is one. It
            // carries the local slot number as sender, from which LineOf finds the name.
            const ObjectId screen = g_mainScreen ? g_mainScreen->GetId() : g_broadcastId;
            PostEventNow(
                std::make_unique<COVChatEvent>(text, static_cast<uint32_t>(local), screen));
        } else if ((slot.chatRecipient == 1 || !chosen) && slot.country >= 0) {
            // Other players are addressed by their country, not by their slot number.
            const ObjectId country(kCountryObjectType, static_cast<uint32_t>(slot.country));
            SendEventOnly(
                std::make_unique<COVChatEvent>(text, static_cast<uint32_t>(local), country));
        }
    }
}
