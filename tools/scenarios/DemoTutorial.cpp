// The tutorial: scenarios\tutorial.ovg, the Amber Coast played as a lesson
// (its header marks "tutorial" and names the script), and the script
// db\tutorial.csv with the texts of its messages. The scenario is the Amber
// Coast's own file with the tutorial's header lines; it is written after
// that file (the writers run in name order).
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/scenarios/ScenarioPlacement.h"

namespace {

constexpr const char* kHeaderName = "    name = \"The Amber Coast\"\n";
constexpr const char* kTutorialHeader = "    name = \"First Voyage\"\n"
                                        "    tutorial = yes\n"
                                        "    tutorialfile = \"db\\tutorial.csv\"\n"
                                        // The lessons run at the first
                                        // offered speed, whatever speed the
                                        // last game ran at.
                                        "    optionmode = 1\n"
                                        "    set_gamespeed = 0\n";
constexpr const char* kRealm = "ENG";
constexpr const char* kRealmTag = "    tag = ENG\n";
constexpr const char* kRealmTechnology = "    technology = {\n"
                                         "        trade = { level = 1 }\n"
                                         "    }\n";

// The lessons are written for the realm: its capital is the city the
// second one waits for, its fair the one the third sends a merchant to. The
// set-up offers no other nation, whose lessons would stop at the city.
// Keeps, of the header's nation blocks (a line "    TAG = {" opens one, the
// line "    }" closes it), only the realm's; false when it has none.
bool KeepOnlyTheRealm(std::string& scenario) {
    const size_t header = scenario.find("header = {\n");
    if (header == std::string::npos)
        return false;
    bool realm = false;
    // The start of each line of the header in turn, to its closing "}".
    size_t line = scenario.find('\n', header) + 1;
    while (scenario.compare(line, 2, "}\n") != 0) {
        const size_t lineEnd = scenario.find('\n', line);
        if (lineEnd == std::string::npos)
            return false;
        const std::string text = scenario.substr(line, lineEnd - line);
        const bool nation = text.size() == 11 && text.compare(0, 4, "    ") == 0 &&
                            std::isupper(static_cast<unsigned char>(text[4])) &&
                            text.compare(7, 4, " = {") == 0;
        if (!nation) {
            line = lineEnd + 1;
            continue;
        }
        const size_t close = scenario.find("\n    }\n", lineEnd);
        if (close == std::string::npos)
            return false;
        if (text.compare(4, 3, kRealm) == 0) {
            realm = true;
            line = close + 7;
        } else {
            scenario.erase(line, close + 7 - line);
        }
    }
    return realm;
}

bool WriteTutorialScenario(const std::filesystem::path& game) {
    std::ifstream in(game / "scenarios" / "amber_coast.ovg", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string scenario = text.str();
    const size_t name = scenario.find(kHeaderName);
    if (name == std::string::npos) {
        std::fprintf(stderr, "make_demo_world: the Amber Coast has no header name to replace\n");
        return false;
    }
    scenario.replace(name, std::string(kHeaderName).size(), kTutorialHeader);
    if (!KeepOnlyTheRealm(scenario)) {
        std::fprintf(stderr,
                     "make_demo_world: the Amber Coast's header does not offer the realm\n");
        return false;
    }
    // The lesson on trade has the player send a merchant: the realm starts
    // with the trade technology that sends them.
    const size_t realm = scenario.find(kRealmTag);
    if (realm == std::string::npos) {
        std::fprintf(stderr, "make_demo_world: the Amber Coast has no realm for the lesson\n");
        return false;
    }
    scenario.insert(realm + std::string(kRealmTag).size(), kRealmTechnology);
    scenario.replace(0, scenario.find('\n'), "# First Voyage: the Amber Coast as a lesson.");
    return demo::WriteFile(game / "scenarios" / "tutorial.ovg", scenario);
}

// One row: the keyword, all flag, amount, level, then up to 19 arguments;
// every row has its 23 cells.
std::string Row(const std::string& keyword, int all, int amount, int level,
                const std::vector<std::string>& arguments) {
    std::string row = keyword + ";" + std::to_string(all) + ";" + std::to_string(amount) + ";" +
                      std::to_string(level);
    for (size_t i = 0; i < 19; ++i)
        row += ";" + (i < arguments.size() ? arguments[i] : std::string());
    return row + "\r\n";
}

bool WriteTutorialScript(const std::filesystem::path& game) {
    const demo::AmberCoastPlace& place = demo::AmberCoastPlacement();
    if (place.provinces.size() != 5)
        return false;
    const std::string capital = std::to_string(place.provinces[0]);
    const std::string second = std::to_string(place.provinces[1]);
    std::string csv = "Action;All;Amount;Level";
    for (int i = 1; i <= 19; ++i)
        csv += ";Arg" + std::to_string(i);
    csv += "\r\n";
    csv += Row("AddArrows", 0, 0, 0, {"BUTTON_PAUSE"});
    csv += Row("ShowMessage", 0, 0, 0,
               {"TUTORIAL_WELCOME_A", "TUTORIAL_WELCOME_B", "TUTORIAL_WELCOME_C",
                "TUTORIAL_WELCOME_D", "BUTTON_PAUSE"});
    csv += Row("DisableButtons", 0, 0, 0, {"BUTTON_DECLARE_WAR", "BUTTON_NO_SUCH_BUTTON"});
    csv += Row("SetProvinceIW", 0, 0, 0, {capital});
    csv += Row("CheckForCities", 0, 0, 0, {capital});
    csv += Row("ShowMessage", 0, 0, 0,
               {"TUTORIAL_CITY_A", "TUTORIAL_CITY_B", "TUTORIAL_CITY_C", "TUTORIAL_CITY_D", ""});
    csv += Row("Discover", 1, 0, 0, {capital, second});
    csv += Row("RemoveArrows", 0, 0, 0, {});
    csv += Row("CheckNumArmies", 0, 1, 0, {});
    csv += Row("AddArrowsPid", 0, 0, 0, {second});
    csv +=
        Row("ShowMessage", 0, 0, 0,
            {"TUTORIAL_TRADE_A", "TUTORIAL_TRADE_B", "TUTORIAL_TRADE_C", "TUTORIAL_TRADE_D", ""});
    csv += Row("CheckMerchant", 0, 0, 0, {second});
    // The merchant has reached the fair: its arrow goes with the lesson.
    csv += Row("RemoveArrows", 0, 0, 0, {});
    // The last lesson tells the player that war is allowed: the button
    // comes back, and the tutorial screen's own war test opens with a
    // declaration that names no country (it declares none).
    csv += Row("EnableButtons", 0, 0, 0, {"BUTTON_DECLARE_WAR"});
    csv += Row("DeclareWar", 0, 0, 0, {});
    csv += Row("ShowMessage", 0, 0, 0,
               {"TUTORIAL_END_A", "TUTORIAL_END_B", "TUTORIAL_END_C", "TUTORIAL_END_D", ""});
    // A step of a later edition: the script waits here for good.
    csv += Row("Graduate", 0, 0, 0, {});
    return demo::WriteFile(game / "db" / "tutorial.csv", csv);
}

const demo::DemoWriter kTutorialScenarioWriter("scenarios/tutorial.ovg", &WriteTutorialScenario);
const demo::DemoWriter kTutorialScriptWriter("db/tutorial.csv", &WriteTutorialScript);

// Short texts: the four of a message make one paragraph of the lesson
// panel, which has room for three lines above its buttons; the first and
// the third make its line in the message log, and the first and the fourth
// the box of its "More" button (as an event's name and story). So each text
// is a sentence of its own; the first, which follows the form of address,
// is a sentence's words without its full stop, which the texts that take it
// put after it.
const demo::DemoText kTutorialTexts[] = {
    {"TUTORIAL_WELCOME_A", "welcome aboard"},
    {"TUTORIAL_WELCOME_B", "The arrow marks Pause."},
    {"TUTORIAL_WELCOME_C", "Pause stops time."},
    {"TUTORIAL_WELCOME_D", "Try it."},
    {"TUTORIAL_CITY_A", "behold your capital"},
    {"TUTORIAL_CITY_B", "It holds the land."},
    {"TUTORIAL_CITY_C", "Guard it well."},
    {"TUTORIAL_CITY_D", "Its name is %s."},
    {"TUTORIAL_TRADE_A", "trade brings gold"},
    {"TUTORIAL_TRADE_B", "The arrow marks the fair."},
    {"TUTORIAL_TRADE_C", "Send a merchant to the fair."},
    {"TUTORIAL_TRADE_D", "The sidebar sends him."},
    {"TUTORIAL_END_A", "well done"},
    {"TUTORIAL_END_B", "The lessons are over."},
    {"TUTORIAL_END_C", "War is now allowed."},
    {"TUTORIAL_END_D", "Farewell."},
};

} // namespace
