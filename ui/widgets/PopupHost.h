#pragma once
// What the widgets and windows ask of the game frame (dialogs/frame/GameFrame.h),
// which lies above them: entering a popup window into its popup layer and
// taking it out; the same for the window layer (the information windows),
// the panel list (the input of the game screen and the in-game menu) and
// the list of the interface buttons in play. The game frame fills the hooks
// at start-up; a null hook answers as a game without a game frame (nothing
// is listed).
#include <cstdint>

#include "engine/Drawable.h"

class CInputReceiver;
class CPopupWindow;

// An item of the game frame's window layer: an information window, found
// by its id at a screen point (CGameFrame::FindWindowAt).
class CLayerWindow : public Drawable {
public:
    // True when the screen point lies on the window.
    virtual bool HitTest(int32_t x, int32_t y) const = 0;
    // The window's id, as the game screen switches windows by it.
    virtual int32_t GetWindowId() const = 0;
};

struct PopupHostHooks {
    // There is a popup layer to hold a new popup (the notices open their
    // panels only then: nothing else would own them).
    bool (*hasPopupLayer)() = nullptr;
    void (*addPopup)(CPopupWindow* window) = nullptr;
    // Takes the window out of the list when it is there; never deletes it.
    void (*removePopup)(CPopupWindow* window) = nullptr;
    void (*addWindow)(CLayerWindow* window) = nullptr;
    void (*removeWindow)(CLayerWindow* window) = nullptr;
    void (*addPanel)(CInputReceiver* panel) = nullptr;
    void (*removePanel)(CInputReceiver* panel) = nullptr;
    void (*addInterfaceButton)(Drawable* button) = nullptr;
    void (*removeInterfaceButton)(Drawable* button) = nullptr;
};

extern constinit PopupHostHooks g_popupHost;

inline bool HasPopupLayer() {
    return g_popupHost.hasPopupLayer && g_popupHost.hasPopupLayer();
}
inline void AddPopupToFrame(CPopupWindow* window) {
    if (g_popupHost.addPopup)
        g_popupHost.addPopup(window);
}
inline void RemovePopupFromFrame(CPopupWindow* window) {
    if (g_popupHost.removePopup)
        g_popupHost.removePopup(window);
}
inline void AddWindowToFrame(CLayerWindow* window) {
    if (g_popupHost.addWindow)
        g_popupHost.addWindow(window);
}
inline void RemoveWindowFromFrame(CLayerWindow* window) {
    if (g_popupHost.removeWindow)
        g_popupHost.removeWindow(window);
}
inline void AddPanelToFrame(CInputReceiver* panel) {
    if (g_popupHost.addPanel)
        g_popupHost.addPanel(panel);
}
inline void RemovePanelFromFrame(CInputReceiver* panel) {
    if (g_popupHost.removePanel)
        g_popupHost.removePanel(panel);
}
inline void AddInterfaceButtonToFrame(Drawable* button) {
    if (g_popupHost.addInterfaceButton)
        g_popupHost.addInterfaceButton(button);
}
inline void RemoveInterfaceButtonFromFrame(Drawable* button) {
    if (g_popupHost.removeInterfaceButton)
        g_popupHost.removeInterfaceButton(button);
}
