/*
 * Turns the tutorial's table into a list of steps. ReadTutorialRows splits the file into rows of
 * text cells, MakeTutorialStep interprets one row, and ReadTutorialScript joins the two in file
 * order. The keyword in the first cell selects the action, and the action decides how the cells
 * from the fifth on are read. Entries that can't be resolved are left out rather than reported, so
 * a step may end up with fewer values than its row has cells.
 */
#include "dialogs/tutorial/TutorialScript.h"

#include <array>
#include <cstdlib>

#include "country/core/CountryTags.h"
#include "engine/CriticalError.h"
#include "engine/CsvReader.h"
#include "platform/Files.h"
#include "platform/ScriptedInput.h"
#include "ui/widgets/InterfaceButtonIds.h"
#include "world/Province.h"

namespace {

// The position is the action's number: FindTutorialAction returns the index and TutorialActionName
// goes back by it. The order must therefore match the TUTORIAL_ constants.
constexpr std::array<const char*, kTutorialActionCount> kKeywords = {
    "ShowMessage",
    "SetNatives",
    "Discover",
    "CheckNumArmies",
    "CheckNumNavies",
    "Colonization",
    "NativesCleared",
    "AlwaysSuccess",
    "AddArrows",
    "AddArrowsPos",
    "AddArrowsPid",
    "RemoveArrows",
    "CreateCot",
    "AddMerchants",
    "CheckMerchant",
    "CheckTradeLevel",
    "SetProvinceIW",
    "CheckMilAlliance",
    "DiscoverCapital",
    "CheckForCities",
    "CheckForArmies",
    "DeclareWar",
    "CheckIfAnyLoadedUnits",
    "EnableCavalry",
    "CheckNumTradingPosts",
    "DisableButtons",
    "EnableButtons",
};

enum class Arguments { None, Provinces, Countries, Buttons, Points, Message };

// Actions that fall to the default, an unknown keyword among them, use no cells beyond the four
// leading ones and get no values.
Arguments ArgumentsOf(uint32_t action) {
    switch (action) {
    case TUTORIAL_SHOW_MESSAGE:
        return Arguments::Message;
    case TUTORIAL_SET_NATIVES:
    case TUTORIAL_DISCOVER:
    case TUTORIAL_COLONIZATION:
    case TUTORIAL_NATIVES_CLEARED:
    case TUTORIAL_ADD_ARROWS_PID:
    case TUTORIAL_CREATE_COT:
    case TUTORIAL_ADD_MERCHANTS:
    case TUTORIAL_CHECK_MERCHANT:
    case TUTORIAL_SET_PROVINCE_IW:
    case TUTORIAL_CHECK_FOR_CITIES:
        return Arguments::Provinces;
    case TUTORIAL_CHECK_MIL_ALLIANCE:
    case TUTORIAL_DISCOVER_CAPITAL:
    case TUTORIAL_DECLARE_WAR:
        return Arguments::Countries;
    case TUTORIAL_ADD_ARROWS:
    case TUTORIAL_DISABLE_BUTTONS:
    case TUTORIAL_ENABLE_BUTTONS:
        return Arguments::Buttons;
    case TUTORIAL_ADD_ARROWS_POS:
        return Arguments::Points;
    default:
        return Arguments::None;
    }
}

// Reads the leading digits and ignores the rest: "12abc" gives 12. An empty cell or plain text
// gives 0, which the callers rely on for unused cells.
int32_t Number(const std::string& cell) {
    return static_cast<int32_t>(std::strtol(cell.c_str(), nullptr, 10));
}

} // namespace

uint32_t FindTutorialAction(std::string_view keyword) {
    for (size_t i = 0; i < kKeywords.size(); ++i)
        if (keyword == kKeywords[i])
            return static_cast<uint32_t>(i);
    return kTutorialNoAction;
}

const char* TutorialActionName(uint32_t action) {
    return action < kKeywords.size() ? kKeywords[action] : "";
}

std::vector<std::vector<std::string>> ReadTutorialRows(const std::string& file) {
    std::vector<std::vector<std::string>> rows;
    if (!platform::GameFileExists(file)) {
        DebugPrint("tutorial script missing %s\n", file.c_str());
        platform::Trace("tutorial script missing " + file);
        return rows;
    }
    CCsvReader reader(file);
    // The first line is skipped as a header; a file with nothing to skip gives no rows.
    if (!reader.IsOpen() || !reader.SkipLines(1))
        return rows;
    for (bool more = true; more;) {
        std::vector<std::string> cells;
        for (;;) {
            // Cleared for each cell, so that a failed read which stored nothing leaves an empty
            // string and adds no cell. Cells beyond kTutorialCells are still read, only not kept,
            // so the next row starts in the right place.
            char cell[256] = {};
            more = reader.ReadString(cell, sizeof cell);
            // The end of the file ends the row; a cell read up to it counts.
            if (cells.size() < static_cast<size_t>(kTutorialCells) && (more || cell[0] != 0))
                cells.emplace_back(cell);
            if (!more || reader.LastCellEndedLine())
                break;
        }
        // Rows with nothing but blanks are dropped; otherwise each would become a step with an
        // unknown keyword, at which the script stops for good.
        bool blank = true;
        for (const std::string& cell : cells)
            blank = blank && cell.find_first_not_of(" \t\r") == std::string::npos;
        if (!blank)
            rows.push_back(std::move(cells));
    }
    return rows;
}

std::unique_ptr<CTutorialStep> MakeTutorialStep(const std::vector<std::string>& cells) {
    auto cellAt = [&cells](size_t index) -> const std::string& {
        // Static because a reference to it is returned; short rows thus read as if padded with
        // empty cells.
        static const std::string kEmpty;
        return index < cells.size() ? cells[index] : kEmpty;
    };
    auto step = std::make_unique<CTutorialStep>();
    step->keyword = cellAt(0);
    step->action = FindTutorialAction(step->keyword);
    step->all = Number(cellAt(1)) != 0;
    step->amount = Number(cellAt(2));
    step->level = Number(cellAt(3));

    constexpr size_t kFirst = 4;
    switch (ArgumentsOf(step->action)) {
    case Arguments::Message: {
        for (size_t i = 0; i < 4; ++i)
            step->texts.push_back(cellAt(kFirst + i));
        const std::string& button = cellAt(kFirst + 4);
        // For a message the amount read above is replaced by the id of the button named in the
        // ninth cell, or -1 when that cell is empty.
        step->amount = button.empty() ? -1 : FindInterfaceButtonId(button);
        break;
    }
    case Arguments::Provinces:
        // Empty cells read as 0 and fall out of the range here. If no id is left, CheckValues
        // finishes an all step at once and never finishes one without the flag.
        for (size_t i = 0; i < kTutorialArguments; ++i) {
            const int32_t id = Number(cellAt(kFirst + i));
            if (id >= 1 && id < kProvinceSlots)
                step->values.push_back(id);
        }
        break;
    case Arguments::Countries:
        for (size_t i = 0; i < kTutorialArguments; ++i) {
            const std::string& tag = cellAt(kFirst + i);
            if (tag.empty())
                continue;
            if (const int32_t number = FindCountryByTag(tag.c_str()); number > 0)
                step->values.push_back(number);
        }
        break;
    case Arguments::Buttons:
        for (size_t i = 0; i < kTutorialArguments; ++i) {
            const std::string& name = cellAt(kFirst + i);
            if (name.empty())
                continue;
            // Unlike a country number, 0 is a valid id here; only negative results are dropped.
            if (const int32_t id = FindInterfaceButtonId(name); id >= 0)
                step->values.push_back(id);
        }
        break;
    case Arguments::Points:
        // x, y pairs up to a 0 (or the last cell); a lone x is dropped.
        for (size_t i = 0; i + 1 < kTutorialArguments; i += 2) {
            // Cells 100, 200, 300 and an empty one give the single pair 100, 200. An x of 0 ends
            // the list, but a y written as 0 is kept.
            const int32_t x = Number(cellAt(kFirst + i));
            if (x == 0 || cellAt(kFirst + i + 1).empty())
                break;
            step->values.push_back(x);
            step->values.push_back(Number(cellAt(kFirst + i + 1)));
        }
        break;
    case Arguments::None:
        break;
    }
    return step;
}

// A script that is missing gives an empty list, not an error.
std::vector<std::unique_ptr<CTutorialStep>> ReadTutorialScript(const std::string& file) {
    std::vector<std::unique_ptr<CTutorialStep>> steps;
    for (const std::vector<std::string>& row : ReadTutorialRows(file))
        steps.push_back(MakeTutorialStep(row));
    return steps;
}
