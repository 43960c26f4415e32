#pragma once
// CFrontEndScreen: the base of every full-screen front-end screen. It gives
// a screen its background picture and the shared shadows, swallows the
// first messages after the screen opens (the tail of the click that opened
// it, the frame's ticks), and answers the controller's questions once the
// screen is finished: forward or back, to which state, with which file.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Image.h"
#include "net/Event.h"

// Answers of a screen's HandleMessage.
constexpr int kScreenNotHandled = 0;
constexpr int kScreenFinished = 1;
constexpr int kScreenHandled = 3;

// The verdict of a screen that starts the game; never a state.
constexpr int32_t kStateStartGame = 12;

class CFrontEndScreen : public CMessageReceiver {
public:
    // Loads the shared shadows when none are loaded. backgroundFile null:
    // no background. A background that cannot be read is reported and not
    // drawn.
    explicit CFrontEndScreen(const char* backgroundFile);
    ~CFrontEndScreen() override;
    CFrontEndScreen(const CFrontEndScreen&) = delete;
    CFrontEndScreen& operator=(const CFrontEndScreen&) = delete;

    // Counts the first five messages down (answers kScreenHandled), then
    // kScreenNotHandled. Derived screens call it first and handle the
    // message only when it answered kScreenNotHandled.
    int HandleMessage(COVEvent& event) override;
    // Draws the background at (0, 0) onto g_screen. Derived screens call it
    // first, then draw their widgets.
    virtual void Update(int32_t param);
    // The screen's own state; -1 here.
    virtual int32_t GetState() const { return -1; }
    // The state to go to when finished forward, or kStateStartGame; -1 here.
    virtual int32_t GetNextState() const { return -1; }
    // The game file to start, without ".ovg".
    virtual std::string GetChosenFile() const;

    uint8_t forward = 1; // cleared by a screen that finishes by going back
    uint32_t messageCountdown = 5;

protected:
    std::unique_ptr<CImage> background;
};

// Reports a picture of the front end that could not be read (the screen
// goes on without it): a trace line "picture missing <file>" and the
// debug log.
void ReportMissingPicture(const std::string& file);
