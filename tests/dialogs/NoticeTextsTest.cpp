// The texts the notices and the popups that frame a game build their keys
// for, from a stem and a suffix, stand in the generated text database: a
// key missing there would show the database's "UNKNOWN STRING WANTED" in a
// notice, or leave a popup's text empty.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "dialogs/messages/MessageTypes.h"
#include "dialogs/missions/GoalTexts.h"
#include "engine/TextDatabase.h"
#include "tests/TestSupport.h"

namespace {

constexpr const char* kMissing = "UNKNOWN STRING WANTED\n";

class NoticeTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::InFolder inWorld(ORV_DEMO_WORLD_DIR);
        ASSERT_TRUE(m_texts.Load(0)) << "no config\\text.csv in " << ORV_DEMO_WORLD_DIR;
    }

    void ExpectTexts(const std::string& stem, std::initializer_list<const char*> suffixes) const {
        for (const char* suffix : suffixes)
            EXPECT_STRNE(m_texts.GetText(stem + suffix), kMissing) << stem << suffix;
    }

private:
    CTextDatabase m_texts;
};

TEST_F(NoticeTextsTest, EveryNoticeTypeHasItsLineBoxButtonsAndSetting) {
    for (const MessageTypeRecord& record : g_messageTypes)
        ExpectTexts(record.key, {"_LOG", "_HEADER", "_1", "_BTN1", "_BTN2", "_SETUP"});
}

TEST_F(NoticeTextsTest, EveryStemOfTheKeyedBriefingResumeAndEndPopupsHasItsTexts) {
    for (const char* stem : {"QUIT", "QUITHOST", "QUITCLIENT"})
        ExpectTexts(stem, {"_HEADER", "_1", "_BTN1", "_BTN2"});
    for (const char* stem : {"STANDARDGAME", "VICTORYGAME", "DEATHMATCH", "SCENARIOMISS"})
        ExpectTexts(stem, {"_HEADER", "_1"});
    for (int32_t gameType = 0; gameType < 4; ++gameType)
        ExpectTexts(ResumeKey(gameType), {"_HEADER", "_1"});
    for (const char* stem : {"END_GOOD", "END_BAD"})
        ExpectTexts(stem, {"_HEADER", "_1", "_2"});
    // A realm's mission, by its kind, for the realm played here and the
    // others.
    for (const char* stem : {"CONQUER", "HOLD", "COLONIZE", "DEFEAT", "MONOPOLY", "COLOEMPIRE",
                             "TRADEEMPIRE", "CATHOLIC", "CONTROLL"})
        ExpectTexts(stem, {"_YOUR", "_OTHER"});
}

} // namespace
