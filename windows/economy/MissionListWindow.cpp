/*
 * Lists the player's current and offered missions and runs the panel in which an offer is
 * accepted. Show rebuilds both lists from the country's mission ids, with titles coming through
 * the findMission hook. A clicked line stays remembered in its list, and that memory is the
 * selection: ShowMission opens the panel from it, and the accept button reads the id from it
 * again. One list at most should hold a remembered line, so a click in one clears the other. Hide
 * may ask for replacements of open offers.
 */
#include "windows/economy/MissionListWindow.h"

#include <algorithm>
#include <array>
#include <vector>

#include "country/core/Country.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/TextItem.h"
#include "ui/widgets/WidgetEvents.h"
#include "world/Scenario.h"

// Constant-initialised, so a static initialiser elsewhere can fill it without depending on the
// order of initialisation.
constinit MissionWindowHooks g_missionWindow;

namespace {

constexpr char kBackground[] = "gfx\\interface\\iw_missionlist.bmp";
constexpr char kPanelPicture[] = "gfx\\interface\\iw_draw.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kTitleFont[] = "gfx\\fonts\\garamond24bold.bmp";
constexpr int32_t kEmptyPanel = 0;
constexpr int32_t kMissionListWindow = 18;
constexpr uint32_t kMaxCurrent = 3;
// An offer nobody took is replaced at closing with this chance in 100.
constexpr int32_t kReplacePercent = 7;
// A year up to this is a duration, not a date.
constexpr int32_t kDurationYears = 1000;

constexpr std::array<const char*, 12> kMonthKeys = {
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER",
};

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

int32_t LineHeight(const CFont* font) {
    return font ? font->cellHeight : 0;
}

// A null id, an unset hook and an unknown mission all come out as false; the view should be read
// only after true.
bool FindMission(const ObjectId& id, MissionView& view) {
    return !id.IsNull() && g_missionWindow.findMission && g_missionWindow.findMission(id, view);
}

// The country's offers, in list order.
std::vector<ObjectId> OfferedIds(CCountry& country) {
    // The ids are copied out first, so Hide can request new missions inside its loop without
    // walking the country's own list meanwhile.
    std::vector<ObjectId> ids;
    country.m_archivedMissions.ForEach([&ids](DatedId entry) { ids.push_back(entry.id); });
    return ids;
}

} // namespace

// Only texts, fonts and hotkeys are set here. Show places the back button, ShowMission the other
// two, and the lists do not exist before the first Show.
CMissionListWindow::CMissionListWindow(CMainScreen* screen) : CInfoWindow(screen, kBackground) {
    CFont* body = g_fonts.Get(kBodyFont);
    m_closeButton = std::make_unique<CTextButton>(Text("MWCLOSE"), body, 0);
    m_closeButton->hotkey = 14;
    m_acceptButton = std::make_unique<CTextButton>(Text("MWACCEPT"), body, 0);
    m_acceptButton->hotkey = 13;
    m_backButton = std::make_unique<CTextButton>(Text("BACK"), g_fonts.Get(kBoldFont), 0);
    m_backButton->hotkey = 14;
    m_detailPanel = std::make_unique<CSprite>(kPanelPicture);
}

CMissionListWindow::~CMissionListWindow() = default;

CCountry* CMissionListWindow::Player() const {
    return mainScreen && g_infoWindowScreen.playerCountry
               ? g_infoWindowScreen.playerCountry(*mainScreen)
               : nullptr;
}

void CMissionListWindow::ShowWindow(int32_t id) {
    if (mainScreen && g_infoWindowScreen.showInfoWindow)
        g_infoWindowScreen.showInfoWindow(*mainScreen, id);
}

// Null for a missing area, for no remembered line, and for a line that is not a link: dynamic_cast
// yields null for the last two.
ObjectId CMissionListWindow::RememberedId(const CTextArea* area) {
    if (!area)
        return ObjectId();
    const auto* link = dynamic_cast<const CTextLink*>(area->clickedLine);
    return link ? link->objectId : ObjectId();
}

void CMissionListWindow::Show() {
    if (mainScreen && g_infoWindowScreen.setStatusText)
        g_infoWindowScreen.setStatusText(*mainScreen, Text("HEAD_MIS").c_str(), "");
    // A null id closes the panel, so reopening the window does not leave an old mission beside it.
    ShowMission(ObjectId());
    m_acceptButton->Release();
    m_backButton->SetPosition(x + 112 - m_backButton->GetWidth() / 2, y + 319);

    CFont* body = g_fonts.Get(kBodyFont);
    // Room for four lines, one more than the limit of current missions: a cell height of 14 gives
    // 56. New areas also drop any remembered line.
    m_currentList = std::make_unique<CTextArea>(128, 4 * LineHeight(body), 0);
    m_availableList = std::make_unique<CTextArea>(128, 157, 0);
    for (CTextArea* area : {m_currentList.get(), m_availableList.get()}) {
        area->font = body;
        // A clicked line stays remembered until the window acts on it.
        area->clearClickedOnRelease = 0;
    }
    m_currentList->SetPosition(x + 32, y + 42);
    m_availableList->SetPosition(x + 32, y + 136);

    CCountry* country = Player();
    // Without a country both lists stay empty but exist, so drawing and events work as usual.
    if (!country)
        return;
    MissionView view;
    for (const ObjectId& id : OfferedIds(*country))
        if (FindMission(id, view) && view.evaluation == 0)
            m_availableList->AddLink(view.title, 0, 1, id);
    // Every slot is looked at: a mission that ended leaves a hole, and the
    // ones after it are still current.
    for (const ObjectId& id : country->m_activeMissionIds)
        if (FindMission(id, view))
            m_currentList->AddLink(view.title, 0, 1, id);
}

void CMissionListWindow::Hide() {
    // Accepting an offer reopens the window; the pressed button tells that apart from the player
    // closing it, and the offers stay.
    if (m_acceptButton->IsPressed())
        return;
    CCountry* country = Player();
    if (!country || !mainScreen || !g_infoWindowScreen.nextRand15)
        return;
    MissionView view;
    // The random number is drawn only for an offer still open, as the tests stop at the first
    // failure. A draw of 206 leaves 6 and replaces the offer, 107 leaves 7 and keeps it. The new
    // mission is requested for the same kind.
    for (const ObjectId& id : OfferedIds(*country))
        if (FindMission(id, view) && view.evaluation == 0 &&
            g_infoWindowScreen.nextRand15(*mainScreen) % 100 < kReplacePercent)
            country->RequestNewMission(view.kind);
}

void CMissionListWindow::ShowMission(const ObjectId& id) {
    m_detailPanel->LoadImage(kPanelPicture);
    // IsPanelOpen looks at the title, so dropping both areas before the lookup leaves the panel
    // closed when no mission is found.
    m_detailDescription.reset();
    m_detailTitle.reset();
    MissionView view;
    if (!FindMission(id, view))
        return;
    // These are kept because Draw writes them anew in each frame. The deadline stays as given, so
    // a duration is counted from the game date at the time of drawing.
    m_vpSuccess = view.vpSuccess;
    m_vpFailure = view.vpFailure;
    m_deadline = view.deadline;
    m_detailPanel->SetPosition(x + GetWidth(), y);
    const int32_t px = m_detailPanel->x;
    const int32_t py = m_detailPanel->y;
    // Leaves a margin of 24 on each side, matching the px + 24 below.
    const int32_t width = m_detailPanel->GetWidth() - 48;

    // The description ends above the deadline line, so that a long one
    // scrolls instead of running under the figures.
    const int32_t lines = GetHeight() - 5 * LineHeight(g_fonts.Get(kBodyFont)) - 4;
    // With a window height of 360 and lines of 14, the limit is 360 - 70 - 4 = 286, and from 110
    // down that leaves 176. The clamp prevents a negative height when the window is short or has
    // no image.
    m_detailDescription = std::make_unique<CTextArea>(width, std::clamp(lines - 110, 0, 192), 0);
    m_detailDescription->font = g_fonts.Get(kBodyFont);
    m_detailDescription->centred = 1;
    m_detailDescription->SetPosition(px + 24, py + 110);
    m_detailDescription->SetTextColoured(view.description, colours::Gold());

    m_detailTitle = std::make_unique<CTextArea>(width, 60, 0);
    m_detailTitle->font = g_fonts.Get(kTitleFont);
    m_detailTitle->centred = 1;
    m_detailTitle->SetPosition(px + 24, py + 22);
    m_detailTitle->SetTextColoured(view.title, colours::White());

    // The buttons stand in the panel's bottom corners, level with the
    // window's bottom edge.
    m_closeButton->SetPosition(px, py + GetHeight() - m_closeButton->GetHeight());
    m_acceptButton->SetPosition(px + GetWidth() - m_acceptButton->GetWidth(),
                                py + GetHeight() - m_acceptButton->GetHeight());
}

// The right and bottom edges are excluded: a panel at 300 with a width of 225 covers 300 to 524.
bool CMissionListWindow::IsOnPanel(int32_t px, int32_t py) const {
    return IsPanelOpen() && px >= m_detailPanel->x &&
           px < m_detailPanel->x + m_detailPanel->GetWidth() && py >= m_detailPanel->y &&
           py < m_detailPanel->y + m_detailPanel->GetHeight();
}

int CMissionListWindow::HandleList(CTextArea& area, COVEvent& event) {
    // The area keeps its last clicked line; whether this event clicked one
    // shows by clearing it first.
    CTextItem* remembered = area.clickedLine;
    area.clickedLine = nullptr;
    const int answer = area.HandleEvent(event);
    m_clicked = area.clickedLine != nullptr;
    // Puts the earlier selection back when this event clicked nothing; otherwise a mere pointer
    // movement would lose the mission the accept button refers to.
    if (!m_clicked)
        area.clickedLine = remembered;
    return answer;
}

// Accepting needs a free place and a selected offer: with two current missions and an offer
// clicked the button is enabled, with three it is not. A remembered current mission rules it out
// too.
void CMissionListWindow::UpdateAcceptButton() {
    const CCountry* country = Player();
    const bool allowed = country && country->m_activeMissionCount < kMaxCurrent &&
                         !RememberedId(m_availableList.get()).IsNull() &&
                         RememberedId(m_currentList.get()).IsNull();
    if (allowed) {
        m_acceptButton->Enable();
        return;
    }
    // Released before it is disabled, so it does not stay pressed; Hide takes a pressed button as
    // a reason to keep the offers.
    if (m_acceptButton->IsPressed())
        m_acceptButton->Release();
    m_acceptButton->Disable();
}

// Offers the event to the back button, the open panel's parts, the current list and the available
// list in that order. Once one of them answers, the later ones are passed over.
int CMissionListWindow::HandleEvent(COVEvent& event) {
    int answer = m_backButton->HandleEvent(event);
    if (m_backButton->clicked) {
        m_backButton->clicked = 0;
        ShowWindow(kEmptyPanel);
        return answer ? answer : DRAWABLE_TAKEN;
    }
    if (IsPanelOpen()) {
        if (!answer)
            answer = m_detailDescription->HandleEvent(event);
        if (!answer)
            answer = m_detailTitle->HandleEvent(event);
        if (!answer) {
            answer = m_closeButton->HandleEvent(event);
            if (m_closeButton->clicked) {
                m_closeButton->clicked = 0;
                // Asks for this window's own id, so the screen brings up the list again; Show is
                // what closes the panel.
                ShowWindow(kMissionListWindow);
                return answer ? answer : DRAWABLE_TAKEN;
            }
        }
        // Brought up to date before the button sees the event, so a click cannot accept on a state
        // that has since changed, such as the third place having been filled.
        UpdateAcceptButton();
        if (!answer) {
            answer = m_acceptButton->HandleEvent(event);
            if (m_acceptButton->clicked) {
                m_acceptButton->clicked = 0;
                // Copied before the window is reopened, because Show replaces the list that holds
                // the line.
                const ObjectId id = RememberedId(m_availableList.get());
                MissionView view;
                // The mission is looked up once more, so an offer that no longer exists is not
                // activated.
                if (CCountry* country = Player(); country && FindMission(id, view))
                    country->ActivateMission(id);
                if (m_availableList)
                    m_availableList->clickedLine = nullptr;
                ShowWindow(kMissionListWindow);
                // Comes after ShowWindow on purpose: a Hide during the reopening tests IsPressed,
                // and an earlier release would let it replace offers.
                m_acceptButton->Release();
                return answer ? answer : DRAWABLE_TAKEN;
            }
        }
    }
    if (!answer && m_currentList) {
        answer = HandleList(*m_currentList, event);
        // m_clicked is needed as well, because clickedLine may be the older selection that
        // HandleList put back.
        if (answer == DRAWABLE_TAKEN && m_currentList->clickedLine && m_clicked) {
            // Forgetting the offer keeps a single selection across both lists, which
            // UpdateAcceptButton depends on.
            if (m_availableList)
                m_availableList->clickedLine = nullptr;
            ShowMission(RememberedId(m_currentList.get()));
            UpdateAcceptButton();
        }
    }
    if (!answer && m_availableList) {
        answer = HandleList(*m_availableList, event);
        if (answer == DRAWABLE_TAKEN && m_availableList->clickedLine && m_clicked) {
            // The mirror case: a current mission still remembered here would keep the accept
            // button disabled for the offer just clicked.
            if (m_currentList)
                m_currentList->clickedLine = nullptr;
            ShowMission(RememberedId(m_availableList.get()));
            UpdateAcceptButton();
        }
        if (answer)
            return answer;
    }
    if (answer)
        return answer;
    // The panel lies over the map: the map does not take clicks through it.
    const uint32_t kind = widget::Kind(event);
    // Depends on the pointer events being numbered in a row from kMouseMove to kDoubleClick.
    if (kind >= widget::kMouseMove && kind <= widget::kDoubleClick &&
        IsOnPanel(widget::PointerX(event), widget::PointerY(event)))
        return DRAWABLE_TAKEN;
    return CInfoWindow::HandleEvent(event);
}

std::string CMissionListWindow::DeadlineText(const CDate& deadline) {
    CDate date = deadline;
    // A small year is added to the game date: a deadline of 5 years read in 1492 gives 1497. A
    // year of 1000 or more is used as it stands.
    if (date.year < kDurationYears)
        date = CScenario::GetGameDate().Plus(deadline);
    // Months count from 0, so 2 picks "MARCH"; the clamp keeps a month outside 0 to 11 within the
    // table.
    const size_t month = static_cast<size_t>(std::clamp<int32_t>(date.month, 0, 11));
    // The day also counts from 0, hence the added 1: a display day of 4 is written as 5.
    return FormatText("%s %d, %d", Text(kMonthKeys[month]).c_str(), date.GetDisplayDay() + 1,
                      static_cast<int32_t>(date.year));
}

void CMissionListWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    m_backButton->Draw(0);
    CFont* body = g_fonts.Get(kBodyFont);
    CImageBase* screen = g_screen.get();
    // ShowMission creates and drops the description together with the title, so this one test
    // covers both.
    if (IsPanelOpen()) {
        m_detailPanel->Draw(0);
        const int32_t px = m_detailPanel->x;
        const int32_t py = m_detailPanel->y;
        const int32_t width = GetWidth();
        const int32_t height = GetHeight();
        m_detailTitle->Draw(0);
        m_detailDescription->Draw(0);
        m_closeButton->Draw(0);
        m_acceptButton->Draw(0);
        if (body && screen) {
            const int32_t line = LineHeight(body);
            const int32_t centre = px + width / 2;
            // The three lines sit five, four and three line heights above the bottom edge. At a
            // height of 360 and lines of 14 that is 290, 304 and 318, just below the 286 where
            // ShowMission ends the description.
            body->DrawTextCentred(
                FormatText("%s : %s", Text("MWFINISHED").c_str(), DeadlineText(m_deadline).c_str()),
                centre, py + height - 5 * line, screen, colours::White());
            body->DrawTextCentred(FormatText("%s%d", Text("MWVPSUCCESS").c_str(), m_vpSuccess),
                                  centre, py + height - 4 * line, screen, colours::White());
            body->DrawTextCentred(FormatText("%s%d", Text("MWVPFAILURE").c_str(), m_vpFailure),
                                  centre, py + height - 3 * line, screen, colours::White());
        }
    }
    // Both lists are null until the first Show.
    if (m_currentList)
        m_currentList->Draw(0);
    if (m_availableList)
        m_availableList->Draw(0);
    // These headings go straight to the screen, not into the window's image, so they have to be
    // drawn again in each frame.
    if (body && screen) {
        body->DrawTextCentred(Text("MWCURRENT"), x + 96, y + 15, screen, colours::White());
        body->DrawTextCentred(Text("MWAVAILABLE"), x + 96, y + 106, screen, colours::White());
    }
}
