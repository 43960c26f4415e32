#include "frontend/lobby/ClientLobbyScreen.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryMarks.h"
#include "country/core/CountryTags.h"
#include "data/ScenarioHeader.h"
#include "engine/Colours.h"
#include "engine/Config.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "frontend/FrontEnd.h"
#include "frontend/screens/BanPopup.h"
#include "frontend/screens/GameOptionsBox.h"
#include "frontend/screens/ScenarioInfoPanel.h"
#include "frontend/screens/ShieldSelector.h"
#include "frontend/screens/SinglePlayerScreen.h"
#include "frontend/shell/Shell.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "net/SessionHolder.h"
#include "platform/Files.h"
#include "platform/ScriptedInput.h"
#include "platform/System.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/LabelledControl.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/TextArea.h"
#include "world/Scenario.h"

namespace {

constexpr const char* kPlainFont = "gfx\\fonts\\garamond14.bmp";

int32_t LocalSlot() {
    return g_netSession ? g_netSession->m_localSlot : -1;
}

int32_t SlotCount() {
    return g_netSession ? std::clamp<int32_t>(g_netSession->m_slotCount, 0, kNetMaxSlots) : 0;
}

// The digest of the open file's bytes from where it stands, begun from the
// start value; false when it cannot be read.
bool DigestFile(std::FILE* file, uint32_t start, uint32_t& digest) {
    std::vector<uint8_t> buffer(64 * 1024);
    digest = start;
    for (;;) {
        const size_t count = std::fread(buffer.data(), 1, buffer.size(), file);
        digest = SaveGameDigest(digest, buffer.data(), count);
        if (count < buffer.size())
            return std::ferror(file) == 0;
    }
}

} // namespace

CClientLobbyScreen::CClientLobbyScreen(const char* backgroundFile)
    : CLobbyScreen(backgroundFile, true) {
    // START waits for every player's country.
    EnableButtons({kStart}, false);
    receiver = std::make_unique<CSaveGameReceiver>(
        [this](const char* key) { AddGreenLine(g_textDatabase.GetText(key)); });
    TakeHostSettingsAgain();
}

void CClientLobbyScreen::TakeHostSettingsAgain() {
    if (!g_netSession || !g_netSession->IsActive() || g_netSession->IsHost())
        return;
    // The way into the game says whether this lobby follows a game of an
    // undone START that was left, and whether the host's start came
    // meanwhile.
    const CGuestStart::Answer answer = g_netSession->LobbyOpens();
    if (answer != CGuestStart::Answer::TakeSettingsAgain &&
        answer != CGuestStart::Answer::TakeSettingsAgainAndHostStart)
        return;
    const bool hostStarted = answer == CGuestStart::Answer::TakeSettingsAgainAndHostStart;
    // No click of the player's opened this lobby: the messages that come
    // now are the host's, and none is swallowed.
    messageCountdown = 0;
    const std::unique_ptr<COVEvent> scenario = g_netSession->HostSetting(EVT_APPMSG_SCENARIO);
    if (!scenario)
        return;
    AddGreenLine(g_textDatabase.GetText("STARTUNDONE"));
    platform::Trace("lobby: the host's settings taken again");
    // The country the host holds for this player stays chosen when the file
    // is still the host's; the file taken afresh chooses none, and says
    // nothing of it to the host.
    const int32_t held = LocalCountry();
    takingAgain = true;
    if (g_netSession->m_localSlot >= 0 &&
        static_cast<uint32_t>(g_netSession->m_localSlot) < kNetMaxSlots)
        g_netSession->GetSlot(static_cast<uint32_t>(g_netSession->m_localSlot)).country = -1;
    HandleScenario(*scenario);
    if (const std::unique_ptr<COVEvent> victory = g_netSession->HostSetting(EVT_APPSET_VICTORY))
        ApplyVictory(*victory);
    if (const std::unique_ptr<COVEvent> options = g_netSession->HostSetting(EVT_APPSET_OPTIONS))
        HandleOptions(*options);
    if (held >= 0 && shieldSelector) {
        shieldSelector->SelectCountry(held);
        if (shieldSelector->selected >= 0) {
            g_netSession->GetSlot(static_cast<uint32_t>(g_netSession->m_localSlot)).country = held;
            chosenIndex = shieldSelector->selected;
            MakeInfoPanel(chosenIndex);
        }
    }
    takingAgain = false;
    // A host that started meanwhile waits for this machine's ready: the
    // lobby takes its start at once, as though it came now (what the host
    // sent after it waits in the session for the game that starts).
    if (hostStarted) {
        PostEventNow(std::make_unique<COVSimpleEvent>(EVT_APPMSG_LOADGAME, g_broadcastId));
        return;
    }
    // The host learns that this player is back in its lobby (its country as
    // it stands here).
    g_netSession->SendLocalSlot();
}

bool CClientLobbyScreen::MatchesAnnounced(const std::string& path, uint32_t start, uint32_t size,
                                          uint32_t digest) {
    std::FILE* file = platform::OpenGameFile(path, "rb");
    if (!file)
        return false;
    // Only a file of the announced length is digested, and a file found to
    // be the announced one is not read again for an announcement from the
    // same start value while it stays as it was. (A file that differed is
    // read again: one written while it was read, such as a copy being
    // received, may look unchanged within the file system's time step.)
    const platform::FileStamp stamp = platform::OpenFileStamp(file);
    bool matches = false;
    if (stamp.size == static_cast<int64_t>(size)) {
        const auto known = digested.find(path);
        if (known != digested.end() && known->second.stamp == stamp &&
            known->second.start == start && known->second.digest == digest) {
            matches = true;
        } else {
            uint32_t made = 0;
            if (DigestFile(file, start, made)) {
                ++digestsMade;
                matches = made == digest;
                if (matches)
                    digested[path] = {stamp, start, made};
                else
                    digested.erase(path);
            }
        }
    }
    std::fclose(file);
    return matches;
}

CClientLobbyScreen::~CClientLobbyScreen() = default;

std::string CClientLobbyScreen::CountryText(int32_t slot) const {
    if (!g_netSession || slot < 0 || slot >= SlotCount())
        return {};
    const int32_t country = g_netSession->GetSlot(static_cast<uint32_t>(slot)).country;
    const bool receiving = receiver->IsReceiving() && receiver->TotalSize() > 0 &&
                           receiver->BytesReceived() != receiver->TotalSize();
    if (receiving && (slot == LocalSlot() || country >= 0))
        return std::to_string(receiver->Percent()) + "\\%"; // the font draws "\%" as the sign
    if (country < 0 || static_cast<uint32_t>(country) >= kNetCountrySlots)
        return g_textDatabase.GetText("FESTR_NOSELECTION");
    return UpperCaseText(GetCountryDisplayName(static_cast<uint32_t>(country)));
}

bool CClientLobbyScreen::ChosenFileReceived() const {
    return receiver && !chosenFile.empty() && receiver->CompletedFile() == chosenFile + ".ovg";
}

int CClientLobbyScreen::Leave() {
    forward = 0;
    if (g_netSession)
        g_netSession->Close();
    ReachCheckpoint("lobby_left");
    return kScreenFinished;
}

void CClientLobbyScreen::TakeScenario(const std::string& name) {
    chosenFile = name;
    infoPanel.reset();
    shieldSelector = std::make_unique<CShieldSelector>(name);
    chosenFileSaved = shieldSelector->info && shieldSelector->info->saved;
    chosenIndex = -1;
    ScenarioInfo* header = shieldSelector->info;
    victoryType = header && header->gameType >= 0 && header->gameType <= 3 ? header->gameType : 0;
    victoryOpen = optionsOpen = false;
    buttons[kInfo]->Release();
    buttons[kVictory]->Release();
    ResetVictoryForFile();
    SetLocalCountry(-1);
    platform::Trace("lobby: file " + name);
    // A file the host announced; not the host's file taken again.
    if (!takingAgain)
        ReachCheckpoint("lobby_scenario");
    if (!header)
        return;
    for (uint32_t i = 0; i < header->nationCount; ++i) {
        const CSelectableNation* nation = header->nations[header->nationOrder[i]].get();
        if (!nation || nation->playerName.empty())
            continue;
        AddGreenLine(ShownName(nation->playerName));
        const int32_t number = ChooseOwnSavedCountry(*shieldSelector, nation->playerName);
        if (number == 0)
            continue;
        chosenIndex = shieldSelector->selected;
        MakeInfoPanel(chosenIndex);
        SetLocalCountry(number);
    }
}

void CClientLobbyScreen::HandleScenario(const COVEvent& event) {
    const COVScenarioEvent announcement(event);
    g_gameSeed = announcement.GetStartValue();
    const std::string name = announcement.GetFileName();
    // Only a bare name under the game's folders; the checks are quiet.
    if (TransferTarget(name).empty()) {
        RefusePeerData("lobby: announced file refused");
        AddGreenLine(g_textDatabase.GetText("FECLI_TRANSFERFAIL"));
        return;
    }
    // The file itself, or a copy received before (in the received files'
    // folder, each tried whenever it is chosen), whose length and digest
    // are the announced ones: a file of that name with other bytes is
    // another game, though it was taken before.
    const auto matches = [&](const std::string& candidate) {
        return MatchesAnnounced(candidate + ".ovg", announcement.GetStartValue(),
                                announcement.GetFileSize(), announcement.GetDigest());
    };
    const auto candidateName = [&](int32_t copy) {
        return copy < 0 ? name : ReceivedCopyName(name, copy);
    };
    // The chosen file is still the announced one (a refused received copy
    // is gone): the player's choices stay.
    for (int32_t copy = -1; copy <= kMaxReceivedCopies && !chosenFile.empty(); ++copy)
        if (candidateName(copy) == chosenFile) {
            if (matches(chosenFile))
                return;
            break;
        }
    std::string target;
    for (int32_t copy = -1; copy <= kMaxReceivedCopies; ++copy) {
        const std::string candidate = candidateName(copy);
        if (matches(candidate)) {
            TakeScenario(candidate);
            return;
        }
        if (copy >= 0 && target.empty() && !platform::GameFileExists(candidate + ".ovg"))
            target = candidate;
    }
    // Not here: the host sends it, then announces it again. Another file of
    // that name stays as it is; the copy takes the first free name.
    infoPanel.reset();
    shieldSelector.reset();
    chosenFile.clear();
    chosenIndex = -1;
    SetLocalCountry(-1);
    if (target.empty()) {
        platform::Trace("lobby: no free name for the announced file");
        AddGreenLine(g_textDatabase.GetText("FECLI_TRANSFERFAIL"));
        return;
    }
    receiver->Request(target, announcement.GetFileSize(), announcement.GetDigest(),
                      announcement.GetStartValue());
}

void CClientLobbyScreen::HandleCountry(const COVEvent& event) {
    if (!g_netSession)
        return;
    const int32_t slot = g_netSession->TakeHostCountry(event);
    if (slot < 0)
        return;
    const int32_t country = g_netSession->GetSlot(static_cast<uint32_t>(slot)).country;
    platform::Trace("CountryID=" + std::to_string(country));
    if (slot != LocalSlot() || !shieldSelector)
        return;
    if (country >= 0)
        ReachCheckpoint("lobby_country");
    shieldSelector->SelectCountry(country);
    if (shieldSelector->selected != chosenIndex) {
        chosenIndex = shieldSelector->selected;
        MakeInfoPanel(chosenIndex);
    }
}

void CClientLobbyScreen::HandleOptions(const COVEvent& event) {
    if (!g_config)
        return;
    const COVEventData& data = event.Payload();
    for (const GameOptionRow& row : kGameOptionRows) {
        const size_t word = (row.offset - kFirstOptionWord) / 4;
        uint32_t value = data.Get(GameOptionsPayload::kWords[word]);
        // Each word is held to its row's values.
        const uint32_t highest = static_cast<uint32_t>(row.valueCount - 1);
        if (value > highest) {
            RefusePeerData("lobby: option " + std::string(row.key) + " " + std::to_string(value) +
                           " held to " + std::to_string(highest));
            value = highest;
        }
        const uint32_t old = g_config->GetWord(row.offset);
        if (value == old)
            continue;
        LogOptionChange(value, old, row.offset);
        g_config->SetWord(row.offset, value);
    }
    if (optionsOpen)
        optionsBox->Open();
}

int CClientLobbyScreen::HandleLobbyMessage(COVEvent& event) {
    // The host's settings as they stand, against which a START here is
    // held when the host's start comes.
    if (g_netSession)
        g_netSession->NoteHostSettings(event);
    switch (event.GetType()) {
    case EVT_APPMSG_CHATSTRING:
        ShowChat(event);
        return kScreenHandled;
    case EVT_APPMSG_LOADGAME:
        return StartWithHost();
    case EVT_APPMSG_SCENARIO:
        HandleScenario(event);
        return kScreenHandled;
    case EVT_APPMSG_COUNTRY:
        HandleCountry(event);
        return kScreenHandled;
    case EVT_APPSET_VICTORY:
        // The host's settings; another guest sets none.
        if (event.GetNetSender() != COVEvent::kMadeHere && g_netSession &&
            event.GetNetSender() != g_netSession->HostPlayer())
            RefusePeerData("lobby: victory settings from player " +
                           std::to_string(event.GetNetSender()) + " refused");
        else
            ApplyVictory(event);
        return kScreenHandled;
    case EVT_APPSET_OPTIONS:
        HandleOptions(event);
        return kScreenHandled;
    case EVT_PLAYER_DATA:
        if (g_netSession)
            g_netSession->UpdateSlot(event);
        return kScreenHandled;
    case EVT_PLAYER_REMOVE: {
        // The player goes and its slot with it; the host's slot records
        // that follow carry the table. This machine's own removal ends its
        // session.
        const uint32_t index = event.Payload().Get(PlayerRemovePayload::kSlot);
        if (!g_netSession || index >= static_cast<uint32_t>(SlotCount())) {
            RefusePeerData("lobby: removal of slot " + std::to_string(index) + " refused");
            return kScreenHandled;
        }
        const bool own = static_cast<int32_t>(index) == LocalSlot();
        DestroyNetPlayer(g_netSession->GetSlot(index).playerId);
        g_netSession->RemoveSlot(index);
        platform::Trace("lobby: slot " + std::to_string(index) + " removed");
        return own ? Leave() : kScreenHandled;
    }
    case EVT_SESSION_REMOVED:
        platform::Trace("lobby: session ended");
        return Leave();
    case EVT_LOBBY_BAN: {
        const int32_t slot = static_cast<int32_t>(COVTimerDateEvent(event).GetCount());
        if (slot != LocalSlot())
            return kScreenHandled;
        platform::Trace("lobby: banned");
        if (HasPopupLayer())
            new CBanPopup; // the popup layer owns it
        return Leave();
    }
    default:
        return kScreenNotHandled;
    }
}

int CClientLobbyScreen::StartWithHost() {
    DumpNetSlots();
    if (chosenFile.empty()) {
        platform::Trace("lobby: the game starts without the file here");
        return Leave();
    }
    // The host's file cut short or damaged here: no game starts from it.
    if (!ChosenFileLoads(ChosenFileReceived())) {
        platform::Trace("lobby: the game starts with a file that cannot be loaded here");
        return Leave();
    }
    // The host's start takes the settings the lobby holds, as this
    // player's own START does: the host's file's own, when the host's
    // message repeated what the file gave here and changed nothing.
    PublishVictory();
    forward = 1;
    platform::Trace("lobby: start " + chosenFile);
    return kScreenFinished;
}

int CClientLobbyScreen::HandleButtons(COVEvent& event) {
    for (size_t index : {kVictory, kOptions, kStart, kBack}) {
        CButton& button = *buttons[index];
        if (button.HandleEvent(event) == DRAWABLE_NOT_TAKEN)
            continue;
        if (!button.clicked)
            return kScreenHandled;
        if (button.IsPressed() && index != kStart && index != kBack) {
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
            buttons[kInfo]->Release();
            backupValues = victoryValues;
            backupType = victoryType;
            victoryPanel->PlaceButtons();
            victoryPanel->SetUp(g_scenarioInfo ? g_scenarioInfo->startYear : 0,
                                g_scenarioInfo ? g_scenarioInfo->endYear : 0, victoryValues[0],
                                victoryValues[1], victoryValues[2], victoryType);
            return kScreenHandled;
        case kOptions:
            if (!optionsOpen && button.IsPressed()) {
                optionsBox->Open();
                optionsOpen = true;
            }
            return kScreenHandled;
        case kStart:
            return Start();
        case kBack:
            return Leave();
        default:
            return kScreenHandled;
        }
    }
    if (!victoryOpen && !optionsOpen && chosenIndex >= 0)
        buttons[kInfo]->Press();
    if (optionsOpen)
        buttons[kOptions]->Press();
    if (victoryOpen)
        buttons[kVictory]->Press();
    return kScreenNotHandled;
}

// Whatever took the message (a country message of the host's, the shields'
// animation, the player's pick), START follows the countries at once.
int CClientLobbyScreen::HandleMessage(COVEvent& event) {
    const int answer = HandleMessageInOrder(event);
    if (answer != kScreenFinished)
        RefreshStart();
    return answer;
}

// 8. START, once every player has a country and no panel is open.
void CClientLobbyScreen::RefreshStart() {
    const bool startable = CanStart() && !victoryOpen && !optionsOpen;
    if (startable && buttons[kStart]->disabled)
        ReachCheckpoint("lobby_startable");
    EnableButtons({kStart}, startable);
}

int CClientLobbyScreen::HandleMessageInOrder(COVEvent& event) {
    receiver->CheckProgress(platform::Milliseconds());
    // 1. The base, then the transfer.
    if (const int answer = CFrontEndScreen::HandleMessage(event))
        return answer;
    if (receiver->HandleMessage(event) != kTransferNotMine)
        return kScreenHandled;
    // 2. The buttons by panel.
    if (!optionsOpen)
        EnableButtons({kOptions, kInfo}, !victoryOpen);
    if (!victoryOpen)
        EnableButtons({kVictory, kInfo}, !optionsOpen && shieldSelector != nullptr);
    if (victoryOpen || optionsOpen)
        EnableButtons({kStart}, false);

    // 3. The lobby messages, the chat area's scroll bar.
    if (const int answer = HandleLobbyMessage(event))
        return answer;
    if (const int answer = chatArea->HandleEvent(event))
        return answer;

    // 4. The options box.
    if (optionsOpen) {
        const int answer = optionsBox->HandleMessage(event);
        if (answer == kScreenFinished) {
            optionsOpen = victoryOpen = false;
            buttons[kOptions]->Release();
            return kScreenHandled;
        }
        if (answer != kScreenNotHandled)
            return answer;
    }

    // 5. The shields, the country panel, the victory panel.
    if (shieldSelector && !victoryOpen && !optionsOpen) {
        if (const int answer = shieldSelector->HandleEvent(event)) {
            const int32_t index = shieldSelector->selected;
            if (index < 0) {
                ForgetCountry();
                EnableButtons({kVictory, kStart}, false);
                SetLocalCountry(-1);
            } else if (index != chosenIndex) {
                chosenIndex = index;
                MakeInfoPanel(index);
                SetLocalCountry(shieldSelector->CountryAt(index));
            }
            return answer;
        }
        if (infoPanel)
            if (const int answer = infoPanel->HandleEvent(event))
                return answer;
    }
    if (victoryOpen) {
        const int answer = victoryPanel->HandleEvent(event);
        if (answer == kScreenFinished) {
            victoryOpen = false;
            buttons[kVictory]->Release();
            return kScreenHandled;
        }
        if (answer != kScreenNotHandled)
            return answer;
    }

    // 6. The buttons, while no panel is open.
    if (!victoryOpen && !optionsOpen)
        if (const int answer = HandleButtons(event))
            return answer;

    // 7. The chat line.
    if (HandleChatField(event))
        return kScreenHandled;

    // 8. START (RefreshStart, after every message).
    return kScreenNotHandled;
}

bool CClientLobbyScreen::CanStart() const {
    return shieldSelector && LocalCountry() >= 0 && EverySlotHasCountry(0);
}

int CClientLobbyScreen::Start() {
    if (!CanStart() || !ChosenFileLoads(ChosenFileReceived()))
        return kScreenHandled;
    // The chosen country is this machine's, announced when the slot did not
    // hold it yet (the host's country message may have chosen it).
    const int32_t chosen =
        chosenIndex >= 0 ? shieldSelector->CountryAt(chosenIndex) : LocalCountry();
    SetLocalCountry(chosen);
    // The game's victory settings are the host's: the ones it sent, or the
    // chosen file's when the host sent the file's own (its message then
    // changed nothing here), as the host's START takes them.
    PublishVictory();
    // Every player's country is marked, as the host's START marks them
    // (this machine's 1, the others' 2): a country played by a human starts
    // as one (its treasury scaled by the difficulty, no computer player of
    // its own), and a world started with the host's country left to the
    // computer parts from the host's at its first day.
    ResetCountryMarks();
    DumpNetSlots();
    if (chosen >= 0 && static_cast<size_t>(chosen) < g_countryController.size())
        g_countryController[static_cast<size_t>(chosen)] = 1;
    // The game starts with the host's settings as they are now; the host's
    // start must find them so, or this machine leaves the game that waits.
    if (g_netSession)
        g_netSession->KeepStartSettings();
    forward = 1;
    platform::Trace("lobby: START " + chosenFile);
    return kScreenFinished;
}

void CClientLobbyScreen::Update(int32_t param) {
    DrawLobby(param, "FESTR_WAITSCENARIO");
    CFont* font = g_fonts.Find(kPlainFont);
    CImage* screen = g_screen.get();
    if (!font || !screen || !g_netSession)
        return;
    const uint16_t white = colours::White();
    for (int32_t i = 0; i < SlotCount(); ++i) {
        const NetSlot& slot = g_netSession->GetSlot(static_cast<uint32_t>(i));
        if (!slot.name)
            continue;
        const int32_t y = 421 + i * font->cellHeight;
        font->DrawTextLeft(ShownName(CutTextToWidth(font, *slot.name, 80)), 36, y, screen, white);
        const std::string text = CountryText(i);
        const bool none = slot.country < 0 && text == g_textDatabase.GetText("FESTR_NOSELECTION");
        font->DrawTextRight(text, 186, y, screen, none ? colours::NoCountry() : white);
    }
}
