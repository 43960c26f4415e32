#pragma once
// The generated demo world in a scratch game folder, ready for a scenario
// to be started in it (g_scenario); torn down in order after the test,
// the province table left clean.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "country/core/Country.h"
#include "data/Keywords.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "net/Scheduler.h"
#include "tests/DemoGameState.h"
#include "tests/TestSupport.h"
#include "world/Globals.h"
#include "world/MapTables.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace test {

class DemoWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildKeywordIndex();
        CopyDemoWorld(m_dir.Path());
        std::filesystem::create_directories(m_dir.Path() / "map");
        std::filesystem::copy_file(DemoWorldDir() / "map" / "adjacent.tbl",
                                   m_dir.Path() / "map" / "adjacent.tbl");
        ASSERT_TRUE(LoadAdjacency(kAdjacencyFile));
        BeginDemoGame();
    }

    void TearDown() override {
        EndDemoGame(g_scenario);
        // The started world's marks (its discoveries, owners, goods) stay
        // in the province table after the game: the tests that follow in
        // this program build their own small worlds on a clean one.
        for (CProvince& province : g_provinces) {
            province.ClearNeighbours();
            province.ResetForGame();
        }
    }

    ScopedGameDir m_dir;
    BoxRecorder m_boxes;
};

} // namespace test
