/*
 * Draws the details of one unit, or the totals of a unit list when unitList is set, and answers
 * the tooltips for them. The constructor loads the sprites and SetPosition lays them out from one
 * corner; Draw then paints the leader, strengths, morale and attrition from the live unit. The
 * methods that read the unit first go through GetUnit, which checks the stored pointer against its
 * id, so a vanished unit makes the panel draw nothing and ignore events. Tooltips are found by the
 * places of the sprites, which is why drawing moves some of the hidden ones off the screen.
 */
#include "windows/units/UnitInfoPanel.h"

#include <algorithm>
#include <cmath>

#include "country/core/Country.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Palette.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "net/Event.h"
#include "ui/widgets/Button.h"
#include "world/Province.h"

namespace {

constexpr char kLabelFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kArmyStrip[] = "gfx\\interface\\crb\\t-armystripp l-%d.bmp";
constexpr char kFleetStrip[] = "gfx\\interface\\crb\\T-Navystripp.bmp";
constexpr char kStripPalette[] = "aiw_armystripp palette.bmp";
constexpr char kBackdrop[] = "gfx\\interface\\crb\\aiw_bgstripp.bmp";
constexpr char kLeaderButton[] = "gfx\\interface\\reorganisation\\btn_navyleader.bmp";

constexpr int32_t kRankFrames = 7;
constexpr int32_t kCategoryFrames = 2;
constexpr int32_t kAttritionFrames = 4;
// A place off the screen for sprites that are not shown. Contains tests the place alone, so a
// hidden sprite left where it was would still give its tooltip.
constexpr int32_t kParked = -100;

// Indexed by the frame from RankFrame, so the names have to follow the frames of the rank picture,
// here and in the fleet's table.
constexpr std::array<const char*, kRankFrames> kArmyRanks = {
    "RANKKING",    "RANKFMARSHAL", "RANKMARSHAL", "RANKGENERAL",
    "RANKCOLONEL", "RANKMAJOR",    "RANKCAPTAIN"};
constexpr std::array<const char*, kRankFrames> kFleetRanks = {
    "RANKKING",     "RANKLADMIRAL",  "RANKADMIRAL",   "RANKVADMIRAL",
    "RANKRADMIRAL", "RANKCOMMODORE", "RANKSEACAPTAIN"};

CFont* LabelFont() {
    return g_fonts.Get(kLabelFont);
}

// A strength counted whole (up to the next integer).
int64_t Whole(float value) {
    return WholeStrength(value);
}

// The strengths of the panel's columns: infantry, cavalry, artillery of an
// army; warships, galleys, transports of a fleet.
float ColumnStrength(const CUnit& unit, int32_t column) {
    if (unit.IsFleet())
        return unit.GetStrength(column);
    // An army keeps artillery, cavalry, infantry.
    return unit.GetStrength(2 - column);
}

// The name cut with "..." so that it fits the width, drawn as typed.
TypedText FitText(CFont& font, const TypedText& text, int32_t width) {
    // A name that fits is returned untouched, without dots.
    if (font.GetTextWidth(text) <= width)
        return text;
    std::string cut = text.Bytes();
    // Each try is measured together with the dots, so the result fits as a whole. If not even one
    // character fits, the dots alone are returned, whatever their width.
    while (!cut.empty() && font.GetTextWidth(TypedText(cut + "...")) > width)
        cut.pop_back();
    return TypedText(cut + "...");
}

// The right and bottom edges do not belong to the sprite: one 20 wide at x 100 takes 100 to 119.
bool Contains(const CSprite& sprite, int32_t px, int32_t py) {
    const SpritePoint at = sprite.GetPosition();
    return px >= at.x && py >= at.y && px < at.x + sprite.GetWidth() &&
           py < at.y + sprite.GetHeight();
}

const CProvince* ProvinceOfUnit(const CUnit& unit) {
    return GetProvince(unit.GetLocation());
}

} // namespace

// ---------------------------------------------------------- unit pictures

std::string CUnitStripSprite::UnitPictureFile(const CUnit& unit) {
    if (unit.IsFleet())
        return kFleetStrip;
    const CCountry* owner = unit.GetOwner();
    // The fraction is dropped, so level 3.7 gives the file for 3. A unit without an owner uses
    // level 1.
    const int32_t level = owner ? static_cast<int32_t>(owner->GetLandLevelValue()) : 1;
    return FormatText(kArmyStrip, level);
}

// A culture outside the strip takes the nearest end frame, so the frame number stays valid.
int32_t CUnitStripSprite::ArmyFrame(int32_t culture) {
    return std::clamp(culture, 0, kArmyFrames - 1);
}

int32_t CUnitStripSprite::FleetFrame(float navalFigure) {
    if (!std::isfinite(navalFigure))
        return 0;
    // Figures start at 1 and frames at 0. A figure of 2.6 becomes 1.6 and then frame 1, if the
    // strip has that many; the limits are applied before the cast, so a figure below 1 gives frame
    // 0.
    const float frame = std::clamp(navalFigure - 1.0f, 0.0f, static_cast<float>(kFleetFrames - 1));
    return static_cast<int32_t>(frame);
}

// For a fleet the frame shows the owner's naval level, for an army the culture from its figure
// key. A fleet without an owner counts as level 1, frame 0.
int32_t CUnitStripSprite::UnitPictureFrame(const CUnit& unit) {
    const CCountry* owner = unit.GetOwner();
    if (unit.IsFleet())
        return FleetFrame(owner ? owner->GetNavalLevelFigure() : 1.0f);
    return ArmyFrame(unit.GetFigureKey().culture);
}

void CUnitStripSprite::LoadUnitPicture(const CUnit& unit) {
    Load(UnitPictureFile(unit));
    // The file, its frame count and the frame belong together: fleet and army strips have
    // different counts, so the count is set before the frame is chosen.
    SetFrameCount(unit.IsFleet() ? kFleetFrames : kArmyFrames);
    SetFrame(UnitPictureFrame(unit));
    // If the palette is not found, the picture keeps the colours it was loaded with.
    if (CPalette* palette = ::GetPalette(kStripPalette))
        SetPalette(palette);
}

// Returns -1 when there is no picture for the place, which SetTerrainFrame takes as a sign to
// change nothing.
int32_t CUnitStripSprite::TerrainFrame(const CProvince* province, bool isFleet) {
    if (!province)
        return -1;
    const int32_t type = province->terrain;
    // A fleet in a province below the first sea type gets frame 12, one in a sea province 11; the
    // land pictures are not used for it.
    if (isFleet)
        return type < kFirstSeaProvinceType ? 12 : 11;
    switch (type) {
    case 0:
        return 8;
    case 1:
        // Types 1 and 2 have a second picture for winter, so the frame can change while the unit
        // stands still.
        return province->IsWinter() ? 2 : 1;
    case 2:
        return province->IsWinter() ? 7 : 6;
    case 3:
        return 0;
    case 4:
        return 5;
    default:
        // An army at sea (aboard) stands on the sea.
        return type >= kFirstSeaProvinceType ? 11 : -1;
    }
}

void CUnitStripSprite::SetTerrainFrame(const CProvince* province, bool isFleet) {
    const int32_t frame = TerrainFrame(province, isFleet);
    // With -1 the frame set earlier stays, so the backdrop may still show the last known terrain.
    if (frame >= 0)
        SetFrame(frame);
}

// ------------------------------------------------------------------ panel

CUnitInfoPanel::CUnitInfoPanel(CUnit* shown, bool compactLayout)
    : unit(shown), compact(compactLayout) {
    leaderButton = std::make_unique<CButton>(kLeaderButton, 0, static_cast<char>(-1));
    unitPicture = std::make_unique<CUnitStripSprite>();
    rankPicture = std::make_unique<CSprite>("gfx\\interface\\rank.bmp");
    rankPicture->SetFrameCount(kRankFrames);
    categoryBadge = std::make_unique<CSprite>("gfx\\interface\\profbig.bmp");
    categoryBadge->SetFrameCount(kCategoryFrames);
    attritionIndicator = std::make_unique<CSprite>("gfx\\interface\\reorganisation\\attrition.bmp");
    attritionIndicator->SetFrameCount(kAttritionFrames);
    siegeIcon = std::make_unique<CSprite>("gfx\\interface\\reorganisation\\siege.bmp");
    manoeuvreIcon = std::make_unique<CSprite>("gfx\\interface\\reorganisation\\maneuver.bmp");
    fireIcon = std::make_unique<CSprite>("gfx\\interface\\reorganisation\\fire.bmp");
    shockIcon = std::make_unique<CSprite>("gfx\\interface\\reorganisation\\shock.bmp");
    leaderBadge = std::make_unique<CSprite>("gfx\\interface\\reorganisation\\rankframe.bmp");
    numberBox = std::make_unique<CSprite>("gfx\\interface\\reorganisation\\numberframe.bmp");
    leaderFrame = std::make_unique<CSprite>("gfx\\interface\\reorganisation\\emptyframe.bmp");
    namePlate = std::make_unique<CSprite>("gfx\\interface\\reorganisation\\nameframe.bmp");
    moraleFrame = std::make_unique<CSprite>("GFX\\Interface\\reorganisation\\morale_bar.bmp");
    // Has to be set before the size icon is chosen and before SetPosition, which places a fleet's
    // picture at another height than an army's.
    fleet = unit && unit->IsFleet();
    sizeIcon = std::make_unique<CSprite>(fleet ? "GFX\\Interface\\reorganisation\\niw_shipload.bmp"
                                               : "GFX\\Interface\\crb\\unitweight.bmp");
    terrainBackdrop = std::make_unique<CUnitStripSprite>(kBackdrop);
    terrainBackdrop->SetFrameCount(CUnitStripSprite::kTerrainFrames);
    if (unit) {
        unitPicture->LoadUnitPicture(*unit);
        // Kept so that HandleEvent can notice when the owner's level changes and load the picture
        // again.
        technologyValue = TechnologyValue(*unit);
        unitId = unit->GetId();
        unit->GetCommander();
    }
    // Comes last because it moves nearly all the sprites made above and reads the width of two of
    // them.
    SetPosition(0, 0);
}

CUnitInfoPanel::~CUnitInfoPanel() = default;

CUnit* CUnitInfoPanel::GetUnit() const {
    if (!unit || unitId.IsNull())
        return nullptr;
    // The unit may have gone since: only an object still registered under
    // the id is taken, and only when it is this unit.
    return dynamic_cast<CUnit*>(ResolveId(unitId)) == unit ? unit : nullptr;
}

// Whole levels only: going from 3.2 to 3.8 leaves the value at 3, and 4.0 is the first that makes
// HandleEvent load the picture again. No owner or a value that is not finite gives 0.
int32_t CUnitInfoPanel::TechnologyValue(const CUnit& shown) const {
    const CCountry* owner = shown.GetOwner();
    if (!owner)
        return 0;
    const float value = shown.IsFleet() ? owner->GetNavalLevelFigure() : owner->GetLandLevelValue();
    return std::isfinite(value) ? static_cast<int32_t>(value) : 0;
}

// The places are stored as anchors besides being given to the sprites, because the texts are drawn
// relative to them and DrawLeader moves two sprites away and back.
void CUnitInfoPanel::SetPosition(int32_t newX, int32_t newY) {
    x = newX;
    y = newY;
    // In the compact layout the number boxes stand at the top and the rest moves down 20 to make
    // room; otherwise the boxes stand at y + 102. The name, for example, is at y + 64 or y + 84.
    const int32_t down = compact ? 20 : 0;
    const int32_t boxY = compact ? y : y + 102;
    numberTextY = compact ? y + 1 : y + 103;
    // There is one box sprite for three boxes, so it gets no place here; Draw moves it to each of
    // these anchors in turn.
    numberBoxes = {Anchor{x + 18, boxY}, Anchor{x + 84, boxY}, Anchor{x + 150, boxY}};
    auto at = [&](int32_t dx, int32_t dy) { return Anchor{x + dx, y + dy + down}; };
    pictureAt = at(54, fleet ? 12 : -13);
    backdropAt = at(54, 11);
    rankAt = at(18, 58);
    plateAt = at(44, 58);
    badgeAt = at(142, 58);
    buttonAt = at(170, 58);
    nameAt = at(92, 64);
    manoeuvreAt = at(18, 86);
    fireAt = at(56, 86);
    shockAt = at(94, 86);
    siegeAt = at(130, 86);
    attritionAt = at(170, 72);
    moraleAt = at(152, 29);
    sizeAt = at(206, 86);

    unitPicture->SetPosition(pictureAt.x, pictureAt.y);
    terrainBackdrop->SetPosition(backdropAt.x, backdropAt.y);
    rankPicture->SetPosition(rankAt.x, rankAt.y);
    namePlate->SetPosition(plateAt.x, plateAt.y);
    categoryBadge->SetPosition(badgeAt.x, badgeAt.y);
    leaderBadge->SetPosition(badgeAt.x, badgeAt.y);
    leaderButton->SetPosition(buttonAt.x, buttonAt.y);
    leaderFrame->SetPosition(buttonAt.x, buttonAt.y);
    manoeuvreIcon->SetPosition(manoeuvreAt.x, manoeuvreAt.y);
    fireIcon->SetPosition(fireAt.x, fireAt.y);
    shockIcon->SetPosition(shockAt.x, shockAt.y);
    siegeIcon->SetPosition(siegeAt.x, siegeAt.y);
    attritionIndicator->SetPosition(attritionAt.x, attritionAt.y);
    // The morale anchor is the centre of the bar, as its two texts are centred on it: a frame 60
    // wide starts at x + 122.
    moraleFrame->SetPosition(moraleAt.x - moraleFrame->GetWidth() / 2, moraleAt.y);
    // The size anchor is the right edge, so icons of different width end at the same place.
    sizeIcon->SetPosition(sizeAt.x - sizeIcon->GetWidth(), sizeAt.y);
}

bool CUnitInfoPanel::HasAmount(int32_t column) const {
    const CUnit* live = GetUnit();
    if (!live || column < 0 || column > 2)
        return false;
    // Strengths are counted up to the next whole number, so a remainder of 0.3 still counts as an
    // amount.
    return Whole(ColumnStrength(*live, column)) > 0;
}

int CUnitInfoPanel::HandleEvent(COVEvent& event) {
    CUnit* live = GetUnit();
    if (!live)
        return EVENT_NOT_HANDLED;
    int result = EVENT_NOT_HANDLED;
    const int32_t leaders = live->GetLeaders().GetCount();
    // With one leader there is nothing to switch to, and a list shows its best commander, so the
    // button gets no events in either case.
    if (leaders > 1 && !unitList) {
        result = leaderButton->HandleEvent(event);
        if (leaderButton->clicked) {
            leaderButton->Release();
            // Wraps round to the first: with three leaders, 2 is followed by 0. The remainder also
            // brings the index back into range if leaders have left since the last click.
            shownLeader = (shownLeader + 1) % leaders;
        }
    }
    const int32_t value = TechnologyValue(*live);
    // This check runs on each event that finds the unit alive, so a new level shows without the
    // panel being made again.
    if (value != technologyValue)
        unitPicture->LoadUnitPicture(*live);
    technologyValue = value;
    return result;
}

// The lower the rank number, the higher the officer. Ranks 1 to 3 give frames 2 to 4, ranks 4 to
// 24 frame 5 and the rest frame 6; rank 0 or below is frame 0 for a monarch and 1 for others.
int32_t CUnitInfoPanel::RankFrame(int32_t rank, int32_t category) {
    if (rank <= 0)
        return category == kMonarch ? 0 : 1;
    if (rank <= 3)
        return rank + 1;
    return rank < 25 ? 5 : 6;
}

std::string CUnitInfoPanel::FormatMen(int64_t men) {
    if (men < 1000)
        return FormatText("%lld", static_cast<long long>(men));
    // Three decimals make the point separate the thousands: 12500 men read 12.500, while 999 stay
    // a plain 999.
    return FormatText("%.3f", static_cast<double>(men) * 0.001);
}

int64_t CUnitInfoPanel::RegimentCount(float infantry, float cavalry, float artillery) {
    auto started = [](float value, int64_t size) {
        const int64_t whole = Whole(value);
        // A started regiment counts as a full one: 2500 men give (2500 + 999) / 1000 = 3 and 12
        // guns give (12 + 9) / 10 = 2, while a strength of 0 gives none.
        return whole > 0 ? (whole + size - 1) / size : 0;
    };
    return started(infantry, 1000) + started(cavalry, 1000) + started(artillery, 10);
}

int32_t CUnitInfoPanel::MoraleBarLength(float morale, float fullMorale, int32_t innerWidth) {
    // The comparison is written as a negation so that a full morale that is not a number is
    // refused together with zero and negative values, before the division.
    if (innerWidth <= 0 || !(fullMorale > 0.0f) || !std::isfinite(morale))
        return 0;
    // Morale above the full value fills the bar and negative morale empties it. Morale 1.5 of 3.0
    // on a width of 40 gives 20 pixels.
    const float ratio = std::clamp(morale / fullMorale, 0.0f, 1.0f);
    return static_cast<int32_t>(static_cast<float>(innerWidth) * ratio);
}

const CLeader* CUnitInfoPanel::ShownLeader(CUnit& shown) const {
    if (unitList) {
        const CLeader* best = nullptr;
        for (CUnit* member : unitList->Items()) {
            const CLeader& commander = member->GetCommanderInPlace();
            // The lowest rank number wins, and on a tie the member that comes first in the list
            // stays. An empty list gives null, and Draw then leaves the leader out.
            if (!best || commander.rank < best->rank)
                best = &commander;
        }
        return best;
    }
    const auto& leaders = shown.GetLeaders();
    if (leaders.IsEmpty())
        return shown.GetCommander();
    int32_t index = 0;
    CLinkedList<CLeader>::CListPosition node = nullptr;
    // The index is raised only for nodes that are not removed and hold a leader, because the tests
    // before it stop first. Removed nodes therefore do not shift the numbering that shownLeader
    // counts by.
    for (leaders.GetHeadPosition(node); node; CLinkedList<CLeader>::MoveNext(node))
        if (!node->removed && node->item && index++ == shownLeader)
            return node->item;
    // Reached when shownLeader points past the end, for instance after leaders have left; the
    // commander is shown until the next click sets the index anew.
    return shown.GetCommander();
}

void CUnitInfoPanel::Draw(int32_t) {
    CUnit* live = GetUnit();
    CFont* font = LabelFont();
    // The drawing helpers below use the font without testing it, so they depend on this return.
    if (!live || !font)
        return;
    namePlate->Draw(0);
    // A list may hold units in different states, so the terrain, picture, morale and attrition of
    // a single unit are left out for it. The backdrop is drawn before the unit so that it lies
    // behind it.
    if (!unitList) {
        terrainBackdrop->SetTerrainFrame(ProvinceOfUnit(*live), live->IsFleet());
        terrainBackdrop->Draw(0);
        unitPicture->Draw(0);
    }
    fireIcon->Draw(0);
    shockIcon->Draw(0);
    if (!unitList)
        DrawMorale(*live);
    if (const CLeader* leader = ShownLeader(*live))
        DrawLeader(*leader, live->IsFleet());

    // Both sprites share one place: the button when there are leaders to switch between, otherwise
    // the empty frame.
    if (live->GetLeaders().GetCount() > 1 && !unitList)
        leaderButton->Draw(0);
    else
        leaderFrame->Draw(0);

    // The boxes have to be drawn before DrawFigures, which writes the numbers on top of them.
    for (const Anchor& box : numberBoxes) {
        numberBox->SetPosition(box.x, box.y);
        numberBox->Draw(0);
    }
    sizeIcon->Draw(0);
    if (!unitList)
        DrawAttrition(*live);
    DrawFigures(*live);
}

void CUnitInfoPanel::DrawMorale(CUnit& shown) {
    CFont* font = LabelFont();
    CImage* screen = g_screen.get();
    moraleFrame->Draw(0);
    font->DrawTextCentredShadowed(g_textDatabase.GetText("ANWMORALE"), moraleAt.x, moraleAt.y - 13,
                                  screen, colours::kWhitePixel);
    font->DrawTextCentredShadowed(CUnit::GetMoraleLevelKey(shown.morale), moraleAt.x,
                                  moraleAt.y + 10, screen, colours::Orange());
    if (!screen || !screen->pixels)
        return;
    const SpritePoint frame = moraleFrame->GetPosition();
    // The frame has a border of one pixel on each side, so the bar starts at an offset of 1 and is
    // 2 smaller in width and height.
    const int32_t innerWidth = moraleFrame->GetWidth() - 2;
    const int32_t innerHeight = moraleFrame->GetHeight() - 2;
    const int32_t length = MoraleBarLength(shown.morale, shown.GetFullMorale(), innerWidth);
    const uint16_t colour = shown.GetMoraleColour();
    for (int32_t row = 0; row < innerHeight; ++row) {
        const int32_t py = frame.y + 1 + row;
        // The bar is written straight into the image memory, so rows and columns outside the
        // screen have to be skipped here.
        if (py < 0 || py >= screen->height)
            continue;
        for (int32_t column = 0; column < length; ++column) {
            const int32_t px = frame.x + 1 + column;
            if (px < 0 || px >= screen->width)
                continue;
            // The pitch is the length of a row in bytes and a pixel takes two, hence the factor 2
            // for the column alone.
            StorePixel(screen->pixels +
                           static_cast<size_t>(py) * static_cast<size_t>(screen->pitch) +
                           static_cast<size_t>(px) * 2,
                       colour);
        }
    }
}

void CUnitInfoPanel::DrawLeader(const CLeader& leader, bool) {
    CFont* font = LabelFont();
    CImage* screen = g_screen.get();
    // The 6 pixels taken off leave a margin of 3 on each side of the plate, as the name is
    // centred.
    font->DrawTextCentredShadowed(FitText(*font, leader.GetName(), namePlate->GetWidth() - 6),
                                  nameAt.x, nameAt.y, screen, colours::kWhitePixel);
    rankPicture->SetFrame(RankFrame(leader.rank, leader.category));
    rankPicture->Draw(0);
    // Parked first and brought back only for an explorer or conquistador, so that for other
    // leaders its tooltip does not cover the badge drawn in its place.
    categoryBadge->SetPosition(kParked, -110);
    if (leader.category == kExplorer || leader.category == kConquistador) {
        categoryBadge->SetPosition(badgeAt.x, badgeAt.y);
        categoryBadge->SetFrame(leader.category == kExplorer ? 0 : 1);
        categoryBadge->Draw(0);
    } else {
        leaderBadge->Draw(0);
    }
    manoeuvreIcon->Draw(0);
    font->DrawTextCentredShadowed(FormatText("%d", leader.manoeuvre), manoeuvreAt.x + 20,
                                  manoeuvreAt.y, screen, colours::kWhitePixel);
    font->DrawTextCentredShadowed(FormatText("%d", leader.GetFire()), fireAt.x + 28, fireAt.y + 1,
                                  screen, colours::kWhitePixel);
    font->DrawTextCentredShadowed(FormatText("%d", leader.GetShock()), shockAt.x + 28,
                                  shockAt.y + 1, screen, colours::kWhitePixel);
    // A leader without siege skill shows no icon, and parking it keeps the siege tooltip from
    // appearing over the empty place.
    if (leader.siege >= 1) {
        siegeIcon->SetPosition(siegeAt.x, siegeAt.y);
        siegeIcon->Draw(0);
        font->DrawTextCentredShadowed(FormatText("%d", leader.siege), siegeAt.x + 20, siegeAt.y + 1,
                                      screen, colours::kWhitePixel);
    } else {
        siegeIcon->SetPosition(kParked, kParked);
    }
}

void CUnitInfoPanel::DrawAttrition(CUnit& shown) {
    const CProvince* here = ProvinceOfUnit(shown);
    int32_t frame = 0;
    const float rate = shown.GetAttritionRate();
    if (shown.IsFleet()) {
        // At sea a storm comes before the coast, and the coast before open water; a fleet in a
        // province that is not sea keeps frame 0.
        if (here && here->terrain >= kFirstSeaProvinceType)
            frame = here->storm ? 3 : (here->coastalSeaZone ? 1 : 2);
    } else if (!shown.HasSupplyHere()) {
        frame = 3;
    } else if (here && (here->terrain == 4 || here->terrain == 6)) {
        frame = 2;
    } else if (rate > 0.0f) {
        frame = 1;
    }
    attritionIndicator->SetFrame(frame);
    attritionIndicator->Draw(0);
    // The rate is a fraction: 0.25 is shown as 25. The limits keep the value inside what an
    // int32_t can hold before the cast, and a rate that is not finite is shown as 0.
    const double percent = std::isfinite(rate) ? std::clamp(rate * 100.0, -1e6, 1e6) : 0.0;
    LabelFont()->DrawTextCentredShadowed(FormatText("%d", static_cast<int32_t>(percent)),
                                         attritionAt.x + 20, attritionAt.y, g_screen.get(),
                                         colours::kWhitePixel);
}

void CUnitInfoPanel::DrawFigures(CUnit& shown) {
    CFont* font = LabelFont();
    CImage* screen = g_screen.get();
    std::array<std::string, 3> columns;
    std::string size;
    // The shown unit only decides between land and sea here; the numbers are the totals of the
    // whole list.
    if (unitList) {
        if (shown.IsFleet()) {
            columns = {FormatText("%d", unitList->TotalWarships()),
                       FormatText("%d", unitList->TotalGalleys()),
                       FormatText("%d", unitList->TotalTransports())};
            size = FormatDataText(g_textDatabase.GetText("NIWNTP"),
                                  {unitList->TotalCargoLoad(), unitList->TotalTransportSpace()});
        } else {
            // Men go through FormatMen, guns stay a plain number, for a list as well as for a
            // single army.
            columns = {FormatMen(unitList->TotalInfantry()), FormatMen(unitList->TotalCavalry()),
                       FormatText("%d", unitList->TotalArtillery())};
            size = FormatText("%d", unitList->TotalArmyStrength());
        }
    } else if (shown.IsFleet()) {
        for (int32_t column = 0; column < 3; ++column)
            columns[static_cast<size_t>(column)] =
                FormatText("%lld", static_cast<long long>(Whole(ColumnStrength(shown, column))));
        size = FormatDataText(g_textDatabase.GetText("NIWNTP"),
                              {FleetCargoLoad(shown), FleetTransportSpace(shown)});
    } else {
        columns = {FormatMen(Whole(ColumnStrength(shown, 0))),
                   FormatMen(Whole(ColumnStrength(shown, 1))),
                   FormatText("%lld", static_cast<long long>(Whole(ColumnStrength(shown, 2))))};
        // The size of a single army is its count of started regiments: 2500 infantry, 1000 cavalry
        // and 12 guns give 3 + 1 + 2 = 6.
        size = FormatText("%lld", static_cast<long long>(RegimentCount(ColumnStrength(shown, 0),
                                                                       ColumnStrength(shown, 1),
                                                                       ColumnStrength(shown, 2))));
    }
    const int32_t boxWidth = numberBox->GetWidth();
    for (size_t column = 0; column < columns.size(); ++column)
        font->DrawTextCentredShadowed(columns[column], numberBoxes[column].x + boxWidth / 2,
                                      numberTextY, screen, colours::kWhitePixel);
    // Right-aligned, clear of the size icon.
    const int32_t right = std::min(sizeAt.x - 4, sizeIcon->GetPosition().x - 2);
    font->DrawTextRightShadowed(size, right, sizeAt.y + 1, screen, colours::White());
}

const char* CUnitInfoPanel::GetTooltipTitle(int32_t px, int32_t py) {
    // The returned text lies in the tooltip member, which GetTooltipText fills too, so it has to
    // be used or copied before either method is called again.
    CUnit* live = GetUnit();
    if (!live)
        return nullptr;
    const bool isFleet = live->IsFleet();
    auto text = [this](const char* key) {
        tooltip = g_textDatabase.GetText(key);
        return tooltip.c_str();
    };
    if (Contains(*categoryBadge, px, py)) {
        tooltip = live->GetCommander()->GetCategoryKey();
        return tooltip.c_str();
    }
    if (Contains(*rankPicture, px, py)) {
        // The frame last drawn is read back, so the title matches the visible rank even when it
        // belongs to another leader than the commander. The limits guard the table lookup.
        const int32_t frame = std::clamp(rankPicture->frame, 0, kRankFrames - 1);
        return text((isFleet ? kFleetRanks : kArmyRanks)[static_cast<size_t>(frame)]);
    }
    if (Contains(*shockIcon, px, py))
        return text(isFleet ? "UNITNAVALSHOCK1" : "UNITLANDSHOCK1");
    if (Contains(*fireIcon, px, py))
        return text(isFleet ? "UNITNAVALFIRE1" : "UNITLANDFIRE1");
    if (Contains(*sizeIcon, px, py))
        return text(isFleet ? "UNITNAVALWEIGHT1" : "UNITLANDWEIGHT1");
    if (Contains(*siegeIcon, px, py))
        return text("UNITSIEGE1");
    if (Contains(*manoeuvreIcon, px, py))
        return text("UNITMANUEVER1");
    if (Contains(*attritionIndicator, px, py)) {
        tooltip = live->GetAttritionKey();
        return tooltip.c_str();
    }
    if (Contains(*namePlate, px, py))
        return text("UNITLEADERNAME");
    // With a single leader the empty frame is drawn at this place, so the button gives no title
    // then.
    if (live->GetLeaders().GetCount() > 1 && Contains(*leaderButton, px, py))
        return text("ANWVIERWLEADER");
    if (Contains(*moraleFrame, px, py))
        return text("ANW_MORALE_IRO");
    return nullptr;
}

const char* CUnitInfoPanel::GetTooltipText(int32_t px, int32_t py) {
    // Gives the longer text below the title. The rank, the category badge and the name plate have
    // a title alone and end in the null at the bottom.
    CUnit* live = GetUnit();
    if (!live)
        return nullptr;
    const bool isFleet = live->IsFleet();
    auto text = [this](const char* key) {
        tooltip = g_textDatabase.GetText(key);
        return tooltip.c_str();
    };
    if (Contains(*shockIcon, px, py))
        return text(isFleet ? "UNITNAVALSHOCK2" : "UNITLANDSHOCK2");
    if (Contains(*fireIcon, px, py))
        return text(isFleet ? "UNITNAVALFIRE2" : "UNITLANDFIRE2");
    if (Contains(*sizeIcon, px, py))
        return text(isFleet ? "UNITNAVALWEIGHT2" : "UNITLANDWEIGHT2");
    if (Contains(*siegeIcon, px, py))
        return text("UNITSIEGE2");
    if (Contains(*manoeuvreIcon, px, py))
        return text("UNITMANUEVER2");
    if (Contains(*attritionIndicator, px, py)) {
        tooltip = live->DescribeAttrition();
        return tooltip.c_str();
    }
    if (live->GetLeaders().GetCount() > 1 && Contains(*leaderButton, px, py))
        return text("ANWVIERWLEADER2");
    if (Contains(*moraleFrame, px, py)) {
        const CCountry* owner = live->GetOwner();
        // These stay 0 for a unit without an owner, so the text still gets the three numbers it is
        // formatted with.
        double base = 0.0;
        double realm = 0.0;
        double modifier = 0.0;
        if (owner) {
            base = isFleet ? owner->GetNavalMoraleBase() : owner->GetLandMoraleBase();
            realm = owner->GetReligionMoraleBonus();
            modifier = isFleet ? owner->GetNavalMoraleModifier() : owner->GetLandMoraleModifier();
        }
        tooltip = FormatDataText(g_textDatabase.GetText("ANW_MORALE_DRO"), {base, realm, modifier});
        return tooltip.c_str();
    }
    return nullptr;
}
