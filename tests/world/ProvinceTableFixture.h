/*
 * Builds the province table in memory first and on disk second: SetUp fills rows with default
 * cells, a test edits single cells through Row, Table joins the rows into text, and WriteTable
 * puts that text into db/province.csv for LoadProvinces to read. Changes to rows made after
 * WriteTable have no effect until it runs again. The loader fills global arrays, so ResetAll runs
 * both before and after a test.
 */
#pragma once
// A fixture for the province table tests: a fresh game folder with a goods
// table and a province table of 1473 rows built from default cells that a
// test may change, and a clean province array afterwards.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/TestSupport.h"
#include "world/Areas.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/ProvinceTable.h"

namespace test {

class ProvinceTableTest : public ::testing::Test {
public:
    using Cells = std::array<std::string, 52>; // index = column, 0 unused

    static constexpr const char* kGoodsTable = "goods;price;a;b;value\n"
                                               "NOTHING;0;0;0;0\n"
                                               "GRAI;2;0;0;20\n"
                                               "WINE;5;1;0;50\n"
                                               "CLO;7;0;1;70\n";

    // Also called by hand inside a test to get the default rows and support files back;
    // db/province.csv itself is not written here. The straits file holds just the row -1;-1.
    void SetUp() override {
        ResetAll();
        rows.resize(kProvinceSlots);
        for (int32_t id = 0; id < kProvinceSlots; ++id)
            rows[static_cast<size_t>(id)] = DefaultRow(id);
        dir.WriteFile("db/goods.csv", kGoodsTable);
        dir.WriteFile("db/straits.csv", "-1;-1\n");
    }
    void TearDown() override { ResetAll(); }

    static void ResetAll() {
        for (CProvince& province : g_provinces) {
            province.ResetForGame();
            province.ClearNeighbours();
            province.box = {};
            province.unitPosition = {};
            province.area = province.region = province.continent = 0;
            province.terrain = 0;
        }
        ClearAreaGroups();
        g_goods.Clear();
        g_straitPoints.clear();
    }

    // Columns 24 to 31 stay 0, so positions fall back on the box centre, and the -1 in columns 33,
    // 36, 39 and 42 leaves out the four landscape sprites.
    static Cells DefaultRow(int32_t id) {
        Cells cells;
        cells.fill("0");
        cells[1] = std::to_string(id);
        cells[2] = "P" + cells[1];
        cells[3] = "land";
        cells[4] = "catholic";
        cells[15] = "GRAI";
        cells[20] = "1.5";
        cells[21] = "0.5";
        for (int c = 33; c <= 44; c += 3)
            cells[static_cast<size_t>(c)] = "-1";
        cells[45] = "France";
        cells[46] = "Western Europe";
        cells[47] = "Europe";
        cells[48] = "#N/A";
        return cells;
    }

    // The table text from the rows (the first count of them).
    std::string Table(const std::string& lineEnd = "\n", size_t count = kProvinceSlots) const {
        std::string text = "id;name;...\n";
        for (size_t i = 0; i < count && i < rows.size(); ++i) {
            // Column 51 is followed by the line end instead of a semicolon, and index 0 is skipped
            // because columns count from 1.
            for (int c = 1; c <= 51; ++c)
                text += rows[i][static_cast<size_t>(c)] + (c < 51 ? ";" : lineEnd);
        }
        return text;
    }

    void WriteTable(const std::string& text) { dir.WriteFile("db/province.csv", text); }

    std::string Log() const { return dir.ReadFile("log.txt"); }

    Cells& Row(int32_t id) { return rows[static_cast<size_t>(id)]; }

    ScopedGameDir dir;
    std::vector<Cells> rows;
};

} // namespace test
