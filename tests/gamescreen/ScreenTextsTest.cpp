// The generated world's texts that the main game screen's questions,
// tooltips, menus, notices and end of game read: every key is there, and
// a key used as a format asks for the values the screen passes, in their
// order and of their kinds (a text, an integer, a character or a number
// with a fraction).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "engine/TextDatabase.h"
#include "tests/TestSupport.h"
#include "tests/ui/ScreenHarness.h"

namespace {

// The conversions of a format in order: 's' a text, 'd' an integer, 'c' a
// character, 'f' a number with a fraction; "%%" is none.
std::string Conversions(std::string_view format) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        size_t j = i + 1;
        while (j < format.size() &&
               std::string_view("-+ #0123456789.").find(format[j]) != std::string_view::npos)
            ++j;
        if (j >= format.size())
            break;
        const char kind = format[j];
        if (kind == 's' || kind == 'c' || kind == 'f')
            out += kind;
        else if (kind == 'd' || kind == 'i' || kind == 'u' || kind == 'x')
            out += 'd';
        i = j;
    }
    return out;
}

// The cells of each row of the generated text table, by key: a text with
// the table's separator in it has a cell too many, and the game reads it
// cut short.
std::map<std::string, size_t> CellsByKey() {
    std::ifstream in(test::DemoWorldDir() / "config" / "text.csv", std::ios::binary);
    std::map<std::string, size_t> out;
    std::string line;
    while (std::getline(in, line)) {
        const size_t cells = static_cast<size_t>(std::count(line.begin(), line.end(), ';')) + 1;
        out[line.substr(0, line.find(';'))] = cells;
    }
    return out;
}

TEST(ScreenTexts, EveryKeyAsksForTheValuesTheScreenPasses) {
    uitest::ScreenHarness harness;
    struct Key {
        const char* key;
        const char* conversions;
    };
    const Key keys[] = {
        // The questions of the confirmation dialog, by kind.
        {"CONFIRMMAN", "sd"},
        {"CONFIRMFORT", "sd"},
        {"CONFIRMMERCHANT", "sd"},
        {"CONFIRMDISBANDHIS", "s"},
        {"CONFIRMDISBAND", "s"},
        {"CONFIRMRELIGION", "sss"},
        {"CONFIRMBAILIFF", "sd"},
        {"CONFIRMCOURTHOUSE", "sd"},
        {"CONFIRMCITYRIGHTS", "sd"},
        {"CONFIRMBARRACKS", "sd"},
        {"CONFIRMSHIPYARD", "sd"},
        // The date bar's tooltips.
        {"BAR_FLAG_I", "cd"},
        {"BAR_FLAG_D", ""},
        {"BAR_SOLDIER_I", "dd"},
        {"BAR_SOLDIER_D", "d"},
        {"BAR_COLONIST_I", "dd"},
        {"BAR_DIPLOMAT_I", "dd"},
        {"BAR_MERCHANT_I", "dd"},
        {"BAR_TREASURY_I", "df"},
        {"BAR_TREASURY_D", ""},
        // The map's tooltips.
        {"MINIMAP_DRO", ""},
        {"RPMEN", "ddd"},
        {"RPSHIP", "ddd"},
        {"RPPORT", ""},
        {"RPCOT", "s"},
        {"RPCLICKCOT", "s"},
        {"RPSTABILITYICON_I", "sd"},
        {"RPSTABILITYICON_D", ""},
        {"BORDER", ""},
        {"TERRAINCOGNITA", ""},
        {"PIWNATIVE", "dsd"},
        {"RINFO", "s"},
        {"ROWN", "s"},
        {"ROWNCON", "ss"},
        {"ROLLREFTRADE", "s"},
        {"RCOTTR", "ss"},
        {"SNDMERCHANT", "sd"},
        {"CANTSENDMER", ""},
        {"CANTSENDCOLONIST1", "s"},
        {"CANTSENDCOLONIST2", ""},
        {"CANTSENDCOLONIST3", ""},
        {"ROL_EMP", ""},
        {"ROL_ELEC", ""},
        {"ROL_HRE", ""},
        // The relation lines.
        {"ALR_WAR", "ss"},
        {"ALR_VASSAL", "ss"},
        {"ALR_DYNASTIC", "sssd"},
        {"ALR_MILITARY", "ssssd"},
        {"ALR_TRADE", "ss"},
        {"ALR_PERMCB", "ss"},
        // The ranks of the rank notices.
        {"MESS_RANK0", ""},
        {"MESS_RANK1", ""},
        {"MESS_RANK2", ""},
        {"MESS_RANK3", ""},
        {"MESS_RANK4", ""},
        {"MESS_RANK5", ""},
        {"MESS_RANK6", ""},
        // The end of the game.
        {"GAME_NORMAL", "ds"},
        {"GAME_MISSION", "ds"},
        {"GAME_WON", ""},
        {"GAME_LOST", ""},
        {"GAME_SURRENDER", ""},
    };
    const std::string missing = g_textDatabase.GetText("NO_SUCH_KEY_AT_ALL");
    const std::map<std::string, size_t> cells = CellsByKey();
    ASSERT_TRUE(cells.count("#KEY"));
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        const std::string text = g_textDatabase.GetText(k.key);
        ASSERT_NE(text, missing);
        ASSERT_TRUE(cells.count(k.key));
        EXPECT_EQ(cells.at(k.key), cells.at("#KEY")) << "a text with a separator in it";
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(Conversions(text), k.conversions) << text;
    }
    // The command menu's entries are plain texts.
    for (const char* key :
         {"RCDM_ALLOWTRADE",   "RCDM_ASSAULT",         "RCDM_BUILDARMY",       "RCDM_BUILDBAILIFF",
          "RCDM_BUILDBARRACK", "RCDM_BUILDCITYRIGHTS", "RCDM_BUILDCOURTHOUSE", "RCDM_BUILDMANUFAC",
          "RCDM_BUILDNAVY",    "RCDM_BUILDSHIPYARD",   "RCDM_COLONIST",        "RCDM_COVER",
          "RCDM_CREATENEW",    "RCDM_DECLAREWAR",      "RCDM_DISBAND",         "RCDM_ENTERPROVINCE",
          "RCDM_EXPANDFORT",   "RCDM_LOCATEARMIES",    "RCDM_LOCATECOL",       "RCDM_LOCATECONQ",
          "RCDM_LOCATEEXPL",   "RCDM_LOCATENAVIES",    "RCDM_LOCATETP",        "RCDM_MERGE",
          "RCDM_OFFERLOAN",    "RCDM_OFFERPEACE",      "RCDM_REFUSETRADE",     "RCDM_SELECTALL",
          "RCDM_SENDDIPLO",    "RCDM_SENDMERCHANT",    "RCDM_SIEGE",           "RCDM_SPLITARMY",
          "RCDM_TRADER",       "RCDM_UNLOAD",          "RCDM_VIEWCOT",         "RCDM_VIEWCOUNTRY",
          "RCDM_VIEWPORT",     "RCDM_VIEWPROVINCE"}) {
        SCOPED_TRACE(key);
        const std::string text = g_textDatabase.GetText(key);
        ASSERT_NE(text, missing);
        ASSERT_TRUE(cells.count(key));
        EXPECT_EQ(cells.at(key), cells.at("#KEY"));
        EXPECT_EQ(Conversions(text), "") << text;
    }
}

} // namespace
