/*
 * Reads the table of events tied to historical monarchs and turns its records into dated messages
 * for a country. Loading fills g_monarchEvents, which both the posting and the name list search by
 * monarch, so it has to come first; an empty table posts nothing. Posting reckons each date from
 * the start date of the monarch's leader object, with one rule for a new reign and a stricter one
 * for a loaded game. The configuration switch stops posting and replaces the name list, but
 * doesn't affect reading. The initialiser at the end hooks these functions into the scenario and
 * country tables, through which other code reaches them.
 */
#include "dialogs/events/HistoricalEvents.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/messages/MonarchEventsHere.h"
#include "country/seams/CountryMilitary.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/CsvReader.h"
#include "engine/TextDatabase.h"
#include "military/units/Leader.h"
#include "military/units/Monarch.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

std::vector<CEventRecord> g_monarchEvents;
// Set by LoadHistoricalMonarchEvents and zeroed on freeing; ReadHistoricalMonarchEvents alone only
// returns its count.
uint32_t g_historicalEventCount = 0;

namespace {

constexpr const char* kEventFile = "db\\historical events monarchs.csv";
// The file gives only a monarch's number; this type completes it to the id under which the leader
// is looked up.
constexpr uint16_t kMonarchIdType = 6;
// In days, for records whose delay is 0; any other delay counts months.
constexpr int32_t kFirstDayDelay = 5;

// The events whose name cell is read.
bool ShowsName(uint32_t number) {
    // For a number not listed the name stays empty, and ListCountryEventNames therefore passes
    // over the record.
    switch (number) {
    case 1:
    case 10:
    case 11:
    case 13:
    case 15:
    case 17:
    case 18:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 33:
    case 35:
    case 36:
    case 38:
    case 40:
    case 41:
    case 50:
    case 52:
    case 57:
    case 58:
        return true;
    default:
        return false;
    }
}

// The cells of one line: a cell asked for after the line has ended is
// missing.
class Row {
public:
    explicit Row(CCsvReader& reader) : m_reader(reader) {}

    // False means the cell is missing, while an empty cell inside the line still succeeds. The
    // last cell is delivered first and only the next request fails, which keeps a short row from
    // taking cells of the following line.
    bool Text(std::string& out) {
        char cell[256];
        cell[0] = '\0';
        if (m_ended)
            return false;
        const bool more = m_reader.ReadString(cell, sizeof cell);
        m_ended = !more || m_reader.LastCellEndedLine();
        if (!more && cell[0] == '\0')
            return false;
        out = cell;
        return true;
    }
    // Text that isn't a number reads as 0, and values are held within 0 to INT32_MAX: -5 becomes 0
    // and 3000000000 becomes 2147483647. Only a missing cell fails.
    bool Int(uint32_t& value) {
        std::string cell;
        if (!Text(cell))
            return false;
        const long long read = std::strtoll(cell.c_str(), nullptr, 10);
        value = static_cast<uint32_t>(read < 0 ? 0 : read > INT32_MAX ? INT32_MAX : read);
        return true;
    }
    // An unknown tag isn't an error: the number becomes 0 and the cell's text is still handed
    // back.
    bool Tag(uint32_t& number, std::string& tag) {
        if (!Text(tag))
            return false;
        const int32_t found = FindCountryByTag(tag.c_str());
        number = found > 0 ? static_cast<uint32_t>(found) : 0;
        return true;
    }
    // Skips only what is left of an unfinished line. Skipping after the last cell was read would
    // lose the whole next row.
    void Finish() {
        if (!m_ended)
            m_reader.SkipLines(1);
        m_ended = true;
    }

private:
    CCsvReader& m_reader;
    bool m_ended = false;
};

// Cuts a longer text to kEventTextLength bytes and leaves others as they are.
std::string Bounded(std::string text) {
    if (text.size() > kEventTextLength)
        text.resize(kEventTextLength);
    return text;
}

// The parameter cells and the name of the record's event; false for a
// line that ends before them.
bool ReadParameters(Row& row, CEventRecord& record) {
    std::string cell;
    // Each case uses up exactly four cells, whether it keeps them or not, so that the name is
    // always the fifth. A new case has to keep that count.
    switch (record.number) {
    case 10:
        if (!row.Int(record.p1) || !row.Int(record.p2) || !row.Int(record.p3) || !row.Text(cell))
            return false;
        record.text = Bounded(cell);
        break;
    case 24:
        // The three tags share one string, so the text kept below is the third tag; the fourth
        // cell is read and dropped.
        if (!row.Tag(record.p1, cell) || !row.Tag(record.p2, cell) || !row.Tag(record.p3, cell))
            return false;
        record.text = Bounded(cell);
        if (!row.Text(cell))
            return false;
        break;
    case 50:
        if (!row.Int(record.p1) || !row.Tag(record.p2, cell))
            return false;
        // Kept before the next two reads overwrite the cell: the text is the tag that gave p2.
        record.text = Bounded(cell);
        if (!row.Text(cell) || !row.Text(cell))
            return false;
        break;
    case 57:
        if (!row.Int(record.p1))
            return false;
        for (int i = 0; i < 3; ++i)
            if (!row.Text(cell))
                return false;
        break;
    default:
        for (int i = 0; i < 4; ++i)
            if (!row.Text(cell))
                return false;
        break;
    }
    if (ShowsName(record.number)) {
        if (!row.Text(cell))
            return false;
        record.name = Bounded(cell);
    }
    return true;
}

} // namespace

uint32_t ReadHistoricalMonarchEvents(CCsvReader& reader) {
    g_monarchEvents.clear();
    // The first line holds headings; a file without even that gives an empty table.
    if (!reader.SkipLines(1))
        return 0;
    // Starts at 2 because the headings are row 1. Blank and dropped rows count too, so the number
    // in the log matches the row in the file.
    for (uint32_t line = 2;; ++line) {
        Row row(reader);
        std::string first;
        if (!row.Text(first))
            break; // the end of the file
        // Only the first cell decides: if it holds nothing but blanks, the rest of the line is
        // ignored.
        if (first.find_first_not_of(" \t\r") == std::string::npos) {
            row.Finish(); // a blank line
            continue;
        }
        CEventRecord record;
        const long long monarch = std::strtoll(first.c_str(), nullptr, 10);
        // Unlike Row::Int, a number above INT32_MAX becomes 0 here and not the limit.
        record.monarch =
            ObjectId(kMonarchIdType,
                     static_cast<uint32_t>(monarch < 0 || monarch > INT32_MAX ? 0 : monarch));
        // The order of the calls is the order of the columns, and ReadParameters needs the number
        // read before it to choose its case. The first missing cell ends the chain.
        const bool read = row.Int(record.delay) && row.Int(record.number) &&
                          row.Int(record.value) && ReadParameters(row, record);
        // Runs before the result is tested, so a dropped row also leaves the reader at the start
        // of the next line.
        row.Finish();
        if (!read) {
            AppendToLog(std::string(kEventFile) + ": row " + std::to_string(line) +
                        " dropped: short row");
            continue;
        }
        g_monarchEvents.push_back(std::move(record));
    }
    return static_cast<uint32_t>(g_monarchEvents.size());
}

bool LoadHistoricalMonarchEvents() {
    // Emptied first, so a file that can't be opened leaves no records of an earlier load behind.
    FreeHistoricalMonarchEvents();
    CCsvReader reader(kEventFile);
    if (!reader.IsOpen())
        return false; // shown by the reader
    g_historicalEventCount = ReadHistoricalMonarchEvents(reader);
    return true;
}

void FreeHistoricalMonarchEvents() {
    g_monarchEvents.clear();
    g_historicalEventCount = 0;
}

namespace {

bool HistoricalEventsOn() {
    // No configuration counts as switched off.
    return g_config && g_config->GetWord(ConfigOffset::kHistoricalEvents) != 0;
}

} // namespace

namespace {

// Posts the monarch's events for the country at their dates. A five-day
// event whose day has passed comes at once when the monarch takes the
// throne (a monarch whose reign began before the game did); after a load
// only the events due after the saved day come, the others having come in
// the game that was saved: the save is taken once the day's messages have
// run.
void PostEvents(CCountry& country, uint32_t monarchNumber, bool afterTodayOnly) {
    if (!HistoricalEventsOn())
        return;
    const ObjectId monarch(kMonarchIdType, monarchNumber);
    const CLeader* leader = FindLeaderById(monarch);
    if (!leader)
        return;
    const CDate today = CScenario::GetGameDate();
    for (const CEventRecord& record : g_monarchEvents) {
        if (record.monarch != monarch)
            continue;
        // Reckoned from the start of the reign, not from today: for a reign begun on 1 January,
        // delay 0 gives 6 January and delay 1 gives 1 February.
        CDate due = leader->startDate;
        if (record.delay == 0)
            due.AddDays(kFirstDayDelay);
        else
            due.AddMonths(static_cast<int32_t>(record.delay));
        // An event due today counts as passed. With a reign begun on 1 January and today the 10th,
        // the delay 0 event of the 6th is still posted for a new reign but skipped after a load;
        // one due on 1 February is posted in both cases.
        if (today.IsNotBefore(due) && (record.delay != 0 || afterTodayOnly))
            continue; // its day has passed
        // The message carries the record's parameters, value, text and number with the country's
        // number; the name isn't sent.
        auto message = std::make_unique<COVDataEvent>(EVT_START_EVENT, g_serverId);
        COVEventData& payload = message->Payload();
        payload.Set(StartEventPayload::kEvent, record.monarch);
        payload.Set(StartEventPayload::kParameters[0], record.p1);
        payload.Set(StartEventPayload::kParameters[1], record.p2);
        payload.Set(StartEventPayload::kParameters[2], record.p3);
        payload.Set(StartEventPayload::kValue, record.value);
        payload.Set(StartEventPayload::kText, record.text);
        payload.Set(StartEventPayload::kNumber, record.number);
        payload.Set(StartEventPayload::kCountry, country.GetNumber());
        // The message is handed over here, so payload must not be used after this call.
        PostEventAt(std::move(message), due);
    }
}

} // namespace

void PostMonarchEvents(CCountry& country, uint32_t monarchNumber) {
    PostEvents(country, monarchNumber, false);
}

void PostReigningMonarchEventsOfSavedGame() {
    for (CCountry* country : g_countries) {
        // Empty slots and countries without a monarch are passed over, as are those that
        // TakesMonarchEventsHere turns down.
        if (!country || !country->m_monarch || !TakesMonarchEventsHere(*country))
            continue;
        const ObjectId id = country->m_monarch->GetId();
        // A monarch the game drew has no events of its own.
        if (id.type == kMonarchIdType)
            PostEvents(*country, id.number, true);
    }
}

std::string ListCountryEventNames(uint32_t monarchNumber) {
    // The switched-off case gives a text of its own, so an empty result means that the monarch has
    // no named events.
    if (!HistoricalEventsOn())
        return g_textDatabase.GetText("FEOPT_EVENS_NO");
    // Collected before joining because the separator depends on which name is last. The pointers
    // lead into g_monarchEvents, which must not change until the list is built.
    std::vector<const std::string*> names;
    for (const CEventRecord& record : g_monarchEvents)
        if (record.monarch.number == monarchNumber && !record.name.empty())
            names.push_back(&record.name);
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        // One name stands alone, two give "A & B" and three give "A, B & C".
        if (i > 0)
            list += i + 1 == names.size() ? " & " : ", ";
        list += *names[i];
    }
    return list;
}

namespace {

// The event dates a scenario starts from.
CDate g_eventEndDate;
CDate g_eventStartDate;

// The value is of no interest: initialising it runs the lambda once, which sets the hooks without
// any explicit call.
const bool g_registered = [] {
    g_scenarioSteps.resetEventDates = [] {
        g_eventEndDate = CDate(0, 0, 1792);
        g_eventStartDate = CScenario::GetGameDate();
    };
    g_scenarioSteps.postMonarchEventsOfSavedGame = PostReigningMonarchEventsOfSavedGame;
    // Goes by the monarch the country holds at the time of the call and ignores the number passed
    // in, so m_monarch has to be set to the new ruler beforehand.
    g_countryMilitary.postMonarchEvents = [](CCountry& country, int32_t) {
        if (country.m_monarch)
            PostMonarchEvents(country, country.m_monarch->GetId().number);
    };
    // A country without a monarch gives an empty string, even when historical events are switched
    // off.
    g_countryMilitary.monarchEventNames = [](const CCountry& country) {
        return country.m_monarch ? ListCountryEventNames(country.m_monarch->GetId().number)
                                 : std::string();
    };
    return true;
}();

} // namespace
