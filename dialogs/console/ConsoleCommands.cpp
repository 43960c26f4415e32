// The console's commands. Each reads the words of the line the way its
// usage shows them; the number of words read decides between running the
// command and printing its usage. Unless said otherwise a command ends with
// an empty line.
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ai/AIAgent.h"
#include "ai/AICountry.h"
#include "ai/king/King.h"
#include "ai/king/ResourceBroker.h"
#include "ai/military/MilitaryMinister.h"
#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "dialogs/console/Console.h"
#include "dialogs/frame/GameMenu.h"
#include "engine/CriticalError.h"
#include "engine/File.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "military/server/RandomEvents.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

constexpr int32_t kHighestLanguage = 9;
constexpr int32_t kHighestGroup = 9;
constexpr int32_t kLastProvince = 1472;
// Selects money in both the king's holder lists and his request queues.
constexpr uint32_t kMoneyCategory = 0;

// The words of a line read by a pattern of "s" (a word) and "d" (a number):
// as many as match from the front, as the C library's scanner counts them.
struct Scan {
    // Stops at the first word that is missing or does not fit, leaving count at the number
    // matched. "addplayer 3 ENG" read by "sds" gives count 3, words {addplayer, ENG} and numbers
    // {3}: the two lists are indexed apart, so the tag is words[1], not words[2].
    Scan(const std::string& line, std::string_view pattern) {
        std::istringstream in(line);
        std::string word;
        for (const char kind : pattern) {
            if (!(in >> word))
                return;
            if (kind == 'd') {
                // strtol reports overflow through errno and does not clear it on success, so an
                // old ERANGE would reject a good number.
                errno = 0;
                char* end = nullptr;
                const long value = std::strtol(word.c_str(), &end, 10);
                // No digits at all, or a value outside 32 bits, ends the match. Digits followed by
                // other characters pass: 12abc counts as 12.
                if (end == word.c_str() || errno == ERANGE || value < INT32_MIN ||
                    value > INT32_MAX)
                    return;
                numbers.push_back(static_cast<int32_t>(value));
            } else {
                words.push_back(word);
            }
            // Reached after a word has fitted, so a count of n promises that the first n pattern
            // places have their values.
            ++count;
        }
    }
    int count = 0;
    std::vector<std::string> words;
    std::vector<int32_t> numbers;
};

// The rest of the line after its first count words, spaces between the
// words kept as typed.
std::string TextAfterWords(const std::string& line, int count) {
    // Each round steps over the blanks before a word and then the word itself. For "messgroup 3
    // see  you" and count 2, at goes to 9, then 11, and the text starts at 12 with its double
    // space intact. A line that ends too early gives an empty string.
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos)
            return {};
        at = line.find_first_of(" \t", at);
        if (at == std::string::npos)
            return {};
    }
    at = line.find_first_not_of(" \t", at);
    return at == std::string::npos ? std::string() : line.substr(at);
}

bool SessionActive() {
    // The null test comes first, so callers may ask before a session exists.
    return g_netSession && g_netSession->IsActive();
}

bool IsGroup(int32_t n) {
    return n >= 0 && n <= kHighestGroup;
}

// The network id of the session's player of the country; none when no
// player of the session plays it.
bool PlayerOfCountry(int32_t country, uint32_t& playerId) {
    // Uses the session without a null test, so SessionActive must have answered true beforehand.
    // On false, playerId is left as the caller set it.
    for (uint32_t slot = 0; slot < kNetMaxSlots; ++slot) {
        const NetSlot& each = g_netSession->GetSlot(slot);
        if (each.present && each.playerId != 0 && each.country == country) {
            playerId = each.playerId;
            return true;
        }
    }
    return false;
}

CCountry* CountryAt(uint32_t number) {
    // Number 0 means no country and gives null, as does a number beyond the table.
    return number > 0 && number < g_countries.size() ? g_countries[number] : nullptr;
}

// The plans below the agent, depth first.
void CollectPlans(const CAIAgent& agent, std::vector<const CAIAgent*>& plans) {
    typename CLinkedList<CAIAgent>::CListPosition node = nullptr;
    agent.GetChildren().GetHeadPosition(node);
    for (; node; node = node->next) {
        // A removed entry can still be linked in the list; it is skipped together with the agents
        // below it.
        if (node->removed || !node->item)
            continue;
        // A plan is listed before the plans below it. Agents that are no plans are not listed, yet
        // the walk goes through them, so a plan under such an agent is still found.
        if (node->item->IsPlan())
            plans.push_back(node->item);
        CollectPlans(*node->item, plans);
    }
}

} // namespace

// Runs the command named by word and answers true, also when it ended in a usage line or a
// refusal; false means the word is no command, and Execute goes on to the cheats. country is the
// player's own number, 0 when there is none. Branches test the count of words first, since
// numbers[0] and words[1] exist only once the scan got that far.
bool CConsole::RunCommand(const std::string& line, const std::string& word, uint32_t country) {
    // In a multiplayer game event, revolt, info and dump fail their test and drop to the last
    // branch, so the console calls them unknown.
    const bool multiplayer = CScenario::IsMultiplayerGame();

    if (word == "language") {
        const Scan scan(line, "sd");
        if (scan.count == 2 && scan.numbers[0] >= 0 && scan.numbers[0] <= kHighestLanguage) {
            g_textDatabase.Load(scan.numbers[0]);
            Print("%s", g_textDatabase.GetText("LANGUAGE"));
        } else {
            Print("%%700usage :  %%770language num should be between 0 - %d\n", kHighestLanguage);
        }
    } else if (word == "creategroup") {
        // The name is a single word: in "creategroup north sea 2" the place of the number holds
        // "sea", the count stops at 2 and the usage is shown.
        const Scan scan(line, "ssd");
        if (scan.count != 3)
            Print("%%700Usage: %%770creategroup name 0-9\n");
        else if (!SessionActive())
            Print("%%700Not A Network Game\n");
        else if (!IsGroup(scan.numbers[0]))
            Print("%%700Usage: %%770creategroup name 0-9\n");
        else {
            g_netSession->CreateChatGroup(scan.words[1].c_str(),
                                          static_cast<uint32_t>(scan.numbers[0]));
            Print("%%077Group Created\n");
        }
    } else if (word == "closegroup") {
        const Scan scan(line, "sd");
        if (scan.count != 2)
            Print("%%700Usage: %%770closegroup 0-9\n");
        else if (!SessionActive())
            Print("%%700Not A Network Game\n");
        else if (!IsGroup(scan.numbers[0]))
            Print("%%700Usage: %%770closegroup 0-9\n");
        else {
            g_netSession->DestroyChatGroup(static_cast<uint32_t>(scan.numbers[0]));
            Print("%%077Group %%700Closed\n");
        }
    } else if (word == "messall") {
        // This scan just makes sure that some text follows; what is sent is cut from the line
        // itself.
        const Scan scan(line, "ss");
        if (scan.count != 2)
            Print("%%700Usage: %%770messall message\n");
        else if (!SessionActive())
            Print("%%700Not A Network Game\n");
        else {
            // The whole text after the command word goes, not its first word.
            // The sender is this machine's slot, as the chat lines name
            // their players by slot (the network's player id would name
            // another player).
            PostAndSendEventNow(std::make_unique<COVChatEvent>(
                TextAfterWords(line, 1), static_cast<uint32_t>(g_netSession->m_localSlot),
                g_broadcastId));
            Print("%%070 Message sent to all players\n");
        }
    } else if (word == "messgroup") {
        const Scan scan(line, "sds");
        if (scan.count == 2 || (scan.count == 3 && !SessionActive()))
            Print("%%700Not A Network Game\n");
        else if (scan.count != 3 || !IsGroup(scan.numbers[0]))
            Print("%%700Usage: %%770messgroup num mess\n");
        else {
            // The answer carries three cases: below 0 the group does not exist, at 0 it has no
            // player, above 0 the message went out.
            const int reached = g_netSession->SendGroupChat(TextAfterWords(line, 2).c_str(),
                                                            static_cast<uint32_t>(scan.numbers[0]));
            if (reached < 0)
                Print("%%700No group %%055#%d\n", scan.numbers[0]);
            else if (reached == 0)
                Print("%%700No player in group %%055#%d\n", scan.numbers[0]);
            else
                Print("%%070Message sent to all players in group %%055#%d\n", scan.numbers[0]);
        }
    } else if (word == "addplayer" || word == "removeplayer") {
        // Both words share the checks and part at the end, where the player is added or removed.
        const bool add = word == "addplayer";
        const Scan scan(line, "sds");
        // A group number out of range counts as wrong usage in a session; without a session the
        // next branch answers instead.
        if (scan.count != 3 || (SessionActive() && !IsGroup(scan.numbers[0]))) {
            Print(add ? "%%700Usage: %%770addplayer group COUNTRYTAG\n"
                      : "%%700Usage: %%770removeplayer group COUNTRYTAG\n");
        } else if (!SessionActive()) {
            Print("%%700Not A Network Game\n");
        } else {
            // The checks run in the order the later ones rely on: a tag must give a number above 0
            // before it can index the controller table, and controllers 0 and 1, the computer and
            // this machine, are turned away before the slots are searched.
            const int32_t target = FindCountryByTag(scan.words[1].c_str());
            uint32_t playerId = 0;
            if (target <= 0)
                Print("%%700 Wrong CountryTAG\n");
            else if (g_countryController[static_cast<size_t>(target)] <= 1)
                Print(add ? "%%700 Can't add ai or local player in group\n"
                          : "%%700 Can't remove ai or local player from group\n");
            else if (!PlayerOfCountry(target, playerId))
                Print("%%700 No player plays that country\n");
            else if (add) {
                g_netSession->AddPlayerToChatGroup(playerId,
                                                   static_cast<uint32_t>(scan.numbers[0]));
                Print("%%070player added to group %%055#%d\n", scan.numbers[0]);
            } else {
                g_netSession->RemovePlayerFromChatGroup(playerId,
                                                        static_cast<uint32_t>(scan.numbers[0]));
                Print("%%070player has been removed from group %%055#%d\n", scan.numbers[0]);
            }
        }
    } else if (word == "listplayers") {
        if (!SessionActive()) {
            Print("%%700Not A Network Game\n");
        } else {
            Print("%%070Name        %%077Tag       %%707Country");
            for (uint32_t slot = 0; slot < kNetMaxSlots; ++slot) {
                const NetSlot& each = g_netSession->GetSlot(slot);
                if (!each.present || each.playerId == 0)
                    continue;
                // A negative country would turn into a huge unsigned number, so anything not above
                // 0 is looked up as country 0.
                const uint32_t number = each.country > 0 ? static_cast<uint32_t>(each.country) : 0;
                Print("%%070%s        %%077%s       %%707%s",
                      ShownName(each.name.value_or("")).c_str(), GetCountryTag(number),
                      GetCountryDisplayName(number).c_str());
            }
            // Leaves early, so this listing has no empty line after it.
            return true;
        }
    } else if (word == "help") {
        // These texts carry single percent signs and are therefore printed through "%s"; used as a
        // format, each colour mark would need its percent sign doubled, as elsewhere in this
        // method.
        for (const char* text :
             {"%070     Help\n", "%070----------------\n", "%070creategroup %770name (0-9)\n",
              "%070closegroup %770(0-9)\n", "%070messall %770'text'\n",
              "%070messgroup %770'text'\n", "%070addplayer %770 Group(0-9) CountryTag\n",
              "%070removeplayer %770CountryTag\n", "%070listplayers\n", "%070load %770filename\n",
              "%070save %770filename\n", "%070----------------\n", "%070READY.\n"})
            Print("%s", text);
        // Help ends with its own READY line instead of the shared empty one.
        return true;
    } else if (word == "load" || word == "save") {
        const bool save = word == "save";
        const Scan scan(line, "ss");
        if (scan.count != 2) {
            Print(save ? "\n%%700Usage :  %%770save filename\n"
                       : "\n%%700Usage :  %%770load filename\n");
        } else if (!IsPlainSaveName(scan.words[1])) {
            // Only games in the scenario folder: no folders, no "..".
            Print("%%700 Not a game name: %s\n", scan.words[1].c_str());
        } else if (!g_scenario) {
            Print("%%700 No game is running\n");
        } else {
            // Games are saved among the saved games, never over a
            // scenario; a name is loaded from there first, else from the
            // scenarios.
            const std::string saved =
                std::string(CGameMenu::kSaveFolder) + "\\" + scan.words[1] + ".ovg";
            const std::string shipped = "scenarios\\" + scan.words[1] + ".ovg";
            // Saving takes the save folder whether or not the file exists yet. A load whose name
            // is in neither folder ends up with the scenario path, which the existence test below
            // then reports.
            const std::string file = save || FileExists(saved) ? saved : shipped;
            if (save) {
                if (!SaveRefusedOverOtherFile(file))
                    g_scenario->RequestNormalSave(file);
                else
                    Print("%%700 %s is no saved game: nothing was saved\n", file.c_str());
            } else if (LoadRefusedInNetworkGame(file)) {
                Print("%%700 %s\n", g_textDatabase.GetText("NETLOADREFUSED"));
            } else if (!FileExists(file)) {
                // The running game stays when the other cannot be opened or
                // does not pass its trial (CScenario::Reload).
                Print("%%700 Cannot open %s\n", file.c_str());
            } else {
                // The load is not done here: the name and the request are left on the scenario,
                // the name first so that the request never stands beside the old one.
                g_scenario->SetFileName(file);
                g_scenario->reloadRequested = 1;
            }
        }
    } else if (word == "goto") {
        // Nothing but the empty line.
    } else if (word == "event" && !multiplayer) {
        // Event numbers run from 1 to kEventNumbers inclusive, and the count test ahead of the
        // range test guarantees that numbers[0] exists. Without g_randomEvents the command ends in
        // just the empty line.
        const Scan scan(line, "sds");
        if (scan.count != 2 && scan.count != 3)
            Print("\n%%700Usage :  %%770event eid (cid)\n");
        else if (scan.numbers[0] < 1 ||
                 scan.numbers[0] > static_cast<int32_t>(CRandomEvents::kEventNumbers))
            Print("%%700 No event %d\n", scan.numbers[0]);
        else if (!CountryAt(country))
            Print("%%700 No country of yours\n");
        else if (g_randomEvents)
            g_randomEvents->Fire(country, static_cast<uint32_t>(scan.numbers[0]));
    } else if (word == "revolt" && !multiplayer) {
        // The country is checked first because the last step calls through it. The range test then
        // comes before the table lookup: 0, or a number above 1472, gets the same answer as a
        // province owned by another country.
        const Scan scan(line, "sd");
        if (!CountryAt(country)) {
            Print("%%700 No country of yours\n");
        } else if (scan.count == 2 && scan.numbers[0] >= 1 && scan.numbers[0] <= kLastProvince &&
                   g_provinces[static_cast<size_t>(scan.numbers[0])].GetOwnerNumber() ==
                       static_cast<int32_t>(country)) {
            CountryAt(country)->RaiseRevolt(scan.numbers[0]);
        } else {
            Print("%%700 Not a province of yours\n");
        }
    } else if (word == "info" && !multiplayer) {
        const Scan scan(line, "ss");
        // A missing tag gives 0 and thus no target, but the count is tested first below, so it
        // brings the usage line and not the unknown-country one.
        const int32_t number = scan.count == 2 ? FindCountryByTag(scan.words[1].c_str()) : 0;
        CCountry* target = number > 0 ? CountryAt(static_cast<uint32_t>(number)) : nullptr;
        if (scan.count != 2) {
            Print("\n%%700Usage :  %%770info cid\n");
        } else if (!target) {
            Print("%%700Unknown country!\n");
        } else {
            Print("%%777Country: %s\n",
                  GetCountryDisplayName(static_cast<uint32_t>(number)).c_str());
            // The cast cuts the fraction off, so 149.9 shows as 149 ducats.
            Print("%%777Treasury: %d ducats\n", static_cast<int32_t>(target->m_treasury));
            Print("%%777Est. Income: %d ducats/year\n",
                  static_cast<int32_t>(target->GetYearlyTaxIncome()));
            // The cast gives null for a country that is not a CAICountry, and king is then null
            // with it.
            auto* ai = dynamic_cast<CAICountry*>(target);
            CAIKing* king = ai ? ai->GetKing() : nullptr;
            // The king's figures need three things at once: this machine is the host, the country
            // has controller kind 0, and a king exists. Otherwise the report ends after the
            // income.
            if (IsHost() && g_countryController[static_cast<size_t>(number)] == 0 && king) {
                Print("%%777AI King: %d ducats\n", static_cast<int32_t>(king->GetMoney()));
                const CLinkedList<CAIAgent>& owners = king->GetHolders(kMoneyCategory);
                Print("%%777AI Money Owners: %d agents\n", static_cast<int32_t>(owners.GetCount()));
                typename CLinkedList<CAIAgent>::CListPosition node = nullptr;
                owners.GetHeadPosition(node);
                // shown rises for printed entries alone, so removed ones do not use up the two
                // places.
                for (int shown = 0; node && shown < 2; node = node->next) {
                    if (node->removed || !node->item)
                        continue;
                    const double money = node->item->GetMoney();
                    Print("%%666%.2f - %s (%.2f ducats)\n", money, node->item->GetName(), money);
                    ++shown;
                }
                const CLinkedList<CAIResourceRequest>& requests = king->GetQueue(kMoneyCategory);
                Print("%%777AI Money Requests: %d plans\n",
                      static_cast<int32_t>(requests.GetCount()));
                typename CLinkedList<CAIResourceRequest>::CListPosition request = nullptr;
                requests.GetHeadPosition(request);
                // At most eight requests are shown, from the front of the queue; the count printed
                // above comes from the list itself and can be higher.
                for (int shown = 0; request && shown < 8; request = request->next) {
                    if (request->removed || !request->item)
                        continue;
                    const CAIResourceRequest& each = *request->item;
                    const double amount = each.GetAmount();
                    // A request may have no requester; a dash then takes the place of the name.
                    Print("%%666%.2f - %s (%.2f ducats)\n", amount,
                          each.requester ? each.requester->GetName() : "-", amount);
                    ++shown;
                }
                int32_t plans = 0;
                typename CLinkedList<CAIMilitaryMinister>::CListPosition general = nullptr;
                king->GetGenerals().GetHeadPosition(general);
                for (; general; general = general->next) {
                    // A fresh list for each general, since CollectPlans appends and never clears.
                    // With one shared list, generals of 3 and 2 plans would add up to 3 + 5 = 8
                    // instead of 5.
                    std::vector<const CAIAgent*> found;
                    if (!general->removed && general->item)
                        CollectPlans(*general->item, found);
                    plans += static_cast<int32_t>(found.size());
                }
                Print("%%666%d generals with %d plans\n",
                      static_cast<int32_t>(king->GetGenerals().GetCount()), plans);
            }
        }
    } else if (word == "dump" && !multiplayer) {
        const Scan scan(line, "ss");
        if (scan.count != 2) {
            Print("\n%%700Usage :  %%770dump cid\n");
        } else {
            const int32_t number = FindCountryByTag(scan.words[1].c_str());
            auto* ai = number > 0
                           ? dynamic_cast<CAICountry*>(CountryAt(static_cast<uint32_t>(number)))
                           : nullptr;
            CAIKing* king = ai ? ai->GetKing() : nullptr;
            // The same conditions as for the king's part of info. When one fails, or the tag is
            // unknown, nothing is reported and the empty line is all that appears.
            if (IsHost() && king && g_countryController[static_cast<size_t>(number)] == 0) {
                std::vector<const CAIAgent*> plans;
                // Starts from the king, so plans anywhere below him are taken in, not just those
                // of his generals as in info.
                CollectPlans(*king, plans);
                for (const CAIAgent* plan : plans) {
                    const CAIAgent* from = plan->GetParent();
                    // Failure is asked first, so a plan that answered yes to both would show [F];
                    // [C] marks success and [-] a plan with neither.
                    const char* state =
                        plan->HasFailed() ? "[F]" : (plan->HasSucceeded() ? "[C]" : "[-]");
                    // Goes through DebugPrint, not the console's own Print. A plan without a
                    // parent shows a dash and 0.
                    DebugPrint("%s\n %s from %s(%d)", state, plan->GetName(),
                               from ? from->GetName() : "-",
                               from ? static_cast<int32_t>(from->GetId().number) : 0);
                }
            }
        }
    } else {
        // Returns before the closing empty line, because Execute still has the cheats to try and
        // prints its own answer if they fail too.
        return false;
    }
    // Shared ending of every branch that has not returned by itself.
    Print("\n");
    return true;
}
