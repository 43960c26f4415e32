// "The Known World 1492" played some months into its wars, saved and loaded
// through the program's own start of a game, as the set-up loads a saved
// game: the loaded game goes on as it was. Its combats are there once, its
// units stand on the map where they stood, its provinces keep their
// weather; a save of it is the saved file again, but where the load makes
// anew what the file does not hold; and two loads of it go on into the same
// world. (Not into the world of the game that played on: the game's rules
// give a loaded game rolls and knowledge that game does not have. The
// missions on offer are not saved and are offered anew, the pirates' next
// raid is not saved and a loaded game rolls one at once, the rolls start
// from the game's seed, and the computer players keep no plans in a saved
// game.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/economy/Ledger.h"
#include "data/GameFile.h"
#include "data/WorldStateHash.h"
#include "engine/Config.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "frontend/shell/GameStart.h"
#include "military/combat/Battle.h"
#include "military/combat/Siege.h"
#include "military/units/LandUnit.h"
#include "military/units/Leader.h"
#include "military/units/Unit.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "platform/Files.h"
#include "tests/DemoGameState.h"
#include "tests/TestSupport.h"
#include "tests/frontend/ProgramGames.h"
#include "windows/economy/BudgetWindow.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

constexpr const char* kWorld = "scenarios\\world_1492.ovg";
constexpr const char* kSaved = "scenarios\\save games\\war.ovg";
constexpr uint32_t kSeed = 10;

// A combat as the world holds it: its province, its kind, the ids of its
// attackers and the count of its defenders (a siege's garrison is made anew
// by the siege read from the file).
using CombatEntry = std::tuple<int32_t, int32_t, std::vector<ObjectId>, size_t>;

std::vector<ObjectId> SideIds(CCombatSide& side) {
    std::vector<ObjectId> ids;
    for (CUnit* unit : side.UnitsInOrder())
        ids.push_back(unit->GetId());
    return ids;
}

// Every combat of the world, province by province in each province's
// list's order, with its province (those that have ended too).
template <typename Visit> void ForEachCombat(Visit visit) {
    for (int32_t id = 1; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        if (!province || !province->combats)
            continue;
        for (size_t i = 0; i < province->combats->GetCount(); ++i)
            if (auto* combat = dynamic_cast<CCombat*>(province->combats->At(i)))
                visit(id, *combat);
    }
}

std::vector<CombatEntry> Combats() {
    std::vector<CombatEntry> combats;
    ForEachCombat([&combats](int32_t id, CCombat& combat) {
        if (!combat.ended)
            combats.emplace_back(id, combat.GetType(), SideIds(combat.Attackers()),
                                 combat.Defenders().UnitsInOrder().size());
    });
    return combats;
}

// The kinds of combat going on: field battles between nations, field
// battles against the pirates, natives or rebels, and sieges.
struct CombatKinds {
    int32_t nations = 0;
    int32_t outlaws = 0;
    int32_t sieges = 0;
};

bool IsOutlaw(const CUnit* unit) {
    return unit->GetOwner() && unit->GetOwner()->GetNumber() >= 96;
}

CombatKinds CountCombatKinds() {
    CombatKinds kinds;
    ForEachCombat([&kinds](int32_t, CCombat& combat) {
        if (combat.ended)
            return;
        if (IsSiegeCombatKind(combat.GetType())) {
            ++kinds.sieges;
            return;
        }
        if (combat.GetType() != kCombatLand)
            return;
        bool outlaws = false;
        for (CUnit* unit : combat.Attackers().UnitsInOrder())
            outlaws |= IsOutlaw(unit);
        for (CUnit* unit : combat.Defenders().UnitsInOrder())
            outlaws |= IsOutlaw(unit);
        ++(outlaws ? kinds.outlaws : kinds.nations);
    });
    return kinds;
}

std::vector<int32_t> WinterProvinces() {
    std::vector<int32_t> winter;
    for (int32_t id = 1; id <= kLastProvinceId; ++id)
        if (const CProvince* province = GetProvince(id); province && province->IsWinter())
            winter.push_back(id);
    return winter;
}

// Every unit (or fleet) that has taken the field, country by country in
// list order: its id and where its figure stands.
using FigurePlace = std::tuple<uint16_t, uint32_t, int32_t, int32_t>;

std::vector<FigurePlace> FigurePlaces(bool fleetsOnly) {
    std::vector<FigurePlace> places;
    for (CCountry* country : g_countries)
        if (country)
            country->m_units.ForEach([&places, fleetsOnly](CUnit* unit) {
                if (unit && (!fleetsOnly || unit->IsFleet()))
                    places.emplace_back(unit->GetId().type, unit->GetId().number,
                                        unit->GetFigurePosition().x, unit->GetFigurePosition().y);
            });
    return places;
}

// The highest id of what a load makes that the file does not hold: each
// siege's garrison and its commander, which the siege read from the file
// raises anew on the host (the file keeps only the garrison's strength), and
// the missions on offer, which the start of a game offers anew to the major
// countries (a saved game keeps only the missions taken).
uint32_t HighestIdTheLoadMade() {
    uint32_t highest = 0;
    const auto raise = [&highest](const ObjectId& id) {
        if (id.type == kFirstPlayerIdType)
            highest = std::max(highest, id.number);
    };
    ForEachCombat([&raise](int32_t, CCombat& combat) {
        CSiegeCombat* siege = combat.GetSiege();
        if (CLandUnit* garrison = siege ? siege->Garrison().GetGarrison() : nullptr) {
            raise(garrison->GetId());
            if (const CLeader* commander = garrison->GetCommander())
                raise(commander->GetId());
        }
    });
    for (CCountry* country : g_countries)
        if (country)
            country->m_archivedMissions.ForEach([&raise](DatedId entry) { raise(entry.id); });
    return highest;
}

// The number of the header's last id of type 4712 in a saved game's text.
uint32_t HeaderLastId(const std::string& text) {
    const std::string key = "    id = { type = 4712 id = ";
    const size_t at = text.find(key);
    return at == std::string::npos
               ? 0
               : static_cast<uint32_t>(std::stoul(text.substr(at + key.size())));
}

// The first line where the two texts differ, with its number, or empty
// when they are the same (a whole saved game is too long to show).
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t line = 1;
    size_t start = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            const auto lineOf = [start](const std::string& text) {
                return text.substr(start, text.find('\n', start) - start);
            };
            return "line " + std::to_string(line) + ": \"" + lineOf(a) + "\" / \"" + lineOf(b) +
                   "\"";
        }
        if (a[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    return a.size() == b.size() ? std::string()
                                : "the lengths differ after line " + std::to_string(line);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\n" : "") + lines[i];
    return text;
}

// The save of the loaded game with what a load changes of the file put back
// as the file has it, each where the load may change it and only as far:
// - the header's last id of type 4712 is the higher of the file's and of
//   the ids the load made for what the file does not hold (lastIdMade);
// - a country's treasury share is what the other five shares leave of the
//   whole as the file gives them, to six decimals (the country block's end
//   keeps the six together within the whole): each of the five is half a
//   unit of the sixth decimal off its value at most, so the share is off
//   the share saved by three units of the sixth decimal at most.
// A change elsewhere, or beyond that, stays in the text.
std::string WithTheLoadsChangesPutBack(const std::string& loaded, const std::string& saved,
                                       uint32_t lastIdMade) {
    std::vector<std::string> lines = Lines(loaded);
    const std::vector<std::string> savedLines = Lines(saved);
    const std::string idLine = "    id = { type = 4712 id = ";
    const std::string shareLine = "    treasurypercentage = ";
    const uint32_t lastId = std::max(HeaderLastId(saved), lastIdMade);
    // The header is the first object: its block closes at the first line
    // that begins with "}".
    bool inHeader = true;
    for (size_t i = 0; i < lines.size() && i < savedLines.size(); ++i) {
        std::string& line = lines[i];
        const std::string& was = savedLines[i];
        const bool headerLine = inHeader;
        inHeader = inHeader && !line.starts_with("}");
        if (line == was)
            continue;
        if (headerLine && was.starts_with(idLine) &&
            line == idLine + std::to_string(lastId) + " } ")
            line = was;
        else if (line.starts_with(shareLine) && was.starts_with(shareLine) &&
                 std::abs(std::stod(line.substr(shareLine.size())) -
                          std::stod(was.substr(shareLine.size()))) < 3.5e-6)
            line = was;
    }
    return Joined(lines);
}

// The lines of the budget window of every country, as the window draws
// them: label, middle text, value and colours.
std::vector<std::string> BudgetLines() {
    std::vector<std::string> lines;
    for (const CCountry* country : g_countries)
        if (country)
            for (const CBudgetWindow::Row& row : CBudgetWindow::Rows(*country))
                lines.push_back(std::string(GetCountryTag(country->GetNumber())) + " " + row.label +
                                " [" + row.middle + "] " + row.value + " " +
                                std::to_string(row.labelColour) + "/" +
                                std::to_string(row.valueColour));
    return lines;
}

void PlayMonth() {
    const int32_t month = g_gameTimer->GetDate().month;
    while (g_gameTimer->GetDate().month == month)
        test::PlayGameDay();
}

// The program's start of the game of the file, every nation on the
// computer, with the settings of a fresh installation.
void Start(const std::string& file) {
    test::StartProgramGame(file, kSeed);
}

void Save(const std::string& file) {
    g_scenario->RequestNormalSave(file);
    g_scenario->ProcessRequests();
}

class SavedGameRoundTrip : public ::testing::Test {
protected:
    // The world of seed 10 played 95 days, when field battles between
    // nations and battles against the natives go on beside sieges, with
    // winter come to the north; saved.
    static void SetUpTestSuite() {
        s_dir = new test::ScopedGameDir();
        ASSERT_NO_FATAL_FAILURE(test::StartProgramGameData(s_dir->Path()));
        Start(kWorld);
        for (int month = 0; month < kMonthsPlayed; ++month)
            PlayMonth();
        for (int day = 0; day < kDaysPlayed; ++day)
            test::PlayGameDay();
        s_saved = new Saved{Combats(),          CountCombatKinds(), WinterProvinces(),
                            FigurePlaces(true), BudgetLines(),      {}};
        Save(kSaved);
        s_saved->bytes = s_dir->ReadFile(kSavedPath);
    }

    static void TearDownTestSuite() {
        test::FreeProgramGameData();
        delete s_saved;
        s_saved = nullptr;
        delete s_dir;
        s_dir = nullptr;
    }

    static constexpr int kMonthsPlayed = 0;
    static constexpr int kDaysPlayed = 95;
    static constexpr const char* kSavedPath = "scenarios/save games/war.ovg";

    struct Saved {
        std::vector<CombatEntry> combats;
        CombatKinds kinds;
        std::vector<int32_t> winter;
        std::vector<FigurePlace> fleets;
        std::vector<std::string> budgets;
        std::string bytes;
    };
    static Saved* s_saved;
    static test::ScopedGameDir* s_dir;
};

SavedGameRoundTrip::Saved* SavedGameRoundTrip::s_saved = nullptr;
test::ScopedGameDir* SavedGameRoundTrip::s_dir = nullptr;

// The game as saved: field battles between nations and against the
// natives, a siege, provinces in winter and units on the map.
TEST_F(SavedGameRoundTrip, TheSavedGameHoldsBattlesASiegeAndWinter) {
    ASSERT_NE(s_saved, nullptr);
    EXPECT_GT(s_saved->kinds.nations, 0);
    EXPECT_GT(s_saved->kinds.outlaws, 0);
    EXPECT_GT(s_saved->kinds.sieges, 0);
    EXPECT_GT(s_saved->winter.size(), 100u);
    // Some fifty fleets (the number follows the game's course: the host's
    // deeds inside the day's messages run after them).
    EXPECT_GE(s_saved->fleets.size(), 45u);
}

// Loaded in a game of its own, the saved game holds each of its combats
// once, with the same units on each side; its provinces have the winter
// they were saved with; every fleet's figure stands where it stood and no
// unit's figure stands off the map. Loaded again after a save of it, it is
// still the same.
TEST_F(SavedGameRoundTrip, TheLoadedGameIsTheSavedOne) {
    ASSERT_NE(s_saved, nullptr);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Start(kSaved);
        EXPECT_EQ(Combats(), s_saved->combats);
        EXPECT_EQ(WinterProvinces(), s_saved->winter);
        EXPECT_EQ(FigurePlaces(true), s_saved->fleets);
        for (const FigurePlace& place : FigurePlaces(false))
            EXPECT_FALSE(std::get<2>(place) == 0 && std::get<3>(place) == 0) << std::get<1>(place);
        Save(kSaved);
    }
}

// Each country's budget window shows right after the load what it showed
// before the save: last month's income and fixed expenses by kind, the
// investments and the balance, not zeros until the month turns.
TEST_F(SavedGameRoundTrip, TheBudgetWindowShowsAfterTheLoadWhatItShowedBeforeTheSave) {
    ASSERT_NE(s_saved, nullptr);
    Start(kSaved);
    const std::vector<std::string> loaded = BudgetLines();
    ASSERT_EQ(loaded.size(), s_saved->budgets.size());
    for (size_t i = 0; i < loaded.size(); ++i)
        EXPECT_EQ(loaded[i], s_saved->budgets[i]);
    // Not a table of zeros: Castile's taxes came in last month.
    const CCountry* castile = CountryOfNumber(static_cast<uint32_t>(FindCountryByTag("SPA")));
    ASSERT_NE(castile, nullptr);
    EXPECT_GT(castile->m_ledger.lastMonthIncome[INCOME_TAX], 0.0f);
}

// A save of the loaded game is the file it was loaded from, but for what
// the load makes anew of what the file does not hold (the header's last id
// counts the ids of those) and for the treasury share, which the load keeps
// together with the other shares as the file gives them
// (WithTheLoadsChangesPutBack).
TEST_F(SavedGameRoundTrip, ASaveOfTheLoadedGameIsTheSavedFile) {
    ASSERT_NE(s_saved, nullptr);
    Start(kSaved);
    const uint32_t lastIdMade = HighestIdTheLoadMade();
    Save(kSaved);
    EXPECT_EQ(FirstDifference(WithTheLoadsChangesPutBack(s_dir->ReadFile(kSavedPath),
                                                         s_saved->bytes, lastIdMade),
                              s_saved->bytes),
              "");
}

// The saved game opened in an editor and saved again (a line break added
// at its end, its line breaks made CR LF, blanks after its last line) is
// whole and loads as it was saved; cut between two objects, before its
// last combat or after its year book, it is not whole.
TEST_F(SavedGameRoundTrip, EditedLineEndsKeepTheSaveWholeAndACutBetweenObjectsDoesNot) {
    ASSERT_NE(s_saved, nullptr);
    const std::string& saved = s_saved->bytes;
    const auto crlf = [](const std::string& text) {
        std::string converted;
        converted.reserve(text.size() + text.size() / 8);
        for (char c : text)
            converted += c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1);
        return converted;
    };
    const size_t lastCombat = saved.rfind("\n\ncombat = {");
    const size_t afterYearBook = saved.find("\n\ninterface = {");
    ASSERT_NE(lastCombat, std::string::npos);
    ASSERT_NE(afterYearBook, std::string::npos);
    ASSERT_NE(saved.rfind("\n\neyr = {", afterYearBook), std::string::npos);
    const struct {
        const char* name;
        std::string text;
        bool whole;
    } cases[] = {
        {"as saved", saved, true},
        {"a line break added", saved + "\n", true},
        {"CR LF line breaks", crlf(saved), true},
        {"CR LF and a line break added", crlf(saved) + "\r\n", true},
        {"blanks added", saved + "  \t\n\n ", true},
        {"cut before the last combat", saved.substr(0, lastCombat), false},
        {"cut after the year book", saved.substr(0, afterYearBook), false},
        {"cut before the last combat, CR LF", crlf(saved.substr(0, lastCombat)), false},
    };
    constexpr const char* kEdited = "scenarios\\save games\\edited.ovg";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_dir->WriteFile("scenarios/save games/edited.ovg", c.text);
        EXPECT_EQ(GameFileIsWhole(kEdited), c.whole);
    }
    s_dir->WriteFile("scenarios/save games/edited.ovg", crlf(saved) + "\r\n");
    Start(kEdited);
    EXPECT_EQ(Combats(), s_saved->combats);
    EXPECT_EQ(WinterProvinces(), s_saved->winter);
}

// Every machine of a network game loads the same file: two loads of the
// saved game (the same seed, the same moves) reach the same world a month
// later, however much was played in the process before.
TEST_F(SavedGameRoundTrip, TwoLoadsOfTheSavedGameReachTheSameWorldAMonthLater) {
    ASSERT_NE(s_saved, nullptr);
    std::vector<std::string> hashes;
    for (int round = 1; round <= 2; ++round) {
        Start(kSaved);
        PlayMonth();
        hashes.push_back(WorldStateHashText(WorldStateHash()));
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

// A month after the save the loaded game holds the world of the game that
// played on. Disabled: the game's rules give the loaded game draws and
// knowledge the game that played on does not have. The missions on offer
// are not saved and are offered anew, the pirates' next raid is not saved
// and a loaded game rolls one at once, the rolls start from the game's
// seed, the computer players keep no plans in a saved game, and the last
// month's tables of the kinds of income and expense start empty. (Seeding
// the game that played on at the save alone left some 2,700 lines of their
// saves apart a month later.)
TEST_F(SavedGameRoundTrip, DISABLED_TheLoadedGameReachesTheWorldOfTheGameThatPlayedOn) {
    constexpr const char* kPlayedOn = "scenarios\\save games\\played_on.ovg";
    Start(kWorld);
    for (int month = 0; month < kMonthsPlayed; ++month)
        PlayMonth();
    for (int day = 0; day < kDaysPlayed; ++day)
        test::PlayGameDay();
    Save(kPlayedOn);
    PlayMonth();
    const std::string playedOn = WorldStateHashText(WorldStateHash());
    Start(kPlayedOn);
    PlayMonth();
    EXPECT_EQ(WorldStateHashText(WorldStateHash()), playedOn);
}

} // namespace
