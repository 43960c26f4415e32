#pragma once
// The mission list window: the player's current missions and the missions
// on offer as link lines. A click on a line opens the mission's detail panel
// beside the window (its title, description, deadline and victory points);
// a mission on offer can be accepted there while the country holds fewer
// than three current missions. Closing the window may replace offers
// nobody took.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Date.h"
#include "engine/ObjectId.h"
#include "windows/base/InfoWindow.h"

class CTextArea;
class CTextButton;

// What the window reads of a mission.
struct MissionView {
    int32_t evaluation = 0; // 0 while neither completed nor failed
    int32_t kind = 0;
    // The deadline; a year below 1000 is the duration an offered mission
    // will run from the day it is taken.
    CDate deadline;
    int32_t vpSuccess = 0;
    int32_t vpFailure = 0;
    std::string title;
    std::string description;
};

// The missions are game-dialog objects above the windows; they fill this
// once. A null entry answers "no such mission".
struct MissionWindowHooks {
    bool (*findMission)(const ObjectId& id, MissionView& view) = nullptr;
};
extern constinit MissionWindowHooks g_missionWindow;

class CMissionListWindow : public CInfoWindow {
public:
    explicit CMissionListWindow(CMainScreen* screen);
    ~CMissionListWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    // Rebuilds both lists and closes the detail panel.
    void Show() override;
    // Each offer still open is replaced with a chance of 7 in 100, unless
    // the accept button is held down.
    void Hide() override;

    // Opens the detail panel for the mission of the id; a null id or one
    // that names no mission closes it.
    void ShowMission(const ObjectId& id);
    bool IsPanelOpen() const { return m_detailTitle != nullptr; }
    // The screen point lies on the open detail panel (over the map).
    bool IsOnPanel(int32_t px, int32_t py) const;
    // The deadline line's date as the player reads it ("March 5, 1497"); a
    // duration is counted from today.
    static std::string DeadlineText(const CDate& deadline);

    std::unique_ptr<CTextArea> m_currentList;
    std::unique_ptr<CTextArea> m_availableList;
    std::unique_ptr<CTextArea> m_detailDescription;
    std::unique_ptr<CTextArea> m_detailTitle;
    std::unique_ptr<CTextButton> m_closeButton;
    std::unique_ptr<CTextButton> m_acceptButton;
    std::unique_ptr<CTextButton> m_backButton;
    // The panel beside the window.
    std::unique_ptr<CSprite> m_detailPanel;
    int32_t m_vpSuccess = 0;
    int32_t m_vpFailure = 0;
    CDate m_deadline;

private:
    CCountry* Player() const;
    void ShowWindow(int32_t id);
    // The mission id of the area's remembered link; null for none.
    static ObjectId RememberedId(const CTextArea* area);
    void UpdateAcceptButton();
    // The area takes the event; m_clicked tells whether a line was clicked.
    int HandleList(CTextArea& area, COVEvent& event);
    bool m_clicked = false;
};
