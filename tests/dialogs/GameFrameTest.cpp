// The game frame with recording fakes in every place it routes to: the
// orders of its message and input roads, the in-game menu's hold on input,
// the game speed keys, the answers of its layers, the window finder, the
// free screen points, its display list entries and drawing phases, and its
// cursors after a display mode change.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/frame/GameFrame.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "engine/Config.h"
#include "engine/Display.h"
#include "engine/DisplayList.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "gamescreen/MainScreen.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "ui/DirtySpans.h"
#include "ui/InterfaceState.h"
#include "ui/widgets/InputReceiver.h"
#include "ui/widgets/PopupWindow.h"

namespace {

using Log = std::vector<std::string>;
Log g_log;

// What each hook answers, by name; unnamed ones answer 0.
struct Answers {
    std::vector<std::pair<std::string, int>> entries;
    int Of(const std::string& name) const {
        for (const auto& [key, value] : entries)
            if (key == name)
                return value;
        return EVENT_NOT_HANDLED;
    }
};
Answers g_answers;
bool g_menuOpen = false;
bool g_mapMenuOpen = false;
bool g_yearBookOpen = false;
bool g_running = true;
bool g_frontEndActive = false;
bool g_multiplayer = false;

int Record(const std::string& name) {
    g_log.push_back(name);
    return g_answers.Of(name);
}

class FakePopup : public CPopupWindow {
public:
    explicit FakePopup(std::string popupName) : name(std::move(popupName)) {}
    ~FakePopup() override { g_log.push_back("~" + name); }
    int HandleEvent(COVEvent&) override { return Record(name); }
    void Draw(int32_t phase) override { g_log.push_back(name + " draw " + std::to_string(phase)); }
    std::string name;
};

class FakeWindow : public CLayerWindow {
public:
    FakeWindow(std::string windowName, int32_t windowId, Rect windowRect)
        : name(std::move(windowName)), id(windowId), rect(windowRect) {}
    ~FakeWindow() override { g_log.push_back("~" + name); }
    int HandleEvent(COVEvent&) override { return Record(name); }
    void Draw(int32_t phase) override { g_log.push_back(name + " draw " + std::to_string(phase)); }
    bool HitTest(int32_t x, int32_t y) const override {
        return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
    }
    int32_t GetWindowId() const override { return id; }
    std::string name;
    int32_t id;
    Rect rect;
};

// The pause button, also one of the frame's interface buttons.
class FakeButton : public Drawable {
public:
    explicit FakeButton(std::string buttonName) : name(std::move(buttonName)) {}
    int HandleEvent(COVEvent&) override { return Record(name); }
    std::string name;
};

FakeButton& PauseButton() {
    static FakeButton button("button93");
    return button;
}

class FakePanel : public CInputReceiver {
public:
    explicit FakePanel(std::string panelName) : name(std::move(panelName)) {}
    int HandleEvent(COVEvent&) override { return Record(name); }
    std::string name;
};

class GameFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_keptHooks = g_gameFrameHooks;
        m_keptState = g_gameState;
        g_log.clear();
        g_answers = {};
        g_menuOpen = g_mapMenuOpen = g_yearBookOpen = false;
        g_running = true;
        g_frontEndActive = g_multiplayer = false;
        g_inputState = {};

        GameFrameHooks& h = g_gameFrameHooks;
        h.console = [](CInputEvent&) { return Record("console"); };
        h.gameMenuOpen = [] { return g_menuOpen; };
        h.gameMenu = [](CInputEvent&) { return Record("menu"); };
        h.mapMenuOpen = [] { return g_mapMenuOpen; };
        h.mapMenu = [](COVEvent&) { return Record("mapmenu"); };
        h.yearBookOpen = [] { return g_yearBookOpen; };
        h.interfaceButton93 = []() -> Drawable* { return &PauseButton(); };
        h.messageLog = [](COVEvent&) { return Record("log"); };
        h.drawMessageLog = [] { g_log.push_back("log draw"); };
        h.addLogEntry = [](const std::string& text) { g_log.push_back("entry " + text); };
        h.chatEntry = [](CInputEvent&) { return Record("chat"); };
        h.minimap = [](CInputEvent&) { return Record("minimap"); };
        h.mapView = [](CInputEvent&) { return Record("map"); };
        h.frontEnd = [](COVEvent&) { return Record("frontend"); };
        g_gameState.isGameRunning = [] { return g_running; };
        g_gameState.isInFrontEnd = [] { return g_frontEndActive; };
        g_gameState.isMultiplayerGame = [] { return g_multiplayer; };

        g_interfaceState = &m_interfaceState;
        frame = std::make_unique<CGameFrame>();
        frame->AddPopup(new FakePopup("popup"));
        frame->AddWindow(new FakeWindow("window", 1, {300, 100, 500, 300}));
        frame->AddPanel(&panel);
        g_log.clear();
    }

    void TearDown() override {
        DropFrame();
        g_interfaceState = nullptr;
        g_gameFrameHooks = m_keptHooks;
        g_gameState = m_keptState;
        g_inputState = {};
    }

    // The frame deletes only its popups; the windows are their owners'.
    void DropFrame() {
        while (frame && frame->windows.GetCount() > 0) {
            CLayerWindow* window = frame->windows.At(0);
            frame->windows.Remove(window);
            delete window;
        }
        frame.reset();
    }

    // The input event; the frame's answer.
    int Input(uint32_t type, uint32_t code = 0) {
        CInputEvent event(type, g_broadcastId, code, 0, 400, 200);
        return frame->HandleInput(event);
    }

    std::unique_ptr<CGameFrame> frame;
    FakePanel panel{"panel"};

private:
    GameFrameHooks m_keptHooks;
    GameStateHooks m_keptState;
    CInterfaceState m_interfaceState;
};

const Log kGameRoad = {"console", "mapmenu", "button93", "popup", "log",
                       "chat",    "window",  "minimap",  "panel", "map"};

TEST_F(GameFrameTest, InputInTheRunningGameGoesToTheFirstTaker) {
    EXPECT_EQ(Input(EVT_MOUSELBUP), EVENT_NOT_HANDLED);
    EXPECT_EQ(g_log, kGameRoad);

    // Each taker in turn ends the road with its answer; the layers answer
    // EVENT_CONSUMED for their items.
    for (size_t i = 0; i < kGameRoad.size(); ++i) {
        const std::string& taker = kGameRoad[i];
        // Panels end the road only with EVENT_CONSUMED.
        g_answers = {{{taker, taker == "panel" ? EVENT_CONSUMED : 5}}};
        g_log.clear();
        const bool layer = taker == "popup" || taker == "window" || taker == "button93";
        const int expected = layer || taker == "panel" ? EVENT_CONSUMED : 5;
        EXPECT_EQ(Input(EVT_MOUSELBUP), expected) << taker;
        EXPECT_EQ(g_log, Log(kGameRoad.begin(), kGameRoad.begin() + static_cast<long>(i) + 1))
            << taker;
    }
}

// The pause button is one of the interface buttons: it has its turn before
// the popups (the pause key works while a popup takes the keys) and is not
// offered the same input again with the others.
TEST_F(GameFrameTest, ThePauseButtonIsOfferedOnceAheadOfThePopups) {
    FakeButton other("buttons");
    frame->AddInterfaceButton(&PauseButton());
    frame->AddInterfaceButton(&other);
    Input(EVT_KEYUP, 19);
    EXPECT_EQ(g_log, (Log{"console", "mapmenu", "button93", "popup", "log", "chat", "buttons",
                          "window", "minimap", "panel", "map"}));
    g_answers = {{{"popup", 5}}};
    g_log.clear();
    EXPECT_EQ(Input(EVT_KEYUP, 19), EVENT_CONSUMED);
    EXPECT_EQ(g_log, (Log{"console", "mapmenu", "button93", "popup"}));
    frame->RemoveInterfaceButton(&PauseButton());
    frame->RemoveInterfaceButton(&other);
}

TEST_F(GameFrameTest, YearBookAndMapMenuCloseParts) {
    // The open book lies over the minimap: a click on the book's chapter
    // bar is the book's, never the minimap's.
    g_yearBookOpen = true;
    Input(EVT_MOUSELBUP);
    EXPECT_EQ(g_log, (Log{"mapmenu", "popup", "chat", "window", "panel", "map"}));

    g_yearBookOpen = false;
    g_mapMenuOpen = true;
    g_log.clear();
    Input(EVT_MOUSELBUP);
    EXPECT_EQ(g_log,
              (Log{"console", "mapmenu", "button93", "popup", "chat", "window", "panel", "map"}));

    // Without a game screen there is no minimap.
    g_mapMenuOpen = false;
    g_interfaceState = nullptr;
    g_log.clear();
    Input(EVT_MOUSELBUP);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "minimap"), 0);
}

TEST_F(GameFrameTest, InputInTheFrontEnd) {
    g_frontEndActive = true;
    g_answers = {{{"panel", 5}}}; // only EVENT_CONSUMED ends the panels' turn
    EXPECT_EQ(Input(EVT_MOUSELBUP), EVENT_NOT_HANDLED);
    EXPECT_EQ(g_log, (Log{"console", "panel", "frontend", "popup"}));

    g_answers = {{{"frontend", 1}}};
    g_log.clear();
    EXPECT_EQ(Input(EVT_MOUSELBUP), 1);
    EXPECT_EQ(g_log, (Log{"console", "panel", "frontend"}));

    // With no game running the front end's road is taken whatever the
    // console answered; in the front end a console that takes it keeps it.
    g_frontEndActive = false;
    g_running = false;
    g_answers = {{{"console", 5}}};
    g_log.clear();
    EXPECT_EQ(Input(EVT_KEYUP, 'a'), EVENT_NOT_HANDLED);
    EXPECT_EQ(g_log, (Log{"console", "panel", "frontend", "popup"}));

    g_running = true;
    g_frontEndActive = true;
    g_log.clear();
    EXPECT_EQ(Input(EVT_KEYUP, 'a'), 5);
    EXPECT_EQ(g_log, Log{"console"});
}

TEST_F(GameFrameTest, AnOpenGameMenuTakesAllInputButWhatTheConsoleTakes) {
    g_menuOpen = true;
    g_answers = {{{"menu", 7}}};
    for (uint32_t type : {EVT_MOUSELBUP, EVT_MOUSEMOVE, EVT_KEYUP}) {
        g_log.clear();
        EXPECT_EQ(Input(type), 7);
        EXPECT_EQ(g_log, (Log{"console", "menu"}));
    }
    // Even the speed keys.
    g_inputState.ctrlHeld = 1;
    g_log.clear();
    EXPECT_EQ(Input(EVT_KEYUP, '+'), 7);
    EXPECT_EQ(g_log, (Log{"console", "menu"}));

    g_answers = {{{"console", 4}}};
    g_log.clear();
    EXPECT_EQ(Input(EVT_KEYUP, 'x'), 4);
    EXPECT_EQ(g_log, Log{"console"});

    // While the year book is open the console is passed over.
    g_yearBookOpen = true;
    g_answers = {{{"menu", 7}}};
    g_log.clear();
    EXPECT_EQ(Input(EVT_KEYUP, 'x'), 7);
    EXPECT_EQ(g_log, Log{"menu"});
}

TEST_F(GameFrameTest, GameSpeedKeys) {
    g_config = std::make_unique<CConfig>();
    g_gameTimer = std::make_unique<CGameTimer>(15);
    for (uint32_t speed = 0; speed <= 7; ++speed)
        g_textDatabase.Insert("GAMESPEED" + std::to_string(speed),
                              new std::string("speed " + std::to_string(speed)));
    g_textDatabase.Insert("GAMESPEED_NETWORK", new std::string("network speed"));

    struct Case {
        uint32_t stored;
        uint32_t key;
        bool multiplayer;
        uint32_t expected; // the speed after the key
    };
    const Case cases[] = {
        {3, '+', false, 4}, {3, '-', false, 2}, {0, '+', false, 1}, {7, '-', false, 6},
        {7, '+', false, 7}, {0, '-', false, 0}, {3, '+', true, 3},  {3, '-', true, 3},
        {9, '+', false, 9}, // a stored word beyond the table counts as 7
        {9, '-', false, 6},
    };
    g_inputState.ctrlHeld = 1;
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.stored) + static_cast<char>(c.key) +
                                 (c.multiplayer ? " multiplayer" : "");
        g_multiplayer = c.multiplayer;
        g_config->SetWord(ConfigOffset::kGameSpeed, c.stored);
        g_gameTimer->ticksPerDay = 1;
        g_log.clear();
        EXPECT_EQ(Input(EVT_KEYUP, c.key), EVENT_CONSUMED) << name;
        EXPECT_EQ(g_config->GetWord(ConfigOffset::kGameSpeed), c.expected) << name;
        if (c.expected != c.stored) {
            EXPECT_EQ(g_gameTimer->ticksPerDay, g_gameSpeedTicksPerDay[c.expected]) << name;
            EXPECT_EQ(g_log, (Log{"console", "entry speed " + std::to_string(c.expected)})) << name;
        } else if (c.multiplayer) {
            // The player is told why the key changed nothing.
            EXPECT_EQ(g_gameTimer->ticksPerDay, 1u) << name;
            EXPECT_EQ(g_log, (Log{"console", "entry network speed"})) << name;
        } else {
            EXPECT_EQ(g_gameTimer->ticksPerDay, 1u) << name;
            EXPECT_EQ(g_log, Log{"console"}) << name;
        }
    }

    // Without Ctrl the characters go down the road like any key.
    g_inputState.ctrlHeld = 0;
    g_multiplayer = false;
    g_config->SetWord(ConfigOffset::kGameSpeed, 3);
    g_log.clear();
    Input(EVT_KEYUP, '+');
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kGameSpeed), 3u);
    EXPECT_EQ(g_log, kGameRoad);

    g_textDatabase.RemoveAll();
    g_gameTimer.reset();
    g_config.reset();
}

TEST_F(GameFrameTest, MessagesOfTheRunningGameAndOfTheFrontEnd) {
    EXPECT_EQ(
        frame->HandleMessage(*std::make_unique<COVSimpleEvent>(EVT_TIMER_TICK_LOOP, g_broadcastId)),
        EVENT_NOT_HANDLED);
    EXPECT_EQ(g_log, (Log{"mapmenu", "button93", "popup", "log", "window"}));

    COVSimpleEvent event(EVT_TIMER_TICK_LOOP, g_broadcastId);
    g_answers = {{{"log", 6}}};
    g_log.clear();
    EXPECT_EQ(frame->HandleMessage(event), 6);
    EXPECT_EQ(g_log, (Log{"mapmenu", "button93", "popup", "log"}));

    // The year book keeps everything after the map command menu.
    g_yearBookOpen = true;
    g_log.clear();
    EXPECT_EQ(frame->HandleMessage(event), EVENT_NOT_HANDLED);
    EXPECT_EQ(g_log, Log{"mapmenu"});

    // In the front end: the controller, then the popups, whose answer counts.
    g_frontEndActive = true;
    g_answers = {{{"frontend", 5}}};
    g_log.clear();
    EXPECT_EQ(frame->HandleMessage(event), EVENT_NOT_HANDLED);
    EXPECT_EQ(g_log, (Log{"frontend", "popup"}));

    // The display list never hears "delete me" from the frame.
    g_answers = {{{"popup", DRAWABLE_TO_FRONT}}};
    EXPECT_EQ(frame->HandleEvent(event), EVENT_CONSUMED);
}

TEST_F(GameFrameTest, LayerAnswersOneDeletesTwoRaises) {
    auto* top = new FakePopup("top");
    frame->AddPopup(top);
    auto* upper = new FakeWindow("upper", 2, {0, 0, 10, 10});
    frame->AddWindow(upper);
    COVSimpleEvent event(EVT_TIMER_TICK_LOOP, g_broadcastId);

    // 2 from the lower item brings it to the top.
    g_answers = {{{"popup", DRAWABLE_TO_FRONT}, {"window", DRAWABLE_TO_FRONT}}};
    EXPECT_EQ(frame->popups.HandleEvent(event), EVENT_CONSUMED);
    EXPECT_EQ(frame->windows.HandleEvent(event), EVENT_CONSUMED);
    EXPECT_EQ(g_log, (Log{"top", "popup", "upper", "window"}));
    EXPECT_EQ(static_cast<FakePopup*>(frame->popups.At(0))->name, "popup") << "the popup is on top";
    ASSERT_EQ(frame->windows.GetCount(), 2u);
    EXPECT_EQ(frame->windows.At(1), frame->windows.FindAt(400, 200));

    // 1 removes and deletes it; the walk ends there.
    g_answers = {{{"popup", DRAWABLE_DELETE_ME}, {"window", DRAWABLE_DELETE_ME}}};
    g_log.clear();
    EXPECT_EQ(frame->popups.HandleEvent(event), EVENT_CONSUMED);
    EXPECT_EQ(frame->windows.HandleEvent(event), EVENT_CONSUMED);
    EXPECT_EQ(g_log, (Log{"popup", "~popup", "window", "~window"}));
    EXPECT_EQ(frame->popups.GetCount(), 1u);
    EXPECT_EQ(frame->windows.GetCount(), 1u);
    EXPECT_EQ(frame->windows.At(0), upper);
}

TEST_F(GameFrameTest, FindWindowAtAnswersTheEarliestAdded) {
    frame->AddWindow(new FakeWindow("later", 7, {350, 150, 450, 250}));
    EXPECT_EQ(frame->FindWindowAt(400, 200), 1); // both cover it
    EXPECT_EQ(frame->FindWindowAt(460, 120), 1);
    EXPECT_EQ(frame->FindWindowAt(100, 100), -1);
    // Raising a window changes which is the earliest.
    g_answers = {{{"window", DRAWABLE_TO_FRONT}}};
    COVSimpleEvent event(EVT_TIMER_TICK_LOOP, g_broadcastId);
    frame->windows.HandleEvent(event);
    EXPECT_EQ(frame->FindWindowAt(400, 200), 7);
}

TEST_F(GameFrameTest, ScreenPointFreeOnlyOnTheScreenAndOutsidePopups) {
    g_screen = std::make_unique<CImage>(800, 600, 16, kImageMemory);
    CreateDirtySpans();
    MarkScreenDirty();
    // A popup at x 100..199 on line 10 took its part out of the span.
    g_dirtySpans[10].spans = {{0, 200}, {400, 2 * 799}};
    struct Case {
        int32_t x, y;
        bool free;
    };
    for (const Case& c : {Case{0, 0, true}, Case{798, 599, true}, Case{800, 0, false},
                          Case{0, 600, false}, Case{-1, 5, false}, Case{5, -1, false},
                          Case{150, 10, false}, Case{99, 10, true}, Case{200, 10, true}}) {
        EXPECT_EQ(IsScreenPointFree(c.x, c.y), c.free) << c.x << "," << c.y;
        if (c.x >= 0 && c.y >= 0 && c.x < 800 && c.y < 600) {
            EXPECT_EQ(IsScreenPointFree(c.x, c.y), !IsPointUnderPopup(c.x, c.y));
        }
    }
    FreeDirtySpans();
    g_screen.reset();
    EXPECT_FALSE(IsScreenPointFree(0, 0)); // no screen: nothing is on it
}

TEST_F(GameFrameTest, DisplayListEntriesAndDrawingPhases) {
    DropFrame();
    CDisplayList list;
    g_displayList = &list;
    frame = std::make_unique<CGameFrame>();
    std::vector<std::pair<int32_t, int32_t>> entries;
    list.ForEach([&](const DisplayEntry& entry) {
        if (entry.object == frame.get())
            entries.emplace_back(entry.layer, entry.param);
    });
    EXPECT_EQ(entries, (std::vector<std::pair<int32_t, int32_t>>{{2000, 0}, {2200, 4}, {2500, 2}}));

    frame->AddPopup(new FakePopup("popup"));
    frame->AddWindow(new FakeWindow("window", 1, {0, 0, 1, 1}));
    g_log.clear();
    list.DrawAll();
    // Phase 0 draws the message log (the sidebar has no picture here).
    EXPECT_EQ(g_log, (Log{"log draw", "window draw 4", "popup draw 2"}));

    g_frontEndActive = true; // every phase draws the popups
    g_log.clear();
    list.DrawAll();
    EXPECT_EQ(g_log, (Log{"popup draw 0", "popup draw 4", "popup draw 2"}));

    g_frontEndActive = false;
    g_running = false;
    g_log.clear();
    list.DrawAll();
    EXPECT_TRUE(g_log.empty());

    DropFrame();
    EXPECT_TRUE(list.IsEmpty());
    g_displayList = nullptr;
}

// An open panel lies over the map like the in-game menu: the game screen
// describes and picks nothing under it, and the map again once it closes.
TEST_F(GameFrameTest, TheScreenSeesNothingUnderAnOpenPanel) {
    ASSERT_NE(g_mainScreenHooks.onShellWindow, nullptr);
    g_gameFrame = frame.get();
    auto panel = std::make_unique<FakePopup>("panel");
    panel->x = 300;
    panel->y = 200;
    panel->width = 200;
    panel->height = 100;
    frame->AddPopup(panel.get());
    const auto covered = [](int32_t x, int32_t y) { return g_mainScreenHooks.onShellWindow(x, y); };
    EXPECT_TRUE(covered(400, 250));
    EXPECT_TRUE(covered(300, 200));
    EXPECT_FALSE(covered(299, 250));
    EXPECT_FALSE(covered(400, 301));
    frame->RemovePopup(panel.get());
    EXPECT_FALSE(covered(400, 250));
    g_gameFrame = nullptr;
}

TEST_F(GameFrameTest, CursorsAreLoadedAgainAfterAModeChange) {
    g_gameFrame = frame.get();
    InitDisplayMode(); // empties the table, then the frame loads its own
    const char* files[] = {"cursor_attack_army", "cursor_select", "cursor_small"};
    const int32_t kinds[] = {0, 10, 14};
    for (size_t i = 0; i < std::size(kinds); ++i) {
        const int32_t index = frame->GetCursorIndex(kinds[i]);
        ASSERT_GT(index, 0);
        ASSERT_LT(static_cast<size_t>(index), g_cursorImages.size());
        EXPECT_NE(g_cursorImages[static_cast<size_t>(index)]->name.find(files[i]),
                  std::string::npos)
            << g_cursorImages[static_cast<size_t>(index)]->name;
    }
    frame->SetCursor(14);
    EXPECT_EQ(g_currentCursor, frame->GetCursorIndex(14));
    frame->SetCursor(15); // no such kind: nothing changes
    EXPECT_EQ(g_currentCursor, frame->GetCursorIndex(14));
    g_gameFrame = nullptr;
    g_cursorImages.clear();
    g_currentCursor = 0;
}

} // namespace
