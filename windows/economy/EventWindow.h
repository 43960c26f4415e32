#pragma once
// The event window (id 20): the player's country's events as lines; a
// click on a line opens the event's panel beside the window with its name,
// its description and a button for each of its first two choices. A choice
// button asks for that choice to be carried out ("_COVEVT_EXECUTE_EVENT_").
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ObjectId.h"
#include "engine/Sprite.h"
#include "windows/base/InfoWindow.h"

class CTextArea;
class CTextButton;

// What the window shows of one event.
struct EventChoice {
    std::string text;
    uint32_t number = 0; // sent as the event {7, number}
};
struct EventView {
    bool answered = false;
    std::string name;
    std::string description;
    std::vector<EventChoice> choices;
};

// What the window asks of the events above it (dialogs fill it): the event
// of the id; false when there is none. Null: no event is found.
struct EventWindowHooks {
    bool (*findEvent)(const ObjectId& id, EventView& view) = nullptr;
};
extern constinit EventWindowHooks g_eventWindowEvents;

class CEventWindow : public CInfoWindow {
public:
    explicit CEventWindow(CMainScreen* screen);
    ~CEventWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    // Empties the panel and lists the country's answered events again.
    void Show() override;

    // The panel of the event of the id (none: the panel closes).
    void ShowEventInfo(const EventView* view);

    std::unique_ptr<CTextArea> eventList;
    std::unique_ptr<CTextArea> descriptionArea;
    std::unique_ptr<CTextButton> secondChoiceButton;
    std::unique_ptr<CTextButton> firstChoiceButton;
    ObjectId secondChoiceId;
    ObjectId firstChoiceId;
    // The panel beside the window: its picture with the event's name.
    std::unique_ptr<CSprite> panel;

private:
    // Sends the choice and closes the panel, so a second click sends
    // nothing.
    void SendChoice(const ObjectId& id);
    uint32_t m_randomState = 1;
};
