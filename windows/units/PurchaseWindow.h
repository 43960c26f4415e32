#pragma once
// The recruitment windows, opened from the province window: the army
// window (window 11) raises an army, the navy window (window 12) a fleet in
// the province the province window shows. Three columns, one per kind, each
// with a picture and two arrows; the rows of what is available, the prices,
// what is ordered and the total; OK, CANCEL and the button that builds the
// province's barracks (shipyard).
//
// The order being composed is a unit of the game's own kind, made when the
// window is shown and owned by the window; the arrows change its strengths,
// its own rules give its cost and size. OK sends the build request and goes
// back to the province window; CANCEL goes back without sending anything.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "windows/base/InfoWindow.h"

class CButton;
class CCountry;
class CTextButton;
class CUnit;

class CPurchaseWindow : public CInfoWindow {
public:
    static constexpr int32_t kCommandOk = 10;
    static constexpr int32_t kCommandCancel = 11;
    static constexpr int32_t kProvinceWindow = 9;

    CPurchaseWindow(CMainScreen* screen, const std::string& background, bool naval);
    ~CPurchaseWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;
    // The order being composed.
    bool HoldsPlayersChoice() const override { return true; }
    void OnCommand(int32_t id) override;
    const char* GetRolloverInfo(int32_t x, int32_t y) override;
    const char* GetRolloverDescription(int32_t x, int32_t y) override;

    // One step more (fewer) of the column's kind: 1000 men, 10 guns, 1
    // ship; more only while the country may raise it there, never below 0.
    void Increase(int32_t count, int32_t column);
    void Decrease(int32_t count, int32_t column);
    // The order's strength of the column, counted whole.
    int32_t Ordered(int32_t column) const;
    // The order's cost and size (0: nothing ordered).
    int32_t OrderCost() const;
    bool IsOrderEmpty() const;
    // The column may take one more step in the order's province.
    bool MayIncrease(int32_t column) const;
    const CUnit* GetOrder() const { return order.get(); }
    bool IsNaval() const { return m_naval; }

    std::array<std::unique_ptr<CSprite>, 3> typePictures;
    std::array<std::unique_ptr<CButton>, 3> upButtons;
    std::array<std::unique_ptr<CButton>, 3> downButtons;
    std::unique_ptr<CTextButton> okButton;
    std::unique_ptr<CTextButton> cancelButton;
    std::unique_ptr<CTextButton> buildButton;
    std::array<int32_t, 3> columnCentres{};

protected:
    CCountry* Player() const;
    int32_t Province() const;
    void LoadTypeImages();
    void DrawAvailable(int32_t row);
    void DrawPrices(int32_t row);
    void DrawOrdered(int32_t row);
    void DrawTotal(int32_t row);
    // The order's strength index of a column.
    int32_t StrengthIndex(int32_t column) const;
    int32_t Step(int32_t column) const;
    void DropOrder();
    // The build button, OK and CANCEL in their places.
    void PlaceTextButtons();

    std::unique_ptr<CUnit> order;

private:
    bool m_naval;
    std::string m_tooltip;
};

class CPurchaseArmyWindow : public CPurchaseWindow {
public:
    explicit CPurchaseArmyWindow(CMainScreen* screen);
};

class CPurchaseNavyWindow : public CPurchaseWindow {
public:
    explicit CPurchaseNavyWindow(CMainScreen* screen);
};
