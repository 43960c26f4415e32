#pragma once
// CKeyedPopup: a two-button question whose whole content comes from one
// text-key stem: "<stem>_HEADER" and "<stem>_1" to "<stem>_6" fill the
// dialog, "<stem>_BTN1" and "<stem>_BTN2" label the buttons (a stem without
// a "_BTN2" text has the first button alone). The answer goes
// to the player's country (the main game screen) as a message of type 305
// (first button) or 306 (second) carrying the popup's parameter.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ObjectId.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/PayloadField.h"
#include "ui/widgets/PopupDialog.h"

class CTextButton;

// The answer: the head and the parameter, 24 bytes, due at once.
class COVKeyedPopupAnswer : public COVEvent {
public:
    static constexpr size_t kSize = 24;
    static constexpr PayloadField<uint32_t> kParameter = KeyedAnswerPayload::kParameter;
    static constexpr PayloadFieldInfo kFields[] = {kParameter};

    COVKeyedPopupAnswer(uint32_t type, const ObjectId& receiver, uint32_t parameter);
};

class CKeyedPopup : public CPopupDialog {
public:
    static constexpr uint32_t kFirstAnswer = 305;
    static constexpr uint32_t kSecondAnswer = 306;

    // The stem is copied. The dialog carries the shield of the country
    // played at this machine, which also receives the answer.
    CKeyedPopup(const std::string& key, uint32_t parameter);
    ~CKeyedPopup() override;

    // A click on a button, or its key (Enter the first, Escape the second),
    // posts its answer and answers DRAWABLE_DELETE_ME; anything else is the
    // window's (dragging).
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;

    // The game clock stands while the question is open; the second button
    // (stay) lets it run again, the first leaves the game.
    void HoldClock();
    bool HoldsClock() const { return m_holdsClock; }

    const std::string& GetKey() const { return m_key; }
    uint32_t GetParameter() const { return m_parameter; }
    const ObjectId& GetReceiver() const { return m_receiver; }
    CTextButton& FirstButton() const { return *m_first; }
    // Null when the stem has no "<stem>_BTN2" text: the first answer is
    // the only one.
    CTextButton* SecondButton() const { return m_second.get(); }

private:
    void PlaceButtons(bool onScreen);

    std::unique_ptr<CTextButton> m_first;
    std::unique_ptr<CTextButton> m_second;
    std::string m_key;
    ObjectId m_receiver;
    uint32_t m_parameter = 0;
    bool m_holdsClock = false;
};

// The texts of the stem's keys with the suffixes, joined with ";", leaving
// out the empty and the missing ones.
std::string JoinKeyTexts(const std::string& key, std::initializer_list<const char*> suffixes);
