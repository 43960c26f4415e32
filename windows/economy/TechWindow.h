#pragma once
// The land and naval technology windows: the track's level and description,
// its shock, morale and fire ratings, the money invested against the next
// level's cost, the units the country keeps, and a maintenance slider with
// the monthly upkeep at its setting. The chosen maintenance goes to the
// game each time the window is put away.
#include <memory>
#include <string>

#include "windows/base/InfoWindow.h"

class CSlider;
class CTextArea;
class CTextButton;
class Technology;

class CTechWindow : public CInfoWindow {
public:
    struct Ratings {
        float shock = 0.0f;
        float morale = 0.0f;
        float fire = 0.0f;
    };

    explicit CTechWindow(CMainScreen* screen);
    ~CTechWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    // Places the close button and the slider.
    void Show() override;

    // The player's country, null without one.
    CCountry* Player() const;
    // The upkeep a month at the slider's setting.
    float UpkeepPreview() const;
    // "(invested$ / cost$)" while the track has a further level, else "---".
    std::string ResearchLine() const;

    std::unique_ptr<CTextButton> closeButton;
    std::unique_ptr<CSlider> slider;
    std::unique_ptr<CTextArea> description;

protected:
    // What the land and naval windows differ in.
    virtual bool IsNaval() const = 0;
    virtual Ratings RatingsOf(const CCountry& country) const = 0;

    // The track, the maintenance and the units of the window's arm.
    Technology& Track(CCountry& country) const;
    float Maintenance(const CCountry& country) const;
    // Shows the panel and sets the slider from the country (or keeps the
    // value the player sent while the game has not answered yet).
    void ShowTrack();
    // Sends the maintenance request with the slider's value for this arm.
    void SendMaintenance();

private:
    void BuildPanel(const std::string& levelName, const std::string& text, const Ratings& ratings);

    // The slider's value last sent and the country's maintenance when it
    // was sent: while the country still shows that old value, the request
    // is under way and the sent value stays the working one.
    bool m_sent = false;
    float m_sentValue = 1.0f;
    float m_maintenanceWhenSent = 1.0f;
};

class CLandTechWindow : public CTechWindow {
public:
    using CTechWindow::CTechWindow;
    void Draw(int32_t param) override;
    void Show() override;
    void Hide() override;
    Ratings RatingsOf(const CCountry& country) const override;

protected:
    bool IsNaval() const override { return false; }
};

class CNavalTechWindow : public CTechWindow {
public:
    using CTechWindow::CTechWindow;
    void Draw(int32_t param) override;
    void Show() override;
    void Hide() override;
    Ratings RatingsOf(const CCountry& country) const override;

protected:
    bool IsNaval() const override { return true; }
};
