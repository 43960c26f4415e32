#pragma once
// The loans window: the player sets the amount, the yearly interest and the
// length of a loan his country offers to the country the diplomacy window
// shows, and sends the offer with the screen's interface button 56. Each
// opening starts again from the same values; BACK sends nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "country/economy/Loan.h"
#include "windows/base/InfoWindow.h"

class CButton;
class CCountry;
class CTextButton;

class CLoansWindow : public CInfoWindow {
public:
    // The values by index.
    static constexpr size_t kAmount = 0;
    static constexpr size_t kInterest = 1;
    static constexpr size_t kLength = 2;
    // The screen's interface button that sends the offer.
    static constexpr int32_t kOfferButton = 56;
    static constexpr int32_t kStartAmount = 100;
    static constexpr int32_t kStartInterest = 10;
    static constexpr int32_t kStartLength = 36;

    explicit CLoansWindow(CMainScreen* screen);
    ~CLoansWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;
    // The loan's amount, interest and length being composed.
    bool HoldsPlayersChoice() const override { return true; }
    void OnCommand(int32_t id) override;

    // The texts of the three values as the window shows them.
    static std::string AmountText(int32_t amount);
    static std::string InterestText(int32_t interest);
    static std::string LengthText(int32_t months);
    // The frames of the amount's and the interest's gauges and of the
    // hourglass, each within its picture's frames.
    static int32_t AmountFrame(int32_t amount);
    static int32_t InterestFrame(int32_t interest);
    static int32_t LengthFrame(int32_t months);

    std::unique_ptr<CTextButton> backButton;
    std::array<std::unique_ptr<CButton>, 3> upButtons;
    std::array<std::unique_ptr<CButton>, 3> downButtons;
    std::array<int32_t, 3> values{kStartAmount, kStartInterest, kStartLength};
    std::array<int32_t, 3> maxima{0, kMostOfferedInterest, kLongestOfferedMonths};
    std::array<int32_t, 3> steps{10, 1, 1};
    std::unique_ptr<CSprite> hourglass;
    std::unique_ptr<CSprite> gauge;

private:
    CCountry* Player() const;
    // The addressee: an existing country other than the player's, else null.
    CCountry* Addressee() const;
    CInterfaceButton* OfferButton() const;
    // Back to the diplomacy window, or to the empty panel when the window
    // was opened from a map command menu.
    void Leave();
    void Clamp();
};
