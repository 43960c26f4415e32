#pragma once
// The window of a sea zone: the sea in its weather (clear, icy or stormy)
// with a storm drawn over a stormy sea, and the zone's name and weather
// word in the screen's status lines. It offers no action; the weather is
// read again at every draw and every month.
#include <memory>

#include "windows/base/InfoWindow.h"

class CProvince;

class CSeaZoneWindow : public CInfoWindow {
public:
    enum class Weather { Clear, Icy, Stormy };

    explicit CSeaZoneWindow(CMainScreen* screen);
    ~CSeaZoneWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;

    // The weather of the sea zone: icy when it freezes and it is winter,
    // else stormy while a storm blows, else clear.
    static Weather WeatherOf(const CProvince& zone);
    static const char* BackgroundOf(Weather weather);
    static const char* WordOf(Weather weather);

    // The sea zone shown (the selected one), null when there is none.
    CProvince* GetShownZone() const;

    std::unique_ptr<CSprite> stormPicture;

private:
    void LoadWeather();
};
