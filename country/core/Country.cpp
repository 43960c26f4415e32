/*
 * Holds the countries in play and carries each one through creation, reading, money, missions,
 * saving and removal. CCountry::Create picks a class by the controller mark and hands the object
 * to AddCountry, which enters it in both the owning list and the table by number. Read passes the
 * fields of a country block to ReadField one by one, then fills in history tables, capital and AI
 * preferences. Write streams the same state back under keys that ReadField knows. Units, monarchs
 * and live missions are reached through hooks, so their code stays outside.
 */
#include "country/core/Country.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "country/core/CountryMarks.h"
#include "country/diplomacy/Relations.h"
#include "country/messages/PayloadChecks.h"
#include "country/records/CountryGameFile.h"
#include "country/seams/CountryMilitary.h"
#include "country/seams/CountryMissions.h"
#include "country/seams/CountryVariants.h"
#include "data/DataTree.h"
#include "data/GameFile.h"
#include "data/KeptText.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "data/ScenarioHeader.h"
#include "data/WorldStateHash.h"
#include "engine/CDAudio.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/Format.h"
#include "engine/Saturate.h"
#include "engine/TextDatabase.h"
#include "net/Receivers.h"
#include "net/Session.h"
#include "platform/Files.h"
#include "world/City.h"
#include "world/Discovery.h"
#include "world/Province.h"
#include "world/Scenario.h"
#include "world/TradingPost.h"

// The lookup by number. Its pointers do not own: g_countryList deletes the countries, and the
// destructor empties the slot. AddCountry is where a country enters both.
std::array<CCountry*, kCountrySlots> g_countries{};
COwningList<CCountry> g_countryList;
// Who plays each number: 1 is the human at this machine, 1 and 2 both count as players, and 0 is
// the starting value. Create reads the mark to choose the class, so a mark set later does not
// change a country already made.
std::array<uint32_t, kCountrySlots> g_countryController{};
// Hooks may be empty, so each use in this file tests its hook first and has a way to go on without
// it.
CountryMilitaryHooks g_countryMilitary;

namespace {

// The country block's last key, which the format does not have: the
// monthly tax income.
constexpr const char* kMonthlyTaxIncomeKey = "monthlytaxincome";

// A country's id in the data tree prints as its tag.
const bool g_tagSourceWired = (SetCountryTagSource(FindCountryTagOfNumber), true);

// The music plays the own track of the country of this machine's slot.
const bool g_musicChoiceRegistered = [] {
    g_musicChoice.localCountryMusicGroup = [](int32_t& group) {
        // The slot is signed and may be negative when none is taken, so that is tested before the
        // cast. On every false answer the group is left untouched.
        if (!g_netSession || g_netSession->m_localSlot < 0 ||
            static_cast<uint32_t>(g_netSession->m_localSlot) >= kNetMaxSlots)
            return false;
        const CCountry* country = CountryOfNumber(
            g_netSession->GetSlot(static_cast<uint32_t>(g_netSession->m_localSlot)).country);
        if (!country)
            return false;
        group = country->m_musicGroup;
        return true;
    };
    return true;
}();

static_assert(kCountrySlots == kNetCountrySlots, "a session slot holds any country number");

// A message for receiver {3, n} reaches country n through its handler
// interface; a broadcast reaches the countries through their list, the first
// that answers ending it.
const bool g_countryReceiversRegistered = [] {
    g_directReceivers.country = [](uint32_t number) -> CEventHandler* {
        return CountryOfNumber(number);
    };
    return RegisterBroadcastReceiver(kSlotCountries,
                                     [](COVEvent& event) { return g_countryList.Dispatch(event); });
}();

// The session names a departed player's country by its tag and marks who
// plays each country.
const bool g_sessionCountriesRegistered = [] {
    g_sessionCountries.tag = FindCountryTagOfNumber;
    g_sessionCountries.clearMarks = ResetCountryMarks;
    g_sessionCountries.setMark = [](uint32_t number, uint32_t mark) {
        // A mark for a number outside the table is ignored, and asking for such a number answers
        // 0, the same as an unmarked country.
        if (number < kCountrySlots)
            g_countryController[number] = mark;
    };
    g_sessionCountries.mark = [](uint32_t number) -> uint32_t {
        return number < kCountrySlots ? g_countryController[number] : 0;
    };
    return true;
}();

// Copies the text into a fixed field, cut to fit.
template <size_t N> void CopyText(char (&field)[N], const char* text) {
    // One place is kept for the terminator: a field of 64 takes at most 63 characters of a longer
    // text.
    const size_t length = std::min(std::strlen(text), N - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

std::string CutText(const char* text, size_t size) {
    std::string result(text);
    // The size counts the terminator as a fixed field would, so with size 32 a text of 40
    // characters keeps 31.
    if (result.size() >= size)
        result.resize(size - 1);
    return result;
}

bool IsNumber(const Token& token) {
    return token.code == TOKEN_NUMBER;
}

// The treasury of a human-played country in a fresh scenario is scaled by
// the difficulty setting.
float TreasuryFactor(uint32_t difficulty) {
    // A treasury of 200 becomes 600 at setting 0 and 100 at setting 4. A setting outside 0 to 4
    // leaves the money as it is.
    switch (difficulty) {
    case 0:
        return 3.0f;
    case 1:
        return 2.0f;
    case 2:
        return 1.0f;
    case 3:
        return 0.75f;
    case 4:
        return 0.5f;
    default:
        return 1.0f;
    }
}

float Clamp01(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// The numbers of the list in its order, read afresh.
void ReadListNumbers(const CIntList& list, std::vector<int32_t>& numbers) {
    numbers.clear();
    CIntList::CListPosition node = nullptr;
    // A removed node can still be linked in the chain, so the walk has to pass over it instead of
    // trusting the links alone.
    for (list.GetHeadPosition(node); node; CIntList::MoveNext(node))
        if (!node->removed)
            numbers.push_back(node->item);
}

// The numbers of the list in a row, kept with the list's change stamp
// (engine/LinkedList.h): a list written again unchanged (the monthly
// world-state hash writes every country) is not walked node by node again.
// Stamps of different lists never meet, so a list made where a gone one
// stood is read afresh. The text of the list's block is kept beside them,
// with the indent it was written at (none written yet: -1).
struct KeptList {
    // The list's change stamp at the time the numbers were read. A different stamp makes both the
    // numbers and the text stale.
    uint64_t stamp = 0;
    std::vector<int32_t> numbers;
    std::string text;
    int32_t textIndent = -1;
};

KeptList& KeptListOf(const CIntList& list) {
    // The limit is tested only when a new list would enter, and then the whole table goes. A
    // reference got from an earlier call may dangle after that, so callers use the entry at once.
    // Each thread has its own table.
    constexpr size_t kMostKept = 4096; // beyond it the lists of games gone are let go
    thread_local std::unordered_map<const CIntList*, KeptList> kept;
    if (kept.size() >= kMostKept && !kept.contains(&list))
        kept.clear();
    auto [found, fresh] = kept.try_emplace(&list);
    KeptList& entry = found->second;
    // Reading the numbers again also sets the indent to -1, which tells SaveIntList that the kept
    // text no longer belongs to them.
    if (fresh || entry.stamp != list.GetChangeStamp()) {
        ReadListNumbers(list, entry.numbers);
        entry.stamp = list.GetChangeStamp();
        entry.textIndent = -1;
    }
#ifndef NDEBUG
    // A debug build reads the list afresh as well: the kept numbers must be
    // what it holds.
    std::vector<int32_t> walked;
    ReadListNumbers(list, walked);
    if (walked != entry.numbers) {
        std::fprintf(stderr, "the kept numbers of a list went stale\n");
        std::abort();
    }
#endif
    return entry;
}

// The list as a block of its numbers: into a text, the kept text of an
// unchanged list written at the same indent before.
void SaveIntList(CSaveWriter& out, const CIntList& list) {
    KeptList& entry = KeptListOf(list);
    CSaveTextWriter* text = out.AsTextWriter();
    // A writer that does not produce text gets the numbers straight away, as there is no text to
    // keep for it.
    if (!text) {
        out.Open();
        out.Ints(entry.numbers);
        out.Close();
        return;
    }
    const int32_t indent = text->BlockIndent();
    // The kept text contains the indentation of its lines, so it can be used again only at the
    // same depth. The same list written deeper is formatted afresh and replaces the kept text.
    if (entry.textIndent == indent) {
#ifndef NDEBUG
        CheckKeptBlockText(
            entry.text, indent, [&](CSaveWriter& fresh) { fresh.Ints(entry.numbers); }, "a list");
#endif
        text->BlockText(entry.text);
        return;
    }
    const size_t start = text->OpenBlockText();
    text->Ints(entry.numbers);
    entry.text = text->CloseBlockText(start);
    entry.textIndent = indent;
}

// Gives a copy, so a caller can go on through the items while the list itself is changed.
std::vector<int32_t> ListItems(CIntList& list) {
    std::vector<int32_t> items;
    list.ForEach([&items](int32_t value) { items.push_back(value); });
    return items;
}

// Takes the city out of every country's city list (and the trading post out
// of the trading-post lists).
void ForgetCity(CCity* city) {
    // The city does not tell which list holds it, so every country is asked. Callers use this
    // before a city is replaced, and a null city changes nothing.
    for (CCountry* country : g_countries)
        if (country && city)
            country->m_cities.Remove(city);
}

void ForgetTradingPost(CTradingPost* post) {
    for (CCountry* country : g_countries)
        if (country && post)
            country->m_tradingPosts.Remove(post);
}

// Reads a table from the file the game path names through a reader of its
// own, which stands in for the given one.
template <class Table>
int32_t ReadTableFile(CFieldReader& reader, const std::string& path, Table& table) {
    // The surrounding file's reader keeps its place while the table comes from another file. Only
    // currentCountry is carried over, so the table is read on behalf of the same country.
    CFieldReader fileReader;
    fileReader.currentCountry = reader.currentCountry;
    fileReader.Open(path, "r");
    const int32_t result = table.ReadFile(fileReader);
    fileReader.Close();
    return result;
}

// "diplomaticdates" and "wardates": tag and date pairs up to the "}".
int32_t ReadDateTable(CFieldReader& in, std::array<CDate, kCountrySlots>& dates) {
    // Each pass reads one pair. Anything that is neither a field, the end of the block nor the end
    // of the file is passed over, and a pair without a brace is reported and skipped.
    for (;;) {
        const int32_t result = in.ReadField();
        if (result == FIELD_END_OF_FILE)
            return FIELD_END_OF_FILE;
        if (result == FIELD_BLOCK_END) {
            // Steps past the closing brace, so the caller continues with the token after the
            // block.
            in.GetTokenFile()->Next();
            return FIELD_BLOCK_END;
        }
        if (result != FIELD_READ)
            continue;
        if (in.value.code != TOKEN_OPEN_BRACE) {
            in.ReportError("No Left curly");
            continue;
        }
        const int32_t number = FindCountryByTag(in.key.text);
        if (number <= 0 || number >= static_cast<int32_t>(kCountrySlots)) {
            // No country 0: the date of an unknown tag is read and dropped.
            in.ReportError("unknown tag");
            // The date's block still has to be consumed, otherwise its inner fields would be taken
            // for further tags of this table.
            CDate dropped;
            if (dropped.Read(in) == FIELD_END_OF_FILE)
                return FIELD_END_OF_FILE;
            continue;
        }
        dates[static_cast<size_t>(number)].Read(in);
    }
}

// The provinces find their owners and controllers by number and keep the
// countries' province and settlement lists.
const bool g_provinceCountriesRegistered = [] {
    ProvinceCountryHooks& hooks = g_provinceCountries;
    hooks.countryOfNumber = [](int32_t number) { return CountryOfNumber(number); };
    hooks.numberOf = [](const CCountry& country) {
        return static_cast<int32_t>(country.GetNumber());
    };
    // Provinces change the country's own lists through these pointers: the controlled list when
    // the flag is set, the owned list otherwise.
    hooks.provinceList = [](CCountry& country, bool controlled) {
        return controlled ? &country.m_controlledProvinces : &country.m_ownedProvinces;
    };
    hooks.forgetCity = [](CCountry& country, CCity* city) { country.m_cities.Remove(city); };
    hooks.forgetTradingPost = [](CCountry& country, CTradingPost* post) {
        country.m_tradingPosts.Remove(post);
    };
    hooks.territoryList = [](CCountry& country) { return &country.m_territories; };
    hooks.capitalOf = [](const CCountry& country) { return country.m_capital; };
    hooks.handsChanged = [] { CCountry::RequestShadingUpdateForAll(); };
    return true;
}();

} // namespace

namespace {

// The countries with a screen, in the order they were made (a game has one).
std::vector<CCountry*>& ScreenCountries() {
    // A local static is built on first use, so the list is ready even if a country enters it
    // during static initialisation.
    static std::vector<CCountry*> countries;
    return countries;
}

} // namespace

void CCountry::EnterScreenCountry(CCountry& country) {
    ScreenCountries().push_back(&country);
}

void CCountry::LeaveScreenCountry(CCountry& country) {
    // Taking out a country that never entered does nothing. It must leave before it is destroyed,
    // since RequestShadingUpdateForAll calls through these pointers.
    std::erase(ScreenCountries(), &country);
}

void CCountry::RequestShadingUpdateForAll() {
    // A screen that is not (or no longer) the country in play at its number
    // is not asked, as the walk over the countries in play never met it.
    for (CCountry* country : ScreenCountries())
        if (CountryOfNumber(country->GetNumber()) == country)
            country->RequestShadingUpdate();
}

// ---------------------------------------------------------------------------
// The country

namespace {

// Takes every unit off both lists and hands each list's units to the
// military, which deletes them.
void DeleteUnits(CLinkedList<CUnit>& units, CLinkedList<CUnit>& inDevelopment) {
    // The units are copied out and the list is emptied before the hook deletes them, so the list
    // never points at a deleted unit. An empty list does not call the hook.
    for (CLinkedList<CUnit>* list : {&units, &inDevelopment}) {
        std::vector<CUnit*> taken;
        list->ForEach([&taken](CUnit* unit) { taken.push_back(unit); });
        list->RemoveAll();
        if (!taken.empty() && g_countryMilitary.deleteUnits)
            g_countryMilitary.deleteUnits(taken);
    }
}

} // namespace

CCountry::CCountry(uint32_t number) : CNamedObject("Country"), m_number(number) {
    (void)g_tagSourceWired;
    m_diplomacy.Init(number);
    // A new country counts as having been at peace since the current game date; a "lastpeace"
    // field in its block replaces this.
    m_lastPeace = CScenario::GetGameDate();
    m_technology.SetOwner(this);
}

// The slot is cleared only when it points at this very object. A country that AddCountry refused
// because its number was taken is destroyed too, and must not empty the slot of the one in play.
CCountry::~CCountry() {
    if (m_number < kCountrySlots && g_countries[m_number] == this) {
        g_countries[m_number] = nullptr;
        NoteRelationsChangedForAll();
    }
    DeleteUnits(m_units, m_unitsInDevelopment);
}

void CMonarchDeleter::operator()(CMonarch* monarch) const {
    // The monarch is deleted through the military hook, so this code does not need to know how one
    // is built.
    if (monarch && g_countryMilitary.deleteMonarch)
        g_countryMilitary.deleteMonarch(monarch);
}

namespace {

// Makes the variant when its hook is set and delivers one. An empty hook or a null answer falls
// back to a plain CCountry, so the caller still gets a country.
std::unique_ptr<CCountry> MakeVariant(std::unique_ptr<CCountry> (*make)(uint32_t),
                                      uint32_t number) {
    std::unique_ptr<CCountry> made = make ? make(number) : nullptr;
    return made ? std::move(made) : std::make_unique<CCountry>(number);
}

} // namespace

CountryVariantHooks g_countryVariants;

// Turns a controller mark into a class. Marks without a case of their own, such as 2, give a plain
// CCountry although IsPlayedByAPlayer counts 2 as a player.
std::unique_ptr<CCountry> MakeCountryOfKind(uint32_t number, uint32_t kind) {
    switch (kind) {
    case 0:
        // Only the host makes the computer variant. The other machines hold a plain country under
        // the same number.
        if (IsHost())
            return MakeVariant(g_countryVariants.computer, number);
        return std::make_unique<CCountry>(number);
    case 1:
        // In a tutorial the screen variant also gets the scenario's option file as its script, or
        // an empty name when no scenario information is there.
        if (CScenario::IsTutorial() && g_countryVariants.tutorialScreen) {
            const std::string script = g_scenarioInfo ? g_scenarioInfo->optionFile : std::string();
            if (std::unique_ptr<CCountry> made = g_countryVariants.tutorialScreen(number, script))
                return made;
            return std::make_unique<CCountry>(number);
        }
        // Reached in a tutorial whose hook is not set: the country stays plain and does not become
        // the ordinary main screen.
        if (CScenario::IsTutorial())
            return std::make_unique<CCountry>(number);
        return MakeVariant(g_countryVariants.mainScreen, number);
    case 4:
        return MakeVariant(g_countryVariants.type4, number);
    case 5:
        return MakeVariant(g_countryVariants.type5, number);
    case 6:
        return MakeVariant(g_countryVariants.type6, number);
    default:
        return std::make_unique<CCountry>(number);
    }
}

// Makes the country, enters it in the game and then sets up what depends on its number. The
// pointer returned does not own the country. Null means that the number is out of range or taken,
// or that the list refused it.
CCountry* CCountry::Create(uint32_t number) {
    if (number >= kCountrySlots || g_countries[number])
        return nullptr;
    std::unique_ptr<CCountry> country = MakeCountryOfKind(number, g_countryController[number]);
    // A variant maker must keep the number it was given, because tag, name and table slot all
    // follow from it.
    if (!country || country->GetNumber() != number)
        return nullptr;
    CCountry* made = country.get();
    made->m_tag = GetCountryTag(number);
    made->SetName(GetCountryDisplayName(number).c_str());
    // Ownership moves into AddCountry. On failure the country is already destroyed there, so the
    // raw pointer must not be used after this return.
    if (!AddCountry(std::move(country), true))
        return nullptr;
    made->m_monarch.reset();
    made->m_technology.group = TechnologyGroupOfNumber(number);
    // Must come before ReadAiFile, which opens whatever file m_aiFile names at that moment.
    made->SetAIPersonalityFile();
    made->ReadAiFile();
    made->LoadShields();
    return made;
}

int CCountry::SetAIPersonalityFile() {
    // Only number 4 gets a file name here; the other listed numbers get just the flag. Numbers
    // without a case keep what they have, so calling this again does no harm.
    switch (m_number) {
    case 4:
        m_aiFile = "holland.ai";
        m_colonialNation = 1;
        break;
    case 1:
    case 2:
    case 5:
    case 7:
    case 8:
    case 67:
        m_colonialNation = 1;
        break;
    default:
        break;
    }
    return 0;
}

// Empties the country but leaves the object in the table and the list. Units and the monarch go
// through their hooks, while the city, trading post and territory lists only drop their pointers.
// The destructor then finds both unit lists empty.
void CCountry::Release() {
    DeleteUnits(m_units, m_unitsInDevelopment);
    m_newLeaders.clear();
    m_monarch.reset();
    m_loans.clear();
    m_cities.RemoveAll();
    m_tradingPosts.RemoveAll();
    m_territories.RemoveAll();
    for (CIntList* list :
         {&m_knownProvinces, &m_ownedProvinces, &m_controlledProvinces, &m_nationalProvinces})
        list->RemoveAll();
}

bool CCountry::IsLocalHuman() const {
    // The remainder keeps the index inside the table whatever the number is.
    return g_countryController[m_number % kCountrySlots] == 1;
}

bool CCountry::IsPlayedByAPlayer() const {
    const uint32_t kind = g_countryController[m_number % kCountrySlots];
    return kind == 1 || kind == 2;
}

// Centres the difficulty on its middle setting: 0 gives -2, 2 gives 0 and 4 gives +2. A country
// that no player plays has no offset, nor has any without a configuration.
int32_t CCountry::GetDifficultyOffset() const {
    if (!IsPlayedByAPlayer() || !g_config)
        return 0;
    return static_cast<int32_t>(g_config->GetWord(ConfigOffset::kDifficulty)) - 2;
}

bool CCountry::IsNonWesternNation() const {
    static constexpr uint32_t kNumbers[] = {33, 43, 44, 62, 63, 64, 65, 66, 76, 77};
    return std::find(std::begin(kNumbers), std::end(kNumbers), m_number) != std::end(kNumbers);
}

void CCountry::AddToCappedReserve(float amount) {
    // The test looks at the reserve before the amount goes in. With a reference of 10, a reserve
    // of 19 still takes 5 and ends at 24, while a reserve of 20 takes nothing.
    if (m_manpower < 2.0f * m_manpowerReference)
        m_manpower += amount;
}

void CCountry::AddToTreasury(float amount) {
    // The sum is made in double and brought into the money range before it becomes a float again,
    // so a huge amount ends at the limit and not at infinity.
    m_treasury = static_cast<float>(ClampFigure(double{m_treasury} + amount, kMoneyRange));
}

void CCountry::ChangeInflation(float change) {
    m_inflation = static_cast<float>(ClampFigure(double{m_inflation} + change, kInflationRange));
}

// The stock flag is tested first, so a country with both flags gets 1000 and not 500.
float CCountry::GetLoanAmount() const {
    if (m_stock)
        return 1000.0f;
    return m_bank ? 500.0f : 200.0f;
}

// Every entry is noted in the ledger, but the money goes to one of two places. Kinds 0 to 4, 9 and
// 10 gather in m_income; the others go into the treasury at once, so kind 5 with 50 raises the
// treasury by 50.
void CCountry::BookLedgerEntry(uint32_t kind, float amount) {
    m_ledger.BookIncome(kind, amount);
    const bool ordinaryIncome = kind <= 4 || kind == 9 || kind == 10;
    if (ordinaryIncome)
        m_income = static_cast<float>(ClampFigure(double{m_income} + amount, kMoneyRange));
    else
        AddToTreasury(amount);
}

// Expenses of kind 0 and 1 may draw on the income when the treasury falls short. With 100 in the
// treasury and an income of 30, spending 120 takes 20 from the income and 100 from the treasury,
// leaving 10 and 0. Spending 150 takes all 30, and the treasury ends at -20.
void CCountry::SpendMoney(uint32_t kind, float amount) {
    m_ledger.BookExpense(kind, amount);
    if ((kind == 0 || kind == 1) && amount > m_treasury) {
        // A negative income is taken as 0, because std::clamp needs its upper bound to be no lower
        // than its lower one.
        const float fromIncome = std::clamp(amount - m_treasury, 0.0f, std::max(m_income, 0.0f));
        m_income -= fromIncome;
        AddToTreasury(-(amount - fromIncome));
        return;
    }
    AddToTreasury(-amount);
}

// Counts the owned provinces whose controller is country 98. The cast is there because ForEach is
// not const; the walk changes nothing.
int32_t CCountry::CountRebelProvinces() const {
    int32_t count = 0;
    const_cast<CIntList&>(m_ownedProvinces).ForEach([&count](int32_t id) {
        const CProvince* province = GetProvince(id);
        const CCountry* controller = province ? province->GetController() : nullptr;
        if (controller && controller->GetNumber() == 98)
            ++count;
    });
    return count;
}

int32_t CCountry::CountProvincesWithoutColony() const {
    int32_t count = 0;
    const_cast<CIntList&>(m_controlledProvinces).ForEach([&count](int32_t id) {
        const CProvince* province = GetProvince(id);
        const CCity* city = province ? province->GetCity() : nullptr;
        // A controlled province without a city is left out, just as one whose city is still a
        // colony.
        if (city && !city->IsColony())
            ++count;
    });
    return count;
}

// The stored name is a key into the text database. An answer that begins with "UNK" is taken to
// mean that no text was found, and the key itself is shown.
std::string CCountry::GetMissionAreaText() const {
    const std::string text = g_textDatabase.GetText(m_missionAreaName);
    return text.compare(0, 3, "UNK") == 0 ? std::string(m_missionAreaName) : text;
}

// Takes the first empty slot, so an id may fill a gap that RemoveActiveMission left. The used
// slots need not lie side by side, and when none is free the id is not added and the count stays.
void CCountry::AddActiveMission(const ObjectId& id) {
    for (ObjectId& slot : m_activeMissionIds) {
        if (slot.IsNull()) {
            slot = id;
            ++m_activeMissionCount;
            return;
        }
    }
}

void CCountry::RemoveActiveMission(const ObjectId& id) {
    for (ObjectId& slot : m_activeMissionIds) {
        // Empty slots are passed over first, so a null id matches nothing and cannot lower the
        // count.
        if (!slot.IsNull() && slot == id) {
            slot = ObjectId();
            if (m_activeMissionCount > 0)
                --m_activeMissionCount;
            return;
        }
    }
}

void CCountry::AddTerritory(CLandTerritory* territory) {
    if (territory)
        m_territories.AddTail(territory);
}

bool CCountry::RemoveTerritory(CLandTerritory* territory) {
    return m_territories.Remove(territory);
}

void CCountry::AddUnit(CUnit* unit) {
    if (unit)
        m_units.AddTail(unit);
}

bool CCountry::RemoveUnit(CUnit* unit) {
    // The second list is searched only when the unit was not in the first.
    return m_units.Remove(unit) || m_unitsInDevelopment.Remove(unit);
}

namespace {

// What an ".ai" file gives: the preferences it sets, and which of them.
struct AiFileValues {
    CAIPrefs prefs;
    uint16_t given = 0;

    bool operator==(const AiFileValues&) const = default;
};

AiFileValues ReadAiFileValues(const std::string& path) {
    AiFileValues values;
    // A missing file is no error: nothing is marked as given.
    if (!platform::GameFileExists(path))
        return values;
    CFieldReader reader;
    reader.Open(path, "r");
    values.prefs.Read(reader, &values.given);
    return values;
}

// The ".ai" files read in one reading of a game file, by path: the
// countries of a game share a few, and each country reads its own twice
// (when it is made and when its block ends).
struct KeptAiFiles {
    uint32_t reading = 0;
    std::unordered_map<std::string, AiFileValues> files;
};

KeptAiFiles g_keptAiFiles;

// Gives the values of one file, read once for each reading of a game file. Outside a reading the
// answer lies in one shared static that the next call overwrites, so it is to be used at once.
const AiFileValues& AiFileOf(const std::string& path) {
    const uint32_t reading = GameFileReading();
    // A new reading number empties the table, so files changed between two loads are read again.
    if (g_keptAiFiles.reading != reading) {
        g_keptAiFiles.files.clear();
        g_keptAiFiles.reading = reading;
    }
    if (reading == 0) {
        // Outside a reading every file is read as it stands now.
        static AiFileValues fresh;
        fresh = ReadAiFileValues(path);
        return fresh;
    }
    const auto [at, added] = g_keptAiFiles.files.try_emplace(path);
    // The entry is made empty and filled here. A missing file is kept as well, as an entry with
    // nothing given.
    if (added) {
        at->second = ReadAiFileValues(path);
    } else {
#ifndef NDEBUG
        // A debug build reads the file afresh: the kept values must be its.
        if (!(ReadAiFileValues(path) == at->second)) {
            std::fprintf(stderr, "the kept values of %s went stale\n", path.c_str());
            std::abort();
        }
#endif
    }
    return at->second;
}

} // namespace

// Passes on both the values and the marks of which ones the file gave. Without a file name the
// preferences stay as they are.
void CCountry::ReadAiFile() {
    if (m_aiFile.empty())
        return;
    const AiFileValues& values = AiFileOf("ai\\" + m_aiFile);
    m_aiPrefs.Take(values.prefs, values.given);
}

// The country's history file name serves as the extension of the path. An empty name or a missing
// file counts as success and leaves the table as it is, since a country need not have a history.
int32_t CCountry::ReadLeaderHistory(CFieldReader& reader) {
    const std::string path = "db\\leaders\\leaders." + m_historyFile;
    if (m_historyFile.empty() || !platform::GameFileExists(path))
        return FIELD_BLOCK_END;
    return ReadTableFile(reader, path, m_leaderTable);
}

int32_t CCountry::ReadMonarchHistory(CFieldReader& reader) {
    const std::string path = "db\\monarchs\\monarchs." + m_historyFile;
    if (m_historyFile.empty() || !platform::GameFileExists(path))
        return FIELD_BLOCK_END;
    return ReadTableFile(reader, path, m_monarchTable);
}

void CCountry::RecomputeCapital() {
    // Cleared first, so a country without a usable city ends with no capital province.
    m_capital = kNoCapitalProvince;
    // The city flagged as the capital keeps it; otherwise the city whose
    // province trades best, with the city's own trade factor, becomes it
    // (the first of equals, in the list's order).
    std::vector<CCity*> cities;
    m_cities.ForEach([&cities](CCity* city) { cities.push_back(city); });
    CCity* best = nullptr;
    // The score has to exceed this start value, so a city at -1000 or below is never chosen.
    int32_t bestScore = -1000;
    for (CCity* city : cities) {
        if (!city)
            continue;
        if (city->IsCapital()) {
            m_capital = city->GetLocation();
            return;
        }
        const CProvince* province = GetProvince(city->GetLocation());
        if (!province)
            continue;
        // Both parts are cut to whole numbers before they are added: 3.7 and 1.6 make 3 + 1 = 4,
        // not 5. Small differences in trade therefore count as equal, and the earlier city wins.
        const int32_t score =
            TruncateToInt32(province->GetTradeValue()) + TruncateToInt32(city->GetTradeFactor());
        if (score > bestScore) {
            best = city;
            bestScore = score;
        }
    }
    if (!best)
        return;
    m_capital = best->GetLocation();
    // Flagging the city makes the choice last: the next call finds it by its flag, even if another
    // city trades better by then.
    best->MakeCapital();
}

// The six keys of a scenario mission, shared by Read and ReadMission: true
// when the key was one of them.
bool CCountry::ReadMissionField(CFieldReader& in) {
    // The answer tells only whether the key belonged to a mission. A wrong value for a known key
    // still answers true, so the caller does not report the key as unexpected.
    switch (in.key.code) {
    case KW_MISSIONPERCENTAGE:
        if (IsNumber(in.value))
            m_missionPercentage = TokenToFloat(in.value.text);
        return true;
    case KW_MISSIONTYPE:
        if (IsNumber(in.value))
            m_missionType = ReadMissionType(in.value.text);
        return true;
    case KW_MISSIONAREANAME:
        if (in.value.code == TOKEN_STRING)
            CopyText(m_missionAreaName, in.value.text);
        else
            in.ReportError("No Name (scenario mission area name)");
        return true;
    case KW_MISSIONNAME:
        if (in.value.code == TOKEN_STRING)
            CopyText(m_missionName, in.value.text);
        else
            in.ReportError("No Name (scenario mission name)");
        return true;
    case KW_MISSIONAREA:
        if (in.value.code != TOKEN_OPEN_BRACE || in.ReadIntList(m_missionArea) != FIELD_BLOCK_END)
            in.ReportError("country.missionarea");
        return true;
    case KW_MISSIONALLIANCE:
        // Tags are turned into country numbers and kept in the same list as the provinces of
        // "missionarea". Write puts that list out under "missionarea" whatever it holds.
        if (in.value.code != TOKEN_OPEN_BRACE || in.ReadTagList(m_missionArea, [](const char* tag) {
                return FindCountryByTag(tag);
            }) != FIELD_BLOCK_END)
            in.ReportError("country.missionalliance");
        return true;
    default:
        return false;
    }
}

int CCountry::ReadMission(CFieldReader& in) {
    // A country given a scenario mission becomes a major one, and its percentage starts again at
    // 0. An unknown key ends the block with an error.
    m_major = 1;
    m_missionPercentage = 0.0f;
    for (;;) {
        const int32_t result = in.ReadField();
        if (result == FIELD_BLOCK_END) {
            in.GetTokenFile()->Next();
            return FIELD_BLOCK_END;
        }
        if (result != FIELD_READ)
            return result;
        if (!ReadMissionField(in)) {
            in.ReportError("Country : Unexpected field");
            return FIELD_ERROR;
        }
    }
}

// Reads one of the four province lists and carries its meaning over to the provinces. A malformed
// block is reported but answers as finished, so the country goes on reading; an id out of range
// answers FIELD_ERROR, which stops Read.
int32_t CCountry::ReadProvinceList(CFieldReader& in, CIntList& list, const char* context) {
    if (in.value.code != TOKEN_OPEN_BRACE || in.ReadIntList(list) != FIELD_BLOCK_END) {
        in.ReportError(context);
        return FIELD_BLOCK_END;
    }
    // The loops work on a copy, because the province code can reach the country's own lists
    // through the provinceList hook.
    const std::vector<int32_t> ids = ListItems(list);
    // All ids are checked before the first province is touched, so a bad id near the end does not
    // leave some provinces already handed over. The loop below relies on this range when it uses
    // the pointers.
    for (int32_t id : ids) {
        if (id < kFirstProvinceId || id > kLastProvinceId) {
            char message[64];
            std::snprintf(message, sizeof message, "Illegal province ID  %d", id);
            in.ReportError(message);
            return FIELD_ERROR;
        }
    }
    for (int32_t id : ids) {
        CProvince* province = GetProvince(id);
        // The key still names the list just read. National provinces have no case, so reading them
        // changes no province.
        switch (in.key.code) {
        case KW_OWNEDPROVINCES: {
            CCountry* oldOwner = province->GetOwner();
            if (oldOwner && oldOwner != this) {
                // The city follows the province from the old owner to this country. Its capital
                // flag is cleared on the way, or it could arrive as a second capital and
                // RecomputeCapital would take whichever comes first.
                if (CCity* city = province->GetCity()) {
                    city->ClearCapital();
                    oldOwner->m_cities.Remove(city);
                    if (!m_cities.Contains(city))
                        m_cities.AddTail(city);
                }
                if (CTradingPost* post = province->GetTradingPost()) {
                    oldOwner->m_tradingPosts.Remove(post);
                    if (!m_tradingPosts.Contains(post))
                        m_tradingPosts.AddTail(post);
                }
            }
            province->SetOwner(this);
            DiscoverProvince(m_number, id);
            break;
        }
        case KW_CONTROLLEDPROVINCES:
            province->SetControllerField(this);
            DiscoverProvince(m_number, id);
            break;
        case KW_KNOWNPROVINCES:
            DiscoverProvince(m_number, id);
            break;
        default:
            break;
        }
    }
    return FIELD_BLOCK_END;
}

void CCountry::ReadCity(CFieldReader& in) {
    auto city = std::make_unique<CCity>();
    city->Read(in);
    // A location below the first province is not looked up at all. Without a province the city has
    // no owner to go to and is destroyed on return.
    CProvince* province =
        city->GetLocation() >= kFirstProvinceId ? GetProvince(city->GetLocation()) : nullptr;
    if (!province) {
        in.ReportError("country.city");
        return;
    }
    CCity* read = city.get();
    // The city standing there must leave the countries' lists before SetCity replaces it, or they
    // would keep a pointer to a city that is gone.
    ForgetCity(province->GetCity());
    province->SetCity(std::move(city));
    // The province owns the city; the country's list holds only a plain pointer to it.
    m_cities.AddTail(read);
    // A flagged capital settles m_capital at once. For other cities the choice waits until Read
    // ends, when all of them are known.
    if (read->IsCapital())
        RecomputeCapital();
}

void CCountry::ReadTradingPost(CFieldReader& in) {
    auto post = std::make_unique<CTradingPost>();
    post->Read(in);
    CProvince* province =
        post->GetLocation() >= kFirstProvinceId ? GetProvince(post->GetLocation()) : nullptr;
    if (!province) {
        in.ReportError("country.tradingpost");
        return;
    }
    CTradingPost* read = post.get();
    // The same order as for a city: the old post leaves the lists, the new one goes to the
    // province, and the list gets a plain pointer.
    ForgetTradingPost(province->GetTradingPost());
    province->SetTradingPost(std::move(post));
    m_tradingPosts.AddTail(read);
}

void CCountry::ReadUnit(CFieldReader& in, bool fleet) {
    // Without the hook the block is still read and thrown away, so the reader ends behind it and
    // the next field is found.
    if (g_countryMilitary.readUnit)
        g_countryMilitary.readUnit(*this, in, fleet);
    else
        CKeptBlock().Read(in);
}

void CCountry::ReadMonarch(CFieldReader& in, bool historical) {
    if (g_countryMilitary.readMonarch)
        g_countryMilitary.readMonarch(*this, in, historical);
    else
        CKeptBlock().Read(in);
}

void CCountry::ReadMissionBlock(CFieldReader& in) {
    if (in.value.code != TOKEN_OPEN_BRACE) {
        in.ReportError("country.activemissions");
        return;
    }
    // The count is tested before either way of storing, since it is also the index of the next
    // kept block.
    if (m_activeMissionCount >= kMaxActiveMissions) {
        // No slot left: the block is read and dropped.
        in.ReportError("country.activemissions");
        CKeptBlock dropped;
        dropped.Read(in);
        return;
    }
    if (g_countryMissions.readMission) {
        // The hook builds the mission itself and answers its id. A null id means there is nothing
        // to remember, and no slot is used.
        const ObjectId id = g_countryMissions.readMission(*this, in);
        if (!id.IsNull())
            AddActiveMission(id);
        return;
    }
    // Without the hook the raw block is kept so that Write can put it back. The count goes up only
    // after a complete read, so a failed block leaves its slot to be used again.
    CKeptBlock& mission = m_missions[m_activeMissionCount];
    if (mission.Read(in) != FIELD_BLOCK_END) {
        mission.Clear();
        return;
    }
    m_activeMissionIds[m_activeMissionCount++] = mission.FindObjectId();
}

// Handles one field. The simple ones are looked up in tables by type, then come the mission keys,
// then the blocks. FIELD_BLOCK_END means that the field is dealt with and Read may continue; any
// other answer ends the country.
int32_t CCountry::ReadField(CFieldReader& in, ReadMarks& marks) {
    const Token& value = in.value;
    const uint32_t key = in.key.code;

    // The counts go up by one and are tripled in the price of a loan: they
    // are read within a bound that leaves room for both.
    constexpr int32_t kCountLimit = 1000000;
    struct IntField {
        uint32_t keyword;
        int32_t* field;
        int32_t low;
        int32_t high;
    };
    const IntField intFields[] = {
        {KW_BADBOY, &m_badBoy, INT32_MIN, INT32_MAX},
        {KW_COLONIALATTEMPTS, &m_colonialAttempts, -kCountLimit, kCountLimit},
        {KW_CANCELLEDLOANS, &m_cancelledLoans, -kCountLimit, kCountLimit},
        {KW_EXTENDEDLOANS, &m_extendedLoans, -kCountLimit, kCountLimit},
        {KW_DYNAMISM, &m_dynamism, INT32_MIN, INT32_MAX}};
    for (const IntField& field : intFields) {
        if (key == field.keyword) {
            // A value that is no number leaves the field at its earlier value and is not reported.
            if (IsNumber(value))
                *field.field = TokenToIntInRange(value.text, field.low, field.high);
            return FIELD_BLOCK_END;
        }
    }
    struct FloatField {
        uint32_t keyword;
        float* field;
        // A share is cut to 0 to 1, so 1.4 becomes 1. The other figures are held to their range,
        // which is the whole span of a float where the table names none.
        bool share;
        FigureRange range{-FLT_MAX, FLT_MAX};
    };
    const FloatField floatFields[] = {{KW_INCOME, &m_income, false, kMoneyRange},
                                      {KW_INFLATION, &m_inflation, false, kInflationRange},
                                      {KW_BEURAUCRACY, &m_bureaucracy, false},
                                      {KW_REVOLT, &m_revolt, false},
                                      {KW_MANPOWER, &m_manpower, false, kStrengthRange},
                                      {KW_LANDMAINTENANCE, &m_landMaintenance, false},
                                      {KW_NAVALMAINTENANCE, &m_navalMaintenance, false},
                                      {KW_NAVALPERCENTAGE, &m_navalShare, true},
                                      {KW_LANDPERCENTAGE, &m_landShare, true},
                                      {KW_TEPERCENTAGE, &m_teShare, true},
                                      {KW_PEPERCENTAGE, &m_peShare, true},
                                      {KW_STABILITYPERCENTAGE, &m_stabilityShare, true},
                                      {KW_TREASURYPERCENTAGE, &m_treasuryShare, true}};
    for (const FloatField& field : floatFields) {
        if (key == field.keyword) {
            if (IsNumber(value)) {
                const float number = TokenToFloat(value.text);
                *field.field =
                    field.share ? Clamp01(number) : HoldFileFigure(number, field.range, in);
            }
            return FIELD_BLOCK_END;
        }
    }
    struct AgentField {
        uint32_t keyword;
        float* field;
        const char* message;
    };
    const AgentField agentFields[] = {
        {KW_COLONISTS, &m_colonists, "Can't have negative colonists"},
        {KW_DIPLOMATS, &m_diplomats, "Can't have negative diplomats"},
        {KW_MERCHANTS, &m_merchants, "Can't have negative merchants"}};
    for (const AgentField& field : agentFields) {
        if (key == field.keyword) {
            if (IsNumber(value))
                *field.field = TokenToFloat(value.text);
            // The field is tested after the assignment, and a negative figure ends the reading of
            // the country, not just of this field.
            if (*field.field < 0.0f) {
                in.ReportError(field.message);
                return FIELD_ERROR;
            }
            return FIELD_BLOCK_END;
        }
    }
    struct FlagField {
        uint32_t keyword;
        uint8_t* field;
    };
    const FlagField flagFields[] = {{KW_COLONIALNATION, &m_colonialNation},
                                    {KW_MAJOR, &m_major},
                                    {KW_BANK, &m_bank},
                                    {KW_STOCK, &m_stock},
                                    {KW_CHANGEDRELIGION, &m_changedReligion}};
    for (const FlagField& field : flagFields) {
        if (key == field.keyword) {
            // Only "yes" changes the flag. A "no" leaves it alone, so a flag that
            // SetAIPersonalityFile has already set stays set.
            if (value.code == KW_YES)
                *field.field = 1;
            else if (value.code != KW_NO)
                in.ReportError("Illegal Argument");
            return FIELD_BLOCK_END;
        }
    }
    if (ReadMissionField(in))
        return FIELD_BLOCK_END;

    // Every sub-block opens with "{".
    switch (key) {
    case KW_LEDGER:
    case KW_BASEVP:
    case KW_MODIFIERS:
    case KW_LASTBANKRUPTCY:
    case KW_WAR:
    case KW_LASTPEACE:
    case KW_COMBATLOSSES:
    case KW_ATTRITIONLOSSES:
    case KW_DISBANDLOSSES:
    case KW_RELIGION:
    case KW_MINISTER:
    case KW_DIPLOMACY:
    case KW_TECHNOLOGY:
    case KW_LOAN:
    case KW_CITY:
    case KW_TRADINGPOST:
    case KW_NAVALUNIT:
    case KW_LANDUNIT:
    case KW_MONARCH:
    case KW_HISTORICALMONARCH:
    case KW_DIPLOMATICDATES:
    case KW_WARDATES:
        // One test serves all the keys above. A missing brace is reported and the field skipped,
        // so the part's reader never starts on a plain value.
        if (value.code != TOKEN_OPEN_BRACE) {
            in.ReportError("No Left curly");
            return FIELD_BLOCK_END;
        }
        break;
    // The other keys take plain values or look at their brace themselves: the province lists,
    // missions and archived events do, and the two history tables also accept a file name.
    default:
        break;
    }

    switch (key) {
    case KW_TREASURY: {
        if (IsNumber(value))
            m_treasury = HoldFileFigure(TokenToFloat(value.text), kMoneyRange, in);
        const bool savedGame = g_scenarioInfo && g_scenarioInfo->saved;
        const uint32_t controller = m_number < kCountrySlots ? g_countryController[m_number] : 0;
        // Only a fresh scenario is scaled. A saved game already holds the scaled money, and
        // scaling it again would multiply it at every load: 200 at setting 0 would be 600 and then
        // 1800.
        if (!savedGame && (controller == 1 || controller == 2) && g_config)
            m_treasury = static_cast<float>(ClampFigure(
                double{m_treasury} * TreasuryFactor(g_config->GetWord(ConfigOffset::kDifficulty)),
                kMoneyRange));
        return FIELD_BLOCK_END;
    }
    case KW_VP:
        if (IsNumber(value)) {
            const float number = TokenToFloat(value.text);
            // The key comes twice in a saved country. The first figure sets both fields and the
            // second only the one for the rank check: 120 and then 100 give 120 and 100, while a
            // single 120 gives both.
            if (!marks.vpRead)
                m_vp = number;
            m_vpAtRankCheck = number;
            marks.vpRead = true;
        }
        return FIELD_BLOCK_END;
    case KW_AI:
        if (value.code == TOKEN_STRING)
            m_aiFile = CutText(value.text, kCountryTextSize);
        else
            in.ReportError("No filename");
        return FIELD_BLOCK_END;
    case KW_LEDGER:
        m_ledger.Read(in);
        return FIELD_BLOCK_END;
    case KW_BASEVP:
        m_baseVp.Read(in);
        return FIELD_BLOCK_END;
    case KW_MODIFIERS:
        m_modifiers.Read(in);
        return FIELD_BLOCK_END;
    case KW_LASTBANKRUPTCY:
        m_lastBankruptcy.Read(in);
        return FIELD_BLOCK_END;
    case KW_WAR:
        m_warDate.Read(in);
        return FIELD_BLOCK_END;
    case KW_LASTPEACE:
        m_lastPeace.Read(in);
        return FIELD_BLOCK_END;
    case KW_COMBATLOSSES:
        m_combatLosses.Read(in);
        return FIELD_BLOCK_END;
    case KW_ATTRITIONLOSSES:
        m_attritionLosses.Read(in);
        return FIELD_BLOCK_END;
    case KW_DISBANDLOSSES:
        m_disbandLosses.Read(in);
        return FIELD_BLOCK_END;
    case KW_RELIGION:
        m_religion.Read(in);
        return FIELD_BLOCK_END;
    case KW_MINISTER:
        m_minister.Read(in);
        return FIELD_BLOCK_END;
    case KW_DIPLOMACY:
        m_diplomacy.Read(in);
        return FIELD_BLOCK_END;
    case KW_TECHNOLOGY:
        m_technology.Read(in);
        return FIELD_BLOCK_END;
    case KW_MONARCH:
        ReadMonarch(in, false);
        return FIELD_BLOCK_END;
    case KW_HISTORICALMONARCH:
        ReadMonarch(in, true);
        return FIELD_BLOCK_END;
    case KW_LOAN: {
        auto loan = std::make_unique<CLoan>(GetId());
        const int32_t read = loan->Read(in);
        // A loan that breaks its rules was reported; it is not kept, so that
        // no interest is charged on it or booked for a country 0.
        if (loan->IsValid())
            m_loans.push_back(std::move(loan));
        // Only the end of the file stops the country; any other failure of a loan lets the reading
        // go on with the next field.
        return read == FIELD_END_OF_FILE ? FIELD_END_OF_FILE : FIELD_BLOCK_END;
    }
    case KW_CITY:
        ReadCity(in);
        return FIELD_BLOCK_END;
    case KW_TRADINGPOST:
        ReadTradingPost(in);
        return FIELD_BLOCK_END;
    case KW_NAVALUNIT:
        ReadUnit(in, true);
        return FIELD_BLOCK_END;
    case KW_LANDUNIT:
        ReadUnit(in, false);
        return FIELD_BLOCK_END;
    case KW_MONARCHTABLE:
    case KW_LEADERTABLE: {
        // The mark is set whatever the value turns out to be, so Read does not load the history
        // file once the block has named a table.
        const bool monarchs = key == KW_MONARCHTABLE;
        (monarchs ? marks.monarchTableGiven : marks.leaderTableGiven) = true;
        const auto readTable = [&](auto& table) {
            if (value.code == TOKEN_OPEN_BRACE)
                table.Read(in);
            else if (value.code == TOKEN_STRING)
                ReadTableFile(in, value.text, table);
            else
                in.ReportError(monarchs ? "No filename" : "No filename ");
        };
        if (monarchs)
            readTable(m_monarchTable);
        else
            readTable(m_leaderTable);
        return FIELD_BLOCK_END;
    }
    case KW_MISSION:
        ReadMissionBlock(in);
        return FIELD_BLOCK_END;
    case KW_ARCHIVEDGAMEEVENTS:
        if (value.code != TOKEN_OPEN_BRACE ||
            in.ReadDatedIdList(kEntityIdType, m_archivedEvents) != FIELD_BLOCK_END)
            in.ReportError("country.archivedgameevents");
        return FIELD_BLOCK_END;
    case KW_DIPLOMATICDATES:
        return ReadDateTable(in, m_diplomaticDates);
    case KW_WARDATES:
        return ReadDateTable(in, m_warDates);
    case KW_KNOWNPROVINCES:
        return ReadProvinceList(in, m_knownProvinces, "country.knownprovinces");
    case KW_OWNEDPROVINCES:
        return ReadProvinceList(in, m_ownedProvinces, "country.ownedprovinces");
    case KW_CONTROLLEDPROVINCES:
        return ReadProvinceList(in, m_controlledProvinces, "country.controlledprovinces");
    case KW_NATIONALPROVINCES:
        return ReadProvinceList(in, m_nationalProvinces, "country.nationalprovinces");
    default:
        // This key has no keyword code and so cannot be a case; it is compared by its text. The
        // flag beside the value records that the file held one.
        if (in.KeyIsWord(kMonthlyTaxIncomeKey)) {
            if (IsNumber(value)) {
                m_monthlyTaxIncome = HoldFileFigure(TokenToFloat(value.text), kMoneyRange, in);
                m_monthlyTaxIncomeRead = true;
            }
            return FIELD_BLOCK_END;
        }
        in.ReportError("Country : Unexpected field");
        return FIELD_ERROR;
    }
}

// Reads a whole country block. The steps after the loop need everything in it, so they run only
// when the block closes properly; an error or the end of the file returns before them.
int CCountry::Read(CFieldReader& in) {
    ReadMarks marks;
    for (;;) {
        const int32_t result = in.ReadField();
        if (result == FIELD_BLOCK_END)
            break;
        if (result != FIELD_READ)
            return result;
        const int32_t fieldResult = ReadField(in, marks);
        if (fieldResult != FIELD_BLOCK_END)
            return fieldResult;
    }
    in.GetTokenFile()->Next(); // the "}"
    // The history file is read only when the block named no table and none was loaded earlier, so
    // a saved table is not replaced or doubled.
    if (!marks.leaderTableGiven && m_leaderTable.IsEmpty())
        ReadLeaderHistory(in);
    if (!marks.monarchTableGiven && m_monarchTable.IsEmpty())
        ReadMonarchHistory(in);
    // Runs once all cities are in, because the choice compares their trade.
    RecomputeCapital();
    NormaliseBudgetShares();
    // Comes last, because the block may have changed m_aiFile since Create read the earlier one.
    ReadAiFile();
    return FIELD_BLOCK_END;
}

// The loans offered and paid that still wait for their answer are saved
// declined: the answer waits on the borrower's screen, which no saved game
// holds, so the money goes back to the lender in the file (one log line
// each when a game is saved).
float CCountry::SavedTreasury() const {
    // The log lines are left out when only the shared state is written, but the sum below is the
    // same in both cases.
    if (!WritingSharedStateOnly())
        for (const CLoanOffersWaiting::Offer& offer : m_loanOffers.Offers())
            if (offer.paid) {
                const CCountry* borrower = CountryOfNumber(offer.borrower);
                AppendToLog(FormatText("The loan of %u that %s offered %s waits for its answer: "
                                       "saved as declined, the money back with %s",
                                       offer.amount, GetName(),
                                       borrower ? borrower->GetName() : "a country gone",
                                       GetName()));
            }
    // Money already paid out for unanswered offers is added back: a treasury of 300 with 200 paid
    // is saved as 500. The member itself does not change.
    return m_treasury + m_loanOffers.PaidTotal();
}

namespace {

// The block of a part's entries as the next value: the bytes its saved
// block (the part's Write) writes, without making one.
template <class Part> void SaveBlockOf(CSaveWriter& out, const Part& part) {
    out.Open();
    part.SaveEntries(out);
    out.Close();
}

} // namespace

// The country's entries are streamed when the block is written.
CDataBlock* CCountry::Write() const {
    // The lambda holds a pointer to this country and runs only when the block is written. The
    // country must still exist then, and the values saved are those of that moment.
    return new CSavedBlock([this](CSaveWriter& out) {
        out.Field(KW_TAG).Id(GetId());
        out.Field(KW_AI).String(m_aiFile.c_str());
        out.Field(KW_BADBOY).Int(m_badBoy);
        out.Field(KW_COLONIALATTEMPTS).Int(m_colonialAttempts);
        out.Field(KW_COLONIALNATION).Bool(m_colonialNation != 0);
        out.Field(KW_MAJOR).Bool(m_major != 0);
        out.Field(KW_BANK).Bool(m_bank != 0);
        out.Field(KW_STOCK).Bool(m_stock != 0);
        SaveBlockOf(out.Field(KW_LEDGER), m_ledger);
        SaveFloatBlock(out.Field(KW_BASEVP), m_baseVp.values.data(), m_baseVp.values);
        // The order of the two entries matters, since ReadField tells them apart only by which
        // comes first.
        out.Field(KW_VP).Float(m_vp);
        out.Field(KW_VP).Float(m_vpAtRankCheck);
        for (const CModifierTable::Entry& entry : m_modifiers.GetEntries())
            CModifierTable::SaveEntry(out.Field(KW_MODIFIERS), entry);
        SaveDate(out.Field(KW_LASTBANKRUPTCY), m_lastBankruptcy);
        SaveDate(out.Field(KW_WAR), m_warDate);
        SaveDate(out.Field(KW_LASTPEACE), m_lastPeace);
        m_combatLosses.SaveBlock(out.Field(KW_COMBATLOSSES));
        m_attritionLosses.SaveBlock(out.Field(KW_ATTRITIONLOSSES));
        m_disbandLosses.SaveBlock(out.Field(KW_DISBANDLOSSES));
        out.Field(KW_CANCELLEDLOANS).Int(m_cancelledLoans);
        out.Field(KW_EXTENDEDLOANS).Int(m_extendedLoans);
        const std::pair<uint32_t, float> numbers[] = {{KW_TREASURY, SavedTreasury()},
                                                      {KW_INCOME, m_income},
                                                      {KW_INFLATION, m_inflation},
                                                      {KW_BEURAUCRACY, m_bureaucracy},
                                                      {KW_REVOLT, m_revolt},
                                                      {KW_MANPOWER, m_manpower},
                                                      {KW_LANDMAINTENANCE, m_landMaintenance},
                                                      {KW_NAVALMAINTENANCE, m_navalMaintenance},
                                                      {KW_NAVALPERCENTAGE, m_navalShare},
                                                      {KW_LANDPERCENTAGE, m_landShare},
                                                      {KW_TEPERCENTAGE, m_teShare},
                                                      {KW_PEPERCENTAGE, m_peShare},
                                                      {KW_STABILITYPERCENTAGE, m_stabilityShare},
                                                      {KW_TREASURYPERCENTAGE, m_treasuryShare}};
        for (const auto& [keyword, number] : numbers)
            out.Field(keyword).Float(number);
        SaveBlockOf(out.Field(KW_RELIGION), m_religion);
        const CountryMilitaryHooks& military = g_countryMilitary;
        // The minister is written only when its id is that of the present monarch; one left from
        // somebody else is dropped from the file.
        if (m_monarch && military.monarchId && m_minister.GetId() == military.monarchId(*m_monarch))
            out.Field(KW_MINISTER).Node(m_minister.Write());
        if (m_monarch && military.writeMonarch) {
            // The hook chooses the key, so it has to run before the field is opened. ReadField
            // knows one key for a plain monarch and one for a historical one.
            uint32_t keyword = 0;
            CDataBlock* monarch = military.writeMonarch(*m_monarch, keyword);
            out.Field(keyword).Node(monarch);
        }
        SaveBlockOf(out.Field(KW_DIPLOMACY), m_diplomacy);
        out.Field(KW_CHANGEDRELIGION).Bool(m_changedReligion != 0);
        out.Field(KW_MISSIONPERCENTAGE).Float(m_missionPercentage);
        // The file holds the type one higher than the field.
        out.Field(KW_MISSIONTYPE).Int(m_missionType + 1);
        out.Field(KW_MISSIONAREANAME).String(m_missionAreaName);
        out.Field(KW_MISSIONNAME).String(m_missionName);
        SaveIntList(out.Field(KW_MISSIONAREA), m_missionArea);
        SaveIntList(out.Field(KW_KNOWNPROVINCES), m_knownProvinces);
        SaveIntList(out.Field(KW_OWNEDPROVINCES), m_ownedProvinces);
        SaveIntList(out.Field(KW_CONTROLLEDPROVINCES), m_controlledProvinces);
        SaveIntList(out.Field(KW_NATIONALPROVINCES), m_nationalProvinces);
        for (const auto& loan : m_loans) {
            out.Field(KW_LOAN).Open();
            loan->SaveEntries(out);
            out.Close();
        }
        // Each city's block in place, without a saved block of its own.
        const_cast<CLinkedList<CCity>&>(m_cities).ForEach([&out](CCity* city) {
            out.Field(KW_CITY).Open();
            city->SaveEntries(out);
            out.Close();
        });
        // Each trading post's block in place as well.
        const_cast<CLinkedList<CTradingPost>&>(m_tradingPosts).ForEach([&out](CTradingPost* post) {
            out.Field(KW_TRADINGPOST).Open();
            post->SaveEntries(out);
            out.Close();
        });
        out.Field(KW_MONARCHTABLE).Node(m_monarchTable.Write());
        out.Field(KW_LEADERTABLE).Node(m_leaderTable.Write());
        for (const CLinkedList<CUnit>* list : {&m_units, &m_unitsInDevelopment}) {
            const_cast<CLinkedList<CUnit>*>(list)->ForEach([&out](CUnit* unit) {
                // The hook writes the key as well as the block, as this code does not know whether
                // the unit is a land or a naval one.
                if (g_countryMilitary.saveUnit)
                    g_countryMilitary.saveUnit(*unit, out);
            });
        }
        SaveBlockOf(out.Field(KW_TECHNOLOGY), m_technology);
        // With the hook, missions are looked up by id and written as they stand now, and gaps
        // between the slots are passed over. Otherwise the blocks that ReadMissionBlock kept are
        // written back.
        if (g_countryMissions.writeMission) {
            for (const ObjectId& id : m_activeMissionIds)
                if (!id.IsNull())
                    if (CDataBlock* block = g_countryMissions.writeMission(id))
                        out.Field(KW_MISSION).Node(block);
        } else {
            for (uint32_t i = 0; i < m_activeMissionCount && i < kMaxActiveMissions; ++i)
                out.Field(KW_MISSION).Node(m_missions[i].Write());
        }
        if (!m_archivedEvents.IsEmpty()) {
            // The list only grows, now and then: its text is kept from
            // month to month.
            thread_local std::vector<DatedId> archived;
            archived.clear();
            CDatedIdList::CListPosition position = nullptr;
            for (m_archivedEvents.GetHeadPosition(position); position;
                 CDatedIdList::MoveNext(position))
                if (!position->removed)
                    archived.push_back(position->item);
            SaveDatedIdBlock(out.Field(KW_ARCHIVEDGAMEEVENTS), &m_archivedEvents, archived);
        }
        for (const auto& [keyword, dates] : {std::pair{KW_DIPLOMATICDATES, &m_diplomaticDates},
                                             std::pair{KW_WARDATES, &m_warDates}}) {
            out.Field(keyword).Open();
            // Number 0 is no country, and ReadDateTable refuses it as well. A year of 0 or less
            // stands for no date and is left out.
            for (uint32_t number = 1; number < kCountrySlots; ++number) {
                const CDate& date = (*dates)[number];
                if (date.year > 0)
                    SaveDate(out.Field(ObjectId(kCountryObjectType, number)), date);
            }
            out.Close();
        }
        out.Field(KW_COLONISTS).Float(m_colonists);
        out.Field(KW_DIPLOMATS).Float(m_diplomats);
        out.Field(KW_MERCHANTS).Float(m_merchants);
        out.Field(KW_DYNAMISM).Int(m_dynamism);
        // What the budget window's investments and the computer player's
        // budget take as this month's tax income, to the last bit.
        out.FieldNamed(kMonthlyTaxIncomeKey).ExactFloat(m_monthlyTaxIncome);
    });
}

// ---------------------------------------------------------------------------
// The list of countries

bool AddCountry(std::unique_ptr<CCountry> country, bool atHead) {
    // Refuses a null pointer, a number outside the table and a number in use, so two countries
    // never share a slot.
    if (!country || country->GetNumber() >= kCountrySlots || g_countries[country->GetNumber()])
        return false;
    const uint32_t number = country->GetNumber();
    // The list is asked first, and the smart pointer lets go only after it has accepted. On a
    // refusal the country is destroyed on return and the table is unchanged.
    if (!(atHead ? g_countryList.AddHead(country.get()) : g_countryList.AddTail(country.get())))
        return false;
    g_countries[number] = country.release();
    NoteRelationsChangedForAll();
    return true;
}

void DeleteAllCountries() {
    // The pointers are collected first, because each deletion takes a node out of the list being
    // walked.
    std::vector<CCountry*> countries;
    g_countryList.ForEach([&countries](CCountry* country) { countries.push_back(country); });
    for (CCountry* country : countries)
        g_countryList.RemoveAndDelete(country);
}

void ClearCountryTable() {
    DeleteAllCountries();
    // The destructors have emptied the slots of the countries that were in the list; this clears
    // whatever is left in the table.
    g_countries.fill(nullptr);
}

void ReleaseCountries() {
    // All countries give up their contents before the first one is destroyed, so the hooks that
    // run meanwhile still find every country in place.
    for (CCountry* country : g_countries)
        if (country)
            country->Release();
    ClearCountryTable();
}

CCountry* FindCountryById(const ObjectId& id) {
    // The type is tested because ids of other kinds use numbers too, and such a number could
    // otherwise find a country.
    return id.type == kCountryObjectType ? CountryOfNumber(id.number) : nullptr;
}

// ---------------------------------------------------------------------------
// The countries in scenarios and saved games (country/records/CountryGameFile.h)

namespace {

// The file goes on after every country block, whatever its reader answered.
int32_t ReadCountryAndGoOn(CFieldReader& in) {
    ReadCountryObject(in);
    return FIELD_BLOCK_END;
}

const bool g_gameFileRegistered = [] {
    RegisterGameFileObject(KW_COUNTRY,
                           {&ReadCountryAndGoOn, &WriteCountryObjects, GameFileValue::QuietBlock});
    // Missions have no writer of their own here, since each country writes its missions inside its
    // block.
    RegisterGameFileObject(KW_MISSION, {&ReadMissionObject, nullptr, GameFileValue::Block});
    g_scenarioHeaderHooks.findCountryByTag = &FindCountryByTag;
    g_scenarioHeaderHooks.describeRunningCountry = &DescribeRunningCountry;
    return true;
}();

} // namespace
