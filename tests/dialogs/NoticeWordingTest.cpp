// The notices whose values name more than one thing read each value in its
// place, in the log line and in the panel, with the generated texts: the
// province occupied and its occupier, a foreign war's attacker and
// defender, the defender of the player's own war, a peace's two parties
// and its terms, a war's new ally and the sides, the realm's new rank, a
// realm met for the first time, a great discovery and its points, a
// historical event's name, a rival's monopoly and its centre, broken royal
// ties and the partners, a revolt's province and realm, a change of faith.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "tests/dialogs/NoticeWorld.h"

namespace {

using noticetest::NoticeWorld;

class NoticeWordingTest : public NoticeWorld {};

// The generated text of the key formatted with the names.
std::string Words(const char* key, std::initializer_list<FormatArg> names) {
    return FormatDataText(g_textDatabase.GetText(key), names);
}

TEST_F(NoticeWordingTest, EachValueStandsInItsPlaceInTheLineAndThePanel) {
    const struct {
        int32_t type;
        std::function<void()> post;
        const char* panel;
        const char* log;
    } cases[] = {
        // As the war handler posts it: the province's name, then the
        // province's and the occupier's.
        {106, [] { PostGameMessage2At(106, 1, "Garlo", "Garlo", "Brenmark", 12); },
         "My lord, Garlo is no longer ours: Garlo has been occupied by Brenmark.",
         "A province occupied: Garlo has been occupied by Brenmark."},
        // As the war handler posts a declaration: the attacker's name, then
        // the words of a war abroad, or, to the declaring player, those of
        // his own war.
        {84,
         [] {
             PostGameMessage1(84, 1, "Muscovy", Words("MESS_WARDECLARED", {"Muscovy", "Poland"}));
         },
         "My lord, Muscovy has declared war on Poland.",
         "War declared: Muscovy has declared war on Poland."},
        {84, [] { PostGameMessage1(84, 1, "Muscovy", Words("MESS_WEDECLAREDWAR", {"Poland"})); },
         "My lord, we have declared war on Poland.",
         "War declared: we have declared war on Poland."},
        // As the peace handler posts a peace to every player but the
        // offering one's, the accepting one's among them: the receiving
        // country's name, then its, the offering country's and the terms.
        {85,
         [] {
             PostGameMessage3At(85, 1, "Mamluk Sultanate", "Mamluk Sultanate", "Ottomans",
                                "A white peace: things stay as they were.", 12);
         },
         "My lord, Mamluk Sultanate lays down its arms: Mamluk Sultanate has made peace with "
         "Ottomans. A white peace: things stay as they were.",
         "Peace made: Mamluk Sultanate has made peace with Ottomans. A white peace: things "
         "stay as they were."},
        // A rival's monopoly, as the merchant's handler posts it: the
        // country's name, then its name and the centre of trade's province.
        {36, [] { PostGameMessage2At(36, 1, "Portugal", "Portugal", "Garlo", 12); },
         "My lord, Portugal holds the monopoly of the trade in Garlo.",
         "A rival's monopoly: Portugal holds the monopoly of the trade in Garlo."},
        // An alliance or royal ties left: the leaving country's name, then
        // its name and the list of the countries it was joined to.
        {90, [] { PostGameMessage2(90, 1, "Avaris", "Avaris", "Portugal and Castile"); },
         "My lord, Avaris has left its alliance with Portugal and Castile.",
         "An alliance broken: Avaris has left its alliance with Portugal and Castile."},
        {91, [] { PostGameMessage2(91, 1, "Avaris", "Avaris", "Brenmark"); },
         "My lord, Avaris has broken its royal ties with Brenmark.",
         "Royal ties broken: Avaris has broken its royal ties with Brenmark."},
        // A revolt of ours: the province's name, then our realm's.
        {113, [] { PostGameMessage1At(113, 1, "Garlo", "Avaris", 12); },
         "My lord, the people of Garlo take up arms against Avaris.",
         "Revolt: rebels take up arms against Avaris."},
        // A faith changed abroad: the country's name, then the name of the
        // faith it takes and what that faith is to ours.
        {133,
         [] {
             PostGameMessage2(133, 1, "Brenmark", g_textDatabase.GetText("PROTESTANT"),
                              g_textDatabase.GetText("OTHERHERETIC"));
         },
         "My lord, Brenmark has turned to the Protestant faith. It has left our faith.",
         "A change of faith abroad: a realm has turned to the Protestant faith. It has left our "
         "faith."},
        // Our own faith changed: the name of the faith left, then the one
        // taken and a word that the texts leave out.
        {134, [] { PostGameMessage2(134, 1, "Catholic", "Protestant", "decreases"); },
         "My lord, the realm has turned from the Catholic faith to the Protestant faith.",
         "A change of faith: the realm has turned to the Protestant faith."},
        // As the war handler posts a country joining a war: its name, then
        // the side it joins and the side it fights, each without it.
        {86, [] { PostGameMessage2(86, 1, "Sweden", "Scotland", "Denmark"); },
         "My lord, Sweden joins the war: a new ally stands with Scotland against Denmark.",
         "A war widens: a new ally stands with Scotland against Denmark."},
        // As the loan handlers tell the lender: the borrower's name, then
        // the amount (the log line takes the amount alone).
        {44, [] { PostGameMessage1At(44, 1, "Brenmark", "150", 12); },
         "My lord, Brenmark has repaid its loan of 150.",
         "A loan repaid: a loan of 150 is repaid."},
        {45, [] { PostGameMessage1At(45, 1, "Brenmark", "150", 12); },
         "My lord, Brenmark has not repaid its loan of 150.",
         "A loan unpaid: a loan of 150 is not repaid."},
        // As the loan handlers tell the lender of its offer's answer: the
        // borrower's name twice.
        {48, [] { PostGameMessage1At(48, 1, "Brenmark", "Brenmark", 12); },
         "My lord, Brenmark takes the loan we offered.",
         "Our loan taken: Brenmark takes the loan we offered."},
        {49, [] { PostGameMessage1At(49, 1, "Brenmark", "Brenmark", 12); },
         "My lord, Brenmark declines the loan we offered.",
         "Our loan declined: Brenmark declines the loan we offered."},
        // As a historical event is posted: its name (a title), its story
        // and its history; the panel alone (the event writes its own line).
        {6,
         [] {
             PostGameMessage2(6, 1, "The Protestant Reformation",
                              "My lord, a monk's theses divide the Church.", "The Church divides.");
         },
         "My lord, history is written: The Protestant Reformation.", nullptr},
        // The name of the new rank, twice.
        {147, [] { PostGameMessage1(147, 1, "a realm in disgrace", "a realm in disgrace"); },
         "My lord, our realm falls in rank and is now counted a realm in disgrace.",
         "Rank fallen: our realm falls in rank and is now counted a realm in disgrace."},
        {146, [] { PostGameMessage1(146, 1, "a great power", "a great power"); },
         "My lord, our realm rises in rank and is now counted a great power.",
         "Rank risen: our realm rises in rank and is now counted a great power."},
        // As the discovery handler posts a feat: the country's name, then
        // the feat's and its points.
        {148,
         [] { PostGameMessage2At(148, 1, "Brenmark", "the far north-western coast", "5", 12); },
         "My lord, Brenmark has made a great discovery: the far north-western coast, and our "
         "victory points rise by 5.",
         "A great discovery: the far north-western coast, and our victory points rise by 5."},
        // A realm that stood on the map from the start, met now.
        {150, [] { PostGameMessage1(150, 1, "Castile", "Castile"); },
         "My lord, we have made contact with Castile, and its capital now stands on our maps.",
         "A realm discovered: we have made contact with Castile, and its capital now stands on "
         "our maps."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        SetSetting(c.type, kSettingBox);
        c.post();
        if (c.log) {
            ASSERT_FALSE(LogLines().empty());
            EXPECT_EQ(LogLines().back(), Today() + " : " + c.log);
        }
        auto* panel = Top<CMessagePanel>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(BlockText(*panel, 1), "");
        EXPECT_EQ(BlockText(*panel, 2), c.panel);
        popups.DeleteAll();
    }
}

} // namespace
