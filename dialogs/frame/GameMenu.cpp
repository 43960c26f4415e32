#include "dialogs/frame/GameMenu.h"

#include <optional>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/ScenarioHeader.h"
#include "dialogs/console/Console.h"
#include "dialogs/frame/GameFrame.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "dialogs/frame/HintPopup.h"
#include "dialogs/frame/KeyedPopup.h"
#include "dialogs/frame/OptionsScreen.h"
#include "engine/CaughtCriticalErrors.h"
#include "engine/Colours.h"
#include "engine/CriticalError.h"
#include "engine/Date.h"
#include "engine/Display.h"
#include "engine/DisplayList.h"
#include "engine/File.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "gamescreen/MainScreen.h"
#include "net/InputEvent.h"
#include "net/Receivers.h"
#include "net/Session.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonLabel.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/FileBrowser.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/PopupHost.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

CGameMenu* g_gameMenu = nullptr;
int32_t g_gameMenuX = 0;
int32_t g_gameMenuY = 0;

namespace {

constexpr const char* kBackground = "gfx\\settings\\setupscreen_bg.bmp";
constexpr const char* kButtonPicture = "GFX\\interface\\frontend\\btn_frontend_big.bmp";
constexpr const char* kLabelFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr const char* kHeaderFont = "gfx\\fonts\\garamond18bold.bmp";
constexpr const char* kExtension = "ovg";
// The time-out of the box that says a chosen game cannot be opened.
constexpr int32_t kNoFileTimeout = 666;

// A box that says a chosen game was refused: it is about the game that
// runs on, and goes when another game takes that one's place.
class CRefusalBox : public CMessageBox {
public:
    explicit CRefusalBox(const std::string& text) : CMessageBox(text, kNoFileTimeout) {
        s_open.push_back(this);
    }
    ~CRefusalBox() override { std::erase(s_open, this); }
    CRefusalBox(const CRefusalBox&) = delete;
    CRefusalBox& operator=(const CRefusalBox&) = delete;

    static void CloseAll() {
        while (!s_open.empty())
            delete s_open.back();
    }

private:
    static inline std::vector<CRefusalBox*> s_open;
};

// In button order: Load, Save, Options, Hints, Quit, Back.
constexpr const char* kLabelKeys[CGameMenu::kButtonCount] = {
    "OPTBTN_LOAD", "OPTBTN_SAVE", "OPTBTN_OPTIONS", "OPTBTN_HINTS", "OPTBTN_QUIT", "OPTBTN_BACK"};
constexpr int32_t kButtonY[CGameMenu::kButtonCount] = {157, 110, 204, 251, 298, 351};
constexpr int32_t kHeaderY = 32;

constexpr const char* kMonthKeys[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                        "MAY",       "JUNE",     "JULY",     "AUGUST",
                                        "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};

// The country played at this machine; 0 when none.
uint32_t LocalCountry() {
    for (uint32_t n = 0; n < g_countryController.size(); ++n)
        if (g_countryController[n] == 1)
            return n;
    return 0;
}

// The open menu is offered every broadcast message first (and lets them
// pass); while it is open it takes all input the console leaves. An answer
// of DRAWABLE_DELETE_ME closes it.
const bool g_gameMenuRegistered =
    RegisterBroadcastReceiver(kSlotGameMenu, &OfferToHolder<g_gameMenu>);
const bool g_gameMenuFrameRegistered = [] {
    // The main game screen's game-settings button opens the menu.
    g_mainScreenHooks.openGameMenu = [] { OpenGameMenu(); };
    g_gameFrameHooks.gameMenuOpen = [] { return g_gameMenu != nullptr; };
    g_gameFrameHooks.gameMenu = [](CInputEvent& event) {
        // The menu may let go of g_gameMenu before it asks to be deleted.
        CGameMenu* menu = g_gameMenu;
        if (!menu)
            return EVENT_NOT_HANDLED;
        const int answer = menu->HandleEvent(event);
        if (answer != DRAWABLE_DELETE_ME)
            return answer;
        delete menu;
        return EVENT_CONSUMED;
    };
    return true;
}();

// A game chosen from the menu or the console that could not be read whole,
// or not be checked, or that offers the player no nation: the running game
// goes on; the box and the console say so.
const bool g_damagedGameRegistered = [] {
    g_scenarioSteps.damagedGame = [](const std::string& file) {
        new CRefusalBox(g_textDatabase.GetText("DAMAGEDSAVE"));
        if (g_console)
            g_console->Print("%%700 The game %s is damaged\n", file.c_str());
    };
    g_scenarioSteps.uncheckedGame = [](const std::string& file) {
        new CRefusalBox(g_textDatabase.GetText("UNCHECKEDSAVE"));
        if (g_console)
            g_console->Print("%%700 The game %s could not be checked\n", file.c_str());
    };
    g_scenarioSteps.noNationInGame = [](const std::string& file, bool savedGame) {
        // A scenario's nation is chosen in the set-up of a new game.
        new CRefusalBox(g_textDatabase.GetText(savedGame ? "NONATIONSAVE" : "NONATIONSCENARIO"));
        if (g_console)
            g_console->Print("%%700 The game %s offers no nation of yours\n", file.c_str());
    };
    return true;
}();

} // namespace

std::string ProposedSaveName(std::string_view countryName, std::string_view monthName,
                             int32_t year) {
    std::string country(countryName);
    for (char& c : country) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127 ||
            std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    return FormatText("%s_%s_%d", country.c_str(), std::string(monthName).c_str(), year);
}

bool IsPlainSaveName(std::string_view name) {
    // A name ending in a dot would make "name..ovg".
    return !name.empty() && name.front() != '.' && name.back() != '.' &&
           name.find_first_of("\\/:") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

bool SaveMayReplace(const std::string& file) {
    if (!FileExists(file))
        return true;
    // Only the header is read, quietly: whatever the file holds, the
    // player hears of it only that it is kept.
    CCaughtCriticalErrors quiet;
    ScenarioInfo header;
    header.Load(file);
    return header.saved;
}

bool SaveRefusedOverOtherFile(const std::string& file) {
    if (SaveMayReplace(file))
        return false;
    AppendToLog(FormatText("%s is no saved game: the save over it was refused", file.c_str()));
    if (HasPopupLayer())
        new CMessageBox(g_textDatabase.GetText("SAVEOVEROTHERFILE"), kNoFileTimeout);
    return true;
}

void CloseRefusalBoxes() {
    CRefusalBox::CloseAll();
}

bool LoadRefusedInNetworkGame(const std::string& file) {
    if (!OtherPlayersInSession())
        return false;
    AppendToLog(
        FormatText("%s was not loaded: other players are in the network game", file.c_str()));
    return true;
}

CGameMenu* OpenGameMenu() {
    if (!g_gameMenu)
        g_gameMenu = new CGameMenu();
    return g_gameMenu;
}

CGameMenu::CGameMenu() : m_background(std::make_unique<CSprite>(kBackground)) {
    const int32_t width = m_background->GetWidth();
    g_gameMenuX = (GetScreenWidth() - width) / 2;
    g_gameMenuY = (GetScreenHeight() - m_background->GetHeight()) / 2;
    m_background->SetPosition(g_gameMenuX, g_gameMenuY);

    for (size_t i = 0; i < kButtonCount; ++i) {
        auto button = std::make_unique<CButton>(kButtonPicture, 0, static_cast<char>(-1));
        button->MakeImagePrivate();
        RenderButtonLabel(kLabelKeys[i], *button, kLabelFont);
        button->SetPosition(g_gameMenuX + width / 2 - button->GetWidth() / 2,
                            g_gameMenuY + kButtonY[i]);
        m_buttons[i] = std::move(button);
    }

    if (g_displayList)
        g_displayList->Add(this, kDisplayLayer, 0);
    if (g_gameFrame)
        g_gameFrame->AddPanel(this);
    if (!CScenario::IsMultiplayerGame() && g_gameTimer)
        g_gameTimer->running = 0;
}

CGameMenu::~CGameMenu() {
    m_chooser.reset();
    m_options.reset();
    if (g_displayList)
        g_displayList->RemoveObject(this);
    if (g_gameFrame)
        g_gameFrame->RemovePanel(this);
    if (g_gameMenu == this)
        g_gameMenu = nullptr;
    if (!CScenario::IsMultiplayerGame() && g_gameTimer && !m_clockHeldByQuestion)
        g_gameTimer->Resume();
}

bool CGameMenu::HitTest(int32_t pointX, int32_t pointY) const {
    const int32_t left = m_background->x;
    const int32_t top = m_background->y;
    return pointX > left && pointX < left + m_background->GetWidth() && pointY > top &&
           pointY < top + m_background->GetHeight();
}

int CGameMenu::HandleMessage(COVEvent& /*event*/) {
    return EVENT_NOT_HANDLED;
}

void CGameMenu::DisableFileButtons() {
    for (size_t index : {kSave, kLoad}) {
        CButton& button = *m_buttons[index];
        if (button.IsPressed())
            button.Release();
        button.ShowDisabled();
        button.disabled = 1;
    }
}

void CGameMenu::OpenChooser(bool save) {
    std::string name;
    if (save) {
        const CDate date = CScenario::GetGameDate();
        const int month = ((date.month % 12) + 12) % 12;
        name = ProposedSaveName(GetCountryDisplayName(LocalCountry()),
                                g_textDatabase.GetText(kMonthKeys[month]), date.year);
    }
    (save ? m_saveChooserOpen : m_loadChooserOpen) = true;
    m_chooser = std::make_unique<CFileBrowser>(
        g_textDatabase.GetText(save ? "SAVEGAME_TITLE" : "LOADGAME_TITLE"), m_background.get(),
        name, kSaveFolder, kExtension);
}

void CGameMenu::ChooserFinished(bool save) {
    const bool accepted = m_chooser->accepted != 0;
    const std::optional<std::string> path = accepted ? m_chooser->GetSelectedPath() : std::nullopt;
    const std::string typed = m_chooser->NameField().GetText();
    m_chooser.reset();
    m_saveChooserOpen = m_loadChooserOpen = false;
    if (!accepted)
        return; // back to the buttons
    m_closing = true;
    // A typed name that would leave the folder of saved games is refused.
    if (!path || !IsPlainSaveName(typed)) {
        new CMessageBox(g_textDatabase.GetText("BADSAVENAME"), kNoFileTimeout);
        return;
    }
    const std::string file = *path + ".ovg";
    // The scenario keeps 255 characters: a longer name would lose its end.
    if (file.size() > CFileBrowser::kMaxPath) {
        new CMessageBox(g_textDatabase.GetText("FILEPATHTOOLONG"), kNoFileTimeout);
        return;
    }
    if (!g_scenario)
        return;
    if (save) {
        if (!SaveRefusedOverOtherFile(file))
            g_scenario->RequestNormalSave(file);
        return;
    }
    // The running game is kept unless the chosen one can be opened and
    // passes its trial (CScenario::Reload).
    if (LoadRefusedInNetworkGame(file)) {
        new CRefusalBox(g_textDatabase.GetText("NETLOADREFUSED"));
        return;
    }
    if (!FileExists(file)) {
        new CRefusalBox(g_textDatabase.GetText("NOFILE"));
        return;
    }
    g_scenario->SetFileName(file);
    g_scenario->reloadRequested = 1;
}

int CGameMenu::HandleEvent(COVEvent& event) {
    if (CScenario::IsTutorial())
        DisableFileButtons();
    if (m_closing) {
        if (g_gameMenu == this)
            g_gameMenu = nullptr;
        return DRAWABLE_DELETE_ME;
    }
    if (m_saveChooserOpen || m_loadChooserOpen) {
        if (!m_chooser)
            return DRAWABLE_NOT_TAKEN;
        const int answer = m_chooser->HandleEvent(event);
        if (answer != DRAWABLE_NOT_TAKEN && m_chooser->finished)
            ChooserFinished(m_saveChooserOpen);
        return answer;
    }
    if (m_optionsOpen) {
        if (!m_options)
            return DRAWABLE_NOT_TAKEN;
        const int answer = m_options->HandleEvent(event);
        if (m_options->finished) {
            m_options.reset();
            m_optionsOpen = false;
        }
        return answer;
    }

    for (size_t index = 0; index < kButtonCount; ++index) {
        CButton& button = *m_buttons[index];
        const int answer = button.HandleEvent(event);
        if (answer == DRAWABLE_NOT_TAKEN)
            continue;
        if (!button.clicked)
            return answer;
        switch (index) {
        case kLoad:
        case kSave:
            OpenChooser(index == kSave);
            return answer;
        case kOptions:
            m_optionsOpen = true;
            m_options = std::make_unique<COptionsScreen>(m_background.get());
            return answer;
        case kHints:
            new CHintPopup();
            m_closing = true;
            return DRAWABLE_DELETE_ME;
        case kQuit: {
            const char* key = "QUIT";
            if (g_netSession && g_netSession->IsActive())
                key = g_netSession->IsHost() ? "QUITHOST" : "QUITCLIENT";
            auto* question = new CKeyedPopup(key, 0);
            // The player asked to leave: the notices that come meanwhile
            // open beneath the question.
            question->keptOnTop = 1;
            // Alone, the game waits for the answer as it waited for the menu.
            if (!CScenario::IsMultiplayerGame()) {
                question->HoldClock();
                m_clockHeldByQuestion = true;
            }
            m_closing = true;
            if (g_gameMenu == this)
                g_gameMenu = nullptr;
            return DRAWABLE_DELETE_ME;
        }
        default:
            m_closing = true;
            return DRAWABLE_DELETE_ME;
        }
    }
    return DRAWABLE_NOT_TAKEN;
}

void CGameMenu::Draw(int32_t param) {
    m_background->Draw(param);
    if (m_saveChooserOpen || m_loadChooserOpen) {
        if (m_chooser)
            m_chooser->Draw(param);
        return;
    }
    if (m_optionsOpen) {
        if (m_options)
            m_options->Draw(param);
        return;
    }
    if (CFont* font = g_fonts.Get(kHeaderFont); font && g_screen)
        font->DrawTextCentred(g_textDatabase.GetText("OPTHEADER"),
                              g_gameMenuX + m_background->GetWidth() / 2, g_gameMenuY + kHeaderY,
                              g_screen.get(), colours::kWhitePixel);
    for (const auto& button : m_buttons)
        button->Draw(param);
}
