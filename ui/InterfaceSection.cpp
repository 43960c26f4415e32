/*
 * Turns the player's screen state into a data block for saving and applies such a block again on
 * loading. Writing gathers the mouse, the map view and the parts of CInterfaceState into one tree;
 * reading loops over the fields and hands each nested block to a helper, which must consume it up
 * to its closing brace so that the loop meets the next key. Both directions work without a screen
 * by using a temporary state in its place, though the mouse and map globals are still read and
 * set.
 */
#include "ui/InterfaceSection.h"

#include <array>

#include "data/Keywords.h"
#include "net/MousePosition.h"
#include "ui/InterfaceState.h"
#include "world/MapView.h"

namespace {

// The unit-group keys in the order written: "group1" is group 0, "group0"
// group 9.
constexpr std::array<uint32_t, CInterfaceState::kUnitGroupCount> kGroupKeys = {
    KW_GROUP1, KW_GROUP2, KW_GROUP3, KW_GROUP4, KW_GROUP5,
    KW_GROUP6, KW_GROUP7, KW_GROUP8, KW_GROUP9, KW_GROUP0};

void Add(CDataBlock& block, uint32_t key, CDataNode* value) {
    block.AddChild(new CDataAssignment(key, value));
}

template <class Controls> CDataBlock* WritePressedStates(const Controls& window) {
    CDataBlock* block = new CDataBlock();
    // One entry is written for each control in slot order, pressed or not, because
    // ReadPressedStates matches entries to buttons by position alone.
    for (const auto& control : window.controls)
        block->AddChild(new CDataInt(control.button.IsPressed() ? 1 : 0));
    return block;
}

// The point block { x = .. y = .. } after its "{", up to and including its
// "}"; other keys are passed over.
int32_t ReadPoint(CFieldReader& in, int32_t& x, int32_t& y) {
    for (;;) {
        int32_t result = in.ReadFieldOrClose();
        if (result != FIELD_READ)
            return result; // FIELD_BLOCK_END once the block's "}" was taken
        if (in.key.code == KW_X && in.value.code == TOKEN_NUMBER)
            x = TokenToInt(in.value.text);
        else if (in.key.code == KW_Y && in.value.code == TOKEN_NUMBER)
            y = TokenToInt(in.value.text);
    }
}

// The "id" entries of a unit group up to and including its "}"; ids of
// objects that exist are appended to the group.
int32_t ReadUnitGroup(CFieldReader& in, CObjectIdList& group) {
    for (;;) {
        int32_t result = in.ReadFieldOrClose();
        if (result != FIELD_READ)
            return result; // FIELD_BLOCK_END once the block's "}" was taken
        if (in.key.code != KW_ID || in.value.code != TOKEN_OPEN_BRACE) {
            // A field of the wrong kind is reported and passed over, so the valid ids around it
            // still join the group.
            in.ReportError("not id field in unitlist");
            continue;
        }
        ObjectId id;
        result = id.Read(in);
        if (result == FIELD_END_OF_FILE)
            return result;
        // Units are registered entities; other objects are in the object
        // registry.
        if (result == FIELD_BLOCK_END && (FindObjectById(id) || ResolveId(id)))
            group.AddTail(id);
    }
}

// Presses the buttons of the controls whose entry is above 0; extra entries
// are ignored, missing ones leave their controls alone.
template <class Controls> void ReadPressedStates(CFieldReader& in, Controls& window) {
    // The whole list is read before a button is touched, so a list that breaks off changes none of
    // them.
    CIntList values;
    if (in.ReadIntList(values) != FIELD_BLOCK_END)
        return;
    size_t slot = 0;
    values.ForEach([&](int32_t value) {
        // This return leaves only the lambda, so ForEach still runs through the surplus values; a
        // ninth value for the eight religion slots ends here.
        if (slot >= window.controls.size())
            return;
        // The slot moves on before the value is tested, so a 0 still uses up its place: the list 0
        // 1 presses the second button, not the first.
        CButton& button = window.controls[slot++].button;
        if (value <= 0)
            return;
        if (button.soundLatch)
            button.Release();
        button.Press();
    });
}

} // namespace

constinit InterfaceSectionHooks g_interfaceSectionHooks;

CDataBlock* WriteInterfaceSection() {
    CInterfaceState scratch;
    // Without a screen the temporary state supplies the values, so the block still gets its ten
    // groups, all empty, and a merchant entry of no.
    CInterfaceState& screen = g_interfaceState ? *g_interfaceState : scratch;

    CDataBlock* block = new CDataBlock();
    const MousePosition& mouse = *GetMousePosition();
    Add(*block, KW_MOUSE, cpoint::MakeNode(cpoint{mouse.x, mouse.y}));
    Add(*block, KW_MAP, cpoint::MakeNode(cpoint{g_viewCentreX, g_viewCentreY}));
    Add(*block, KW_MAPMODE,
        new CDataInt(g_interfaceSectionHooks.playerMapMode ? g_interfaceSectionHooks.playerMapMode()
                                                           : g_mapMode));
    Add(*block, KW_ZOOM, new CDataInt(g_zoomShift));
    Add(*block, KW_MERCHANT, new CDataBool(screen.merchant != 0));
    // Each group is written even when empty, under the key at the same position in kGroupKeys.
    for (int index = 0; index < CInterfaceState::kUnitGroupCount; ++index) {
        CDataBlock* group = new CDataBlock();
        screen.GetUnitGroup(index).ForEach(
            [group](ObjectId id) { group->AddChild(new CDataAssignment(KW_ID, id.MakeNode())); });
        Add(*block, kGroupKeys[static_cast<size_t>(index)], group);
    }
    Add(*block, KW_RELIGION, WritePressedStates(screen.religionWindow));
    Add(*block, KW_TREASURY, WritePressedStates(screen.treasuryWindow));
    return block;
}

int32_t ReadInterfaceSection(CFieldReader& in) {
    CInterfaceState scratch;
    // Without a screen, groups and button states are read into the temporary state and dropped on
    // return; this still takes their tokens from the file and keeps the reader in step.
    CInterfaceState& screen = g_interfaceState ? *g_interfaceState : scratch;

    for (;;) {
        int32_t result = in.ReadFieldOrClose();
        if (result != FIELD_READ)
            return result; // FIELD_BLOCK_END once the block's "}" was taken

        const uint32_t key = in.key.code;
        // The range test and the subtraction below need the ten key codes to be consecutive, from
        // KW_GROUP1 to KW_GROUP0: KW_GROUP3 gives index 2 and KW_GROUP0 gives 9. A change to the
        // order of the codes would send units to other groups.
        if (key >= KW_GROUP1 && key <= KW_GROUP0) {
            if (in.value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("not id field in unitlist");
                continue;
            }
            result = ReadUnitGroup(in, screen.GetUnitGroup(static_cast<int>(key - KW_GROUP1)));
            // Any result but a closed block means the reader is no longer between two fields, so
            // it is passed up and ends the section.
            if (result != FIELD_BLOCK_END)
                return result;
            continue;
        }
        switch (key) {
        case KW_MOUSE:
        case KW_MAP: {
            if (in.value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("Illegal Argument");
                break;
            }
            MousePosition& mouse = *GetMousePosition();
            // The current position is the starting value, so a block that names only x leaves y as
            // it was.
            int32_t x = key == KW_MOUSE ? mouse.x : g_viewCentreX;
            int32_t y = key == KW_MOUSE ? mouse.y : g_viewCentreY;
            result = ReadPoint(in, x, y);
            if (result == FIELD_END_OF_FILE)
                return result;
            if (key == KW_MOUSE) {
                mouse.x = x;
                mouse.y = y;
            } else {
                // The view centre and the zoom go through their setters and the map mode through
                // RecolourMap, whereas the mouse position is stored directly.
                SetViewCentre(x, y);
            }
            break;
        }
        case KW_MAPMODE:
            RecolourMap(g_viewingCountry, TokenToInt(in.value.text));
            break;
        case KW_ZOOM:
            SetZoomShift(TokenToInt(in.value.text));
            break;
        case KW_MERCHANT:
            if (in.value.code == KW_YES)
                screen.merchant = 1;
            else if (in.value.code != KW_NO)
                in.ReportError("Illegal Argument");
            break;
        case KW_RELIGION:
        case KW_TREASURY:
            if (in.value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("Illegal Argument");
                break;
            }
            if (key == KW_RELIGION)
                ReadPressedStates(in, screen.religionWindow);
            else
                ReadPressedStates(in, screen.treasuryWindow);
            break;
        default:
            // An unknown key ends the whole section with an error, unlike a known key with an
            // unsuitable value, which is reported and skipped.
            in.ReportError("unknown interface data");
            return FIELD_ERROR;
        }
    }
}
