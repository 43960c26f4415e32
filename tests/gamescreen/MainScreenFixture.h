#pragma once
// The demo scenario started in the process with the player's main game
// screen, on the harness's memory screen: the map tables loaded, the view
// centred on the player's capital, input handed to the screen as the game
// frame's panel layer does, whole frames drawn through the display list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/Keywords.h"
#include "engine/DisplayList.h"
#include "engine/GameTimer.h"
#include "gamescreen/MainScreen.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Scheduler.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/DirtySpans.h"
#include "ui/WindowFrame.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/PopupWindow.h"
#include "windows/economy/GoodsWindow.h"
#include "windows/map/MapMenu.h"
#include "world/Fortress.h"
#include "world/Globals.h"
#include "world/Map.h"
#include "world/MapModes.h"
#include "world/MapView.h"
#include "world/Province.h"
#include "world/Scenario.h"
#include "world/Settlement.h"
#include "world/map/MapSprite.h"

namespace screentest {

// The demo scenario's provinces.
constexpr int32_t kCapital = 281;     // Avaris, the player's capital (a port)
constexpr int32_t kOwnProvince = 282; // Dunmere
constexpr int32_t kForeign = 284;     // Brenmark, another country's
constexpr int32_t kFleetSeaZone = 1247;

class MainScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildKeywordIndex();
        SetCountryTagSource(FindCountryTagOfNumber);
        g_countryController.fill(0);
        g_gameType = 0;
        g_scheduler.Clear();
        g_displayList = &m_displayList;
        // The popups go to the fixture's list; the host the process had
        // (the game frame's, where it is linked) comes back afterwards.
        m_savedHost = g_popupHost;
        g_popupHost.addPopup = [](CPopupWindow* window) { Popups().push_back(window); };
        g_popupHost.removePopup = [](CPopupWindow* window) { std::erase(Popups(), window); };
        CreateDirtySpans();
        g_windowFrame16 = new CWindowFrame(16);
        g_windowFrame8 = new CWindowFrame(8);
        g_globals.Init();
        m_map = std::make_unique<CMap>();
        g_map = m_map.get();
        ASSERT_TRUE(m_map->Load());
        m_player = static_cast<uint32_t>(FindCountryByTag("ENG"));
        g_countryController[m_player] = 1;
        // The scenario starts as the game starts one: the map sprites'
        // definitions, read after the game's data, are there first (read
        // once a program, as the game keeps them from one game to the
        // next), so the settlements' symbols have their pictures from the
        // start.
        if (!g_spriteDefinitions)
            LoadSpriteDefinitions();
        BeforeScenario();
        g_scenario = std::make_unique<CScenario>(ScenarioFile(), 7);
        ASSERT_EQ(g_gameStarted, 1);
        ASSERT_NE(g_mainScreen, nullptr);
        screen = g_mainScreen;
        g_mapModeFlags = kMapModeFlagWords[1];
        g_mapMode = 1;
        g_selectedProvince = 0;
        CentreOn(kCapital);
        harness.SetTarget([](COVEvent& event) { return g_mainScreen->HandleMessage(event); });
        harness.Step(1);
    }

    void TearDown() override {
        g_scenario.reset();
        g_globals.Shutdown();
        FreeMapData();
        g_map = nullptr;
        m_map.reset();
        // Boxes the screen opened and nothing closed.
        for (CPopupWindow* window : std::vector<CPopupWindow*>(Popups()))
            delete window;
        Popups().clear();
        g_popupHost = m_savedHost;
        g_displayList = nullptr;
        delete g_windowFrame16;
        delete g_windowFrame8;
        g_windowFrame16 = g_windowFrame8 = nullptr;
        FreeDirtySpans();
        g_scheduler.Clear();
        g_countryController.fill(0);
        SetCountryTagSource(nullptr);
    }

    // The scenario started, played as ENG (the window scenario's fixture
    // starts its own).
    virtual const char* ScenarioFile() const { return "scenarios\\amber_coast.ovg"; }
    // Just before the scenario starts, the player's country set: a network
    // game's fixture joins its session here.
    virtual void BeforeScenario() {}

    static std::vector<CPopupWindow*>& Popups() {
        static std::vector<CPopupWindow*> popups;
        return popups;
    }

    static void CentreOn(int32_t province) {
        MapPoint centre;
        GetProvinceCentre(centre, province);
        SetViewCentre(centre.x, centre.y);
    }

    // The screen point of a map point.
    static MapPoint OnScreen(MapPoint at) {
        MapPoint out;
        WorldToScreen(out, at.x, at.y);
        return out;
    }
    static MapPoint ProvinceOnScreen(int32_t province) {
        MapPoint centre;
        GetProvinceCentre(centre, province);
        return OnScreen(centre);
    }
    static MapPoint UnitOnScreen(CUnit& unit) {
        unit.GetFigure();
        unit.SetMapPlacement(unit.GetMapPlacement());
        return OnScreen(unit.GetFigurePosition());
    }

    // A unit of another country standing in the province (an army when
    // asked); null when none. The province is seen as the game's start
    // shaded it.
    CUnit* ForeignUnitIn(int32_t province, bool armyOnly = false) const {
        CUnit* found = nullptr;
        CUnitList there;
        CollectProvinceUnits(province, there);
        for (CUnit* unit : there.Items())
            if (unit->GetOwner() != screen && (!armyOnly || unit->IsArmy()))
                found = unit;
        there.RemoveAll();
        return found;
    }

    // The first land the player knows that nobody owns; 0 when none.
    int32_t UnownedKnownLand() const {
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince& province = g_provinces[static_cast<size_t>(id)];
            if (!province.IsSea() && province.terrain != 8 && !province.GetOwner() &&
                province.discoveredBy[m_player])
                return id;
        }
        return 0;
    }

    // The fleet lies in the capital's port while this lives.
    class InCapitalPort {
    public:
        explicit InCapitalPort(CUnit& fleet)
            : m_fleet(fleet), m_port(g_provinces[kCapital].GetPort()), m_sea(fleet.GetLocation()) {
            fleet.SetLocation(kCapital);
            if (m_port)
                m_port->AddUnit(&fleet);
        }
        ~InCapitalPort() {
            if (m_port)
                m_port->RemoveUnit(&m_fleet);
            m_fleet.SetLocation(m_sea);
        }
        InCapitalPort(const InCapitalPort&) = delete;
        InCapitalPort& operator=(const InCapitalPort&) = delete;

    private:
        CUnit& m_fleet;
        CPort* m_port;
        int32_t m_sea;
    };

    // A point of the capital's sea zone on the picture of the capital's
    // port, the picture shown; {0, 0} when the picture reaches into no sea.
    MapPoint PortPictureFromTheSea() {
        CMapSprite definitions; // loads the map pictures' definitions
        CProvince& avaris = g_provinces[kCapital];
        CPort* port = avaris.GetPort();
        if (!port)
            return {};
        port->UpdateState();
        const_cast<CSettlementSymbol&>(port->GetSymbol()).Show();
        if (!port->GetSymbol().GetSprite())
            return {};
        const MapPoint symbol = OnScreen(port->GetSymbol().GetPosition());
        for (int32_t dy = -20; dy <= 20; ++dy)
            for (int32_t dx = -20; dx <= 20; ++dx) {
                const MapPoint world = ScreenToWorld(symbol.x + dx, symbol.y + dy);
                if (ProvinceAtMapPoint(world.x, world.y) == kFleetSeaZone &&
                    screen->PickAt(symbol.x + dx, symbol.y + dy) == PICK_PORT)
                    return {symbol.x + dx, symbol.y + dy};
            }
        return {};
    }

    // A point of the province near its centre but off its goods picture;
    // {-1, -1} when none.
    MapPoint OffGoodsPicture(int32_t province) const {
        const MapPoint centre = ProvinceOnScreen(province);
        for (int32_t d = 4; d < 80; d += 2)
            for (const MapPoint p :
                 {MapPoint{centre.x + d, centre.y}, MapPoint{centre.x - d, centre.y},
                  MapPoint{centre.x, centre.y + d}, MapPoint{centre.x, centre.y - d}})
                if (screen->PickProvinceAt(p.x, p.y) != PICK_NOTHING &&
                    screen->pickedProvince == province &&
                    !IsOnGoodsPicture(screen->MapGoodsPictures(), province, p.x, p.y))
                    return p;
        return {-1, -1};
    }

    // The player's units of a kind, in list order.
    std::vector<CUnit*> OwnUnits(bool fleets) const {
        std::vector<CUnit*> out;
        screen->m_units.ForEach([&](CUnit* unit) {
            if (unit->IsFleet() == fleets)
                out.push_back(unit);
        });
        return out;
    }

    // A new army of the player's standing in the province, its figure
    // placed.
    CLandUnit* AddArmy(int32_t province, float infantry) {
        auto* army = new CLandUnit(screen);
        army->AssignNewId();
        army->SetStrength(2, infantry);
        army->SetLocation(province);
        screen->AddUnit(army);
        army->PlaceAtLocation();
        army->GetFigure();
        army->SetMapPlacement(army->GetMapPlacement());
        return army;
    }

    // Input goes as the game frame hands it: to the open map command menu
    // first, then to the screen.
    void RouteInputThroughTheMenu() {
        harness.SetTarget([](COVEvent& event) {
            const int answer = g_mainScreen->DispatchToMapMenu(event);
            return answer != EVENT_NOT_HANDLED ? answer : g_mainScreen->HandleMessage(event);
        });
    }

    void RightClick(MapPoint at) {
        harness.PointAt(at.x, at.y);
        CInputEvent click(EVT_MOUSERBUP, ObjectId(), 0, 0, at.x, at.y);
        harness.Send(click);
    }

    // Clicks the open menu's entry of the command, as the player does; false
    // when the menu has no such entry or it is disabled.
    bool ChooseEntry(int32_t command) {
        CMapMenu* menu = screen->GetMapMenu();
        if (!menu || !menu->GetFrame()) {
            ADD_FAILURE() << "no menu open";
            return false;
        }
        int32_t top = 0;
        for (size_t i = 0; i < menu->GetLineCount(); ++i) {
            const CTextItem* line = menu->GetLine(i);
            const auto* entry = dynamic_cast<const CMapMenuItem*>(line);
            if (entry && entry->commandId == command) {
                if (!entry->enabled) {
                    ADD_FAILURE() << "the entry of command " << command << " is disabled";
                    return false;
                }
                // At the row's right end, where a short entry's words
                // have ended.
                const CMapMenuFrame* frame = menu->GetFrame();
                harness.Click(frame->x + 10 + menu->width - 3,
                              frame->y + 12 + top + line->GetHeight() / 2);
                return true;
            }
            top += line->GetHeight();
        }
        return false;
    }

    // The menu a right click on the player's unit opens, opened at a free
    // point of the map.
    void OpenUnitMenu(CUnit* unit) {
        harness.PointAt(500, 300);
        screen->pickedUnit = unit;
        std::unique_ptr<CMapMenu> menu = screen->MakePickMenu(PICK_OWN_UNIT);
        ASSERT_NE(menu, nullptr);
        menu->Open();
        screen->SetMapMenu(std::move(menu));
    }

    // The move orders queued for sending, in order.
    std::vector<uitest::RecordedMessage> MoveOrders() const {
        std::vector<uitest::RecordedMessage> out;
        for (const uitest::RecordedMessage& message : harness.Sent())
            if (message.type == EVT_UNITMOVE_ADD_DEST)
                out.push_back(message);
        return out;
    }

    uitest::ScreenHarness harness;
    CMainScreen* screen = nullptr;
    uint32_t m_player = 0;
    // The scenario started (a fixture of another demo scenario sets it in
    // its constructor; the province constants above are the Amber Coast's).
    const char* scenarioFile = "scenarios\\amber_coast.ovg";

private:
    PopupHostHooks m_savedHost;
    CDisplayList m_displayList;
    std::unique_ptr<CMap> m_map;
};

} // namespace screentest
