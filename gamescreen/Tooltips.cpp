// The main game screen's tooltip: the title and body of the box near the
// mouse, rebuilt from what lies under it in a fixed order of regions (the
// open year book, the date bar, popups, interface buttons, the minimap, the
// sidebar, then the map by the pick's hit code and the map mode). Every text
// comes from a text key; keys that take figures are formats of the checked
// data formatter.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "country/core/Banners.h"
#include "country/core/CountryReligion.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/economy/Ledger.h"
#include "engine/DateText.h"
#include "engine/Format.h"
#include "engine/Palette.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "gamescreen/MainScreen.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "net/InputEvent.h"
#include "ui/DirtySpans.h"
#include "ui/widgets/PopupWindow.h"
#include "windows/base/InfoWindow.h"
#include "windows/economy/GoodsWindow.h"
#include "windows/popups/DiploPopup.h"
#include "windows/province/ProvinceWindow.h"
#include "windows/province/SettlementHeader.h"
#include "world/Areas.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/Construction.h"
#include "world/Fortress.h"
#include "world/Goods.h"
#include "world/MapModes.h"
#include "world/MapView.h"
#include "world/Minimap.h"
#include "world/Province.h"
#include "world/Settlement.h"
#include "world/map/MapSprite.h"

namespace {

// The empire's lands are the provinces of its region of the map.
bool BelongsToEmpire(const CProvince& province) {
    // The region is looked up once, at the first call, and the result is kept for the rest of the
    // run. An id of 0 or less matches no province.
    static const int32_t empire = FindRegionByName("HRE");
    return empire > 0 && province.region == empire;
}

// The first three are single bits of g_mapModeFlags, each tested on its own. kPauseButton is an
// index into the buttons and kMerchantWindow a value of activeWindow.
constexpr uint32_t kDescribePorts = 128;
constexpr uint32_t kPickCentres = 4;
constexpr uint32_t kPickCentreMarkers = 8192;
constexpr int32_t kPauseButton = 93;
constexpr int32_t kMerchantWindow = 15;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// The key's text used as a format with the arguments.
std::string Format(const char* key, std::initializer_list<FormatArg> args) {
    return FormatDataText(g_textDatabase.GetText(key), args);
}

// A null country gives an empty name, so callers can put the result in a format without testing
// first.
std::string CountryName(const CCountry* country) {
    return country ? GetCountryDisplayName(country->GetNumber()) : std::string();
}

// The id is used directly as the index into g_provinces, so the range is checked before the
// access. Callers must test for null: a pick can leave a number beyond the last province.
CProvince* ProvinceRecord(int32_t id) {
    if (id < kFirstProvinceId || id > kLastProvinceId)
        return nullptr;
    return &g_provinces[static_cast<size_t>(id)];
}

// Strengths are rounded up so that a remnant still shows: 0.2 counts as 1, not 0.
int32_t RoundUp(float value) {
    return static_cast<int32_t>(std::ceil(value));
}

// The settlement's heading of the province: trading post, colony or city.
std::string SettlementHeader(const CProvince& province) {
    const char* key = GetSettlementHeaderKey(province);
    return key ? Text(key) : std::string();
}

// The alliance of the type that holds both countries, null when none.
const CAlliance* SharedAlliance(uint32_t type, uint32_t a, uint32_t b) {
    // The order of the two countries does not matter, and the first match is returned. The pointer
    // still belongs to g_alliances.
    for (const auto& alliance : g_alliances)
        if (alliance && alliance->type == type && alliance->HasMember(a) && alliance->HasMember(b))
            return alliance.get();
    return nullptr;
}

// A permanent claim of the owner of the relations against the country.
bool HasPermanentClaim(const CCountry& owner, uint32_t against) {
    // No relation counts as no claim. The answer holds for one direction only, so GetRelationsText
    // asks it once for each side.
    const CRelation* relation = owner.m_diplomacy.GetRelation(against);
    return relation && std::any_of(relation->casusBelli.begin(), relation->casusBelli.end(),
                                   [](const CCasusBelli& entry) { return !entry.temporary; });
}

// A node can be marked removed while it is still linked, or hold no item; both are passed over,
// and the first one left is the leader named.
const CLeader* FirstLeader(const CUnit& unit) {
    CLinkedList<CLeader>::CListPosition position = nullptr;
    for (unit.GetLeaders().GetHeadPosition(position); position;
         CLinkedList<CLeader>::MoveNext(position))
        if (!position->removed && position->item)
            return position->item;
    return nullptr;
}

bool SpriteHit(CMapSprite* sprite, int32_t x, int32_t y) {
    return sprite && sprite->HitTest(x, y);
}

} // namespace

// The text has one line for each tie that holds, and is empty when there are none. A null first
// country stands for the player's own; DescribeProvince relies on this when no country is being
// viewed.
std::string CMainScreen::GetRelationsText(const CCountry* a, const CCountry* b) const {
    if (!a)
        a = this;
    // Tested after the default is filled in, so a null first country with the player's own as
    // second also gives no text.
    if (!b || a == b)
        return {};
    const uint32_t na = a->GetNumber();
    const uint32_t nb = b->GetNumber();
    const std::string nameA = CountryName(a);
    const std::string nameB = CountryName(b);
    std::string out;
    // The line break goes in front of each line but the first, so the text neither starts nor ends
    // with one. An empty line, as from a blank format, is dropped with its break.
    auto append = [&](std::string line) {
        if (line.empty())
            return;
        if (!out.empty())
            out += "\n";
        out += line;
    };
    if (a->m_diplomacy.IsAtWarWith(nb))
        append(Format("ALR_WAR", {nameA, nameB}));
    // The vassal is named first and the overlord second, so the names swap places between the two
    // directions.
    if (a->m_diplomacy.IsOverlordOf(nb))
        append(Format("ALR_VASSAL", {nameB, nameA}));
    if (b->m_diplomacy.IsOverlordOf(na))
        append(Format("ALR_VASSAL", {nameA, nameB}));
    // The two alliance ties are the same from either side, so they are looked up once; vassalage,
    // trade refusals and claims are asked both ways.
    if (const CAlliance* marriage = SharedAlliance(ALLIANCE_DYNASTIC, na, nb))
        append(Format("ALR_DYNASTIC", {nameA, nameB, MonthText(marriage->startDate),
                                       static_cast<int32_t>(marriage->startDate.year)}));
    if (const CAlliance* alliance = SharedAlliance(ALLIANCE_MILITARY, na, nb))
        append(Format("ALR_MILITARY", {nameA, nameB, alliance->name, MonthText(alliance->startDate),
                                       static_cast<int32_t>(alliance->startDate.year)}));
    // The trade tie the relations keep is a refusal, each way.
    if (a->m_diplomacy.RefusesTradeWith(nb))
        append(Format("ALR_TRADE", {nameA, nameB}));
    if (b->m_diplomacy.RefusesTradeWith(na))
        append(Format("ALR_TRADE", {nameB, nameA}));
    if (HasPermanentClaim(*a, nb))
        append(Format("ALR_PERMCB", {nameA, nameB}));
    if (HasPermanentClaim(*b, na))
        append(Format("ALR_PERMCB", {nameB, nameA}));
    return out;
}

// Title and body start empty and the regions are tried in order: the first that holds the point
// ends the search, even when it has nothing to say. This keeps the map from showing through a
// panel. New regions should go in by what covers what, and leave through finish.
void CMainScreen::UpdateTooltip() {
    const int32_t previousShield = tooltipShieldCountry;
    tooltipShieldCountry = 0;
    tooltipTitle.clear();
    tooltipText.clear();
    const MousePosition* mouse = GetMousePosition();
    const int32_t x = mouse->x;
    const int32_t y = mouse->y;
    // The pick runs for every point, also those a panel covers; its code is read only in the map
    // part at the end.
    const int32_t code = PickAt(x, y);

    // The shield picture is loaded again only when the country differs from the last tooltip's or
    // there is no picture yet. With no country the old sprite stays, but the remembered number
    // becomes 0, so going from country 12 to none and back to 12 loads it once more.
    auto finish = [&] {
        if (tooltipShieldCountry != 0 &&
            (tooltipShieldCountry != previousShield || !tooltipShield)) {
            tooltipShield = std::make_unique<CSprite>(
                GetCountrySmallShieldPath(static_cast<uint32_t>(tooltipShieldCountry)));
            if (CPalette* colours = GetPalette("shield palette.bmp"))
                tooltipShield->SetPalette(colours);
            tooltipShield->SetFrameCount(4);
        }
    };

    // 1. The open year book describes itself.
    if (g_yearBookOpen) {
        if (const char* title = GetRollover(x, y))
            tooltipTitle = title;
        if (const char* body = ForwardToChapter(x, y))
            tooltipText = body;
        return finish();
    }

    // A waiting offer's icon names the offer.
    if (offerPopups)
        if (std::string offer = offerPopups->RolloverAt(x, y); !offer.empty()) {
            tooltipTitle = std::move(offer);
            return finish();
        }

    // 2. The date bar's counters and the pause button.
    if (topBarFrame && topBarFrame->HitTest(x, y)) {
        struct Counter {
            CSprite* picture;
            int32_t x, y;
        };
        // The place in this table is the case number in the switch below, with the last entry, the
        // treasury, taken by default. Moving or adding an entry means changing the cases too.
        const Counter counters[] = {
            {flagPicture.get(), 604, 8},  {soldierIcon.get(), 644, 6},
            {colonistIcon.get(), 296, 5}, {diplomatIcon.get(), 374, 7},
            {merchantIcon.get(), 244, 5}, {treasuryIcon.get(), 712, 5},
        };
        for (size_t i = 0; i < std::size(counters); ++i) {
            CSprite* picture = counters[i].picture;
            if (!picture)
                continue;
            // The picture is put at its place in the bar before the test, so the hit does not
            // depend on where it was last set.
            picture->SetPosition(counters[i].x, counters[i].y);
            if (!picture->HitTest(x, y))
                continue;
            switch (i) {
            case 0: {
                // Sign and size are passed apart: -2 gives '-' and 2, and 0 gives '+' and 0. The
                // size is cut to a whole number, so -0.5 shows as '-' and 0.
                const double stability = GetStability();
                tooltipTitle = Format("BAR_FLAG_I", {stability < 0.0 ? '-' : '+',
                                                     static_cast<int32_t>(std::fabs(stability))});
                tooltipText = Text("BAR_FLAG_D");
                break;
            }
            case 1:
                // The doubling comes before the cut to a whole number: a reference of 12.5 gives
                // 25 in the title but 12 in the body.
                tooltipTitle =
                    Format("BAR_SOLDIER_I", {static_cast<int32_t>(m_manpower),
                                             static_cast<int32_t>(2.0f * m_manpowerReference)});
                tooltipText = Format("BAR_SOLDIER_D", {static_cast<int32_t>(m_manpowerReference)});
                break;
            case 2:
                // The stock and the yearly gain are both cut, not rounded: 2.9 colonists show as
                // 2, because a part of one cannot be sent yet.
                tooltipTitle =
                    Format("BAR_COLONIST_I", {static_cast<int32_t>(m_colonists),
                                              static_cast<int32_t>(GetYearlyColonists())});
                tooltipText = GetYearlyColonistsText();
                break;
            case 3:
                tooltipTitle =
                    Format("BAR_DIPLOMAT_I", {static_cast<int32_t>(m_diplomats),
                                              static_cast<int32_t>(GetYearlyDiplomats())});
                tooltipText = GetYearlyDiplomatsText();
                break;
            case 4:
                tooltipTitle =
                    Format("BAR_MERCHANT_I", {static_cast<int32_t>(m_merchants),
                                              static_cast<int32_t>(GetYearlyMerchants())});
                tooltipText = GetYearlyMerchantsText();
                break;
            default: {
                // The month's expected balance: the incomes of kinds 0 to 4,
                // 9 and 10, less the upkeep of armies and fleets and the
                // interest, less the tax share the budget sets aside.
                const CLedger& ledger = m_ledger;
                double balance = 0.0;
                for (uint32_t kind : {0u, 1u, 2u, 3u, 4u, 9u, 10u})
                    balance += ledger.thisMonthIncome[kind];
                for (uint32_t kind :
                     {EXPENSE_ARMY_MAINTENANCE, EXPENSE_FLEET_MAINTENANCE, EXPENSE_INTEREST})
                    balance -= ledger.thisMonthExpense[kind];
                // Only the part of the tax that does not go to the treasury is taken off. With
                // incomes of 100, expenses of 50, a tax of 40 and a share of 0.25, the balance is
                // 100 - 50 - 0.75 * 40 = 20.
                balance -= (1.0 - m_treasuryShare) * m_monthlyTaxIncome;
                tooltipTitle =
                    Format("BAR_TREASURY_I", {static_cast<int32_t>(m_treasury), balance});
                tooltipText = Text("BAR_TREASURY_D");
                break;
            }
            }
        }
        // Tested after the counters, whose loop does not stop at a hit, so the pause button's
        // lines replace a counter's where both cover the point.
        if (buttons)
            if (CInterfaceButton* pause = buttons->Get(kPauseButton);
                pause && pause->HitTest(x, y)) {
                tooltipTitle = pause->upper;
                tooltipText = pause->lower;
            }
        return finish();
    }

    // 3. The in-game menu is open, or a popup window covers the point.
    if ((g_mainScreenHooks.gameMenuOpen && g_mainScreenHooks.gameMenuOpen()) ||
        IsPointUnderPopup(x, y))
        return finish();

    // 4. An interface button: its two lines, each a format of its argument.
    if (buttons)
        for (CInterfaceButton* button : buttons->slots) {
            // A negative x or y takes a button out of the search. Of the rest, the first slot hit
            // wins.
            if (!button || button->x < 0 || button->y < 0 || !button->HitTest(x, y))
                continue;
            tooltipTitle = FormatDataText(button->upper, {button->argument});
            tooltipText = FormatDataText(button->lower, {button->argument});
            return finish();
        }

    // 5. The minimap: a body only.
    if (g_minimap && g_minimap->HitTest(x, y)) {
        tooltipText = Text("MINIMAP_DRO");
        return finish();
    }

    // 6. The sidebar: the active window's rollovers.
    if (IsPointOnInterface(x, y)) {
        // Without an active window the tooltip stays empty, but the point still ends here and is
        // not taken for the map.
        if (CInfoWindow* window = GetInfoWindow(activeWindow)) {
            // Both rollovers may be null, and a string must not be assigned from a null pointer;
            // the cleared title or body then stands.
            if (const char* title = window->GetRolloverInfo(x, y))
                tooltipTitle = title;
            if (const char* body = window->GetRolloverDescription(x, y))
                tooltipText = body;
        }
        return finish();
    }

    // 7. The map: a traveller, else what the pick found.
    if (const char* traveller = travellers.GetHoverText(x, y)) {
        tooltipTitle = traveller;
        return finish();
    }
    switch (code) {
    case PICK_OWN_UNIT:
    case PICK_OWN_UNIT_BY_LIST:
    case PICK_CARRIED_UNIT: {
        CUnit* unit = pickedUnit;
        if (!unit)
            break;
        tooltipTitle = unit->GetName().Shown();
        if (unit->IsFleet()) {
            const auto* fleet = static_cast<const CNavalUnit*>(unit);
            const int32_t warships = RoundUp(unit->GetStrength(0));
            const int32_t galleys = RoundUp(unit->GetStrength(1));
            const int32_t transports = RoundUp(unit->GetStrength(2));
            // The capacity is 2 for each transport and 1 for each galley and warship, worked out
            // from the rounded strengths: 3 warships, 2 galleys and 4 transports carry 8 + 2 + 3 =
            // 13.
            tooltipText = FormatText("(%d/%d/%d)\nCapacity %d of %d", warships, galleys, transports,
                                     fleet->GetCargoLoad(), 2 * transports + galleys + warships);
        } else {
            // Land units show their three strengths in the reverse order of fleets, from kind 2
            // down to kind 0. The foreign stack below keeps the same two orders.
            tooltipText = FormatText("(%d/%d/%d)", RoundUp(unit->GetStrength(2)),
                                     RoundUp(unit->GetStrength(1)), RoundUp(unit->GetStrength(0)));
        }
        if (const CLeader* leader = FirstLeader(*unit))
            tooltipText += FormatText("\n(%s)", leader->GetName().Shown().c_str());
        if (const CCountry* owner = unit->GetOwner())
            tooltipShieldCountry = static_cast<int32_t>(owner->GetNumber());
        break;
    }
    case PICK_FOREIGN_UNIT:
    case PICK_FOREIGN_UNIT_BY_LIST: {
        CUnit* unit = pickedUnit;
        if (!unit)
            break;
        // A foreign unit is shown as its whole stack: the units in the same province that are
        // fleets, or are not, as the picked one is, whoever owns them. The leader, though, is the
        // picked unit's alone.
        CUnitList stack;
        CollectProvinceUnits(unit->GetLocation(), stack);
        std::vector<CUnit*> units;
        for (CUnit* other : stack.Items())
            if (other->IsFleet() == unit->IsFleet())
                units.push_back(other);
        // Each unit is rounded up before it is added, so two units of 0.4 count as 2, where
        // rounding the sum would give 1.
        int32_t totals[3] = {};
        for (CUnit* other : units)
            for (int32_t kind = 0; kind < 3; ++kind)
                totals[kind] += RoundUp(other->GetStrength(kind));
        if (unit->IsFleet())
            tooltipText = Format("RPSHIP", {totals[0], totals[1], totals[2]});
        else
            tooltipText = Format("RPMEN", {totals[2], totals[1], totals[0]});
        if (const CLeader* leader = FirstLeader(*unit))
            tooltipText += FormatText("\n(%s)", leader->GetName().Shown().c_str());
        // Each owner is named once, in the order its first unit turns up; units without an owner
        // add no name.
        std::vector<const CCountry*> owners;
        for (CUnit* other : units)
            if (const CCountry* owner = other->GetOwner();
                owner && std::find(owners.begin(), owners.end(), owner) == owners.end())
                owners.push_back(owner);
        for (const CCountry* owner : owners)
            tooltipText += "\n" + CountryName(owner);
        stack.RemoveAll();
        break;
    }
    case PICK_OWN_TRADING_POST:
    case PICK_OWN_LARGE_CITY:
    case PICK_OWN_CITY:
    case PICK_UNOWNED:
    case PICK_FOREIGN_PROVINCE:
        if (const CProvince* province = ProvinceRecord(pickedProvince))
            DescribeProvince(*province, x, y);
        // The pointer is brought up to date whether or not the province had a record to describe.
        UpdatePointer();
        break;
    case PICK_PORT:
        if (g_mapModeFlags & kDescribePorts)
            if (const CProvince* port = ProvinceRecord(pickedProvince))
                tooltipTitle = FormatText("%s %s", Text("RPPORT").c_str(), port->name.c_str());
        break;
    case PICK_SEA_ZONE:
        if (g_mapMode == 0 || g_mapMode == 1)
            if (const CProvince* sea = ProvinceRecord(pickedProvince))
                tooltipTitle = sea->name;
        break;
    case PICK_CENTRE_OF_TRADE:
    case PICK_CENTRE_OWNER_MARKER: {
        // The centre the pick itself found, not an earlier pick's province.
        const CProvince* seat = ProvinceRecord(pickedCentreProvince);
        // The centre and its owner marker are shown under separate map flags, so each is described
        // only while its own flag is set.
        const uint32_t bit = code == PICK_CENTRE_OF_TRADE ? kPickCentres : kPickCentreMarkers;
        if (!seat || !(g_mapModeFlags & bit))
            break;
        tooltipTitle = Format(code == PICK_CENTRE_OF_TRADE ? "RPCOT" : "RPCLICKCOT", {seat->name});
        if (const CCountry* owner = seat->GetOwner())
            tooltipShieldCountry = static_cast<int32_t>(owner->GetNumber());
        break;
    }
    case PICK_CAPITAL_MARKER:
        if (const CProvince* province = ProvinceRecord(pickedProvince))
            if (const CCountry* owner = province->GetOwner()) {
                tooltipTitle =
                    Format("RPSTABILITYICON_I",
                           {CountryName(owner), static_cast<int32_t>(owner->GetStability())});
                tooltipText = Text("RPSTABILITYICON_D");
            }
        break;
    case PICK_CONSTRUCTION:
        // The order under the point, found in the province's list or its
        // leading neighbours'.
        if (pickedObject)
            tooltipTitle = pickedObject->GetHoverText();
        break;
    case PICK_NOTHING:
        // A number beyond the last province is the map's border. Any other empty pick is treated
        // as undiscovered land, which stays unnamed in map mode 2.
        if (pickedProvince > kLastProvinceId) {
            tooltipTitle = Text("BORDER");
            break;
        }
        [[fallthrough]];
    case PICK_UNDISCOVERED:
        if (g_mapMode != 2)
            tooltipTitle = Text("TERRAINCOGNITA");
        break;
    default:
        break;
    }
    // The cases leave by break, not return, so that the shield of a unit's or a centre's owner is
    // loaded here.
    finish();
}

// Expects the title and body to be cleared already, as UpdateTooltip does: modes that find nothing
// to say leave them alone, and mode 7 appends to the body. The point is needed only where a
// picture inside the province has its own text.
void CMainScreen::DescribeProvince(const CProvince& province, int32_t x, int32_t y) {
    const CCountry* owner = province.GetOwner();
    switch (g_mapMode) {
    case 1: {
        CMapSprite* natives = province.nativesSprite.GetSprite();
        // The natives' picture lies on the province and is tried first; a hit leaves out the
        // province's name and owner.
        if (province.natives > 0 && SpriteHit(natives, x, y)) {
            const int32_t level = static_cast<int32_t>(province.ferocity);
            // The count is kept in hundreds: 15 is shown as 1500.
            tooltipTitle = Format("PIWNATIVE", {province.natives * 100,
                                                Text(CProvinceWindow::NativeGrade(level)), level});
            break;
        }
        tooltipTitle = Format("RINFO", {province.name});
        if (!owner)
            break;
        const CCountry* controller = province.GetController();
        tooltipText = SettlementHeader(province) + "\n";
        // The controller is named only when it is not the owner, as when the province is occupied.
        if (controller && controller != owner)
            tooltipText += Format("ROWNCON", {CountryName(owner), CountryName(controller)});
        else
            tooltipText += Format("ROWN", {CountryName(owner)});
        break;
    }
    case 2:
    case 3: {
        if (!owner)
            break;
        // Over the goods picture at the province's centre the goods'
        // name, elsewhere the province's.
        const CTradeGoods* goods = province.GetGoods();
        // A province without goods is settled before the picture is tested, and gets its own name.
        tooltipTitle = Format(
            "RINFO", {goods && IsOnGoodsPicture(MapGoodsPictures(), province.GetNumber(), x, y)
                          ? goods->nameText
                          : province.name});
        break;
    }
    case 4: {
        const CCentreOfTrade* centre = province.centreOfTrade;
        if (owner && centre && owner->m_diplomacy.RefusesTradeWith(GetNumber()))
            tooltipTitle = Format("ROLLREFTRADE", {CountryName(owner)});
        if (owner)
            tooltipText =
                Format("RCOTTR", {province.name, province.GetGoods() ? province.GetGoods()->nameText
                                                                     : std::string()});
        const CProvince* seat = centre ? ProvinceRecord(centre->GetProvinceId()) : nullptr;
        // With the merchant window active the title tells whether a merchant can be sent: to the
        // seat of the province's centre, with the cost for the province under the mouse, or not at
        // all when there is no seat. With other windows it just names the seat.
        if (activeWindow != kMerchantWindow) {
            if (seat)
                tooltipTitle = Format("RINFO", {seat->name});
        } else if (seat) {
            tooltipTitle =
                Format("SNDMERCHANT", {seat->name, GetMerchantCost(province.GetNumber())});
        } else {
            tooltipTitle = Text("CANTSENDMER");
        }
        break;
    }
    case 0:
    case 5:
    case 6:
        if (owner) {
            tooltipTitle = CountryName(owner);
            // A viewing number outside the country slots gives null, which GetRelationsText takes
            // as the player's own country, so the ties shown are then the player's.
            const CCountry* viewed =
                g_viewingCountry >= 0 && g_viewingCountry < static_cast<int32_t>(kCountrySlots)
                    ? g_countries[static_cast<size_t>(g_viewingCountry)]
                    : nullptr;
            tooltipText = GetRelationsText(viewed, owner);
        } else {
            // Land without an owner has no title; its name goes in the body.
            tooltipText = province.name;
        }
        break;
    case 7:
        if (owner) {
            // The first line pairs the owner with its state religion, the second the province with
            // its own, so a difference between them can be seen.
            tooltipTitle = FormatText(
                "%s: %s \n%s: %s", CountryName(owner).c_str(),
                GetReligionDisplayName(owner->m_religion.stateReligion).c_str(),
                province.name.c_str(),
                GetReligionDisplayName(static_cast<uint32_t>(province.religion)).c_str());
            if (owner->IsEmperor())
                tooltipText = Text("ROL_EMP");
            // The notes that apply are joined with nothing put between them, so any line break has
            // to come from the texts themselves.
            if (owner->IsHREMember())
                tooltipText += Text("ROL_ELEC");
            if (BelongsToEmpire(province))
                tooltipText += Text("ROL_HRE");
        }
        break;
    case 10: {
        // The obstacles are tried in order and only the first is named: a foreign owner, a colony
        // order already given, then money. When none applies the tooltip stays empty.
        if (owner && owner != this) {
            tooltipTitle = Format("CANTSENDCOLONIST1", {CountryName(owner)});
        } else if (province.GetConstructions().HasColonyOrder()) {
            tooltipTitle = Text("CANTSENDCOLONIST3");
        } else if (GetColonistCost(province.GetNumber()) > m_treasury &&
                   GetTraderCost(province.GetNumber()) > m_treasury) {
            // Reached only when both the colonist and the trader cost more than the treasury
            // holds. With 50 in the treasury, a colonist at 80 and a trader at 40, the trader can
            // still be paid for, so nothing is shown.
            tooltipTitle = Text("CANTSENDCOLONIST2");
        }
        break;
    }
    default:
        break;
    }
}
