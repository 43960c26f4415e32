// config\text.csv: a header row, one row per key with ten language columns
// and a closing cell, and the "#EOF" row. Every text key the program looks
// up has a row here, in the single-byte code page, with CR LF line ends.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/tables/DemoCountryTags.h"

namespace {

constexpr int kLanguages = 10;

// The month names.
const demo::DemoText kMonths[] = {
    {"JANUARY", "January"}, {"FEBRUARY", "February"}, {"MARCH", "March"},
    {"APRIL", "April"},     {"MAY", "May"},           {"JUNE", "June"},
    {"JULY", "July"},       {"AUGUST", "August"},     {"SEPTEMBER", "September"},
    {"OCTOBER", "October"}, {"NOVEMBER", "November"}, {"DECEMBER", "December"},
};

// A made-up realm name for a country tag that no scenario names, from
// syllables chosen by the tag's letters, so that every country the game can
// list shows a name.
std::string RealmNameOf(const char* tag) {
    static const char* const kFirst[] = {"Al",  "Bre", "Cor", "Dun", "El",  "Fen", "Gar", "Hal",
                                         "Ist", "Jor", "Kel", "Lor", "Mar", "Nor", "Os",  "Pel"};
    static const char* const kSecond[] = {"an", "ev", "ir", "od", "un", "ar", "es", "ol"};
    static const char* const kEnd[] = {"ia", "mark", "land", "heim", "ora", "und"};
    const auto letter = [tag](int i) { return static_cast<unsigned char>(tag[i]); };
    return std::string(kFirst[letter(0) % 16]) + kSecond[letter(1) % 8] + kEnd[letter(2) % 6];
}

bool WriteTextDatabase(const std::filesystem::path& game) {
    std::vector<demo::TextRow> rows = demo::TextRows();
    std::set<std::string> keys;
    for (const demo::TextRow& row : rows)
        keys.insert(row.key);
    for (const demo::CountryTag& country : demo::kCountryTags)
        if (country.tag && !keys.count(country.tag))
            rows.push_back({country.tag, RealmNameOf(country.tag)});
    std::string csv;
    return demo::MakeTextTable(std::move(rows), csv) &&
           demo::WriteFile(game / "config" / "text.csv", csv);
}

const demo::DemoWriter kTexts("config/text.csv", &WriteTextDatabase);

} // namespace

namespace demo {

bool MakeTextTable(std::vector<TextRow> rows, std::string& csv) {
    static const char* const kLanguageNames[kLanguages] = {
        "English", "French", "German",     "Spanish", "Italian",
        "Swedish", "Polish", "Portuguese", "Dutch",   "Latin"};
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TextRow& a, const TextRow& b) { return a.key < b.key; });
    bool sound = true;
    // A ";" or a line feed inside a cell would end it there: the player
    // would see half a sentence, and the row's later cells would shift.
    const auto whole = [](const std::string& cell) {
        return cell.find_first_of(";\n") == std::string::npos;
    };
    for (const TextRow& row : rows)
        if (!whole(row.key) || !whole(row.text)) {
            std::fprintf(stderr,
                         "text key %s holds the text table's separator \";\" or a line feed, "
                         "where the game's reader would cut it: \"%s\"\n",
                         row.key.c_str(), row.text.c_str());
            sound = false;
        }
    // A key is written once: the game would show one of two texts by the
    // accident of its table's layout. Two files giving one key two texts
    // is a fault of the generator.
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].key == rows[i - 1].key && rows[i].text != rows[i - 1].text) {
            std::fprintf(stderr, "text key %s is given two texts: \"%s\" and \"%s\"\n",
                         rows[i].key.c_str(), rows[i - 1].text.c_str(), rows[i].text.c_str());
            sound = false;
        }
    if (!sound)
        return false;
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const TextRow& a, const TextRow& b) { return a.key == b.key; }),
               rows.end());
    csv = "#KEY";
    for (const char* name : kLanguageNames)
        csv += std::string(";") + name;
    csv += ";X\r\n";
    for (const TextRow& row : rows) {
        csv += row.key;
        for (int i = 0; i < kLanguages; ++i)
            csv += std::string(";") + row.text;
        csv += ";X\r\n";
    }
    csv += "#EOF;;;;;;;;;;;X\r\n";
    return true;
}

} // namespace demo
