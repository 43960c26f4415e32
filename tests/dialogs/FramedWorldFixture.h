#pragma once
// The demo world's map and globals loaded with the real game frame, ENG the
// player's country: the ground a test starts a scenario on with its main
// game screen inside the frame. Everything is put back at the end.
#include <gtest/gtest.h>

#include <memory>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/Keywords.h"
#include "dialogs/frame/GameFrame.h"
#include "engine/DisplayList.h"
#include "net/Scheduler.h"
#include "tests/dialogs/ScenarioDialogs.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/DirtySpans.h"
#include "ui/WindowFrame.h"
#include "world/Globals.h"
#include "world/Map.h"
#include "world/MapModes.h"
#include "world/Scenario.h"

namespace dialogstest {

class FramedWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildKeywordIndex();
        SetCountryTagSource(FindCountryTagOfNumber);
        g_countryController.fill(0);
        g_gameType = 0;
        g_scheduler.Clear();
        g_displayList = &m_displayList;
        CreateDirtySpans();
        g_windowFrame16 = new CWindowFrame(16);
        g_windowFrame8 = new CWindowFrame(8);
        g_globals.Init();
        m_map = std::make_unique<CMap>();
        g_map = m_map.get();
        ASSERT_TRUE(m_map->Load());
        m_player = static_cast<uint32_t>(FindCountryByTag("ENG"));
        g_countryController[m_player] = 1;
        m_frame = std::make_unique<CGameFrame>();
        g_gameFrame = m_frame.get();
    }

    void TearDown() override {
        g_scenario.reset();
        test::FreeScenarioDialogs();
        g_gameFrame = nullptr;
        m_frame.reset();
        g_globals.Shutdown();
        FreeMapData();
        g_map = nullptr;
        m_map.reset();
        g_displayList = nullptr;
        delete g_windowFrame16;
        delete g_windowFrame8;
        g_windowFrame16 = g_windowFrame8 = nullptr;
        FreeDirtySpans();
        g_scheduler.Clear();
        g_countryController.fill(0);
        SetCountryTagSource(nullptr);
    }

    uitest::ScreenHarness harness;
    uint32_t m_player = 0;
    std::unique_ptr<CGameFrame> m_frame;

private:
    CDisplayList m_displayList;
    std::unique_ptr<CMap> m_map;
};

} // namespace dialogstest
