// The console's cheat words: switches of the whole game, gifts to the
// country played here and the game's event flags. Each prints its line and
// an empty one; a word that needs the player's country does nothing without
// one but say so.
#include <span>
#include <string_view>

#include "ai/diplomacy/DiplomacyAgents.h"
#include "country/core/Country.h"
#include "dialogs/console/Console.h"
#include "gamescreen/MainScreen.h"
#include "military/server/GameServer.h"
#include "military/server/Natives.h"
#include "world/City.h"
#include "world/Discovery.h"
#include "world/GameSwitches.h"
#include "world/MapRender.h"
#include "world/Province.h"

namespace {

// Inclusive upper end of the province loop, which starts at 1.
constexpr int32_t kLastProvince = 1472;
constexpr uint32_t kCheatLedgerKind = 6;

// One on/off word: flag points at the global switch itself, so the table keeps no state of its
// own.
struct Toggle {
    const char* word;
    bool* flag;
    const char* on;
    const char* off;
};

// The switches of the whole game the words flip, in the words' order.
std::span<const Toggle> Toggles() {
    // Static, so the span handed back stays valid after the return. RunCheat and
    // TurnCheatSwitchesOff both walk this table, so a switch added here is covered by both.
    static const Toggle toggles[] = {
        {"moltreban", &g_totalControl, "[CHEAT ON] You have now total control!\n",
         "[CHEAT OFF] You have lost total control!\n"},
        {"quessaland", &g_noFogOfWar, "[CHEAT ON] The fog of war is now gone!\n",
         "[CHEAT OFF] A misty fog of war suddenly appears!\n"},
        {"fennowartilox", &g_noTroopLimits, "[CHEAT] No troop limits!\n",
         "[CHEAT OFF] Troop limits again!\n"},
        {"vombul", &g_nativesAsleep, "[CHEAT ON] The natives went to sleep!\n",
         "[CHEAT OFF] Somebody woke up the natives!\n"},
        {"quax", &g_rebelsDefeated, "[CHEAT ON] All rebels have been defeated!\n",
         "[CHEAT OFF] Rebels are hiding in the closet again!\n"},
        {"grevn", &g_aiNoWarPlans, "[CHEAT ON] The AI is a chicken and won't declare war!\n",
         "[CHEAT OFF] The AI gets courageous and may declare war again!\n"},
    };
    return toggles;
}

// A game event flag that the word flips (or only sets), with its two lines.
struct EventFlagWord {
    const char* word;
    uint32_t flag;
    // With this set the word raises the flag each time and never clears it, which is why such a
    // row can carry the same text twice.
    bool onlySets;
    const char* on;
    const char* off;
};

const EventFlagWord kEventFlagWords[] = {
    {"windax", 1, false, "[CHEAT] The Reformation has been invented!\n",
     "[CHEAT] Everybody forgot about the Reformation!\n"},
    {"ferlap", 5, true, "[CHEAT] Japan is now closed!\n", "[CHEAT] Japan is now closed!\n"},
    {"bosky", 3, false, "[CHEAT] The church council has taken place!\n",
     "[CHEAT] Everybody forgot about the church council!\n"},
    {"murtol", 2, false, "[CHEAT] The second reformer has arrived!\n",
     "[CHEAT] Everybody forgot about the second reformer!\n"},
    {"quimberlost", 0, false, "[CHEAT] The demarcation treaty has been signed!\n",
     "[CHEAT] The demarcation treaty has been unsigned!\n"},
};

// The word's gift to the country; false when the word is no gift.
bool Give(std::string_view word, CCountry& country, const char*& line) {
    // line is set in the branches that match and left alone otherwise, so a caller may print it
    // only on true. A word must also stand in IsGift's list, or RunCheat turns it away before
    // coming here.
    if (word == "plivernak") {
        country.BookLedgerEntry(kCheatLedgerKind, 50000.0f);
        line = "[CHEAT] Yeah, gimme those $50000!\n";
    } else if (word == "galbotrimeska") {
        country.AddToCappedReserve(1000.0f);
        line = "[CHEAT] Yeah, gimme those cannonfodder!\n";
    } else if (word == "drimmelout") {
        country.SendGetColonist(10);
        line = "[CHEAT] 10 new colonists at your service!\n";
    } else if (word == "fessik") {
        country.SendGetMerchant(10);
        line = "[CHEAT] 10 new merchants report for duty!\n";
    } else if (word == "lopuv") {
        country.AdvanceNavalTech(100);
        line = "[CHEAT] Your NavalTech is increased!\n";
    } else if (word == "nimbrale") {
        country.AdvanceLandTech(100);
        line = "[CHEAT] Your LandTech is increased!\n";
    } else if (word == "kestul") {
        country.SetStability(3);
        line = "[CHEAT] Perfect stability!\n";
    } else if (word == "yarbesto") {
        country.AdvanceInfraTech(100);
        line = "[CHEAT] Your production efficieny is improved!\n";
    } else if (word == "pomix") {
        // Needs both a capital province and a city in it; the test keeps the next line from
        // calling through null.
        if (CProvince* capital = country.GetCapital(); capital && capital->GetCity())
            capital->GetCity()->SetPopulation(capital->GetCity()->GetPopulation() + 10000.0f);
        line = "[CHEAT] Our Capital have gotten 10000 more souls!\n";
    } else if (word == "treb") {
        country.AdvanceTradeTech(100);
        line = "[CHEAT] Your trade efficieny is improved!\n";
    } else if (word == "sulmoga") {
        country.AddDiplomats(10.0f);
        line = "[CHEAT] You gained 10 diplomats!\n";
    } else if (word == "wetmarko") {
        // The country's banner field is the memory of this switch: 0 means off, so the word turns
        // god mode on, and another value turns it off.
        const bool on = country.m_alternativeBanner == 0;
        country.SendGodMode(on ? 1 : 0);
        // The banner has changed with the message: the sidebar's shield too.
        if (g_mainScreen && g_mainScreen->GetNumber() == country.GetNumber())
            g_mainScreen->RefreshCountryShield();
        line = on ? "[CHEAT ON] You are now playing like a god!\n"
                  : "[CHEAT OFF] Playing like everybody else...\n";
    } else if (word == "haspidor") {
        // Provinces 1 to 1472 are both revealed and discovered for this country's number.
        const uint32_t number = static_cast<uint32_t>(country.GetNumber());
        for (int32_t province = 1; province <= kLastProvince; ++province) {
            RevealProvince(number, province);
            DiscoverProvince(number, province);
        }
        line = "[CHEAT] You open your eyes and discover a whole world!\n";
    } else {
        return false;
    }
    return true;
}

// Repeats the words of Give so that RunCheat can recognise a gift before it has a country to give
// it to. A word listed here but absent from Give would be answered with the no-country line.
bool IsGift(std::string_view word) {
    for (const char* gift :
         {"plivernak", "galbotrimeska", "drimmelout", "fessik", "lopuv", "nimbrale", "kestul",
          "yarbesto", "pomix", "treb", "sulmoga", "wetmarko", "haspidor"})
        if (word == gift)
            return true;
    return false;
}

} // namespace

// Works quietly: no line is printed and no map redraw is asked for, and the event flags and a
// country's own god mode stay as they are.
void TurnCheatSwitchesOff() {
    for (const Toggle& toggle : Toggles())
        *toggle.flag = false;
}

// Tries the switches, then the event flags, then the gifts, and answers false when the word is in
// none of them so that Execute can report it unknown. A recognised word answers true even when it
// could do nothing.
bool CConsole::RunCheat(const std::string& word, uint32_t country) {
    for (const Toggle& toggle : Toggles()) {
        if (word != toggle.word)
            continue;
        *toggle.flag = !*toggle.flag;
        // Comes after the flip, so the new shading and the redraw work from the new value of the
        // switch.
        if (toggle.flag == &g_noFogOfWar) {
            CCountry::RequestShadingUpdateForAll();
            RedrawWholeMap();
        }
        // Read after the flip, so the line tells the new state.
        Print("%s", *toggle.flag ? toggle.on : toggle.off);
        Print("\n");
        return true;
    }
    for (const EventFlagWord& each : kEventFlagWords) {
        if (word != each.word)
            continue;
        // The flags live in the game server, so without one there is nothing to read or set.
        if (!g_gameServer) {
            Print("%%700 No game is running\n");
        } else {
            // Flips from the flag's present value: 0 gives set, anything else gives clear. A word
            // that only sets skips the reading, so ferlap sends 1 however often it is typed.
            const bool set = each.onlySets || g_gameServer->GetEventFlag(each.flag) == 0;
            SendSetEventFlag(each.flag, set ? 1 : 0);
            // Picks the line from the flag as the server now holds it, not from what was asked
            // for.
            Print("%s", g_gameServer->GetEventFlag(each.flag) ? each.on : each.off);
        }
        Print("\n");
        return true;
    }
    if (!IsGift(word))
        return false;
    // ConsoleLocalCountry answers 0 for no country, so 0 becomes null here, as does a number past
    // the table.
    CCountry* target = country > 0 && country < g_countries.size() ? g_countries[country] : nullptr;
    const char* line = nullptr;
    // The target is tested first, since Give takes a reference; line is filled whenever Give
    // answers true.
    if (!target || !Give(word, *target, line))
        Print("%%700 No country of yours\n");
    else
        Print("%s", line);
    Print("\n");
    return true;
}
