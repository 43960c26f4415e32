/*
 * Runs the diplomacy panel: it lists the treaties or relations of one country and offers actions
 * towards a foreign country picked on the map. Two values steer it: g_viewingCountry decides whose
 * list and header appear, while counterpart is the country acted upon and is null when the player
 * looks at their own. Clicks reach HandleEvent, which updates both and has RebuildCountryList make
 * a new list. A command enters through OnCommand, which only records the action; the next event
 * carries it out. Show resets this state and pushes a map mode that Hide pops, so the two must
 * stay paired.
 */
#include "windows/diplomacy/DiplomacyWindow.h"

#include <algorithm>
#include <cmath>

#include "country/core/Banners.h"
#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/Relations.h"
#include "data/CountryNumbers.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Palette.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Senders.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/TextButton.h"
#include "windows/diplomacy/AllianceStrip.h"
#include "world/MapView.h"
#include "world/Province.h"

// Callbacks into the main screen. The code here tests both mainScreen and the single hook before a
// call, so an unset hook skips its step. With constinit the object is initialised before any
// dynamic initialisation runs, so other start-up code can fill it in.
constinit DiplomacyWindowHooks g_diplomacyWindowScreen;

namespace {

constexpr char kBackground[] = "gfx\\interface\\iw_drlw.bmp";
constexpr char kRadioPicture[] = "gfx\\settings\\btn_radio.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kTitleFont[] = "gfx\\fonts\\garamond24bold.bmp";
constexpr char kShieldPalette[] = "shield palette.bmp";

// Window ids handed to ShowWindow. kDiplomacyWindow is also compared with the activeWindow hook to
// learn whether this panel is already up.
constexpr int32_t kEmptyPanel = 0;
constexpr int32_t kDiplomacyWindow = 2;

const char* const kMonthWords[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                     "MAY",       "JUNE",     "JULY",     "AUGUST",
                                     "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// Months count from 0, so 0 gives JANUARY. The double modulo keeps the index within 0 to 11 even
// for a negative month, since % keeps the sign in C++: -1 becomes -1 + 12 = 11, DECEMBER, and 12
// wraps to 0.
const char* MonthWord(const CDate& date) {
    return kMonthWords[((date.month % 12) + 12) % 12];
}

// Drops the fraction towards zero, so 12.9 gives 12 and -12.9 gives -12. Converting a double
// outside the int32_t range is undefined behaviour, hence the bounds. The test is written as a
// negation so that NaN, which fails both comparisons, also returns 0.
int32_t Truncate(double value) {
    if (!(value > -2.0e9 && value < 2.0e9))
        return 0;
    return static_cast<int32_t>(value);
}

// Takes a signed 64-bit number so that a negative or too large index is caught before the cast to
// size_t. An empty slot and a number out of range both come back as null, and callers need only
// one check.
CCountry* CountryAt(int64_t n) {
    return n >= 0 && n < static_cast<int64_t>(kCountrySlots) ? g_countries[static_cast<size_t>(n)]
                                                             : nullptr;
}

std::string NameOf(const CCountry* country) {
    return country ? GetCountryDisplayName(country->GetNumber()) : std::string();
}

// A missing relation record counts as neutral, 0, so callers need not tell "no record" from
// "relation of zero".
float RelationValue(const CCountry& owner, int64_t n) {
    const CRelation* relation = owner.m_diplomacy.GetRelation(n);
    return relation ? relation->GetValue() : 0.0f;
}

// Sums over the whole province table, so one call costs a full scan. The total is truncated at the
// end and not per province: three provinces at 0.5 give 1, while one alone gives 0 and fails the
// positive income test in RebuildCountryList.
int32_t TotalIncome(uint32_t country) {
    float total = 0.0f;
    for (int32_t id = 1; id <= kLastProvinceId; ++id)
        if (const CProvince* province = GetProvince(id);
            province && province->GetOwnerNumber() == static_cast<int64_t>(country))
            total += province->GetTotalIncome();
    return Truncate(total);
}

// One country knows another once it has discovered the other's capital; seeing other provinces
// does not count. A country without a capital is therefore undiscovered for everybody.
bool Discovered(const CCountry& viewer, const CCountry& other) {
    const CProvince* capital = other.GetCapital();
    return capital && capital->discoveredBy[viewer.GetNumber()];
}

} // namespace

CDiplomacyWindow::CDiplomacyWindow(CMainScreen* screen) : CInfoWindow(screen, kBackground) {
    CFont* body = g_fonts.Get(kBodyFont);
    CFont* bold = g_fonts.Get(kBoldFont);
    viewSelector = std::make_unique<CRadioGroup>();
    viewSelector->SetDestination(g_screen.get());
    viewSelector->AddButton(kRadioPicture, 0);
    viewSelector->AddButton(kRadioPicture, 1);
    viewSelector->Select(0);
    sortByRelation = std::make_unique<CTextButton>(Text("BTNREL"), body, 0);
    sortByName = std::make_unique<CTextButton>(Text("BTNNAT"), body, 0);
    okButton = std::make_unique<CTextButton>(Text("OK"), bold, 0);
    okButton->hotkey = 13;
    cancelButton = std::make_unique<CTextButton>(Text("CANCEL"), bold, 0);
    cancelButton->hotkey = 14;
    backButton = std::make_unique<CTextButton>(Text("BACKTOMAIN"), bold, 0);
    backButton->hotkey = 14;
    gotoButton = std::make_unique<CTextButton>(Text("DWGOTO"), bold, 0);
    gotoButton->hotkey = 103;
    confirmImage = std::make_unique<CSprite>();
    actionPanel = std::make_unique<CSprite>();
    m_shield = std::make_unique<CSprite>();
    // Makes this window the listener of the main screen's command buttons that have an entry in
    // kButtonActions. The buttons belong to the screen and hold a plain pointer, which is why the
    // destructor has to take it back.
    if (mainScreen && g_infoWindowScreen.button)
        for (const ButtonAction& entry : kButtonActions)
            if (CInterfaceButton* button = g_infoWindowScreen.button(*mainScreen, entry.button))
                button->listener = this;
}

CDiplomacyWindow::~CDiplomacyWindow() {
    if (mainScreen && g_infoWindowScreen.button)
        for (const ButtonAction& entry : kButtonActions)
            if (CInterfaceButton* button = g_infoWindowScreen.button(*mainScreen, entry.button);
                button && button->listener == this)
                button->listener = nullptr;
}

CCountry* CDiplomacyWindow::Player() const {
    return mainScreen && g_infoWindowScreen.playerCountry
               ? g_infoWindowScreen.playerCountry(*mainScreen)
               : nullptr;
}

void CDiplomacyWindow::ShowWindow(int32_t id) {
    if (mainScreen && g_infoWindowScreen.showInfoWindow)
        g_infoWindowScreen.showInfoWindow(*mainScreen, id);
}

// Stores the string in the window so that the returned pointer outlives the caller's temporary. It
// stays valid until the next Keep. KeepDescription has a buffer of its own, so a text from one
// does not invalidate a text from the other.
const char* CDiplomacyWindow::Keep(std::string text) {
    m_text = std::move(text);
    return m_text.c_str();
}

const char* CDiplomacyWindow::KeepDescription(std::string text) {
    m_description = std::move(text);
    return m_description.c_str();
}

// Anything other than button 1 reads as view 0, the alliance strip, so code that branches on the
// view has just two cases to handle. View 1 is the sortable relation list.
int32_t CDiplomacyWindow::GetView() const {
    return viewSelector->selectedId == 1 ? 1 : 0;
}

// Decides whether a country may become the counterpart: it must exist, differ from the player's
// own and be discovered by the player. Show, map clicks and OnCommand all pass through this rule.
bool CDiplomacyWindow::IsKnownCountry(const CCountry* country) const {
    const CCountry* player = Player();
    return country && player && country != player && Discovered(*player, *country);
}

// Colours the map around the counterpart, or around the player when none is chosen. The map mode
// is 5 for view 0 and 6 for view 1, so it has to be called again whenever the view or the
// counterpart changes.
void CDiplomacyWindow::RecolourForView() {
    const CCountry* shown = counterpart ? counterpart : Player();
    if (shown)
        RecolourMap(static_cast<int32_t>(shown->GetNumber()), 5 + GetView());
}

void CDiplomacyWindow::CloseActionMenu() {
    actionList.reset();
}

// Turns the list, header and action menu to the given country, which must not be null. The
// recolouring here reads counterpart as it stood on entry, so Show and HandleEvent recolour once
// more after this returns. The country list is left alone too; the caller rebuilds it.
void CDiplomacyWindow::OpenPanelFor(CCountry* country) {
    g_viewingCountry = static_cast<int32_t>(country->GetNumber());
    RecolourForView();
    CloseActionMenu();
    ShowActionMenu(country);
}

// The route for a click on the map. It differs from OpenPanelFor by also telling the main screen
// which country was picked, the value OnCommand later reads back through getDiplomacyCountry.
void CDiplomacyWindow::SelectCounterpart(CCountry* country) {
    if (!country)
        return;
    // The country picked on the map is the loans window's addressee too.
    if (mainScreen && g_diplomacyWindowScreen.setDiplomacyCountry)
        g_diplomacyWindowScreen.setDiplomacyCountry(*mainScreen,
                                                    static_cast<int32_t>(country->GetNumber()));
    OpenPanelFor(country);
}

// Brings the window to its starting state. The order matters: the player becomes the viewed
// country and counterpart is cleared first, then a known owner of the selected province may
// replace them, and only then are the map coloured and the list built from the result.
void CDiplomacyWindow::Show() {
    CCountry* player = Player();
    if (mainScreen && g_infoWindowScreen.setStatusText)
        g_infoWindowScreen.setStatusText(
            *mainScreen, FormatDataText(Text("HEAD_DIP"), {NameOf(player)}).c_str(), "");
    // True means descending. The sort column, sortedByName, is not reset here and keeps its last
    // choice.
    sortDirection = true;
    std::vector<CRadioButton*> radios = viewSelector->Buttons();
    for (size_t i = 0; i < radios.size(); ++i) {
        radios[i]->homeX = x + 26;
        radios[i]->homeY = y + 20 + 18 * static_cast<int32_t>(i);
        radios[i]->SetPosition(radios[i]->homeX, radios[i]->homeY);
    }
    // Drops a command still waiting from earlier, which would otherwise run on the first event
    // after opening with no counterpart set.
    pendingCommand = false;
    counterpart = nullptr;
    if (mainScreen && g_infoWindowScreen.pushMapMode)
        g_infoWindowScreen.pushMapMode(*mainScreen);
    if (player)
        g_viewingCountry = static_cast<int32_t>(player->GetNumber());
    if (mainScreen && g_diplomacyWindowScreen.requestShading)
        g_diplomacyWindowScreen.requestShading(*mainScreen);
    sortByName->SetPosition(x + 78 + sortByName->GetWidth() / 2, y + 115);
    sortByRelation->SetPosition(x + 24, y + 115);
    mode = 0;
    CloseActionMenu();
    if (const CProvince* selected = GetProvince(g_selectedProvince)) {
        CCountry* owner = selected->GetOwner();
        if (IsKnownCountry(owner))
            OpenPanelFor(owner);
    }
    RecolourForView();
    RebuildCountryList();
}

// Pops the map mode pushed by Show. Calling it without a matching Show would pop a mode that some
// other code pushed.
void CDiplomacyWindow::Hide() {
    CloseActionMenu();
    if (mainScreen && g_infoWindowScreen.popMapMode)
        g_infoWindowScreen.popMapMode(*mainScreen);
}

// Sorts country numbers in place; the numbers must be below kCountrySlots because g_countries is
// indexed unchecked. With direction true, names run from Z to A and relations from high to low.
// Direction does not affect the major countries, which stay on top either way.
void CDiplomacyWindow::SortRelations(std::vector<uint32_t>& numbers, bool byName,
                                     bool direction) const {
    const CCountry* viewed = CountryAt(g_viewingCountry);
    auto major = [](uint32_t n) { return g_countries[n] && g_countries[n]->m_major != 0; };
    auto relation = [viewed](uint32_t n) {
        return viewed ? static_cast<double>(RelationValue(*viewed, n)) : 0.0;
    };
    // Majors first; then by the truncated values (a difference below one
    // is a tie), ties by number, so that the order is strict and weak.
    std::sort(numbers.begin(), numbers.end(), [&](uint32_t a, uint32_t b) {
        if (major(a) != major(b))
            return major(a);
        if (byName) {
            const std::string na = GetCountryDisplayName(a);
            const std::string nb = GetCountryDisplayName(b);
            if (na != nb)
                return direction ? na > nb : na < nb;
        } else {
            // Compares the same whole numbers the rows display. 12.7 and 12.2 both become 12 and
            // fall back to the country number, while 12.9 and 13.1 become 12 and 13 and are
            // ordered by value.
            const int32_t ra = Truncate(relation(a));
            const int32_t rb = Truncate(relation(b));
            if (ra != rb)
                return direction ? ra > rb : ra < rb;
        }
        return a < b;
    });
}

// Builds a new panel for the current view from g_viewingCountry, so the scroll position returns to
// the top. Call it after changing the view, the viewed country or the sort settings, since the
// panel holds what was true when it was filled.
void CDiplomacyWindow::RebuildCountryList() {
    countryPanel.reset();
    if (GetView() == 0) {
        auto panel = std::make_unique<CAllianceStripPanel>();
        panel->AddAllAlliances(g_viewingCountry);
        panel->AddCasusBelli(g_viewingCountry);
        panel->AddRefusedTrade(g_viewingCountry);
        noAlliances = panel->GetLineCount() == 0;
        countryPanel = std::move(panel);
    } else {
        auto area = std::make_unique<CTextArea>(158, 139, 1);
        area->font = g_fonts.Get(kBodyFont);
        const CCountry* viewed = CountryAt(g_viewingCountry);
        std::vector<uint32_t> numbers;
        for (uint32_t n = 0; n < kCountrySlots; ++n) {
            const CCountry* country = g_countries[n];
            // Leaves out empty slots, the viewed country itself, countries whose truncated income
            // is not positive and those the viewed country has not discovered. With no valid
            // viewed country nothing passes, which is what makes dereferencing viewed below valid.
            if (!country || !viewed || country == viewed || TotalIncome(n) <= 0 ||
                !Discovered(*viewed, *country))
                continue;
            numbers.push_back(n);
        }
        SortRelations(numbers, sortedByName, sortDirection);
        for (uint32_t n : numbers)
            area->AddItem(std::make_unique<CRelationItem>(area->font, GetCountryDisplayName(n),
                                                          Truncate(RelationValue(*viewed, n)),
                                                          g_countries[n]->m_major != 0));
        countryPanel = std::move(area);
    }
    countryPanel->ScrollToTop();
    countryPanel->SetDestination(g_screen.get());
    countryPanel->SetPosition(x + 24, y + 135);
    // The list starts at x + 24 and is 158 wide; the scrollbar is placed 14 past its right edge,
    // at x + 196.
    countryPanel->PlaceScrollbar(x + 24 + 158 + 14);
}

// Draws the country name between two copies of its shield, with optional small lines above and
// below; pass null to omit either. Numbers outside 0 to 98 draw nothing. The single m_shield
// sprite is reloaded here and drawn twice, so it keeps no state worth relying on between calls.
void CDiplomacyWindow::DrawCountryHeader(int32_t country, int32_t centreX, int32_t top,
                                         CImageBase* destination, const char* upper,
                                         const char* lower) {
    CFont* title = g_fonts.Get(kTitleFont);
    CFont* body = g_fonts.Get(kBodyFont);
    if (!title || !body || !destination || country < 0 || country >= 99)
        return;
    title->DrawTextCentredShadowed(GetCountryDisplayName(static_cast<uint32_t>(country)), centreX,
                                   top + 14, destination, colours::White());
    if (upper)
        body->DrawTextCentredShadowed(upper, centreX, top, destination, colours::Orange());
    if (lower)
        body->DrawTextCentredShadowed(lower, centreX, top + 38, destination, colours::Orange());
    m_shield->Load(GetCountrySmallShieldPath(static_cast<uint32_t>(country)));
    m_shield->SetPalette(::GetPalette(kShieldPalette));
    m_shield->SetFrameCount(4);
    m_shield->SetDestination(destination);
    m_shield->SetClipRect(0, 0, destination->width, destination->height);
    for (int32_t at : {centreX - 90, centreX + 62}) {
        m_shield->SetPosition(at, top);
        m_shield->Draw(0);
    }
}

std::string CDiplomacyWindow::OurRelationText() const {
    const CCountry* player = Player();
    if (!player || !counterpart)
        return {};
    const float relation = RelationValue(*player, counterpart->GetNumber());
    const std::string sign = relation < 0.0f ? "-" : "+";
    return FormatDataText(Text("DW_OURREL"), {sign, Truncate(std::fabs(relation))});
}

// Besides drawing, this places the go-to, OK, cancel and back buttons for the current mode.
// HandleEvent and the rollover methods use those positions, so a change of mode or counterpart
// moves the buttons only at the next Draw.
void CDiplomacyWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    CImageBase* screen = g_screen.get();
    CFont* body = g_fonts.Get(kBodyFont);
    if (!screen || !body)
        return;
    const uint16_t gold = colours::Gold();
    body->DrawTextLeftShadowed(Text("DW_VIEW_ALL"), x + 44, y + 22, screen, gold);
    body->DrawTextLeftShadowed(Text("DW_VIEW_REL"), x + 44, y + 40, screen, gold);
    viewSelector->Draw(0);
    if (actionList) {
        actionPanel->SetPosition(x + GetWidth(), y);
        actionPanel->Draw(0);
        actionList->Draw(0);
    }
    if (countryPanel)
        countryPanel->Draw(0);
    CCountry* player = Player();
    if (GetView() == 0) {
        if (counterpart && player)
            body->DrawTextCentredShadowed(OurRelationText(), x + 112, y + 116, screen, gold);
        if (countryPanel && countryPanel->GetLineCount() == 0)
            body->DrawTextCentredShadowed(Text("NOALLIANCES"), x + 112, y + 135, screen, gold);
    } else {
        sortByRelation->Draw(0);
        sortByName->Draw(0);
    }
    // Held in a local string because DrawCountryHeader receives only a pointer into it.
    const std::string upper = Text(GetView() == 0 ? "DIP_CURR_ALL" : "DIP_CURR_REL");
    DrawCountryHeader(g_viewingCountry, x + 112, y + 73, screen, upper.c_str(), nullptr);
    gotoButton->SetPosition(x + 158 - gotoButton->GetWidth() / 2, y + 319);
    if (counterpart)
        gotoButton->Draw(0);
    if (mode == 1) {
        confirmImage->Draw(0);
        okButton->SetPosition(confirmImage->x + 240, confirmImage->y + 211);
        cancelButton->SetPosition(confirmImage->x + 25, confirmImage->y + 211);
        // In confirm mode the back button is parked off the panel, because the question has its
        // own cancel button. The shared Draw call at the end then puts nothing visible on the
        // panel.
        backButton->SetPosition(-100, -100);
        cancelButton->Draw(0);
        okButton->Draw(0);
    } else {
        okButton->SetPosition(x + 158 - okButton->GetWidth() / 2, y + 319);
        backButton->SetPosition(x + 66 - backButton->GetWidth() / 2, y + 319);
        // With no counterpart the go-to button is not drawn, so the back button moves to the
        // middle of the panel. At a width of 60 its left edge shifts from x + 36 to x + 82.
        if (!counterpart)
            backButton->SetPosition(x + 112 - backButton->GetWidth() / 2, y + 319);
        body->DrawTextCentredShadowed(Text("DWCLICK1"), 112, y + 292, screen, gold);
        body->DrawTextCentredShadowed(Text("DWCLICK2"), 112, y + 306, screen, gold);
    }
    backButton->Draw(0);
}

// Offers the event to the parts in a fixed order: waiting command, view selector, sort buttons,
// back button, then either the normal controls or the confirm question, depending on mode. While
// the question is up, the action list, the country list and map clicks receive nothing. The
// buttons report a click through their clicked flag, which is reset as soon as it is read so that
// one click does not act again on the next event.
int CDiplomacyWindow::HandleEvent(COVEvent& event) {
    // Carries out what OnCommand recorded. The flag is cleared before the call so that an event
    // handled during OnActionChosen cannot start the same action twice. The current event gets no
    // further handling here.
    if (pendingCommand) {
        pendingCommand = false;
        OnActionChosen(counterpart, action);
        return 0;
    }
    const uint32_t type = event.GetType();
    if (type == EVT_REFRESHWINDOWS && counterpart) {
        ShowActionMenu(counterpart);
        // The counterpart's treaties and wars as they stand now: a peace
        // or a new war would otherwise leave the list showing the old.
        RebuildCountryList();
    }
    CCountry* player = Player();

    bool handled = false;
    if (viewSelector->HandleEvent(event) != DRAWABLE_NOT_TAKEN) {
        // The list follows the view only when the radio group took the
        // event.
        if (counterpart)
            OpenPanelFor(counterpart);
        RecolourForView();
        RebuildCountryList();
        handled = true;
    }
    if (!handled && GetView() == 1) {
        for (CTextButton* button : {sortByRelation.get(), sortByName.get()}) {
            const int answer = button->HandleEvent(event);
            if (button->clicked) {
                button->clicked = 0;
                // A click picks the column and also flips the direction, even when the column
                // changes. Show starts with true, so the first click after opening gives ascending
                // order: names from A, or the lowest relation first.
                sortedByName = button == sortByName.get();
                sortDirection = !sortDirection;
                RebuildCountryList();
            }
            if (answer != DRAWABLE_NOT_TAKEN) {
                handled = true;
                break;
            }
        }
    }
    if (!handled) {
        backButton->HandleEvent(event);
        if (backButton->clicked) {
            backButton->clicked = 0;
            // In normal mode the back button leaves the window; with the question open it only
            // withdraws the question. The mode is tested again below, so the rest of this event
            // follows whatever mode holds by then.
            if (mode == 0) {
                ShowWindow(kEmptyPanel);
                return DRAWABLE_TAKEN;
            }
            SetConfirmMode(0);
        }
    }
    if (mode == 0) {
        if (actionList) {
            const int answer = actionList->HandleEvent(event);
            if (answer != DRAWABLE_NOT_TAKEN)
                return answer;
        }
        if (countryPanel) {
            const int answer = countryPanel->HandleEvent(event);
            if (answer != DRAWABLE_NOT_TAKEN)
                return answer;
        }
        // The button's state is worked out anew for each event that gets this far: it is usable
        // only while a counterpart and its action menu both exist.
        gotoButton->Enable();
        if (!counterpart || !actionList)
            gotoButton->Disable();
        const int answer = gotoButton->HandleEvent(event);
        if (gotoButton->clicked) {
            gotoButton->clicked = 0;
            gotoButton->Release();
            MapPoint centre{};
            if (counterpart && counterpart->GetCapital())
                GetProvinceCentre(centre, counterpart->GetCapitalId());
            SetViewCentre(centre.x, centre.y);
            SetMapRedraw({});
            return DRAWABLE_TAKEN;
        }
        if (answer != DRAWABLE_NOT_TAKEN)
            return answer;
        if (type == EVT_MOUSELBUP && player) {
            const int32_t px = event.Payload().Get(CInputEvent::kX);
            const int32_t py = event.Payload().Get(CInputEvent::kY);
            // Without the hook, the leftmost 224 pixels count as interface, so 223 is interface
            // and 224 is map. The check keeps a click on a panel from also selecting the province
            // beneath it.
            const bool onInterface =
                mainScreen && g_infoWindowScreen.isPointOnInterface
                    ? g_infoWindowScreen.isPointOnInterface(*mainScreen, px, py)
                    : px < 224;
            if (!onInterface && !IsOnPanel(px, py)) {
                const MapPoint at = ScreenToWorld(px, py);
                const CProvince* province = GetProvince(ProvinceAtMapPoint(at.x, at.y));
                CCountry* owner = province ? province->GetOwner() : nullptr;
                // A click on an unowned province falls through to the base class. A known foreign
                // owner becomes the counterpart and the player's own land returns to the player's
                // view. An undiscovered owner leaves the selection as it was, yet the click is
                // still consumed.
                if (owner) {
                    if (IsKnownCountry(owner)) {
                        SelectCounterpart(owner);
                    } else if (owner == player) {
                        CloseActionMenu();
                        g_viewingCountry = static_cast<int32_t>(player->GetNumber());
                        pendingCommand = false;
                        counterpart = nullptr;
                    }
                    RecolourForView();
                    RebuildCountryList();
                    return DRAWABLE_TAKEN;
                }
            }
        }
    } else {
        okButton->Enable();
        // Creating or joining an alliance cannot be confirmed while the player is already in a
        // military alliance. The button is enabled first so that this block does not linger for a
        // different action.
        if ((action == CREATE_ALLIANCE || action == JOIN_ALLIANCE) && player &&
            player->m_diplomacy.IsInMilitaryAlliance())
            okButton->Disable();
        const int answer = okButton->HandleEvent(event);
        if (okButton->clicked) {
            okButton->clicked = 0;
            OnActionChosen(counterpart, action);
            return DRAWABLE_TAKEN;
        }
        if (answer == DRAWABLE_NOT_TAKEN) {
            const int cancel = cancelButton->HandleEvent(event);
            if (cancelButton->clicked) {
                cancelButton->clicked = 0;
                // If the window was opened from the map's command menu, cancelling closes it
                // altogether; otherwise the player returns to the normal panel.
                if (mainScreen && g_infoWindowScreen.openedFromMapMenu &&
                    g_infoWindowScreen.openedFromMapMenu(*mainScreen))
                    ShowWindow(kEmptyPanel);
                else
                    SetConfirmMode(0);
                return DRAWABLE_TAKEN;
            }
            if (cancel != DRAWABLE_NOT_TAKEN)
                return cancel;
        } else {
            return answer;
        }
    }
    if (handled)
        return DRAWABLE_TAKEN;
    return CInfoWindow::HandleEvent(event);
}

// Translates a button id into an action through kButtonActions; ids not found there go to the base
// class. An action found is checked and stored, not run. Here -1 stands for "not found", so the
// table's actions must be zero or above.
void CDiplomacyWindow::OnCommand(int32_t id) {
    int32_t chosen = -1;
    for (const ButtonAction& entry : kButtonActions)
        if (entry.button == id)
            chosen = entry.action;
    if (chosen < 0) {
        CInfoWindow::OnCommand(id);
        return;
    }
    // A command chosen in the map's command menu acts on the owner of the
    // province the menu was opened on, whatever the window showed before.
    const int32_t menuProvince = mainScreen && g_infoWindowScreen.menuProvince
                                     ? g_infoWindowScreen.menuProvince(*mainScreen)
                                     : 0;
    const bool active = mainScreen && g_infoWindowScreen.activeWindow &&
                        g_infoWindowScreen.activeWindow(*mainScreen) == kDiplomacyWindow;
    // Retargeting is skipped only when this window is already active and no menu province is set;
    // then the country picked earlier stays the target.
    if (!active || menuProvince > 0) {
        const int32_t province = CommandProvince();
        if (const CProvince* selected = GetProvince(province)) {
            SelectProvince(province);
            CCountry* owner = selected->GetOwner();
            if (owner && mainScreen && g_diplomacyWindowScreen.setDiplomacyCountry)
                g_diplomacyWindowScreen.setDiplomacyCountry(
                    *mainScreen, static_cast<int32_t>(owner->GetNumber()));
            if (owner)
                ShowWindow(kDiplomacyWindow);
        }
    }
    CCountry* chosenCountry = nullptr;
    if (mainScreen && g_diplomacyWindowScreen.getDiplomacyCountry)
        chosenCountry = CountryAt(g_diplomacyWindowScreen.getDiplomacyCountry(*mainScreen));
    // No counterpart, the player's own country or a row whose rule fails:
    // nothing is started (the counterpart's capital would be read and the
    // alliance made that the rules forbid).
    if (!chosenCountry || chosenCountry == Player() || !IsKnownCountry(chosenCountry) ||
        !IsActionEnabled(chosen, chosenCountry))
        return;
    // These are set last on purpose. Show clears counterpart and pendingCommand, so values stored
    // before the ShowWindow call above would be lost when that call leads to Show.
    counterpart = chosenCountry;
    action = chosen;
    pendingCommand = true;
}

// Tells map clicks from clicks on the action panel or the open question. The right and bottom
// edges are exclusive: a panel at 224 with width 200 covers 224 to 423. The point is tested
// against the question as a 1 by 1 rectangle.
bool CDiplomacyWindow::IsOnPanel(int32_t px, int32_t py) const {
    if (actionList && actionPanel->image && px >= actionPanel->x &&
        px < actionPanel->x + actionPanel->GetWidth() && py >= actionPanel->y &&
        py < actionPanel->y + actionPanel->GetHeight())
        return true;
    return QuestionMeets(px, py, 1, 1);
}

// Overlap test between a rectangle and the question image, true only in confirm mode with an image
// loaded. All comparisons are strict, so rectangles that merely share an edge do not meet.
bool CDiplomacyWindow::QuestionMeets(int32_t left, int32_t top, int32_t width,
                                     int32_t height) const {
    return mode == 1 && confirmImage->image && left < confirmImage->x + confirmImage->GetWidth() &&
           confirmImage->x < left + width && top < confirmImage->y + confirmImage->GetHeight() &&
           confirmImage->y < top + height;
}

// Short hint for the point under the mouse, or null if there is none. Over the action list it
// explains why actions are unavailable: too few diplomats comes first, then the waiting date for
// this counterpart. GetRolloverDescription tests in the same order, so the two texts agree.
const char* CDiplomacyWindow::GetRolloverInfo(int32_t px, int32_t py) {
    std::vector<CRadioButton*> radios = viewSelector->Buttons();
    if (radios.size() == 2) {
        if (radios[0]->HitTest(px, py))
            return g_textDatabase.GetText("DIWROLL_ALL_I");
        if (radios[1]->HitTest(px, py))
            return g_textDatabase.GetText("DIWROLL_REL_I");
    }
    const CCountry* player = Player();
    if (actionList && actionList->ContainsPoint(px, py) && player && counterpart) {
        // The diplomat count is fractional and a whole one is needed, so 0.9 counts as none.
        if (player->m_diplomats < 1.0f)
            return g_textDatabase.GetText("DIPROL_DIPS_INSTANT");
        if (player->m_diplomaticDates[counterpart->GetNumber()].IsAfter(GetGameDate()))
            return g_textDatabase.GetText("DIPROL_NO_INSTANT");
    }
    if (GetView() == 0)
        if (auto* panel = dynamic_cast<CAllianceStripPanel*>(countryPanel.get()))
            return panel->GetRolloverInfo(px, py);
    return nullptr;
}

// Longer text to go with GetRolloverInfo. Formatted texts are returned through KeepDescription, so
// such a pointer holds only until the next formatted description; copy it if it must last longer.
const char* CDiplomacyWindow::GetRolloverDescription(int32_t px, int32_t py) {
    const CCountry* player = Player();
    if (actionList && actionList->ContainsPoint(px, py)) {
        if (!player || !counterpart)
            return nullptr;
        if (player->m_diplomats < 1.0f)
            return g_textDatabase.GetText("DIPROL_DIPS_DELAYED");
        const CDate& wait = player->m_diplomaticDates[counterpart->GetNumber()];
        if (wait.IsAfter(GetGameDate()))
            return KeepDescription(FormatDataText(
                Text("DIPROL_NO_DELAYED"), {wait.GetDisplayDay() + 1, MonthWord(wait), wait.year}));
        const CDiploActionItem* row = actionList->RowAt(px, py);
        return row ? GetActionDescription(row->action) : nullptr;
    }
    std::vector<CRadioButton*> radios = viewSelector->Buttons();
    if (radios.size() == 2) {
        if (radios[0]->HitTest(px, py))
            return g_textDatabase.GetText("DIWROLL_ALL_D");
        if (radios[1]->HitTest(px, py))
            return g_textDatabase.GetText("DIWROLL_REL_D");
    }
    if (backButton->HitTest(px, py))
        return g_textDatabase.GetText("DIWROLL_BACK");
    if (counterpart && gotoButton->HitTest(px, py))
        return KeepDescription(FormatDataText(Text("DIWROLL_GOTO"), {NameOf(counterpart)}));
    return nullptr;
}
