#pragma once
// The tutorial's script, "db\tutorial.csv": a header line, then one step a
// row of 23 semicolon-separated cells: the action keyword, the all flag
// (non-zero: every listed item must meet the check), the amount, the level,
// then 19 argument cells read as the action requires (text keys, province
// ids, country tags, interface button names or screen positions).
//
// Each row stands alone: a short row leaves its missing cells empty, the
// cells after the 23rd are passed over, and a last row without a line end
// is read like the others. A row with a keyword the table does not know is
// a step that never finishes. Province ids outside 1..1472, tags that name
// no country and button names that name no button are dropped.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum TutorialAction : int32_t {
    TUTORIAL_SHOW_MESSAGE = 0,
    TUTORIAL_SET_NATIVES = 1,
    TUTORIAL_DISCOVER = 2,
    TUTORIAL_CHECK_NUM_ARMIES = 3,
    TUTORIAL_CHECK_NUM_NAVIES = 4,
    TUTORIAL_COLONIZATION = 5,
    TUTORIAL_NATIVES_CLEARED = 6,
    TUTORIAL_ALWAYS_SUCCESS = 7,
    TUTORIAL_ADD_ARROWS = 8,
    TUTORIAL_ADD_ARROWS_POS = 9,
    TUTORIAL_ADD_ARROWS_PID = 10,
    TUTORIAL_REMOVE_ARROWS = 11,
    TUTORIAL_CREATE_COT = 12,
    TUTORIAL_ADD_MERCHANTS = 13,
    TUTORIAL_CHECK_MERCHANT = 14,
    TUTORIAL_CHECK_TRADE_LEVEL = 15,
    TUTORIAL_SET_PROVINCE_IW = 16,
    TUTORIAL_CHECK_MIL_ALLIANCE = 17,
    TUTORIAL_DISCOVER_CAPITAL = 18,
    TUTORIAL_CHECK_FOR_CITIES = 19,
    TUTORIAL_CHECK_FOR_ARMIES = 20,
    TUTORIAL_DECLARE_WAR = 21,
    TUTORIAL_CHECK_IF_ANY_LOADED_UNITS = 22,
    TUTORIAL_ENABLE_CAVALRY = 23,
    TUTORIAL_CHECK_NUM_TRADING_POSTS = 24,
    TUTORIAL_DISABLE_BUTTONS = 25,
    TUTORIAL_ENABLE_BUTTONS = 26,
};
constexpr int32_t kTutorialActionCount = 27;
// The action of a keyword the table does not know.
constexpr uint32_t kTutorialNoAction = 0xFFFFFFFFu;
constexpr int32_t kTutorialCells = 23;
constexpr int32_t kTutorialArguments = 19;
constexpr const char* kTutorialScriptFile = "db\\tutorial.csv";

// The action of the keyword (case matters), kTutorialNoAction for another.
uint32_t FindTutorialAction(std::string_view keyword);
// The keyword of the action; "" for one outside the table.
const char* TutorialActionName(uint32_t action);

struct CTutorialStep {
    uint32_t action = kTutorialNoAction;
    // Province ids, country numbers, button ids or x, y pairs, by action.
    std::vector<int32_t> values;
    bool all = false;
    // ShowMessage: the id of the button the message points at (-1 none).
    int32_t amount = 0;
    // ShowMessage's four text keys.
    std::vector<std::string> texts;
    int32_t level = 0;
    std::string keyword;
};

// The rows of the file after its header, each as its cells (at most 23).
// A missing file is reported (trace and debug log) and gives none.
std::vector<std::vector<std::string>> ReadTutorialRows(const std::string& file);
// The step of a row's cells (missing cells count as empty).
std::unique_ptr<CTutorialStep> MakeTutorialStep(const std::vector<std::string>& cells);
// Every step of the file, in file order.
std::vector<std::unique_ptr<CTutorialStep>> ReadTutorialScript(const std::string& file);
