// The player's notices: the texts of every notice type (its log line, box
// header and lines, buttons and settings caption), the forms of address by
// rank, the monarchs' chronicle lines, the texts of the message settings,
// the event page and the pause; and their pictures: the message log's
// toggle button, the settings icons and list background, and the event
// page's parchment, scroll and buttons.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"

namespace {

using demo::Rgb;

constexpr Rgb kKey{0, 255, 0};

// How a notice's texts take their values: none (posted without values),
// one text, or a text and a second value shown after it.
enum class Values { None, Text };

struct Notice {
    const char* stem;
    const char* title;    // header, and the start of the log line
    const char* sentence; // the box's line, after the form of address
    Values values;
    const char* secondButton;
    // The log line, where it is not the title and the sentence.
    const char* log = nullptr;
    // The box's words before the sentence, where they take the name (the
    // sentence then takes the values after it, as the log line does).
    // kSameName takes a name that the values repeat and shows nothing.
    const char* boxLead = "";
};

// A conversion that takes its text and writes none of it.
constexpr const char* kSameName = "%.0s";

// One row per notice type, in the order of the types.
const Notice kNotices[] = {
    {"NEWMON", "A new ruler", "%s now holds the crown.", Values::Text, "Ruler"},
    // A lesson is posted with an empty name and its four texts; the box
    // makes one paragraph of them, the log takes the first and the third.
    // The first comes without its full stop.
    {"TUTORIAL", "Lesson", "%s%s. %s %s %s", Values::Text, "More", "Lesson: %s. %s"},
    // The box reads the mission's title, then its value; the log line the
    // value, then the title.
    {"MISSUCC", "Mission accomplished",
     "our mission %s is fulfilled, and our victory points rise by %s.", Values::Text, "Missions",
     "Mission accomplished: our victory points rise by %s with our mission %s."},
    {"MISSFAIL", "Mission failed", "our mission %s has failed, and our victory points fall by %s.",
     Values::Text, "Missions",
     "Mission failed: our victory points fall by %s with our mission %s."},
    {"RANEVENT", "An event", "the chronicle records: %s.", Values::Text, "History", "An event: %s"},
    // The name of what the chronicle tells, then its story.
    {"RANEVENTHIST", "From the chronicles", "%s. %s", Values::Text, "Close"},
    // The event's name is a title, capitalised: it follows a colon.
    {"HISTEVENT", "A historical event", "history is written: %s.", Values::Text, "History",
     "A historical event: %s"},
    {"MISSNEW", "A new mission", "we are charged with %s.", Values::Text, "Missions"},
    {"NEWMONOTHER", "A new ruler abroad", "%s now reigns in %s.", Values::Text, "More"},
    {"MISSUCCOTHER", "A rival's mission", "%s has fulfilled a mission.", Values::Text, "More"},
    {"LOANOUT", "A loan is due", "the loan from %s is due.", Values::Text, "More"},
    {"BANKRUPT", "Bankruptcy", "the treasury is empty and our debts unpaid.", Values::None, "More"},
    {"AUTOLOAN", "A loan was taken", "the treasury took a loan to pay its way.", Values::None,
     "More"},
    {"MANULOAN", "A loan was granted", "the bankers have lent us money.", Values::None, "More"},
    // The manufactory's name, then the province's.
    {"MANUFINISH", "Manufactory built", "a new manufactory (%s) stands in %s.", Values::Text,
     "Go there", "Manufactory built in %s."},
    {"MANUFAILED", "Manufactory failed", "the manufactory (%s) in %s could not be founded.",
     Values::Text, "Go there", "Manufactory failed in %s."},
    {"STABDROP", "Stability falls", "unrest spreads through the realm.", Values::None, "Details"},
    {"STABINCREASE", "Stability rises", "the realm grows calmer.", Values::None, "Details"},
    {"TEDROP", "Trade falls", "our trade efficiency has fallen.", Values::None, "Details"},
    {"PEDROP", "Production falls", "our production efficiency has fallen.", Values::None,
     "Details"},
    {"MERCSEND", "Merchant sent", "a merchant sets out for %s.", Values::Text, "Go there"},
    {"MERCSUCC", "Merchant placed", "our merchant trades in %s.", Values::Text, "Go there"},
    {"MERCFAIL", "Merchant refused", "our merchant was turned away from %s.", Values::Text,
     "Go there"},
    {"MERCLOSS", "Merchant lost", "we lost a merchant in %s.", Values::Text, "Go there"},
    {"MERCOLOSS", "Merchant ousted", "a rival ousted our merchant in %s.", Values::Text,
     "Go there"},
    {"LTINCREASE", "Land technology", "%s: our armies learn new ways.", Values::Text, "Details"},
    {"NTINCREASE", "Naval technology", "%s: our fleets learn new ways.", Values::Text, "Details"},
    {"INFRATINCREASE", "Infrastructure", "%s: our roads and offices improve.", Values::Text,
     "Details"},
    {"TRADETINCREASE", "Trade technology", "%s: our merchants learn new ways.", Values::Text,
     "Details"},
    {"TRADEREFUSAL", "Trade refused", "%s refuses our trade.", Values::Text, "Go there"},
    {"TRADEALLOW", "Trade allowed", "%s opens its markets to us.", Values::Text, "Go there"},
    {"OWNTRADEREFUSAL", "Trade barred", "we bar the trade of %s.", Values::Text, "Go there"},
    {"OWNTRADEALLOW", "Trade opened", "we open our markets to %s.", Values::Text, "Go there"},
    {"COTMOVE", "Centre of trade moves", "the centre of trade moves to %s.", Values::Text,
     "Go there"},
    {"NEWCOT", "A new centre of trade", "a centre of trade rises in %s.", Values::Text, "Go there"},
    {"MONOPOLY", "Monopoly", "we hold the monopoly in %s.", Values::Text, "Go there"},
    // Posted with the country's name, then its name and the centre of
    // trade's province.
    {"MONOPOLYOTHER", "A rival's monopoly", "%s holds the monopoly of the trade in %s.",
     Values::Text, "Go there", nullptr, kSameName},
    {"BANKRUPTOTHER", "A rival is bankrupt", "%s cannot pay its debts.", Values::Text, "More"},
    {"STABINCREASEOTHER", "A rival grows calm", "%s grows calmer.", Values::Text, "Go there"},
    {"DECLWAR", "Declaration of war", "%s has declared war on us.", Values::Text, "Go there"},
    {"PEACEPROP", "Peace offered", "%s offers peace.", Values::Text, "More"},
    {"PEACEACCEPT", "Peace accepted", "we are at peace with %s.", Values::Text, "Go there"},
    {"PEACEREJECT", "Peace rejected", "%s rejects our peace.", Values::Text, "Go there"},
    {"LOANSPROP", "A loan is asked", "%s asks us for a loan.", Values::Text, "More"},
    // Posted with the borrower's name, then the amount: the log line takes
    // the amount alone.
    {"LOANSREPAY", "A loan repaid", "%s has repaid its loan of %s.", Values::Text, "More",
     "A loan repaid: a loan of %s is repaid."},
    {"LOANSNOREPAY", "A loan unpaid", "%s has not repaid its loan of %s.", Values::Text, "More",
     "A loan unpaid: a loan of %s is not repaid."},
    {"GIFTREC", "A gift", "%s sends us a gift.", Values::Text, "More"},
    {"GIFTTOOTHER", "A gift abroad", "%s received a gift.", Values::Text, "More"},
    // Told to the lender, with the name of the country it offered the loan.
    {"LOANSACCEPT", "Our loan taken", "%s takes the loan we offered.", Values::Text, "More"},
    {"LOANSREJECT", "Our loan declined", "%s declines the loan we offered.", Values::Text, "More"},
    {"ROYMARPROP", "A royal marriage offered", "%s offers a royal marriage.", Values::Text, "More"},
    {"ROYMARACCEPT", "Royal marriage", "%s accepts the royal marriage.", Values::Text, "Go there"},
    {"MOYMARREJECT", "Royal marriage refused", "%s refuses the royal marriage.", Values::Text,
     "Go there"},
    {"MILALLPROP", "An alliance offered", "%s offers an alliance.", Values::Text, "More"},
    {"MILALLACCEPT", "Alliance accepted", "%s joins us in alliance.", Values::Text, "More"},
    {"MILALLREJECT", "Alliance refused", "%s refuses our alliance.", Values::Text, "More"},
    {"MILALLINVPROP", "An invitation", "%s invites us into its alliance.", Values::Text, "More"},
    {"MILALLINVACCEPT", "Invitation accepted", "%s accepts our invitation.", Values::Text,
     "Go there"},
    {"MILALLINVREJECT", "Invitation refused", "%s refuses our invitation.", Values::Text, "More"},
    {"MILALLJOINPROP", "A request to join", "%s asks to join our alliance.", Values::Text, "More"},
    {"MILALLBAN", "Expelled", "%s has expelled us from its alliance.", Values::Text, "More"},
    {"CALLALLIES", "A call to arms", "%s calls us to arms.", Values::Text, "More"},
    {"MILALLHONORWISH", "An ally asks", "%s asks us to honour our alliance.", Values::Text, "More"},
    {"WPINVITPROP", "A white peace offered", "%s offers a white peace.", Values::Text, "More"},
    {"WPINVITACCEPT", "White peace accepted", "%s accepts a white peace.", Values::Text, "More"},
    {"WPINVITREJECT", "White peace refused", "%s refuses a white peace.", Values::Text, "More"},
    {"VASALLACCEPT", "A vassal", "%s becomes our vassal.", Values::Text, "Go there"},
    {"VASALLREJECT", "Vassalage refused", "%s refuses to become our vassal.", Values::Text,
     "Go there"},
    {"ANNEXACCEPT", "Annexation", "%s is annexed.", Values::Text, "Go there"},
    {"ANNEXREJECT", "Annexation refused", "%s will not be annexed.", Values::Text, "Go there"},
    {"MILALLEXPIRY", "An alliance ends", "our alliance with %s has ended.", Values::Text, "More"},
    {"DYNALLEXPIRY", "A marriage ends", "our royal ties with %s have ended.", Values::Text, "More"},
    {"DECLWAROTHERALLY", "War on an ally", "%s is at war with an ally.", Values::Text, "More"},
    {"PEACEACCEPTOTHERALLY", "An ally's peace", "%s has made peace.", Values::Text, "More"},
    {"ANNEXACCEPTOTHER", "Annexed abroad", "%s was annexed.", Values::Text, "Go there"},
    {"VASALLACCEPTOTHER", "A vassal abroad", "%s became a vassal.", Values::Text, "Go there"},
    {"MILLALLJOINREJECTOTHER", "A request refused", "%s was refused.", Values::Text, "More"},
    {"MILALLLEAVE", "An ally leaves", "%s leaves the alliance.", Values::Text, "More"},
    {"MILLALLINVACCEPTOTHER", "An alliance grows", "%s joins an alliance.", Values::Text,
     "Go there"},
    {"MILALLJOINACCEPTOTHER", "An alliance joined", "%s was taken in.", Values::Text, "Go there"},
    {"MILALLBANOTHER", "An expulsion", "%s was expelled.", Values::Text, "Go there"},
    {"MILLALLINVDECLINEOTHER", "An invitation declined", "%s declined.", Values::Text, "Go there"},
    {"MILALLDISHONOROTHER", "A broken word", "%s broke its word to its allies.", Values::Text,
     "Go there"},
    {"ROYMARACCEPTOTHER", "A royal wedding abroad", "%s celebrates a royal wedding.", Values::Text,
     "Go there"},
    // Posted with the attacker's name, then the words of the declaration:
    // "MESS_WARDECLARED" with the attacker's and the defender's names, or
    // to the declaring player "MESS_WEDECLAREDWAR" with the defender's.
    {"DECLWAROTHER", "War declared", "%s", Values::Text, "Go there", nullptr, kSameName},
    // Posted with the receiving country's name, then its, the offering
    // country's and the terms'; to every player but the one whose offer
    // was accepted, the one who accepted it among them.
    {"PEACEACCEPTOTHER", "Peace made", "%s has made peace with %s. %s", Values::Text, "Go there",
     nullptr, "%s lays down its arms: "},
    // Posted with the new ally's name, then the side it joins and the side
    // it fights, each without it: the log line cannot name it.
    {"JOINWAROTHER", "A war widens", "a new ally stands with %s against %s.", Values::Text,
     "Go there", nullptr, "%s joins the war: "},
    {"SHAREEXPLORE", "Maps offered", "%s offers to share its maps.", Values::Text, "More"},
    {"MILALLDISHONOR", "An ally broke its word", "%s failed us.", Values::Text, "More"},
    {"WEMILALLDISHONOR", "We broke our word", "we failed %s.", Values::Text, "More"},
    // Posted as a marriage broken is (below).
    {"MILALLBREAK", "An alliance broken", "%s has left its alliance with %s.", Values::Text, "More",
     nullptr, kSameName},
    // Posted with the name of the country that broke them, then its name
    // and the list of the countries it was joined to.
    {"ROYMARBREAK", "Royal ties broken", "%s has broken its royal ties with %s.", Values::Text,
     "More", nullptr, kSameName},
    {"VASALLBREAK", "A vassal breaks free", "%s breaks its vassalage.", Values::Text, "More"},
    {"DECLSHAREXPLO", "Maps withheld", "%s will not share its maps.", Values::Text, "More"},
    {"ACCPSHAREXPLO", "Maps shared", "%s shares its maps with us.", Values::Text, "More"},
    {"RELCHANGE", "Relations change", "our relations with %s have changed.", Values::Text, "More"},
    {"WHITEPEACEUS", "White peace", "we made a white peace with %s.", Values::Text, "More"},
    {"WHITEPEACEOTHER", "White peace abroad", "%s made a white peace.", Values::Text, "More"},
    {"NEWNATION", "A new nation", "%s rises as a nation of its own.", Values::Text, "More"},
    {"EMPEROR", "A new emperor", "%s is crowned emperor.", Values::Text, "More"},
    {"BROKENUS", "The realm breaks", "%s is broken by its wars.", Values::Text, "More"},
    {"BROKENOTHER", "A realm breaks", "%s is broken by its wars.", Values::Text, "More"},
    {"CWARUS", "Civil war", "civil war tears at the realm.", Values::None, "More"},
    {"CWAROTHER", "Civil war abroad", "civil war tears at %s.", Values::Text, "More"},
    {"LEADERDIES", "A leader dies", "%s has died.", Values::Text, "More"},
    // The leader's name, then the province's.
    {"LEADERNEW", "A new leader", "%s takes command in %s.", Values::Text, "Go there",
     "A new leader takes command in %s."},
    // Posted with the province's name, then the province's and the
    // occupier's.
    {"PROVOWNOCC", "A province occupied", "%s has been occupied by %s.", Values::Text, "Go there",
     nullptr, "%s is no longer ours: "},
    // A lost battle is posted with the place, then the winner (the log line
    // takes the winner alone); a won one with the loser twice.
    {"LBLOSS", "A battle lost", "we lost the battle at %s to %s.", Values::Text, "Go there",
     "A battle lost: %s beat our army."},
    {"LBWIN", "A battle won", "we beat %s in battle.", Values::Text, "Go there"},
    {"NBLOSS", "A sea battle lost", "our fleet was beaten at %s by %s.", Values::Text, "Go there",
     "A sea battle lost: %s beat our fleet."},
    {"NBWIN", "A sea battle won", "our fleet beat %s at sea.", Values::Text, "Go there"},
    {"SBWIN", "A siege won", "%s has surrendered to us.", Values::Text, "Go there"},
    {"LIBPROV", "A province freed", "%s is ours again.", Values::Text, "Go there"},
    // Posted with the province's name, then the name of the realm that
    // holds it (ours): the log line names the realm alone.
    {"REVOLT", "Revolt", "the people of %s take up arms against %s.", Values::Text, "Go there",
     "Revolt: rebels take up arms against %s."},
    {"PIRATES", "Pirates", "pirates raid the coast of %s.", Values::Text, "Go there"},
    {"NATIVES", "Natives", "the natives of %s rise.", Values::Text, "Go there"},
    {"NATIVESKILL", "Settlers killed", "the natives of %s killed our settlers.", Values::Text,
     "Go there"},
    {"COLONYDIE", "A colony lost", "the colony in %s has died out.", Values::Text, "Go there"},
    // The post's owner, then the province's controller.
    {"TPOSTBURN", "A trading post burnt", "the trading post of %s was burnt by %s.", Values::Text,
     "Go there", "A trading post burnt by %s."},
    {"LIBPROVOTHERALLY", "An ally's province freed", "%s is freed.", Values::Text, "Go there"},
    {"REVOLTOTHER", "Revolt abroad", "%s is in revolt.", Values::Text, "Go there"},
    {"SBWINOTHER", "A siege abroad", "%s has fallen.", Values::Text, "Go there"},
    {"LBWINOTHER", "A battle abroad", "%s won a battle.", Values::Text, "Go there"},
    {"ARMYDESTROY", "An army destroyed", "our army in %s is no more.", Values::Text, "Go there"},
    {"NAVYDESTROY", "A fleet destroyed", "our fleet at %s is no more.", Values::Text, "Go there"},
    // A unit's arrival is posted with the unit's name, then the place: the
    // box names both, the log the place.
    {"ARMYARRIVE", "An army arrives", "%s has reached %s.", Values::Text, "Go there",
     "An army arrives: our army has reached %s."},
    {"FLEETARRIVE", "A fleet arrives", "%s has reached %s.", Values::Text, "Go there",
     "A fleet arrives: our fleet has reached %s."},
    {"WESNCOM", "Our fleet engages", "our fleet engages the enemy at %s.", Values::Text,
     "Go there"},
    // The enemy's attack is posted with the enemy twice, then the place;
    // its log line takes the place first.
    {"THEYSNCOM", "A fleet attacks us", "%s attacks our fleet.", Values::Text, "Go there",
     "A fleet attacks us: at %s, %s attacks our fleet."},
    {"WESLCOM", "Our army engages", "our army engages the enemy at %s.", Values::Text, "Go there"},
    {"THEYSLCOM", "An army attacks us", "%s attacks our army.", Values::Text, "Go there",
     "An army attacks us: at %s, %s attacks our army."},
    {"WESSIEGE", "We lay siege", "our army besieges %s.", Values::Text, "Go there"},
    // A siege of ours is posted with the enemy twice, then the place.
    {"THEYSSIEGE", "We are besieged", "%s is at our gates: the army of %s besieges %s.",
     Values::Text, "Go there", "We are besieged: %s besieges %s."},
    // Posted with the country's name, then the name of its new faith and
    // what that faith is to ours (OTHERFRIEND ...): the log line cannot
    // name the country.
    {"OTHERRELIGION", "A change of faith abroad", "%s has turned to the %s faith. %s", Values::Text,
     "More", "A change of faith abroad: a realm has turned to the %s faith. %s"},
    // Posted with the name of the faith the realm leaves, then the one it
    // takes.
    {"WERELIGION", "A change of faith", "the realm has turned from the %s faith to the %s faith.",
     Values::Text, "More", "A change of faith: the realm has turned to the %s faith."},
    {"COLNEWSUCCESS", "A colony founded", "our colonists settled in %s.", Values::Text, "Go there"},
    {"COLEXPANDSUCCESS", "A colony grows", "our colony in %s grows.", Values::Text, "Go there"},
    {"COLFAIL", "Colonists lost", "our colonists in %s have failed.", Values::Text, "Go there"},
    {"COLFAILBUSY", "Colonists turned back", "%s already has settlers on the way.", Values::Text,
     "Go there"},
    {"TPNEWSUCCESS", "A trading post", "our trading post stands in %s.", Values::Text, "Go there"},
    {"TPEXPANDSUCCESS", "A trading post grows", "our trading post in %s grows.", Values::Text,
     "Go there"},
    {"TPFAIL", "Traders lost", "our traders in %s have failed.", Values::Text, "Go there"},
    {"TPFAILEST", "No trading post", "%s has no room for a trading post.", Values::Text,
     "Go there"},
    {"TPFAILBUSY", "Traders turned back", "%s already has traders on the way.", Values::Text,
     "Go there"},
    {"EXPLORE", "Lands explored", "our explorers mapped %s.", Values::Text, "Go there"},
    {"EXPLOREOTHER", "Explorers abroad", "%s explores new lands.", Values::Text, "Go there"},
    // Posted with the name of the realm's new rank.
    {"PROMOTED", "Rank risen", "our realm rises in rank and is now counted %s.", Values::Text,
     "More"},
    {"DEMOTED", "Rank fallen", "our realm falls in rank and is now counted %s.", Values::Text,
     "More"},
    // Posted with the country's name, then the feat's and the points it
    // brings.
    {"EXPLORESPEC", "A great discovery", "%s, and our victory points rise by %s.", Values::Text,
     "Go there", nullptr, "%s has made a great discovery: "},
    // Told to the country that took the maps.
    {"EXPLORESTEAL", "Maps stolen", "our spies copied the maps of %s.", Values::Text, "More"},
    // Our realm learns of a country it had not met: its capital comes onto
    // our maps.
    {"NEWCOUNTRY", "A realm discovered",
     "we have made contact with %s, and its capital now "
     "stands on our maps.",
     Values::Text, "Go there"},
};
static_assert(sizeof(kNotices) / sizeof(kNotices[0]) == 151);

// Texts of the keys formed from the notices' stems.
const bool g_noticeTextsRegistered = [] {
    for (const Notice& notice : kNotices) {
        const std::string stem = notice.stem;
        const std::string title = notice.title;
        const std::string sentence = notice.sentence;
        // The log line takes the values after the name: its first value
        // stands where the box's sentence has the name.
        const std::string log = notice.log                      ? std::string(notice.log)
                                : notice.values == Values::None ? title + "."
                                                                : title + ": " + sentence;
        demo::DemoText((stem + "_LOG").c_str(), log.c_str());
        demo::DemoText((stem + "_HEADER").c_str(), title.c_str());
        // The box's title and headline have the room of one line each (the
        // panel grows with its body only), and the highest form of address
        // takes two in the headline's large letters: the headline stays
        // empty, and the sentence stands in the body under the title.
        demo::DemoText((stem + "_1").c_str(), "");
        demo::DemoText((stem + "_2").c_str(),
                       ("%t, " + std::string(notice.boxLead) + sentence).c_str());
        // An empty third line ends the box's text.
        demo::DemoText((stem + "_3").c_str(), "");
        demo::DemoText((stem + "_BTN1").c_str(), "OK");
        demo::DemoText((stem + "_BTN2").c_str(), notice.secondButton);
        demo::DemoText((stem + "_SETUP").c_str(), title.c_str());
    }
    return true;
}();

const demo::DemoText kNoticeTexts[] = {
    // The forms of address by rank, lowest first.
    {"MESS_MASTERCALL1", "My lord"},
    {"MESS_MASTERCALL2", "My noble lord"},
    {"MESS_MASTERCALL3", "Your Grace"},
    {"MESS_MASTERCALL4", "Your Highness"},
    {"MESS_MASTERCALL5", "Your Majesty"},
    {"MESS_MASTERCALL6", "Your Imperial Majesty"},
    // The words of a declaration of war, with the attacker's name, as the
    // declared-upon player's notice shows them.
    {"MESS_BADWORDS1", "the faithless court of %s"},
    {"MESS_BADWORDS2", "the scheming crown of %s"},
    {"MESS_BADWORDS3", "the grasping house of %s"},
    {"MESS_BADWORDS4", "the treacherous throne of %s"},
    // The words of a declaration as the other players' notice shows them:
    // the attacker's and the defender's names; the declaring player's own
    // with the defender's.
    {"MESS_WARDECLARED", "%s has declared war on %s."},
    {"MESS_WEDECLAREDWAR", "we have declared war on %s."},
    // The chronicle lines of the monarchs, by monarch number.
    {"MONARCH1", "Raised at a frontier court, the ruler learned early to count soldiers and "
                 "sheep alike."},
    {"MONARCH2", "A patient ruler, fond of long councils and short wars."},
    {"MONARCH3", "The chroniclers praise the ruler's roads and curse the ruler's taxes."},
    {"MONARCH4", "A builder of harbours, who kept a ship's model on every table."},
    {"MONARCH5", "Remembered for a fair hand at the assizes and a heavy one at war."},
    {"MONARCH6", "A scholar on the throne, who wrote letters to every court of the north."},
    {"MONARCH7", "Crowned young, the ruler outlived every regent set over the realm."},
    {"MONARCH8", "A restless ruler who never spent two winters in the same castle."},
    // The buttons of the panels.
    {"HISTORY", "History"},
    {"DETAILS", "Details"},
    {"GOTO", "Goto"},
    // The message settings.
    {"DEFAULT", "Default"},
    {"MESSAGE_HEADER", "Message settings"},
    {"MESSAGE_HEADER_PROPERTIES", "Message properties"},
    {"DO_NOT_DISPLAY", "Do not display"},
    {"DISPLAY_IN_LOG", "Display in the log"},
    {"DISPLAY_TAB", "Display as a tab"},
    {"DISPLAY_IN_BOX", "Display as a box"},
    {"DISPLAY_PAUSE", "Display as a box and pause"},
    {"HEADER_MISSIONS_AND_MONARCHS", "Missions and monarchs"},
    {"HEADER_ECONOMICAL", "Economy"},
    {"HEADER_DIPLOMATIC", "Diplomacy"},
    {"HEADER_BATTLES_AND_MILITARY", "Battles and the military"},
    {"HEADER_COLONIZATION_AND_EXPLORATION", "Colonisation and exploration"},
    // The event page.
    {"EVENTWINDOW_CLOSE", "Close"},
    {"EVENTWINDOW_GOTO", "Go there"},
    // The pause.
    {"PAUSE", "Game paused"},
    {"NOPAUSE", "Pause not available"},
    {"PAUSEREMOVAL", "The pause ends in %d"},
    {"PAUSETIMEOUT", "The game pauses in %d"},
    {"PAUSE_AVAILABLE", "Pause Available"},
    // What a realm's new faith is to ours.
    {"OTHERFRIEND", "It shares our faith now."},
    {"OTHERHERETIC", "It has left our faith."},
    {"OTHERNEUTRAL", "Neither faith is ours."},
    // A pause ends with the player who made it.
    {"PAUSE_PLAYER_LEFT", "%s has left the game: the pause is over."},
    {"SHORTCUT_PAUSE_BREAK", "Shortcut Pause/Break"},
};

// Pictures ------------------------------------------------------------------

struct Canvas {
    Canvas(int32_t w, int32_t h, Rgb fill = kKey)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    void Set(int32_t x, int32_t y, Rgb colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = colour;
    }
    void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                Set(x, y, colour);
    }
    void Frame(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour) {
        FillRect(left, top, right, top + 1, colour);
        FillRect(left, bottom - 1, right, bottom, colour);
        FillRect(left, top, left + 1, bottom, colour);
        FillRect(right - 1, top, right, bottom, colour);
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

Rgb Shade(Rgb base, int32_t state) {
    const auto scale = [](uint8_t c, int32_t num, int32_t den) {
        return static_cast<uint8_t>(std::min(255, c * num / den));
    };
    switch (state) {
    case 1:
        return {scale(base.r, 5, 4), scale(base.g, 5, 4), scale(base.b, 5, 4)};
    case 2:
        return {scale(base.r, 3, 4), scale(base.g, 3, 4), scale(base.b, 3, 4)};
    case 3: {
        const uint8_t grey = static_cast<uint8_t>((base.r + base.g + base.b) / 3);
        return {grey, grey, grey};
    }
    default:
        return base;
    }
}

// A filled triangle pointing left (-1), right (1), up (-2) or down (2) in
// the box: its point at the end the direction names.
void Arrow(Canvas& canvas, int32_t left, int32_t top, int32_t size, int32_t direction, Rgb colour) {
    const int32_t half = size / 2;
    for (int32_t i = 0; i < size; ++i)
        for (int32_t j = 0; j < size; ++j) {
            const int32_t along = direction > 0 ? size - 1 - i : i;
            const int32_t across = std::abs(j - half);
            if (across * 2 <= along) {
                if (direction == 1 || direction == -1)
                    canvas.Set(left + i, top + j, colour);
                else
                    canvas.Set(left + j, top + i, colour);
            }
        }
}

// Four frames (plain, over, down, disabled) of a bronze button with a glyph.
Canvas ButtonStrip(int32_t w, int32_t h, Rgb base, int32_t arrow) {
    Canvas strip(w * 4, h);
    for (int32_t state = 0; state < 4; ++state) {
        const int32_t left = state * w;
        strip.FillRect(left, 0, left + w, h, Shade(base, state));
        strip.Frame(left, 0, left + w, h, {50, 34, 14});
        if (arrow != 0) {
            const int32_t size = std::min(w, h) - 8;
            Arrow(strip, left + (w - size) / 2, (h - size) / 2, size, arrow, {250, 236, 190});
        }
    }
    return strip;
}

// The rolled scroll: a parchment roll with wooden ends, four frames.
Canvas ClosedScroll(int32_t w, int32_t h) {
    Canvas strip(w * 4, h);
    for (int32_t state = 0; state < 4; ++state) {
        const int32_t left = state * w;
        const Rgb paper = Shade({226, 206, 160}, state);
        strip.FillRect(left + 10, 6, left + w - 10, h - 6, paper);
        for (int32_t y = 10; y < h - 10; y += 6)
            strip.FillRect(left + 14, y, left + w - 14, y + 1, Shade({196, 170, 120}, state));
        strip.FillRect(left, 0, left + 12, h, Shade({120, 76, 36}, state));
        strip.FillRect(left + w - 12, 0, left + w, h, Shade({120, 76, 36}, state));
    }
    return strip;
}

bool WriteNoticePictures(const std::filesystem::path& game) {
    const std::filesystem::path interface = game / "gfx" / "interface";
    const std::filesystem::path settings = game / "gfx" / "settings";
    bool ok = true;
    // The message log's tab: an arrow down (hide) over a dark bronze body.
    ok = demo::WriteFile(interface / "Message_Ena_Disa.bmp",
                         ButtonStrip(24, 14, {150, 112, 50}, 2).Bmp()) &&
         ok;
    ok = demo::WriteFile(interface / "btn_eventpage_right.bmp",
                         ButtonStrip(22, 22, {150, 112, 50}, 1).Bmp()) &&
         ok;
    ok = demo::WriteFile(interface / "btn_eventpage_left.bmp",
                         ButtonStrip(22, 22, {150, 112, 50}, -1).Bmp()) &&
         ok;
    ok = demo::WriteFile(interface / "btn_scroll.bmp", ClosedScroll(276, 60).Bmp()) && ok;

    // The event page: a dark wooden board with a framed field, see-through
    // in the middle where the open scroll shows.
    Canvas board(360, 330, {70, 44, 22});
    board.Frame(0, 0, 360, 330, {30, 18, 8});
    board.Frame(4, 4, 356, 326, {150, 112, 50});
    board.FillRect(60, 60, 300, 282, kKey);
    ok = demo::WriteFile(interface / "bgbox_event.bmp", board.Bmp()) && ok;
    Canvas scroll(360, 330, kKey);
    scroll.FillRect(60, 60, 300, 282, {232, 214, 170});
    for (int32_t y = 64; y < 278; y += 2)
        scroll.FillRect(60, y, 300, y + 1, {226, 206, 160});
    scroll.FillRect(60, 60, 300, 64, {120, 76, 36});
    scroll.FillRect(60, 278, 300, 282, {120, 76, 36});
    ok = demo::WriteFile(interface / "scroll_open.bmp", scroll.Bmp()) && ok;
    Canvas pageBox(28, 22, {232, 214, 170});
    pageBox.Frame(0, 0, 28, 22, {120, 76, 36});
    ok = demo::WriteFile(interface / "box_pagenumber.bmp", pageBox.Bmp()) && ok;

    // The settings icons: a quill line (log), a framed box (box) and a box
    // with a bar (pause); and the list's background.
    Canvas log(14, 14);
    log.FillRect(2, 6, 12, 8, {230, 200, 120});
    ok = demo::WriteFile(settings / "msg_setting_log.bmp", log.Bmp()) && ok;
    Canvas box(14, 14);
    box.Frame(1, 1, 13, 13, {230, 200, 120});
    box.FillRect(3, 3, 11, 5, {230, 200, 120});
    ok = demo::WriteFile(settings / "msg_setting_box.bmp", box.Bmp()) && ok;
    Canvas pause(14, 14);
    pause.Frame(1, 1, 13, 13, {230, 200, 120});
    pause.FillRect(4, 4, 6, 11, {220, 70, 50});
    pause.FillRect(8, 4, 10, 11, {220, 70, 50});
    ok = demo::WriteFile(settings / "msg_setting_pause.bmp", pause.Bmp()) && ok;
    // It frames the list (254 x 254, 8 pixels in from its left and 12 from
    // its top) with the scrollbar at its right and the arrows above and
    // below it.
    Canvas list(280, 280, {40, 30, 20});
    list.Frame(0, 0, 280, 280, {150, 112, 50});
    ok = demo::WriteFile(settings / "bg_settings_listbox.bmp", list.Bmp()) && ok;
    return ok;
}

const demo::DemoWriter kNoticePictureWriter("gfx/interface/notices", &WriteNoticePictures);

} // namespace
