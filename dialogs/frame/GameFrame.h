#pragma once
// CGameFrame: the frame around the running game, made at start-up and kept
// until shutdown. It holds three layers of things on screen (the popups, the
// information windows and the panels), draws its own pieces (the sidebar's
// header and bottom, the waiting notice of a multiplayer game), keeps the
// mouse cursors and routes every input event to the first taker in a fixed
// order. The game speed keys are handled here. In the front end it hands the
// messages to the front-end controller.
//
// It sits in g_displayList three times: layer 2000 with phase 0 (its own
// pieces; the display list's events), layer 2200 with phase 4 (the window
// layer) and layer 2500 with phase 2 (the popup layer). Once the game has
// started it takes the broadcast messages before the countries
// (HandleMessage); every input event goes to HandleInput.
//
// Answers of the layers: the first item that answers non-zero ends the walk
// and the layer answers EVENT_CONSUMED; DRAWABLE_DELETE_ME removes and
// deletes that item, DRAWABLE_TO_FRONT brings it to the top.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Drawable.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/PopupList.h"

class CInputEvent;
class CInputReceiver;
class CPalette;
class CPopupWindow;
class CSprite;

// The information windows: offered events from the last added down, drawn
// from the first added up. Owns a window only to delete it when it answers
// DRAWABLE_DELETE_ME.
class CWindowLayer {
public:
    // On top; a window already listed is not added twice.
    void Add(CLayerWindow* window);
    void Remove(CLayerWindow* window);
    bool Contains(const CLayerWindow* window) const;
    size_t GetCount() const { return m_windows.size(); }
    // 0 is the first added; null past the end.
    CLayerWindow* At(size_t index) const;

    int HandleEvent(COVEvent& event);
    void Draw(int32_t phase);
    // The first added window whose hit test takes the point; null when none.
    CLayerWindow* FindAt(int32_t x, int32_t y) const;

private:
    std::vector<CLayerWindow*> m_windows; // the first added at the front
};

class CGameFrame : public Drawable {
public:
    static constexpr int32_t kCursorCount = 15;
    static constexpr int32_t kCursorSelect = 10;
    // The display list's layers of the frame and the phase each draws.
    static constexpr int32_t kOwnLayer = 2000;
    static constexpr int32_t kWindowLayer = 2200;
    static constexpr int32_t kPopupLayer = 2500;
    static constexpr int32_t kOwnPhase = 0;
    static constexpr int32_t kWindowPhase = 4;
    static constexpr int32_t kPopupPhase = 2;
    // Timer ticks (15 ms) after which a client whose host is gone is asked
    // again whether to leave, when it chose to wait: 15 s.
    static constexpr uint32_t kHostLostAskAgainTicks = 1000;
    // The highest game speed (the settings' word, 0..7).
    static constexpr uint32_t kMaxGameSpeed = 7;

    // Fetches the top-blob palette, builds the sidebar, loads the bottom
    // fill, enters itself into g_displayList at its three layers, marks the
    // screen for redrawing and loads the cursors.
    CGameFrame();
    // Leaves g_displayList and deletes the popups still open.
    ~CGameFrame() override;
    CGameFrame(const CGameFrame&) = delete;
    CGameFrame& operator=(const CGameFrame&) = delete;

    // The messages that are not input events. While a game runs and the
    // front end is not active: the map command menu, then (unless the year
    // book is open, which ends the walk with 0) interface button 93, the
    // popup layer, the message log window and the window layer; the first
    // non-zero answer. Otherwise the front-end controller, then the popup
    // layer, whose answer is the answer.
    // A running game's EVT_SESSION_REMOVED, the host lost, opens the
    // "HOST_DROP_MSG_CLIENT" popup on a client, once per session; closed by
    // its second answer (keep waiting), it opens again after
    // kHostLostAskAgainTicks while the game has not ended.
    int HandleMessage(COVEvent& event) override;
    // The display list's events: HandleMessage, except that the frame never
    // asks to be deleted (DRAWABLE_DELETE_ME becomes EVENT_CONSUMED).
    int HandleEvent(COVEvent& event) override;
    // Phase 0: the waiting notice, the message log, the sidebar header and
    // bottom; phase 4: the window layer; any other: the popup layer. In the
    // front end every phase draws the popup layer; with no game running
    // nothing is drawn.
    void Draw(int32_t phase) override;
    // The road of every mouse and keyboard event: the console, the in-game
    // menu, the game speed keys, then the map command menu, button 93, the
    // popups, the message log, the chat entry, the windows, the minimap, the
    // panels and last the map view. In the front end (or with no game
    // running): the panels, the front-end controller and the popups.
    virtual int HandleInput(CInputEvent& event);

    // Loads the 15 cursor pictures into the display's cursor table and keeps
    // their indices by kind; done again after every display mode change,
    // which empties the table.
    void LoadCursors();
    // The cursor of the kind (0 to 14) becomes the current one; another kind
    // changes nothing.
    void SetCursor(int32_t kind);
    int32_t GetCursorIndex(int32_t kind) const;
    // Makes the sidebar header (at (0, 0)) and bottom sprites anew.
    void BuildSidebar();
    // After a display mode change, which replaces the screen: the cursors
    // are loaded again and the frame's sprites made anew on the new screen
    // (the old ones would draw onto the screen that is gone).
    void ScreenReplaced();

    // On top of the popups; the player-lag dialog, while it is listed, stays
    // above every popup that comes after it.
    void AddPopup(CPopupWindow* window);
    void RemovePopup(CPopupWindow* window) { popups.Remove(window); }
    void AddWindow(CLayerWindow* window) { windows.Add(window); }
    void RemoveWindow(CLayerWindow* window) { windows.Remove(window); }
    // The panel list: on the end; listed once.
    void AddPanel(CInputReceiver* panel);
    void RemovePanel(CInputReceiver* panel);
    // The interface buttons in play (not owned, not routed here).
    void AddInterfaceButton(Drawable* button);
    void RemoveInterfaceButton(Drawable* button);

    // The id of the first added window that lies at the point; -1 when none.
    int32_t FindWindowAt(int32_t x, int32_t y) const;

    uint32_t visible = 1;
    CPopupList popups;
    CWindowLayer windows;
    std::vector<CInputReceiver*> panels;
    std::vector<Drawable*> interfaceButtons;
    CPalette* topBlobPalette = nullptr;
    std::unique_ptr<CSprite> sidebarHeader;
    std::unique_ptr<CSprite> sidebarBottom;
    std::unique_ptr<CSprite> sidebarBottomFill;

private:
    int OnSessionLost();
    // The stem of the host-lost question's texts.
    static const char* HostLostKey();
    // The animation tick's part of the host-lost question: counts the time
    // it stands closed and asks again.
    void AskAgainWhileHostLost(const COVEvent& tick);
    bool HostLostQuestionOpen() const;
    // Timer ticks the host-lost question has stood closed.
    uint32_t hostLostClosedTicks = 0;

    // Step 4 of HandleInput: Ctrl + "+" or "-".
    static bool IsSpeedKey(const CInputEvent& event);
    void ChangeGameSpeed(const CInputEvent& event);
    // The panels in turn; EVENT_CONSUMED as soon as one answers it.
    int OfferToPanels(COVEvent& event);
    // The interface buttons (a click or a hotkey): EVENT_CONSUMED when one
    // took the event.
    int OfferToInterfaceButtons(COVEvent& event);
    void DrawOwnPieces();

    std::array<int32_t, kCursorCount> m_cursors{};
};

// Made at start-up; null before.
extern CGameFrame* g_gameFrame;

// False off the screen (x or y negative, or not below the screen's width or
// height); else true unless a popup drawn this frame covers the point. The
// map's mouse handling asks it whether the map shows under the pointer.
bool IsScreenPointFree(int32_t x, int32_t y);
