/*
 * Runs the accept-or-decline letters from waiting icon to answer. A derived constructor fills the
 * text blocks and ends with FinishLayout, which marks the letter complete; the column then takes
 * ownership and passes events to it. A clicked button, a timer that has run out and an offer that
 * no longer holds all lead to Answer, which detaches the letter, calls Accept or Decline and
 * returns DRAWABLE_DELETE_ME to whoever must delete it. The column pointer and the answered flag
 * are the shared state that keeps this order intact while an answer's messages come back in.
 */
#include "windows/popups/DiploPopup.h"

#include <algorithm>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Palette.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "net/Senders.h"
#include "platform/ScriptedInput.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/WidgetEvents.h"

// The hooks start out null, so each use below tests its hook before calling it.
constinit OfferPopupHooks g_offerPopupHooks;

namespace {

constexpr char kIcon[] = "gfx\\interface\\diplopup.bmp";
constexpr char kStrip[] = "gfx\\interface\\dipstrip.bmp";
constexpr char kStripPalette[] = "dipstrip.bmp";
constexpr char kButtonFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr int32_t kButtonMargin = 16;
// Button centres are measured from the popup's left edge: a button 80 wide starts at 254 - 40 =
// 214 for accept and 58 - 40 = 18 for decline.
constexpr int32_t kAcceptCentre = 254;
constexpr int32_t kDeclineCentre = 58;

} // namespace

std::string OfferText(const char* key) {
    return g_textDatabase.GetText(key);
}

CCountry* OfferCountry(int64_t number) {
    // A failed country lookup arrives here as -1. The range is tested before the cast, because -1
    // as size_t would become a huge index.
    if (number < 0 || number >= static_cast<int64_t>(kCountrySlots))
        return nullptr;
    return g_countries[static_cast<size_t>(number)];
}

CDiploPopup::CDiploPopup(CCountry* ownerCountry, int32_t countryNumber)
    : CPopupDialog(countryNumber), owner(ownerCountry) {
    CDate twoMonths(0, 2, 0);
    deadline = GetGameDate().Plus(twoMonths);
    CFont* font = g_fonts.Get(kButtonFont);
    acceptButton = std::make_unique<CTextButton>(OfferText("INVACCEPT"), font, 0);
    acceptButton->hotkey = kAcceptKey;
    declineButton = std::make_unique<CTextButton>(OfferText("INVDECLINE"), font, 0);
    declineButton->hotkey = kDeclineKey;
    strip = std::make_unique<CSprite>(kStrip);
    strip->SetFrameCount(kStripFrames);
    if (CPalette* palette = GetPalette(kStripPalette))
        strip->SetPalette(palette);
    icon = std::make_unique<CSprite>(kIcon);
    // The column holds the popup until it opens.
    RemovePopupFromFrame(this);
}

CDiploPopup::~CDiploPopup() {
    // Answer clears the column pointer, so this runs only for a letter deleted unanswered. Without
    // it the column would keep a dangling pointer.
    if (column)
        column->Remove(this);
}

void CDiploPopup::AddText(int32_t block, const std::string& text) {
    // A block that does not exist and an empty text are both skipped, so callers need not test
    // either.
    if (CTextArea* area = GetBlock(block); area && !text.empty())
        area->SetText(text);
}

void CDiploPopup::SetCountryHeader(int32_t countryNumber) {
    if (!OfferCountry(countryNumber))
        return;
    AddText(kHeaderBlock, OfferText("POPDIPLO"));
    AddText(kNameBlock, GetCountryDisplayName(static_cast<uint32_t>(countryNumber)));
}

void CDiploPopup::SetAddressedBody(const char* key, const std::string& name) {
    std::string format = OfferText(key);
    // The form of address is expanded before the name goes in, so the hook works on the text
    // pattern and never on the country's name.
    if (g_offerPopupHooks.expandMasterCall)
        g_offerPopupHooks.expandMasterCall(format);
    AddText(kFirstBody, FormatDataText(format, {name}));
}

std::string CDiploPopup::RolloverOf(const char* key, int32_t countryNumber) {
    if (!OfferCountry(countryNumber))
        return {};
    return FormatDataText(OfferText(key),
                          {GetCountryDisplayName(static_cast<uint32_t>(countryNumber))});
}

void CDiploPopup::FinishLayout(int32_t shieldCountry, int32_t stripFrame) {
    AddText(kPromptBlock, OfferText("POPRESP"));
    // A derived constructor must have set messageType and its body texts by now: Layout works on
    // the blocks, and the box test below reads the type.
    country = shieldCountry;
    Layout();
    acceptButton->SetDestination(GetImage());
    declineButton->SetDestination(GetImage());
    // Frames run from 0 to 8, so a frame of 12 would be held at 8.
    strip->SetFrame(std::clamp(stripFrame, 0, kStripFrames - 1));
    // Set before Open, because HandleEvent declines an incomplete letter and Draw skips it.
    complete = 1;
    if (g_offerPopupHooks.isShownAsBox && g_offerPopupHooks.isShownAsBox(messageType))
        Open();
}

void CDiploPopup::Open() {
    // When FinishLayout calls this, the letter is still being constructed and its column pointer
    // is still null.
    collapsed = 0;
    AddPopupToFrame(this);
}

// Answers false for an open letter, whose area is tested through CPopupWindow::HitTest instead.
bool CDiploPopup::HitTest(int32_t px, int32_t py) const {
    return collapsed && (icon->HitTest(px, py) || strip->HitTest(px, py));
}

// A triangle wave over 64 ticks: the level climbs from 0 to 32 and falls back to 1. Counter 10
// gives 10, 40 gives 64 - 40 = 24, and 64 starts again at 0. A letter that has not begun to blink
// stays at 31.
int32_t CDiploPopup::BlinkLevel(int32_t counter) {
    if (counter <= 0)
        return 31;
    const int32_t c = counter % 64;
    return c < 32 ? c : 64 - c;
}

// The buttons need two sets of coordinates: relative to the popup's image while they are drawn
// into it, and relative to the screen while they receive events.
void CDiploPopup::PlaceButtons(bool onScreen) {
    const int32_t dx = onScreen ? x : 0;
    const int32_t dy = onScreen ? y : 0;
    for (const auto& [button, centre] : {std::pair{acceptButton.get(), kAcceptCentre},
                                         std::pair{declineButton.get(), kDeclineCentre}})
        button->SetPosition(dx + centre - button->GetWidth() / 2,
                            dy + height - button->GetHeight() - kButtonMargin);
}

int CDiploPopup::Answer(bool accept) {
    // A second call sends nothing, yet still asks the caller to delete the letter.
    if (answered)
        return DRAWABLE_DELETE_ME;
    answered = 1;
    // What the answer sends may come back to the screen at once (a request
    // the host carries out here, and its message to the player's country):
    // by then the letter is gone from the column and the game frame's list,
    // and whatever reaches it all the same it does not take.
    if (column) {
        column->Remove(this);
        column = nullptr;
    }
    RemovePopupFromFrame(this);
    if (accept)
        Accept();
    else
        Decline();
    return DRAWABLE_DELETE_ME;
}

int CDiploPopup::HandleEvent(COVEvent& event) {
    // Tested before anything else, so an event that arrives while the answer is being sent cannot
    // start a second one.
    if (answered)
        return DRAWABLE_NOT_TAKEN;
    // An incomplete letter is declined without asking IsStillValid, so Decline must cope with
    // missing objects itself.
    if (!complete || !IsStillValid())
        return Answer(false);
    if (firstEvent) {
        widget::PlaySound(static_cast<int32_t>(kArrivalSound));
        firstEvent = 0;
    }
    const uint32_t kind = widget::Kind(event);
    // The timer counts only for a collapsed letter. Animation ticks add up once the deadline has
    // passed: with 100 ticks an event, the counter reads 100, 200, 300, and the fourth event takes
    // it past 320 and declines. The sum is made in 64 bits and capped at 2^30, so it cannot
    // overflow.
    if (collapsed && GetGameDate().IsAfter(deadline)) {
        uint32_t ticks = 0;
        if (kind == widget::kAnimationTick && ReadAnimationTicks(event, ticks))
            blinkCounter = static_cast<int32_t>(
                std::min<int64_t>(int64_t{blinkCounter} + ticks, int64_t{1} << 30));
        if (blinkCounter > kBlinkLimit)
            return Answer(false);
    }
    if (collapsed) {
        // The letter in the column, its ribbon as much as its icon, takes
        // the clicks on it: none reaches the map under it.
        const bool click = kind == widget::kLeftUp || kind == widget::kLeftDown ||
                           kind == widget::kDoubleClick || kind == widget::kRightUp;
        if (!click || !HitTest(widget::PointerX(event), widget::PointerY(event)))
            return DRAWABLE_NOT_TAKEN;
        // Only the release of the left button opens the letter; the other clicks on it are
        // swallowed.
        if (kind == widget::kLeftUp) {
            Open();
            // A script looks at the letter as soon as the player has it
            // open, before a later notice can come over it.
            platform::ScriptCheckpoint("offer_open");
        }
        return DRAWABLE_TAKEN;
    }
    // The base class's hit test is named outright because this class's own is false while the
    // letter is open.
    if (kind == widget::kRightUp &&
        CPopupWindow::HitTest(widget::PointerX(event), widget::PointerY(event))) {
        if (g_offerPopupHooks.openMessageSetup)
            g_offerPopupHooks.openMessageSetup(messageType, widget::PointerX(event),
                                               widget::PointerY(event));
        return DRAWABLE_TAKEN;
    }
    PlaceButtons(true);
    for (const auto& [button, accept] :
         {std::pair{acceptButton.get(), true}, std::pair{declineButton.get(), false}}) {
        const int answer = button->HandleEvent(event);
        // The click flag is looked at before the button's return value, since a click must end in
        // Answer whatever the button returned.
        if (button->clicked) {
            button->clicked = 0;
            return Answer(accept);
        }
        if (answer != DRAWABLE_NOT_TAKEN)
            return answer;
    }
    return CPopupWindow::HandleEvent(event);
}

void CDiploPopup::Draw(int32_t param) {
    if (!complete || !IsStillValid() || collapsed)
        return;
    if (GetImage()) {
        // The buttons are drawn into the popup's image at image coordinates, then put back at
        // screen coordinates for the next event. The image has to hold them before the base class
        // draws the popup.
        PlaceButtons(false);
        acceptButton->Draw(0);
        declineButton->Draw(0);
        PlaceButtons(true);
    }
    CPopupWindow::Draw(param);
}

void CDiploPopup::DrawInColumn(int32_t columnX, int32_t columnY) {
    if (!complete || !IsStillValid() || !collapsed)
        return;
    // These positions are also what HitTest uses, so the column must be drawn before clicks and
    // rollovers can find the letter.
    icon->SetPosition(columnX, columnY);
    icon->Draw(0);
    if (smallShield) {
        smallShield->SetPosition(columnX + 8, columnY + 3);
        smallShield->Draw(0);
    }
    strip->translucency = BlinkLevel(blinkCounter);
    strip->SetPosition(columnX + 22, columnY);
    strip->Draw(0);
}

COfferPopupColumn::~COfferPopupColumn() {
    // Each popup leaves the list as it goes.
    while (!popups.empty())
        delete popups.back();
}

void COfferPopupColumn::Add(std::unique_ptr<CDiploPopup> popup) {
    if (!popup)
        return;
    // The letter finds its column through this pointer, both when it answers and when it is
    // destroyed.
    popup->column = this;
    popups.push_back(popup.release());
    // A script acts on the offer once it is there, whenever the other
    // machine's pace brings it.
    platform::ScriptCheckpoint("offer_waiting");
}

void COfferPopupColumn::Remove(const CDiploPopup* popup) {
    std::erase(popups, popup);
}

bool COfferPopupColumn::Contains(const CDiploPopup* popup) const {
    return std::find(popups.begin(), popups.end(), popup) != popups.end();
}

int COfferPopupColumn::HandleEvent(COVEvent& event) {
    // The newest first: an open popup lies over the ones before it.
    const std::vector<CDiploPopup*> order(popups.rbegin(), popups.rend());
    for (CDiploPopup* popup : order) {
        // An earlier letter's handler may have removed or deleted this one. The check compares
        // pointers only and does not touch the letter itself.
        if (!Contains(popup))
            continue;
        const int answer = popup->HandleEvent(event);
        if (answer == DRAWABLE_NOT_TAKEN)
            continue;
        // Answer has already taken the letter out of the list. The caller gets DRAWABLE_TAKEN, so
        // the request to delete stops here.
        if (answer == DRAWABLE_DELETE_ME) {
            delete popup;
            return DRAWABLE_TAKEN;
        }
        return answer;
    }
    return DRAWABLE_NOT_TAKEN;
}

void COfferPopupColumn::Draw() {
    int32_t runningY = columnY;
    for (CDiploPopup* popup : popups)
        if (popup->collapsed) {
            // The step comes before the drawing, so the first icon lies one row below columnY.
            // With columnY 100 the icons are at 126, 152 and so on; open letters take up no row.
            runningY += kRowHeight;
            popup->DrawInColumn(columnX, runningY);
        }
}

std::string COfferPopupColumn::RolloverAt(int32_t px, int32_t py) const {
    for (const CDiploPopup* popup : popups)
        if (popup->complete && popup->HitTest(px, py))
            return popup->GetRolloverText();
    return {};
}
