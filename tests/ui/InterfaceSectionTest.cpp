// The interface object of a saved game: what it writes of the player's
// screen, and what reading it restores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ObjectId.h"
#include "net/MousePosition.h"
#include "tests/data/TextFormatFixture.h"
#include "ui/InterfaceSection.h"
#include "ui/InterfaceState.h"
#include "world/MapView.h"

namespace test {
namespace {

// A fresh main game screen, cursor and map view around each test.
class InterfaceSectionTest : public TextFormatTest {
protected:
    // The base fixture is set up first. The registries must exist before a test body makes its
    // Registered objects, which add themselves by their ids.
    void SetUp() override {
        TextFormatTest::SetUp();
        ResetScreen();
        InitIdRegistries(g_nullId);
    }

    // Closes the reader first and frees the registries last. Objects local to a test body are
    // already destroyed at this point, so none of them outlives the registries.
    void TearDown() override {
        reader.Close();
        ResetScreen();
        delete g_interfaceState;
        g_interfaceState = nullptr;
        FreeIdRegistries();
    }

    // The pointer, view centre, map mode and zoom are globals outside the state object, so a new
    // CInterfaceState alone would not clear them. Without these resets a value left over from
    // writing could pass for one that was read back.
    void ResetScreen() {
        delete g_interfaceState;
        g_interfaceState = new CInterfaceState();
        g_mousePos = MousePosition();
        SetViewCentre(0, 0);
        RecolourMap(0, 0);
        SetZoomShift(0);
    }

    // Opens the text (a block with its "{") and takes the "{".
    void OpenBlock(const std::string& text) {
        // Closes the text of an earlier call, since some tests open several in turn.
        // ReadInterfaceSection starts behind the "{" and itself takes the closing "}", which it
        // reports as FIELD_BLOCK_END.
        reader.Close();
        OpenText(text);
        File().Next();
    }

    // Copies the ids in list order. The index counts from 0 while the names in the file follow the
    // number keys: index 0 is group1, index 2 is group3 and index 9 is group0.
    std::vector<ObjectId> Group(int index) {
        std::vector<ObjectId> ids;
        g_interfaceState->GetUnitGroup(index).ForEach([&](ObjectId id) { ids.push_back(id); });
        return ids;
    }

    // Fits windows of six buttons, such as the treasury; the religion window has eight and is
    // checked by its single control instead.
    std::vector<uint8_t> Pressed(const CButtonControls<6>& window) {
        std::vector<uint8_t> states;
        for (const auto& control : window.controls)
            states.push_back(control.button.IsPressed() ? 1 : 0);
        return states;
    }
};

// A registered object that a unit group can name.
struct Registered : CIdObject {
    // The type 4712 and the number are what the blocks in these tests write as "type" and "id"; a
    // group entry is kept only if an object with both is registered.
    explicit Registered(uint32_t number) { SetId(ObjectId(4712, number)); }
};

TEST_F(InterfaceSectionTest, InterfaceWritesTheScreenAndReadsItBack) {
    Registered first(5), second(9);
    g_mousePos = {120, 340};
    // Every value set here differs from what ResetScreen leaves, so each check after the read
    // proves that the value came from the text.
    SetViewCentre(5000, 2000);
    RecolourMap(0, 3);
    SetZoomShift(2);
    g_interfaceState->merchant = 1;
    g_interfaceState->GetUnitGroup(0).AddTail(first.GetId());
    g_interfaceState->GetUnitGroup(9).AddTail(second.GetId());
    // The higher number goes in first, which shows that a group keeps its order and is not sorted:
    // 9, then 5.
    g_interfaceState->GetUnitGroup(9).AddTail(first.GetId());
    g_interfaceState->religionWindow.controls[7].button.Press();
    g_interfaceState->treasuryWindow.controls[1].button.Press();

    const std::string printed = Print(WriteInterfaceSection());
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with these lines.
    EXPECT_EQ(
        printed.rfind("{ \n    mouse = { x = 120 y = 340 } \n    map = { x = 5000 y = 2000 } \n"
                      "    mapmode = 3 \n    zoom = 2 \n    merchant = yes \n"
                      "    group1 = { id = { type = 4712 id = 5 } } \n    group2 = { } \n",
                      0),
        0u)
        << printed;
    EXPECT_NE(printed.find(
                  "group0 = { id = { type = 4712 id = 9 } id = { type = 4712 id = 5 } } \n"
                  "    religion = { 0 0 0 0 0 0 0 1 } \n    treasury = { 0 1 0 0 0 0 } \n    } "),
              std::string::npos)
        << printed;

    // A fresh screen; the registered objects stay.
    ResetScreen();
    OpenBlock(printed);
    EXPECT_EQ(ReadInterfaceSection(reader), FIELD_BLOCK_END);
    EXPECT_EQ(g_mousePos.x, 120);
    EXPECT_EQ(g_mousePos.y, 340);
    EXPECT_EQ(g_viewCentreX, 5000);
    EXPECT_EQ(g_viewCentreY, 2000);
    EXPECT_EQ(g_mapMode, 3);
    EXPECT_EQ(g_zoomShift, 2);
    EXPECT_EQ(g_interfaceState->merchant, 1);
    EXPECT_EQ(Group(0), std::vector<ObjectId>{first.GetId()});
    EXPECT_EQ(Group(9), (std::vector<ObjectId>{second.GetId(), first.GetId()}));
    EXPECT_TRUE(Group(1).empty());
    EXPECT_TRUE(g_interfaceState->religionWindow.controls[7].button.IsPressed());
    EXPECT_EQ(Pressed(g_interfaceState->treasuryWindow), (std::vector<uint8_t>{0, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(InterfaceSectionTest, InterfaceReadingKeepsWhatTheBlockDoesNotChange) {
    Registered known(5);
    g_interfaceState->merchant = 1;
    CButton& held = g_interfaceState->treasuryWindow.controls[0].button;
    // Set by hand to show that reading a 1 also clears the latch, besides putting the button down
    // and changing its frame.
    held.soundLatch = 1;
    g_interfaceState->treasuryWindow.controls[1].button.Press();

    // "no" keeps the flag; an id of a vanished object is dropped; a list of
    // four entries touches four controls, and a 0 releases nothing.
    OpenBlock(
        "{ merchant = no group3 = { id = { type = 4712 id = 77 } id = { type = 4712 id = 5 } } "
        "treasury = { 1 0 0 1 } }");
    EXPECT_EQ(ReadInterfaceSection(reader), FIELD_BLOCK_END);
    EXPECT_EQ(g_interfaceState->merchant, 1);
    EXPECT_EQ(Group(2), std::vector<ObjectId>{known.GetId()});
    // The list 1 0 0 1 presses controls 0 and 3. Control 1 was down before and stays down despite
    // its 0, and controls 4 and 5 have no entry.
    EXPECT_EQ(Pressed(g_interfaceState->treasuryWindow), (std::vector<uint8_t>{1, 1, 0, 1, 0, 0}));
    EXPECT_EQ(held.soundLatch, 0);
    EXPECT_EQ(held.frame, CButton::kFrameDown);

    // An empty block changes nothing.
    OpenBlock("{ }");
    EXPECT_EQ(ReadInterfaceSection(reader), FIELD_BLOCK_END);
    // The group filled by the block before is still there: groups are not emptied merely because a
    // block leaves them out.
    EXPECT_EQ(Group(2).size(), 1u);
}

// The results fall into three kinds: -1 when the text ends inside a block, -2 for an unknown key
// or a missing "=", and 0 for a known key with a wrong value or a wrong field in a group.
TEST_F(InterfaceSectionTest, InterfaceErrors) {
    struct Case {
        const char* text;
        int32_t result;
        const char* box;
    };
    const Case cases[] = {
        {"{ weather = 3 }", -2, "unknown interface data"},
        {"{ merchant = maybe }", 0, "Illegal Argument"},
        {"{ group1 = { unit = 3 } }", 0, "not id field in unitlist"},
        {"{ group1 = { id { type = 4712 id = 5 } } mapmode = 3 }", -2, nullptr},
        {"{ group1 = { id = { type = 4712 id = 5 }", -1, nullptr},
        {"{ zoom = 1", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The recorder belongs to the fixture and gathers boxes across the cases, so it is emptied
        // before each one. The screen is not reset, which does no harm as only the result and the
        // box are checked.
        boxes.texts.clear();
        OpenBlock(c.text);
        EXPECT_EQ(ReadInterfaceSection(reader), c.result);
        // Null leaves the boxes unchecked for this case; it does not demand that none was shown.
        if (c.box) {
            EXPECT_TRUE(BoxShown(c.box));
        }
    }
}

} // namespace
} // namespace test
