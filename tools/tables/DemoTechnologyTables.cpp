// The technology level tables of the demo world, one row per level:
//   db\land.csv   53 levels: level; year; infantry, cavalry and artillery
//                 fire %; infantry, cavalry and artillery shock %; a further
//                 figure (a float); morale; a further figure (an integer);
//                 the cost term of the land units.
//   db\naval.csv  43 levels: level; year; warship fire %; warship shock %;
//                 galley fire %; galley shock %; fleet strength (a float);
//                 morale; a further figure (a float); a further figure (an
//                 integer); the cost term of the ships.
//   db\infra.csv  11 levels: level; year; production efficiency %.
//   db\trade.csv  11 levels: level; year; trade efficiency %.
// Each file has a header row; the game reads exactly that many rows and adds
// its own closing row. The years rise strictly and every value but the
// units' cost term rises with the level (the cost term stays 0 up to the
// levels of 1492); artillery has no fire or shock below land level 3, where
// it may first be raised. A level is priced at 300 ducats a year between its
// row's year and the row before (the first row's from year 0), weighed by
// the country's size once that year has passed (0.6 of it for a single
// city, up to twice it for a great power).
//
// What a country puts into a track is a few tens of ducats a month at most
// (a share of its income and its ruler's bonus), some 10,000 to 25,000
// ducats a century. The land and naval levels come every eight to ten
// years from 1400 to 1800 (about 2,300 and 2,800 ducats). Infrastructure
// and trade have eleven levels only: spread evenly over four centuries they
// would cost 12,000 ducats each, more than a great power puts into a track
// in a century, so their years are given one by one: about thirteen years
// apart around 1492 and further apart later, when incomes have grown.
// Lines end in CR LF, as the game's tables do.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "tools/DemoWorld.h"

namespace {

using namespace demo;

constexpr int kLandLevels = 53;
constexpr int kNavalLevels = 43;
constexpr int kInfraLevels = 11;
constexpr int kTradeLevels = 11;
constexpr int kFirstYear = 1400;
constexpr int kArtilleryLevel = 3;

// from + (to - from) x level / (levels - 1), in whole numbers.
int Rise(int level, int levels, int from, int to) {
    return from + (to - from) * level / (levels - 1);
}

// The years of the infrastructure and trade levels. A nation of 1492 starts
// at level 2 of both (refineries and trading posts), the muslim ones of 1482
// too, the orthodox ones of 1477 at infrastructure 1 and trade 2, the exotic
// ones at level 1 (tools/scenarios/DemoWorldScenario.cpp).
constexpr std::array<int, kInfraLevels> kInfraYears = {1454, 1467, 1480, 1493, 1507, 1522,
                                                       1539, 1558, 1580, 1605, 1635};
constexpr std::array<int, kTradeLevels> kTradeYears = {1451, 1464, 1477, 1493, 1507, 1522,
                                                       1539, 1558, 1580, 1605, 1635};

// The year of a level of each table.
int LandYear(int level) {
    return Rise(level, kLandLevels, kFirstYear, 1800);
}
int NavalYear(int level) {
    return Rise(level, kNavalLevels, kFirstYear, 1800);
}
int InfraYear(int level) {
    return kInfraYears[static_cast<size_t>(level)];
}
int TradeYear(int level) {
    return kTradeYears[static_cast<size_t>(level)];
}

// Hundredths as a decimal with two places ("1.25"), the same on every
// machine.
std::string Hundredths(int value) {
    const int fraction = value % 100;
    std::string text = std::to_string(value / 100);
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

std::string Line(std::initializer_list<std::string> cells) {
    std::string line;
    for (const std::string& cell : cells)
        line += (line.empty() ? "" : ";") + cell;
    return line + "\r\n";
}

// The cost term of a level (added to the unit prices): none up to the
// levels of 1492, at whose prices the 1492 world is balanced (its nations
// start at those levels), then rising to the table's last.
constexpr int kPlainArmsYear = 1492;

int CostTerm(int level, int levels, int lastCost) {
    int plain = 0;
    for (int l = 0; l < levels; ++l)
        if (Rise(l, levels, kFirstYear, 1800) <= kPlainArmsYear)
            plain = l;
    return level <= plain ? 0 : Rise(level - plain, levels - plain, 0, lastCost);
}

std::string Int(int value) {
    return std::to_string(value);
}

bool WriteLand(const std::filesystem::path& game) {
    std::string csv = "level;year;inffire;cavfire;artfire;infshock;cavshock;artshock;figure;"
                      "morale;count;cost\r\n";
    for (int level = 0; level < kLandLevels; ++level) {
        auto rise = [&](int from, int to) { return Rise(level, kLandLevels, from, to); };
        const bool guns = level >= kArtilleryLevel;
        const int artilleryFire =
            guns ? Rise(level - kArtilleryLevel, kLandLevels - kArtilleryLevel, 30, 150) : 0;
        const int artilleryShock =
            guns ? Rise(level - kArtilleryLevel, kLandLevels - kArtilleryLevel, 5, 30) : 0;
        csv += Line({Int(level), Int(LandYear(level)), Int(rise(20, 100)), Int(rise(10, 40)),
                     Int(artilleryFire), Int(rise(30, 70)), Int(rise(60, 120)), Int(artilleryShock),
                     Hundredths(rise(100, 200)), Hundredths(rise(150, 450)), Int(1 + level / 6),
                     Int(CostTerm(level, kLandLevels, 60))});
    }
    return WriteFile(game / "db" / "land.csv", csv);
}

bool WriteNaval(const std::filesystem::path& game) {
    std::string csv = "level;year;warfire;warshock;galfire;galshock;strength;morale;figure;"
                      "count;cost\r\n";
    for (int level = 0; level < kNavalLevels; ++level) {
        auto rise = [&](int from, int to) { return Rise(level, kNavalLevels, from, to); };
        csv += Line({Int(level), Int(NavalYear(level)), Int(rise(20, 120)), Int(rise(30, 80)),
                     Int(rise(15, 50)), Int(rise(40, 80)), Hundredths(rise(100, 250)),
                     Hundredths(rise(150, 450)), Hundredths(rise(100, 200)), Int(1 + level / 5),
                     Int(CostTerm(level, kNavalLevels, 80))});
    }
    return WriteFile(game / "db" / "naval.csv", csv);
}

// A table of years and one efficiency percentage.
std::string EfficiencyTable(int levels, int (*year)(int), int firstPercent, int lastPercent) {
    std::string csv = "level;year;efficiency\r\n";
    for (int level = 0; level < levels; ++level)
        csv += Line(
            {Int(level), Int(year(level)), Int(Rise(level, levels, firstPercent, lastPercent))});
    return csv;
}

bool WriteInfra(const std::filesystem::path& game) {
    return WriteFile(game / "db" / "infra.csv", EfficiencyTable(kInfraLevels, InfraYear, 50, 100));
}

bool WriteTrade(const std::filesystem::path& game) {
    return WriteFile(game / "db" / "trade.csv", EfficiencyTable(kTradeLevels, TradeYear, 30, 90));
}

// The highest level of a table of the levels whose row's year is not after
// the year; level 1 at the least, since level 0 is never left.
int LevelOfYear(int year, int levels, int (*levelYear)(int)) {
    int reached = 1;
    for (int level = 2; level < levels; ++level)
        if (levelYear(level) <= year)
            reached = level;
    return reached;
}

const DemoWriter kLandWriter("db/land.csv", &WriteLand);
const DemoWriter kNavalWriter("db/naval.csv", &WriteNaval);
const DemoWriter kInfraWriter("db/infra.csv", &WriteInfra);
const DemoWriter kTradeWriter("db/trade.csv", &WriteTrade);

// The levels' names and what reaching each brings, which the technology
// screens look up by the track's prefix and the level: "LTLEVEL_%d" and
// "LTLEVEL_IMPSTRING_%d", and the same for the other tracks.
const bool kLevelTexts = [] {
    struct Track {
        const char* prefix;
        const char* name;
        int levels;
        const char* gain;
    };
    const Track tracks[] = {
        {"LTLEVEL", "Land", kLandLevels, "Your armies fight better."},
        {"NTLEVEL", "Naval", kNavalLevels, "Your fleets fight better."},
        {"INFLEVEL", "Infrastructure", kInfraLevels, "Your realm is better run."},
        {"TRADELEVEL", "Trade", kTradeLevels, "Your merchants compete better."},
    };
    for (const Track& track : tracks)
        for (int level = 0; level < track.levels; ++level) {
            const std::string number = std::to_string(level);
            const std::string prefix = track.prefix;
            demo::DemoText((prefix + "_" + number).c_str(),
                           (std::string(track.name) + " level " + number).c_str());
            demo::DemoText(
                (prefix + "_IMPSTRING_" + number).c_str(),
                (std::string(track.name) + " level " + number + ": " + track.gain).c_str());
        }
    return true;
}();

} // namespace

demo::TechLevels demo::TechLevelsOfYear(int year) {
    return {LevelOfYear(year, kLandLevels, LandYear), LevelOfYear(year, kNavalLevels, NavalYear),
            LevelOfYear(year, kInfraLevels, InfraYear), LevelOfYear(year, kTradeLevels, TradeYear)};
}
