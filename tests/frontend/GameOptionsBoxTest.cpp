// The game options box: its rows from the settings block, ACCEPT storing
// them and BACK keeping the block, the rows a scenario fixes, the header's
// start options held to their ranges, the supremacy rule, and the options
// message of the host of a network game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/ScenarioHeader.h"
#include "engine/Config.h"
#include "engine/Sprite.h"
#include "frontend/screens/GameOptionsBox.h"
#include "frontend/widgets/OptionRadioGroup.h"
#include "net/EventTypes.h"
#include "net/Session.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TextArea.h"
#include "world/Scenario.h"

namespace {

using namespace ConfigOffset;
using Box = CGameOptionsBox;

constexpr const char* kButton = "gfx\\interface\\frontend\\btn_frontend.bmp";

class GameOptionsBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_config = std::make_unique<CConfig>();
        g_config->FillDefaults(); // in memory: the demo world is not written
        m_savedType = g_gameType;
        g_gameType = 0;
        m_back.SetPosition(-100, -100);
        m_accept.SetPosition(-100, -100);
        m_box = std::make_unique<Box>(&m_back, &m_accept);
        m_screen.SetTarget([this](COVEvent& event) { return m_box->HandleMessage(event); });
    }
    void TearDown() override {
        m_box.reset();
        g_config.reset();
        g_scenarioInfo.reset();
        g_netSession = nullptr;
        g_gameType = m_savedType;
    }

    // The point of a row's label and of one of its choices.
    int32_t RowY(int32_t id) const { return m_box->GetRow(id)->y + 3; }
    // Selects the row and clicks its choice; the answers are the box's.
    void Choose(int32_t id, int32_t index) {
        // The first click after the box opens does not reach the rows (the
        // screens swallow their first messages anyway): one outside first.
        m_screen.Click(100, 100);
        m_screen.Click(250, RowY(id));
        m_screen.Click(COptionRadioGroup::kButtonX + 8,
                       COptionRadioGroup::kFirstButtonY + 24 * index + 8);
    }
    int ClickButton(const CButton& button) {
        return m_screen.Click(button.GetPosition().x + 10, button.GetPosition().y + 10);
    }
    std::vector<uint32_t> Words() const {
        std::vector<uint32_t> words;
        for (size_t i = 0; i < kOptionWordCount; ++i)
            words.push_back(g_config->GetWord(kFirstOptionWord + 4 * i));
        return words;
    }
    static std::unique_ptr<ScenarioInfo> Header() {
        auto header = std::make_unique<ScenarioInfo>();
        header->name = "Deri Zov Oru Daru";
        return header;
    }

    uitest::ScreenHarness m_screen;
    CButton m_back{kButton, 0, static_cast<char>(-1)};
    CButton m_accept{kButton, 0, static_cast<char>(-1)};
    std::unique_ptr<Box> m_box;
    int32_t m_savedType = 0;
};

TEST_F(GameOptionsBoxTest, RowsShowTheBlockAndAcceptStoresThem) {
    g_config->SetWord(kGameSpeed, 7); // shows as the fastest offered speed
    g_config->SetWord(kHistoricalEvents, 0);
    g_config->SetWord(kDifficulty, 3);
    m_box->Open();
    EXPECT_EQ(m_accept.GetPosition().x, 374);
    EXPECT_EQ(m_back.GetPosition().x, 520);
    ASSERT_EQ(m_box->GetRowList()->GetLineCount(), 9u);
    EXPECT_EQ(m_box->GetRow(Box::kRowGameSpeed)->GetValue(), 4);
    EXPECT_EQ(m_box->GetRow(Box::kRowEvents)->GetValue(), 1); // random only
    EXPECT_EQ(m_box->GetRow(Box::kRowDifficulty)->GetValue(), 3);

    Choose(Box::kRowDifficulty, 0);
    Choose(Box::kRowEvents, 2); // historical only
    Choose(Box::kRowAutosave, 3);
    // One row at a time shows its choices.
    EXPECT_EQ(m_box->GetRow(Box::kRowDifficulty)->selected, 0);
    EXPECT_EQ(m_box->GetRow(Box::kRowAutosave)->selected, 1);
    EXPECT_EQ(g_config->GetWord(kDifficulty), 3u); // nothing stored before ACCEPT

    EXPECT_EQ(ClickButton(m_accept), 1);
    EXPECT_EQ(m_box->accepted, 1);
    // The speed the box does not offer stays, as the player left its row.
    EXPECT_EQ(Words(), (std::vector<uint32_t>{1, 0, 7, 1, 0, 1, 1, 1, 1, 128, 1, 3, 1, 1}));
    EXPECT_TRUE(m_screen.Sent().empty()); // single player sends nothing

    // A speed chosen is stored.
    for (const int32_t chosen : {0, 3}) {
        g_config->SetWord(kGameSpeed, 7);
        m_box->Open();
        Choose(Box::kRowGameSpeed, chosen);
        EXPECT_EQ(ClickButton(m_accept), 1);
        EXPECT_EQ(g_config->GetWord(kGameSpeed), static_cast<uint32_t>(chosen) + 2) << chosen;
    }
}

// A click on a row's label chooses the row (the one shown before closes);
// a click on the text beside a choice chooses it as its button does.
TEST_F(GameOptionsBoxTest, ClicksOnTheLabelsChooseTheRowAndTheValue) {
    m_box->Open();
    m_screen.Click(100, 100);
    EXPECT_NE(m_screen.Click(250, RowY(Box::kRowDifficulty)), 0);
    EXPECT_EQ(m_box->GetRow(Box::kRowDifficulty)->selected, 1);
    EXPECT_NE(m_screen.Click(250, RowY(Box::kRowAutosave)), 0);
    EXPECT_EQ(m_box->GetRow(Box::kRowAutosave)->selected, 1);
    EXPECT_EQ(m_box->GetRow(Box::kRowDifficulty)->selected, 0) << "one row at a time";

    const int32_t textX = COptionRadioGroup::kButtonX + COptionRadioGroup::kChoiceTextOffset + 4;
    for (int32_t index : {3, 0, 2}) {
        SCOPED_TRACE(index);
        EXPECT_NE(m_screen.Click(textX, COptionRadioGroup::kFirstButtonY + 24 * index + 8), 0);
        EXPECT_EQ(m_box->GetRow(Box::kRowAutosave)->GetValue(), index);
    }
}

TEST_F(GameOptionsBoxTest, BackKeepsTheBlockAndReopeningForgetsTheChange) {
    const std::vector<uint32_t> before = Words();
    m_box->Open();
    Choose(Box::kRowAggressiveness, 4);
    EXPECT_EQ(ClickButton(m_back), 1);
    EXPECT_EQ(m_box->accepted, 0);
    EXPECT_EQ(Words(), before);
    m_box->Open();
    EXPECT_EQ(m_box->GetRow(Box::kRowAggressiveness)->GetValue(), 1);
}

TEST_F(GameOptionsBoxTest, FixedOptionsAreCopiedAndTheirRowsLocked) {
    auto header = Header();
    header->optionMode = 1;
    header->difficulty = 4;
    header->gameSpeed = 1;    // an index: speed 3
    header->randomEvents = 0; // locks the events row alone
    g_scenarioInfo = std::move(header);
    m_box->Open();
    EXPECT_EQ(g_config->GetWord(kDifficulty), 4u);
    EXPECT_EQ(g_config->GetWord(kGameSpeed), 3u);
    EXPECT_EQ(g_config->GetWord(kRandomEvents), 0u);
    const bool locked[] = {true, false, true, false, true, false, false, false, false};
    for (int32_t id = 0; id < Box::kRowCount; ++id)
        EXPECT_EQ(m_box->GetRow(id)->enabled == 0, locked[id]) << id;

    Choose(Box::kRowDifficulty, 1);
    Choose(Box::kRowFogOfWar, 0);
    ClickButton(m_accept);
    EXPECT_EQ(g_config->GetWord(kDifficulty), 4u);
    EXPECT_EQ(g_config->GetWord(kFogOfWar), 0u);

    // Without "optionmode" 1 the header's values are only suggestions.
    g_config->FillDefaults();
    g_scenarioInfo->optionMode = 0;
    m_box->Open();
    EXPECT_EQ(g_config->GetWord(kDifficulty), 2u);
    EXPECT_EQ(m_box->GetRow(Box::kRowDifficulty)->enabled, 1);
}

TEST_F(GameOptionsBoxTest, HeaderOptionsAreHeldToTheirRanges) {
    const struct {
        bool saved;
        int32_t speed;
        uint32_t stored;
    } cases[] = {
        {false, 9, 7}, {false, -5, 2}, {false, 5, 7}, {false, 0, 2},
        {true, 7, 7},  {true, 1, 1},   {true, 9, 7},  {true, -5, 0},
    };
    for (const auto& c : cases) {
        auto header = Header();
        header->saved = c.saved;
        header->gameSpeed = c.speed;
        header->missions = 3;
        ApplyScenarioOptions(*header);
        EXPECT_EQ(g_config->GetWord(kGameSpeed), c.stored) << c.saved << " " << c.speed;
        EXPECT_EQ(g_config->GetWord(kMissions), 1u);
    }
    // A saved game keeps its stored speed when the box opens.
    auto header = Header();
    header->saved = true;
    header->optionMode = 1;
    header->gameSpeed = 5;
    g_scenarioInfo = std::move(header);
    m_box->Open();
    EXPECT_EQ(g_config->GetWord(kGameSpeed), 5u);
    EXPECT_EQ(m_box->GetRow(Box::kRowGameSpeed)->GetValue(), 3);
}

TEST_F(GameOptionsBoxTest, SupremacyTurnsBasePointsOnAtTheFirstMessage) {
    g_config->SetWord(kBaseVictoryPoints, 0);
    g_config->SetWord(kMissions, 0);
    g_gameType = 1;
    m_box->Open();
    EXPECT_EQ(m_box->GetRow(Box::kRowBaseVictoryPoints)->GetValue(), 0);
    m_screen.Move(10, 10);
    EXPECT_EQ(g_config->GetWord(kBaseVictoryPoints), 1u);
    EXPECT_EQ(m_box->GetRow(Box::kRowBaseVictoryPoints)->GetValue(), 1);
}

TEST_F(GameOptionsBoxTest, HostOfANetworkGameSendsTheOptionWords) {
    CNetSession session;
    session.m_active = 1;
    session.m_isHost = 1;
    g_netSession = &session;
    m_box->Open();
    Choose(Box::kRowGameSpeed, 3);
    ASSERT_EQ(ClickButton(m_accept), 1);
    const auto sent = m_screen.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 6u);
    EXPECT_EQ(sent[0].type, static_cast<uint32_t>(EVT_APPSET_OPTIONS));
    ASSERT_EQ(sent[0].bytes.size(), 76u);
    const uint32_t expected[] = {1, 2, 5, 1, 1, 1, 1, 1, 1, 128, 1, 0, 1, 1};
    for (size_t i = 0; i < 14; ++i) {
        uint32_t word = 0;
        for (size_t b = 0; b < 4; ++b)
            word |= static_cast<uint32_t>(sent[0].bytes[20 + 4 * i + b]) << (8 * b);
        EXPECT_EQ(word, expected[i]) << "word " << 141 + i;
    }
}

TEST_F(GameOptionsBoxTest, GuestSeesTheRowsAndOnlyOkCloses) {
    CNetSession session;
    session.m_active = 1;
    session.m_isHost = 0;
    g_netSession = &session;
    const std::vector<uint32_t> before = Words();
    m_box->Open();
    Choose(Box::kRowDifficulty, 4);
    EXPECT_EQ(m_box->GetRow(Box::kRowDifficulty)->selected, 1);
    EXPECT_EQ(m_box->GetRow(Box::kRowDifficulty)->GetValue(), 2);
    m_accept.SetPosition(374, 305);
    EXPECT_NE(ClickButton(m_accept), 1);
    EXPECT_EQ(ClickButton(m_box->GetOkButton()), 1);
    EXPECT_EQ(m_box->accepted, 1);
    EXPECT_EQ(Words(), before);
    EXPECT_TRUE(m_screen.Sent().empty());
}

TEST_F(GameOptionsBoxTest, LogTableNamesEveryStoredValue) {
    for (const OptionLogEntry& option : OptionLogTable())
        for (uint32_t value = 0; value <= 9; ++value)
            EXPECT_NE(std::string(OptionValueKey(option, value)), "") << option.labelKey;
    const OptionLogEntry& speed = OptionLogTable()[2];
    EXPECT_STREQ(speed.labelKey, "FEOPT_GAMESPEED");
    EXPECT_STREQ(OptionValueKey(speed, 0), "FEOPT_GAMESPEED2");
    EXPECT_STREQ(OptionValueKey(speed, 7), "FEOPT_GAMESPEED7");
    EXPECT_STREQ(OptionValueKey(OptionLogTable()[1], 0), "FE_DIFFI5");
}

// ACCEPT, BACK and OK stand inside the box's rim (3 pixels wide).
TEST_F(GameOptionsBoxTest, ItsButtonsStandInsideTheRim) {
    m_box->Open();
    CSprite box(Box::kBoxPicture);
    const int32_t left = 238 + 3;
    const int32_t top = 146 + 3;
    const int32_t right = 238 + box.GetWidth() - 3;
    const int32_t bottom = 146 + box.GetHeight() - 3;
    const CButton* buttons[] = {&m_accept, &m_back, &m_box->GetOkButton()};
    for (const CButton* button : buttons) {
        const SpritePoint at = button->GetPosition();
        EXPECT_GE(at.x, left) << at.x;
        EXPECT_GE(at.y, top) << at.y;
        EXPECT_LE(at.x + button->GetWidth(), right) << at.x;
        EXPECT_LE(at.y + button->GetHeight(), bottom) << at.y;
    }
}

TEST_F(GameOptionsBoxTest, GoldenWithALockedRow) {
    auto header = Header();
    header->optionMode = 1;
    header->difficulty = 1;
    g_scenarioInfo = std::move(header);
    m_box->Open();
    m_screen.Fill(CGraphicsBase::RgbToPixel(20, 16, 12));
    m_screen.Click(100, 100);
    m_screen.Click(250, RowY(Box::kRowDifficulty));
    m_box->Draw(0);
    m_screen.CheckGolden("options_box_locked_row", 230, 120, 670, 360);
}

} // namespace
