/*
 * Runs the lobby on the host's machine: the host picks a scenario or saved game, sets the victory
 * condition and options, hands out countries and starts the game. HandleMessage passes each
 * message down a fixed chain of steps, and the first step that takes it ends the chain;
 * RefreshStart then sets the START button anew. ChooseFile is the hinge: it sets chosenFile and
 * shieldSelector, clears the countries and tells the guests, and country wishes, file requests and
 * START build on that state. The victory panel keeps a backup of its values, so that a cancel can
 * undo them and an accept can travel as a message. Update draws the result, with the transfer bars
 * laid over the player rows.
 */
#include "frontend/lobby/HostLobbyScreen.h"

#include <algorithm>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/ScenarioHeader.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "frontend/FrontEnd.h"
#include "frontend/screens/GameOptionsBox.h"
#include "frontend/screens/ScenarioInfoPanel.h"
#include "frontend/screens/ShieldSelector.h"
#include "frontend/screens/SinglePlayerScreen.h"
#include "frontend/shell/Shell.h"
#include "frontend/widgets/FileList.h"
#include "frontend/widgets/LabelledControl.h"
#include "frontend/widgets/PlayerRow.h"
#include "frontend/widgets/ProgressBar.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "net/SessionHolder.h"
#include "platform/Files.h"
#include "platform/ScriptedInput.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonLabel.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/WidgetEvents.h"
#include "world/GameFileTrial.h"
#include "world/Scenario.h"

namespace {

constexpr const char* kButtonPicture = "GFX\\interface\\frontend\\btn_frontend.bmp";
constexpr const char* kBoldFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr const char* kPlainFont = "gfx\\fonts\\garamond14.bmp";
constexpr int32_t kSupremacyType = 1;

// Offsets count bytes, so callers step by 4 from one word to the next. Without a configuration
// every word reads as 0.
uint32_t ConfigWord(size_t offset) {
    return g_config ? g_config->GetWord(offset) : 0;
}

// Without a session the count is 0, so loops up to it never touch g_netSession and need no check
// of their own. The clamp keeps slot indices below kNetMaxSlots whatever count the session holds.
int32_t SlotCount() {
    return g_netSession ? std::clamp<int32_t>(g_netSession->m_slotCount, 0, kNetMaxSlots) : 0;
}

} // namespace

CHostLobbyScreen::CHostLobbyScreen(const char* backgroundFile)
    : CLobbyScreen(backgroundFile, false) {
    fileList = std::make_unique<CFileList>(134, 220, 1, g_fonts.Find(kBoldFont));
    fileList->SetPosition(36, 110);
    fileList->AddFiles("scenarios", "ovg");
    fileList->AddFiles("scenarios\\save games", "ovg");
    // The files received from other machines: each is tried at START.
    fileList->AddFiles(kReceivedGamesFolder, "ovg");
    fileList->ScrollToTop();

    CFont* plain = g_fonts.Find(kPlainFont);
    // Room for eight lines of the plain font plus one pixel: with the fallback cell height of 14
    // that is 8 * 14 + 1 = 113.
    playersList = std::make_unique<CTextArea>(130, 8 * (plain ? plain->cellHeight : 14) + 1, 0);
    playersList->SetPosition(36, 420);
    banButton = std::make_unique<CButton>(kButtonPicture, 0, static_cast<char>(-1));
    banButton->MakeImagePrivate();
    RenderButtonLabel("FEBTN_BAN", *banButton, kBoldFont);
    banButton->SetDestination(g_screen.get());
    banButton->SetPosition(34, 544);
    // No row is selected yet. Steps 5 and 6 of HandleMessageInOrder enable the button once a
    // guest's row is.
    banButton->Disable();
    // One bar serves all transfers: Update moves it under each row in turn and replaces the
    // maximum of 1000 with the size of that transfer.
    bar = std::make_unique<CProgressBar>(1000, CPlayerRow::kRowWidth, 0, 255, 0);
    bar->height = 2;
    bar->drawNumber = 0;
    bar->drawFrame = 0;
    bar->destination = g_screen.get();
    // Comes after playersList is made, because it fills that list.
    RebuildPlayers();
}

CHostLobbyScreen::~CHostLobbyScreen() = default;

void CHostLobbyScreen::RebuildPlayers() {
    // The selection is a slot number, and after a change of players that slot may belong to
    // somebody else, so it is dropped and Ban cannot hit the wrong player.
    selectedSlot = -1;
    if (g_netSession)
        g_netSession->m_playersChanged = 0;
    playersList->Clear();
    CFont* plain = g_fonts.Find(kPlainFont);
    for (int32_t i = 0; i < SlotCount(); ++i) {
        const NetSlot& slot = g_netSession->GetSlot(static_cast<uint32_t>(i));
        if (!slot.name)
            continue;
        // The row keeps its slot number, since unnamed slots get no row and positions drift apart:
        // with names in slots 0 and 2, the second row stands for slot 2.
        auto row = std::make_unique<CPlayerRow>(plain, *slot.name, i);
        row->destination = g_screen.get();
        playersList->AddItem(std::move(row));
    }
    playersList->ScrollToTop();
}

// Selects a player on the release of the left button. A release outside the rows keeps the old
// selection and is passed on to the later steps.
int CHostLobbyScreen::HandlePlayersList(COVEvent& event) {
    if (widget::Kind(event) != widget::kLeftUp)
        return kScreenNotHandled;
    const int32_t px = widget::PointerX(event);
    const int32_t py = widget::PointerY(event);
    CPlayerRow* hit = nullptr;
    for (size_t i = 0; i < playersList->GetLineCount(); ++i) {
        auto* row = dynamic_cast<CPlayerRow*>(playersList->GetLine(i));
        if (row && row->destination && row->HitTest(px, py))
            hit = row;
    }
    if (!hit)
        return kScreenNotHandled;
    // At most one row is marked, so the old mark goes before the new one is set.
    for (size_t i = 0; i < playersList->GetLineCount(); ++i)
        if (auto* row = dynamic_cast<CPlayerRow*>(playersList->GetLine(i)))
            row->selected = 0;
    hit->selected = 1;
    selectedSlot = hit->slotIndex;
    return kScreenHandled;
}

// Sends the victory condition and the option words to the guests. The callers announce the file
// first, so the settings arrive as settings for that file.
void CHostLobbyScreen::SendSettings() {
    auto victory = std::make_unique<COVDataEvent>(EVT_APPSET_VICTORY, g_broadcastId);
    victory->Payload().Set(VictorySettingsPayload::kType, victoryType);
    victory->Payload().Set(VictorySettingsPayload::kYear, victoryValues[0]);
    victory->Payload().Set(VictorySettingsPayload::kSupremacy, victoryValues[1]);
    victory->Payload().Set(VictorySettingsPayload::kDeathmatch, victoryValues[2]);
    SendEventOnly(std::move(victory));
    auto options = std::make_unique<COVDataEvent>(EVT_APPSET_OPTIONS, g_broadcastId);
    // Word i lies 4 * i bytes after the first option word: word 3 is read at kFirstOptionWord +
    // 12.
    for (size_t i = 0; i < kOptionWordCount; ++i)
        options->Payload().Set(GameOptionsPayload::kWords[i], ConfigWord(kFirstOptionWord + 4 * i));
    SendEventOnly(std::move(options));
}

// The host decides who holds which country. A wish is checked against the chosen file and the
// other slots, and the slot is sent back either way, so the guest learns the outcome from what its
// slot then holds.
void CHostLobbyScreen::HandleCountryWish(const COVEvent& event) {
    if (!IsHost() || !g_netSession)
        return;
    const COVEventData& data = event.Payload();
    const uint32_t player = data.Get(CountryChoicePayload::kPlayer);
    const int32_t country = data.Get(CountryChoicePayload::kCountry);
    // A player wishes for itself only.
    const uint32_t sender = event.GetNetSender();
    if (sender != COVEvent::kMadeHere && sender != player) {
        platform::Trace("lobby: country wish for player " + std::to_string(player) +
                        " from player " + std::to_string(sender) + " refused");
        return;
    }
    // A player without a slot gets no answer, as there is no slot to send.
    const int32_t slotIndex = g_netSession->SlotOfPlayer(player);
    if (slotIndex < 0)
        return;
    // Done before the wish is judged: even a refused wish shows that the guest is back in its
    // lobby.
    NoteStartUndone(player, slotIndex);
    NetSlot& slot = g_netSession->GetSlot(static_cast<uint32_t>(slotIndex));
    bool refused = false;
    // -1 gives the country up and needs no check, so any number of slots may hold -1 at once.
    if (country != -1) {
        // A country of the chosen file that no other slot holds.
        bool offered = false;
        for (int32_t i = 0; shieldSelector && i < shieldSelector->shieldCount; ++i)
            offered = offered || shieldSelector->CountryAt(i) == country;
        // With no file chosen nothing is offered, so every wish except -1 is refused.
        refused = !offered;
        // The player's own slot is left out, so wishing again for a country already held succeeds.
        // If slot 1 holds country 7 and slot 2 wishes for 7, slot 2 is refused and keeps what it
        // had.
        for (int32_t i = 0; i < SlotCount() && !refused; ++i)
            refused = i != slotIndex &&
                      g_netSession->GetSlot(static_cast<uint32_t>(i)).country == country;
    }
    if (refused)
        platform::Trace("lobby: country " + std::to_string(country) + " for slot " +
                        std::to_string(slotIndex) + " refused");
    else
        slot.country = country;
    // Sent after a refusal too: the unchanged country tells the guest that its wish failed.
    g_netSession->SendSlotOf(player);
}

// Handles the messages of the session. kScreenFinished leaves the lobby, and kScreenNotHandled
// lets the message go on to the widgets.
int CHostLobbyScreen::HandleLobbyMessage(COVEvent& event) {
    EnumNetPlayers();
    switch (event.GetType()) {
    case EVT_APPMSG_CHATSTRING:
        ShowChat(event);
        return kScreenHandled;
    case EVT_APPMSG_LOADGAME:
        DumpNetSlots();
        return kScreenFinished;
    case EVT_APPMSG_SCENARIO:
        // The host announces; it takes no file from the others.
        return kScreenHandled;
    case EVT_APPMSG_COUNTRY:
        HandleCountryWish(event);
        return kScreenHandled;
    case EVT_APPSET_VICTORY:
        // The host's own settings, from its victory panel; a guest sets none.
        if (event.GetNetSender() != COVEvent::kMadeHere)
            RefusePeerData("lobby: victory settings from player " +
                           std::to_string(event.GetNetSender()) + " refused");
        else
            ApplyVictory(event);
        return kScreenHandled;
    case EVT_BOOTUP_READY: {
        // A guest whose player pressed its own START: its game waits for
        // this host's start.
        const uint32_t player = event.Payload().Get(BootupReadyPayload::kPlayer);
        // A guest can report only itself as started. insert returns true just for a new entry, so
        // a repeated message does not reach the checkpoint twice.
        if (event.GetNetSender() == player && g_netSession &&
            g_netSession->SlotOfPlayer(player) >= 0 && startedGuests.insert(player).second)
            ReachCheckpoint("lobby_guest_started");
        return kScreenHandled;
    }
    case EVT_LOBBY_RESEND_SETTINGS:
        // Before a file is chosen there is nothing to announce, and the request is taken without
        // an answer.
        if (!chosenFile.empty()) {
            AnnounceNetSaveGame(chosenFile.c_str(), g_gameSeed);
            SendSettings();
        }
        return kScreenHandled;
    case EVT_PLAYER_DATA:
        // When the slot update succeeds, file and settings are announced again, so that a player
        // who came after the choice learns them too.
        if (g_netSession && g_netSession->UpdateSlot(event) && !chosenFile.empty()) {
            AnnounceNetSaveGame(chosenFile.c_str(), g_gameSeed);
            SendSettings();
        }
        return kScreenHandled;
    case EVT_PLAYER_REMOVE: {
        const uint32_t index = event.Payload().Get(PlayerRemovePayload::kSlot);
        // The index is unsigned, so the one upper bound also catches negative numbers. The host's
        // own slot cannot be removed this way.
        if (!g_netSession || index >= static_cast<uint32_t>(SlotCount()) ||
            static_cast<int32_t>(index) == g_netSession->m_localSlot) {
            RefusePeerData("lobby: removal of slot " + std::to_string(index) + " refused");
            return kScreenHandled;
        }
        // The player id is read from the slot, so this must come before RemoveSlot.
        DestroyNetPlayer(g_netSession->GetSlot(index).playerId);
        g_netSession->RemoveSlot(index);
        // The player list is rebuilt in step 3 of the next message, which also drops the
        // selection.
        g_netSession->m_playersChanged = 1;
        return kScreenHandled;
    }
    case EVT_SESSION_REMOVED:
        forward = 0;
        return kScreenFinished;
    case EVT_SAVE_REQUEST: {
        // The slot number travels in the event's count field.
        const int32_t slot = static_cast<int32_t>(COVTimerDateEvent(event).GetCount());
        // A player asks for itself.
        const uint32_t sender = event.GetNetSender();
        if (sender != COVEvent::kMadeHere && g_netSession &&
            g_netSession->SlotOfPlayer(sender) != slot) {
            RefusePeerData("transfer: request for slot " + std::to_string(slot) +
                           " from another player refused");
            return kScreenHandled;
        }
        // The guest gets the file chosen now; the request itself names no file.
        if (!chosenFile.empty())
            senders.Request(chosenFile, slot);
        return kScreenHandled;
    }
    default:
        return kScreenNotHandled;
    }
}

// Closes the victory panel. A cancel puts back the values saved when the panel opened; an accept
// sends the new ones as a message, which this machine also receives and applies through
// ApplyVictory.
int CHostLobbyScreen::HandleVictoryAnswer() {
    victoryOpen = false;
    buttons[kVictory]->Release();
    if (!victoryPanel->accepted) {
        victoryValues = backupValues;
        victoryType = backupType;
        return kScreenHandled;
    }
    const int32_t type = victoryPanel->GetType();
    auto victory = std::make_unique<COVDataEvent>(EVT_APPSET_VICTORY, g_broadcastId);
    victory->Payload().Set(VictorySettingsPayload::kType, type);
    victory->Payload().Set(VictorySettingsPayload::kYear, victoryValues[0]);
    victory->Payload().Set(VictorySettingsPayload::kSupremacy, victoryValues[1]);
    victory->Payload().Set(VictorySettingsPayload::kDeathmatch, victoryValues[2]);
    PostAndSendEventNow(std::move(victory));
    // Supremacy counts the base victory points unless missions are on.
    if (type == kSupremacyType && g_config &&
        g_config->GetWord(ConfigOffset::kBaseVictoryPoints) == 0 &&
        g_config->GetWord(ConfigOffset::kMissions) == 0) {
        g_config->SetWord(ConfigOffset::kBaseVictoryPoints, 1);
        // The new value comes first, then the old one: the word went from 0 to 1.
        LogOptionChange(1, 0, ConfigOffset::kBaseVictoryPoints);
        // The guests must hold the same option words as the host, so the whole set goes out again
        // after the change.
        auto options = std::make_unique<COVDataEvent>(EVT_APPSET_OPTIONS, g_broadcastId);
        for (size_t i = 0; i < kOptionWordCount; ++i)
            options->Payload().Set(GameOptionsPayload::kWords[i],
                                   ConfigWord(kFirstOptionWord + 4 * i));
        SendEventOnly(std::move(options));
    }
    // The posted message finds the old values and applies the new ones.
    victoryValues = backupValues;
    victoryType = backupType;
    return kScreenHandled;
}

// Gives the message to Victory, Options, START and Back in turn. It runs only while neither panel
// is open, so the open panels get their messages from later steps.
int CHostLobbyScreen::HandleButtons(COVEvent& event) {
    for (size_t index : {kVictory, kOptions, kStart, kBack}) {
        CButton& button = *buttons[index];
        if (button.HandleEvent(event) == DRAWABLE_NOT_TAKEN)
            continue;
        // The button took the message without a finished click, so nothing is opened or started.
        if (!button.clicked)
            return kScreenHandled;
        if (button.IsPressed() && index != kStart && index != kBack) {
            // The tabs exclude each other. All three are released, the clicked one included, which
            // is why it is pressed again afterwards.
            for (size_t tab : {kInfo, kVictory, kOptions})
                buttons[tab]->Release();
            victoryOpen = optionsOpen = false;
            button.Press();
        }
        switch (index) {
        case kVictory:
            if (!shieldSelector)
                return kScreenHandled;
            victoryOpen = button.IsPressed();
            optionsOpen = false;
            buttons[kInfo]->Release();
            // The backup is taken before the panel can change anything. HandleVictoryAnswer needs
            // it after a cancel and after an accept alike.
            backupValues = victoryValues;
            backupType = victoryType;
            victoryPanel->PlaceButtons();
            victoryPanel->SetUp(g_scenarioInfo ? g_scenarioInfo->startYear : 0,
                                g_scenarioInfo ? g_scenarioInfo->endYear : 0, victoryValues[0],
                                victoryValues[1], victoryValues[2], victoryType);
            return kScreenHandled;
        case kOptions:
            if (!optionsOpen && button.IsPressed()) {
                // The old words are kept so that step 10 can log each option against its value
                // before the box opened.
                for (size_t i = 0; i < optionsCopy.size(); ++i)
                    optionsCopy[i] = ConfigWord(kFirstOptionWord + 4 * i);
                optionsBox->Open();
                optionsOpen = true;
            }
            victoryOpen = false;
            buttons[kInfo]->Release();
            return kScreenHandled;
        case kStart:
            // The same test that enables the button in RefreshStart, made again at the click
            // itself.
            if (!EverySlotHasCountry(2))
                return kScreenHandled;
            // A file cut short or damaged starts nobody's game; a received
            // copy refused is gone and leaves the list.
            if (!ChosenFileLoads(false)) {
                // Guests who already pressed their own START are waiting for a start that will not
                // come now.
                DropStartedGuests();
                for (size_t i = 0; i < fileList->GetLineCount(); ++i) {
                    const CLabelledControl* entry = fileList->GetEntry(i);
                    // The path is built as in ChooseFile, folder and name without extension, so
                    // ".ovg" is added for the look at the disk. An entry whose file still exists
                    // stays in the list.
                    if (entry && entry->GetSecondText() + "\\" + entry->GetLabel() == chosenFile &&
                        !platform::GameFileExists(chosenFile + ".ovg")) {
                        fileList->TakeLine(i);
                        // Taking a line out shifts the ones after it, so the loop must not go on
                        // with the old index.
                        break;
                    }
                }
                return kScreenHandled;
            }
            PublishVictory();
            DumpNetSlots();
            // A guest tries a saved game, or the file it received, before
            // it loads it: the trial's time is added to its time to be
            // ready.
            if (g_netSession)
                g_netSession->m_game.startTrialMs = chosenFileSaved || senders.Asked(chosenFile)
                                                        ? g_gameFileTrialLimits.totalMs
                                                        : 0;
            SendNetLoadGame();
            forward = 1;
            platform::Trace("lobby: start " + chosenFile);
            return kScreenFinished;
        case kBack:
            SendEventOnly(std::make_unique<COVSimpleEvent>(EVT_SESSION_REMOVED, g_broadcastId));
            // The notice is pushed out before Close ends the session; left in the queue, it might
            // not reach the guests.
            g_scheduler.FlushSend();
            forward = 0;
            if (g_netSession)
                g_netSession->Close();
            return kScreenFinished;
        default:
            return kScreenHandled;
        }
    }
    // No button took the message: the pressed tab is matched to what is shown. The info tab needs
    // a chosen country, that is a chosenIndex of 0 or more.
    if (!victoryOpen && !optionsOpen && chosenIndex >= 0)
        buttons[kInfo]->Press();
    if (optionsOpen)
        buttons[kOptions]->Press();
    if (victoryOpen)
        buttons[kVictory]->Press();
    return kScreenNotHandled;
}

// A guest whose game waits for this host's start wishes for a country only
// from its lobby: back there, its START undone, for the host changed the
// game's settings or slots after it.
void CHostLobbyScreen::NoteStartUndone(uint32_t player, int32_t slotIndex) {
    // Most wishes come from guests who had not started and end here. The entry is erased at once,
    // so one undone start is told once.
    if (startedGuests.erase(player) == 0)
        return;
    const NetSlot& slot = g_netSession->GetSlot(static_cast<uint32_t>(slotIndex));
    const std::string name = slot.name ? *slot.name : std::string("?");
    AddGreenLine(FormatDataText(g_textDatabase.GetText("GUESTSTARTUNDONE"), {ShownName(name)}));
    AppendToLog(FormatText("Player %u (%s) back in the lobby: the settings changed after its start",
                           player, name.c_str()));
    platform::Trace("lobby: started guest " + std::to_string(player) + " back in the lobby");
    ReachCheckpoint("lobby_guest_start_undone");
}

// The host's start failed: a guest whose game already waits for it would
// wait for good. It is dropped (its player is told so) and may join again.
void CHostLobbyScreen::DropStartedGuests() {
    for (const uint32_t player : startedGuests) {
        // A guest who has left since has no slot any more and is skipped, but the set is still
        // emptied as a whole below.
        if (!g_netSession || g_netSession->SlotOfPlayer(player) < 0)
            continue;
        AppendToLog(
            FormatText("Player %u started before the host, whose start failed; dropped", player));
        platform::Trace("lobby: started guest " + std::to_string(player) + " dropped");
        DestroyNetPlayer(player);
    }
    startedGuests.clear();
}

// Called for each player name saved in the file. A result of 0 means the name gives the host no
// country; otherwise the selector has the country selected, and panel and slot follow it.
void CHostLobbyScreen::ApplySavedPlayerText(const std::string& entry) {
    const int32_t number = shieldSelector ? ChooseOwnSavedCountry(*shieldSelector, entry) : 0;
    if (number == 0)
        return;
    chosenIndex = shieldSelector->selected;
    MakeInfoPanel(chosenIndex);
    SetLocalCountry(number);
}

// Makes the clicked file the game's file. The old choice is cleared first, then the saved names
// and options of the file are taken over, and the guests are told last, when everything they
// receive is settled.
int CHostLobbyScreen::ChooseFile(CLabelledControl& item) {
    item.selected = 1;
    infoPanel.reset();
    shieldSelector.reset();
    const std::string path = item.GetSecondText() + "\\" + item.GetLabel();
    shieldSelector = std::make_unique<CShieldSelector>(path);
    // START reads this to decide whether the guests get extra time for trying the file.
    chosenFileSaved = shieldSelector->info && shieldSelector->info->saved;
    chosenIndex = -1;
    chosenFile = path;
    platform::Trace("lobby: file " + path);

    // A new file: nobody holds a country of it yet.
    if (g_netSession) {
        // All countries are cleared in a first pass and sent in a second, so no slot goes out
        // while another guest still holds a country of the old file.
        for (int32_t i = 0; i < SlotCount(); ++i)
            if (i != g_netSession->m_localSlot)
                g_netSession->GetSlot(static_cast<uint32_t>(i)).country = -1;
        for (int32_t i = 0; i < SlotCount(); ++i)
            if (i != g_netSession->m_localSlot)
                g_netSession->BroadcastSlots(static_cast<uint32_t>(i));
    }
    // Must come before the saved names are read, as one of them may give the host its country
    // back.
    SetLocalCountry(-1);

    ScenarioInfo* header = shieldSelector->info;
    if (header) {
        for (uint32_t i = 0; i < header->nationCount; ++i) {
            const CSelectableNation* nation = header->nations[header->nationOrder[i]].get();
            if (!nation || nation->playerName.empty())
                continue;
            ApplySavedPlayerText(nation->playerName);
            AddGreenLine(ShownName(nation->playerName));
        }
        if (!header->optionFile.empty() && g_config) {
            // The options file replaces the configuration, so the player's name is set aside and
            // put back after the load.
            const std::string playerName = g_config->GetPlayerName();
            g_config->LoadFrom(header->optionFile);
            g_config->SetPlayerName(playerName);
        }
    }
    // Types 0 to 3 are taken from the file; anything else, such as -1 or 4, becomes 0, as does a
    // file without a header.
    victoryType = header && header->gameType >= 0 && header->gameType <= 3 ? header->gameType : 0;
    victoryOpen = optionsOpen = false;
    ResetVictoryForFile();
    // Comes after the options were loaded and the victory values reset, since SendSettings reads
    // both.
    AnnounceNetSaveGame(path.c_str(), g_gameSeed);
    SendSettings();
    ReachCheckpoint("lobby_scenario");
    return kScreenHandled;
}

// Whatever took the message (ACCEPT of the options box, a guest's country,
// the host's pick), START follows at once: a click right after it finds it
// as it is.
int CHostLobbyScreen::HandleMessage(COVEvent& event) {
    const int answer = HandleMessageInOrder(event);
    // After kScreenFinished the lobby is being left, so START is not touched again.
    if (answer != kScreenFinished)
        RefreshStart();
    return answer;
}

// 15. START (after every message).
void CHostLobbyScreen::RefreshStart() {
    const bool startable = EverySlotHasCountry(2) && !victoryOpen && !optionsOpen;
    // The button still shows its former state here, so the checkpoint is reached only when it
    // turns from disabled to enabled, not with each message.
    if (startable && buttons[kStart]->disabled)
        ReachCheckpoint("lobby_startable");
    EnableButtons({kStart}, startable);
}

// The order decides who gets a message: transfers, session and lobby messages come before any
// widget. The tests of the form "if (answer = ...)" pass a message on only because
// kScreenNotHandled counts as false.
int CHostLobbyScreen::HandleMessageInOrder(COVEvent& event) {
    // 1. The transfers.
    if (senders.HandleMessage(event) != kTransferNotMine)
        return kScreenHandled;

    // 2. The buttons by panel.
    if (optionsOpen)
        EnableButtons({kStart, kVictory, kInfo}, false);
    else if (victoryOpen)
        EnableButtons({kStart, kOptions, kInfo}, false);
    else
        EnableButtons({kOptions, kVictory, kInfo}, true);
    // Overrides the enabling just above: without a file there are no years for the victory panel
    // and no countries for START.
    if (!shieldSelector)
        EnableButtons({kVictory, kStart}, false);

    // 3. The players.
    if (g_netSession && g_netSession->m_playersChanged) {
        g_netSession->m_playersChanged = 0;
        RebuildPlayers();
    }

    // 4. The base, then the lobby messages.
    if (const int answer = CFrontEndScreen::HandleMessage(event))
        return answer;
    if (const int answer = HandleLobbyMessage(event))
        return answer;

    // 5. and 6. The players list and Ban.
    if (const int answer = HandlePlayersList(event))
        return answer;
    // The range is checked against the present slot count, since slots may have gone since the row
    // was selected. The host cannot ban itself.
    const bool banUsable = selectedSlot >= 0 && g_netSession &&
                           selectedSlot != g_netSession->m_localSlot && selectedSlot < SlotCount();
    if (banUsable && banButton->disabled)
        banButton->Enable();
    else if (!banUsable && !banButton->disabled)
        banButton->Disable();
    if (banButton->HandleEvent(event) != DRAWABLE_NOT_TAKEN) {
        if (banButton->clicked && banUsable) {
            platform::Trace("lobby: ban slot " + std::to_string(selectedSlot));
            // This only sends the ban, with the slot number in the count field; the slot and the
            // row are not changed here.
            SendEventOnly(std::make_unique<COVTimerDateEvent>(EVT_LOBBY_BAN, g_broadcastId,
                                                              static_cast<uint32_t>(selectedSlot)));
        }
        return kScreenHandled;
    }

    // 7. The chat area's scroll bar.
    if (const int answer = chatArea->HandleEvent(event))
        return answer;

    // 8. The buttons.
    if (!victoryOpen && !optionsOpen)
        if (const int answer = HandleButtons(event))
            return answer;

    // 9. The file list.
    if (fileList->HandleEvent(event) != DRAWABLE_NOT_TAKEN) {
        // The item is read before the marks are cleared, and ChooseFile marks it anew. This step
        // runs with a panel open too, and choosing a file then closes the panel.
        CLabelledControl* item = fileList->GetCurrentItem();
        fileList->ClearMarks();
        if (!item)
            return kScreenHandled;
        // Only the release chooses the file; other mouse messages over the list end here without
        // reloading it.
        if (widget::Kind(event) == widget::kLeftUp)
            return ChooseFile(*item);
        return kScreenHandled;
    }

    // 10. The options box.
    if (optionsOpen) {
        const int answer = optionsBox->HandleMessage(event);
        if (answer == kScreenFinished) {
            optionsOpen = victoryOpen = false;
            buttons[kOptions]->Release();
            // The copy is indexed by word, the rows by byte offset: a row at kFirstOptionWord + 8
            // is compared with optionsCopy[2].
            for (const GameOptionRow& row : kGameOptionRows)
                LogOptionChange(ConfigWord(row.offset),
                                optionsCopy[(row.offset - kFirstOptionWord) / 4], row.offset);
            return kScreenHandled;
        }
        if (answer != kScreenNotHandled)
            return answer;
    }

    // 11. The shields.
    if (shieldSelector && !victoryOpen && !optionsOpen) {
        if (const int answer = shieldSelector->HandleEvent(event)) {
            const int32_t index = shieldSelector->selected;
            // The shield was deselected, so the country is given up here and in the slot.
            if (index < 0) {
                ForgetCountry();
                // Sent as -1, the same value ChooseFile gives a slot without a country.
                SetLocalCountry(-1);
            } else if (index != chosenIndex) {
                // Reached only when the selection changed, so further messages over the same
                // shield neither rebuild the panel nor set the country again.
                chosenIndex = index;
                MakeInfoPanel(index);
                SetLocalCountry(shieldSelector->CountryAt(index));
            }
            return answer;
        }
    }

    // 12. The country panel.
    if (infoPanel && !victoryOpen && !optionsOpen)
        if (const int answer = infoPanel->HandleEvent(event))
            return answer;

    // 13. The victory panel.
    if (victoryOpen) {
        const int answer = victoryPanel->HandleEvent(event);
        // The panel was closed; whether by accept or cancel is sorted out in HandleVictoryAnswer.
        if (answer == kScreenFinished)
            return HandleVictoryAnswer();
        if (answer != kScreenNotHandled)
            return answer;
    }

    // 14. The chat line.
    if (HandleChatField(event))
        return kScreenHandled;

    // 15. START (RefreshStart, after every message).
    return kScreenNotHandled;
}

// Draws from back to front. The ready marks are set before the list is drawn, and the bars come
// after it, or the rows would cover them.
void CHostLobbyScreen::Update(int32_t param) {
    DrawLobby(param, "FESTR_NOSCENARIO");
    fileList->Draw(param);
    // A guest whose game waits for this host's start shows it in its row.
    for (size_t i = 0; i < playersList->GetLineCount(); ++i)
        if (auto* row = dynamic_cast<CPlayerRow*>(playersList->GetLine(i)))
            row->ready = g_netSession && row->slotIndex >= 0 && row->slotIndex < SlotCount() &&
                         startedGuests.count(
                             g_netSession->GetSlot(static_cast<uint32_t>(row->slotIndex)).playerId);
    playersList->Draw(param);
    // Each transfer's bar runs under its player's row.
    for (size_t i = 0; i < playersList->GetLineCount(); ++i) {
        const auto* row = dynamic_cast<const CPlayerRow*>(playersList->GetLine(i));
        const CSaveGameSender* sender = row ? senders.Sender(row->slotIndex) : nullptr;
        // A size of 0 would divide by zero below. Rows scrolled out above the list get no bar,
        // which would otherwise be drawn outside it.
        if (!sender || sender->TotalSize() <= 0 || row->y < playersList->y)
            continue;
        bar->x = static_cast<uint32_t>(row->x);
        // The bar is 2 pixels high and leaves one free below it: a row at 420 with height 17 ends
        // at 436, and its bar covers 434 and 435.
        bar->y = static_cast<uint32_t>(row->y + row->GetHeight() - 3);
        bar->maximum = static_cast<uint32_t>(sender->TotalSize());
        bar->value = sender->BytesSent();
        // Widened to 64 bits before the multiplication, as 30,000,000 bytes times 100 does not fit
        // in 32 signed bits. 300,000 of 1,200,000 bytes gives 25.
        bar->percent = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{sender->BytesSent()} * 100 / sender->TotalSize(), 0, 100));
        bar->Draw(param);
    }
    banButton->Draw(param);
}
