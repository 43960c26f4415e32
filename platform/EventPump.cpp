/*
 * Turns SDL's events into the game's window messages and lets the main loop rest until there is
 * work. PollWindowMessage drains SDL's queue through Translate, which posts to a queue under a
 * mutex, and then hands out the message at its front. Other threads post to the same queue through
 * PostWindowMessage, which also ends a rest in WaitForWork, by the condition variable or by an SDL
 * event of its own. Pointer position, buttons and modifiers are kept as plain state beside the
 * queue.
 */
#include "platform/EventPump.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/DisplaySdl.h"
#include "platform/ProgramEnd.h"
#include "platform/SdlLibrary.h"
#include "platform/VirtualClock.h"

namespace platform {

namespace {

// The cursor, area, button and modifier fields are read and written without the mutex, so they
// have to stay with the thread that runs the pump.
struct PumpState {
    std::mutex waitingMutex; // guards waiting and woken: any thread may post
    std::deque<WindowMessage> waiting;
    std::condition_variable wake; // a message was posted or the loop woken
    bool woken = false;           // WakeMainLoop since the last rest
    // Also read and written under waitingMutex, since WakeMainLoop may need it on another thread.
    uint32_t wakeEventType = 0;   // SDL's event that ends its wait (0: none yet)
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    bool pointerInWindow = true; // a window of its own heard it leave
    int32_t areaWidth = 800;
    int32_t areaHeight = 600;
    uint32_t buttons = 0;   // kMouseFlagLeft, kMouseFlagRight
    uint16_t modifiers = 0; // SDL's modifier state of the last key event
};

// Never destroyed: the signal thread (platform/ProgramEnd.cpp) may post
// while the program's static objects are being torn down.
PumpState& g_pump = *new PumpState;

// Key codes that are not letters or digits.
struct KeyEntry {
    SDL_Keycode sdl;
    uint32_t virtualKey;
};

// Several SDL keys may share one code: left and right shift both give 16, and the keypad's Enter
// gives 13 like Return.
constexpr KeyEntry kKeys[] = {
    {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},
    {SDLK_RETURN, 13},        {SDLK_KP_ENTER, 13},
    {SDLK_LSHIFT, 16},        {SDLK_RSHIFT, 16},
    {SDLK_LCTRL, 17},         {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},          {SDLK_RALT, 18},
    {SDLK_PAUSE, 19},         {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},        {SDLK_SPACE, 32},
    {SDLK_PAGEUP, 33},        {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},           {SDLK_HOME, 36},
    {SDLK_LEFT, 37},          {SDLK_UP, 38},
    {SDLK_RIGHT, 39},         {SDLK_DOWN, 40},
    {SDLK_PRINTSCREEN, 44},   {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},        {SDLK_KP_0, 96},
    {SDLK_KP_1, 97},          {SDLK_KP_2, 98},
    {SDLK_KP_3, 99},          {SDLK_KP_4, 100},
    {SDLK_KP_5, 101},         {SDLK_KP_6, 102},
    {SDLK_KP_7, 103},         {SDLK_KP_8, 104},
    {SDLK_KP_9, 105},         {SDLK_KP_MULTIPLY, 106},
    {SDLK_KP_PLUS, 107},      {SDLK_KP_MINUS, 109},
    {SDLK_KP_PERIOD, 110},    {SDLK_KP_DIVIDE, 111},
    {SDLK_F1, 112},           {SDLK_F2, 113},
    {SDLK_F3, 114},           {SDLK_F4, 115},
    {SDLK_F5, 116},           {SDLK_F6, 117},
    {SDLK_F7, 118},           {SDLK_F8, 119},
    {SDLK_F9, 120},           {SDLK_F10, 121},
    {SDLK_F11, 122},          {SDLK_F12, 123},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},
    {SDLK_SEMICOLON, 186},    {SDLK_EQUALS, 187},
    {SDLK_COMMA, 188},        {SDLK_MINUS, 189},
    {SDLK_PERIOD, 190},       {SDLK_SLASH, 191},
    {SDLK_BACKQUOTE, 192},    {SDLK_LEFTBRACKET, 219},
    {SDLK_BACKSLASH, 220},    {SDLK_RIGHTBRACKET, 221},
    {SDLK_QUOTE, 222},
};

// Keys that type a character which SDL does not send as text.
uint32_t ControlCharacterOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

void Post(MessageType type, uint32_t code, uint32_t data, int32_t x = 0, int32_t y = 0,
          int32_t wheel = 0) {
    // This takes waitingMutex, which is not recursive, so Translate and PostText must be called
    // without holding it.
    PostWindowMessage({type, code, data, x, y, wheel});
}

uint32_t MouseFlags() {
    // Holds the buttons as they are after the current event: a press includes its own button, a
    // release no longer does.
    uint32_t flags = g_pump.buttons;
    if (g_pump.modifiers & KMOD_SHIFT)
        flags |= kMouseFlagShift;
    if (g_pump.modifiers & KMOD_CTRL)
        flags |= kMouseFlagControl;
    return flags;
}

int32_t ClampX(int32_t x) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow; a
    // width of 800 gives 0 to 799.
    return std::clamp(x, 0, std::max(g_pump.areaWidth - 1, 0));
}
int32_t ClampY(int32_t y) {
    return std::clamp(y, 0, std::max(g_pump.areaHeight - 1, 0));
}

// The characters of UTF-8 text that fit one byte (Latin-1); others are
// dropped, as are broken sequences.
void PostText(const char* text) {
    // Read as unsigned so that bytes from 0x80 up are not negative in the tests below.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t point = *p;
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, which is skipped alone.
        int length = point < 0x80             ? 1
                     : (point & 0xE0) == 0xC0 ? 2
                     : (point & 0xF0) == 0xE0 ? 3
                     : (point & 0xF8) == 0xF0 ? 4
                                              : 0;
        if (length == 0) {
            ++p;
            continue;
        }
        // Keeps the lead byte's payload bits. For the bytes C3 A9 the length is 2 and the mask
        // 0x1F, leaving 3; the loop then makes 3 << 6 | 0x29 = 0xE9, posted as character 233.
        point &= length == 1 ? 0x7F : 0x3F >> (length - 1);
        int i = 1;
        // The terminating zero is no continuation byte, so a sequence cut short stops here without
        // reading past the text.
        for (; i < length && (p[i] & 0xC0) == 0x80; ++i)
            point = point << 6 | (p[i] & 0x3F);
        if (i == length && point < 256)
            Post(MessageType::Char, point, 1);
        // Moves on by the bytes actually taken, so after a broken sequence decoding resumes at the
        // byte that broke it.
        p += i;
    }
}

// True while SDL's events run (a window of SDL is open); false before SDL
// is loaded at all.
bool SdlEventsOn() {
    return SdlLoaded() && Sdl().SDL_WasInit(SDL_INIT_EVENTS) != 0;
}

// Runs on the thread that polls or waits. Event types without a case, including the pump's own
// wake-up event, are dropped.
void Translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        Post(MessageType::Quit, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            Post(MessageType::ActivateApp, 1, 0);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            Post(MessageType::ActivateApp, 0, 0);
        else if (event.window.event == SDL_WINDOWEVENT_LEAVE)
            SetPointerInWindow(false);
        else if (event.window.event == SDL_WINDOWEVENT_ENTER)
            SetPointerInWindow(true);
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 event.window.event == SDL_WINDOWEVENT_RESTORED)
            ShowSdlPictureAgain();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        // Stored before the unknown-key test, so MouseFlags sees Shift and Ctrl changes from any
        // key event.
        g_pump.modifiers = event.key.keysym.mod;
        const uint32_t key = VirtualKeyOfSdlKey(event.key.keysym.sym);
        if (key == 0)
            break;
        uint32_t data = 1;
        if (!down)
            data |= kKeyDataRepeat | kKeyDataRelease;
        else if (event.key.repeat)
            data |= kKeyDataRepeat;
        Post(down ? MessageType::KeyDown : MessageType::KeyUp, key, data);
        // Queued right behind its KeyDown and with the same data, so a held Backspace repeats as a
        // character too.
        if (down)
            if (uint32_t character = ControlCharacterOf(event.key.keysym.sym))
                Post(MessageType::Char, character, data);
        break;
    }
    case SDL_TEXTINPUT:
        PostText(event.text.text);
        break;
    case SDL_MOUSEMOTION:
        // Motion posts no message; the latest position is kept as it came, unclamped, for
        // GetCursorPosition and the wheel.
        g_pump.cursorX = event.motion.x;
        g_pump.cursorY = event.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        const uint8_t button = event.button.button;
        if (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT)
            break;
        const uint32_t flag = button == SDL_BUTTON_LEFT ? kMouseFlagLeft : kMouseFlagRight;
        // Has to come before MouseFlags is called for the message below.
        g_pump.buttons = down ? g_pump.buttons | flag : g_pump.buttons & ~flag;
        g_pump.cursorX = event.button.x;
        g_pump.cursorY = event.button.y;
        MessageType type;
        // SDL goes on counting quick clicks, so each even one is a double click: clicks 1, 2, 3, 4
        // give down, double, down, double.
        if (button == SDL_BUTTON_LEFT)
            type = !down ? MessageType::LeftButtonUp
                   : event.button.clicks >= 2 && event.button.clicks % 2 == 0
                       ? MessageType::LeftButtonDoubleClick
                       : MessageType::LeftButtonDown;
        else
            type = down ? MessageType::RightButtonDown : MessageType::RightButtonUp;
        Post(type, 0, MouseFlags(), ClampX(event.button.x), ClampY(event.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports the opposite sign, which is turned back here; a purely sideways
        // scroll has y = 0 and posts nothing.
        int32_t notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches != 0)
            Post(MessageType::MouseWheel, 0, MouseFlags(), ClampX(g_pump.cursorX),
                 ClampY(g_pump.cursorY), notches * kWheelDelta);
        break;
    }
    default:
        break;
    }
}

} // namespace

uint32_t VirtualKeyOfSdlKey(int32_t sdlKey) {
    // SDL names letter keys by their lower-case character, so 'a' (97) becomes 'A' (65).
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return static_cast<uint32_t>(sdlKey - SDLK_a + 'A');
    // Digit keys already have their character's code: 48 to 57.
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
        return static_cast<uint32_t>(sdlKey);
    for (const KeyEntry& entry : kKeys)
        if (entry.sdl == sdlKey)
            return entry.virtualKey;
    return 0;
}

bool PollWindowMessage(WindowMessage& message) {
    if (SdlEventsOn() && !DisplayLost()) {
        SDL_Event event;
        while (Sdl().SDL_PollEvent(&event))
            Translate(event);
    }
    // Locked only after the drain, because Translate posts messages and takes this mutex itself.
    std::lock_guard lock(g_pump.waitingMutex);
    if (g_pump.waiting.empty())
        return false;
    message = g_pump.waiting.front();
    g_pump.waiting.pop_front();
    return true;
}

void PostWindowMessage(const WindowMessage& message) {
    {
        std::lock_guard lock(g_pump.waitingMutex);
        g_pump.waiting.push_back(message);
    }
    // Called outside the block above, since WakeMainLoop locks the same mutex.
    WakeMainLoop();
}

void WakeMainLoop() {
    uint32_t sdlEvent = 0;
    {
        std::lock_guard lock(g_pump.waitingMutex);
        // One wake-up is enough until the rest has taken it.
        if (g_pump.woken)
            return;
        g_pump.woken = true;
        // Copied under the lock so that SDL can be called after it is released.
        sdlEvent = g_pump.wakeEventType;
    }
    g_pump.wake.notify_all();
    if (sdlEvent != 0 && SdlEventsOn()) {
        SDL_Event event{};
        event.type = sdlEvent;
        Sdl().SDL_PushEvent(&event);
    }
}

// Rests until a message, a wake-up, an SDL event or the timeout. It returns no message itself, so
// the caller polls afterwards. With the virtual clock on it does not wait at all.
void WaitForWork(uint32_t timeoutMs) {
    if (VirtualClockOn())
        return;
    std::unique_lock lock(g_pump.waitingMutex);
    // Tested under the lock, so a post made between the last poll and this rest is noticed instead
    // of slept through.
    if (g_pump.woken || !g_pump.waiting.empty()) {
        // The wake-up's event in SDL's queue is taken with it.
        if (g_pump.woken && g_pump.wakeEventType != 0 && SdlEventsOn())
            Sdl().SDL_FlushEvent(g_pump.wakeEventType);
        g_pump.woken = false;
        return;
    }
    if (SdlEventsOn() && !DisplayLost()) {
        // The window system's events and the wake-ups come through SDL's
        // queue: WakeMainLoop pushes its event from now on.
        if (g_pump.wakeEventType == 0) {
            // Registered while the lock is held: a wake-up before this was caught by the test
            // above, and a later one sees the type and pushes its event. SDL answers -1 when it
            // has no type left; the field then stays 0 and the next rest tries again.
            const Uint32 type = Sdl().SDL_RegisterEvents(1);
            g_pump.wakeEventType = type == static_cast<Uint32>(-1) ? 0 : type;
        }
        // Released for the wait, or other threads could not post and Translate would block on its
        // own post.
        lock.unlock();
        SDL_Event event;
        // Takes one event at most; the others stay in SDL's queue for PollWindowMessage.
        if (Sdl().SDL_WaitEventTimeout(&event, static_cast<int>(timeoutMs)))
            Translate(event);
        lock.lock();
    } else {
        // The condition is tested again after each wake, so a spurious one does not end the rest
        // early.
        g_pump.wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [] { return g_pump.woken || !g_pump.waiting.empty(); });
    }
    // Messages still queued are not lost by this: the next rest finds the queue non-empty and
    // returns at once.
    g_pump.woken = false;
}

void ClearWindowMessages() {
    // Empties just the translated messages; events still in SDL's queue arrive with the next poll.
    std::lock_guard lock(g_pump.waitingMutex);
    g_pump.waiting.clear();
}

void DropWindowMessages(MessageType type, uint32_t data) {
    std::lock_guard lock(g_pump.waitingMutex);
    // Both type and data must match exactly, and the remaining messages keep their order.
    std::erase_if(g_pump.waiting,
                  [&](const WindowMessage& m) { return m.type == type && m.data == data; });
}

void GetCursorPosition(int32_t& x, int32_t& y) {
    x = g_pump.cursorX;
    y = g_pump.cursorY;
}

void SetCursorPosition(int32_t x, int32_t y) {
    // Stored at once, so GetCursorPosition answers the new place before SDL reports any motion,
    // and even without a window.
    g_pump.cursorX = x;
    g_pump.cursorY = y;
    WarpSdlPointer(x, y);
}

bool PointerInWindow() {
    return g_pump.pointerInWindow;
}

void SetPointerInWindow(bool inside) {
    g_pump.pointerInWindow = inside;
}

void SetPointerArea(int32_t width, int32_t height) {
    // Limits later button and wheel messages; the stored cursor position is not moved into the new
    // area.
    g_pump.areaWidth = width;
    g_pump.areaHeight = height;
}

} // namespace platform
