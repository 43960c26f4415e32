// The mission table, "db\missions.csv", and the missions' title and
// description texts. The table gives the Amber Coast's three countries a
// mission of each class on that coast (the rest are found by the missions'
// own searches); each row ends with a spare cell.
#include <string>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/scenarios/ScenarioPlacement.h"

namespace {

// By key letter: the title and the description. Province missions name the
// province (and its owner or region), country missions the country, region
// missions the country and the region.
const demo::DemoText kMissionTexts[] = {
    {"MISSION_TITLE_A", "Drive %s out of %s"},
    {"MISSION_DESC_A", "Leave %s no province in %s by the deadline."},
    {"MISSION_TITLE_B", "Vassalise %s"},
    {"MISSION_DESC_B", "Bring %s under our crown as a vassal."},
    {"MISSION_TITLE_C", "Destroy %s"},
    {"MISSION_DESC_C", "Wipe %s from the map before the deadline."},
    {"MISSION_TITLE_D", "Alliance with %s"},
    {"MISSION_DESC_D", "Seal a military alliance with %s."},
    {"MISSION_TITLE_E", "Marry into %s"},
    {"MISSION_DESC_E", "Join our house to the house of %s by marriage."},
    {"MISSION_TITLE_F", "Take %s"},
    {"MISSION_DESC_F", "Take %s from %s and hold it at the deadline."},
    {"MISSION_TITLE_G", "Hold %s"},
    {"MISSION_DESC_G", "Keep %s in our hands until the deadline."},
    {"MISSION_TITLE_H", "Shipyard in %s"},
    {"MISSION_DESC_H", "Build a shipyard in the fortress of %s."},
    {"MISSION_TITLE_I", "Explore %s"},
    {"MISSION_DESC_I", "Send explorers to find %s in %s."},
    {"MISSION_TITLE_J", "Settle %s"},
    {"MISSION_DESC_J", "Found a colony in %s, in %s."},
    {"MISSION_TITLE_K", "Trade in %s"},
    {"MISSION_DESC_K", "Open a trading post in %s, in %s."},
};

std::string Row(const std::string& tag, int type, const std::string& objective,
                const std::string& region = "") {
    std::string row = tag + ";" + std::to_string(type) + ";1400;1820;" + objective + ";";
    if (!region.empty())
        row += region + ";";
    return row + "\r\n";
}

std::string MissionTable() {
    const std::vector<int32_t>& coast = demo::AmberCoastPlacement().provinces;
    const auto province = [&coast](size_t index) {
        return std::to_string(index < coast.size() ? coast[index] : 1);
    };
    std::string text = "tag;type;first year;last year;objective;region;\r\n";
    text += Row("ENG", 1, province(1));
    text += Row("ENG", 0, province(2));
    text += Row("ENG", 9, "HAB");
    text += Row("FRA", 0, province(1));
    text += Row("FRA", 10, "HAB");
    text += Row("FRA", 5, "ENG", "Western Europe");
    text += Row("HAB", 1, province(3));
    text += Row("HAB", 3, "FRA");
    return text;
}

bool WriteMissions(const std::filesystem::path& game) {
    return demo::WriteFile(game / "db" / "missions.csv", MissionTable());
}

const demo::DemoWriter kMissionsWriter("db/missions.csv", &WriteMissions);

} // namespace
