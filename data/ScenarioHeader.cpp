/*
 * Reads, keeps and writes the header block of a scenario or saved game: its texts, years, options,
 * id numbering and the countries a player may choose. Load opens a game file by itself, and
 * FindHeader skips to the header and hands it to Read, with m_apart set so that the id registries
 * stay untouched. Read can also run on a reader the caller has open, and then sets those
 * registries up. The Write methods return blocks that gather their entries only when they are
 * written, partly from the fields read earlier and partly from the running game through
 * g_scenarioHeaderHooks and g_config. Description texts are loaded from their own files on
 * request.
 */
#include "data/ScenarioHeader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

#include "data/DataTree.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "data/WorldStateHash.h"
#include "engine/Config.h"
#include "platform/Files.h"

std::unique_ptr<ScenarioInfo> g_scenarioInfo;
// Constant initialization puts the hooks in place before any dynamic initializer runs, so one that
// sets a hook is not overwritten later. A hook may stay unset: the code here tests each one before
// calling it.
constinit ScenarioHeaderHooks g_scenarioHeaderHooks;

namespace {

// Keeps at most size - 1 bytes, the length a char array of that size holds beside its ending zero:
// with size 4, "abcdef" becomes "abc". The size must be at least 1, since size - 1 would wrap
// around at 0, and the text must not be null.
std::string CutText(const char* text, size_t size) {
    std::string result(text);
    if (result.size() >= size)
        result.resize(size - 1);
    return result;
}

// The bytes of the file up to its first zero byte; null when it cannot be
// opened.
std::unique_ptr<std::string> ReadTextFile(const std::string& path) {
    std::FILE* file = platform::OpenGameFile(path, "rb");
    if (!file)
        return nullptr;
    auto text = std::make_unique<std::string>();
    // An int rather than a char, so that a byte 0xFF in the text is not mistaken for EOF.
    int c;
    while ((c = std::fgetc(file)) != EOF && c != 0)
        text->push_back(static_cast<char>(c));
    std::fclose(file);
    return text;
}

// A field without "=" has been dropped: a "}" ends the block.
bool TakeClosingBrace(CFieldReader& in) {
    // The token is only peeked at first: anything other than "}" stays in the stream for the next
    // ReadField, and the caller goes on with its loop.
    CTokenFile* file = in.GetTokenFile();
    if (file && file->Peek()->code == TOKEN_CLOSE_BRACE) {
        file->Next();
        return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// CSelectableNation

CSelectableNation::CSelectableNation(uint32_t number) : CNamedObject("Country"), m_number(number) {}

// The file holds the mission type plus one, so "3" gives 2 and "0" gives -1. The lower bound is
// one above the smallest int32_t, which leaves room for the subtraction.
int32_t ReadMissionType(const char* text) {
    return TokenToIntInRange(text, std::numeric_limits<int32_t>::min() + 1,
                             std::numeric_limits<int32_t>::max()) -
           1;
}

// Takes entries until the block's "}" and answers FIELD_BLOCK_END, FIELD_END_OF_FILE when the text
// runs out first, or FIELD_ERROR at an unknown key. Apart from the conditions, a field without an
// entry keeps the value it had. A text entry whose value is not a quoted string is passed over in
// the same way.
int CSelectableNation::Read(CFieldReader& in) {
    conditionCount = 0;
    conditions.fill(0);
    for (;;) {
        const int32_t result = in.ReadField();
        if (result == FIELD_END_OF_FILE)
            return FIELD_END_OF_FILE;
        if (result != FIELD_READ) {
            if (TakeClosingBrace(in))
                return FIELD_BLOCK_END;
            continue;
        }
        const Token& value = in.value;
        const bool isString = value.code == TOKEN_STRING;
        const bool isInt = value.code == TOKEN_NUMBER;
        switch (in.key.code) {
        // Both keys fill the same field, so the later one in the block wins; Write uses the first
        // key.
        case KW_DESC:
        case KW_SCENARIOTACTICS:
            if (isString)
                descriptionFile = CutText(value.text, kLongTextSize);
            break;
        case KW_PICTURE:
            if (isString)
                picture = CutText(value.text, kShortTextSize);
            break;
        case KW_COUNTRYTACTICS:
            if (isString)
                countryTactics = CutText(value.text, kLongTextSize);
            break;
        case KW_MISSIONCOUNTRY:
            if (isString)
                missionCountry = CutText(value.text, kLongTextSize);
            break;
        case KW_MISSIONTACTICS:
            if (isString)
                missionTactics = CutText(value.text, kLongTextSize);
            break;
        case KW_PLAYERNAME:
            if (isString)
                playerName = CutText(value.text, kShortTextSize);
            break;
        // Numbers are stored in file order from slot 0. A value that is no number takes no slot.
        case KW_VPCONDITION:
            // Conditions past the seventh are dropped.
            if (isInt && conditionCount < kMaxConditions)
                conditions[conditionCount++] = TokenToInt(value.text);
            break;
        case KW_COUNTRYDIFFICULTY:
            countryDifficulty = TokenToInt(value.text);
            break;
        case KW_COUNTRYECONOMY:
            countryEconomy = TokenToInt(value.text);
            break;
        case KW_COUNTRYMILITARY:
            countryMilitary = TokenToInt(value.text);
            break;
        case KW_COUNTRYDIPLOMACY:
            countryDiplomacy = TokenToInt(value.text);
            break;
        case KW_MISSIONTYPE:
            if (isInt)
                nationMissionType = ReadMissionType(value.text);
            break;
        case KW_NUMCITIES:
            if (isInt)
                numCities = TokenToInt(value.text);
            break;
        case KW_NUMCOLONIES:
            if (isInt)
                numColonies = TokenToInt(value.text);
            break;
        case KW_NUMTRADINGPOSTS:
            if (isInt)
                numTradingPosts = TokenToInt(value.text);
            break;
        case KW_NUMGOLD:
            if (isInt)
                numGold = TokenToInt(value.text);
            break;
        default:
            // The read stops at this key, and the rest of the block is still in the stream.
            in.ReportError("Selectable Nation : Unexpected field");
            return FIELD_ERROR;
        }
    }
}

// The lambda runs when the block is written, not here, so the figures are those of that moment. It
// holds a plain pointer to this nation, which must outlive the block.
CDataBlock* CSelectableNation::Write() const {
    return new CSavedBlock([this](CSaveWriter& out) {
        out.Field(KW_DESC).String(descriptionFile.c_str());
        out.Field(KW_PICTURE).String(picture.c_str());
        out.Field(KW_COUNTRYTACTICS).String(countryTactics.c_str());
        out.Field(KW_MISSIONCOUNTRY).String(missionCountry.c_str());
        out.Field(KW_MISSIONTACTICS).String(missionTactics.c_str());
        // Without the hook this keeps its default values, and those are what the entries below
        // write.
        RunningCountry running;
        if (g_scenarioHeaderHooks.describeRunningCountry)
            g_scenarioHeaderHooks.describeRunningCountry(GetNumber(), running);
        // A country without a player name gets no entry at all rather than an empty string.
        if (!running.playerName.empty())
            out.Field(KW_PLAYERNAME).String(running.playerName.c_str());
        out.Field(KW_COUNTRYDIFFICULTY).Int(countryDifficulty);
        out.Field(KW_COUNTRYECONOMY).Int(countryEconomy);
        out.Field(KW_COUNTRYMILITARY).Int(countryMilitary);
        out.Field(KW_COUNTRYDIPLOMACY).Int(countryDiplomacy);
        // Undoes the shift of ReadMissionType: -1 is written as 0 and read back as -1.
        out.Field(KW_MISSIONTYPE).Int(nationMissionType + 1);
        // This count and the three after it come from the running country, not from the members
        // that Read filled.
        out.Field(KW_NUMCITIES).Int(running.cities);
        out.Field(KW_NUMCOLONIES).Int(running.colonies);
        out.Field(KW_NUMTRADINGPOSTS).Int(running.tradingPosts);
        out.Field(KW_NUMGOLD).Int(running.gold);
    });
}

// The answer points into m_descriptionText, so it holds until the next load replaces that text. A
// file that cannot be opened gives null and drops the earlier text; an empty file gives an empty
// string.
const char* CSelectableNation::LoadDescription() {
    m_descriptionText = ReadTextFile(descriptionFile);
    return m_descriptionText ? m_descriptionText->c_str() : nullptr;
}

// ---------------------------------------------------------------------------
// ScenarioInfo

ScenarioInfo::ScenarioInfo() = default;

// Empties the slots but leaves nationCount and nationOrder alone. Code that goes through the order
// therefore tests for an empty slot, and Load sets the count to 0 itself.
void ScenarioInfo::Clear() {
    for (auto& nation : nations)
        nation.reset();
    m_descriptionText.reset();
}

// Starts by resetting the flags, the end year and the options, so that an earlier header does not
// show through; the name, file names and start year keep their values until an entry replaces
// them. The "}" and the end of the file both lead to the checks after the loop, while an unknown
// key returns FIELD_ERROR at once and skips them.
int ScenarioInfo::Read(CFieldReader& in) {
    tutorial = false;
    saved = false;
    endYear = kStandardEndYear;
    gameType = -1;
    optionMode = 0;
    // These options stay at -1 when the header has no entry for them.
    for (int32_t* option : {&aiAggressiveness, &difficulty, &gameSpeed, &fogOfWar, &randomEvents,
                            &historicalEvents, &conquerCapital, &missions, &baseVictoryPoints})
        *option = -1;
    secondText.clear();

    int32_t answer = FIELD_BLOCK_END;
    for (;;) {
        const int32_t result = in.ReadField();
        if (result == FIELD_END_OF_FILE) {
            answer = FIELD_END_OF_FILE;
            break;
        }
        if (result != FIELD_READ) {
            if (TakeClosingBrace(in))
                break;
            continue;
        }
        const Token& value = in.value;
        const bool isString = value.code == TOKEN_STRING;
        switch (in.key.code) {
        case KW_NAME:
            if (isString)
                name = CutText(value.text, kLongTextSize);
            break;
        case KW_DESC:
            if (isString)
                descriptionFile = CutText(value.text, kLongTextSize);
            break;
        case KW_PICTURE:
            if (isString)
                picture = CutText(value.text, kLongTextSize);
            break;
        case KW_OPTIONFILE:
        case KW_TUTORIALFILE:
            if (isString)
                optionFile = CutText(value.text, kShortTextSize);
            break;
        case KW_TUTORIAL:
            // Only the keyword yes sets the flag; any other value clears it.
            tutorial = value.code == KW_YES;
            break;
        case KW_GAMETYPE:
            gameType = TokenToInt(value.text);
            break;
        case KW_STARTYEAR:
            startYear = TokenToInt(value.text);
            break;
        case KW_ENDYEAR:
            endYear = TokenToInt(value.text);
            break;
        case KW_OPTIONMODE:
            optionMode = TokenToInt(value.text);
            break;
        case KW_SET_AI_AGGRESIVE:
            aiAggressiveness = TokenToInt(value.text);
            break;
        case KW_SET_DIFFICULTY:
            difficulty = TokenToInt(value.text);
            break;
        case KW_SET_GAMESPEED:
            gameSpeed = TokenToInt(value.text);
            break;
        case KW_SET_FOW:
            fogOfWar = TokenToInt(value.text);
            break;
        case KW_SET_RAND_EVENTS:
            randomEvents = TokenToInt(value.text);
            break;
        case KW_SET_HIST_EVENTS:
            historicalEvents = TokenToInt(value.text);
            break;
        case KW_SET_CONQ_CAPITAL:
            conquerCapital = TokenToInt(value.text);
            break;
        case KW_SET_MISSIONS:
            missions = TokenToInt(value.text);
            break;
        case KW_SET_BASEVP:
            baseVictoryPoints = TokenToInt(value.text);
            break;
        case KW_SAVED:
            // The entry's presence is enough, its value is not looked at. Write puts it into each
            // header.
            saved = true;
            break;
        case KW_ID: {
            ObjectId id;
            // The "{" is already taken as the value, so id.Read goes on from the entries inside
            // the block. When m_apart is set the id is still read, to get past it, but the
            // registries are left as they are.
            if (value.code == TOKEN_OPEN_BRACE && id.Read(in) == FIELD_BLOCK_END) {
                if (!m_apart)
                    InitIdRegistries(id);
            } else {
                in.ReportError("ScenarioInfo : id");
            }
            break;
        }
        default: {
            // Any key that is no keyword of the header is tried as a country tag. Without the hook
            // no tag is known, and the key counts as unexpected.
            const int32_t number = g_scenarioHeaderHooks.findCountryByTag
                                       ? g_scenarioHeaderHooks.findCountryByTag(in.key.text)
                                       : 0;
            if (number <= 0) {
                in.ReportError("ScenarioInfo : Unexpected field");
                return FIELD_ERROR;
            }
            auto nation = std::make_unique<CSelectableNation>(static_cast<uint32_t>(number));
            nation->Read(in);
            // A tag given again replaces its entry and keeps its place in the
            // order.
            if (!nations[static_cast<size_t>(number)] && nationCount < kCountrySlots)
                nationOrder[nationCount++] = static_cast<uint32_t>(number);
            // The slot is filled only after the test above, which needs to see whether it was
            // empty. Tags of countries 5, 9 and 5 again give the order 5, 9 with a count of 2, and
            // slot 5 holds the last entry read.
            nations[static_cast<size_t>(number)] = std::move(nation);
            break;
        }
        }
    }
    // An end year before the start, or one the calendar cannot hold, is no
    // end a game can reach: the header is read as one without an end year.
    if (endYear < startYear || endYear > kLastEndYear)
        endYear = kStandardEndYear;
    // A header without id entries still needs both registries, so they are set up from the null
    // id. A header read by Load leaves them out.
    if (!m_apart && (!g_idObjectRegistry || !g_idEntityRegistry))
        InitIdRegistries(g_nullId);
    return answer;
}

namespace {

#ifndef NDEBUG
// Entry i: the highest number registered in either id registry under the
// type 4712 + i (0 when none), read from every slot of both registries: the
// debug build's check of HighestIdNumbersInUse.
std::array<ObjectId, kCollectedIdTypes> CollectHighestIdNumbers() {
    std::array<ObjectId, kCollectedIdTypes> highest;
    for (uint32_t i = 0; i < kCollectedIdTypes; ++i)
        highest[i] = ObjectId(static_cast<uint16_t>(kFirstPlayerIdType + i), 0);
    auto raise = [&highest](const ObjectId& id) {
        // For a type below 4712 the unsigned subtraction wraps to a huge index, which the test
        // below drops; type 4714 gives index 2.
        const uint32_t index = static_cast<uint32_t>(id.type) - kFirstPlayerIdType;
        if (id.type < kFirstPlayerIdType || index >= kCollectedIdTypes)
            return; // not a player's type
        ObjectId& entry = highest[index];
        if (id.number > entry.number)
            entry.number = id.number;
    };
    // The ids beside the entries: a save reads none of the objects.
    if (g_idEntityRegistry)
        g_idEntityRegistry->ForEachId(raise);
    if (g_idObjectRegistry)
        g_idObjectRegistry->ForEachId(raise);
    return highest;
}
#endif

// The highest number registered in either id registry under each player's
// type in use (4712 up to kCollectedIdTypes types; a type whose highest
// number is 0 counts as not in use), by type. The registries keep each
// player type's highest number: a save reads none of their slots.
std::vector<ObjectId> HighestIdNumbersInUse() {
    std::vector<ObjectId> highest;
    auto raise = [&highest](const ObjectId& id) {
        if (id.number == 0)
            return; // nothing to count
        // Both registries may hold numbers under one type, and a single entry has to cover them:
        // 20 in one and 35 in the other leave 35.
        for (ObjectId& entry : highest)
            if (entry.type == id.type) {
                entry.number = std::max(entry.number, id.number);
                return;
            }
        highest.push_back(id);
    };
    if (g_idEntityRegistry)
        g_idEntityRegistry->ForEachHighestPlayerNumber(raise);
    if (g_idObjectRegistry)
        g_idObjectRegistry->ForEachHighestPlayerNumber(raise);
    // The order in which the registries report must not show in the save, and the debug table
    // below, which runs by type, is compared entry by entry.
    std::sort(highest.begin(), highest.end(),
              [](const ObjectId& a, const ObjectId& b) { return a.type < b.type; });
#ifndef NDEBUG
    // A debug build gathers them from every slot of both registries as well.
    std::vector<ObjectId> table;
    for (const ObjectId& id : CollectHighestIdNumbers())
        if (id.number != 0)
            table.push_back(id);
    if (table != highest) {
        std::fprintf(stderr, "the highest id numbers in use differ from the table's\n");
        std::abort();
    }
#endif
    return highest;
}

} // namespace

// Like a nation's Write, this defers the work, so the ScenarioInfo must outlive the block. It is
// not const because writing also updates optionFile.
CDataBlock* ScenarioInfo::Write() {
    return new CSavedBlock([this](CSaveWriter& out) {
        out.Field(KW_NAME).String(name.c_str());
        out.Field(KW_DESC).String(descriptionFile.c_str());
        out.Field(KW_PICTURE).String(picture.c_str());
        out.Field(KW_TUTORIAL).Bool(tutorial);
        out.Field(KW_STARTYEAR).Int(startYear);
        out.Field(KW_ENDYEAR).Int(endYear);
        out.Field(KW_GAMETYPE)
            .Int(g_scenarioHeaderHooks.gameType ? g_scenarioHeaderHooks.gameType() : 0);
        out.Field(KW_SAVED).Bool(true);
        out.Field(KW_OPTIONMODE).Int(optionMode);
        // Pairs each option's keyword with the place of its current value in the configuration.
        // What Read stored in the option members is not written back.
        const std::pair<uint32_t, size_t> settings[] = {
            {KW_SET_AI_AGGRESIVE, ConfigOffset::kAggressiveness},
            {KW_SET_DIFFICULTY, ConfigOffset::kDifficulty},
            {KW_SET_GAMESPEED, ConfigOffset::kGameSpeed},
            {KW_SET_FOW, ConfigOffset::kFogOfWar},
            {KW_SET_RAND_EVENTS, ConfigOffset::kRandomEvents},
            {KW_SET_HIST_EVENTS, ConfigOffset::kHistoricalEvents},
            {KW_SET_CONQ_CAPITAL, ConfigOffset::kConquerCapitals},
            {KW_SET_MISSIONS, ConfigOffset::kMissions},
            {KW_SET_BASEVP, ConfigOffset::kBaseVictoryPoints}};
        for (const auto& [keyword, offset] : settings)
            out.Field(keyword).Int(g_config ? static_cast<int32_t>(g_config->GetWord(offset)) : 0);
        // The settings file beside the game file this machine plays (a saved
        // game names its own): a machine's file, not the shared world.
        if (!WritingSharedStateOnly()) {
            const std::string playing = g_scenarioHeaderHooks.scenarioFileName
                                            ? g_scenarioHeaderHooks.scenarioFileName()
                                            : std::string();
            // The suffix is added to the whole name, extension included, and the cut comes
            // afterwards, so a very long name can lose part of the suffix.
            optionFile = CutText((playing + ".cfg").c_str(), kShortTextSize);
            out.Field(KW_OPTIONFILE).String(optionFile.c_str());
        }
        // Where each machine's numbering goes on after a load. Each machine
        // counts what it holds itself (the host also what only it keeps, such
        // as the random leaders it made), so the shared world leaves them out.
        if (!WritingSharedStateOnly())
            for (const ObjectId& id : HighestIdNumbersInUse())
                out.Field(KW_ID).Id(id);
        // Countries go out in the order their tags were first read, which keeps that order across
        // a save and a load.
        for (uint32_t i = 0; i < nationCount; ++i) {
            const CSelectableNation* nation = nations[nationOrder[i]].get();
            // The id prints as the country's tag, which Read turns back into a number through
            // findCountryByTag. Node releases the block that nation->Write() made.
            if (nation)
                out.Field(ObjectId(kCountryObjectType, nationOrder[i])).Node(nation->Write());
        }
    });
}

void ScenarioInfo::Load(const std::string& path) {
    Clear();
    nationCount = 0;
    CFieldReader reader;
    reader.Open(path, "r");
    // The file is only looked at here, so its ids must not reset the registries a running game
    // uses. The flag has to be cleared again afterwards for later calls of Read.
    m_apart = true;
    FindHeader(reader);
    m_apart = false;
    reader.Close();
}

// Looks at the keys one after the other without tracking depth, and reads only the first header it
// meets. A block before it is walked through: in "date = { year = 1492 } header = {" the keys date
// and year are passed, then the "}", then header matches.
void ScenarioInfo::FindHeader(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadField();
        if (result == FIELD_END_OF_FILE)
            return;
        if (result == FIELD_BLOCK_END) {
            // ReadField leaves the "}" in the stream, so it is taken here to let the search move
            // on.
            in.GetTokenFile()->Next();
            continue;
        }
        if (result != FIELD_READ || in.key.code != KW_HEADER)
            continue;
        if (in.value.code == TOKEN_OPEN_BRACE)
            Read(in);
        else
            in.ReportError("No left curly");
        return;
    }
}

const char* ScenarioInfo::LoadDescription() {
    m_descriptionText = ReadTextFile(descriptionFile);
    return m_descriptionText ? m_descriptionText->c_str() : nullptr;
}

// The index is a position in nationOrder, not a country number. The answer is null past the last
// nation, for an emptied slot, and when the description file cannot be opened.
const char* ScenarioInfo::GetNationDescription(uint32_t index) {
    CSelectableNation* nation = index < nationCount ? nations[nationOrder[index]].get() : nullptr;
    return nation ? nation->LoadDescription() : nullptr;
}

// The pointer belongs to the nation's own string and is lost when that nation is replaced or
// cleared. A nation without a picture gives an empty string, not null.
const char* ScenarioInfo::GetNationPicture(uint32_t index) const {
    const CSelectableNation* nation =
        index < nationCount ? nations[nationOrder[index]].get() : nullptr;
    return nation ? nation->picture.c_str() : nullptr;
}
