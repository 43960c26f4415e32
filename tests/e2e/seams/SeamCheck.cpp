// The seams that the lower layers ask the upper ones through, checked in a
// program that links what orvandel links: after the registrations that run
// before main, every member of every seam struct and every single hook
// pointer must be filled, except those listed in kAllowedEmpty with the
// reason they may still be empty. The check fails naming each empty one.
//
// A seam struct that gets a new member fails to compile here until the
// member is listed (the size checks below).
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/economy/ProvinceFigures.h"
#include "country/seams/CountryAI.h"
#include "country/seams/CountryMilitary.h"
#include "country/seams/CountryMissions.h"
#include "country/seams/CountryTick.h"
#include "country/seams/CountryVariants.h"
#include "country/seams/MonthlyUpdate.h"
#include "data/ScenarioHeader.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "dialogs/messages/GameMessages.h"
#include "dialogs/messages/PauseControl.h"
#include "engine/CDAudio.h"
#include "engine/Config.h"
#include "engine/Display.h"
#include "engine/Drawable.h"
#include "engine/GameState.h"
#include "engine/ObjectId.h"
#include "engine/SoundPattern.h"
#include "gamescreen/MainScreen.h"
#include "gamescreen/ScreenShellHooks.h"
#include "military/combat/Battle.h"
#include "military/server/GameServer.h"
#include "military/server/RandomEvents.h"
#include "military/server/UnitServer.h"
#include "military/units/LandUnit.h"
#include "military/units/Unit.h"
#include "military/units/UnitList.h"
#include "net/ClockEvents.h"
#include "net/Event.h"
#include "net/EventAuthority.h"
#include "net/Receivers.h"
#include "net/Session.h"
#include "net/SessionLog.h"
#include "ui/widgets/PopupDialog.h"
#include "ui/widgets/PopupHost.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/CountryDefinition.h"
#include "world/GameFileTrial.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/GlobalsTreaties.h"
#include "world/Goods.h"
#include "world/Map.h"
#include "world/MapModes.h"
#include "world/MapSymbols.h"
#include "world/Mecenat.h"
#include "world/PathSearch.h"
#include "world/Province.h"
#include "world/ProvinceControl.h"
#include "world/ProvinceEconomy.h"
#include "world/ProvinceWork.h"
#include "world/ScenarioSteps.h"
#include "world/Settlement.h"
#include "world/Territory.h"
// The unit and recruitment windows' questions to the main screen.
#include "windows/diplomacy/DiplomacyWindow.h"
#include "windows/economy/EventWindow.h"
#include "windows/economy/MissionListWindow.h"
#include "windows/economy/ReligionWindow.h"
#include "windows/military/UnitWindow.h"
#include "windows/popups/DiploPopup.h"

namespace {

// One row of the report: the printed name of a hook and whether it held a value when the row was
// built. The hook's own type is dropped, so pointers of many different signatures fit in one
// vector and main can treat them all alike.
struct Member {
    // Only the pointer is kept, so the text must outlive the row; the string literals used below
    // last for the whole program. An allowance is compared with this spelling character by
    // character, so a row whose text differs from the real member name would be reported, and have
    // to be excused, under the wrong name.
    const char* name;
    // A snapshot of a comparison with nullptr, taken when the row is built; a registration made
    // afterwards does not change it. True says only that the pointer is not null, not that the
    // function behind it does the right thing.
    bool filled;
};

// A group of rows that share a prefix in the report. Besides the structs listed in Seams(), main
// puts the single hooks and the broadcast slots into this same form, so that one pair of loops can
// count and print all three kinds.
struct Seam {
    // Must not be null, because main reads its first character to decide how a member is printed.
    // With a name, the two parts are joined by a dot, as in "g_popupHost.addPopup"; when the name
    // has no characters, the member's name stands alone, as in "g_unitAI".
    const char* name;
    // The order of the rows decides only the order of the printed lines. A group without rows
    // would add nothing to either count and so pass silently, which is why the struct sizes are
    // pinned below.
    std::vector<Member> members;
};

// Seams whose owners have not landed yet, by "seam" or "seam.member", with
// the reason. Remove an entry when its owner registers.
struct Allowance {
    // Takes three forms. "g_combatAI" excuses every empty member of that struct,
    // "g_combatAI.siegeStarted" excuses that member alone, and a single hook is given by its bare
    // name, such as "g_unitAI". A broadcast slot is written like a member:
    // "g_broadcastReceivers.kSlotMap". A name spelled differently from the rows excuses nothing.
    const char* seam;
    // Printed beside the empty hook on each run. It must not be null: AllowanceOf hands it back as
    // its answer, and there a null pointer means that no allowance was found, so the hook would be
    // counted as a failure after all.
    const char* reason;
};
// With no entries, a single null pointer anywhere is enough to fail the check. An entry such as
// {"g_combatAI.siegeStarted", "its owner is not written yet"} would move that one hook from the
// failing count to the allowed count, while "g_combatAI.notifyCombat" would still fail if it were
// empty.
const std::vector<Allowance> kAllowedEmpty = {};

// The size of each struct is measured in function pointers. With pointers of 8 bytes, three
// members make 24 bytes; a fourth makes 32, and the build stops with the message naming the seam.
// The number is not compared with the rows in Seams(), so raise it and add the row in the same
// change: raising it alone would let the new hook go unchecked.
static_assert(sizeof(IdSlotHooks) == 3 * sizeof(void (*)()),
              "g_idSlots: list its new member below");
// A member that is not a pointer trips the check too. A bool added to these ten pointers would be
// padded to the alignment of a pointer, so with 8-byte pointers the size goes from 80 to 88 bytes
// and no longer equals 10 * 8.
static_assert(sizeof(GameStateHooks) == 10 * sizeof(void (*)()),
              "g_gameState: list its new member below");
// This struct has an isGameStarted of its own, apart from the one in g_gameState. The two are
// separate pointers, and filling one leaves the other null, so both have a row.
static_assert(sizeof(MusicChoiceHooks) == 2 * sizeof(void (*)()),
              "g_musicChoice: list its new member below");
static_assert(sizeof(MessageSettingsHooks) == 2 * sizeof(void (*)()),
              "g_messageSettings: list its new member below");
// Swapping one member for another keeps the size at four pointers and passes here. The rows in
// Seams() catch that case instead, because they name each member in code: a row for a member that
// no longer exists does not compile.
static_assert(sizeof(ScenarioHeaderHooks) == 4 * sizeof(void (*)()),
              "g_scenarioHeaderHooks: list its new member below");
static_assert(sizeof(SessionCountryHooks) == 4 * sizeof(void (*)()),
              "g_sessionCountries: list its new member below");
// A struct with a single pointer is pinned like the larger ones. The factor 1 is written out so
// that a second member is a matter of changing the number, as it is everywhere else in this list.
static_assert(sizeof(SessionLogHooks) == 1 * sizeof(void (*)()),
              "g_sessionLog: list its new member below");
static_assert(sizeof(ClockHooks) == 4 * sizeof(void (*)()),
              "g_clockHooks: list its new member below");
// The four pointers here are the direct receivers. The receivers of the broadcast chain are not
// part of this struct; they sit in the array g_broadcastReceivers and are checked by
// BroadcastSlots().
static_assert(sizeof(DirectReceivers) == 4 * sizeof(void (*)()),
              "g_directReceivers: list its new member below");
static_assert(sizeof(UnitOwnerHooks) == 5 * sizeof(void (*)()),
              "g_unitOwners: list its new member below");
// ProvinceControlHooks below has the same size, 17 pointers. The checks see sizes only, so they
// cannot tell two such structs apart; take care to change the number beside the right type name.
static_assert(sizeof(ProvinceEconomyHooks) == 17 * sizeof(void (*)()),
              "g_provinceEconomy: list its new member below");
// Only the two pointers inside the struct are counted. g_gameFileTrialCommand is a variable of its
// own and is left out of the check on purpose, for the reason given beside the rows of this seam.
static_assert(sizeof(GameFileTrialHooks) == 2 * sizeof(void (*)()),
              "g_gameFileTrial: list its new member below");
// With 8-byte pointers the 36 members take 288 bytes. In a struct of this length a forgotten row
// is hard to see by eye, so after changing the number compare the rows in Seams() with the
// struct's declaration one by one.
static_assert(sizeof(ScenarioStepHooks) == 36 * sizeof(void (*)()),
              "g_scenarioSteps: list its new member below");
static_assert(sizeof(TerritoryAIHooks) == 3 * sizeof(void (*)()),
              "g_territoryAI: list its new member below");
static_assert(sizeof(CitySiegeHooks) == 1 * sizeof(void (*)()),
              "g_citySiege: list its new member below");
static_assert(sizeof(GameNoticeHooks) == 1 * sizeof(void (*)()),
              "g_gameNotices: list its new member below");
// Easily confused with ProvinceControlHooks just below: this one belongs to g_provinceCountries
// and has 8 members, the other belongs to g_provinceControl and has 17. The message names the
// variable rather than the type, which tells you which group of rows to extend.
static_assert(sizeof(ProvinceCountryHooks) == 8 * sizeof(void (*)()),
              "g_provinceCountries: list its new member below");
static_assert(sizeof(ProvinceControlHooks) == 17 * sizeof(void (*)()),
              "g_provinceControl: list its new member below");
// Globals has two seams: this one, and GlobalsTreatyHooks further down with 9 members. Each is
// pinned on its own, so that a member added to one cannot be hidden by a member taken from the
// other.
static_assert(sizeof(GlobalsCountryHooks) == 4 * sizeof(void (*)()),
              "g_globalsCountries: list its new member below");
static_assert(sizeof(GoodsCountryHooks) == 3 * sizeof(void (*)()),
              "g_goodsCountries: list its new member below");
// Kept apart from GoodsCountryHooks above, and filled separately: g_goodsCountries and
// g_goodsCities are two variables, and a registration that sets one says nothing about the other.
static_assert(sizeof(GoodsCityHooks) == 1 * sizeof(void (*)()),
              "g_goodsCities: list its new member below");
// A member function or a static member added to such a struct does not change its size and needs
// no row. Only something stored in each object, as these 15 hooks are, moves the number.
static_assert(sizeof(PathSearchHooks) == 15 * sizeof(void (*)()),
              "g_pathSearchHooks: list its new member below");
static_assert(sizeof(GlobalsTreatyHooks) == 9 * sizeof(void (*)()),
              "g_globalsTreaties: list its new member below");
static_assert(sizeof(SettlementCountryHooks) == 5 * sizeof(void (*)()),
              "g_settlementCountries: list its new member below");
static_assert(sizeof(MapSymbolCountryHooks) == 2 * sizeof(void (*)()),
              "g_mapSymbolCountries: list its new member below");
static_assert(sizeof(MapMessageHooks) == 4 * sizeof(void (*)()),
              "g_mapMessageHooks: list its new member below");
// Several hooks here share a name with hooks of other seams, such as addEconomyPoints with
// g_goodsCountries and religionOf with g_settlementCountries. They are still different pointers,
// and the report tells them apart by the seam's name in front.
static_assert(sizeof(CotCountryHooks) == 11 * sizeof(void (*)()),
              "g_cotCountries: list its new member below");
// The type's name lacks the usual ending, but it is a seam like the others: three pointers that
// must be filled before main, with rows under g_cotProvinceValues.
static_assert(sizeof(CotProvinceValues) == 3 * sizeof(void (*)()),
              "g_cotProvinceValues: list its new member below");
static_assert(sizeof(ProvinceWorkHooks) == 15 * sizeof(void (*)()),
              "g_provinceWork: list its new member below");
static_assert(sizeof(MapModeHooks) == 13 * sizeof(void (*)()),
              "g_mapModeHooks: list its new member below");
// Another seam whose type is not named like the rest. Search for the variable,
// g_countryEconomyInputs, when you look for its row or for the place that fills it.
static_assert(sizeof(CountryEconomyInputs) == 1 * sizeof(void (*)()),
              "g_countryEconomyInputs: list its new member below");
static_assert(sizeof(TreatyNoticeHooks) == 1 * sizeof(void (*)()),
              "g_treatyNotices: list its new member below");
static_assert(sizeof(CountryAIHooks) == 5 * sizeof(void (*)()),
              "g_countryAI: list its new member below");
static_assert(sizeof(UnitRouteHooks) == 5 * sizeof(void (*)()),
              "g_unitRoutes: list its new member below");
// Three of the six members are called type4, type5 and type6. Nothing in this check depends on
// those numbers; each is one more pointer that must not be null.
static_assert(sizeof(CountryVariantHooks) == 6 * sizeof(void (*)()),
              "g_countryVariants: list its new member below");
static_assert(sizeof(CountryTickHooks) == 7 * sizeof(void (*)()),
              "g_countryTick: list its new member below");
static_assert(sizeof(CountryMonthHooks) == 5 * sizeof(void (*)()),
              "g_countryMonth: list its new member below");
// The largest struct of the list: 60 pointers, or 480 bytes when a pointer has 8. One more member
// makes 488 and stops the build. The sum is exact because members of one size and alignment leave
// no padding between them.
static_assert(sizeof(CountryMilitaryHooks) == 60 * sizeof(void (*)()),
              "g_countryMilitary: list its new member below");
static_assert(sizeof(CountryMissionHooks) == 8 * sizeof(void (*)()),
              "g_countryMissions: list its new member below");
// The three checks from here to UnitServerHooks cover separate structs with 3, 2 and 6 members.
// Moving a hook from one to another changes two sizes, so two numbers and two groups of rows have
// to follow.
static_assert(sizeof(RandomEventHooks) == 3 * sizeof(void (*)()),
              "g_randomEventHooks: list its new member below");
static_assert(sizeof(GameServerHooks) == 2 * sizeof(void (*)()),
              "g_gameServerHooks: list its new member below");
static_assert(sizeof(UnitServerHooks) == 6 * sizeof(void (*)()),
              "g_unitServerHooks: list its new member below");
static_assert(sizeof(CombatAIHooks) == 2 * sizeof(void (*)()),
              "g_combatAI: list its new member below");
static_assert(sizeof(UnitStateHooks) == 7 * sizeof(void (*)()),
              "g_unitStateHooks: list its new member below");
static_assert(sizeof(UnitStackHooks) == 2 * sizeof(void (*)()),
              "g_unitStackHooks: list its new member below");
static_assert(sizeof(PopupHostHooks) == 9 * sizeof(void (*)()),
              "g_popupHost: list its new member below");
// The order of these checks need not match that of the rows: g_offerPopupHooks is listed before
// g_eventPauseHooks in Seams(), and here it comes after. Look a seam up by its name, not by its
// position.
static_assert(sizeof(EventPauseHooks) == 3 * sizeof(void (*)()),
              "g_eventPauseHooks: list its new member below");
static_assert(sizeof(OfferPopupHooks) == 3 * sizeof(void (*)()),
              "g_offerPopupHooks: list its new member below");
// The size would also change if the struct gained a base class with data or a virtual function,
// since either adds storage to each object. A failure here therefore means that the layout has
// changed, which in practice is most often a new hook.
static_assert(sizeof(GameFrameHooks) == 16 * sizeof(void (*)()),
              "g_gameFrameHooks: list its new member below");
// The notices' links to the main game screen.
static_assert(sizeof(NoticeLinkHooks) == 3 * sizeof(void (*)()),
              "g_noticeLinks: list its new member below");
// Not the same seam as EventPauseHooks above. This one has the members enable and setTooltip, the
// other typePauses, pause and unpause.
static_assert(sizeof(PauseButtonHooks) == 2 * sizeof(void (*)()),
              "g_pauseButton: list its new member below");
static_assert(sizeof(MainScreenHooks) == 6 * sizeof(void (*)()),
              "g_mainScreenHooks: list its new member below");
static_assert(sizeof(ScreenShellHooks) == 6 * sizeof(void (*)()),
              "g_screenShellHooks: list its new member below");
// Shares the member name showInfoWindow with g_noticeLinks. Both pointers must be filled, even if
// the same function serves for both.
static_assert(sizeof(UnitWindowScreenHooks) == 15 * sizeof(void (*)()),
              "g_unitWindowScreen: list its new member below");
// From here on the variables are named after what the window asks for, not after the type:
// DiplomacyWindowHooks goes with g_diplomacyWindowScreen, and EventWindowHooks with
// g_eventWindowEvents. The messages give the variable's name, which is the one used in the rows.
static_assert(sizeof(DiplomacyWindowHooks) == 3 * sizeof(void (*)()),
              "g_diplomacyWindowScreen: list its new member below");
static_assert(sizeof(EventWindowHooks) == 1 * sizeof(void (*)()),
              "g_eventWindowEvents: list its new member below");
static_assert(sizeof(ReligionEventHooks) == 2 * sizeof(void (*)()),
              "g_religionEvents: list its new member below");
// Its one member, findMission, has the same name as a member of g_countryMissions. An allowance
// for "g_missionWindow.findMission" would therefore not cover the other, because the seam's name
// is part of the comparison.
static_assert(sizeof(MissionWindowHooks) == 1 * sizeof(void (*)()),
              "g_missionWindow: list its new member below");

// Reads every seam struct as it stands at the moment of the call and returns one group for each.
// Call it from main or later: the registrations run during static initialisation, whose order
// across source files is not fixed, so a call made then could see hooks as empty that are filled a
// moment later. A new struct needs three things: its header included above, a size check, and a
// group here. Without the group it is not looked at, and nothing in this program would notice.
std::vector<Seam> Seams() {
    // Each row gives the member twice, once as text for the report and once as code for the
    // comparison. The compiler checks only the second, so a copied row with one half unchanged
    // would report the wrong hook. The pointers differ in type and cannot be walked in a loop,
    // hence one written line for each.
    return {
        {"g_idSlots",
         {
             {"province", g_idSlots.province != nullptr},
             {"leaderSlot", g_idSlots.leaderSlot != nullptr},
             {"clearLeaderSlot", g_idSlots.clearLeaderSlot != nullptr},
         }},
        {"g_gameState",
         {
             {"isGameRunning", g_gameState.isGameRunning != nullptr},
             {"isGameStarted", g_gameState.isGameStarted != nullptr},
             {"isWaitingForStart", g_gameState.isWaitingForStart != nullptr},
             {"endWaitingForStart", g_gameState.endWaitingForStart != nullptr},
             {"scenarioStartDate", g_gameState.scenarioStartDate != nullptr},
             {"isPaused", g_gameState.isPaused != nullptr},
             {"isWaitingForPlayers", g_gameState.isWaitingForPlayers != nullptr},
             {"isInFrontEnd", g_gameState.isInFrontEnd != nullptr},
             {"hasFrontEnd", g_gameState.hasFrontEnd != nullptr},
             {"isMultiplayerGame", g_gameState.isMultiplayerGame != nullptr},
         }},
        {"g_musicChoice",
         {
             {"isGameStarted", g_musicChoice.isGameStarted != nullptr},
             {"localCountryMusicGroup", g_musicChoice.localCountryMusicGroup != nullptr},
         }},
        {"g_messageSettings",
         {
             {"apply", g_messageSettings.apply != nullptr},
             {"store", g_messageSettings.store != nullptr},
         }},
        {"g_scenarioHeaderHooks",
         {
             {"findCountryByTag", g_scenarioHeaderHooks.findCountryByTag != nullptr},
             {"describeRunningCountry", g_scenarioHeaderHooks.describeRunningCountry != nullptr},
             {"gameType", g_scenarioHeaderHooks.gameType != nullptr},
             {"scenarioFileName", g_scenarioHeaderHooks.scenarioFileName != nullptr},
         }},
        {"g_clockHooks",
         {
             {"dayClosing", g_clockHooks.dayClosing != nullptr},
             {"dayEnding", g_clockHooks.dayEnding != nullptr},
             {"monthBegun", g_clockHooks.monthBegun != nullptr},
             {"dayMessageDone", g_clockHooks.dayMessageDone != nullptr},
         }},
        {"g_sessionCountries",
         {
             {"tag", g_sessionCountries.tag != nullptr},
             {"clearMarks", g_sessionCountries.clearMarks != nullptr},
             {"setMark", g_sessionCountries.setMark != nullptr},
             {"mark", g_sessionCountries.mark != nullptr},
         }},
        {"g_sessionLog",
         {
             {"addLine", g_sessionLog.addLine != nullptr},
         }},
        {"g_directReceivers",
         {
             {"gameServer", g_directReceivers.gameServer != nullptr},
             {"hostDispatcher", g_directReceivers.hostDispatcher != nullptr},
             {"country", g_directReceivers.country != nullptr},
             {"console", g_directReceivers.console != nullptr},
         }},
        {"g_unitOwners",
         {
             {"ownerOf", g_unitOwners.ownerOf != nullptr},
             {"besieges", g_unitOwners.besieges != nullptr},
             {"hasArmyIn", g_unitOwners.hasArmyIn != nullptr},
             {"builderOf", g_unitOwners.builderOf != nullptr},
             {"controllerOf", g_unitOwners.controllerOf != nullptr},
         }},
        {"g_provinceEconomy",
         {
             {"countryExists", g_provinceEconomy.countryExists != nullptr},
             {"stateReligionOf", g_provinceEconomy.stateReligionOf != nullptr},
             {"warTaxMonthsOf", g_provinceEconomy.warTaxMonthsOf != nullptr},
             {"tradeEfficiencyOf", g_provinceEconomy.tradeEfficiencyOf != nullptr},
             {"productionEfficiencyOf", g_provinceEconomy.productionEfficiencyOf != nullptr},
             {"stabilityOf", g_provinceEconomy.stabilityOf != nullptr},
             {"applyStabilityToTax", g_provinceEconomy.applyStabilityToTax != nullptr},
             {"isHostileTo", g_provinceEconomy.isHostileTo != nullptr},
             {"navalLevelOf", g_provinceEconomy.navalLevelOf != nullptr},
             {"addTradeVolume", g_provinceEconomy.addTradeVolume != nullptr},
             {"centreSeatOf", g_provinceEconomy.centreSeatOf != nullptr},
             {"centreTotalOf", g_provinceEconomy.centreTotalOf != nullptr},
             {"merchantLevelOf", g_provinceEconomy.merchantLevelOf != nullptr},
             {"centreDistanceSquaredTo", g_provinceEconomy.centreDistanceSquaredTo != nullptr},
             {"unitsIn", g_provinceEconomy.unitsIn != nullptr},
             {"anyUnitIn", g_provinceEconomy.anyUnitIn != nullptr},
             {"notifyBlockade", g_provinceEconomy.notifyBlockade != nullptr},
         }},
        {"g_scenarioSteps",
         {
             {"forgetEarlierGames", g_scenarioSteps.forgetEarlierGames != nullptr},
             {"loadingProgress", g_scenarioSteps.loadingProgress != nullptr},
             {"loadingDone", g_scenarioSteps.loadingDone != nullptr},
             {"clearCountryTable", g_scenarioSteps.clearCountryTable != nullptr},
             {"createHostServers", g_scenarioSteps.createHostServers != nullptr},
             {"createConsole", g_scenarioSteps.createConsole != nullptr},
             {"deleteServersBeforeScheduler",
              g_scenarioSteps.deleteServersBeforeScheduler != nullptr},
             {"deleteServersAfterScheduler",
              g_scenarioSteps.deleteServersAfterScheduler != nullptr},
             {"replaceMessageLog", g_scenarioSteps.replaceMessageLog != nullptr},
             {"declineSavedOffers", g_scenarioSteps.declineSavedOffers != nullptr},
             {"nameUnnamedOfSavedGame", g_scenarioSteps.nameUnnamedOfSavedGame != nullptr},
             {"postMonarchEventsOfSavedGame",
              g_scenarioSteps.postMonarchEventsOfSavedGame != nullptr},
             {"succeedDrawnMonarchsOfSavedGame",
              g_scenarioSteps.succeedDrawnMonarchsOfSavedGame != nullptr},
             {"nationOfChosenGame", g_scenarioSteps.nationOfChosenGame != nullptr},
             {"takeChosenGame", g_scenarioSteps.takeChosenGame != nullptr},
             {"closeGameWindows", g_scenarioSteps.closeGameWindows != nullptr},
             {"seedOfChosenGame", g_scenarioSteps.seedOfChosenGame != nullptr},
             {"noNationInGame", g_scenarioSteps.noNationInGame != nullptr},
             {"rebuildDiplomaticStatus", g_scenarioSteps.rebuildDiplomaticStatus != nullptr},
             {"createCountryIfMissing", g_scenarioSteps.createCountryIfMissing != nullptr},
             {"localPlayerCountry", g_scenarioSteps.localPlayerCountry != nullptr},
             {"countryTag", g_scenarioSteps.countryTag != nullptr},
             {"stateReligionOf", g_scenarioSteps.stateReligionOf != nullptr},
             {"capitalOf", g_scenarioSteps.capitalOf != nullptr},
             {"loadMapArrows", g_scenarioSteps.loadMapArrows != nullptr},
             {"freeMapArrows", g_scenarioSteps.freeMapArrows != nullptr},
             {"resetEventDates", g_scenarioSteps.resetEventDates != nullptr},
             {"clearKeptYearBook", g_scenarioSteps.clearKeptYearBook != nullptr},
             {"showBriefing", g_scenarioSteps.showBriefing != nullptr},
             {"releaseCountries", g_scenarioSteps.releaseCountries != nullptr},
             {"releaseMissions", g_scenarioSteps.releaseMissions != nullptr},
             {"clearAIListeners", g_scenarioSteps.clearAIListeners != nullptr},
             {"tellPlayer", g_scenarioSteps.tellPlayer != nullptr},
             {"damagedGame", g_scenarioSteps.damagedGame != nullptr},
             {"uncheckedGame", g_scenarioSteps.uncheckedGame != nullptr},
             {"standardEndYear", g_scenarioSteps.standardEndYear != nullptr},
         }},
        // The program a trial runs (g_gameFileTrialCommand) is filled by the
        // program's entry (main), which no library holds; the trial's screen
        // is the shell's.
        {"g_gameFileTrial",
         {
             {"waiting", g_gameFileTrial.waiting != nullptr},
             {"done", g_gameFileTrial.done != nullptr},
         }},
        {"g_territoryAI",
         {
             {"touch", g_territoryAI.touch != nullptr},
             {"untouch", g_territoryAI.untouch != nullptr},
             {"deleted", g_territoryAI.deleted != nullptr},
         }},
        {"g_citySiege",
         {
             {"stateOf", g_citySiege.stateOf != nullptr},
         }},
        {"g_gameNotices",
         {
             {"post", g_gameNotices.post != nullptr},
         }},
        {"g_provinceCountries",
         {
             {"countryOfNumber", g_provinceCountries.countryOfNumber != nullptr},
             {"numberOf", g_provinceCountries.numberOf != nullptr},
             {"provinceList", g_provinceCountries.provinceList != nullptr},
             {"forgetCity", g_provinceCountries.forgetCity != nullptr},
             {"forgetTradingPost", g_provinceCountries.forgetTradingPost != nullptr},
             {"territoryList", g_provinceCountries.territoryList != nullptr},
             {"capitalOf", g_provinceCountries.capitalOf != nullptr},
             {"handsChanged", g_provinceCountries.handsChanged != nullptr},
         }},
        {"g_provinceControl",
         {
             {"isHostileTo", g_provinceControl.isHostileTo != nullptr},
             {"hasAccessTo", g_provinceControl.hasAccessTo != nullptr},
             {"isAlliedWith", g_provinceControl.isAlliedWith != nullptr},
             {"isCobelligerentWith", g_provinceControl.isCobelligerentWith != nullptr},
             {"isBarredByDemarcation", g_provinceControl.isBarredByDemarcation != nullptr},
             {"landLevelOf", g_provinceControl.landLevelOf != nullptr},
             {"navalLevelOf", g_provinceControl.navalLevelOf != nullptr},
             {"knownProvinces", g_provinceControl.knownProvinces != nullptr},
             {"joinCity", g_provinceControl.joinCity != nullptr},
             {"joinTradingPost", g_provinceControl.joinTradingPost != nullptr},
             {"recomputeCapital", g_provinceControl.recomputeCapital != nullptr},
             {"addOwnedCount", g_provinceControl.addOwnedCount != nullptr},
             {"updateTrespassFlags", g_provinceControl.updateTrespassFlags != nullptr},
             {"moveFleetsOutOfPort", g_provinceControl.moveFleetsOutOfPort != nullptr},
             {"makeCombat", g_provinceControl.makeCombat != nullptr},
             {"siegeCommanderCountry", g_provinceControl.siegeCommanderCountry != nullptr},
             {"notifyAI", g_provinceControl.notifyAI != nullptr},
         }},
        {"g_globalsCountries",
         {
             {"countTechGroups", g_globalsCountries.countTechGroups != nullptr},
             {"clearGoodsCounters", g_globalsCountries.clearGoodsCounters != nullptr},
             {"addGoodsCount", g_globalsCountries.addGoodsCount != nullptr},
             {"loadTechnologyTables", g_globalsCountries.loadTechnologyTables != nullptr},
         }},
        {"g_goodsCountries",
         {
             {"production", g_goodsCountries.production != nullptr},
             {"addEconomyPoints", g_goodsCountries.addEconomyPoints != nullptr},
             {"sumProduction", g_goodsCountries.sumProduction != nullptr},
         }},
        {"g_goodsCities",
         {
             {"countCity", g_goodsCities.countCity != nullptr},
         }},
        {"g_pathSearchHooks",
         {
             {"unitCountry", g_pathSearchHooks.unitCountry != nullptr},
             {"unitIsFleet", g_pathSearchHooks.unitIsFleet != nullptr},
             {"unitSpeed", g_pathSearchHooks.unitSpeed != nullptr},
             {"unitPathCostFactor", g_pathSearchHooks.unitPathCostFactor != nullptr},
             {"unitCanEnter", g_pathSearchHooks.unitCanEnter != nullptr},
             {"unitCanExplore", g_pathSearchHooks.unitCanExplore != nullptr},
             {"unitTrespassing", g_pathSearchHooks.unitTrespassing != nullptr},
             {"provinceHasEnemyUnit", g_pathSearchHooks.provinceHasEnemyUnit != nullptr},
             {"provinceSymbolLevel", g_pathSearchHooks.provinceSymbolLevel != nullptr},
             {"provinceHasFortress", g_pathSearchHooks.provinceHasFortress != nullptr},
             {"fortressSeaZone", g_pathSearchHooks.fortressSeaZone != nullptr},
             {"provinceUnderSiege", g_pathSearchHooks.provinceUnderSiege != nullptr},
             {"countryMayEnter", g_pathSearchHooks.countryMayEnter != nullptr},
             {"countryIsHostileTo", g_pathSearchHooks.countryIsHostileTo != nullptr},
             {"countryGrantsAccess", g_pathSearchHooks.countryGrantsAccess != nullptr},
         }},
        {"g_globalsTreaties",
         {
             {"readAlliance", g_globalsTreaties.readAlliance != nullptr},
             {"readWar", g_globalsTreaties.readWar != nullptr},
             {"writeAlliances", g_globalsTreaties.writeAlliances != nullptr},
             {"writeWars", g_globalsTreaties.writeWars != nullptr},
             {"allianceCount", g_globalsTreaties.allianceCount != nullptr},
             {"warCount", g_globalsTreaties.warCount != nullptr},
             {"clearAll", g_globalsTreaties.clearAll != nullptr},
             {"endStaleWars", g_globalsTreaties.endStaleWars != nullptr},
             {"electEmperor", g_globalsTreaties.electEmperor != nullptr},
         }},
        {"g_mapSymbolCountries",
         {
             {"shieldOf", g_mapSymbolCountries.shieldOf != nullptr},
             {"relationMarks", g_mapSymbolCountries.relationMarks != nullptr},
         }},
        {"g_settlementCountries",
         {
             {"religionOf", g_settlementCountries.religionOf != nullptr},
             {"setCapital", g_settlementCountries.setCapital != nullptr},
             {"recountProvinces", g_settlementCountries.recountProvinces != nullptr},
             {"flagPathOf", g_settlementCountries.flagPathOf != nullptr},
             {"terrainRowOf", g_settlementCountries.terrainRowOf != nullptr},
         }},
        {"g_mapMessageHooks",
         {
             {"goods", g_mapMessageHooks.goods != nullptr},
             {"province", g_mapMessageHooks.province != nullptr},
             {"scrollLocked", g_mapMessageHooks.scrollLocked != nullptr},
             {"yearBookOpen", g_mapMessageHooks.yearBookOpen != nullptr},
         }},
        {"g_cotCountries",
         {
             {"exists", g_cotCountries.exists != nullptr},
             {"religionOf", g_cotCountries.religionOf != nullptr},
             {"isNonWesternNation", g_cotCountries.isNonWesternNation != nullptr},
             {"isAtWarWith", g_cotCountries.isAtWarWith != nullptr},
             {"holdsNoClaimOn", g_cotCountries.holdsNoClaimOn != nullptr},
             {"isOverlordOf", g_cotCountries.isOverlordOf != nullptr},
             {"isDynastic", g_cotCountries.isDynastic != nullptr},
             {"isTradeRefusedBy", g_cotCountries.isTradeRefusedBy != nullptr},
             {"tradeTechLevel", g_cotCountries.tradeTechLevel != nullptr},
             {"sendFoundingMerchant", g_cotCountries.sendFoundingMerchant != nullptr},
             {"addEconomyPoints", g_cotCountries.addEconomyPoints != nullptr},
         }},
        {"g_cotProvinceValues",
         {
             {"tradeValue", g_cotProvinceValues.tradeValue != nullptr},
             {"tradingPostValue", g_cotProvinceValues.tradingPostValue != nullptr},
             {"totalIncome", g_cotProvinceValues.totalIncome != nullptr},
         }},
        {"g_provinceWork",
         {
             {"toleranceOf", g_provinceWork.toleranceOf != nullptr},
             {"lastPeaceOf", g_provinceWork.lastPeaceOf != nullptr},
             {"lastBankruptcyOf", g_provinceWork.lastBankruptcyOf != nullptr},
             {"modifierOf", g_provinceWork.modifierOf != nullptr},
             {"isNationalProvince", g_provinceWork.isNationalProvince != nullptr},
             {"capitalOf", g_provinceWork.capitalOf != nullptr},
             {"tradeRefused", g_provinceWork.tradeRefused != nullptr},
             {"bookLedger", g_provinceWork.bookLedger != nullptr},
             {"goldFlagOf", g_provinceWork.goldFlagOf != nullptr},
             {"hasAccessTo", g_provinceWork.hasAccessTo != nullptr},
             {"nativesRaid", g_provinceWork.nativesRaid != nullptr},
             {"startCombat", g_provinceWork.startCombat != nullptr},
             {"deleteCombat", g_provinceWork.deleteCombat != nullptr},
             {"animateUnits", g_provinceWork.animateUnits != nullptr},
             {"drawUnits", g_provinceWork.drawUnits != nullptr},
         }},
        {"g_mapModeHooks",
         {
             {"playerCountry", g_mapModeHooks.playerCountry != nullptr},
             {"isZoneProvince", g_mapModeHooks.isZoneProvince != nullptr},
             {"goodsOf", g_mapModeHooks.goodsOf != nullptr},
             {"yearlyIncome", g_mapModeHooks.yearlyIncome != nullptr},
             {"revoltRisk", g_mapModeHooks.revoltRisk != nullptr},
             {"centreOfTradeNumber", g_mapModeHooks.centreOfTradeNumber != nullptr},
             {"centreOfTradeCount", g_mapModeHooks.centreOfTradeCount != nullptr},
             {"diplomacy", g_mapModeHooks.diplomacy != nullptr},
             {"relation", g_mapModeHooks.relation != nullptr},
             {"religionOf", g_mapModeHooks.religionOf != nullptr},
             {"inMission", g_mapModeHooks.inMission != nullptr},
             {"mayPlaceColonist", g_mapModeHooks.mayPlaceColonist != nullptr},
             {"mayPlaceTradingPost", g_mapModeHooks.mayPlaceTradingPost != nullptr},
         }},
        {"g_countryEconomyInputs",
         {
             {"bestExplorerManeuver", g_countryEconomyInputs.bestExplorerManeuver != nullptr},
         }},
        {"g_treatyNotices",
         {
             {"allianceEnded", g_treatyNotices.allianceEnded != nullptr},
         }},
        {"g_countryAI",
         {
             {"armyDeleted", g_countryAI.armyDeleted != nullptr},
             {"fleetDeleted", g_countryAI.fleetDeleted != nullptr},
             {"armyConstructionCancelled", g_countryAI.armyConstructionCancelled != nullptr},
             {"fleetConstructionCancelled", g_countryAI.fleetConstructionCancelled != nullptr},
             {"notifyListeners", g_countryAI.notifyListeners != nullptr},
         }},
        {"g_unitRoutes",
         {
             {"show", g_unitRoutes.show != nullptr},
             {"hide", g_unitRoutes.hide != nullptr},
             {"dropFirst", g_unitRoutes.dropFirst != nullptr},
             {"draw", g_unitRoutes.draw != nullptr},
             {"forget", g_unitRoutes.forget != nullptr},
         }},
        {"g_countryVariants",
         {
             {"computer", g_countryVariants.computer != nullptr},
             {"mainScreen", g_countryVariants.mainScreen != nullptr},
             {"tutorialScreen", g_countryVariants.tutorialScreen != nullptr},
             {"type4", g_countryVariants.type4 != nullptr},
             {"type5", g_countryVariants.type5 != nullptr},
             {"type6", g_countryVariants.type6 != nullptr},
         }},
        {"g_countryTick",
         {
             {"updateMission", g_countryTick.updateMission != nullptr},
             {"activateMission", g_countryTick.activateMission != nullptr},
             {"createRandomMonarch", g_countryTick.createRandomMonarch != nullptr},
             {"startUnits", g_countryTick.startUnits != nullptr},
             {"rollRandomEvent", g_countryTick.rollRandomEvent != nullptr},
             {"refreshScreen", g_countryTick.refreshScreen != nullptr},
             {"showMessageBox", g_countryTick.showMessageBox != nullptr},
         }},
        {"g_countryMonth",
         {
             {"chooseMission", g_countryMonth.chooseMission != nullptr},
             {"hasMission", g_countryMonth.hasMission != nullptr},
             {"requestNewMission", g_countryMonth.requestNewMission != nullptr},
             {"victoryPointsMonth", g_countryMonth.victoryPointsMonth != nullptr},
             {"stabilitySliderToTreasury", g_countryMonth.stabilitySliderToTreasury != nullptr},
         }},
        {"g_countryMilitary",
         {
             {"readUnit", g_countryMilitary.readUnit != nullptr},
             {"saveUnit", g_countryMilitary.saveUnit != nullptr},
             {"deleteUnits", g_countryMilitary.deleteUnits != nullptr},
             {"readMonarch", g_countryMilitary.readMonarch != nullptr},
             {"monarchId", g_countryMilitary.monarchId != nullptr},
             {"writeMonarch", g_countryMilitary.writeMonarch != nullptr},
             {"deleteMonarch", g_countryMilitary.deleteMonarch != nullptr},
             {"readTableMonarch", g_countryMilitary.readTableMonarch != nullptr},
             {"monarchValues", g_countryMilitary.monarchValues != nullptr},
             {"unitMessage", g_countryMilitary.unitMessage != nullptr},
             {"unitListMessage", g_countryMilitary.unitListMessage != nullptr},
             {"recomputeStrength", g_countryMilitary.recomputeStrength != nullptr},
             {"reevaluateBlockades", g_countryMilitary.reevaluateBlockades != nullptr},
             {"setUnitOwner", g_countryMilitary.setUnitOwner != nullptr},
             {"sendUnitLosses", g_countryMilitary.sendUnitLosses != nullptr},
             {"disbandRebelsIn", g_countryMilitary.disbandRebelsIn != nullptr},
             {"sendUnitsOn", g_countryMilitary.sendUnitsOn != nullptr},
             {"rollCityEvent", g_countryMilitary.rollCityEvent != nullptr},
             {"unitTotals", g_countryMilitary.unitTotals != nullptr},
             {"countLeaders", g_countryMilitary.countLeaders != nullptr},
             {"findUnit", g_countryMilitary.findUnit != nullptr},
             {"isListedUnit", g_countryMilitary.isListedUnit != nullptr},
             {"describeUnit", g_countryMilitary.describeUnit != nullptr},
             {"fleetShips", g_countryMilitary.fleetShips != nullptr},
             {"releaseUnit", g_countryMilitary.releaseUnit != nullptr},
             {"leaveWreck", g_countryMilitary.leaveWreck != nullptr},
             {"retireUnit", g_countryMilitary.retireUnit != nullptr},
             {"monarchName", g_countryMilitary.monarchName != nullptr},
             {"checkCombats", g_countryMilitary.checkCombats != nullptr},
             {"updateSupply", g_countryMilitary.updateSupply != nullptr},
             {"updateTrespassFlags", g_countryMilitary.updateTrespassFlags != nullptr},
             {"unitStrength", g_countryMilitary.unitStrength != nullptr},
             {"setUnitStrength", g_countryMilitary.setUnitStrength != nullptr},
             {"unitMorale", g_countryMilitary.unitMorale != nullptr},
             {"setUnitMorale", g_countryMilitary.setUnitMorale != nullptr},
             {"fleetDate", g_countryMilitary.fleetDate != nullptr},
             {"setFleetDate", g_countryMilitary.setFleetDate != nullptr},
             {"transferLeader", g_countryMilitary.transferLeader != nullptr},
             {"transferAllLeaders", g_countryMilitary.transferAllLeaders != nullptr},
             {"transferCargo", g_countryMilitary.transferCargo != nullptr},
             {"setMonarchValues", g_countryMilitary.setMonarchValues != nullptr},
             {"setMonarchName", g_countryMilitary.setMonarchName != nullptr},
             {"makeUnit", g_countryMilitary.makeUnit != nullptr},
             {"unitCost", g_countryMilitary.unitCost != nullptr},
             {"loadArmy", g_countryMilitary.loadArmy != nullptr},
             {"applyLosses", g_countryMilitary.applyLosses != nullptr},
             {"applySizeLosses", g_countryMilitary.applySizeLosses != nullptr},
             {"unitWaiting", g_countryMilitary.unitWaiting != nullptr},
             {"createLeader", g_countryMilitary.createLeader != nullptr},
             {"describeLeader", g_countryMilitary.describeLeader != nullptr},
             {"attachLeader", g_countryMilitary.attachLeader != nullptr},
             {"killLeader", g_countryMilitary.killLeader != nullptr},
             {"deleteLeader", g_countryMilitary.deleteLeader != nullptr},
             {"makeMonarch", g_countryMilitary.makeMonarch != nullptr},
             {"postMonarchEvents", g_countryMilitary.postMonarchEvents != nullptr},
             {"monarchEventNames", g_countryMilitary.monarchEventNames != nullptr},
             {"nameNewUnit", g_countryMilitary.nameNewUnit != nullptr},
             {"nameNewColony", g_countryMilitary.nameNewColony != nullptr},
             {"setUnitName", g_countryMilitary.setUnitName != nullptr},
             {"unitSiegeCombat", g_countryMilitary.unitSiegeCombat != nullptr},
         }},
        {"g_countryMissions",
         {
             {"findMission", g_countryMissions.findMission != nullptr},
             {"setDeadline", g_countryMissions.setDeadline != nullptr},
             {"requestMission", g_countryMissions.requestMission != nullptr},
             {"takeMission", g_countryMissions.takeMission != nullptr},
             {"deleteMission", g_countryMissions.deleteMission != nullptr},
             {"readMission", g_countryMissions.readMission != nullptr},
             {"writeMission", g_countryMissions.writeMission != nullptr},
             {"findGameEvent", g_countryMissions.findGameEvent != nullptr},
         }},
        {"g_randomEventHooks",
         {
             {"makeEventObject", g_randomEventHooks.makeEventObject != nullptr},
             {"carryOut", g_randomEventHooks.carryOut != nullptr},
             {"startEvent", g_randomEventHooks.startEvent != nullptr},
         }},
        {"g_gameServerHooks",
         {
             {"randomEvent", g_gameServerHooks.randomEvent != nullptr},
             {"gameEnd", g_gameServerHooks.gameEnd != nullptr},
         }},
        {"g_unitServerHooks",
         {
             {"requestRetreat", g_unitServerHooks.requestRetreat != nullptr},
             {"removeFromCombats", g_unitServerHooks.removeFromCombats != nullptr},
             {"checkAttrition", g_unitServerHooks.checkAttrition != nullptr},
             {"refreshSieges", g_unitServerHooks.refreshSieges != nullptr},
             {"splitArmy", g_unitServerHooks.splitArmy != nullptr},
             {"sendSizeLosses", g_unitServerHooks.sendSizeLosses != nullptr},
         }},
        {"g_combatAI",
         {
             {"notifyCombat", g_combatAI.notifyCombat != nullptr},
             {"siegeStarted", g_combatAI.siegeStarted != nullptr},
         }},
        {"g_unitStateHooks",
         {
             {"combatType", g_unitStateHooks.combatType != nullptr},
             {"agent", g_unitStateHooks.agent != nullptr},
             {"canUnloadTo", g_unitStateHooks.canUnloadTo != nullptr},
             {"dying", g_unitStateHooks.dying != nullptr},
             {"monthlyAttrition", g_unitStateHooks.monthlyAttrition != nullptr},
             {"regainMorale", g_unitStateHooks.regainMorale != nullptr},
             {"findRetreatProvince", g_unitStateHooks.findRetreatProvince != nullptr},
         }},
        {"g_unitStackHooks",
         {
             {"drawLabel", g_unitStackHooks.drawLabel != nullptr},
             {"drawSelectionMarker", g_unitStackHooks.drawSelectionMarker != nullptr},
         }},
        {"g_popupHost",
         {
             {"hasPopupLayer", g_popupHost.hasPopupLayer != nullptr},
             {"addPopup", g_popupHost.addPopup != nullptr},
             {"removePopup", g_popupHost.removePopup != nullptr},
             {"addWindow", g_popupHost.addWindow != nullptr},
             {"removeWindow", g_popupHost.removeWindow != nullptr},
             {"addPanel", g_popupHost.addPanel != nullptr},
             {"removePanel", g_popupHost.removePanel != nullptr},
             {"addInterfaceButton", g_popupHost.addInterfaceButton != nullptr},
             {"removeInterfaceButton", g_popupHost.removeInterfaceButton != nullptr},
         }},
        {"g_offerPopupHooks",
         {
             {"isShownAsBox", g_offerPopupHooks.isShownAsBox != nullptr},
             {"openMessageSetup", g_offerPopupHooks.openMessageSetup != nullptr},
             {"expandMasterCall", g_offerPopupHooks.expandMasterCall != nullptr},
         }},
        {"g_eventPauseHooks",
         {
             {"typePauses", g_eventPauseHooks.typePauses != nullptr},
             {"pause", g_eventPauseHooks.pause != nullptr},
             {"unpause", g_eventPauseHooks.unpause != nullptr},
         }},
        {"g_screenShellHooks",
         {
             {"showEndScreen", g_screenShellHooks.showEndScreen != nullptr},
             {"showGameInfo", g_screenShellHooks.showGameInfo != nullptr},
             {"hideMessageLog", g_screenShellHooks.hideMessageLog != nullptr},
             {"restoreMessageLog", g_screenShellHooks.restoreMessageLog != nullptr},
             {"completedMissions", g_screenShellHooks.completedMissions != nullptr},
             {"checkReligiousEvents", g_screenShellHooks.checkReligiousEvents != nullptr},
         }},
        {"g_gameFrameHooks",
         {
             {"console", g_gameFrameHooks.console != nullptr},
             {"gameMenuOpen", g_gameFrameHooks.gameMenuOpen != nullptr},
             {"gameMenu", g_gameFrameHooks.gameMenu != nullptr},
             {"mapMenuOpen", g_gameFrameHooks.mapMenuOpen != nullptr},
             {"mapMenu", g_gameFrameHooks.mapMenu != nullptr},
             {"yearBookOpen", g_gameFrameHooks.yearBookOpen != nullptr},
             {"interfaceButton93", g_gameFrameHooks.interfaceButton93 != nullptr},
             {"messageLog", g_gameFrameHooks.messageLog != nullptr},
             {"drawMessageLog", g_gameFrameHooks.drawMessageLog != nullptr},
             {"addLogEntry", g_gameFrameHooks.addLogEntry != nullptr},
             {"pauseControl", g_gameFrameHooks.pauseControl != nullptr},
             {"drawPause", g_gameFrameHooks.drawPause != nullptr},
             {"chatEntry", g_gameFrameHooks.chatEntry != nullptr},
             {"minimap", g_gameFrameHooks.minimap != nullptr},
             {"mapView", g_gameFrameHooks.mapView != nullptr},
             {"frontEnd", g_gameFrameHooks.frontEnd != nullptr},
         }},
        // The notices' links to the main game screen.
        {"g_noticeLinks",
         {
             {"showInfoWindow", g_noticeLinks.showInfoWindow != nullptr},
             {"chatLineOpen", g_noticeLinks.chatLineOpen != nullptr},
             {"centreMap", g_noticeLinks.centreMap != nullptr},
         }},
        {"g_pauseButton",
         {
             {"enable", g_pauseButton.enable != nullptr},
             {"setTooltip", g_pauseButton.setTooltip != nullptr},
         }},
        {"g_mainScreenHooks",
         {
             {"setCursor", g_mainScreenHooks.setCursor != nullptr},
             {"openMapMenu", g_mainScreenHooks.openMapMenu != nullptr},
             {"openGameMenu", g_mainScreenHooks.openGameMenu != nullptr},
             {"showCountry", g_mainScreenHooks.showCountry != nullptr},
             {"gameMenuOpen", g_mainScreenHooks.gameMenuOpen != nullptr},
             {"onShellWindow", g_mainScreenHooks.onShellWindow != nullptr},
         }},
        // The religion window's next religious event.
        {"g_religionEvents",
         {
             {"nextEventName", g_religionEvents.nextEventName != nullptr},
             {"nextEventProgress", g_religionEvents.nextEventProgress != nullptr},
         }},
        // The mission list window's missions.
        {"g_missionWindow",
         {
             {"findMission", g_missionWindow.findMission != nullptr},
         }},
        // The event window's events.
        {"g_eventWindowEvents",
         {
             {"findEvent", g_eventWindowEvents.findEvent != nullptr},
         }},
        // The unit and recruitment windows' questions to the main screen.
        {"g_unitWindowScreen",
         {
             {"country", g_unitWindowScreen.country != nullptr},
             {"selection", g_unitWindowScreen.selection != nullptr},
             {"setNaval", g_unitWindowScreen.setNaval != nullptr},
             {"buttons", g_unitWindowScreen.buttons != nullptr},
             {"activeWindow", g_unitWindowScreen.activeWindow != nullptr},
             {"showInfoWindow", g_unitWindowScreen.showInfoWindow != nullptr},
             {"showUnitWindow", g_unitWindowScreen.showUnitWindow != nullptr},
             {"setStatusText", g_unitWindowScreen.setStatusText != nullptr},
             {"selectedUnit", g_unitWindowScreen.selectedUnit != nullptr},
             {"setSelectedUnit", g_unitWindowScreen.setSelectedUnit != nullptr},
             {"selectUnit", g_unitWindowScreen.selectUnit != nullptr},
             {"setCommandUnits", g_unitWindowScreen.setCommandUnits != nullptr},
             {"selectMenuUnits", g_unitWindowScreen.selectMenuUnits != nullptr},
             {"setCommandProvince", g_unitWindowScreen.setCommandProvince != nullptr},
             {"confirm", g_unitWindowScreen.confirm != nullptr},
         }},
        // The diplomacy window's questions to the main screen.
        {"g_diplomacyWindowScreen",
         {
             {"getDiplomacyCountry", g_diplomacyWindowScreen.getDiplomacyCountry != nullptr},
             {"setDiplomacyCountry", g_diplomacyWindowScreen.setDiplomacyCountry != nullptr},
             {"requestShading", g_diplomacyWindowScreen.requestShading != nullptr},
         }},
    };
}

// The hooks that are plain global pointers and belong to no struct. No size check guards this
// list: a new global hook compiles without a row and is then not checked, so add its row together
// with its declaration. main gives the group a name without characters, so that each hook is
// printed under its own name with no prefix.
std::vector<Member> SingleHooks() {
    // The comparisons run when the function is called, as in Seams(), so the same rule holds: call
    // it after static initialisation. Since all rows are of the type Member, hooks with different
    // signatures can stand side by side.
    return {
        {"g_displayModeReset", g_displayModeReset != nullptr},
        {"g_gameStartedAI", g_gameStartedAI != nullptr},
        {"g_fileTraveller", g_fileTraveller != nullptr},
        {"g_travellerList", g_travellerList != nullptr},
        {"g_raiseReformationEvent", g_raiseReformationEvent != nullptr},
        {"g_readCountryDefinition", g_readCountryDefinition != nullptr},
        {"g_raiseDemarcationEvent", g_raiseDemarcationEvent != nullptr},
        {"g_provinceSupplyValue", g_provinceSupplyValue != nullptr},
        {"g_unitGoneAI", g_unitGoneAI != nullptr},
        {"g_unitCreatedAI", g_unitCreatedAI != nullptr},
        {"g_unitAI", g_unitAI != nullptr},
        {"g_animationTicksReader", g_animationTicksReader != nullptr},
        {"g_patternMapDx", g_patternMapDx != nullptr},
    };
}

// The broadcast chain's slots, in their fixed order.
std::vector<Member> BroadcastSlots() {
    // Position is what counts here: the name at index i is printed for g_broadcastReceivers[i], so
    // the names must follow the numbering of the slots. If two names were exchanged, the check
    // would still find an empty slot but blame the wrong receiver. The array is local, but the
    // literals it points to are not, so the rows may keep these pointers after the function
    // returns.
    constexpr const char* kNames[] = {"kSlotGameMenu", "kSlotMainScreen",     "kSlotFrontEnd",
                                      "kSlotScenario", "kSlotHostDispatcher", "kSlotMap",
                                      "kSlotGlobals",  "kSlotGameFrame",      "kSlotCountries",
                                      "kSlotYearBook"};
    // Compares the number of names, ten at present, with the number of slots. It keeps the index
    // of the loop below inside kNames: with an eleventh slot and no eleventh name, the last pass
    // would read past the end. It does not check the order, so put a new name at the place of its
    // slot, not simply at the end.
    static_assert(std::size(kNames) == kBroadcastSlotCount, "name the new broadcast slot");
    std::vector<Member> slots;
    // Goes by the number of slots instead of the names, so that no slot can be skipped. The array
    // can be walked like this, unlike the structs, because its elements are reached by number;
    // only the names have to be supplied by hand.
    for (size_t i = 0; i < kBroadcastSlotCount; ++i)
        slots.push_back({kNames[i], g_broadcastReceivers[i] != nullptr});
    return slots;
}

// Looks up the reason why an empty hook is excused, or returns null if it is not. A struct's
// member is asked for by seam and member; for a single hook main passes the hook's own name as the
// seam. The result points at the entry's text in kAllowedEmpty, not at the arguments, so it stays
// valid after the temporary strings of the call are gone.
const char* AllowanceOf(const std::string& seam, const std::string& member) {
    // The first matching entry wins, and either form matches. For seam "g_combatAI" and member
    // "siegeStarted", both "g_combatAI" and "g_combatAI.siegeStarted" are accepted; if both were
    // listed, the earlier one's reason would be printed. The comparisons are between a std::string
    // and a C string, so they compare the text and not the addresses.
    for (const Allowance& allowance : kAllowedEmpty)
        if (allowance.seam == seam || allowance.seam == seam + "." + member)
            return allowance.reason;
    // Reached when no entry matches, and with an empty list on each call. main then counts the
    // hook as a failure.
    return nullptr;
}

} // namespace

// Collects the three kinds of hooks, reports each empty one, then looks for allowances that no
// longer excuse anything, and turns the count of unexcused hooks into the exit code. It does not
// stop at the first empty hook, so one run shows the whole list. Nothing is registered here: what
// it judges is what the linked libraries did before main, so a library that is not linked, or
// whose registration does not run, shows up as empty hooks.
int main() {
    // Hooks that are null and have no allowance. This count alone decides the exit code.
    int empty = 0;
    // Hooks that are null but excused. They are printed and counted so that they stay visible in
    // the output, but they do not make the run fail.
    int allowed = 0;
    // Taken once, and used both by the search for empty hooks and by the search for outdated
    // allowances, so the two judge the same state.
    std::vector<Seam> seams = Seams();
    // A single hook has no struct whose name could stand before it, so the group carries none, and
    // the branches on *seam.name below print and look up the hook by its own name.
    seams.push_back({"", SingleHooks()});
    // The slots go in as an ordinary named group, so an empty one is reported as, for example,
    // "g_broadcastReceivers.kSlotMap" and can be excused in the same way as a struct's member.
    seams.push_back({"g_broadcastReceivers", BroadcastSlots()});
    for (const Seam& seam : seams)
        for (const Member& member : seam.members) {
            // Filled hooks leave before any text is built and are in neither count, so the final
            // line speaks only of null pointers.
            if (member.filled)
                continue;
            // The full name for the report, and the form in which an allowance for this one hook
            // has to be written. The first operand is a std::string, so the plain member name in
            // the other branch is converted to one as well.
            const std::string where =
                *seam.name ? std::string(seam.name) + "." + member.name : member.name;
            // For a single hook the name moves into the place of the seam and the member is left
            // blank, because its allowance is written as the bare name. An empty "g_unitAI" is
            // thus looked up as seam "g_unitAI" and matches the entry "g_unitAI" through the first
            // comparison in AllowanceOf.
            if (const char* reason = AllowanceOf(*seam.name ? seam.name : member.name,
                                                 *seam.name ? member.name : "")) {
                std::printf("allowed empty: %s (%s)\n", where.c_str(), reason);
                ++allowed;
                // Skips the failure branch below; without it an excused hook would be counted
                // twice, once as allowed and once as empty, and the run would fail in spite of its
                // allowance.
                continue;
            }
            // Printed for each failing hook, so the output names what still has to be registered.
            // For a struct's member the part before the dot is the variable to search for in the
            // headers.
            std::printf("empty seam: %s\n", where.c_str());
            ++empty;
        }
    // An allowance whose seam is filled by now is out of date.
    for (const Allowance& allowance : kAllowedEmpty) {
        // Starts anew for each allowance and becomes true as soon as one empty hook is found that
        // the entry covers. For an entry naming a whole seam one empty member is enough:
        // "g_combatAI" stays in use while siegeStarted is null, even if notifyCombat has been
        // filled.
        bool used = false;
        // Walks all rows again for each allowance instead of noting the matches in the first pass.
        // That pass stops at the first matching entry, so of two entries covering the same hook
        // only one would have been marked as used.
        for (const Seam& seam : seams)
            for (const Member& member : seam.members) {
                // Builds the same name as the first pass does, so that both passes see a hook
                // under one spelling. If the form of the names changes in one place, it has to
                // change in the other too.
                const std::string where = *seam.name ? std::string(seam.name) + "." + member.name
                                                     : std::string(member.name);
                // Accepts the exact name or the seam's name followed by a dot; rfind with position
                // 0 can match only at the start, so it tests for a prefix. The dot matters:
                // "g_country" is a prefix of "g_countryAI.armyDeleted", but "g_country." is not,
                // so an entry cannot claim the members of a seam whose name merely begins the same
                // way.
                if (!member.filled && (where == allowance.seam ||
                                       where.rfind(std::string(allowance.seam) + ".", 0) == 0))
                    used = true;
            }
        // Only a reminder, which leaves the exit code alone: an owner that registers its hooks
        // does not break the check by making an allowance superfluous. The entry should still go,
        // because while it stands it would excuse the same hook if it became empty again.
        if (!used)
            std::printf("note: %s is filled now; remove it from the allowed list\n",
                        allowance.seam);
    }
    // Printed on success as well, so a passing run still shows how many hooks are merely excused.
    // With nothing empty and no allowances the line reads "0 empty, 0 allowed empty".
    std::printf("%d empty, %d allowed empty\n", empty, allowed);
    // Gives 0 or 1 and not the count itself. On POSIX systems a parent usually sees only the low
    // eight bits of an exit status, so a count of 256 would arrive as 0 and look like success.
    return empty == 0 ? 0 : 1;
}
