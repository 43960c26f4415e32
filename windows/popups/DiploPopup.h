#pragma once
// The answer popups of the offers that computer countries make the player's
// country (a peace, a loan, an expired loan ...). Each waits collapsed as a
// small icon in a column beside the sidebar until the player clicks it open
// (or opens at once when the player set its message type to show as a box);
// two game months after it came its icon blinks, and once the blinking has
// run its course the offer is declined. An offer that no longer stands is
// declined at once. A popup answers once: by the player or by the timer, it
// leaves its column and the game frame's list before its answer is sent
// (what the answer sends may reach the screen at once) and takes no event
// after it; whoever handed it the event that answered it deletes it.
//
// The message settings, the message setup popup and the ruler's form of
// address belong to the game dialogs, which lie above the windows: the
// popups reach them through g_offerPopupHooks, filled at start-up.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Date.h"
#include "ui/widgets/PopupDialog.h"

class CCountry;
class COfferPopupColumn;
class COVEvent;
class CSprite;
class CTextButton;

struct OfferPopupHooks {
    // The message type is set to be shown as a box (IsMessageShownAsBox).
    bool (*isShownAsBox)(int32_t messageType) = nullptr;
    // Opens the message setup popup of the type at the screen point.
    void (*openMessageSetup)(int32_t messageType, int32_t x, int32_t y) = nullptr;
    // Puts the form of address to the ruler into the text (ExpandMasterCall).
    void (*expandMasterCall)(std::string& text) = nullptr;
};
extern constinit OfferPopupHooks g_offerPopupHooks;

// The text of the key.
std::string OfferText(const char* key);
// The country of the number in g_countries; null outside 0 .. 98 or for an
// empty slot.
CCountry* OfferCountry(int64_t number);

class CDiploPopup : public CPopupDialog {
public:
    // The blocks of the dialog: header, name, four bodies, the prompt.
    static constexpr int32_t kHeaderBlock = 0;
    static constexpr int32_t kNameBlock = 1;
    static constexpr int32_t kFirstBody = 2;
    static constexpr int32_t kPromptBlock = 6;
    static constexpr int32_t kDefaultMessageType = 10;
    static constexpr int32_t kStripFrames = 9;
    // Past the deadline the summed animation ticks beyond this decline.
    static constexpr int32_t kBlinkLimit = 320;
    static constexpr uint32_t kArrivalSound = 53;
    // The keys of the answers: Enter accepts, Escape declines.
    static constexpr int32_t kAcceptKey = 13;
    static constexpr int32_t kDeclineKey = 14;

    // Collapsed, its deadline two months from today; the popup is not in
    // the game frame's popup list (its column holds it).
    CDiploPopup(CCountry* owner, int32_t countryNumber);
    ~CDiploPopup() override;

    // 1 (answered: the caller deletes it), 3 taken, 0 not taken; 0 once
    // answered.
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    // Draws the icon in the column at (x, y) while collapsed.
    void DrawInColumn(int32_t columnX, int32_t columnY);

    // Answers the offer, the first time only: out of the column and the
    // game frame's list, then Accept or Decline. Answers 1 (delete me).
    int Answer(bool accept);
    virtual std::string GetRolloverText() const = 0;
    virtual bool IsStillValid() { return false; }

    // The letter waiting in the column, its icon or the ribbon beside it, is
    // under the point while collapsed.
    bool HitTest(int32_t px, int32_t py) const;
    // The strip's translucency level for the blink counter.
    static int32_t BlinkLevel(int32_t counter);

    CCountry* owner = nullptr;
    // The column that holds the popup (set when it is added).
    COfferPopupColumn* column = nullptr;
    std::unique_ptr<CSprite> icon;
    std::unique_ptr<CSprite> strip;
    std::unique_ptr<CTextButton> acceptButton;
    std::unique_ptr<CTextButton> declineButton;
    uint8_t collapsed = 1;
    CDate deadline;
    int32_t blinkCounter = 0;
    int32_t messageType = kDefaultMessageType;
    uint8_t firstEvent = 1;
    // The offer's object was found: the texts and the shield are set. A
    // popup without is declined by its first event.
    uint8_t complete = 0;
    // The offer was answered (Answer ran).
    uint8_t answered = 0;

protected:
    // The answers send their messages in the owner's name; only Answer
    // calls them.
    virtual void Accept() {}
    virtual void Decline() {}
    // Appends the text to the block (a block holds its texts one below the
    // other).
    void AddText(int32_t block, const std::string& text);
    // Header "POPDIPLO" and the country's name, when it exists.
    void SetCountryHeader(int32_t countryNumber);
    // Body 1: the key through the form of address, formatted with the name.
    void SetAddressedBody(const char* key, const std::string& name);
    // The common end of a complete popup: the prompt, the layout, the
    // buttons on the content image, open at once when shown as a box, the
    // shield of the country and the strip frame.
    void FinishLayout(int32_t shieldCountry, int32_t stripFrame);
    // The rollover text of the key formatted with the country's name; empty
    // when the country does not exist.
    static std::string RolloverOf(const char* key, int32_t countryNumber);
    // Open as a window: the game frame's popup list takes it.
    void Open();

private:
    void PlaceButtons(bool onScreen);
};

// The column of waiting offers beside the sidebar: it hands its popups the
// events (the newest first), deletes a popup that answered and draws the
// icons of the collapsed ones, each 26 pixels below the one before. An open
// popup is also in the game frame's popup list, which draws it and may
// delete it: a popup leaves the column as it answers, or when it is
// deleted, by whoever.
class COfferPopupColumn {
public:
    static constexpr int32_t kRowHeight = 26;

    COfferPopupColumn(int32_t x, int32_t y) : columnX(x), columnY(y) {}
    // Deletes the popups still waiting.
    ~COfferPopupColumn();
    COfferPopupColumn(const COfferPopupColumn&) = delete;
    COfferPopupColumn& operator=(const COfferPopupColumn&) = delete;

    // The column takes the popup; it is deleted once it answered.
    void Add(std::unique_ptr<CDiploPopup> popup);
    // Called by a popup as it answers and by its destructor.
    void Remove(const CDiploPopup* popup);
    bool Contains(const CDiploPopup* popup) const;
    // The first answer other than 0; an answered popup (1) is deleted and
    // the event counts as taken. An answer's messages may come back to the
    // column at once and add or remove popups: only the popups still in
    // the column are offered the event.
    int HandleEvent(COVEvent& event);
    void Draw();
    // The rollover text of the collapsed icon under the point; empty when
    // none.
    std::string RolloverAt(int32_t px, int32_t py) const;
    size_t Size() const { return popups.size(); }
    CDiploPopup* At(size_t i) const { return i < popups.size() ? popups[i] : nullptr; }

    int32_t columnX;
    int32_t columnY;

private:
    std::vector<CDiploPopup*> popups;
};
