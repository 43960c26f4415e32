#pragma once
// CGameMenu: the menu of a running game, opened from the main game screen's
// sidebar: Save, Load, Options, Hints, Quit and Back over a background in
// the middle of the screen. Save and Load open the file chooser on the
// folder of saved games and hand the chosen file to the scenario as a save
// or reload request; Options opens the options screen; Hints the hint
// popup; Quit the keyed question popup of the session. While the menu is
// open a single-player game's clock stands still.
//
// There is at most one menu (g_gameMenu). It lies in the display list at
// layer 8999 and among the game frame's panels; while it is open the game
// frame hands it all input the console leaves.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Drawable.h"
#include "ui/widgets/InputReceiver.h"

class CButton;
class CFileBrowser;
class COptionsScreen;
class CSprite;

class CGameMenu : public Drawable, public CInputReceiver {
public:
    enum ButtonIndex : size_t { kLoad, kSave, kOptions, kHints, kQuit, kBack, kButtonCount };
    static constexpr int32_t kDisplayLayer = 8999;
    static constexpr const char* kSaveFolder = "scenarios\\save games";

    // Places itself in the middle of the screen, enters the display list and
    // the game frame's panels and, unless the game is a multiplayer game,
    // stops the game clock.
    CGameMenu();
    // Leaves the display list and the panels, clears g_gameMenu and, unless
    // the game is a multiplayer game, lets the clock run again.
    ~CGameMenu() override;
    CGameMenu(const CGameMenu&) = delete;
    CGameMenu& operator=(const CGameMenu&) = delete;

    // DRAWABLE_DELETE_ME when the menu is to be removed and deleted; else
    // the answer of the part that took the event, or DRAWABLE_NOT_TAKEN.
    int HandleEvent(COVEvent& event) override;
    // Broadcast messages of the game are not the menu's: not handled.
    int HandleMessage(COVEvent& event) override;
    void Draw(int32_t param) override;
    // Strictly inside the background.
    bool HitTest(int32_t pointX, int32_t pointY) const;

    CButton& Button(size_t index) const { return *m_buttons[index]; }
    CSprite& Background() const { return *m_background; }
    CFileBrowser* Chooser() const { return m_chooser.get(); }
    COptionsScreen* Options() const { return m_options.get(); }
    bool SaveChooserOpen() const { return m_saveChooserOpen; }
    bool LoadChooserOpen() const { return m_loadChooserOpen; }
    bool OptionsOpen() const { return m_optionsOpen; }
    bool Closing() const { return m_closing; }

private:
    void OpenChooser(bool save);
    // The chooser said it is finished: save or load the chosen file.
    void ChooserFinished(bool save);
    void DisableFileButtons();

    std::unique_ptr<CSprite> m_background;
    std::array<std::unique_ptr<CButton>, kButtonCount> m_buttons;
    bool m_saveChooserOpen = false;
    bool m_loadChooserOpen = false;
    bool m_optionsOpen = false;
    bool m_closing = false;
    // Quit asked its question, which keeps the clock stopped until answered.
    bool m_clockHeldByQuestion = false;
    std::unique_ptr<CFileBrowser> m_chooser;
    std::unique_ptr<COptionsScreen> m_options;
};

// The open menu; null while it is closed.
extern CGameMenu* g_gameMenu;
// The menu's top-left corner, set when it is made.
extern int32_t g_gameMenuX;
extern int32_t g_gameMenuY;

// Makes the menu unless one is open; answers the open menu.
CGameMenu* OpenGameMenu();

// Closes the open boxes that said a game chosen from the menu or the
// console was refused: they are about the game that ran on, and go when
// another game takes its place.
void CloseRefusalBoxes();

// A load (the menu's or the console's) in a network game would take this
// machine alone to another game, and the machines' worlds would part for
// good: while another player is in the session it is refused. True then:
// the log says which file was refused, and the caller tells the player the
// text of "NETLOADREFUSED".
bool LoadRefusedInNetworkGame(const std::string& file);

// A save (the menu's or the console's) writes a new file or over a saved
// game, never over a file of another kind (a scenario, the tutorial): true
// when the game file `file` may take a save. A file whose header cannot be
// read counts as another kind.
bool SaveMayReplace(const std::string& file);
// True when a save to `file` is refused (SaveMayReplace): the log names the
// file, a box tells the player ("SAVEOVEROTHERFILE") and nothing is written.
bool SaveRefusedOverOtherFile(const std::string& file);

// The name the Save chooser proposes: "<country>_<month>_<year>", each
// character of the country's name that a file name cannot hold ("\", "/",
// ":", "*", "?", quotes, "<", ">", "|" and control characters) replaced by
// "_".
std::string ProposedSaveName(std::string_view countryName, std::string_view monthName,
                             int32_t year);
// True for a name of a saved game in its folder: not empty, not starting
// with ".", no "\", "/" or ":" and no "..".
bool IsPlainSaveName(std::string_view name);
