/*
 * Connects to the display as a separate client, lists the root window's direct children and asks
 * the server to destroy each.
 */
#include "tests/e2e/XWindows.h"

#include <X11/Xlib.h>

namespace e2e {

bool DestroyTopLevelWindows(const std::string& display) {
    ::Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr)
        return false;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    bool destroyed = false;
    if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            XDestroyWindow(connection, children[i]);
        // Tells that windows were listed; a failed query leaves it false.
        destroyed = count > 0;
        if (children != nullptr)
            XFree(children);
    }
    // Xlib buffers requests: this sends the destroys and waits until the server has processed
    // them.
    XSync(connection, False);
    XCloseDisplay(connection);
    return destroyed;
}

} // namespace e2e
