#pragma once
// The notices' small world: the popups over the screen harness (generated
// fonts, texts and frames), a message log, a game clock on a known date,
// the notice table restored after each test and the map and window links
// recorded instead of followed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/messages/GameMessages.h"
#include "dialogs/messages/MessageLog.h"
#include "dialogs/messages/MessagePanels.h"
#include "dialogs/messages/MessageTypes.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "tests/ui/PopupScreen.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"

namespace noticetest {

inline std::vector<int32_t>& CentredOn() {
    static std::vector<int32_t> provinces;
    return provinces;
}
inline std::vector<int32_t>& WindowsShown() {
    static std::vector<int32_t> windows;
    return windows;
}

class NoticeWorld : public ::testing::Test {
protected:
    NoticeWorld() {
        m_savedLinks = g_noticeLinks;
        m_savedState = g_gameState;
        g_noticeLinks.centreMap = [](int32_t province) { CentredOn().push_back(province); };
        g_noticeLinks.showInfoWindow = [](int32_t window) { WindowsShown().push_back(window); };
        CentredOn().clear();
        WindowsShown().clear();
        g_gameTimer = std::make_unique<CGameTimer>(15);
        // 14 March 1550 (day 13 of month 2).
        g_gameTimer->currentDate = CDate(13, 2, 1550);
        // A log of its own; the process's (a scenario's start makes one)
        // comes back afterwards.
        m_savedLog = g_messageLogWindow;
        g_messageLogWindow = new CMessageLogWindow;
        g_pendingHistoryName.clear();
        g_pendingHistoryText.clear();
    }
    ~NoticeWorld() override {
        popups.DeleteAll();
        delete g_messageLogWindow;
        g_messageLogWindow = m_savedLog;
        g_gameTimer.reset();
        g_messageTypes = m_savedTable;
        g_noticeLinks = m_savedLinks;
        g_gameState = m_savedState;
        g_textDatabase.Load(0);
    }

    static void SetText(const std::string& key, const std::string& text) {
        g_textDatabase.Insert(key, new std::string(text));
    }
    static void SetSetting(int32_t type, int32_t setting) {
        ApplyMessageSetting(*FindMessageType(type), setting);
    }
    static std::vector<std::string> LogLines() { return g_messageLogWindow->GetLines(); }
    // The date part of a log line written today.
    static std::string Today() { return FormatNoticeDate(g_gameTimer->currentDate); }

    // The panels, topmost first.
    std::vector<CPopupWindow*> Popups() const {
        std::vector<CPopupWindow*> out;
        for (size_t i = 0; i < popups.GetCount(); ++i)
            out.push_back(popups.At(i));
        return out;
    }
    template <class T> T* Top() const { return dynamic_cast<T*>(popups.At(0)); }

    // The lines of a dialog's text block, joined again (the wrapped lines
    // keep their spaces).
    static std::string BlockText(const CPopupDialog& dialog, int32_t block) {
        std::string out;
        const CTextArea* area = dialog.GetBlock(block);
        for (size_t i = 0; area && i < area->GetLineCount(); ++i)
            if (const auto* label = dynamic_cast<const CTextLabel*>(area->GetLine(i)))
                out += label->GetFullText();
        return out;
    }

    popuptest::PopupScreen world;
    uitest::ScreenHarness& screen = world.screen;
    CPopupList& popups = world.popups;

private:
    decltype(g_messageTypes) m_savedTable = g_messageTypes;
    NoticeLinkHooks m_savedLinks;
    GameStateHooks m_savedState;
    CMessageLogWindow* m_savedLog = nullptr;
};

} // namespace noticetest
