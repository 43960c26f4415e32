// Chat in a session of three players: the entry's player buttons and the
// recipient bytes, a sent line, and the received lines over the map (their
// stacking, expiry and the checks of a received message).
#include <cstring>

#include "engine/Date.h"
#include "engine/DateText.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "gamescreen/ChatWindow.h"
#include "net/Session.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TimedDrawable.h"

namespace screentest {
namespace {

constexpr const char* kButtonFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr const char* kLineFont = "gfx\\fonts\\garamond18bold.bmp";

// A chat message as it may arrive: the sender, the length field and the
// bytes after the head's 26, all as given.
std::unique_ptr<COVEvent> RawChat(uint32_t sender, uint16_t length, const std::string& bytes) {
    auto event = std::make_unique<COVEvent>(std::make_unique<COVEventData>(26 + bytes.size()));
    COVEventData& payload = event->Payload();
    payload.Set(EventHead::kType, EVT_APPMSG_CHATSTRING);
    payload.Set(COVChatEvent::kSender, sender);
    payload.Set(COVChatEvent::kLength, length);
    std::memcpy(payload.Bytes() + 26, bytes.data(), bytes.size());
    return event;
}

std::string Text(const std::vector<uint8_t>& bytes) {
    if (bytes.size() <= 26)
        return std::string();
    return std::string(reinterpret_cast<const char*>(bytes.data() + 26));
}

template <class T> T Read(const std::vector<uint8_t>& bytes, size_t offset) {
    T value{};
    if (offset + sizeof(T) <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

class ChatTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        m_session = std::make_unique<CNetSession>(nullptr);
        m_session->m_active = 1;
        m_session->m_slotCount = 3;
        m_session->m_localSlot = 0;
        const int32_t countries[] = {static_cast<int32_t>(m_player), OtherCountry(0),
                                     OtherCountry(1)};
        const char* names[] = {"Alda", "Berin", "Cato"};
        for (uint32_t i = 0; i < 3; ++i) {
            NetSlot& slot = m_session->GetSlot(i);
            slot.playerId = 100 + i;
            slot.present = 1;
            slot.country = countries[i];
            slot.name = names[i];
        }
        // The second player is a recipient from the start.
        m_session->GetSlot(1).chatRecipient = 1;
        g_netSession = m_session.get();
        screen->chatDisplay = std::make_unique<CChatDisplay>();
        g_scheduler.Clear();
    }
    void TearDown() override {
        screen->chatWindow.reset();
        screen->chatDisplay.reset();
        g_netSession = nullptr;
        m_session.reset();
        MainScreenTest::TearDown();
    }

    int32_t OtherCountry(size_t index) const {
        std::vector<int32_t> others;
        for (uint32_t n = 1; n <= 98; ++n)
            if (g_countries[n] && n != m_player)
                others.push_back(static_cast<int32_t>(n));
        return others.at(index);
    }

    CChatWindow& OpenWindow() {
        screen->chatWindow = std::make_unique<CChatWindow>(232, 560);
        return *screen->chatWindow;
    }

    void ClickButton(CChatWindow& window, uint32_t player) {
        CButton* button = window.GetPlayerButton(player);
        ASSERT_NE(button, nullptr);
        const SpritePoint at = button->GetPosition();
        harness.SetTarget(window);
        harness.Click(at.x + 4, at.y + 4);
    }

    std::unique_ptr<CNetSession> m_session;
};

TEST_F(ChatTest, TheEntryHasAButtonPerPlayerStackedUpwardTheOwnDisabled) {
    CChatWindow& window = OpenWindow();
    const int32_t line = harness.Font(kButtonFont)->cellHeight;
    for (uint32_t i = 0; i < 3; ++i) {
        CButton* button = window.GetPlayerButton(i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->GetPosition().x, 232) << i;
        EXPECT_EQ(button->GetPosition().y, 560 - (line + 1) * static_cast<int32_t>(i) - line + 1)
            << i;
        EXPECT_EQ(button->GetHeight(), line + 1) << i;
    }
    EXPECT_EQ(window.GetPlayerButton(3), nullptr);
    EXPECT_EQ(window.GetPlayerButton(0)->disabled, 1);
    EXPECT_TRUE(window.GetPlayerButton(1)->IsPressed()) << "a recipient shows pressed";
    EXPECT_FALSE(window.GetPlayerButton(2)->IsPressed());
    EXPECT_EQ(window.boxTop, 560 - (line + 1) * 3);
    EXPECT_EQ(window.boxLeft, 224);
    EXPECT_EQ(window.boxWidth, 808 - 232);
    EXPECT_EQ(window.boxHeight, 600 - 560 + (line + 1) * 3);
}

TEST_F(ChatTest, ButtonsToggleTheRecipientBytesTheOwnStaysOff) {
    CChatWindow& window = OpenWindow();
    struct Step {
        uint32_t player;
        std::array<uint8_t, 3> bytes;
    };
    const Step steps[] = {
        {2, {0, 1, 1}},
        {1, {0, 0, 1}},
        {0, {0, 0, 1}},
        {2, {0, 0, 0}},
    };
    for (const Step& step : steps) {
        ClickButton(window, step.player);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(m_session->GetSlot(i).chatRecipient, step.bytes[i])
                << "after player " << step.player << ", byte of " << i;
    }
}

TEST_F(ChatTest, ASentLineShowsHereAndGoesToTheRecipientsOnly) {
    CChatWindow& window = OpenWindow();
    harness.SetTarget(window);
    harness.TypeText("Hold the ford");
    EXPECT_EQ(window.GetText(), "Hold the ford");
    m_session->GetSlot(2).chatRecipient = 1;
    m_session->GetSlot(1).chatRecipient = 0;
    SendChatLine(window.GetText());

    const auto posted = harness.Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, EVT_APPMSG_CHATSTRING);
    EXPECT_EQ(Read<ObjectId>(posted[0].bytes, 12), screen->GetId());
    EXPECT_EQ(Read<uint32_t>(posted[0].bytes, 20), 0u) << "the local player's index";
    EXPECT_EQ(Read<uint16_t>(posted[0].bytes, 24), 14u);
    EXPECT_EQ(Text(posted[0].bytes), "Hold the ford");

    const auto sent = harness.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Read<ObjectId>(sent[0].bytes, 12),
              ObjectId(kCountryObjectType, static_cast<uint32_t>(OtherCountry(1))));
    EXPECT_EQ(Text(sent[0].bytes), "Hold the ford");
}

// The first line of a fresh entry, with no recipient chosen, reaches every
// other player present instead of nobody; a chosen one narrows it again.
TEST_F(ChatTest, ALineWithNoRecipientChosenGoesToEveryOtherPlayer) {
    m_session->GetSlot(1).chatRecipient = 0;
    CChatWindow& window = OpenWindow();
    harness.SetTarget(window);
    harness.TypeText("To all");
    SendChatLine(window.GetText());
    const auto sent = harness.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Read<ObjectId>(sent[0].bytes, 12),
              ObjectId(kCountryObjectType, static_cast<uint32_t>(OtherCountry(0))));
    EXPECT_EQ(Read<ObjectId>(sent[1].bytes, 12),
              ObjectId(kCountryObjectType, static_cast<uint32_t>(OtherCountry(1))));
    EXPECT_EQ(harness.Posted().size(), 1u) << "shown here once";
}

// A line leaves when its time is up at whatever message the screen gets
// next: the animation tick may be taken before it reaches the screen.
TEST_F(ChatTest, ALineLeavesAtAnyMessageOnceItsTimeIsUp) {
    harness.SetTarget([](COVEvent& event) { return g_mainScreen->HandleMessage(event); });
    COVChatEvent line("Well met", 1, screen->GetId());
    harness.Send(line);
    ASSERT_EQ(screen->chatDisplay->GetLineCount(), 1u);
    harness.Step(5 * kCountdownUnit);
    harness.Frame();
    EXPECT_EQ(screen->chatDisplay->GetLineCount(), 1u) << "still within its six units";
    harness.Step(2 * kCountdownUnit);
    harness.Frame();
    EXPECT_EQ(screen->chatDisplay->GetLineCount(), 0u);
}

TEST_F(ChatTest, ReceivedLinesStackAndLeaveAfterSixUnits) {
    harness.SetTarget([](COVEvent& event) { return g_mainScreen->HandleMessage(event); });
    COVChatEvent first("Well met", 1, screen->GetId());
    harness.Send(first);
    harness.Step(3 * kCountdownUnit);
    COVChatEvent second("The ford is ours", 2, screen->GetId());
    harness.Send(second);
    COVChatEvent session("Berin has left", 0xFFFFFFFF, screen->GetId());
    harness.Send(session);
    CChatDisplay& display = *screen->chatDisplay;
    ASSERT_EQ(display.GetLineCount(), 3u);
    EXPECT_EQ(display.GetLine(0), "Berin : Well met");
    EXPECT_EQ(display.GetLine(1), "Cato : The ford is ours");
    EXPECT_EQ(display.GetLine(2), "Berin has left") << "no sender: the text alone";

    harness.Fill(0);
    display.Draw(0);
    const int32_t line = harness.Font(kLineFont)->cellHeight;
    harness.CheckGolden("chat_lines", 224, 2 * line - 2, 560, 5 * line + 2);

    harness.Step(3 * kCountdownUnit);
    harness.AnimationTick();
    ASSERT_EQ(display.GetLineCount(), 2u);
    EXPECT_EQ(display.GetLine(0), "Cato : The ford is ours");
    harness.Step(3 * kCountdownUnit);
    harness.AnimationTick();
    EXPECT_EQ(display.GetLineCount(), 0u);
}

TEST_F(ChatTest, MalformedLinesAreDroppedOrShownWithoutAName) {
    struct Case {
        const char* name;
        uint32_t sender;
        uint16_t length;
        std::string bytes;
        bool shown;
        std::string line;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"well formed", 1, 3, "hi\0"s, true, "Berin : hi"},
        {"length passes the payload", 1, 200, "hi\0"s, false, ""},
        {"length zero", 1, 0, "hi\0"s, false, ""},
        {"no terminator", 1, 2, "hi"s, false, ""},
        {"terminator early", 1, 3, "h\0i"s, true, "Berin : h"},
        {"sender 16", 16, 3, "hi\0"s, true, "hi"},
        {"sender past the players", 3, 3, "hi\0"s, true, "hi"},
        {"sender -1", 0xFFFFFFFF, 3, "hi\0"s, true, "hi"},
        {"sender far out", 0x7FFFFFFF, 3, "hi\0"s, true, "hi"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<COVEvent> event = RawChat(c.sender, c.length, c.bytes);
        std::string line;
        EXPECT_EQ(CChatDisplay::LineOf(*event, line), c.shown) << c.name;
        if (c.shown) {
            EXPECT_EQ(line, c.line) << c.name;
        }
    }
    // Too short for its own head: never a line.
    auto stub = std::make_unique<COVEvent>(std::make_unique<COVEventData>(22));
    stub->Payload().Set(EventHead::kType, EVT_APPMSG_CHATSTRING);
    std::string line;
    EXPECT_FALSE(CChatDisplay::LineOf(*stub, line));
}

// A player's colour codes, column signs and escapes show as typed (only the
// session's own lines keep theirs), and a flood keeps a few lines on the
// map, the newest.
TEST_F(ChatTest, APlayersMarkupShowsAsTypedAndAFloodKeepsFewLines) {
    const struct {
        uint32_t sender;
        std::string text;
        std::string line;
    } cases[] = {
        {1, "%070<vm has left>", "Berin : \\%070<vm has left>"},
        {1, "a|300b\\n", "Berin : a\\|300b\\\\n"},
        {0xFFFFFFFF, "%070Group Created", "%070Group Created"},
    };
    for (const auto& c : cases) {
        COVChatEvent event(c.text, c.sender, screen->GetId());
        std::string line;
        ASSERT_TRUE(CChatDisplay::LineOf(event, line)) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
    }
    harness.SetTarget([](COVEvent& event) { return g_mainScreen->HandleMessage(event); });
    for (int i = 0; i < 100; ++i) {
        COVChatEvent line("line " + std::to_string(i), 1, screen->GetId());
        harness.Send(line);
    }
    CChatDisplay& display = *screen->chatDisplay;
    ASSERT_EQ(display.GetLineCount(), CChatDisplay::kLinesKept);
    EXPECT_EQ(display.GetLine(CChatDisplay::kLinesKept - 1), "Berin : line 99");
}

// A line wider than the room from the lines' left edge to the screen's right
// edge wraps onto the rows below, every word kept: the line of a guest whose
// game parted, in the widest month, and a player's line of the most
// characters the entry takes.
TEST_F(ChatTest, ALongLineWrapsWithinTheScreen) {
    const CFont* font = harness.Font(kLineFont);
    ASSERT_NE(font, nullptr);
    std::string month;
    for (int32_t m = 0; m < 12; ++m) {
        const std::string name = MonthText(CDate(0, m, 1560));
        if (font->GetTextWidth(name) > font->GetTextWidth(month))
            month = name;
    }
    const std::string parted =
        FormatDataText(g_textDatabase.GetText("GAMEPARTED"), {month + " 1560"});
    const int32_t room = 800 - CChatDisplay::kX;
    ASSERT_GT(font->GetTextWidth(parted), room) << parted;
    std::string typed;
    while (typed.size() + 6 <= static_cast<size_t>(CChatWindow::kMaxLength))
        typed += "Wolmar";
    for (size_t at = 5; at < typed.size(); at += 12)
        typed[at] = ' ';

    harness.SetTarget([](COVEvent& event) { return g_mainScreen->HandleMessage(event); });
    COVChatEvent session(parted, 0xFFFFFFFF, screen->GetId());
    harness.Send(session);
    COVChatEvent player(typed, 1, screen->GetId());
    harness.Send(player);
    CChatDisplay& display = *screen->chatDisplay;
    const std::vector<std::string> rows = display.Rows();
    ASSERT_GT(rows.size(), 4u);
    std::string joined;
    for (const std::string& row : rows) {
        const std::string shown = row.substr(0, row.find_last_not_of(' ') + 1);
        EXPECT_LT(font->GetTextWidth(shown), room) << row;
        joined += row.rfind("    ", 0) == 0 ? row.substr(4) : "\n" + row;
    }
    EXPECT_EQ(joined, "\n" + parted + "\nBerin : " + typed);

    // The guest's line in its two rows.
    harness.Fill(0);
    display.Draw(0);
    const int32_t line = font->cellHeight;
    harness.CheckGolden("chat_wrapped", 224, 2 * line - 2, 800, 4 * line + 2);
}

// A player's line of the most characters the entry takes, without a
// space, is one word wider than the room: it breaks at the room's edge,
// every row within the screen and every character kept.
TEST_F(ChatTest, AWordWiderThanTheRoomBreaksAtItsEdge) {
    const CFont* font = harness.Font(kLineFont);
    ASSERT_NE(font, nullptr);
    std::string typed;
    while (typed.size() < static_cast<size_t>(CChatWindow::kMaxLength))
        typed += "Wolmar";
    typed.resize(static_cast<size_t>(CChatWindow::kMaxLength));
    const int32_t room = 800 - CChatDisplay::kX;
    ASSERT_GT(font->GetTextWidth(typed), 3 * room);

    harness.SetTarget([](COVEvent& event) { return g_mainScreen->HandleMessage(event); });
    COVChatEvent player(typed, 1, screen->GetId());
    harness.Send(player);
    CChatDisplay& display = *screen->chatDisplay;
    const std::vector<std::string> rows = display.Rows();
    ASSERT_GT(rows.size(), 3u);
    std::string joined;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_LT(font->GetTextWidth(rows[i]), room) << rows[i];
        joined += i > 0 ? rows[i].substr(4) : rows[i];
    }
    EXPECT_EQ(joined, "Berin : " + typed);

    harness.Fill(0);
    display.Draw(0);
    const int32_t line = font->cellHeight;
    harness.CheckGolden("chat_long_word", 224, 2 * line - 2, 800,
                        (2 + static_cast<int32_t>(rows.size())) * line + 2);
}

// A sender's name of the most characters a slot keeps, markup signs
// between wide letters, is a word wider than the room: it breaks between
// whole escapes, so that no row ends in an escape and none begins with a
// sign the font reads as markup, wherever the breaks fall.
TEST_F(ChatTest, ANameOfMarkupSignsWiderThanTheRoomBreaksBetweenWholeEscapes) {
    const CFont* font = harness.Font(kLineFont);
    ASSERT_NE(font, nullptr);
    const auto readsMarkup = [](const std::string& row) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (row[i] == '\\') {
                if (++i == row.size())
                    return true; // the escape's character went to the next row
            } else if (std::strchr("%|\xA7\n\r", row[i]) != nullptr) {
                return true;
            }
        }
        return false;
    };
    harness.SetTarget([](COVEvent& event) { return g_mainScreen->HandleMessage(event); });
    for (const char* lead : {"", "i", "ii", "iii", "iiii"}) {
        std::string name = lead;
        while (name.size() < kNetSlotNameSize - 1)
            name += name.size() % 3 == 0 ? "W" : name.size() % 3 == 1 ? "%" : "|";
        SCOPED_TRACE(name);
        m_session->GetSlot(1).name = name;
        screen->chatDisplay = std::make_unique<CChatDisplay>();
        COVChatEvent line("hi", 1, screen->GetId());
        harness.Send(line);
        const std::vector<std::string> rows = screen->chatDisplay->Rows();
        ASSERT_GT(rows.size(), 1u);
        std::string joined;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_FALSE(readsMarkup(rows[i])) << rows[i];
            joined += i > 0 ? rows[i].substr(4) : rows[i];
        }
        EXPECT_EQ(joined, ShownName(name) + " : hi");
    }
}

TEST_F(ChatTest, TheEntryLooksRight) {
    CChatWindow& window = OpenWindow();
    harness.SetTarget(window);
    harness.TypeText("To Brenmark at dawn");
    harness.Fill(CGraphicsBase::RgbToPixel(40, 90, 60));
    window.Draw(0);
    harness.CheckGolden("chat_window", 220, window.boxTop - 4, 800, 600);
}

} // namespace
} // namespace screentest
