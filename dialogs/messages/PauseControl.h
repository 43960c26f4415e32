#pragma once
// CPauseControl: whether the running game is paused, and the pause texts at
// the top of the map. Single-player panels pause and unpause it directly;
// over the network the messages _COVEVT_PAUSE_, _COVEVT_UNPAUSE_ and
// _COVEVT_PAUSEADD_ (each with the player concerned) drive it on every
// machine. With the session's limited-pause flag a pause starts after a
// countdown of 5 units, the pausing player may not pause again for five
// game years, and the others see how long the pause may still last.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Drawable.h"

class CCountdown;
class CPopupWindow;

// The sidebar's pause button (interface button 93), which the main game
// screen fills when it has one; null entries do nothing.
struct PauseButtonHooks {
    void (*enable)() = nullptr;
    void (*setTooltip)(const std::string& title, const std::string& text) = nullptr;
};
extern constinit PauseButtonHooks g_pauseButton;

class CPauseControl : public Drawable {
public:
    // Countdown lengths, in units of CCountdown.
    static constexpr int32_t kStartCountdown = 5;
    static constexpr int32_t kLimitCountdown = 30;

    CPauseControl();
    ~CPauseControl() override;
    CPauseControl(const CPauseControl&) = delete;
    CPauseControl& operator=(const CPauseControl&) = delete;

    bool IsPaused() const { return m_paused != 0; }
    // Pauses the game and stops the game clock; the texts stay.
    void Pause();
    // Clears the pause and lets the game clock run again when the game runs.
    void Unpause();

    // The pause messages and, while paused, the countdowns (checked when a
    // message arrives). 3 when the message was used, else 0.
    int HandleMessage(COVEvent& event) override;
    int HandleEvent(COVEvent& event) override { return HandleMessage(event); }
    // While paused: the countdown or the pause text, centred over the map.
    void Draw(int32_t param) override;

    // The line Draw shows now (empty when nothing is drawn).
    std::string GetShownText() const;

    uint32_t GetPausingPlayer() const { return m_pausingPlayer; }
    bool IsPauseSettled() const { return m_settled != 0; }
    bool IsPauseAvailable() const { return m_available != 0; }
    bool IsCountdownMode() const { return m_countdownMode != 0; }
    const std::string& GetText() const { return m_text; }
    const CCountdown* GetCountdown() const { return m_countdown.get(); }
    const CPopupWindow* GetBox() const { return m_box.get(); }

private:
    int HandlePausedMessage(COVEvent& event);
    void StopClock();
    void DropBox();

    uint32_t m_pausingPlayer = 0;
    uint8_t m_paused = 0;
    uint8_t m_settled = 0;
    uint8_t m_available = 1;
    uint8_t m_countdownMode = 1;
    std::string m_text;
    std::unique_ptr<CCountdown> m_countdown;
    std::unique_ptr<CPopupWindow> m_box;
};

// The pause control of the running game (owned by the main game screen);
// null while there is none.
extern CPauseControl* g_pauseControl;
