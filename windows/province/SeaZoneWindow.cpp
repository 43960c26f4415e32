/*
 * Shows the selected sea zone by choosing one of three background pictures from its ice, winter
 * and storm state. WeatherOf decides the state, BackgroundOf and WordOf turn it into a picture
 * name and a text key, and LoadWeather swaps the picture. Show, Draw and the monthly timer event
 * go through LoadWeather. No zone is remembered: each call reads the global selection again.
 */
#include "windows/province/SeaZoneWindow.h"

#include <string>

#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "world/MapView.h"
#include "world/Province.h"

namespace {

constexpr char kClear[] = "gfx\\interface\\sziw_good.bmp";
constexpr char kStormy[] = "gfx\\interface\\sziw_bad.bmp";
constexpr char kIcy[] = "gfx\\interface\\iw_seaice.bmp";
constexpr char kStorm[] = "gfx\\interface\\storm.bmp";

} // namespace

CSeaZoneWindow::CSeaZoneWindow(CMainScreen* screen)
    : CInfoWindow(screen, kClear), stormPicture(std::make_unique<CSprite>(kStorm)) {
    stormPicture->SetFrameCount(3);
    stormPicture->speed = 15;
}

CSeaZoneWindow::~CSeaZoneWindow() = default;

CSeaZoneWindow::Weather CSeaZoneWindow::WeatherOf(const CProvince& zone) {
    // Ice is tested first, so a frozen zone with a storm in winter counts as Icy; Draw still lays
    // the storm over it because it tests zone->storm itself.
    if (zone.iceZone != 0 && zone.IsWinter())
        return Weather::Icy;
    if (zone.storm)
        return Weather::Stormy;
    return Weather::Clear;
}

const char* CSeaZoneWindow::BackgroundOf(Weather weather) {
    switch (weather) {
    case Weather::Icy:
        return kIcy;
    case Weather::Stormy:
        return kStormy;
    default:
        return kClear;
    }
}

const char* CSeaZoneWindow::WordOf(Weather weather) {
    switch (weather) {
    case Weather::Icy:
        return "SEA_ICEY";
    case Weather::Stormy:
        return "SEA_STORMY";
    default:
        return "SEA_CLEAR";
    }
}

CProvince* CSeaZoneWindow::GetShownZone() const {
    if (g_selectedProvince < 1 || g_selectedProvince > kLastProvinceId)
        return nullptr;
    return GetProvince(g_selectedProvince);
}

void CSeaZoneWindow::LoadWeather() {
    const CProvince* zone = GetShownZone();
    const std::string background = BackgroundOf(zone ? WeatherOf(*zone) : Weather::Clear);
    // Loading only when the name differs matters because this runs at every draw.
    if (GetImageName() != background)
        Load(background);
}

void CSeaZoneWindow::Show() {
    LoadWeather();
}

int CSeaZoneWindow::HandleEvent(COVEvent& event) {
    if (event.GetType() == EVT_TIMER_MONTH)
        LoadWeather();
    stormPicture->HandleEvent(event);
    return CInfoWindow::HandleEvent(event);
}

void CSeaZoneWindow::Draw(int32_t param) {
    // The weather may have changed since the last draw.
    LoadWeather();
    CInfoWindow::Draw(param);
    const CProvince* zone = GetShownZone();
    if (!zone)
        return;
    if (zone->storm) {
        // Centred and then shifted 4 to the right: a window 200 wide and a picture 60 wide give x
        // + 74.
        stormPicture->SetPosition(x + GetWidth() / 2 - stormPicture->GetWidth() / 2 + 4, y);
        stormPicture->Draw(param);
    }
    if (mainScreen && g_infoWindowScreen.setStatusText)
        g_infoWindowScreen.setStatusText(*mainScreen, zone->displayName.c_str(),
                                         g_textDatabase.GetText(WordOf(WeatherOf(*zone))));
}
