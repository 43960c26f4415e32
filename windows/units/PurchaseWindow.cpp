/*
 * Lets the player compose a new army or fleet in three columns and sends the result as a build
 * request. Show makes a fresh unit that serves as the order, HandleEvent turns arrow pulses into
 * Increase and Decrease on its strengths, and the drawing methods read the figures back from it.
 * One flag, m_naval, picks the kind of unit, the country's queries, the pictures and the texts, so
 * the same class serves both windows. Without an order the arrows change nothing and OK sends
 * nothing, so Show has to run before the window is of use.
 */
#include "windows/units/PurchaseWindow.h"

#include <algorithm>
#include <cmath>

#include "country/core/Country.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "net/Senders.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/WidgetEvents.h"
#include "windows/military/UnitWindow.h"
#include "world/MapView.h"
#include "world/Province.h"

namespace {

constexpr char kLabelFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kNumberFont[] = "gfx\\fonts\\garamond14.bmp";
// The three pictures are built from this file and keep it until LoadTypeImages loads the right
// ones in Show.
constexpr char kPlaceholder[] = "gfx\\interface\\reorganisation\\btn_pil_ner.bmp";
constexpr char kUpImage[] = "gfx\\interface\\reorganisation\\btn_pil_upp.bmp";
constexpr char kDownImage[] = "gfx\\interface\\reorganisation\\btn_pil_ner.bmp";
constexpr uint32_t kSoundOk = 10;
constexpr int32_t kConfirmBarracks = 8;
constexpr int32_t kConfirmShipyard = 9;
constexpr int32_t kImprovementShipyard = 0;
constexpr int32_t kImprovementBarracks = 1;
constexpr float kMinShipyardTax = 6.0f;

// Offsets from the window's corner, one pair per column. The arrows stand between the available
// row (y + 100) and the ordered row (y + 230): the down arrow leads towards the order and adds to
// it, the up arrow takes from it.
constexpr std::array<std::array<int32_t, 2>, 3> kUpAt = {{{37, 156}, {101, 156}, {162, 156}}};
constexpr std::array<std::array<int32_t, 2>, 3> kDownAt = {{{37, 185}, {101, 185}, {162, 185}}};
constexpr std::array<std::array<int32_t, 2>, 3> kPictureAt = {{{26, 40}, {86, 40}, {146, 40}}};

// Indexed by column, so the sequence has to match the pictures that LoadTypeImages puts in the
// same columns.
constexpr std::array<const char*, 3> kArmyColumnKeys = {"PURCHASEINF", "PURCHASECAV",
                                                        "PURCHASEART"};
constexpr std::array<const char*, 3> kNavyColumnKeys = {"PURCHASEW", "PURCHASEG", "PURCHASET"};

std::unique_ptr<CButton> MakeArrow(const char* image) {
    return std::make_unique<CButton>(image, 0, static_cast<char>(-1));
}

std::unique_ptr<CTextButton> MakeTextButton(const char* key, int32_t command) {
    auto button =
        std::make_unique<CTextButton>(g_textDatabase.GetText(key), g_fonts.Get(kLabelFont), 0);
    button->commandId = command;
    return button;
}

// The right and bottom edges lie outside: a sprite 50 wide at x 26 takes 26 to 75, and 76 misses
// it.
bool Inside(const CSprite& sprite, int32_t x, int32_t y) {
    const SpritePoint at = sprite.GetPosition();
    return x >= at.x && y >= at.y && x < at.x + sprite.GetWidth() && y < at.y + sprite.GetHeight();
}

// A font that cannot be found leaves the text out instead of stopping the drawing.
void DrawCentred(const char* font, const std::string& text, int32_t x, int32_t y) {
    if (CFont* f = g_fonts.Get(font))
        f->DrawTextCentredShadowed(text, x, y, g_screen.get(), colours::kWhitePixel);
}

void Toggle(CButton& button, bool enabled) {
    if (enabled)
        button.Enable();
    else
        button.Disable();
}

} // namespace

// The naval flag is set here and not changed afterwards, which the casts in OrderCost rest on. The
// widgets get no place yet; Show gives them one.
CPurchaseWindow::CPurchaseWindow(CMainScreen* screen, const std::string& background, bool naval)
    : CInfoWindow(screen, background), m_naval(naval) {
    for (size_t i = 0; i < 3; ++i) {
        typePictures[i] = std::make_unique<CSprite>(kPlaceholder);
        upButtons[i] = MakeArrow(kUpImage);
        downButtons[i] = MakeArrow(kDownImage);
    }
    // HandleEvent looks at the click flags and passes kCommandOk or kCommandCancel itself, so
    // OnCommand does not compare against these two ids.
    okButton = MakeTextButton("OK", 13);
    cancelButton = MakeTextButton("CANCEL", 14);
    buildButton = MakeTextButton(naval ? "BUILDSHIPYARD" : "BUILDBARRACK", 0);
}

// Defined here because the header only declares CUnit, and destroying the order needs the complete
// type. Going through DropOrder also marks the unit as dying first.
CPurchaseWindow::~CPurchaseWindow() {
    DropOrder();
}

// Null when there is no main screen, when the country hook is not set, or when the hook itself
// returns null; callers test for it each time instead of keeping the pointer.
CCountry* CPurchaseWindow::Player() const {
    return mainScreen && g_unitWindowScreen.country ? g_unitWindowScreen.country(*mainScreen)
                                                    : nullptr;
}

// Once an order exists its own location counts, so a later change of the selected province does
// not move the order or its checks elsewhere.
int32_t CPurchaseWindow::Province() const {
    return order ? order->GetLocation() : g_selectedProvince;
}

void CPurchaseWindow::DropOrder() {
    // The flag has to be set while the unit still exists; the reset below destroys it.
    if (order)
        order->dying = true;
    order.reset();
}

// For an army, column 0 reads strength 2 and column 2 reads strength 0, while cavalry is 1 both
// ways.
int32_t CPurchaseWindow::StrengthIndex(int32_t column) const {
    // An army keeps artillery, cavalry, infantry; a fleet warships, galleys,
    // transports.
    return m_naval ? column : 2 - column;
}

// Increase and Decrease share this size, so one step up and one step down cancel out.
int32_t CPurchaseWindow::Step(int32_t column) const {
    if (m_naval)
        return 1;
    return column == 2 ? 10 : 1000;
}

int32_t CPurchaseWindow::Ordered(int32_t column) const {
    if (!order || column < 0 || column > 2)
        return 0;
    // The minimum is taken in 64 bits, so a huge strength ends at INT32_MAX instead of wrapping
    // when narrowed.
    return static_cast<int32_t>(
        std::min<int64_t>(WholeStrength(order->GetStrength(StrengthIndex(column))), INT32_MAX));
}

int32_t CPurchaseWindow::OrderCost() const {
    if (!order)
        return 0;
    // The casts hold because Show makes a CNavalUnit exactly when m_naval is set and a CLandUnit
    // otherwise.
    return m_naval ? static_cast<const CNavalUnit&>(*order).GetCost()
                   : static_cast<const CLandUnit&>(*order).GetCost();
}

bool CPurchaseWindow::IsOrderEmpty() const {
    return !order || order->GetSize() == 0;
}

// No player, no order or a column outside 0 to 2 gives false. Increase has no other guard, so
// these tests also protect its use of the order.
bool CPurchaseWindow::MayIncrease(int32_t column) const {
    const CCountry* player = Player();
    if (!player || !order || column < 0 || column > 2)
        return false;
    // The player's country counts the order being composed here among the
    // men already committed in the province (GetCommittedManpower): one
    // more step is what the country's own check allows.
    const int32_t province = Province();
    // The range test above leaves column 2 for the last branch, here and in the army's choice
    // below.
    if (m_naval)
        return column == 0   ? player->CanRecruitWarshipsIn(province)
               : column == 1 ? player->CanRecruitGalleysIn(province)
                             : player->CanRecruitTransportsIn(province);
    return column == 0   ? player->CanRecruitInfantryIn(province)
           : column == 1 ? player->CanRecruitCavalryIn(province)
                         : player->CanRecruitArtilleryIn(province);
}

// The count is ignored: one call is one step. The limit is tested again here because the button
// state set in HandleEvent may come from before the last step.
void CPurchaseWindow::Increase(int32_t, int32_t column) {
    if (!MayIncrease(column))
        return;
    // The sum is made in 64 bits because Ordered may return INT32_MAX. With 2000 infantry ordered,
    // the step of 1000 stores 3000 at strength 2.
    order->SetStrength(StrengthIndex(column),
                       static_cast<float>(static_cast<int64_t>(Ordered(column)) + Step(column)));
}

void CPurchaseWindow::Decrease(int32_t, int32_t column) {
    if (!order || column < 0 || column > 2)
        return;
    const int32_t now = Ordered(column);
    // A remainder smaller than a step goes to zero: 400 men less 1000 gives -600, which is raised
    // to 0.
    if (now > 0)
        order->SetStrength(StrengthIndex(column),
                           static_cast<float>(std::max(0, now - Step(column))));
}

// Army pictures depend on the player's land level, so they are loaded again at each Show; the
// fleet pictures are fixed files.
void CPurchaseWindow::LoadTypeImages() {
    static constexpr std::array<const char*, 3> kArmy = {
        "gfx\\interface\\reorganisation\\infantry%d.bmp",
        "gfx\\interface\\reorganisation\\cavalry%d.bmp",
        "gfx\\interface\\reorganisation\\artillery%d.bmp"};
    static constexpr std::array<const char*, 3> kNavy = {
        "gfx\\interface\\reorganisation\\warships.bmp",
        "gfx\\interface\\reorganisation\\galleys.bmp",
        "gfx\\interface\\reorganisation\\transports.bmp"};
    const CCountry* player = Player();
    const float level = player ? player->GetLandLevelValue() : 1.0f;
    // The fraction is dropped, so level 3.7 loads infantry3.bmp. A value that is not finite cannot
    // be converted to an integer and falls back to 1.
    const int32_t figure = std::isfinite(level) ? static_cast<int32_t>(level) : 1;
    for (size_t i = 0; i < 3; ++i)
        typePictures[i]->Load(m_naval ? std::string(kNavy[i]) : FormatText(kArmy[i], figure));
}

// Starts a new order each time the window opens. If there is no player it stops with the widgets
// placed and no order, a state the other methods test for.
void CPurchaseWindow::Show() {
    if (mainScreen && g_unitWindowScreen.setCommandProvince)
        g_unitWindowScreen.setCommandProvince(*mainScreen, g_selectedProvince);
    LoadTypeImages();
    for (size_t i = 0; i < 3; ++i) {
        upButtons[i]->SetPosition(x + kUpAt[i][0], y + kUpAt[i][1]);
        downButtons[i]->SetPosition(x + kDownAt[i][0], y + kDownAt[i][1]);
        typePictures[i]->SetPosition(x + kPictureAt[i][0], y + kPictureAt[i][1]);
        // The number rows are centred on the arrows, so this has to follow their placing. An arrow
        // 20 wide in the first column gives x + 37 + 10.
        columnCentres[i] = upButtons[i]->GetPosition().x + upButtons[i]->GetWidth() / 2;
        // A press left over from the last time the window was open must not carry on as a held
        // arrow.
        upButtons[i]->Release();
        downButtons[i]->Release();
    }

    PlaceTextButtons();

    // Dropping comes before the player test, so that no old order survives a Show without a
    // player, and before the new unit is made, so that the old one is marked as dying.
    DropOrder();
    CCountry* player = Player();
    if (!player)
        return;
    if (m_naval)
        order = std::make_unique<CNavalUnit>(player);
    else
        order = std::make_unique<CLandUnit>(player);
    order->AssignNewId();
    order->SetLocation(g_selectedProvince);
    // An unknown province leaves the name in the status line empty.
    const CProvince* province = GetProvince(g_selectedProvince);
    if (mainScreen && g_unitWindowScreen.setStatusText)
        g_unitWindowScreen.setStatusText(*mainScreen,
                                         g_textDatabase.GetText(m_naval ? "HEAD_NAC" : "HEAD_ARC"),
                                         province ? province->name.c_str() : "");
}

int CPurchaseWindow::HandleEvent(COVEvent& event) {
    CCountry* player = Player();
    if (order && player) {
        const int32_t province = Province();
        // The button states are worked out afresh on each event, before the buttons see it,
        // because the order, the treasury or the province may have changed since the last one. The
        // down arrow is the adding one, so it alone depends on MayIncrease.
        for (int32_t column = 0; column < 3; ++column)
            Toggle(*downButtons[static_cast<size_t>(column)], MayIncrease(column));
        // Ordered takes columns, not strength indices, so the amounts go in as infantry, cavalry,
        // artillery for an army.
        const bool affordable =
            m_naval ? player->CanAffordShips(Ordered(0), Ordered(1), Ordered(2))
                    : player->CanAffordLandUnits(Ordered(0), Ordered(1), Ordered(2));
        Toggle(*okButton, affordable && !IsOrderEmpty());
        Toggle(*buildButton, player->CanBuildImprovement(province, m_naval ? kImprovementShipyard
                                                                           : kImprovementBarracks));
        // The build button works only while there is an order and a player. A click builds nothing
        // yet: it sets the command province and opens the confirmation.
        if (const int taken = buildButton->HandleEvent(event)) {
            if (buildButton->clicked) {
                buildButton->Release();
                if (mainScreen && g_unitWindowScreen.setCommandProvince)
                    g_unitWindowScreen.setCommandProvince(*mainScreen, province);
                if (mainScreen && g_unitWindowScreen.confirm)
                    g_unitWindowScreen.confirm(*mainScreen,
                                               m_naval ? kConfirmShipyard : kConfirmBarracks);
            }
            return taken;
        }
    }

    for (int32_t column = 0; column < 3; ++column) {
        CButton& up = *upButtons[static_cast<size_t>(column)];
        // A held arrow repeats on the frame ticks, which it does not take.
        const int upTaken = up.HandleEvent(event);
        // The pulse is read before looking at whether the event was taken; returning or skipping
        // first would lose the repeats of a held arrow.
        if (up.pulse)
            Decrease(1, column);
        if (upTaken) {
            if (up.clicked)
                up.Release();
            return upTaken;
        }
        CButton& down = *downButtons[static_cast<size_t>(column)];
        const int downTaken = down.HandleEvent(event);
        // A pulse that comes when the limit has been reached is harmless, since Increase asks
        // MayIncrease again.
        if (down.pulse)
            Increase(1, column);
        if (downTaken) {
            if (down.clicked)
                down.Release();
            return downTaken;
        }
        if (const int taken = typePictures[static_cast<size_t>(column)]->HandleEvent(event))
            return taken;
    }
    if (const int taken = okButton->HandleEvent(event)) {
        if (okButton->clicked) {
            okButton->Release();
            OnCommand(kCommandOk);
        }
        return taken;
    }
    if (const int taken = cancelButton->HandleEvent(event)) {
        if (cancelButton->clicked) {
            cancelButton->Release();
            OnCommand(kCommandCancel);
        }
        return taken;
    }
    // What none of the window's own widgets took goes on to the base window.
    return CInfoWindow::HandleEvent(event);
}

void CPurchaseWindow::OnCommand(int32_t id) {
    if (id == kCommandCancel) {
        if (mainScreen && g_unitWindowScreen.showInfoWindow)
            g_unitWindowScreen.showInfoWindow(*mainScreen, kProvinceWindow);
        return;
    }
    if (id != kCommandOk) {
        CInfoWindow::OnCommand(id);
        return;
    }
    CCountry* player = Player();
    // An empty order keeps the window open and sends nothing. The price is not tested here;
    // HandleEvent does that by disabling the OK button.
    if (!order || !player || IsOrderEmpty())
        return;
    widget::PlaySound(static_cast<int32_t>(kSoundOk));
    // A negative province would turn into a huge unsigned number, so it is raised to 0 before the
    // cast.
    const auto province = static_cast<uint32_t>(std::max(0, Province()));
    // The amounts are copied out before DropOrder below, after which Ordered would return 0 for
    // every column.
    const auto a = static_cast<uint32_t>(Ordered(0));
    const auto b = static_cast<uint32_t>(Ordered(1));
    const auto c = static_cast<uint32_t>(Ordered(2));
    if (m_naval)
        player->SendBuildFleet(province, a, b, c, GetGameDate());
    else
        player->SendBuildArmy(province, a, b, c, GetGameDate());
    DropOrder();
    if (mainScreen && g_unitWindowScreen.showInfoWindow)
        g_unitWindowScreen.showInfoWindow(*mainScreen, kProvinceWindow);
}

// ------------------------------------------------------------- drawing

void CPurchaseWindow::Draw(int32_t param) {
    // The base window is drawn first, so that the widgets and figures lie on top of it.
    CInfoWindow::Draw(param);
    for (size_t i = 0; i < 3; ++i) {
        upButtons[i]->Draw(0);
        downButtons[i]->Draw(0);
        typePictures[i]->Draw(0);
    }
    DrawAvailable(y + 100);
    DrawPrices(y + 139);
    DrawOrdered(y + 230);
    DrawTotal(y + 264);
    const int32_t centre = x + GetWidth() / 2;
    // Places the text buttons anew from the current x and y before they are drawn further down;
    // the arrows and pictures keep the places Show gave them.
    PlaceTextButtons();
    DrawCentred(kLabelFont, g_textDatabase.GetText("IWPTITLE"), centre, y + 19);
    DrawCentred(kLabelFont, g_textDatabase.GetText("IWPAVIA"), centre, y + 86);
    DrawCentred(kLabelFont, g_textDatabase.GetText("IWPORD"), centre, y + 213);
    DrawCentred(kLabelFont, g_textDatabase.GetText(m_naval ? "IWPCOSTNAV" : "IWPCOST"), centre,
                y + 124);
    if (buildButton)
        buildButton->Draw(0);
    okButton->Draw(0);
    cancelButton->Draw(0);
}

void CPurchaseWindow::PlaceTextButtons() {
    if (buildButton)
        buildButton->SetPosition(x + GetWidth() / 2 - buildButton->GetWidth() / 2, y + 296);
    // 158 and 66 are the centres of the two buttons, so texts of different length stay centred: an
    // OK button 60 wide starts at x + 128.
    okButton->SetPosition(x + 158 - okButton->GetWidth() / 2, y + 319);
    cancelButton->SetPosition(x + 66 - cancelButton->GetWidth() / 2, y + 319);
}

void CPurchaseWindow::DrawAvailable(int32_t row) {
    const CCountry* player = Player();
    if (!player || !order)
        return;
    const int32_t province = Province();
    std::array<int32_t, 3> available{};
    // A fleet has one figure for the province, shown in all three columns; an army has one for
    // each kind.
    if (m_naval)
        available.fill(player->GetRecruitableShips(province));
    else
        available = {player->GetRecruitableInfantry(province),
                     player->GetRecruitableCavalry(province),
                     player->GetRecruitableArtillery(province)};
    for (size_t i = 0; i < 3; ++i)
        DrawCentred(kNumberFont, FormatText("%d", available[i]), columnCentres[i], row);
}

void CPurchaseWindow::DrawPrices(int32_t row) {
    const CCountry* player = Player();
    if (!player || !order)
        return;
    // The prices come from the country in column order and do not depend on what has been ordered.
    const std::array<int32_t, 3> prices =
        m_naval ? std::array<int32_t, 3>{player->GetWarshipPrice(), player->GetGalleyPrice(),
                                         player->GetTransportPrice()}
                : std::array<int32_t, 3>{player->GetInfantryPrice(), player->GetCavalryPrice(),
                                         player->GetArtilleryPrice()};
    for (size_t i = 0; i < 3; ++i)
        DrawCentred(kNumberFont, FormatText("%d$", prices[i]), columnCentres[i], row);
}

void CPurchaseWindow::DrawOrdered(int32_t row) {
    if (!order)
        return;
    for (size_t i = 0; i < 3; ++i)
        DrawCentred(kNumberFont, FormatText("%d", Ordered(static_cast<int32_t>(i))),
                    columnCentres[i], row);
}

void CPurchaseWindow::DrawTotal(int32_t row) {
    // The sum comes from the order's own cost and is not added up from the prices shown above it.
    if (!order)
        return;
    DrawCentred(kLabelFont, FormatText("%s %d$", g_textDatabase.GetText("IWPTOTAL"), OrderCost()),
                x + GetWidth() / 2, row);
}

// ------------------------------------------------------------- tooltips

const char* CPurchaseWindow::GetRolloverInfo(int32_t px, int32_t py) {
    // The pictures are tested first and need neither a player nor an order. A text made with
    // m_tooltip is valid until the next call that fills it.
    const auto& keys = m_naval ? kNavyColumnKeys : kArmyColumnKeys;
    for (size_t i = 0; i < 3; ++i)
        if (Inside(*typePictures[i], px, py))
            return g_textDatabase.GetText(keys[i]);
    const CCountry* player = Player();
    if (!buildButton || !order || !player || !Inside(*buildButton, px, py))
        return nullptr;
    const int32_t id = Province();
    const CProvince* province = GetProvince(id);
    const int32_t cost = m_naval ? player->GetShipyardCost() : player->GetConscriptionCenterCost();
    auto with = [&](const char* key, bool costed) {
        const char* text = g_textDatabase.GetText(key);
        m_tooltip = costed ? FormatDataText(text, {cost}) : FormatDataText(text, {});
        return m_tooltip.c_str();
    };
    // If the building is possible, the text names its cost. Otherwise the tests below run in a
    // fixed sequence and the first that applies gives the reason, so moving one changes which
    // reason the player reads.
    if (player->CanBuildImprovement(id, m_naval ? kImprovementShipyard : kImprovementBarracks))
        return with(m_naval ? "PURCHASESHIP_I1" : "PURCHASEBAR_I1", true);
    if (!province)
        return nullptr;
    if (m_naval ? province->HasShipyard() : province->HasBarrack())
        return with(m_naval ? "PURCHASESHIP_IF1" : "PURCHASEBAR_IF1", false);
    // This applies to the shipyard alone: a tax income of 5.5 gives this text, 6.0 passes on to
    // the next test.
    if (m_naval && province->GetTaxIncome() < kMinShipyardTax)
        return with("PURCHASESHIP_IF5", false);
    if (m_naval ? !player->m_technology.AllowsShipyard()
                : !player->m_technology.AllowsConscriptionCenter())
        return with(m_naval ? "PURCHASESHIP_IF2" : "PURCHASEBAR_IF2", false);
    if (!m_naval && !province->IsInOwnProvinceSet(static_cast<int32_t>(player->GetNumber())))
        return with("PURCHASEBAR_IF5", false);
    if (!province->GetConstructions().IsEmpty())
        return with(m_naval ? "PURCHASESHIP_IF4" : "PURCHASEBAR_IF4", false);
    // The cost goes into this text too, as it is what the treasury falls short of.
    if (player->m_treasury < static_cast<float>(cost))
        return with(m_naval ? "PURCHASESHIP_IF3" : "PURCHASEBAR_IF3", true);
    // The country refuses, but none of the reasons known here applies, so no tooltip is shown.
    return nullptr;
}

const char* CPurchaseWindow::GetRolloverDescription(int32_t px, int32_t py) {
    if (buildButton && Inside(*buildButton, px, py))
        return g_textDatabase.GetText(m_naval ? "PURCHASESHIP_D" : "PURCHASEBAR_D");
    return nullptr;
}

CPurchaseArmyWindow::CPurchaseArmyWindow(CMainScreen* screen)
    : CPurchaseWindow(screen, "gfx\\interface\\iw_purchasearmy.bmp", false) {}

CPurchaseNavyWindow::CPurchaseNavyWindow(CMainScreen* screen)
    : CPurchaseWindow(screen, "gfx\\interface\\iw_purchasenavy.bmp", true) {}
