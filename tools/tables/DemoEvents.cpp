// The historical monarch events, "db\historical events monarchs.csv": a
// header, then one row per event of a monarch (by the monarch's number),
// with its delay in months, event number, value, four parameter cells, its
// name and four spare cells.
#include <string>

#include "tools/DemoWorld.h"

namespace {

struct MonarchEventRow {
    int monarch;
    int delay; // months; 0: five days after the accession
    int event;
    int value;
    const char* cells[4];
    const char* name;
};

constexpr MonarchEventRow kRows[] = {
    {1, 0, 10, 2, {"6", "5", "7", "Coronation gifts"}, "The coronation feast"},
    {1, 14, 57, 3, {"5", "", "", ""}, "A learned court"},
    {1, 40, 24, 25, {"FRA", "HAB", "ENG", ""}, "The wedding of three crowns"},
    {2, 6, 50, 0, {"4", "FRA", "", ""}, "A claim pressed"},
    {2, 30, 11, 0, {"", "", "", ""}, "The great plague"},
    {3, 0, 13, 0, {"", "", "", ""}, "A comet over the capital"},
    {3, 120, 7, 0, {"", "", "", ""}, ""},
    // The heir who takes Portugal's throne on the 1492 world's second day:
    // a gift five days after, walls a year and a half later.
    {1492, 0, 13, 0, {"", "", "", ""}, "The coronation gifts of the new king"},
    {1492, 18, 57, 0, {"2", "", "", ""}, "Walls for the harbour"},
};

std::string MonarchEventsTable() {
    std::string text = "monarch;delay;event;value;p1;p2;p3;p4;name;;;;\r\n";
    for (const MonarchEventRow& row : kRows) {
        text += std::to_string(row.monarch) + ";" + std::to_string(row.delay) + ";" +
                std::to_string(row.event) + ";" + std::to_string(row.value) + ";";
        for (const char* cell : row.cells)
            text += std::string(cell) + ";";
        text += std::string(row.name) + ";;;;\r\n";
    }
    return text;
}

bool WriteMonarchEvents(const std::filesystem::path& game) {
    return demo::WriteFile(game / "db" / "historical events monarchs.csv", MonarchEventsTable());
}

const demo::DemoWriter kMonarchEventsWriter("db/historical events monarchs.csv",
                                            &WriteMonarchEvents);

} // namespace
