/*
 * Moves the game options between the settings block, a scenario header, the rows on screen and the
 * network. Open fills the rows from the block, HandleMessage feeds them events, and on the host a
 * click on ACCEPT runs StoreRows and then SendOptions, which reads the block again and so must
 * come second. Until that click the player's choices live only in the rows, which is why BACK has
 * nothing to undo. The free functions serve the set-up screens' logs and the copying of header
 * options, and they read the same key tables as the rows.
 */
#include "frontend/screens/GameOptionsBox.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/ScenarioHeader.h"
#include "engine/Colours.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "frontend/widgets/OptionRadioGroup.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonLabel.h"
#include "ui/widgets/TextArea.h"
#include "world/Scenario.h"

namespace {

using namespace ConfigOffset;

// A stored difficulty is an index here, and the keys run downwards: 0 names FE_DIFFI5 and 4 names
// FE_DIFFI1.
constexpr const char* kDifficultyKeys[] = {"FE_DIFFI5", "FE_DIFFI4", "FE_DIFFI3", "FE_DIFFI2",
                                           "FE_DIFFI1"};
constexpr const char* kAggressivenessKeys[] = {
    "FEOPT_AI_LEVEL1", "FEOPT_AI_LEVEL2", "FEOPT_AI_LEVEL3", "FEOPT_AI_LEVEL4", "FEOPT_AI_LEVEL5"};
// Entry 0 belongs to the stored speed 2. The log uses all six keys, the box only the first five.
constexpr const char* kSpeedKeys[] = {"FEOPT_GAMESPEED2", "FEOPT_GAMESPEED3", "FEOPT_GAMESPEED4",
                                      "FEOPT_GAMESPEED5", "FEOPT_GAMESPEED6", "FEOPT_GAMESPEED7"};
constexpr const char* kSwitchKeys[] = {"FEOPT_OFF", "FEOPT_ON"};
// Indexed by two bits, 1 for random and 2 for historical events, so 3 is the key for both. Open
// builds this index and StoreRows takes it apart again.
constexpr const char* kEventKeys[] = {"FEOPT_EVENS_NO", "FEOPT_EVENTS_RANDOM",
                                      "FEOPT_EVENTS_HISTORICAL", "FEOPT_EVENTS_BOTH"};
constexpr const char* kAutosaveKeys[] = {"FEOPT_AUTOSAVE1", "FEOPT_AUTOSAVE2", "FEOPT_AUTOSAVE3",
                                         "FEOPT_AUTOSAVE4", "FEOPT_AUTOSAVE5"};

// The box offers the speeds 2 to 6.
constexpr uint32_t kFirstOfferedSpeed = 2;
// Speeds 2 to 6 become the row values 0 to 4.
constexpr int32_t kOfferedSpeeds = 5;

// Random and historical events are two switches here, though the box shows them as one row.
// Autosave has no entry, so the log table never names it.
const OptionLogEntry kLogTable[] = {
    {"FEOPT_AIAGGRE", kAggressiveness, 0, kAggressivenessKeys},
    {"FEOPT_DIFFICULTY", kDifficulty, 0, kDifficultyKeys},
    {"FEOPT_GAMESPEED", kGameSpeed, kFirstOfferedSpeed, kSpeedKeys},
    {"FEOPT_FOGOFWAR", kFogOfWar, 0, kSwitchKeys},
    {"FEOPT_RANDOM", kRandomEvents, 0, kSwitchKeys},
    {"FEOPT_MONARCH", kHistoricalEvents, 0, kSwitchKeys},
    {"FEOPT_CONQCAP", kConquerCapitals, 0, kSwitchKeys},
    {"FEOPT_MISSIONS", kMissions, 0, kSwitchKeys},
    {"FEOPT_BASEVP", kBaseVictoryPoints, 0, kSwitchKeys},
};

// Without a settings block every option reads as 0, and SetWord below drops what it is given, so
// the box can be built and used without one.
uint32_t Word(size_t offset) {
    return g_config ? g_config->GetWord(offset) : 0;
}

void SetWord(size_t offset, uint32_t value) {
    if (g_config)
        g_config->SetWord(offset, value);
}

// An offset missing from the range table answers 0, the same as an option whose highest value is
// 0.
uint32_t Highest(size_t offset) {
    for (const GameOptionRange& range : kGameOptionRanges)
        if (range.offset == offset)
            return range.highest;
    return 0;
}

// The row's value of a stored word: the word minus the row's first value,
// held to the row's values.
int32_t RowValue(size_t offset, uint32_t first, int32_t count) {
    // A speed word of 7 gives 7 - 2 = 5, which is held to 4, the row value of speed 6. A word of 1
    // gives 0; without the test the unsigned subtraction would wrap and end up as the highest
    // value instead. The count must be at least 1.
    const uint32_t word = Word(offset);
    const uint32_t value = word < first ? 0 : word - first;
    return static_cast<int32_t>(std::min<uint32_t>(value, static_cast<uint32_t>(count - 1)));
}

// Takes the first count keys, or all of them when there are fewer. The speed row needs the cut,
// since its table has one key more than the row has values.
std::vector<std::string> Keys(std::span<const char* const> keys, size_t count) {
    return {keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(std::min(count, keys.size()))};
}

} // namespace

std::span<const OptionLogEntry> OptionLogTable() {
    return kLogTable;
}

// A speed of 7 gives index 5, the sixth key, where the box would show 6; anything higher also gets
// the last key. An option without keys answers an empty string, which also keeps size() - 1 from
// wrapping.
const char* OptionValueKey(const OptionLogEntry& option, uint32_t storedValue) {
    if (option.valueKeys.empty())
        return "";
    const uint32_t index = storedValue < option.firstValue ? 0 : storedValue - option.firstValue;
    return option.valueKeys[std::min<size_t>(index, option.valueKeys.size() - 1)];
}

void ApplyScenarioOptions(const ScenarioInfo& header) {
    if (!g_config)
        return;
    // Pairs each header field with its word, so that one loop can treat them all alike.
    const std::pair<int32_t, size_t> options[] = {{header.aiAggressiveness, kAggressiveness},
                                                  {header.difficulty, kDifficulty},
                                                  {header.gameSpeed, kGameSpeed},
                                                  {header.fogOfWar, kFogOfWar},
                                                  {header.randomEvents, kRandomEvents},
                                                  {header.historicalEvents, kHistoricalEvents},
                                                  {header.conquerCapital, kConquerCapitals},
                                                  {header.missions, kMissions},
                                                  {header.baseVictoryPoints, kBaseVictoryPoints}};
    uint32_t held = 0;
    for (auto [value, offset] : options) {
        // The header leaves this option open, so the word keeps what it had.
        if (value == -1)
            continue;
        // Signed and 64 bits wide, so a negative header value compares as below the range instead
        // of turning into a huge unsigned word.
        int64_t stored = value;
        int64_t lowest = 0;
        // A scenario's index 3 is stored as speed 5, and an index of -2 becomes 0 and is then
        // raised to 2. A saved game already carries the stored speed, so adding 2 again would make
        // it faster at each load.
        if (offset == kGameSpeed && !header.saved) {
            stored += kFirstOfferedSpeed; // an index 0 to 5
            lowest = kFirstOfferedSpeed;
        }
        const int64_t highest = Highest(offset);
        if (stored < lowest || stored > highest) {
            stored = std::clamp<int64_t>(stored, lowest, highest);
            // Only counted here, so that a header with several bad values still writes a single
            // line after the loop.
            ++held;
        }
        g_config->SetWord(offset, static_cast<uint32_t>(stored));
    }
    if (held)
        AppendToLog("header \"" + header.name + "\": " + std::to_string(held) +
                    " start options out of range, held to their ranges");
}

CGameOptionsBox::CGameOptionsBox(CButton* backButton, CButton* acceptButton)
    : m_picture(std::make_unique<CSprite>(kBoxPicture)), m_back(backButton), m_accept(acceptButton),
      m_ok(std::make_unique<CButton>(kButtonPicture, 0, static_cast<char>(-1))) {
    m_picture->SetPosition(238, 146);
    // The label is drawn into the button's own image; this has to come first, or the text would go
    // into a picture shared with other buttons.
    m_ok->MakeImagePrivate();
    RenderButtonLabel("FEOPT_OK", *m_ok, kFont);
    PlaceButtons();
}

// Defined here because the header only forward-declares the widget types, and unique_ptr needs
// them complete to delete them.
CGameOptionsBox::~CGameOptionsBox() = default;

void CGameOptionsBox::PlaceButtons() {
    if (m_accept)
        m_accept->SetPosition(374, 305);
    if (m_back)
        m_back->SetPosition(520, 305);
    // Centres OK on x = 510, whatever the width of its picture.
    m_ok->SetPosition(510 - m_ok->GetWidth() / 2, 306);
}

// Searches by id and passes over lines that are not option rows. Null before the first Open and
// for an unknown id.
COptionRadioGroup* CGameOptionsBox::GetRow(int32_t id) const {
    if (!m_rows)
        return nullptr;
    for (size_t i = 0; i < m_rows->GetLineCount(); ++i) {
        auto* row = dynamic_cast<COptionRadioGroup*>(m_rows->GetLine(i));
        if (row && row->id == id)
            return row;
    }
    return nullptr;
}

void CGameOptionsBox::Open() {
    PlaceButtons();
    // The focused row belongs to the old list, which the next statement destroys. A pointer kept
    // here would dangle and be written through at the next click on a row.
    m_focus = nullptr;
    m_rows = std::make_unique<CTextArea>(158, 222, 2);
    m_rows->SetDestination(g_screen.get());
    m_rows->SetPosition(246, 150);
    m_rows->clickedLine = nullptr;

    const ScenarioInfo* header = g_scenarioInfo.get();
    const bool fixed = header && header->optionMode == 1;
    // Must run before the words are read below, so that the rows show the scenario's values.
    if (fixed)
        ApplyScenarioOptions(*header);

    // Remembered so that StoreRows can tell a speed the player changed from one that was merely
    // held to the row.
    m_shownSpeed = RowValue(kGameSpeed, kFirstOfferedSpeed, kOfferedSpeeds);
    const uint32_t randomOn = Word(kRandomEvents) != 0 ? 1 : 0;
    const uint32_t historicalOn = Word(kHistoricalEvents) != 0 ? 2 : 0;
    struct RowPlan {
        const char* labelKey;
        int32_t value;
        std::span<const char* const> keys;
        int32_t count;
        bool locked;
    };
    // The order must be that of enum Row: the index becomes the row's id, by which StoreRows finds
    // it. Each header access stands behind "fixed", which is false without a header. The events
    // row is locked as soon as the header sets either of its two options, since it cannot lock one
    // half.
    const RowPlan rows[kRowCount] = {
        {"FEOPT_DIFFICULTY", RowValue(kDifficulty, 0, 5), kDifficultyKeys, 5,
         fixed && header->difficulty != -1},
        {"FEOPT_AIAGGRE", RowValue(kAggressiveness, 0, 5), kAggressivenessKeys, 5,
         fixed && header->aiAggressiveness != -1},
        {"FEOPT_GAMESPEED", m_shownSpeed, kSpeedKeys, kOfferedSpeeds,
         fixed && header->gameSpeed != -1},
        {"FEOPT_FOGOFWAR", RowValue(kFogOfWar, 0, 2), kSwitchKeys, 2,
         fixed && header->fogOfWar != -1},
        {"FEOPT_GAMEEVENTS", static_cast<int32_t>(randomOn | historicalOn), kEventKeys, 4,
         fixed && (header->randomEvents != -1 || header->historicalEvents != -1)},
        {"FEOPT_CONQCAP", RowValue(kConquerCapitals, 0, 2), kSwitchKeys, 2,
         fixed && header->conquerCapital != -1},
        {"FEOPT_MISSIONS", RowValue(kMissions, 0, 2), kSwitchKeys, 2,
         fixed && header->missions != -1},
        {"FEOPT_BASEVP", RowValue(kBaseVictoryPoints, 0, 2), kSwitchKeys, 2,
         fixed && header->baseVictoryPoints != -1},
        {"FEOPT_AUTOSAVE", RowValue(kAutosave, 0, 5), kAutosaveKeys, 5, false},
    };
    CFont* font = g_fonts.Get(kFont);
    for (int32_t id = 0; id < kRowCount; ++id) {
        const RowPlan& plan = rows[id];
        auto row = std::make_unique<COptionRadioGroup>(
            font, g_textDatabase.GetText(plan.labelKey), plan.value, plan.count,
            Keys(plan.keys, static_cast<size_t>(plan.count)), id);
        if (plan.locked)
            row->enabled = 0;
        m_rows->AddItem(std::move(row));
    }
}

void CGameOptionsBox::StoreRows() {
    // A row that cannot be found counts as 0.
    auto value = [this](int32_t id) -> uint32_t {
        const COptionRadioGroup* row = GetRow(id);
        return row ? static_cast<uint32_t>(row->GetValue()) : 0;
    };
    SetWord(kDifficulty, value(kRowDifficulty));
    SetWord(kAggressiveness, value(kRowAggressiveness));
    // A speed the box does not offer (the fastest, 7, shows as 6) stays
    // unless the player chose another: accepting the box unchanged changes
    // nothing, here or on the other machines.
    if (static_cast<int32_t>(value(kRowGameSpeed)) != m_shownSpeed)
        SetWord(kGameSpeed, value(kRowGameSpeed) + kFirstOfferedSpeed);
    SetWord(kFogOfWar, value(kRowFogOfWar));
    // Bit 0 is random and bit 1 historical events: the row value 2 stores 0 and 1, the value 3
    // stores 1 and 1.
    SetWord(kRandomEvents, value(kRowEvents) & 1);
    SetWord(kHistoricalEvents, (value(kRowEvents) >> 1) & 1);
    SetWord(kConquerCapitals, value(kRowConquerCapital));
    SetWord(kMissions, value(kRowMissions));
    SetWord(kBaseVictoryPoints, value(kRowBaseVictoryPoints));
    SetWord(kAutosave, value(kRowAutosave));
}

void CGameOptionsBox::SendOptions() const {
    if (!g_netSession || !g_netSession->IsActive())
        return;
    // Addressed to all machines. The words lie one after another in the block, 4 bytes apart, and
    // word i goes into the payload under the i-th name of kWords.
    auto event = std::make_unique<COVDataEvent>(EVT_APPSET_OPTIONS, g_broadcastId);
    for (size_t i = 0; i < kOptionWordCount; ++i)
        event->Payload().Set(GameOptionsPayload::kWords[i], Word(kFirstOptionWord + 4 * i));
    SendEventOnly(std::move(event));
}

int CGameOptionsBox::HandleMessage(COVEvent& event) {
    // The first event builds the rows, so a caller need not call Open itself.
    if (!m_rows)
        Open();
    if (!IsHost()) {
        m_ok->HandleEvent(event);
        if (m_ok->clicked) {
            // Only closes the box: nothing is stored or sent from this side.
            accepted = 1;
            return 1;
        }
    } else {
        // A supremacy game is won by victory points: without missions the
        // base points must count.
        if (g_gameType == 1 && Word(kBaseVictoryPoints) == 0 && Word(kMissions) == 0) {
            SetWord(kBaseVictoryPoints, 1);
            // Rebuilds the rows from the block, so that the base points row shows the word just
            // set.
            Open();
        }
        if (m_accept) {
            m_accept->HandleEvent(event);
            if (m_accept->clicked) {
                accepted = 1;
                StoreRows();
                SendOptions();
                return 1;
            }
        }
        if (m_back) {
            m_back->HandleEvent(event);
            if (m_back->clicked) {
                accepted = 0;
                return 1;
            }
        }
    }
    // Reached only when no button was clicked, so the click that closes the box never changes a
    // row as well.
    const int answer = m_rows->HandleEvent(event);
    if (answer != 0) {
        auto* current = dynamic_cast<COptionRadioGroup*>(m_rows->clickedLine);
        // Keeps one row selected at a time: the row that had the focus is cleared when another one
        // is clicked. Null at the first click after Open.
        if (current && current != m_focus) {
            if (m_focus)
                m_focus->selected = 0;
            m_focus = current;
        }
    }
    return answer;
}

void CGameOptionsBox::Draw(int32_t /*param*/) {
    if (CFont* font = g_fonts.Get(kFont); font && g_screen)
        font->DrawTextLeft(g_textDatabase.GetText("FEOPT_HEADER"), 246, 128, g_screen.get(),
                           colours::White());
    // Drawn before the buttons and rows, which lie on top of it.
    m_picture->Draw(0);
    if (IsHost()) {
        if (m_back)
            m_back->Draw(0);
        if (m_accept)
            m_accept->Draw(0);
    } else {
        m_ok->Draw(0);
    }
    if (m_rows)
        m_rows->Draw(0);
}
