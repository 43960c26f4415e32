/*
 * Shows the selected province as a landscape with its buildings and turns clicks on them into
 * orders. Show paints the land into the window's picture and sets frame counts and clip
 * rectangles; Draw then walks the province's sprite list and puts a house, tree, marker or
 * building button at each entry. The building buttons come from the main screen by id and are
 * moved to an entry's place just for one draw, hit test or event. HandleEvent feeds either the
 * open manufactory panel or those buttons, whose commands end in OnCommand. The rollover methods
 * look up the same places to choose their texts.
 */
#include "windows/province/ProvinceWindow.h"

#include <algorithm>
#include <cmath>

#include "country/core/Banners.h"
#include "country/core/Country.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Palette.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "military/units/TerrainTypes.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/InterfaceButton.h"
#include "ui/widgets/TextButton.h"
#include "windows/province/SettlementHeader.h"
#include "world/City.h"
#include "world/Goods.h"
#include "world/MapView.h"
#include "world/Province.h"
#include "world/ProvinceEconomy.h"
#include "world/ProvinceSpriteList.h"
#include "world/TradingPost.h"

namespace {

constexpr char kBackground[] = "gfx\\interface\\iw_province.bmp";
constexpr char kBuildings[] = "gfx\\interface\\piw\\buildings\\";
constexpr char kPiwPalette[] = "piw.bmp";
constexpr char kShieldPalette[] = "shield palette.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";

// The window ids it opens.
constexpr int32_t kSiegeWindow = 6;
constexpr int32_t kProvinceWindow = 9;
constexpr int32_t kDetailWindow = 10;
constexpr int32_t kBuyArmyWindow = 11;
constexpr int32_t kBuyNavyWindow = 12;
constexpr int32_t kGoodsWindow = 17;

// Confirmation kinds of the orders.
constexpr int32_t kConfirmManufactory = 0;
constexpr int32_t kConfirmFort = 1;
constexpr int32_t kConfirmBailiff = 5;
constexpr int32_t kConfirmCourthouse = 6;
constexpr int32_t kConfirmCityRights = 7;

// Improvements as the city numbers them.
constexpr int32_t kBailiff = 2;
constexpr int32_t kCityRights = 3;
constexpr int32_t kCourthouse = 4;

// The texts and pictures of one manufactory kind. labelY is measured inside the panel's picture,
// not from the window. The rollover takes cost or error depending on whether the kind can be
// built, and facility names a finished one.
struct KindKeys {
    const char* label1;
    const char* label2;
    int32_t labelY;
    const char* button;
    const char* cost;
    const char* error;
    const char* description;
    const char* facility;
    int32_t modifier; // the first number of the description at the site
};
// The position in the table is the kind's number less one: row 0 is kind 1, row 4 is kind 5. The
// panel's buttons, their heights and the bands of KindAtPanelOffset follow the same order, so a
// row can't be moved alone without ordering the wrong kind.
constexpr std::array<KindKeys, CProvinceWindow::kKindCount> kKinds = {{
    {"MANARTS1", "MANARTS2", 27, "gfx\\interface\\btn_arts.bmp", "MANROLLARTS_COST",
     "MANROLLARTS_ERR", "MANROLLARTS", "PIWFACILITY_LUXURYGOODS", 4},
    {"MANWEAP1", "MANWEAP2", 70, "gfx\\interface\\btn_weapons.bmp", "MANROLLWEAP_COST",
     "MANROLLWEAP_ERR", "MANROLLWEAP", "PIWFACILITY_WEAPONS", 3},
    {"MANNAV1", "MANNAV2", 101, "gfx\\interface\\btn_naval.bmp", "MANROLLNAVAL_COST",
     "MANROLLNAVAL_ERR", "MANROLLNAVAL", "PIWFACILITY_NAVALEQUIPMENTS", 3},
    {"MANREF1", "MANREF2", 145, "gfx\\interface\\btn_refinery.bmp", "MANROLLREF_COST",
     "MANROLLREF_ERR", "MANROLLREF", "PIWFACILITY_REFINERY", 2},
    {"MANGOOD1", "MANGOOD2", 180, "gfx\\interface\\btn_manufgoods.bmp", "MANROLLGOOD_COST",
     "MANROLLGOOD_ERR", "MANROLLGOOD", "PIWFACILITY_MANUFACTUREDGOODS", 1},
}};
// Where the panel's buttons stand, from the window's corner.
constexpr std::array<int32_t, CProvinceWindow::kKindCount> kKindButtonY = {83, 125, 161, 198, 238};

// Frame counts of the building buttons.
struct ButtonFrames {
    int32_t id;
    int32_t frames;
};
// Button 63 is left out because its picture and frame count depend on the province; Show sets them
// separately, 6 frames for a trading post and 11 for a settlement.
constexpr std::array<ButtonFrames, 7> kButtonFrames = {
    {{25, 2}, {26, 3}, {22, 7}, {24, 6}, {89, 6}, {90, 6}, {91, 6}}};

// Converts toward zero: 12.9 gives 12 and -0.5 gives 0. The test is written as a negation so that
// a NaN, which fails both comparisons, also ends as 0; converting it or a value too large for the
// integer would be undefined.
int32_t Truncate(float value) {
    if (!(value > -2.0e9f && value < 2.0e9f))
        return 0;
    return static_cast<int32_t>(value);
}

CPalette* Palette(const char* name) {
    return GetPalette(name);
}

std::unique_ptr<CSprite> Picture(const std::string& path, int32_t frames, const char* palette) {
    auto sprite = std::make_unique<CSprite>(path);
    if (palette)
        sprite->SetPalette(Palette(palette));
    sprite->SetFrameCount(frames);
    return sprite;
}

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// Both ends are excluded: with 8 and 136, the values 9 to 135 pass. Two ranges that share an end
// therefore leave that one value to neither.
bool Inside(int32_t value, int32_t low, int32_t high) {
    return value > low && value < high;
}

} // namespace

CProvinceWindow::CProvinceWindow(CMainScreen* screen) : CInfoWindow(screen, kBackground) {
    for (size_t i = 0; i < houses.size(); ++i)
        houses[i] = Picture(kBuildings + std::string("house") + std::to_string(i + 1) + ".bmp", 9,
                            kPiwPalette);
    natives = Picture(kBuildings + std::string("native.bmp"), 6, kPiwPalette);
    fortExpansion = Picture(kBuildings + std::string("Fortutbyggd.bmp"), 7, kPiwPalette);

    manufactoryPanel = std::make_unique<CSprite>("gfx\\interface\\bg_buildmanufact.bmp");
    // The labels are painted once, here, and not at each draw. The picture needs its own copy
    // first, or the text would land in an image that other sprites may share.
    if (manufactoryPanel->image && manufactoryPanel->MakeImagePrivate())
        if (CFont* font = g_fonts.Get(kBoldFont))
            for (const KindKeys& kind : kKinds) {
                const uint16_t gold = colours::Orange();
                font->DrawTextLeftShadowed(Text(kind.label1), 46, kind.labelY,
                                           manufactoryPanel->image, gold);
                font->DrawTextLeftShadowed(Text(kind.label2), 46, kind.labelY + 11,
                                           manufactoryPanel->image, gold);
            }
    for (size_t i = 0; i < manufactoryButtons.size(); ++i) {
        manufactoryButtons[i] = std::make_unique<CButton>(kKinds[i].button, 0, 0);
        manufactoryButtons[i]->hotkey = -1;
    }

    for (size_t i = 0; i < trees.size(); ++i)
        trees[i] = Picture(kBuildings + std::string("tree") + std::to_string(i + 1) + ".bmp", 2,
                           kPiwPalette);
    blockade = std::make_unique<CSprite>(kBuildings + std::string("blockade.bmp"));
    siegeMarker = std::make_unique<CSprite>(kBuildings + std::string("siege.bmp"));
    occupierShield = std::make_unique<CSprite>();
    ownerShield = std::make_unique<CSprite>();
    goodsPlate = Picture("gfx\\interface\\crest.bmp", 1, "crest_palette.bmp");
    goods = Picture(kBuildings + std::string("resource.bmp"), kGoodsPictureFrames, "resource.bmp");
    pulse = Picture("gfx\\interface\\anim_puls.bmp", 16, "anim_puls_palette.bmp");
    pulse->speed = 5;
    banner = std::make_unique<CSprite>("gfx\\interface\\sidebar_banner2.bmp");

    emptyBox = std::make_unique<CSprite>("gfx\\interface\\msgbox_empty_province.bmp");
    if (emptyBox->image && emptyBox->MakeImagePrivate()) {
        const uint16_t gold = colours::Gold();
        const int32_t centre = emptyBox->GetWidth() / 2;
        if (CFont* bold = g_fonts.Get(kBoldFont))
            bold->DrawTextCentredShadowed(Text("PIWEMPTYT"), centre, 20, emptyBox->image, gold);
        // The lines follow the font's height: a cell height of 16 puts them at 40, 56 and 72 in
        // the box's picture.
        if (CFont* body = g_fonts.Get(kBodyFont)) {
            const int32_t line = body->cellHeight;
            const char* const lines[] = {"PIWEMPTY1", "PIWEMPTY2", "PIWEMPTY3"};
            for (int32_t i = 0; i < 3; ++i)
                body->DrawTextCentredShadowed(Text(lines[i]), centre, 40 + i * line,
                                              emptyBox->image, gold);
        }
    }
    cancelButton = std::make_unique<CTextButton>(Text("CANCEL"), g_fonts.Get(kBoldFont), 0);
    lockRight = Picture("gfx\\interface\\piw_lock_right.bmp", 1, kPiwPalette);
    lockLeft = Picture("gfx\\interface\\piw_lock_left.bmp", 1, kPiwPalette);

    // From here on the buttons hold a pointer to this window, which the destructor has to take
    // back.
    for (int32_t id : kBuildingButtons)
        if (CInterfaceButton* button = BuildingButton(id))
            button->listener = this;
}

// A button may have been given another listener since the constructor ran, so only pointers that
// still lead here are cleared. Leaving them set would have the screen's buttons report to a
// destroyed window.
CProvinceWindow::~CProvinceWindow() {
    for (int32_t id : kBuildingButtons)
        if (CInterfaceButton* button = BuildingButton(id); button && button->listener == this)
            button->listener = nullptr;
}

// The result is null without a main screen, without the screen's hook, or when the hook itself
// finds no button, so callers test it before use.
CInterfaceButton* CProvinceWindow::BuildingButton(int32_t id) const {
    return mainScreen && g_infoWindowScreen.button ? g_infoWindowScreen.button(*mainScreen, id)
                                                   : nullptr;
}

// The window stores no province of its own but reads the global selection at each call. A new
// selection thus changes at once what Draw, the events and the rollovers work on, while the
// painted land stays as it was until Show runs again.
CProvince* CProvinceWindow::GetShownProvince() const {
    if (g_selectedProvince < 1 || g_selectedProvince > kLastProvinceId)
        return nullptr;
    return GetProvince(g_selectedProvince);
}

CSprite* CProvinceWindow::TreePicture(int32_t number) const {
    // A tree of no known number (an unknown layout name) is tree 1.
    if (number < 1 || number > static_cast<int32_t>(trees.size()))
        number = 1;
    return trees[static_cast<size_t>(number - 1)].get();
}

// Decides for drawing, events and rollovers alike whether a button exists in this province, which
// keeps the three in agreement. With a trading post only 63 is live. The manufactory site and the
// three improvements (24, 89, 90, 91) need a city past the colony stage; a colony still has its
// fortress, barracks and port.
bool CProvinceWindow::IsLiveBuilding(const CProvince& province, int32_t button) const {
    if (button == kPiwNoHelp)
        return false;
    if (province.GetTradingPost() && button != 63)
        return false;
    if (button == 24 || button == 89 || button == 90 || button == 91) {
        const CCity* city = province.GetCity();
        return city && !city->IsColony();
    }
    return true;
}

// The first number is where the religion's block of three house frames starts, the second where
// its pair of improvement frames starts. Orthodox provinces thus use house frames 6 to 8 and
// improvement frames 4 and 5. DrawEntry adds the growth stage to the first, Draw adds the built
// state to the second.
CProvinceWindow::BuildingStyle CProvinceWindow::StyleOf(int32_t religion, int32_t exoticReligion) {
    switch (religion) {
    case RELIGION_ORTHODOX:
        return {6, 4};
    case RELIGION_SUNNI:
    case RELIGION_SHIITE:
        return {3, 2};
    case RELIGION_PAGAN:
        // Three of the exotic religions borrow the house block that starts at 3, the one Sunni and
        // Shiite provinces use, but keep the default improvement pictures.
        return {exoticReligion == 1 || exoticReligion == 4 || exoticReligion == 6 ? 3 : 0, 0};
    default:
        return {0, 0};
    }
}

// Each row holds the city sizes at which a house reaches its second and third look. House 2 has 9
// and 11: size 8 gives 0, sizes 9 and 10 give 1, and 11 or more gives 2. A house number outside 1
// to 4 gives 0.
int32_t CProvinceWindow::HouseStage(int32_t house, int32_t sizeStage) {
    static constexpr std::array<std::array<int32_t, 2>, 4> kSteps = {
        {{3, 6}, {9, 11}, {12, 14}, {14, 15}}};
    if (house < 1 || house > 4)
        return 0;
    const auto& steps = kSteps[static_cast<size_t>(house - 1)];
    return sizeStage >= steps[1] ? 2 : (sizeStage >= steps[0] ? 1 : 0);
}

// Returns a text key, not the text itself. The steps are uneven: up to 6 two values share a word,
// 7 and 8 have one each, and 9 and above share the last. A ferocity of 5 or 6 reads as CWNMEDIUM.
const char* CProvinceWindow::NativeGrade(int32_t value) {
    if (value <= 0)
        return "CWNNONE";
    if (value <= 2)
        return "CWNVLOW";
    if (value <= 4)
        return "CWNLOW";
    if (value <= 6)
        return "CWNMEDIUM";
    if (value == 7)
        return "CWNHIGH";
    if (value == 8)
        return "CWNVHIGH";
    return "CWNEHIGH";
}

// Several terrains share a frame, and an index without a case takes the last one, 5, so the result
// stays within the six frames of the natives picture.
int32_t CProvinceWindow::NativesFrame(int32_t terrainIndex) {
    switch (terrainIndex) {
    case 0:
    case 1:
        return 3;
    case 2:
        return 4;
    case 3:
        return 2;
    case 4:
    case 5:
    case 8:
        return 0;
    case 6:
    case 7:
        return 1;
    default:
        return 5;
    }
}

// Colonies fill the low frames, stages 4 and 5 sharing frame 3 and stage 6 reaching frame 4, which
// is also the frame of a town. Larger cities add their size level to 4, so level 3 gives frame 7.
// The clamp to 10 matches the 11 frames of the settlement pictures.
int32_t CProvinceWindow::SettlementFrame(const CCity& city) {
    if (city.IsColony()) {
        const int32_t stage = city.GetColonyLevel();
        switch (stage) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
        case 5:
            return 3;
        case 6:
            return 4;
        default:
            return std::clamp(stage, 0, 10);
        }
    }
    if (city.IsTown())
        return 4;
    return std::clamp(4 + city.GetSizeLevel(), 0, 10);
}

// Takes offsets from the panel's corner and returns the kind's number, or 0 for none. An offset of
// 50, 60 lies in the second band and gives kind 2; a height of exactly 57 is the border of two
// bands and gives 0.
int32_t CProvinceWindow::KindAtPanelOffset(int32_t dx, int32_t dy) {
    if (!Inside(dx, 8, 136))
        return 0;
    // The upper ends are the button heights of kKindButtonY less the 68 by which Show sets the
    // panel below the window's top: 83 - 68 = 15, 125 - 68 = 57 and so on. Moving the panel, the
    // buttons or the bands means moving the others too.
    static constexpr std::array<std::array<int32_t, 2>, kKindCount> kBands = {
        {{15, 57}, {57, 93}, {93, 130}, {130, 170}, {170, 207}}};
    for (size_t i = 0; i < kBands.size(); ++i)
        if (Inside(dy, kBands[i][0], kBands[i][1]))
            return static_cast<int32_t>(i) + 1;
    return 0;
}

// The returned pointer leads into m_text and holds until the next call. Descriptions have their
// own string, so a rollover line and its description can be in use at the same time.
const char* CProvinceWindow::Keep(std::string text) {
    m_text = std::move(text);
    return m_text.c_str();
}

const char* CProvinceWindow::KeepDescription(std::string text) {
    m_description = std::move(text);
    return m_description.c_str();
}

// The confirmation gets the selected province, so the selection must be right before the call. The
// last argument carries the manufactory kind and is 0 for other orders; the caller has to put the
// chosen kind into hoveredKind first.
void CProvinceWindow::Ask(int32_t kind) {
    if (mainScreen && g_infoWindowScreen.confirm)
        g_infoWindowScreen.confirm(*mainScreen, kind, g_selectedProvince,
                                   kind == kConfirmManufactory ? hoveredKind : 0);
}

// Show -------------------------------------------------------------------------------

void CProvinceWindow::Show() {
    manufactoryPanelOpen = false;
    // Kind 1 gives the panel's rollover a valid row before the pointer has crossed any band.
    hoveredKind = 1;
    CProvince* province = GetShownProvince();
    if (mainScreen && g_infoWindowScreen.setStatusText) {
        // Without a province both texts are empty, which replaces the name of the one shown
        // before.
        const std::string title = province ? UpperCaseText(province->displayName) : std::string();
        const char* key = province ? GetSettlementHeaderKey(*province) : nullptr;
        const std::string header = key ? Text(key) : std::string();
        g_infoWindowScreen.setStatusText(*mainScreen, title.c_str(), header.c_str());
    }

    manufactoryPanel->SetPosition(x + 38, y + 68);
    for (size_t i = 0; i < manufactoryButtons.size(); ++i)
        manufactoryButtons[i]->SetPosition(x + 46, y + kKindButtonY[i]);

    // The window's own picture: the background of the province's land.
    Load(kBackground);
    // Loading the background again drops the land painted for the previous province, and the
    // private copy keeps the new painting out of a shared image. The pointer is tested a second
    // time because making the copy may change it. On a return here the clip rectangles and the
    // church picture below keep their former state.
    if (!province || !image || !MakeImagePrivate() || !image)
        return;
    const char* ground = "piwbg_plains";
    // Looting outranks winter, and winter outranks terrain: a looted forest in winter shows the
    // loot picture. A terrain without a case keeps the plains.
    if (province->looted)
        ground = "piwbg_loot";
    else if (province->IsWinter())
        ground = "piwbg_winter";
    else
        switch (province->terrain) {
        case 1:
            ground = "piwbg_forest1";
            break;
        case 2:
            ground = "piwbg_mountain";
            break;
        case 3:
            ground = "piwbg_desert";
            break;
        case 4:
            ground = "piwbg_marsh";
            break;
        default:
            break;
        }
    const std::string folder = "gfx\\interface\\piw\\backgrounds\\";
    CSprite land(folder + ground + ".bmp");
    land.SetPalette(Palette("piwbg_palette.bmp"));
    // The land is drawn into the window's own picture, so its positions count from that picture's
    // corner and leave out x and y. The sprite can be a local one because what it painted stays in
    // the picture.
    land.SetDestination(image);
    land.SetClipRect(0, 0, image->width, image->height);
    land.SetPosition(4, 0);
    land.Draw(0);
    // The coast goes over the land just painted, so it has to come second.
    if (province->GetPort()) {
        CSprite coast(folder + "coast.bmp");
        coast.SetPalette(Palette("piwbg_palette.bmp"));
        coast.SetDestination(image);
        coast.SetClipRect(0, 0, image->width, image->height);
        coast.SetPosition(4, 224);
        coast.Draw(0);
    }

    // Everything of the picture stays inside its frame.
    const int32_t right = x + GetWidth() - 4;
    const int32_t bottom = y + GetHeight();
    for (auto& house : houses)
        house->SetClipRect(x + 4, y, right, bottom);
    for (auto& tree : trees)
        tree->SetClipRect(x + 4, y, right, bottom);
    blockade->SetClipRect(x + 4, y, right, bottom);
    siegeMarker->SetClipRect(x + 4, y, right, bottom);
    natives->SetClipRect(x + 4, y, right, bottom);
    fortExpansion->SetClipRect(x + 4, y, right, bottom);

    for (const ButtonFrames& frames : kButtonFrames)
        if (CInterfaceButton* button = BuildingButton(frames.id)) {
            button->SetPalette(Palette(kPiwPalette));
            button->SetFrameCount(frames.frames);
            button->SetClipRect(x + 4, y, right, bottom);
        }
    // Button 63 is the trading post in one province and the church or mosque in another, so
    // picture, palette and frame count are replaced together. Draw relies on the counts: its
    // frames run from 0 to 5 for a post and from 0 to 10 for a settlement.
    if (CInterfaceButton* church = BuildingButton(63)) {
        if (province->GetTradingPost()) {
            church->Load(kBuildings + std::string("trading.bmp"));
            church->SetPalette(Palette(kPiwPalette));
            church->SetFrameCount(6);
        } else {
            // The owner's state religion chooses the building, and the province's own religion
            // counts only where there is no owner. The houses follow the province instead, so a
            // Sunni province of an Orthodox owner shows an Orthodox church among houses of the
            // Sunni block.
            const CCountry* owner = province->GetOwner();
            const int32_t religion = owner ? static_cast<int32_t>(owner->m_religion.stateReligion)
                                           : province->GetReligion();
            const char* picture = religion == RELIGION_ORTHODOX ? "orthodoxchurches.bmp"
                                  : (religion == RELIGION_SUNNI || religion == RELIGION_SHIITE)
                                      ? "muslimmosques.bmp"
                                      : "church.bmp";
            church->Load(kBuildings + std::string(picture));
            church->SetPalette(Palette(kPiwPalette));
            church->SetFrameCount(11);
        }
        church->SetClipRect(x + 4, y, right, bottom);
    }
}

// Buttons and input ------------------------------------------------------------------

namespace {

void EnableButton(CButton& button) {
    button.disabled = 0;
    button.ShowPlain();
}

// A button held down is released first, so it doesn't stay pressed while it can't answer. With
// greyed false it is refused without the grey look, which is used for things that are already
// built.
void DisableButton(CButton& button, bool greyed = true) {
    if (button.IsPressed())
        button.Release();
    button.disabled = 1;
    if (greyed)
        button.ShowDisabled();
}

} // namespace

// Starts by enabling the whole set, so nothing disabled for an earlier province or state carries
// over, and then disables what the player can't order. Without a province or a player the buttons
// keep their last state.
void CProvinceWindow::UpdateBuildingButtons() {
    CProvince* province = GetShownProvince();
    CCountry* player = mainScreen && g_infoWindowScreen.playerCountry
                           ? g_infoWindowScreen.playerCountry(*mainScreen)
                           : nullptr;
    if (!province || !player)
        return;
    const int32_t id = province->GetNumber();
    const CCity* city = province->GetCity();
    for (int32_t button : kBuildingButtons)
        if (CInterfaceButton* b = BuildingButton(button))
            EnableButton(*b);

    if (CInterfaceButton* site = BuildingButton(24)) {
        const bool built = city && city->manufactory >= 1 && city->manufactory <= 5;
        // An ordinary unit in the province turns the site off even where there is no city, while a
        // refusal by CanBuildInProvince counts only with one. A first manufactory under
        // construction and a colony turn it off as well.
        bool off = (!player->CanBuildInProvince(id) && city) || province->HasOrdinaryUnit();
        if (city && city->manufactoryBuilding != 0 && city->manufactory == 0)
            off = true;
        if (city && city->IsColony())
            off = true;
        if (off)
            DisableButton(*site, !built);
        // Frame 0 is the site without a manufactory, frames 1 to 5 are the kinds.
        site->SetFrame(city ? std::clamp(city->manufactory, 0, 5) : 0);
    }
    // A fortress of level 6 can't be expanded but keeps its normal look; at level 5 or less a
    // refused button turns grey.
    if (CInterfaceButton* fort = BuildingButton(22))
        if (!player->CanBuildFortress(id))
            DisableButton(*fort, province->GetFortressLevel() <= 5);
    if (CInterfaceButton* barracks = BuildingButton(25))
        if (!player->CanRecruitLandUnits(id, 0, 0, 0))
            DisableButton(*barracks);
    if (CInterfaceButton* port = BuildingButton(26))
        if (!player->CanBuildShips(id, 0, 0, 0))
            DisableButton(*port);
    // Ties each button to the city's number for the improvement. A finished one is disabled
    // without greying, so it still looks built.
    const struct {
        int32_t button;
        int32_t improvement;
        bool built;
    } improvements[] = {
        {91, kCourthouse, province->HasCourthouse()},
        {89, kBailiff, province->HasBailiff()},
        {90, kCityRights, province->HasCityRights()},
    };
    for (const auto& entry : improvements)
        if (CInterfaceButton* b = BuildingButton(entry.button))
            if (!player->CanBuildImprovement(id, entry.improvement))
                DisableButton(*b, !entry.built);
}

// Naming CSprite in the calls bypasses the button's own versions of these methods: it is moved and
// drawn as a plain picture. Its former place is restored afterwards because the button belongs to
// the main screen.
void CProvinceWindow::DrawButtonAt(CInterfaceButton& button, int32_t atX, int32_t atY) {
    const SpritePoint before = button.GetPosition();
    button.CSprite::SetPosition(atX, atY);
    button.CSprite::Draw(0);
    button.CSprite::SetPosition(before.x, before.y);
}

int CProvinceWindow::HandleEvent(COVEvent& event) {
    CProvince* province = GetShownProvince();
    CCountry* player = mainScreen && g_infoWindowScreen.playerCountry
                           ? g_infoWindowScreen.playerCountry(*mainScreen)
                           : nullptr;
    auto show = [this](int32_t id) {
        if (mainScreen && g_infoWindowScreen.showInfoWindow)
            g_infoWindowScreen.showInfoWindow(*mainScreen, id);
    };
    // These two redirects come before the event's type is looked at, so any event sets them off,
    // even one without a pointer. The siege is tested first: a besieged city opens the siege
    // window whoever controls it, and a province controlled by another country opens the detail
    // window.
    if (province) {
        if (const CCity* city = province->GetCity(); city && city->IsUnderSiege()) {
            if (mainScreen && g_infoWindowScreen.deselectUnits)
                g_infoWindowScreen.deselectUnits(*mainScreen);
            show(kSiegeWindow);
            return EVENT_NOT_HANDLED;
        }
        const CCountry* controller = province->GetController();
        if (controller && player && controller != player) {
            show(kDetailWindow);
            return EVENT_NOT_HANDLED;
        }
    }
    const uint32_t type = event.GetType();
    const bool mouse = type == EVT_MOUSEMOVE || type == EVT_MOUSELBUP || type == EVT_MOUSELBDOWN ||
                       type == EVT_MOUSELBHELD || type == EVT_MOUSELBDOUBLECLICK ||
                       type == EVT_MOUSERBUP;
    // The position is read only from mouse events, since the payload of another kind need not hold
    // these fields; the others get -1.
    const int32_t px = mouse ? event.Payload().Get(CInputEvent::kX) : -1;
    const int32_t py = mouse ? event.Payload().Get(CInputEvent::kY) : -1;

    // While the panel is open it takes the event's whole path: goods, double clicks and buildings
    // are out of reach until a kind is chosen or CANCEL is clicked.
    if (manufactoryPanelOpen) {
        int answer = EVENT_NOT_HANDLED;
        for (int32_t kind = 1; kind <= kKindCount; ++kind) {
            CButton& button = *manufactoryButtons[static_cast<size_t>(kind - 1)];
            // The state is worked out again for each event before the button sees it, so a kind
            // that has just become too dear, for instance, can't be clicked on the strength of an
            // older answer.
            EnableButton(button);
            if (!province || !player || !player->CanBuildFacility(province->GetNumber(), kind))
                DisableButton(button);
            const int taken = button.HandleEvent(event);
            if (taken == DRAWABLE_TAKEN)
                answer = DRAWABLE_TAKEN;
            if (button.clicked && !button.disabled) {
                // The flag is cleared by hand, or the next event would place the order again.
                // hoveredKind must be set before Ask, which passes it on as the kind to build.
                button.clicked = 0;
                manufactoryPanelOpen = false;
                hoveredKind = kind;
                Ask(kConfirmManufactory);
                return DRAWABLE_TAKEN;
            }
        }
        if (cancelButton->HandleEvent(event) == DRAWABLE_TAKEN)
            answer = DRAWABLE_TAKEN;
        if (cancelButton->clicked) {
            cancelButton->clicked = 0;
            manufactoryPanelOpen = false;
        }
        if (answer == DRAWABLE_TAKEN)
            return answer;
        // Reached only when no button took the event. Between or outside the bands the result is 0
        // and the last kind stays, so the rollover goes on describing it.
        if (mouse)
            if (const int32_t kind =
                    KindAtPanelOffset(px - manufactoryPanel->x, py - manufactoryPanel->y))
                hoveredKind = kind;
        return CInfoWindow::HandleEvent(event);
    }

    // The goods picture is hit where the last Draw put it, and it is asked before the building
    // buttons.
    if (type == EVT_MOUSELBUP && province && goods->HitTest(px, py)) {
        show(kGoodsWindow);
        return DRAWABLE_TAKEN;
    }
    // Has to run before the event reaches the buttons below, so that an order the player can't
    // give finds its button disabled.
    UpdateBuildingButtons();
    pulse->HandleEvent(event);
    // There is no hit test here: a double click that gets this far opens the army purchase
    // wherever it fell, provided the province can raise land units.
    if (type == EVT_MOUSELBDOUBLECLICK && province && player &&
        player->CanRecruitLandUnits(province->GetNumber(), 0, 0, 0)) {
        show(kBuyArmyWindow);
        return DRAWABLE_TAKEN;
    }
    // Each live button is moved to its entry, handed the event and moved back, since it stands
    // there only for that moment. The first one to answer ends the walk; an unsettled province has
    // no buttons to ask.
    if (province && province->GetSettlement())
        if (const CProvinceSpriteList* list = GetProvinceSpriteList(province->windowKey))
            for (const ProvinceSpriteEntry& entry : list->Entries()) {
                if (!IsLiveBuilding(*province, entry.helpCode))
                    continue;
                CInterfaceButton* button = BuildingButton(entry.helpCode);
                if (!button)
                    continue;
                const SpritePoint before = button->GetPosition();
                button->SetPosition(x + entry.x, y + entry.y);
                const int answer = button->HandleEvent(event);
                // The command may have shown another window, which parked
                // the buttons: put this one back where it was.
                button->SetPosition(before.x, before.y);
                if (answer != DRAWABLE_NOT_TAKEN)
                    return answer;
            }
    return CInfoWindow::HandleEvent(event);
}

void CProvinceWindow::OnCommand(int32_t id) {
    auto show = [this](int32_t window) {
        if (mainScreen && g_infoWindowScreen.showInfoWindow)
            g_infoWindowScreen.showInfoWindow(*mainScreen, window);
    };
    // Taken once at the start, before selecting or showing a window can change it. The orders
    // select this province before they call Ask, because Ask names the province through the global
    // selection.
    const int32_t province = CommandProvince();
    switch (id) {
    case 22:
        SelectProvince(province);
        show(kProvinceWindow);
        Ask(kConfirmFort);
        break;
    case 24:
        SelectProvince(province);
        show(kProvinceWindow);
        // Set after the window is shown, because Show closes the panel.
        manufactoryPanelOpen = true;
        break;
    case 25:
        SelectProvince(province);
        show(kBuyArmyWindow);
        break;
    case 26:
        SelectProvince(province);
        show(kBuyNavyWindow);
        break;
    case 63:
        show(kDetailWindow);
        break;
    case 89:
    case 90:
    case 91:
        SelectProvince(province);
        show(kProvinceWindow);
        Ask(id == 89 ? kConfirmBailiff : (id == 90 ? kConfirmCityRights : kConfirmCourthouse));
        break;
    default:
        CInfoWindow::OnCommand(id);
        break;
    }
}

// Drawing ----------------------------------------------------------------------------

void CProvinceWindow::DrawEntry(const CProvince& province, const ProvinceSpriteEntry& entry,
                                int32_t style) {
    // Entries are placed relative to the window's corner, so the same list serves wherever the
    // window stands.
    const int32_t atX = x + entry.x;
    const int32_t atY = y + entry.y;
    auto draw = [&](CSprite& sprite) {
        sprite.SetPosition(atX, atY);
        sprite.Draw(0);
    };
    const CCity* city = province.GetCity();
    // Without a city the size is 0, and house entries end up as trees.
    const int32_t stage = city ? city->GetSizeRank() : 0;
    const int32_t season = province.IsWinter() ? 1 : 0;
    auto tree = [&](int32_t number) {
        CSprite& picture = *TreePicture(number);
        picture.SetFrame(season);
        draw(picture);
    };
    // The style gives the block and the size the step within it: style 3 with house 2 at size 10
    // gives 3 + 1, frame 4. The clamp matches the nine frames of a house picture.
    auto house = [&](int32_t n) {
        CSprite& picture = *houses[static_cast<size_t>(n - 1)];
        picture.SetFrame(std::clamp(style + HouseStage(n, stage), 0, 8));
        draw(picture);
    };

    switch (entry.kind) {
    case kPiwHouse1:
        if (city)
            house(1);
        else
            tree(1);
        return;
    case kPiwHouse: {
        // "house2" to "house4" come as one kind with their own numbers; each
        // stands as a tree until the city has grown to it.
        const int32_t n = std::clamp(entry.houseNumber, 2, 4);
        // The size from which each house stands, indexed by its number; the first two entries only
        // pad the table. At size 11 house 2 is in its last look, house 3 stands in its first and
        // house 4 is still a tree.
        static constexpr std::array<int32_t, 5> kFrom = {0, 0, 4, 10, 13};
        if (city && stage >= kFrom[static_cast<size_t>(n)])
            house(n);
        else
            tree(n);
        return;
    }
    case kPiwTree:
        tree(entry.treeNumber);
        return;
    case kPiwNative:
        // GetRolloverInfo tests the natives at the place this draw leaves them, so the position
        // matters beyond the painting itself.
        if (province.natives > 0) {
            natives->SetFrame(NativesFrame(GetProvinceTerrainIndex(province.GetNumber())));
            draw(*natives);
        }
        return;
    case kPiwBlockade:
        if (city && province.blockaded)
            draw(*blockade);
        return;
    case kPiwSiege:
        if (city && city->IsUnderSiege())
            draw(*siegeMarker);
        return;
    case kPiwFortExtension:
        if (city) {
            fortExpansion->SetFrame(std::clamp(province.GetFortressLevel(), 0, 6));
            draw(*fortExpansion);
        }
        return;
    default:
        break;
    }
    // What is left are the building buttons. This is the same test that events and rollovers use,
    // so a button that isn't drawn can't be clicked either.
    if (!province.GetSettlement() || !IsLiveBuilding(province, entry.helpCode))
        return;
    if (CInterfaceButton* button = BuildingButton(entry.helpCode))
        DrawButtonAt(*button, atX, atY);
}

// Paints from back to front: the window, the landscape, the goods and shields, the numbers, the
// banner, then the box for an empty province and last the manufactory panel, which must cover the
// rest.
void CProvinceWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    CProvince* province = GetShownProvince();
    if (!province)
        return;
    const CCity* city = province->GetCity();
    const CTradingPost* post = province->GetTradingPost();

    if (CInterfaceButton* church = BuildingButton(63)) {
        // The level is a fraction that starts at 1 for the first picture: 2.6 less 1 is cut to
        // frame 1. Anything below 1 ends at frame 0, and the clamp stops at the last of the six
        // frames.
        if (post)
            church->SetFrame(std::clamp(
                static_cast<int32_t>(std::trunc(static_cast<double>(post->level) - 1.0)), 0, 5));
        else if (city)
            church->SetFrame(SettlementFrame(*city));
    }
    const BuildingStyle built = StyleOf(province->GetReligion(), province->exoticReligion);
    const int32_t style = built.houses;
    const int32_t baseFrame = built.baseFrame;
    // Frames have to be set before the sprite list is walked, because DrawEntry draws a button
    // with whatever frame it holds.
    if (city) {
        const int32_t level = std::clamp(province->GetFortressLevel(), 0, 6);
        if (CInterfaceButton* fort = BuildingButton(22))
            fort->SetFrame(level);
        if (CInterfaceButton* barracks = BuildingButton(25))
            barracks->SetFrame(province->HasBarrack() ? 1 : 0);
        if (CInterfaceButton* port = BuildingButton(26))
            port->SetFrame(province->HasShipyard() ? 2 : 0);
        const struct {
            int32_t button;
            bool built;
        } improvements[] = {{89, province->HasBailiff()},
                            {90, province->HasCityRights()},
                            {91, province->HasCourthouse()}};
        // The pair is unbuilt, then built: with a base of 2, a city without the bailiff shows
        // frame 2 and one with it frame 3.
        for (const auto& entry : improvements)
            if (CInterfaceButton* b = BuildingButton(entry.button))
                b->SetFrame(baseFrame + (entry.built ? 1 : 0));
    }

    // The list's order is the painting order, so later entries cover earlier ones.
    if (const CProvinceSpriteList* list = GetProvinceSpriteList(province->windowKey))
        for (const ProvinceSpriteEntry& entry : list->Entries())
            DrawEntry(*province, entry, style);

    goodsPlate->SetPosition(x + 52, y);
    goodsPlate->Draw(0);
    const CTradeGoods* tradeGoods = province->GetGoods();
    // A frame number past the end of the goods picture is held to the last frame, and a province
    // without goods shows frame 0.
    goods->SetFrame(tradeGoods ? static_cast<int32_t>(
                                     std::min<uint32_t>(tradeGoods->frame, kGoodsPictureFrames - 1))
                               : 0);
    goods->SetPosition(x + 82, y + 4);
    goods->Draw(0);
    const int32_t ownerNumber = province->GetOwnerNumber();
    // The shield is loaded at each draw, so a change of owner appears without another Show.
    if (province->GetOwner()) {
        ownerShield->Load(GetCountryShieldPath(static_cast<uint32_t>(ownerNumber)));
        ownerShield->SetPalette(Palette(kShieldPalette));
        ownerShield->SetFrameCount(4);
        ownerShield->SetPosition(x + 168, y + 6);
        ownerShield->Draw(0);
    }
    const int32_t controllerNumber = province->GetControllerNumber();
    // Drawn only for an occupied province, such as one the player holds while another country owns
    // it. The second shield marks the city and needs one.
    if (province->GetController() && controllerNumber != ownerNumber) {
        DrawOccupierShield(x + 168, y + 308, controllerNumber);
        if (city)
            DrawOccupierShield(x + 128, y + 260, controllerNumber);
    }

    if (CFont* font = g_fonts.Get(kBoldFont)) {
        // The trade figure is the post's value times 12 with the fraction cut off: 1.3 gives 15.6
        // and shows as 15.
        const uint16_t gold = colours::Gold();
        font->DrawTextCentredShadowed(
            FormatText("%d", Truncate(12.0f * province->GetTradingPostValue())), x + 153, y + 18,
            g_screen.get(), gold);
        font->DrawTextCentredShadowed(FormatText("%d", Truncate(province->GetTotalIncome())),
                                      x + 74, y + 18, g_screen.get(), gold);
    }
    if (city && province->blockaded) {
        lockRight->SetPosition(x + 152, y + 30);
        lockRight->Draw(0);
        lockLeft->SetPosition(x + 54, y + 30);
        lockLeft->Draw(0);
    }

    // The banner stands at a fixed place on the screen, independent of the window's corner.
    banner->SetPosition(0, 440);
    banner->Draw(0);
    if (!province->GetSettlement()) {
        // Centred by halving the spare room: a box 200 wide in a window 300 wide starts 50 from
        // its left edge.
        emptyBox->SetPosition(x + (GetWidth() - emptyBox->GetWidth()) / 2,
                              y + (GetHeight() - emptyBox->GetHeight()) / 2);
        emptyBox->Draw(0);
    }
    if (manufactoryPanelOpen) {
        manufactoryPanel->Draw(0);
        for (auto& button : manufactoryButtons)
            button->Draw(0);
        // Centred on x + 112 whatever the width of the translated word: a button 80 wide starts at
        // x + 72.
        cancelButton->SetPosition(x + 112 - cancelButton->GetWidth() / 2, y + 290);
        cancelButton->Draw(0);
    }
}

// The pulse goes down first and the shield over it. A country number below 1 has no shield file to
// load and leaves the pulse alone. Draw may call this twice in one painting with the same two
// sprites, so their position afterwards is just that of the last call.
void CProvinceWindow::DrawOccupierShield(int32_t atX, int32_t atY, int32_t country) {
    pulse->SetPosition(atX, atY);
    pulse->Draw(0);
    if (country < 1)
        return;
    occupierShield->Load(GetCountrySmallShieldPath(static_cast<uint32_t>(country)));
    occupierShield->SetPalette(Palette(kShieldPalette));
    occupierShield->SetFrameCount(4);
    occupierShield->SetPosition(atX, atY);
    occupierShield->Draw(0);
}

// Rollover lines ---------------------------------------------------------------------

int32_t CProvinceWindow::BuildingAt(const CProvince& province, int32_t px, int32_t py) {
    // Returns the button id of the first live entry whose picture is under the point, or 0. Both
    // rollover methods go through here, so line and description speak of the same building.
    if (!province.GetSettlement())
        return 0;
    const CProvinceSpriteList* list = GetProvinceSpriteList(province.windowKey);
    if (!list)
        return 0;
    for (const ProvinceSpriteEntry& entry : list->Entries()) {
        if (!IsLiveBuilding(province, entry.helpCode))
            continue;
        CInterfaceButton* button = BuildingButton(entry.helpCode);
        if (!button)
            continue;
        const SpritePoint before = button->GetPosition();
        // The button is moved as a plain sprite for the test alone and put back before the answer
        // is used, so the early return can't leave it displaced.
        button->CSprite::SetPosition(x + entry.x, y + entry.y);
        const bool hit = button->CSprite::HitTest(px, py);
        button->CSprite::SetPosition(before.x, before.y);
        if (hit)
            return entry.helpCode;
    }
    return 0;
}

// The tests run in a fixed order and the first that holds supplies the line, so moving one changes
// which reason the player reads. Texts with a number go through Keep; fixed ones come straight
// from the text database.
const char* CProvinceWindow::BuildingRollover(const CProvince& province, const CCountry& player,
                                              int32_t id) {
    const int32_t number = province.GetNumber();
    const CCity* city = province.GetCity();
    const bool colony = city && city->IsColony();
    const float treasury = player.m_treasury;
    switch (id) {
    case 25:
    case 26: {
        const bool army = id == 25;
        if (colony)
            return g_textDatabase.GetText(army ? "PIWBUILDTROOPS_COL" : "PIWBUILDSHIPS_COL");
        // A colony is ruled out first, then a province with too little manpower: 999 gets the
        // refusal, 1000 the normal line. Other obstacles have no line of their own here.
        if (player.GetProvinceManpower(number) < 1000)
            return g_textDatabase.GetText(army ? "PIWBUILDTROOPS_NOTAX" : "PIWBUILDSHIPS_NOTAX");
        return g_textDatabase.GetText(army ? "PIWBUILDTROOPS" : "PIWBUILDSHIPS");
    }
    case 22: {
        const int32_t level = province.GetFortressLevel();
        if (player.CanBuildFortress(number)) {
            if (level > 0)
                return Keep(FormatDataText(Text("PIWEXPANDFORT"), {level}));
            return g_textDatabase.GetText("PIWEXPANDFORT_NONE");
        }
        // Reached only when the expansion is refused. At level 3 with a country maximum of 3 and
        // an empty treasury the line names the maximum, since that is tested before the cost; what
        // no test explains gets the last text.
        if (level > 5)
            return g_textDatabase.GetText("PIWEXPANDFORTERR7");
        if (colony)
            return g_textDatabase.GetText("PIWEXPANDFORTERR5");
        if (city && city->GetFortress().increase)
            return g_textDatabase.GetText("PIWEXPANDFORTERR1");
        if (province.HasOrdinaryUnit())
            return g_textDatabase.GetText("PIWEXPANDFORTERR6");
        if (level >= player.GetMaxFortressLevel())
            return Keep(FormatDataText(Text("PIWEXPANDFORTERR3"), {player.GetMaxFortressLevel()}));
        if (treasury < static_cast<float>(player.GetFortressCost(number)))
            return Keep(
                FormatDataText(Text("PIWEXPANDFORTERR2"), {player.GetFortressCost(number)}));
        return g_textDatabase.GetText("PIWEXPANDFORTERR4");
    }
    case 24: {
        const int32_t kind = city ? city->manufactory : 0;
        if (kind >= 1 && kind <= kKindCount)
            return g_textDatabase.GetText(kKinds[static_cast<size_t>(kind - 1)].facility);
        // Concerns a city without a manufactory that can't have one; a province without any city
        // falls through to the general text below.
        if (kind == 0 && city && !city->CanBuildManufactory())
            return g_textDatabase.GetText("PIWBUILDMANUFACTORYERR3");
        return g_textDatabase.GetText("PIWBUILDMANUFACTORYERR2");
    }
    case 63:
        return g_textDatabase.GetText("PIWPROVINFO");
    case 89:
    case 90:
    case 91: {
        // noBailiff is null where no bailiff is needed first; of the three only the courthouse has
        // such a text.
        struct Keys {
            const char* built;
            const char* buildable;
            const char* noBailiff;
            const char* poor;
            const char* refused;
            int32_t improvement;
        };
        static constexpr Keys kBailiffKeys = {"PIWBAILIFF_I0", "PIWBAILIFF_I2", nullptr,
                                              "PIWBAILIFF_I3", "PIWBAILIFF_I1", kBailiff};
        static constexpr Keys kCourthouseKeys = {"PIWCOURTHOUSE_I0", "PIWCOURTHOUSE_I2",
                                                 "PIWCOURTHOUSE_I4", "PIWCOURTHOUSE_I3",
                                                 "PIWCOURTHOUSE_I1", kCourthouse};
        static constexpr Keys kRightsKeys = {"PIWCITYRIGHTS_I0", "PIWCITYRIGHTS_I2", nullptr,
                                             "PIWCITYRIGHTS_I3", "PIWCITYRIGHTS_I1", kCityRights};
        const Keys& keys = id == 89 ? kBailiffKeys : (id == 91 ? kCourthouseKeys : kRightsKeys);
        const bool built = city && city->HasImprovement(keys.improvement);
        // City rights are priced like the bailiff; only the courthouse has a cost of its own.
        const int32_t cost = id == 91 ? player.GetCourthouseCost() : player.GetBailiffCost();
        const TechBase& tech = player.m_technology;
        const bool allowed = id == 89   ? tech.AllowsBailiff()
                             : id == 91 ? tech.AllowsCourthouse()
                                        : tech.AllowsCityRights();
        if (built)
            return g_textDatabase.GetText(keys.built);
        if (player.CanBuildImprovement(number, keys.improvement))
            return Keep(FormatDataText(Text(keys.buildable), {cost}));
        // Held up by an army in the province, or by the improvement the
        // city is building already.
        if (province.HasOrdinaryUnit() || (city && city->IsImprovementUnderway()))
            return g_textDatabase.GetText("PIW_ISIMPROVING");
        if (keys.noBailiff && !province.HasBailiff())
            return g_textDatabase.GetText(keys.noBailiff);
        // Lack of money is given as the reason only if the technology is there. With a cost of 200
        // and 150 in the treasury the line names the 200; without the technology it is the plain
        // refusal.
        if (static_cast<float>(cost) > treasury && allowed)
            return Keep(FormatDataText(Text(keys.poor), {cost}));
        return g_textDatabase.GetText(keys.refused);
    }
    default:
        return nullptr;
    }
}

const char* CProvinceWindow::GetRolloverInfo(int32_t px, int32_t py) {
    CProvince* province = GetShownProvince();
    CCountry* player = mainScreen && g_infoWindowScreen.playerCountry
                           ? g_infoWindowScreen.playerCountry(*mainScreen)
                           : nullptr;
    if (!province || !player)
        return nullptr;
    const int32_t number = province->GetNumber();
    // The open panel hides the landscape's rollovers too: outside it the answer is null, not the
    // building beneath.
    if (manufactoryPanelOpen) {
        if (!manufactoryPanel->HitTest(px, py) || hoveredKind < 1 || hoveredKind > kKindCount)
            return nullptr;
        const KindKeys& keys = kKinds[static_cast<size_t>(hoveredKind - 1)];
        // Both texts are filled with the cost, whether the kind can be built or not.
        const char* key = player->CanBuildFacility(number, hoveredKind) ? keys.cost : keys.error;
        return Keep(FormatDataText(Text(key), {player->GetFacilityCost(number, hoveredKind)}));
    }
    // The range is centred on x + 74, where Draw centres the income; the next one is centred on x
    // + 153 in the same way for the trade figure. Moving a number means moving its range, here and
    // in GetRolloverDescription.
    if (Inside(px, x + 62, x + 86) && Inside(py, y + 13, y + 32))
        return Keep(province->GetIncomeLineKey());
    if (Inside(px, x + 145, x + 161) && Inside(py, y + 18, y + 32))
        return Keep(province->GetTradeShareKey());
    // The plate is placed before the test, so the answer doesn't depend on an earlier Draw.
    goodsPlate->SetPosition(x + 52, y);
    if (goodsPlate->HitTest(px, py)) {
        const CTradeGoods* tradeGoods = province->GetGoods();
        return tradeGoods ? g_textDatabase.GetText(tradeGoods->name) : nullptr;
    }
    if (province->natives > 0 && natives->HitTest(px, py)) {
        // The word and the number come from the same truncated value: a ferocity of 6.9 reads as 6
        // and CWNMEDIUM. Natives are counted in hundreds, so 12 is shown as 1200.
        const int32_t grade = Truncate(province->ferocity);
        return Keep(FormatDataText(Text("PIWNATIVE"),
                                   {province->natives * 100, Text(NativeGrade(grade)), grade}));
    }
    if (const int32_t building = BuildingAt(*province, px, py))
        return BuildingRollover(*province, *player, building);
    return nullptr;
}

const char* CProvinceWindow::BuildingDescription(const CProvince& province, const CCountry& player,
                                                 int32_t id) {
    const CCity* city = province.GetCity();
    const int32_t number = province.GetNumber();
    switch (id) {
    case 24: {
        const int32_t kind = city ? city->manufactory : 0;
        if (kind < 1 || kind > kKindCount)
            return g_textDatabase.GetText("PIWBUILDMANU_DELAYED");
        const KindKeys& keys = kKinds[static_cast<size_t>(kind - 1)];
        // The manufactories still allowed are the limit less those counted, never below 0: a limit
        // of 5 with 7 counted leaves 0.
        const int32_t left = std::max(0, player.GetYearScaledLimit() - player.m_manufactoryCount);
        return KeepDescription(FormatDataText(
            Text(keys.description), {keys.modifier, left, player.GetFacilityCost(number, kind)}));
    }
    case 22:
        return g_textDatabase.GetText("PIWEXPANDFORT_DRO");
    case 89:
    case 90:
    case 91: {
        static constexpr std::array<std::array<const char*, 3>, 3> kImprovementDescriptions = {{
            {"PIWBAILIFF_D0", "PIWBAILIFF_D2", "PIWBAILIFF_D1"},
            {"PIWCITYRIGHTS_D0", "PIWCITYRIGHTS_D2", "PIWCITYRIGHTS_D1"},
            {"PIWCOURTHOUSE_D0", "PIWCOURTHOUSE_D2", "PIWCOURTHOUSE_D1"},
        }};
        const int32_t improvement = id == 89 ? kBailiff : (id == 90 ? kCityRights : kCourthouse);
        // The rows stand in the order of the buttons 89, 90 and 91, so the id less 89 picks one.
        // Within a row the texts are for built, buildable and refused.
        const auto& keys = kImprovementDescriptions[static_cast<size_t>(id - 89)];
        if (city && city->HasImprovement(improvement))
            return g_textDatabase.GetText(keys[0]);
        if (player.CanBuildImprovement(number, improvement))
            return g_textDatabase.GetText(keys[1]);
        return g_textDatabase.GetText(keys[2]);
    }
    default:
        return nullptr;
    }
}

// Follows the order of GetRolloverInfo but has no case for the goods plate or the natives; over
// those the point is only checked against the buildings.
const char* CProvinceWindow::GetRolloverDescription(int32_t px, int32_t py) {
    CProvince* province = GetShownProvince();
    CCountry* player = mainScreen && g_infoWindowScreen.playerCountry
                           ? g_infoWindowScreen.playerCountry(*mainScreen)
                           : nullptr;
    if (!province || !player)
        return nullptr;
    const int32_t number = province->GetNumber();
    if (manufactoryPanelOpen) {
        if (!manufactoryPanel->HitTest(px, py) || hoveredKind < 1 || hoveredKind > kKindCount)
            return nullptr;
        const int32_t left = std::max(0, player->GetYearScaledLimit() - player->m_manufactoryCount);
        // The first number is a flat 12 for each kind in the panel, where BuildingDescription uses
        // the kind's modifier.
        return KeepDescription(
            FormatDataText(Text(kKinds[static_cast<size_t>(hoveredKind - 1)].description),
                           {12, left, player->GetFacilityCost(number, hoveredKind)}));
    }
    if (Inside(px, x + 62, x + 86) && Inside(py, y + 13, y + 32))
        return KeepDescription(province->GetDelayedIncomeKey());
    if (Inside(px, x + 145, x + 161) && Inside(py, y + 18, y + 32))
        return KeepDescription(GetTradeShareDroppedText());
    if (const int32_t building = BuildingAt(*province, px, py))
        return BuildingDescription(*province, *player, building);
    return nullptr;
}
