#pragma once
// The common base of the army and navy windows: the units the player has
// selected, in three views.
//   view 0, one unit: its detail panel and a strip of up to three further
//     units standing where it stands;
//   view 1, a group: the panel with the group's totals and a title;
//   view 2, reorganisation: two panels, the top and the bottom unit, with
//     three pairs of arrows that move strength of one kind between them.
// It acts through the main screen's interface buttons 12 (split), 13
// (detachment), 14 (new unit), 15 (reorganise), 16 (disband) and 20 (merge),
// its own arrows and buttons, and the unit requests of the host.
//
// What the unit and recruitment windows ask of the main game screen above
// them goes through g_unitWindowScreen, which the screen fills at start-up.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ObjectId.h"
#include "windows/base/InfoWindow.h"
#include "windows/military/UnitStripItem.h"
#include "windows/units/UnitInfoPanel.h"

class CButton;
class CCountry;
class CInterfaceButtonTable;
class CTextButton;
class CUnit;
class CUnitList;

// The main game screen's part in the unit and recruitment windows. A null
// entry answers as a game without a screen: nothing, null or 0.
struct UnitWindowScreenHooks {
    // The player's country (the screen itself).
    CCountry* (*country)(CMainScreen& screen) = nullptr;
    // The selected units and the screen's "fleets selected" flag.
    CUnitList* (*selection)(CMainScreen& screen) = nullptr;
    void (*setNaval)(CMainScreen& screen, bool naval) = nullptr;
    // The screen's interface buttons.
    CInterfaceButtonTable* (*buttons)(CMainScreen& screen) = nullptr;
    // The id of the window the sidebar shows.
    int32_t (*activeWindow)(CMainScreen& screen) = nullptr;
    void (*showInfoWindow)(CMainScreen& screen, int32_t id) = nullptr;
    // The window that fits the first selected unit (army, navy, battle,
    // siege) or the empty panel.
    void (*showUnitWindow)(CMainScreen& screen) = nullptr;
    void (*setStatusText)(CMainScreen& screen, const char* title, const char* text) = nullptr;
    // The unit kept as the screen's current selection, null for none.
    CUnit* (*selectedUnit)(CMainScreen& screen) = nullptr;
    void (*setSelectedUnit)(CMainScreen& screen, const CUnit* unit) = nullptr;
    // The screen's own selection of a unit (the selection rules).
    void (*selectUnit)(CMainScreen& screen, CUnit* unit) = nullptr;
    // The units the screen's commands act on (the windows show the
    // selection).
    void (*setCommandUnits)(CMainScreen& screen, CUnitList* units) = nullptr;
    // A command chosen in the map's command menu: the units of the place
    // right-clicked become the selection (nothing for a command given
    // otherwise).
    void (*selectMenuUnits)(CMainScreen& screen) = nullptr;
    // The province the screen's confirmations act on.
    void (*setCommandProvince)(CMainScreen& screen, int32_t province) = nullptr;
    // Opens the confirmation of the kind (3 disband, 8 barracks, 9
    // shipyard).
    void (*confirm)(CMainScreen& screen, int32_t kind) = nullptr;
};

// Constant-initialised (all null) before any registration runs.
extern constinit UnitWindowScreenHooks g_unitWindowScreen;

// Through the hook above: the units of the place right-clicked become the
// selection when the command comes from the map's command menu.
void SelectMenuUnits(CMainScreen* screen);

// The units that share the unit's place: the cargo of the fleet that
// carries an army aboard, else the armies (fleets) of its province, in the
// owners' list order.
std::vector<CUnit*> UnitsSharingPlace(const CUnit& unit);

class CUnitWindow : public CInfoWindow {
public:
    enum ViewMode : int32_t { VIEW_SINGLE = 0, VIEW_GROUP = 1, VIEW_REORGANISE = 2 };
    static constexpr int32_t kStripItems = 3;
    static constexpr int32_t kButtonRow = 319;
    static constexpr int32_t kStripY = 276;
    // The interface buttons the window answers.
    static constexpr std::array<int32_t, 6> kCommandButtons = {12, 14, 13, 15, 16, 20};

    CUnitWindow(CMainScreen* screen, const std::string& background);
    ~CUnitWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;
    // The empty units where the first selected unit stands merge into the
    // largest of the player's units of their kind there, or are disbanded.
    void Hide() override;
    const char* GetRolloverInfo(int32_t x, int32_t y) override;
    const char* GetRolloverDescription(int32_t x, int32_t y) override;
    void OnCommand(int32_t id) override;

    // Filled by the army and navy windows: the column pictures, the move of
    // strength between two units (steps of the column's unit), the column's
    // rollover text (null for another column).
    virtual void OnShow() {}
    virtual void TransferStrength(CUnit& from, CUnit& to, int32_t steps, int32_t column) {
        (void)from, (void)to, (void)steps, (void)column;
    }
    virtual const char* GetColumnRollover(int32_t column) = 0;

    void SetTopUnit(CUnit* unit);
    void SetBottomUnit(CUnit* unit);
    // The next (previous) unit of the unit's place after (before) it that
    // is the player's and shown in neither panel; null at the end.
    CUnit* NextStripUnit(const CUnit* unit) const;
    CUnit* PrevStripUnit(const CUnit* unit) const;
    void FillUnitStrip();

    int32_t GetViewMode() const { return viewMode; }
    CUnitInfoPanel* GetTopPanel() const { return topPanel.get(); }
    CUnitInfoPanel* GetBottomPanel() const { return bottomPanel.get(); }
    const CUnitStripItem& GetStripItem(int32_t index) const {
        return strip[static_cast<size_t>(index)];
    }

    std::array<CUnitStripItem, kStripItems> strip;
    std::unique_ptr<CUnitInfoPanel> topPanel;
    std::unique_ptr<CUnitInfoPanel> bottomPanel;
    std::array<std::unique_ptr<CSprite>, 3> columnSprites;
    std::array<std::unique_ptr<CButton>, 3> upArrows;
    std::array<std::unique_ptr<CButton>, 3> downArrows;
    std::unique_ptr<CTextButton> backButton;
    std::unique_ptr<CButton> stripLeft;
    std::unique_ptr<CButton> stripRight;
    std::unique_ptr<CButton> topLeft;
    std::unique_ptr<CButton> topRight;
    std::unique_ptr<CButton> bottomLeft;
    std::unique_ptr<CButton> bottomRight;
    int32_t viewMode = VIEW_SINGLE;
    ObjectId stripFirst;

protected:
    // The screen's parts; null without a screen.
    CCountry* Player() const;
    CUnitList* Selection() const;
    CInterfaceButtonTable* Buttons() const;
    int32_t ActiveWindow() const;
    void ShowWindow(int32_t id) const;
    void ShowUnitWindow() const;
    void SetStatus(const std::string& title, const std::string& text) const;
    CUnit* SelectedUnit() const;
    CUnit* FirstSelected() const;
    // Routes the interface button's clicks to this window.
    void Listen(int32_t id);
    // Centres the interface button at x + offset, y + the row; enabled or
    // disabled as told.
    void PlaceButton(int32_t id, int32_t offset, int32_t row, bool enabled);
    void EnableButton(int32_t id, bool enabled);
    void HideButton(int32_t id);
    bool ButtonEnabled(int32_t id) const;

private:
    int HandleSingleView(COVEvent& event);
    int HandleReorganiseView(COVEvent& event);
    int HandleStrip(COVEvent& event);
    void PlaceViewButtons();
    void NewUnit();
    // The new unit asked for, once it stands: the bottom unit of a
    // reorganisation while the window still shows the unit it was made
    // beside. A guest's comes back from the host some frames later.
    void TakeNewUnit();
    void Merge();
    CUnit* StepFrom(const CUnit* unit, bool forward) const;
    CUnit* TopUnit() const;
    CUnit* BottomUnit() const;
    bool IsPlayers(const CUnit& unit) const;

    std::string m_rollover;
    // The id the last New unit drew, null once it stands, and the top
    // unit it was made beside.
    ObjectId m_newUnit;
    ObjectId m_newUnitBeside;
    // Set while the empty units are removed: a window shown meanwhile does
    // not start it again.
    static bool s_removingEmptyUnits;
};
