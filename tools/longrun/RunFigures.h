#pragma once
// The figures of a long run, gathered per report period (a number of game
// years), printed as a table and written as JSON so that runs compare.
#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ai/AITally.h"
#include "country/rebels/RebelTally.h"
#include "world/ProvinceChanges.h"

class CDate;
class COVEvent;
class CUnit;

namespace longrun {

// A date as the game shows it, "January 1, 1492" (the day as shown to the
// player), and as a day of the calendar for the JSON, "1492-01-01".
std::string ShownDate(const CDate& date);
std::string CalendarDate(const CDate& date);

// A message type's name in words for the report: "computer players'
// timers" for the internal "_COVEVT_AI_TICK_"; types without words of their
// own by their internal name in lower case ("declare war" for
// "_COVEVT_DECLARE_WAR_").
std::string MessageNameInWords(uint32_t type);

// The parts of the month tick, timed where the month message reaches them.
enum MonthPart : int {
    kMonthWorld,     // the scenario, the map and the globals (provinces, trade)
    kMonthUnits,     // the host's servers (the units' monthly pass)
    kMonthCountries, // the countries, the computer players' monthly rules among them
    kMonthPartCount
};
const char* MonthPartName(int part);

struct MessageFigures {
    uint64_t count = 0;
    double seconds = 0.0;
};

// The countries named with their fleets at a period's end.
constexpr size_t kMostFleetsShown = 6;

struct PeriodFigures {
    int32_t firstYear = 0; // game year at the period's start
    int32_t lastYear = 0;  // game year at its end
    uint32_t days = 0;
    uint32_t months = 0;
    double wallSeconds = 0.0;
    // The processor time the process spent in the period: on a busy
    // machine a steadier measure of the game's own cost than the wall time.
    double processorSeconds = 0.0;
    double monthSeconds[kMonthPartCount] = {};
    double hashSeconds = 0.0;  // the monthly world-state hash
    double checkSeconds = 0.0; // the monthly checks
    uint64_t heapSizeSum = 0;  // the scheduler's size after each day, summed
    uint32_t heapSizeMax = 0;
    std::map<uint32_t, MessageFigures> messagesRun; // by type, from the scheduler
    uint64_t messagesSent = 0;
    uint64_t bytesSent = 0; // blocks as they would go on the wire
    uint64_t pathSearches = 0;
    double pathSeconds = 0.0;
    // The armies and fleets on the map (every country's list of units) at
    // each day's end, summed over the period's days: the size of the world
    // the period's work is measured against.
    uint64_t unitDays = 0;
    // The world at the period's end.
    uint32_t agents = 0;
    uint32_t plans = 0;
    uint32_t armies = 0;
    uint32_t fleets = 0;
    uint32_t leaders = 0;
    uint32_t combats = 0;
    uint32_t wars = 0;
    uint32_t alliances = 0;
    uint32_t colonies = 0;
    uint32_t inlandFleets = 0;   // fleets standing in land without a port
    uint32_t idleFleets = 0;     // fleets standing still that no agent holds
    uint32_t idleKingArmies = 0; // armies standing still that a King holds
    // The countries with the most fleets, the most first: tag and count.
    std::vector<std::pair<std::string, uint32_t>> mostFleets;
    uint64_t residentKb = 0; // the process's resident memory
    // What happened in the period, seen day by day.
    uint32_t warsDeclared = 0;
    uint32_t warsEnded = 0; // by peace, or by the end of every participant
    // The white peaces the host sent: the end of stale wars, a rule that
    // runs only where a player plays a country.
    uint32_t whitePeaces = 0;
    uint32_t mostWarsAtOnce = 0;
    uint32_t alliancesFormed = 0;        // military, royal marriages and vassalizations
    uint32_t coloniesFounded = 0;        // unowned land that became a colony
    uint32_t unitsRaised = 0;            // armies and fleets that came into being
    uint32_t fleetsRaised = 0;           // of those, fleets
    uint32_t blockadesBegun = 0;         // ports that became blockaded
    uint32_t manufactoriesCompleted = 0; // cities whose manufactory was finished
    uint32_t collapses = 0;              // countries broken by their rebels
    std::string collapsed;               // their tags, in the order they broke
    uint32_t nationsRisen = 0;           // countries that came into being
    // The rebels' road to a collapse: revolts, what their armies did, and
    // how much of a country they held.
    uint32_t revolts = 0;              // rebel armies raised by the revolt rolls
    uint32_t revoltsHeldAtOnce = 0;    // provinces that passed to the rebels as the revolt rose
    uint32_t civilWars = 0;            // civil wars the stability roll brought
    uint32_t armiesDefected = 0;       // armies gone over to the rebels
    uint32_t rebelSieges = 0;          // sieges rebel armies began
    uint32_t rebelSiegesUncovered = 0; // of those, given up at once: too few to cover the fortress
    uint32_t rebelSiegesWon = 0;       // sieges the rebels won
    uint32_t rebelBattlesWon = 0;      // field battles the rebels won
    uint32_t provincesToRebels = 0;    // provinces that came under the rebels' control
    uint32_t mostRebelArmies = 0;      // rebel armies at a month's start, at most
    uint32_t mostRebelProvinces = 0;   // provinces the rebels held at a month's start, at most
    // The country of which the rebels held the most provinces at a month's
    // start (the first month of the most), and its cities then: a country
    // breaks up when the rebels hold more of its provinces than it controls
    // cities that are no colonies.
    std::string mostHeldTag;
    uint32_t mostHeld = 0;
    uint32_t mostHeldCities = 0;
    // Technology levels gained, summed over the countries, by track: land,
    // naval, infrastructure, trade (the tracks' own order).
    uint32_t levelsAdvanced[4] = {};
    // What the provinces' monthly work booked in their owners' ledgers
    // (trade, production and gold).
    double provinceIncome = 0.0;
    // The countries' income of the last year their ledgers closed, summed,
    // at the period's end.
    double lastYearIncome = 0.0;
    // The trade value the pirate ships off the ports took, month by month.
    double pirateLosses = 0.0;
    // What the computer players did (their tallies).
    uint64_t fleetsBuilt = 0;
    uint64_t fleetsSplit = 0; // fleets split off another for a plan
    uint64_t callsToArmsSent = 0;
    uint64_t callsToArmsHonoured = 0;
    uint64_t callsToArmsRefused = 0;
    uint64_t invasionsLaunched = 0;
    uint64_t transportsLoaded = 0;
    uint64_t landExplorations = 0;
    uint64_t seaExplorations = 0;
    uint64_t mergesRequested = 0;
    uint64_t mergesRefused = 0;
    uint64_t armiesOffered = 0; // armies the Kings offered to the plans that asked for armies
    uint64_t armiesAnsweredUnoffered = 0; // armies the Kings turned down for them unoffered

    double DaysPerSecond() const { return wallSeconds > 0.0 ? days / wallSeconds : 0.0; }
    // The game's own speed: the wall time less the monthly hash and checks.
    double PlayDaysPerSecond() const {
        const double play = wallSeconds - hashSeconds - checkSeconds;
        return play > 0.0 ? days / play : 0.0;
    }
    double ProcessorDaysPerSecond() const {
        return processorSeconds > 0.0 ? days / processorSeconds : 0.0;
    }
    double AiTickSeconds() const;
};

// Counts a message the host sends to the other machines in the period: its
// block's bytes, a country's collapse (the host sends each country it
// breaks), armies that go over to the rebels and the sieges and battles
// the rebels win.
void CountSent(const COVEvent& event, PeriodFigures& figures);

// The unit is a fleet that stands in a land province without a port, where
// no ship can put to sea.
bool IsFleetInLandWithoutPort(const CUnit& unit);

// Watches the world day by day for wars that begin and end, alliances that
// form, colonies that are founded, units that are raised, ports that become
// blockaded, manufactories that are finished, technology levels that are
// gained, nations that come into being and provinces the rebels take, at
// each new month for the trade lost to pirates and what the rebels hold,
// and takes what the computer players and the revolts did from their
// tallies, and counts them in the period.
class WorldEventWatch {
public:
    // Takes the world as it stands: nothing in it counts.
    void Start();
    // Counts what changed since the call before (or since Start).
    void NoteDay(PeriodFigures& figures);

private:
    std::vector<uint64_t> m_wars;         // the ids of the running wars, sorted
    std::vector<uint64_t> m_alliances;    // the ids of the alliances, sorted
    uint64_t m_alliancesStamp = 0;        // g_allianceMembersStamp when they were read
    std::vector<int32_t> m_owners;        // each province's owner, by id
    std::vector<uint8_t> m_blockaded;     // each province's blockade, by id
    std::vector<int32_t> m_manufactories; // each province's manufactory, by id
    // The provinces whose facts above changed since the last look
    // (world/ProvinceChanges.h): only those are looked at again.
    ProvinceChanges m_changed;
    void NoteProvince(int32_t id, PeriodFigures& figures);
    // Each country's land, naval, infrastructure and trade levels, by
    // number; -1 where no country stands (and so no nation had risen).
    std::vector<std::array<int32_t, 4>> m_levels;
    AITally m_tally; // the tallies at the last look
    RebelTally m_rebelTally;
    std::vector<int32_t> m_rebelHeld;    // the provinces the rebels held at the last look, sorted
    std::vector<int32_t> m_rebelScratch; // the day's, kept for its room
    uint64_t m_rebelHeldStamp = 0;       // the stamp of their list when read
    void NoteRebels(PeriodFigures& figures, bool newMonth);
    int32_t m_month = -1;            // the month last noted
    std::vector<uint64_t> m_scratch; // the day's ids, kept for its room

    // The ids of every country's units, ready and in development, kept list
    // by list: a list is read again only when its change stamp has moved
    // (engine/LinkedList.h), so a day on which no unit came or went costs a
    // look at each list's stamp.
    struct KeptUnitList {
        const void* list = nullptr; // none where no country stands
        uint64_t stamp = 0;
        std::vector<uint64_t> ids; // in list order
        bool changed = false;      // read again on the day being noted
        std::vector<uint64_t> now; // the ids read again, kept for its room
    };
    // The units that came into being since the last look: the entries of
    // the lists whose id no list held then.
    // Counts the fleets among them into fleets.
    uint32_t CountNewUnits(uint32_t& fleets);
    void TakeUnitLists();
    // Has every kept list and the list of countries watched
    // (engine/LinkedList.h): while the watched lists' stamp stands still,
    // no unit list changed and no country came or went.
    void WatchUnitLists();
    uint64_t m_watchedStamp = 0;
    std::vector<KeptUnitList> m_unitLists; // by country number, ready then in development
    std::unordered_map<uint64_t, uint32_t> m_unitsHeld; // id: the entries holding it
#ifndef NDEBUG
    std::vector<uint64_t> m_walkedUnits; // a debug build's plain walk, sorted
#endif
};

// Fills the period's end figures from the running world.
void TakeWorldCensus(PeriodFigures& figures);
// The armies and fleets on the map now, of every country (one count a list).
uint64_t UnitsOnTheMap();

// The process's resident memory in kB (0 when unknown).
uint64_t ResidentKb();

struct RunSummary {
    std::string scenario;
    uint32_t seed = 0;
    int32_t yearsAsked = 0;
    bool loopback = false;
    std::vector<std::string> players; // the players' countries' tags (host's first)
    std::string startDate;            // as the game shows it
    std::string endDate;
    std::string startDay; // the calendar's form, for the JSON
    std::string endDay;
    uint32_t days = 0;
    uint32_t months = 0;
    double wallSeconds = 0.0;   // the host's run and, with loopback, the client's
    double clientSeconds = 0.0; // the loopback client's share
    bool checks = true;         // the monthly hash and checks ran
    std::string endHash;
    // The world-state hash at the start and at every month checked, as
    // endHash gives it (with the checks off, at the start and at the end).
    std::vector<std::string> monthHashes;
    std::string outcome; // "ok", "fault", "mismatch", "ended", "error"
    std::string report;  // the fault or mismatch report; empty when none
    std::vector<PeriodFigures> periods;

    // The last period's game days a second against the first's (1 when the
    // world's growth costs nothing; 0 with fewer than two periods).
    double LastToFirstSpeed() const;
};

// The table of every period, led by the game days a second of each with
// the armies and fleets at its end, and what the run cannot measure yet.
void PrintFigures(const RunSummary& summary, std::ostream& out);
// The same as one JSON object.
std::string FiguresJson(const RunSummary& summary);

} // namespace longrun
