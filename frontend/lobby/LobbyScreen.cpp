/*
 * Holds the state that both ends of the lobby keep alike and turns messages into it. The
 * constructor makes the buttons first, because the panels and the options box are handed them. A
 * typed line is not shown where it is typed: HandleChatField posts and sends it, and ShowChat adds
 * a line for the chat message that arrives. Victory settings pass from ApplyVictory into the
 * members and on to the game's globals, while the countries live in the session's slots.
 * ChosenFileLoads guards the start and remembers its last answer; DrawLobby paints everything in a
 * fixed order.
 */
#include "frontend/lobby/LobbyScreen.h"

#include <algorithm>

#include "data/ScenarioHeader.h"
#include "engine/Colours.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "frontend/FrontEnd.h"
#include "frontend/screens/FrontEndShadows.h"
#include "frontend/screens/GameOptionsBox.h"
#include "frontend/screens/NetScreenParts.h"
#include "frontend/screens/ScenarioInfoPanel.h"
#include "frontend/screens/ShieldSelector.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/MousePosition.h"
#include "net/PeerLog.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "platform/ScriptedInput.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonLabel.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"
#include "world/GameFileTrial.h"
#include "world/Scenario.h"

namespace {

constexpr const char* kButtonPicture = "GFX\\interface\\frontend\\btn_frontend.bmp";
constexpr const char* kPicture = "GFX\\interface\\frontend\\bg_multiplayer.bmp";
constexpr const char* kBoldFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr const char* kPlainFont = "gfx\\fonts\\garamond14.bmp";
constexpr const char* kTitleFont = "gfx\\fonts\\garamond20bold.bmp";
// Ordered as ButtonIndex, since the constructor picks each label by the button's index. The three
// BACK keys in a row belong to kBack, kPanelBack and kOptionsBack.
constexpr const char* kLabelKeys[10] = {
    "FEBTN_INFO",     "FEBTN_VICTORY", "FEBTN_OPTIONS", "FEBTN_START", "FEBTN_ACCEPT",
    "FEBTN_STRATEGY", "FEBTN_BACK",    "FEBTN_BACK",    "FEBTN_BACK",  "FEBTN_CANCEL"};
// The buttons DrawLobby shadows and draws itself. kAccept and kOptionsBack are handed to the
// options box instead, kStrategy and kPanelBack to the info panel.
constexpr size_t kDrawnButtons[5] = {CLobbyScreen::kInfo, CLobbyScreen::kVictory,
                                     CLobbyScreen::kOptions, CLobbyScreen::kStart,
                                     CLobbyScreen::kBack};
constexpr int32_t kChatLineWidth = 346;
constexpr uint32_t kSessionSender = 0xFFFFFFFF;

} // namespace

CLobbyScreen::CLobbyScreen(const char* backgroundFile, bool readOnlyVictory)
    : CFrontEndScreen(backgroundFile) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        // BACK answers Escape, as on the other multiplayer screens.
        auto button = std::make_unique<CButton>(
            kButtonPicture, 0, i == kBack ? kEscapeShortcut : static_cast<char>(-1));
        // These buttons all come from one picture file, so each takes an image of its own before
        // its label is drawn; otherwise the labels would land on a shared picture.
        button->MakeImagePrivate();
        RenderButtonLabel(kLabelKeys[i], *button, kBoldFont);
        button->SetDestination(g_screen.get());
        // Parks the button off the screen; the five placed after the loop get their positions at
        // once.
        button->SetPosition(-100, -100);
        buttons[i] = std::move(button);
    }
    buttons[kInfo]->SetPosition(642, 367);
    buttons[kVictory]->SetPosition(642, 412);
    buttons[kOptions]->SetPosition(642, 458);
    buttons[kBack]->SetPosition(642, 504);
    buttons[kStart]->SetPosition(642, 552);
    buttons[kVictory]->Disable();

    chatArea = std::make_unique<CTextArea>(354, 161, 1);
    chatArea->SetPosition(246, 390);
    chatArea->SetDestination(g_screen.get());
    chatField = std::make_unique<CEditField>(254, 565, 354, static_cast<int32_t>(kChatLength),
                                             g_fonts.Find(kPlainFont), g_screen.get(), nullptr);
    chatField->colour = colours::White();

    // Nothing of an earlier game in this run: the host's settings come with
    // its file.
    victoryValues = {kDefaultVictoryEndYear, kDefaultSupremacyValue, kDefaultDeathmatchValue};
    victoryPanel = std::make_unique<CVictoryConditionPanel>(editFields, victoryValues, buttons,
                                                            readOnlyVictory);
    optionsBox =
        std::make_unique<CGameOptionsBox>(buttons[kOptionsBack].get(), buttons[kAccept].get());
    picture = std::make_unique<CSprite>(kPicture);
    if (!picture->image || !picture->image->pixels)
        ReportMissingPicture(kPicture);
    picture->SetPosition(230, 366);

    // Posts the pointer's present position as a mouse move, so the new widgets learn where it is
    // before the mouse moves again.
    PostEventNow(std::make_unique<CInputEvent>(EVT_MOUSEMOVE, g_broadcastId, 0, 0, g_mousePos.x,
                                               g_mousePos.y));
}

CLobbyScreen::~CLobbyScreen() {
    // The panels hold the buttons; they go first.
    infoPanel.reset();
    victoryPanel.reset();
    optionsBox.reset();
}

std::string CLobbyScreen::ChatLine(size_t index) const {
    const auto* label = dynamic_cast<const CTextLabel*>(chatArea->GetLine(index));
    return label ? label->GetFullText() : std::string();
}

uint16_t CLobbyScreen::ChatLineColour(size_t index) const {
    const CTextItem* item = chatArea->GetLine(index);
    return item ? item->colour : 0;
}

// The least number of slots is the caller's choice: with 2, a host alone in the session fails even
// when it holds a country. A negative country means none, and a single slot without one is enough
// to answer false.
bool CLobbyScreen::EverySlotHasCountry(int32_t minimumSlots) {
    if (!g_netSession)
        return false;
    const int32_t count = std::min<int32_t>(g_netSession->m_slotCount, kNetMaxSlots);
    if (count < minimumSlots)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (g_netSession->GetSlot(static_cast<uint32_t>(i)).country < 0)
            return false;
    return true;
}

void CLobbyScreen::AddChatLine(const std::string& text, uint16_t colour) {
    chatArea->AddItem(std::make_unique<CTextLabel>(
        g_fonts.Find(kPlainFont), text.substr(0, kChatLength), kChatLineWidth, colour, 0));
    // The oldest lines go: a talkative peer cannot grow the list for ever.
    while (chatArea->GetLineCount() > kChatLinesKept)
        chatArea->TakeLine(0);
    // A negative index means no line is in view yet, so the list is put at its top before it is
    // stepped down to its end. A player who had scrolled up is brought back to the newest line as
    // well.
    if (chatArea->GetFirstVisibleIndex() < 0)
        chatArea->ScrollToTop();
    while (chatArea->CanScrollDown())
        chatArea->ScrollDown();
}

void CLobbyScreen::AddGreenLine(const std::string& text) {
    AddChatLine(text, colours::Green());
}

// Tries a file at most once while its answer can be relied on. A file that wants no trial counts
// as loading. A refused file stays refused without a second trial while it remains triedFile, but
// choosing another file in between replaces that memory, and the first one is tried again when it
// comes back.
bool CLobbyScreen::ChosenFileLoads(bool received) {
    if (chosenFile.empty())
        return false;
    const std::string file = chosenFile + ".ovg";
    const bool wanted = GameFileWantsTrial(file, chosenFileSaved, received);
    // An answer holds while the file stays chosen and, for a file that
    // loaded, its tried copy is kept for the start (a trial of another
    // file since, or a start, took it): the game starts from the bytes
    // tried, or they are tried again.
    if (chosenFile != triedFile || (wanted && triedFileLoads && !HoldsTriedCopy(file))) {
        // Cleared before the trial, so that an answer of kNotTried leaves no file remembered and
        // the next call tries again.
        triedFile.clear();
        std::string problem;
        const TrialAnswer answer =
            wanted ? GameFileLoads(file, g_gameSeed, problem) : TrialAnswer::kLoads;
        if (answer == TrialAnswer::kNotTried) {
            // Nothing known: nothing remembered, the file stays chosen. Not
            // a word while the program closes.
            if (!problem.empty()) {
                platform::Trace("lobby: file not checked " + chosenFile + ": " + problem);
                AppendToLog(problem);
                AddGreenLine(g_textDatabase.GetText("UNCHECKEDSAVE"));
            }
            return false;
        }
        triedFile = chosenFile;
        triedFileLoads = answer == TrialAnswer::kLoads;
        if (!triedFileLoads) {
            platform::Trace("lobby: file refused " + chosenFile + ": " + problem);
            AppendToLog(problem);
        }
    }
    // Stands outside the block above, so a remembered refusal is told again on each call, not only
    // after the trial itself.
    if (!triedFileLoads)
        AddGreenLine(g_textDatabase.GetText("DAMAGEDSAVE"));
    return triedFileLoads;
}

// Tells three kinds of sender apart: the session, whose text is shown without a name, this
// machine's slot, and everybody else. Without a session slot 0 counts as the local one.
void CLobbyScreen::ShowChat(const COVEvent& event) {
    const COVChatEvent chat(event);
    const uint32_t sender = chat.GetSender();
    const int32_t local = g_netSession ? g_netSession->m_localSlot : 0;
    if (sender == kSessionSender) {
        AddChatLine(chat.GetText(), colours::Green());
        return;
    }
    const uint16_t colour =
        static_cast<int32_t>(sender) == local ? colours::White() : colours::Yellow();
    // A player's line: the name is drawn from the sender's slot, the text
    // exactly as typed (its markup shows as characters).
    std::string name = "?";
    // Both bounds are needed. A sender of 0x80000000 turns negative in the signed comparison and
    // passes it; the unsigned comparison with kNetMaxSlots stops it before GetSlot. A sender
    // without a usable slot or name is shown as "?".
    if (g_netSession && static_cast<int32_t>(sender) < g_netSession->m_slotCount &&
        sender < kNetMaxSlots && g_netSession->GetSlot(sender).name)
        name = *g_netSession->GetSlot(sender).name;
    const std::string own = "<" + name + "> : ";
    std::string text = chat.GetText();
    // HandleChatField puts the name in front of the text, so it is taken off here lest it show
    // twice. Only the name the slot holds is removed: from slot "Red", "<Red> : hi" leaves "hi",
    // while "<Blue> : hi" keeps its prefix and appears after Red's name.
    if (text.starts_with(own))
        text.erase(0, own.size());
    std::string rest = "> : ";
    rest += ShownAsTyped(text);
    AddChatLine(BracketedName(name, rest), colour);
}

int CLobbyScreen::HandleChatField(COVEvent& event) {
    if (chatField->HandleEvent(event) == DRAWABLE_NOT_TAKEN)
        return kScreenNotHandled;
    if (chatField->submitted) {
        chatField->submitted = 0;
        const std::string name = g_config ? g_config->GetPlayerName() : std::string();
        const std::string line = "<" + name + "> : " + chatField->GetText();
        // A local slot of -1 is raised to 0: cast as it is, it would become 0xFFFFFFFF, which is
        // kSessionSender, and ShowChat would show the player's line as one of the session's.
        const uint32_t slot =
            g_netSession ? static_cast<uint32_t>(std::max(g_netSession->m_localSlot, 0)) : 0;
        chatField->Clear();
        PostAndSendEventNow(std::make_unique<COVChatEvent>(line, slot, g_broadcastId));
    }
    return kScreenHandled;
}

void CLobbyScreen::ApplyVictory(const COVEvent& event) {
    const COVEventData& data = event.Payload();
    const int32_t type = data.Get(VictorySettingsPayload::kType);
    const CVictoryConditionPanel::Values values = {data.Get(VictorySettingsPayload::kYear),
                                                   data.Get(VictorySettingsPayload::kSupremacy),
                                                   data.Get(VictorySettingsPayload::kDeathmatch)};
    // The type picks an entry of kLogKeys further down, so anything outside 0 to 3 must be turned
    // away before that, and before it is stored.
    if (type < 0 || type > 3) {
        platform::Trace("lobby: victory type " + std::to_string(type) + " refused");
        return;
    }
    // Settings that arrive again unchanged leave the panel alone and add no second green line.
    if (type == victoryType && values == victoryValues)
        return;
    victoryType = type;
    victoryValues = values;
    PublishVictory();
    const int32_t start = g_scenarioInfo ? g_scenarioInfo->startYear : 0;
    const int32_t end = g_scenarioInfo ? g_scenarioInfo->endYear : 0;
    victoryPanel->SetUp(start, end, values[0], values[1], values[2], type);
    static constexpr const char* kLogKeys[4] = {"FEVIC_STANDARD_LOG", "FEVIC_SUPREMACY_LOG",
                                                "FEVIC_DEATHMATCH_LOG", "FEVIC_MISSION_LOG"};
    const char* format = g_textDatabase.GetText(kLogKeys[type]);
    // Types 0 to 2 are also the index of their own value: with type 1 and values {1820, 500, 50}
    // the line is formatted with 500. Type 3 has no value, so its text is used as it stands.
    if (type < 3)
        AddGreenLine(FormatDataText(format, {values[static_cast<size_t>(type)]}));
    else
        AddGreenLine(format);
}

void CLobbyScreen::PublishVictory() const {
    g_gameType = victoryType;
    g_victoryEndYear = victoryValues[0];
    g_supremacyValue = victoryValues[1];
    g_deathmatchValue = victoryValues[2];
}

// Looks the option up by its offset in kGameOptionRows; a change at an offset without a row there
// adds no line.
void CLobbyScreen::LogOptionChange(uint32_t newValue, uint32_t oldValue, size_t offset) {
    if (newValue == oldValue)
        return;
    for (const GameOptionRow& row : kGameOptionRows)
        if (row.offset == offset)
            AddGreenLine(OptionChangeLine(row.key, row.values, row.valueCount, newValue));
}

int32_t CLobbyScreen::LocalCountry() const {
    if (!g_netSession || g_netSession->m_localSlot < 0 ||
        static_cast<uint32_t>(g_netSession->m_localSlot) >= kNetMaxSlots)
        return -1;
    return g_netSession->GetSlot(static_cast<uint32_t>(g_netSession->m_localSlot)).country;
}

// Writes the country straight into the session's slot and sends the slot only when the number
// differs, so choosing the same country again causes no traffic. Without a session or a valid
// local slot nothing happens.
void CLobbyScreen::SetLocalCountry(int32_t number) {
    if (!g_netSession || g_netSession->m_localSlot < 0 ||
        static_cast<uint32_t>(g_netSession->m_localSlot) >= kNetMaxSlots)
        return;
    NetSlot& slot = g_netSession->GetSlot(static_cast<uint32_t>(g_netSession->m_localSlot));
    if (slot.country == number)
        return;
    slot.country = number;
    g_netSession->SendLocalSlot();
    platform::Trace("lobby: own country " + std::to_string(number));
}

void CLobbyScreen::MakeInfoPanel(int32_t index) {
    // The old panel goes first because the new one is handed the same two buttons; a plain
    // assignment would build the new panel while the old one still held them. A negative index
    // just closes the panel.
    infoPanel.reset();
    if (index >= 0 && g_scenarioInfo)
        infoPanel = std::make_unique<CScenarioInfoPanel>(
            *g_scenarioInfo, static_cast<uint32_t>(index), buttons[kPanelBack].get(),
            buttons[kStrategy].get());
}

// Forgets the choice on the screen only: the country in the session's slot stays until
// SetLocalCountry changes it.
void CLobbyScreen::ForgetCountry() {
    chosenIndex = -1;
    infoPanel.reset();
    buttons[kInfo]->Release();
}

// For a scenario ending in 1820 the values become {1820, 500, 50}; without scenario information
// both years are 0. The victory type is kept, and the game's globals do not follow until
// PublishVictory is called.
void CLobbyScreen::ResetVictoryForFile() {
    const int32_t start = g_scenarioInfo ? g_scenarioInfo->startYear : 0;
    const int32_t end = g_scenarioInfo ? g_scenarioInfo->endYear : 0;
    victoryValues = {end, 500, 50};
    victoryPanel->SetUp(start, end, end, 500, 50, victoryType);
}

// Touches only the buttons whose state differs from the one asked for, so a caller may repeat the
// same request freely.
void CLobbyScreen::EnableButtons(std::initializer_list<size_t> list, bool on) {
    for (size_t index : list) {
        if (on && buttons[index]->disabled)
            buttons[index]->Enable();
        else if (!on && !buttons[index]->disabled)
            buttons[index]->Disable();
    }
}

// What is drawn later covers what came before, so the order matters: background, picture, button
// shadows, titles, panels, chat and finally the buttons. The options box needs no shield selector,
// but the info and victory panels are drawn only when there is one.
void CLobbyScreen::DrawLobby(int32_t param, const char* noScenarioKey) {
    CFrontEndScreen::Update(param);
    if (picture)
        picture->Draw(param);
    CSprite* shadow = g_frontEndShadows[kShadowButton];
    for (size_t index : kDrawnButtons)
        if (shadow) {
            // One shadow sprite serves all the buttons, so it is moved and drawn for each in turn,
            // 8 pixels to the left: a button at x 642 has its shadow at 634.
            shadow->SetPosition(buttons[index]->x - 8, buttons[index]->y);
            shadow->Draw(param);
        }
    CImage* screen = g_screen.get();
    const uint16_t white = colours::White();
    if (CFont* title = g_fonts.Find(kTitleFont); title && screen) {
        title->DrawTextCentredShadowed(g_textDatabase.GetText("FESTR_SCENARIOS"), 112, 66, screen,
                                       white);
        title->DrawTextCentredShadowed(g_textDatabase.GetText("FESTR_PLAYERS"), 112, 390, screen,
                                       white);
    }
    if (optionsOpen)
        optionsBox->Draw(param);
    CFont* bold = g_fonts.Find(kBoldFont);
    if (!shieldSelector) {
        if (!optionsOpen && bold && screen)
            bold->DrawTextCentredShadowed(g_textDatabase.GetText(noScenarioKey), 494, 226, screen,
                                          white);
    } else {
        shieldSelector->Draw(param);
        if (infoPanel && !victoryOpen && !optionsOpen)
            infoPanel->Draw(param);
        if (victoryOpen)
            victoryPanel->Draw(param);
        if (!infoPanel && !victoryOpen && !optionsOpen && bold && screen)
            bold->DrawTextCentredShadowed(g_textDatabase.GetText("FESTR_NOCOUNTRY"), 494, 226,
                                          screen, white);
    }
    chatArea->Draw(param);
    chatField->Draw(param);
    for (size_t index : kDrawnButtons)
        buttons[index]->Draw(param);
}
