// The game screen's shortcut keys: the capital, cycling through the units,
// the unit groups on the digit keys, chat, game information, screenshots.
#include <vector>

#include "engine/Display.h"
#include "gamescreen/ChatWindow.h"
#include "gamescreen/MainScreen.h"
#include "gamescreen/ScreenShellHooks.h"
#include "military/server/UnitServer.h"
#include "military/units/Unit.h"
#include "net/InputEvent.h"
#include "net/Session.h"
#include "ui/widgets/WidgetEvents.h"
#include "world/MapModes.h"
#include "world/MapView.h"
#include "world/Province.h"

namespace {

// The mapped key codes the screen answers.
constexpr uint32_t kKeyFlag = 5;
constexpr uint32_t kKeyHome = 16;
constexpr uint32_t kKeyF1 = 255;
constexpr uint32_t kKeyPageUp = 260;
constexpr uint32_t kKeyPageDown = 261;
constexpr uint32_t kKeyF11 = 266;
constexpr uint32_t kKeyShiftF12 = 267;
// Where the chat line opens.
constexpr int32_t kChatX = 232;
constexpr int32_t kChatY = 560;
// Interface sounds.
constexpr int32_t kSoundRecall = 0;
constexpr int32_t kSoundStore = 4;
// Bit 0 of the map display flags: units can be picked.
constexpr uint32_t kPickUnits = 1;

// A unit that has no figure on the map is placed at the centre of its province, so cycling and
// group recall can centre on either kind.
MapPoint UnitMapPosition(const CUnit& unit) {
    if (unit.HasFigure())
        return unit.GetFigurePosition();
    MapPoint centre;
    GetProvinceCentre(centre, unit.GetLocation());
    return centre;
}

void CentreOn(MapPoint at) {
    SetViewCentre(at.x, at.y);
    SetMapRedraw(Rect{});
}

} // namespace

// The mapped codes are answered first. Only the digits '0' to '9' get past the switch to the unit
// groups, and only while units can be picked; other keys go back as not handled.
int CMainScreen::HandleKey(COVEvent& event) {
    const CInputEvent key(event);
    const uint32_t code = key.GetCode();
    switch (code) {
    case kKeyHome: {
        MapPoint centre;
        if (m_capital >= kFirstProvinceId && m_capital <= kLastProvinceId)
            GetProvinceCentre(centre, m_capital);
        CentreOn(centre);
        return EVENT_CONSUMED;
    }
    case kKeyPageUp:
    case kKeyPageDown: {
        CUnit* first = selection.GetFirst();
        if (!first)
            return EVENT_CONSUMED;
        // The list is built afresh at each press and the place in it is found from the selected
        // unit, so no stored index can go stale when units come or go.
        std::vector<CUnit*> units;
        m_units.ForEach([&](CUnit* unit) {
            if (unit)
                units.push_back(unit);
        });
        size_t at = 0;
        while (at < units.size() && units[at] != first)
            ++at;
        if (at == units.size())
            return EVENT_CONSUMED;
        const size_t count = units.size();
        // Both directions wrap round. With 3 units and at = 0, page down gives (0 + 3 - 1) % 3 =
        // 2, the last one. The count is added before the 1 is taken off because at is unsigned and
        // would otherwise wrap below zero.
        CUnit* next = units[code == kKeyPageUp ? (at + 1) % count : (at + count - 1) % count];
        selection.DeselectAll();
        SelectUnit(next);
        CentreOn(UnitMapPosition(*next));
        ShowUnitWindow();
        return EVENT_CONSUMED;
    }
    case kKeyShiftF12:
        if (!IsSessionActive())
            return EVENT_CONSUMED;
        // A second press gives the focus back to the open chat line instead of replacing the
        // window.
        if (chatWindow) {
            chatWindow->focus = 1;
            chatWindow->caretShown = 1;
            return EVENT_CONSUMED;
        }
        if (g_screenShellHooks.hideMessageLog)
            g_screenShellHooks.hideMessageLog();
        chatWindow = std::make_unique<CChatWindow>(kChatX, kChatY);
        return EVENT_CONSUMED;
    case kKeyFlag:
        showFlag = showFlag ? 0 : 1;
        return EVENT_CONSUMED;
    case kKeyF1:
        if (g_screenShellHooks.showGameInfo)
            gameInfoPopup =
                g_screenShellHooks.showGameInfo(gameInfoPopup, static_cast<int32_t>(GetNumber()));
        return EVENT_CONSUMED;
    case kKeyF11:
        SaveScreenshot();
        return EVENT_CONSUMED;
    default:
        break;
    }
    if (code < '0' || code > '9' || !(g_mapModeFlags & kPickUnits))
        return EVENT_NOT_HANDLED;

    const auto group = static_cast<int32_t>(code - '0');
    // Groups keep ids, not pointers, so a unit that has gone since the group was stored is simply
    // not found at recall.
    std::vector<ObjectId>& ids = unitGroups[static_cast<size_t>(group)];
    // Storing replaces the whole group; with nothing selected it empties it. lastGroup is left
    // alone, so storing does not count as a recall.
    if (g_inputState.ctrlHeld) {
        ids.clear();
        for (CUnit* unit : selection.Items())
            ids.push_back(unit->GetId());
        widget::PlaySound(kSoundStore);
        return EVENT_CONSUMED;
    }
    const std::vector<CUnit*> selected = selection.Items();
    // The same digit pressed again centres the view on the mean place of the units selected before
    // this recall: x of 100 and 300 give 200. The test for an empty selection also keeps the
    // division from being by zero.
    if (group == lastGroup && !selected.empty()) {
        int64_t sumX = 0;
        int64_t sumY = 0;
        for (const CUnit* unit : selected) {
            const MapPoint at = UnitMapPosition(*unit);
            sumX += at.x;
            sumY += at.y;
        }
        const auto count = static_cast<int64_t>(selected.size());
        CentreOn(MapPoint{static_cast<int32_t>(sumX / count), static_cast<int32_t>(sumY / count)});
    }
    selection.DeselectAll();
    // Ids of missing or dying units are passed over but stay in the group.
    for (const ObjectId& id : ids) {
        CUnit* unit = FindUnitById(id);
        if (unit && !unit->dying)
            SelectUnit(unit);
    }
    widget::PlaySound(kSoundRecall);
    ShowUnitWindow();
    lastGroup = group;
    return EVENT_CONSUMED;
}
