/*
 * Lists the player's answered events and opens the chosen one in a panel beside the window. Show
 * fills the list with links that carry event ids; HandleEvent looks a clicked id up again through
 * the hook and passes the result to ShowEventInfo, which builds the panel, its text and up to two
 * choice buttons. A click on a choice runs SendChoice, which sends it for the country and closes
 * the panel. Panel widgets exist only while an event is shown, hence the null tests.
 */
#include "windows/economy/EventWindow.h"

#include "country/core/Country.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Random.h"
#include "engine/TextDatabase.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/TextItem.h"
#include "ui/widgets/WidgetEvents.h"
#include "world/Scenario.h"

// Initialised at compile time, so no run-time initialiser can find it unready or have its hooks
// overwritten later.
constinit EventWindowHooks g_eventWindowEvents;

namespace {

constexpr char kBackground[] = "gfx\\interface\\iw_event.bmp";
constexpr char kPanelPicture[] = "gfx\\interface\\iw_missioninfo.bmp";
constexpr char kFont[] = "gfx\\fonts\\garamond14.bmp";

bool FindEvent(const ObjectId& id, EventView& view) {
    return g_eventWindowEvents.findEvent && g_eventWindowEvents.findEvent(id, view);
}

} // namespace

CEventWindow::CEventWindow(CMainScreen* screen) : CInfoWindow(screen, kBackground) {
    // The | 1 keeps the seed from being 0: the year 1492 gives 1493, as does 1493 itself.
    m_randomState = static_cast<uint32_t>(CScenario::GetGameDate().year) | 1u;
}

CEventWindow::~CEventWindow() {
    descriptionArea.reset();
    eventList.reset();
    secondChoiceButton.reset();
    firstChoiceButton.reset();
}

void CEventWindow::Show() {
    ShowEventInfo(nullptr);
    eventList = std::make_unique<CTextArea>(128, 240, 0);
    eventList->SetPosition(x + 32, y + 42);
    CCountry* country = mainScreen && g_infoWindowScreen.playerCountry
                            ? g_infoWindowScreen.playerCountry(*mainScreen)
                            : nullptr;
    if (!country)
        return;
    // The list is filled only here, so an event answered while the window is open appears at the
    // next Show.
    country->m_archivedEvents.ForEach([this](DatedId entry) {
        EventView view;
        if (FindEvent(entry.id, view) && view.answered)
            // The link text is "%777" and the name: white, as the font reads it.
            eventList->AddLink("%777" + view.name, 0, 1, entry.id);
    });
}

// Everything of the previous event goes first, ids included, so an event with one choice can't
// keep the old second button. Null just closes the panel.
void CEventWindow::ShowEventInfo(const EventView* view) {
    descriptionArea.reset();
    secondChoiceButton.reset();
    firstChoiceButton.reset();
    secondChoiceId = ObjectId();
    firstChoiceId = ObjectId();
    if (!view) {
        panel.reset();
        return;
    }
    panel = std::make_unique<CSprite>();
    panel->LoadImage(kPanelPicture);
    panel->MakeImagePrivate();
    const int32_t px = x + GetWidth();
    const int32_t py = y;
    panel->SetPosition(px, py);
    panel->SetDestination(g_screen.get());

    CFont* font = g_fonts.Get(kFont);
    descriptionArea = std::make_unique<CTextArea>(160, 153, 0);
    descriptionArea->SetPosition(px + 20, py + 149);
    descriptionArea->SetTextColoured(view->description, colours::Gold());
    if (font && panel->image)
        font->DrawTextCentred(view->name, 112, 15, panel->image, colours::kWhitePixel);

    // The first choice sits at the bottom right and the second at the bottom left, placed by the
    // window's size rather than the panel's. Further choices get no button.
    if (!view->choices.empty() && font) {
        firstChoiceButton = std::make_unique<CTextButton>(view->choices[0].text, font, 0);
        firstChoiceId = ObjectId(kEntityIdType, view->choices[0].number);
        firstChoiceButton->SetPosition(px + GetWidth() - firstChoiceButton->GetWidth(),
                                       py + GetHeight() - firstChoiceButton->GetHeight());
        if (view->choices.size() > 1) {
            secondChoiceButton = std::make_unique<CTextButton>(view->choices[1].text, font, 0);
            secondChoiceId = ObjectId(kEntityIdType, view->choices[1].number);
            secondChoiceButton->SetPosition(px, py + GetHeight() - secondChoiceButton->GetHeight());
        }
    }
}

// id refers to firstChoiceId or secondChoiceId, which ShowEventInfo resets, so the event must be
// sent before the panel is closed.
void CEventWindow::SendChoice(const ObjectId& id) {
    CCountry* country = mainScreen && g_infoWindowScreen.playerCountry
                            ? g_infoWindowScreen.playerCountry(*mainScreen)
                            : nullptr;
    if (country) {
        // The window's own sequence: a click happens on one machine only,
        // and the shared one must stay alike everywhere.
        const uint32_t high = static_cast<uint32_t>(NextRand15(m_randomState));
        const uint32_t low = static_cast<uint32_t>(NextRand15(m_randomState));
        // Two 15-bit draws make one 30-bit number: high 2 and low 5 give 2 * 32768 + 5 = 65541.
        country->SendExecuteEvent(id, high << 15 | low);
    }
    ShowEventInfo(nullptr);
}

int CEventWindow::HandleEvent(COVEvent& event) {
    int answer = 0;
    if (descriptionArea) {
        answer = descriptionArea->HandleEvent(event);
        if (!answer && secondChoiceButton) {
            answer = secondChoiceButton->HandleEvent(event);
            // SendChoice destroys this button through ShowEventInfo, so clicked needs no reset,
            // and the method must return without touching the buttons again.
            if (secondChoiceButton->clicked) {
                SendChoice(secondChoiceId);
                return answer ? answer : DRAWABLE_TAKEN;
            }
        }
        if (!answer && firstChoiceButton) {
            answer = firstChoiceButton->HandleEvent(event);
            if (firstChoiceButton->clicked) {
                SendChoice(firstChoiceId);
                return answer ? answer : DRAWABLE_TAKEN;
            }
        }
    }
    if (!answer && eventList) {
        answer = eventList->HandleEvent(event);
        // clickedLine is cleared so that the click is handled once. A line that is no link, or an
        // id the hook can't find, closes the panel.
        if (answer == DRAWABLE_TAKEN && eventList->clickedLine) {
            auto* link = dynamic_cast<CTextLink*>(eventList->clickedLine);
            eventList->clickedLine = nullptr;
            EventView view;
            if (link && FindEvent(link->objectId, view))
                ShowEventInfo(&view);
            else
                ShowEventInfo(nullptr);
        }
    }
    if (answer)
        return answer;
    return CInfoWindow::HandleEvent(event);
}

void CEventWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    // The panel goes first, since its text and buttons lie on top of it.
    if (panel)
        panel->Draw(0);
    if (descriptionArea)
        descriptionArea->Draw(0);
    if (secondChoiceButton)
        secondChoiceButton->Draw(0);
    if (firstChoiceButton)
        firstChoiceButton->Draw(0);
    if (eventList)
        eventList->Draw(0);
    if (CFont* font = g_fonts.Get(kFont))
        font->DrawTextCentred(g_textDatabase.GetText("EWTITLE"), x + 96, y + 15, g_screen.get(),
                              colours::kWhitePixel);
}
