// The window procedure, the message pump and the shell's small helpers.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/CDAudio.h"
#include "engine/Config.h"
#include "engine/Date.h"
#include "engine/Display.h"
#include "engine/GameTimer.h"
#include "engine/ImageAccess.h"
#include "engine/MoviePlayer.h"
#include "engine/TextDatabase.h"
#include "frontend/shell/Shell.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Scheduler.h"
#include "platform/Files.h"
#include "platform/ScriptedInput.h"

namespace {

using platform::MessageType;

uint8_t g_rightHeld = 0;

const char* MessageName(MessageType type) {
    switch (type) {
    case MessageType::KeyDown:
        return "keydown";
    case MessageType::KeyUp:
        return "keyup";
    case MessageType::Char:
        return "char";
    case MessageType::LeftButtonDown:
        return "ldown";
    case MessageType::LeftButtonUp:
        return "lup";
    case MessageType::LeftButtonDoubleClick:
        return "ldouble";
    case MessageType::RightButtonDown:
        return "rdown";
    case MessageType::RightButtonUp:
        return "rup";
    case MessageType::MouseWheel:
        return "wheel";
    case MessageType::ActivateApp:
        return "activate";
    case MessageType::Quit:
        return "close";
    case MessageType::MciNotify:
        return "mci";
    }
    return "?";
}

// The text is put together only while tracing is on, so a message costs no string work otherwise.
void TraceMessage(const platform::WindowMessage& message, const char* what) {
    if (platform::TraceOn())
        platform::Trace(std::string("message ") + MessageName(message.type) + " " +
                        std::to_string(message.code) + " " + what);
}

// CreateMainWindow sends an activation through MainWindowProc before GameMain makes the movie
// player, and Shutdown deletes the player again, so a null player counts as no open movie.
bool MovieOpen() {
    return g_moviePlayer && g_moviePlayer->IsOpen();
}

void CloseMovie() {
    if (MovieOpen()) {
        g_moviePlayer->Close();
        g_moviePlayer->open = 0;
        platform::Trace("movie closed");
    }
}

// The character a key makes while Control is held: the keypad's "+" and
// "-" and the main keyboard's "=" / "+" and "-" keys (which a laptop
// without a keypad has alone) make "+" and "-", the game speed's keys;
// any other key its own code.
uint32_t ControlCharacter(uint32_t key) {
    constexpr uint32_t kKeypadPlus = 107, kKeypadMinus = 109;
    constexpr uint32_t kEqualsPlus = 187, kMinus = 189;
    if (key == kKeypadPlus || key == kEqualsPlus)
        return '+';
    if (key == kKeypadMinus || key == kMinus)
        return '-';
    return key;
}

// The flags slot carries the message's own data for the buttons, but the number of notches for the
// wheel.
void QueueMouseEvent(uint32_t type, const platform::WindowMessage& message, uint32_t flags) {
    g_scheduler.QueueInput(
        std::make_unique<CInputEvent>(type, g_broadcastId, 0, flags, message.x, message.y));
}

} // namespace

// Game input passes two gates: without a timer neither keys nor mouse reach the game, and in
// relative mode the mouse is dropped while keys still go through. Closing a movie stands outside
// both gates, because the intro movies play before start-up calls StartGameTimer. A case that
// returns early writes its own trace line; the others break to the shared one at the end.
int MainWindowProc(const platform::WindowMessage& message) {
    const bool noTimer = !g_gameTimer;
    const bool captured = g_inputState.relativeMode != 0;
    const bool ignored = noTimer || captured;
    switch (message.type) {
    case MessageType::Quit:
        // The movie goes first, while its player still exists: Shutdown deletes the player. The
        // quit fields are set after the teardown, for the main loop to find.
        CloseMovie();
        Shutdown();
        g_shell.quitPosted = 1;
        g_shell.quitCode = 0;
        g_shell.quitting = 1;
        TraceMessage(message, "shutdown");
        return 0;
    case MessageType::ActivateApp:
        g_appActive = message.code;
        // The activation sent by CreateMainWindow comes before the graphics object exists. It only
        // records that the program is active and stops here, before the display mode would be
        // reset.
        if (noTimer)
            break;
        if (message.code == 0) {
            g_gameTimer->running = 0;
        } else {
            g_gameTimer->Resume();
            ResetDisplayMode();
        }
        break;
    case MessageType::KeyDown:
        if (noTimer)
            break;
        PostKeyDownEvent(static_cast<int32_t>(message.code), message.data);
        // With Control held the character is made from the key code here, and the Char case drops
        // the system's own, so one key press never yields two characters. Control with key 187
        // posts the key event and then '+'.
        if (g_inputState.ctrlHeld)
            PostCharEvent(ControlCharacter(message.code), message.data);
        break;
    case MessageType::KeyUp:
        // Escape (27) is looked at before the timer check, so it can end an intro movie during
        // start-up.
        if (message.code == 27)
            CloseMovie();
        if (!noTimer)
            OnKeyUp(static_cast<int32_t>(message.code));
        // The release of any key ends relative mode, with or without a timer, and the mouse is
        // heard again from the next message on.
        g_inputState.relativeMode = 0;
        break;
    case MessageType::Char:
        if (noTimer || g_inputState.ctrlHeld)
            break;
        PostCharEvent(message.code, message.data);
        break;
    case MessageType::LeftButtonDown:
        CloseMovie();
        if (ignored)
            break;
        g_inputState.leftHeld = 1;
        QueueMouseEvent(EVT_MOUSELBDOWN, message, message.data);
        break;
    case MessageType::LeftButtonUp:
        // A release that finds a movie open is spent on closing it and queues no event, so the
        // click does not also land on the screen behind the movie.
        if (MovieOpen()) {
            CloseMovie();
            TraceMessage(message, "closed the movie");
            return 0;
        }
        if (ignored)
            break;
        g_inputState.leftHeld = 0;
        QueueMouseEvent(EVT_MOUSELBUP, message, message.data);
        break;
    case MessageType::LeftButtonDoubleClick:
        if (!ignored)
            QueueMouseEvent(EVT_MOUSELBDOUBLECLICK, message, message.data);
        break;
    case MessageType::RightButtonDown:
        if (!ignored)
            g_rightHeld = 1;
        break;
    case MessageType::RightButtonUp:
        if (ignored)
            break;
        g_rightHeld = 0;
        QueueMouseEvent(EVT_MOUSERBUP, message, message.data);
        break;
    case MessageType::MouseWheel:
        // The division drops any part of a notch, so a turn smaller than one notch queues a count
        // of 0. The count travels in an unsigned field: one notch towards the player, -1, arrives
        // as 0xFFFFFFFF and has to be read back as signed.
        if (!ignored)
            // The turn in notches, positive away from the player.
            QueueMouseEvent(EVT_UNNAMED_12, message,
                            static_cast<uint32_t>(message.wheel / platform::kWheelDelta));
        break;
    case MessageType::MciNotify:
        // Code 1 is MCI's notice that a play ran to its end; a play that was stopped or replaced
        // sends another code and starts no new track. The configuration is tested because Shutdown
        // frees it.
        if (message.code == 1 && message.data == GetCDAudioDeviceId() && g_config &&
            g_config->GetWord(ConfigOffset::kMusic) != 0)
            PlayNextMusicTrack(g_musicState.get());
        break;
    }
    // Activation and MCI messages do not depend on relative mode and act at least in part without
    // a timer, so they are traced as taken in either state.
    TraceMessage(message, ignored && message.type != MessageType::ActivateApp &&
                                  message.type != MessageType::MciNotify
                              ? "ignored"
                              : "taken");
    return 0;
}

int ShellPumpOneMessage() {
    // Once Shutdown has begun, messages stay in the queue rather than reach objects that are being
    // freed.
    if (g_shell.quitting)
        return 0;
    platform::WindowMessage message;
    if (!platform::PollWindowMessage(message))
        return 0;
    if (message.type == MessageType::Quit) {
        // Kept for the main loop: the caller may be in the middle of
        // reading. A movie ends at once.
        g_shell.closePending = 1;
        CloseMovie();
        TraceMessage(message, "kept for the main loop");
        return 0;
    }
    if (message.type == MessageType::ActivateApp) {
        // Resetting the display mode reads files, whose closing pumps again:
        // the main loop takes the activation instead.
        g_shell.activatePending = static_cast<int32_t>(message.code);
        TraceMessage(message, "kept for the main loop");
        // The message was consumed, so the answer is 1 and a caller that pumps until 0 goes on to
        // the next one.
        return 1;
    }
    MainWindowProc(message);
    return 1;
}

bool WriteShownPicture(const std::string& path) {
    // The picture as shown (RGB565) when the display keeps one, else the
    // screen in the display's format.
    int32_t width = 0, height = 0;
    std::vector<uint16_t> pixels;
    const platform::Display* display = g_directDraw ? g_directDraw->display.get() : nullptr;
    bool format555 = false;
    if (display && !display->Shown().empty()) {
        width = display->Width();
        height = display->Height();
        pixels = display->Shown();
    } else if (g_screen && g_screen->bytesPerPixel == 2) {
        CPixelAccess screen(*g_screen);
        width = screen.view.width;
        height = screen.view.height;
        // The buffer is packed, width pixels to a row. Each row is fetched through Row(y), so the
        // distance between rows in the screen's memory does not matter.
        pixels.resize(static_cast<size_t>(width) * height);
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(&pixels[static_cast<size_t>(y) * width], screen.Row(y),
                        static_cast<size_t>(width) * 2);
        format555 = display && display->GreenMask() == platform::kGreenMask555;
    }
    // This catches the case where neither source gave a picture, leaving both sizes 0, and a shown
    // picture with fewer pixels than its size calls for, which the row writer would read past.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height)
        return false;

    return WriteBmp24(path, width, height, [&](int32_t y, uint8_t* bgr) {
        for (int32_t x = 0; x < width; ++x, bgr += 3) {
            const uint16_t p = pixels[static_cast<size_t>(y) * width + x];
            const uint32_t r = format555 ? (p >> 10) & 31 : p >> 11;
            // Five-bit green is doubled to the six-bit range, so one widening below serves both
            // formats.
            const uint32_t g = format555 ? ((p >> 5) & 31) << 1 : (p >> 5) & 63;
            const uint32_t b = p & 31;
            // The top bits are repeated in the low ones to fill eight bits: a blue of 31 becomes
            // 248 + 7 = 255, and 16 becomes 128 + 4 = 132.
            bgr[0] = static_cast<uint8_t>(b << 3 | b >> 2);
            bgr[1] = static_cast<uint8_t>(g << 2 | g >> 4);
            bgr[2] = static_cast<uint8_t>(r << 3 | r >> 2);
        }
    });
}
