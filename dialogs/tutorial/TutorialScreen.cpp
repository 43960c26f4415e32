/*
 * Plays a tutorial script on top of the main game screen. Each loop tick reaches RunStep, which
 * moves the front of the step queue into m_current and hands it to CarryOut until that reports the
 * step done. Two kinds of step end elsewhere: arrow steps in DrawScreen, and merchant checks
 * usually in OnExecMerchantSuccess. Some steps leave state behind for later ones, such as the
 * remembered province, the arrows, or the permissions for war and cavalry that the overridden
 * queries answer from. The order of the script therefore matters.
 */
#include "dialogs/tutorial/TutorialScreen.h"

#include <algorithm>

#include "country/seams/CountryVariants.h"
#include "dialogs/frame/GameFrame.h"
#include "dialogs/frame/HintPopup.h"
#include "dialogs/messages/GameMessages.h"
#include "dialogs/missions/GoalPopup.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "net/SessionHolder.h"
#include "platform/ScriptedInput.h"
#include "ui/widgets/InfoArrow.h"
#include "ui/widgets/InterfaceButton.h"
#include "ui/widgets/PopupDialog.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/GameNotices.h"
#include "world/MapView.h"
#include "world/Province.h"
#include "world/ProvinceFactsClock.h"
#include "world/Scenario.h"

namespace {

// The notice kind of the tutorial's messages ("TUTORIAL").
constexpr int32_t kTutorialNotice = 1;
// The information window SetProvinceIW opens: the player's own province.
constexpr int32_t kProvinceWindow = 9;

// Loads the script while the screen is being made, so the queue is filled before the first tick;
// no step runs until then.
std::unique_ptr<CCountry> MakeTutorialScreen(uint32_t number, const std::string& scriptFile) {
    auto screen = std::make_unique<CTutorialScreen>(number);
    screen->LoadScript(scriptFile);
    return screen;
}

// Stores the factory during static initialisation. The constant itself is not read; the assignment
// is what counts.
const bool g_registered = [] {
    g_countryVariants.tutorialScreen = &MakeTutorialScreen;
    return true;
}();

// A dialog is open over the map: a notice's panel, a question, a
// briefing. The frames the screen keeps in the popup layer for its own bars
// and tooltips do not count.
bool FrameShowsPopup() {
    // Without a frame nothing counts as open, so ShowMessage is not held back.
    if (!g_gameFrame)
        return false;
    for (size_t i = 0; i < g_gameFrame->popups.GetCount(); ++i) {
        // The class decides, not the position in the layer: a window that is neither of these two
        // classes is passed over and the search goes on.
        CPopupWindow* window = g_gameFrame->popups.At(i);
        if (dynamic_cast<CPopupDialog*>(window) || dynamic_cast<CGoalPopup*>(window))
            return true;
    }
    return false;
}

// The hints window is open (it opens with the game's first days).
bool FrameShowsHints() {
    if (!g_gameFrame)
        return false;
    for (size_t i = 0; i < g_gameFrame->popups.GetCount(); ++i)
        if (dynamic_cast<CHintPopup*>(g_gameFrame->popups.At(i)))
            return true;
    return false;
}

} // namespace

CTutorialScreen::CTutorialScreen(uint32_t number) : CMainScreen(number) {}

CTutorialScreen::~CTutorialScreen() = default;

void CTutorialScreen::LoadScript(const std::string& file) {
    // Takes ownership of each step out of the temporary vector, which lives until the loop ends.
    for (std::unique_ptr<CTutorialStep>& step :
         ReadTutorialScript(file.empty() ? kTutorialScriptFile : file))
        m_steps.push_back(std::move(step));
}

// One call handles at most one step. A step that finishes leaves m_current empty, and its
// successor is taken on the next call; a step that does not finish stays and is carried out again.
void CTutorialScreen::RunStep() {
    if (g_scenario && g_scenario->waitingForStart)
        return;
    if (!m_current) {
        if (m_steps.empty())
            return;
        m_current = std::move(m_steps.front());
        m_steps.pop_front();
        // Successes gathered for an earlier step must not satisfy a later merchant check, so each
        // new step starts with an empty set.
        m_merchantProvinces.clear();
        platform::Trace("tutorial part:" + m_current->keyword);
    }
    if (CarryOut(*m_current))
        m_current.reset();
}

// Example: of the values 5 and 7 only 5 passes. With the all flag 1 is compared with 2 and the
// step waits; without it 1 > 0 is enough. A value listed twice counts twice on both sides, so
// duplicates do no harm.
template <class Test>
bool CTutorialScreen::CheckValues(const CTutorialStep& step, Test test) const {
    // With the all flag every value must pass (none listed: done at once);
    // without it one is enough (none listed: never).
    const auto passing = std::count_if(step.values.begin(), step.values.end(), test);
    return step.all ? passing == static_cast<std::ptrdiff_t>(step.values.size()) : passing > 0;
}

// Owner and controller must both be this country, so an owned province under another country's
// control does not pass. An unknown id fails as well.
bool CTutorialScreen::ProvinceIsSettled(int32_t id) const {
    const CProvince* province = GetProvince(id);
    return province && province->GetSettlement() &&
           province->GetOwnerNumber() == static_cast<int32_t>(GetNumber()) &&
           province->GetControllerNumber() == static_cast<int32_t>(GetNumber());
}

bool CTutorialScreen::ProvinceHasCity(int32_t id) const {
    if (!ProvinceIsSettled(id))
        return false;
    // The province can be dereferenced without a test because ProvinceIsSettled has already
    // refused a null one. A settlement of another class than CCity yields null here, and a city
    // that is still a colony is refused too.
    const auto* city = dynamic_cast<const CCity*>(GetProvince(id)->GetSettlement());
    return city && !city->IsColony();
}

// Both conditions must hold at the same moment: no natives left, and no foreign unit present. It
// is worked out afresh on each call, so a unit that walks in makes the province fail again.
bool CTutorialScreen::ProvinceIsCleared(int32_t id) const {
    const CProvince* province = GetProvince(id);
    if (!province || province->natives > 0)
        return false;
    // No unit of another country stands in it.
    bool foreign = false;
    // Starts at 1, so the country in slot 0 is not examined. The outer loop stops at the first
    // foreign unit; ForEach runs on through its list, which is why the lambda keeps an earlier
    // true.
    for (uint32_t number = 1; number < kCountrySlots && !foreign; ++number) {
        const CCountry* country = CountryOfNumber(number);
        if (!country || country == this)
            continue;
        const_cast<CCountry*>(country)->m_units.ForEach(
            [&](CUnit* unit) { foreign = foreign || unit->GetLocation() == id; });
    }
    return !foreign;
}

// Counts units, not their strength: with three armies and two fleets, true gives 2 and false gives
// 3. The cast is needed to call ForEach from a const method; the lambda changes no unit.
int32_t CTutorialScreen::CountUnits(bool fleets) const {
    int32_t count = 0;
    const_cast<CTutorialScreen*>(this)->m_units.ForEach(
        [&](CUnit* unit) { count += unit->IsFleet() == fleets ? 1 : 0; });
    return count;
}

// True drops the step, false has it carried out again on the next tick. A case that acts on the
// game must therefore return true at once, or its effect would repeat; the checks may return false
// as often as they like. ShowMessage does both and keeps its own state for that.
bool CTutorialScreen::CarryOut(CTutorialStep& step) {
    const auto self = static_cast<int32_t>(GetNumber());
    switch (step.action) {
    case TUTORIAL_SHOW_MESSAGE:
        return ShowMessage(step);
    case TUTORIAL_SET_NATIVES:
        for (int32_t id : step.values)
            if (CProvince* province = GetProvince(id)) {
                province->natives = step.amount;
                NoteProvinceFactsChanged(id);
            }
        return true;
    case TUTORIAL_DISCOVER:
        // The discovery flags of a province are indexed by country number, so this looks at the
        // player's own entry.
        return CheckValues(step, [self](int32_t id) {
            const CProvince* province = GetProvince(id);
            return province && province->discoveredBy[static_cast<size_t>(self)] != 0;
        });
    case TUTORIAL_CHECK_NUM_ARMIES:
        return CountUnits(false) >= step.amount;
    case TUTORIAL_CHECK_NUM_NAVIES:
        return CountUnits(true) >= step.amount;
    case TUTORIAL_COLONIZATION:
        return CheckValues(step, [this](int32_t id) { return ProvinceIsSettled(id); });
    case TUTORIAL_NATIVES_CLEARED:
        return CheckValues(step, [this](int32_t id) { return ProvinceIsCleared(id); });
    case TUTORIAL_ALWAYS_SUCCESS:
        m_alwaysSucceed = true;
        return true;
    case TUTORIAL_ADD_ARROWS:
    case TUTORIAL_ADD_ARROWS_POS:
    case TUTORIAL_ADD_ARROWS_PID:
        // The arrows come when the screen is drawn.
        return false;
    case TUTORIAL_REMOVE_ARROWS:
        m_arrows.clear();
        return true;
    case TUTORIAL_CREATE_COT:
        for (int32_t id : step.values)
            g_cotCalc.CreateCentreOfTrade(id);
        return true;
    case TUTORIAL_ADD_MERCHANTS:
        GrantMerchants(step);
        return true;
    case TUTORIAL_CHECK_MERCHANT:
        // The merchant-success handler finishes it.
        return CheckValues(step, [this](int32_t id) { return m_merchantProvinces.contains(id); });
    case TUTORIAL_CHECK_TRADE_LEVEL:
        // The level comes from its own cell of the row, not from the amount that the counting
        // checks use.
        return GetTradeTech().level >= step.level;
    case TUTORIAL_SET_PROVINCE_IW:
        // Only the first listed province is used; an empty list changes nothing and still finishes
        // the step.
        if (!step.values.empty()) {
            SelectProvince(step.values.front());
            ShowInfoWindow(kProvinceWindow);
        }
        return true;
    case TUTORIAL_CHECK_MIL_ALLIANCE:
        return CheckValues(step, [this](int32_t number) { return IsAlliedWith(number); });
    case TUTORIAL_DISCOVER_CAPITAL:
        for (int32_t number : step.values)
            if (const CCountry* country = CountryOfNumber(number))
                if (CProvince* capital = country->GetCapital())
                    capital->Discover(self);
        return true;
    case TUTORIAL_CHECK_FOR_CITIES: {
        // The first match in script order is remembered on each try, even while the step goes on
        // waiting. Example: values 10 and 20 with the all flag. While only 20 has a city, 20 is
        // remembered; once 10 has one too, 10 replaces it and the step ends. The armies check and
        // the fourth message text use the result.
        const auto city = std::find_if(step.values.begin(), step.values.end(),
                                       [this](int32_t id) { return ProvinceHasCity(id); });
        if (city != step.values.end())
            m_rememberedProvince = *city;
        return CheckValues(step, [this](int32_t id) { return ProvinceHasCity(id); });
    }
    case TUTORIAL_CHECK_FOR_ARMIES: {
        // Adds up the land units standing in the remembered province: 600 and 450 together meet an
        // amount of 1000. Until a cities check has found a province the id is 0 and the step
        // waits, even for an amount of 0.
        float strength = 0;
        m_units.ForEach([&](CUnit* unit) {
            if (!unit->IsFleet() && unit->GetLocation() == m_rememberedProvince)
                strength += unit->GetStrength();
        });
        return m_rememberedProvince != 0 && strength >= static_cast<float>(step.amount);
    }
    case TUTORIAL_DECLARE_WAR:
        // War is allowed from here on, the script's own and the player's;
        // a step that names no country only allows it.
        m_warAllowed = true;
        // The permission is set before this loop, so CanDeclareWarOn no longer refuses outright
        // while the wars are sent.
        for (int32_t number : step.values)
            SendSetupWar(static_cast<uint32_t>(number));
        return true;
    case TUTORIAL_CHECK_IF_ANY_LOADED_UNITS: {
        // One fleet with cargo is enough; units of other classes fail the cast and are skipped.
        bool loaded = false;
        m_units.ForEach([&](CUnit* unit) {
            if (const auto* fleet = dynamic_cast<const CNavalUnit*>(unit))
                loaded = loaded || fleet->HasCargo();
        });
        return loaded;
    }
    case TUTORIAL_ENABLE_CAVALRY:
        m_cavalryAllowed = true;
        return true;
    case TUTORIAL_CHECK_NUM_TRADING_POSTS:
        return static_cast<int32_t>(m_tradingPosts.GetCount()) >= step.amount;
    case TUTORIAL_DISABLE_BUTTONS:
        SetButtons(step, false);
        return true;
    case TUTORIAL_ENABLE_BUTTONS:
        SetButtons(step, true);
        return true;
    default:
        // A keyword the table does not know: the script waits here.
        return false;
    }
}

// Runs in two phases over several ticks, told apart by m_messageShown. At 0 it waits for a clear
// screen, posts the message and pauses the game. After that it waits until no dialog is open, then
// resets the field, lifts the pause and reports the step done. The reset matters: without it the
// next message step would skip its own posting.
bool CTutorialScreen::ShowMessage(CTutorialStep& step) {
    if (m_messageShown == 0) {
        // A lesson waits for the dialogs and the hints open before it, so
        // that its panel is never drawn over them.
        if (FrameShowsPopup() || FrameShowsHints())
            return false;
        // Texts the step does not supply stay empty, so the call below always has four.
        std::array<std::string, 4> texts;
        for (size_t i = 0; i < texts.size() && i < step.texts.size(); ++i)
            texts[i] = g_textDatabase.GetText(step.texts[i]);
        // The fourth text names the province the cities check found; it is
        // data, so it goes through the checked formatter.
        if (const CProvince* province = GetProvince(m_rememberedProvince);
            province && m_rememberedProvince != 0)
            texts[3] = FormatDataText(
                texts[3], {FormatArg(province->name)},
                DataTextOptions{.keepUnfilled = true, .maxLength = kNoticeTextLength});
        PostGameMessage4(kTutorialNotice, GetNumber(), "", texts[0], texts[1], texts[2], texts[3]);
        PostPause(EVT_PAUSE);
        // The field doubles as the "already posted" mark, so it must not be 0. A counter still at
        // 0, or no timer at all, is stored as 1.
        m_messageShown = std::max<uint32_t>(1, g_gameTimer ? g_gameTimer->interrupts.load() : 1);
        return false;
    }
    // Only dialogs are looked at here; a hints window opened after the posting does not keep the
    // lesson from ending.
    if (FrameShowsPopup())
        return false;
    m_messageShown = 0;
    PostPause(EVT_UNPAUSE);
    return true;
}

// ShowMessage posts one pause and one matching unpause for each lesson; a change to either path
// has to keep them paired.
void CTutorialScreen::PostPause(uint32_t type) const {
    PostEventNow(std::make_unique<COVPauseEvent>(type, g_broadcastId, LocalNetPlayerId()));
}

void CTutorialScreen::GrantMerchants(const CTutorialStep& step) {
    if (step.amount <= 0)
        return;
    // The test above keeps out zero and negative amounts; converted to unsigned, -1 would become
    // 4294967295.
    const auto amount = static_cast<uint32_t>(step.amount);
    for (int32_t id : step.values) {
        const CProvince* province = GetProvince(id);
        if (!province || !province->centreOfTrade)
            continue;
        // The grant is repeated for each centre and sent before the merchants' own event. With an
        // amount of 2 and three centres, three grants of 2 go out, 6 in all. Listed provinces
        // without a centre of trade get neither.
        SendGetMerchant(amount);
        auto event = std::make_unique<COVMerchantEvent>(EVT_SEND_MERCHANT, GetId());
        COVEventData& payload = event->Payload();
        const auto centre = static_cast<uint32_t>(province->centreOfTrade->GetProvinceId());
        payload.Set(COVMerchantEvent::kCentre, centre);
        payload.Set(COVMerchantEvent::kArrival, CScenario::GetGameDate());
        payload.Set(COVMerchantEvent::kCountry, GetId());
        payload.Set(COVMerchantEvent::kValue, amount);
        payload.Set(COVMerchantEvent::kProvince, ObjectId(kProvinceIdType, centre));
        payload.Set(COVMerchantEvent::kSuccess, uint8_t{1});
        ExecuteAndSendEvent(std::move(event));
    }
}

// Enabling touches only buttons that are disabled. Disabling first releases a pressed button, so
// that it is not left held down while it can't be used.
void CTutorialScreen::SetButtons(const CTutorialStep& step, bool enable) {
    for (int32_t id : step.values) {
        CInterfaceButton& button = Button(id);
        if (enable) {
            if (button.disabled)
                button.Enable();
        } else {
            if (button.IsPressed())
                button.Release();
            button.Disable();
        }
    }
}

// Adds to the arrows already there; they go when a remove step clears the list or when they ask
// for it themselves on a tick.
void CTutorialScreen::MakeArrows(const CTutorialStep& step) {
    switch (step.action) {
    case TUTORIAL_ADD_ARROWS:
        // At the middle of the screen's own button of the id.
        for (int32_t id : step.values) {
            const CInterfaceButton& button = Button(id);
            const SpritePoint at = button.GetPosition();
            // Half the size is added to the button's position: x 100 with a width of 40 puts the
            // arrow at 120.
            m_arrows.push_back(std::make_unique<CInfoArrow>(at.x + button.GetWidth() / 2,
                                                            at.y + button.GetHeight() / 2, ""));
        }
        break;
    case TUTORIAL_ADD_ARROWS_POS:
        // The values are x, y pairs, and i + 1 keeps the last read inside the list: five values
        // give two arrows.
        for (size_t i = 0; i + 1 < step.values.size(); i += 2)
            m_arrows.push_back(
                std::make_unique<CInfoArrow>(step.values[i], step.values[i + 1], ""));
        break;
    case TUTORIAL_ADD_ARROWS_PID:
        for (int32_t id : step.values)
            m_arrows.push_back(std::make_unique<CInfoArrow>(id, CScenario::GetGameDate()));
        break;
    default:
        break;
    }
}

// The step runs before the arrows get the tick, so a remove step clears them first. Arrows that
// answer DRAWABLE_DELETE_ME are destroyed here. Every event, ticks included, still goes on to the
// main screen.
int CTutorialScreen::HandleMessage(COVEvent& event) {
    if (event.GetType() == EVT_TIMER_TICK_LOOP) {
        RunStep();
        std::erase_if(m_arrows, [&event](const std::unique_ptr<CInfoArrow>& arrow) {
            return arrow->HandleEvent(event) == DRAWABLE_DELETE_ME;
        });
    }
    return CMainScreen::HandleMessage(event);
}

void CTutorialScreen::DrawScreen(int32_t pass) {
    CMainScreen::DrawScreen(pass);
    // CarryOut keeps answering false for these three actions, so the script moves on only after
    // this pass has been drawn. Dropping the step at once also keeps the arrows from being made
    // again on the next frame.
    if (pass == 2 && m_current &&
        (m_current->action == TUTORIAL_ADD_ARROWS || m_current->action == TUTORIAL_ADD_ARROWS_POS ||
         m_current->action == TUTORIAL_ADD_ARROWS_PID)) {
        MakeArrows(*m_current);
        m_current.reset();
    }
    // The in-game menu lies over the map and its arrows.
    const bool menuOpen = g_mainScreenHooks.gameMenuOpen && g_mainScreenHooks.gameMenuOpen();
    if (pass == 5 && !menuOpen)
        for (const std::unique_ptr<CInfoArrow>& arrow : m_arrows)
            arrow->Draw(0);
}

int32_t CTutorialScreen::GetColonisationChance(int32_t province) const {
    return m_alwaysSucceed ? 100 : CMainScreen::GetColonisationChance(province);
}

// Can finish the check at once instead of on the next tick. With the all flag and values 10 and
// 20, a success in 10 is stored and the step stays; one in 20 completes it. Provinces not listed
// are ignored, and a repeated success changes nothing because the set holds each id once.
int CTutorialScreen::OnExecMerchantSuccess(COVEvent& event) {
    if (m_current && m_current->action == TUTORIAL_CHECK_MERCHANT) {
        const auto id =
            static_cast<int32_t>(event.Payload().Get(COVMerchantEvent::kProvince).number);
        if (std::find(m_current->values.begin(), m_current->values.end(), id) !=
            m_current->values.end())
            m_merchantProvinces.insert(id);
        if (CheckValues(*m_current,
                        [this](int32_t value) { return m_merchantProvinces.contains(value); }))
            m_current.reset();
    }
    return CMainScreen::OnExecMerchantSuccess(event);
}

// A step with an unknown keyword is never dropped, so it must not block completion when it is the
// last. If others still stand behind it, the queue is not empty and the answer stays false.
bool CTutorialScreen::LessonsComplete() const {
    return m_steps.empty() && (!m_current || m_current->action == kTutorialNoAction);
}

// Lifting the script's ban is not enough by itself: the main screen's own rules must agree as
// well.
bool CTutorialScreen::CanDeclareWarOn(int64_t n) const {
    return m_warAllowed && CMainScreen::CanDeclareWarOn(n);
}
