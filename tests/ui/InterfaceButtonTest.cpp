// The interface button table: "config\buttons.txt" read into the slots of
// the fixed ids, the bad blocks reported and dropped, the buttons' clicks,
// up lists and held repeats, and the generated file with all 99 buttons.
#include "ui/widgets/InterfaceButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/TokenFile.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/MousePosition.h"
#include "tests/TestSupport.h"
#include "tests/engine/ImageTestSupport.h"
#include "ui/widgets/PopupHost.h"

namespace {

// Keeps the ids in the order they arrive, repeats included, so a test can count how often a button
// fired as well as which one did.
class Recorder : public CButtonCommandListener {
public:
    void OnButtonCommand(int32_t id) override { commands.push_back(id); }
    std::vector<int32_t> commands;
};

class InterfaceButtonTest : public ::testing::Test {
protected:
    // The order counts: the keyword index, the pictures and the text database must be ready before
    // a test reads a button file, because a block names its id by keyword, its pictures by file
    // name and its "upper" text by a key such as TIP, which turns into "Zoom in".
    InterfaceButtonTest() {
        BuildKeywordIndex();
        // The placeholder, a face of four 8 x 8 frames and an icon.
        dir.WriteFile("gfx/dummy.bmp", imagetest::FrameStripBmp(1, 4, 4, 10));
        dir.WriteFile("gfx/interface/button area/face.bmp", imagetest::FrameStripBmp(4, 8, 8, 40));
        dir.WriteFile("gfx/interface/button area/icon.bmp", imagetest::FrameStripBmp(1, 8, 8, 90));
        dir.WriteFile("config/text.csv", "TIP;Zoom in;;;;;;;;;\r\n#EOF;\r\n");
        EXPECT_TRUE(g_textDatabase.Load(0));
    }
    // The input state is global and outlives the fixture; the hold test sets leftHeld to 1, which
    // would otherwise reach the next test.
    ~InterfaceButtonTest() override { g_inputState.leftHeld = 0; }

    // Reads the text as the button file.
    std::unique_ptr<CInterfaceButtonTable> Read(const std::string& text) {
        // Each call overwrites the same file and builds a new table from it, so a test can read
        // several texts in turn.
        dir.WriteFile("config/buttons.txt", text);
        return std::make_unique<CInterfaceButtonTable>("config\\buttons.txt");
    }
    // Counts the filled slots of the whole table, which also reveals a button that landed under an
    // id the test did not expect.
    static size_t CountButtons(const CInterfaceButtonTable& table) {
        size_t count = 0;
        for (const CInterfaceButton* button : table.slots)
            count += button != nullptr;
        return count;
    }

    test::ScopedGameDir dir;
    test::BoxRecorder boxes;
};

TEST_F(InterfaceButtonTest, BlocksFillTheSlotsOfTheirIdsWithTheirKinds) {
    auto table = Read("hold = { id = \"BUTTON_ZOOM_IN\" background = \"face.bmp\" "
                      "bitmap = \"icon.bmp\" shortcut = \"f2\" upper = \"TIP\" lower = \"\" "
                      "shadow = yes }\n"
                      "press = { shortcut = \"esc\" id = \"BUTTON_EXIT_ORVANDEL\" }\n"
                      "lighted = { id = \"BUTTON_BUILD_BARRACK\" }\n"
                      "generic = { id = \"BUTTON_EDITOR_CITY\" }\n");
    EXPECT_EQ(table->readResult, FIELD_END_OF_FILE);
    ASSERT_EQ(CountButtons(*table), 4u);
    CInterfaceButton* zoom = table->Get(BUTTON_ZOOM_IN);
    ASSERT_NE(zoom, nullptr);
    EXPECT_NE(dynamic_cast<CHoldButton*>(zoom), nullptr);
    // Function keys are coded downwards from 256: f2 gives 256 - 2 = 254.
    EXPECT_EQ(zoom->hotkey, 254);
    EXPECT_EQ(zoom->upper, "Zoom in");
    EXPECT_EQ(zoom->lower, "");
    EXPECT_EQ(zoom->shadow, 1);
    EXPECT_EQ(zoom->frameCount, 4);
    // A button that has been read but not yet placed stands off the screen, at the same -1000 that
    // Hide uses.
    EXPECT_EQ(zoom->GetPosition().x, -1000);
    EXPECT_EQ(table->Get(BUTTON_EXIT_ORVANDEL)->hotkey, 14);
    EXPECT_TRUE(table->Get(BUTTON_BUILD_BARRACK)->IsLighted());
    // This block names no background, and the count agrees with the placeholder picture's single
    // frame, against four for face.bmp.
    EXPECT_EQ(table->Get(BUTTON_BUILD_BARRACK)->frameCount, 1);
    EXPECT_TRUE(table->Get(BUTTON_EDITOR_CITY)->IsTextButton());
    EXPECT_EQ(table->Get(BUTTON_PAUSE), nullptr);
    // An id outside the slots is answered with null, just like an id whose slot is empty, so
    // callers need one check for both.
    EXPECT_EQ(table->Get(-1), nullptr);
    EXPECT_EQ(table->Get(101), nullptr);
    EXPECT_TRUE(boxes.texts.empty());
}

// The key names match only in lower case, and any other text falls back to its first character:
// "f10" gives 256 - 10 = 246, while "F1" gives 'F' and "Enter" gives 'E'. Empty text gives -1.
TEST_F(InterfaceButtonTest, ShortcutsByNameOrFirstCharacter) {
    struct Case {
        const char* text;
        int32_t code;
    } cases[] = {{"enter", 13}, {"esc", 14}, {"del", 7},     {"f1", 255}, {"f10", 246},
                 {"x", 'x'},    {"F1", 'F'}, {"Enter", 'E'}, {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseShortcut(c.text), c.code) << c.text;
}

// How much is lost depends on the error. An unknown id or a missing curly costs only its own
// block. An unknown keyword between blocks, or a number in an up list, stops the reading, so good
// blocks after it are lost as well. An unknown key inside a block ends that block but keeps its
// button, since the id was read before it.
TEST_F(InterfaceButtonTest, BadBlocksAreReportedAndDroppedWithoutLosingTheOthers) {
    struct Case {
        const char* name;
        std::string text;
        // The ids that must be filled, and no others: the count is compared too, so an empty list
        // means an empty table.
        std::vector<int32_t> kept;
        const char* report; // a text the reports hold, or null for none
    } cases[] = {
        {"unknown keyword stops",
         "press = { id = \"BUTTON_PAUSE\" }\nwindow = { id = \"BUTTON_GIFT\" }\n"
         "press = { id = \"BUTTON_VP\" }\n",
         {BUTTON_PAUSE},
         "Unexpected field"},
        {"unknown id",
         "press = { id = \"BUTTON_NOTHING\" }\npress = { id = \"BUTTON_VP\" }\n",
         {BUTTON_VP},
         "Unknown id"},
        {"missing id",
         "press = { shortcut = \"x\" }\npress = { id = \"BUTTON_VP\" }\n",
         {BUTTON_VP},
         "Unknown id"},
        {"name in another case", "press = { id = \"button_vp\" }\n", {}, "Unknown id"},
        {"end inside a block",
         "press = { id = \"BUTTON_VP\" }\npress = { id = \"BUTTON_GIFT\"",
         {BUTTON_VP},
         nullptr},
        {"end inside an up list",
         "press = { id = \"BUTTON_VP\" }\npress = { id = \"BUTTON_GIFT\" up = { \"BUTTON_VP\",",
         {BUTTON_VP},
         nullptr},
        {"a number in an up list",
         "press = { id = \"BUTTON_VP\" }\npress = { id = \"BUTTON_GIFT\" up = { 12 } }\n"
         "press = { id = \"BUTTON_PAUSE\" }\n",
         {BUTTON_VP},
         "Bad up list"},
        {"unknown key ends its block",
         "press = { id = \"BUTTON_VP\" colour = \"red\" }\npress = { id = \"BUTTON_GIFT\" }\n",
         {BUTTON_VP, BUTTON_GIFT},
         "InterfaceButton : Unexpected Field"},
        {"no curly",
         "press = \"x\"\npress = { id = \"BUTTON_GIFT\" }\n",
         {BUTTON_GIFT},
         "No Left Curly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case and before the read, so that a report from one case cannot
        // satisfy or spoil the next.
        test::BoxRecorder reports;
        auto table = Read(c.text);
        EXPECT_EQ(CountButtons(*table), c.kept.size());
        for (int32_t id : c.kept) {
            // ASSERT leaves the whole test when the slot is null, which keeps the next line from
            // following a null pointer; the remaining cases are then not run.
            ASSERT_NE(table->slots[static_cast<size_t>(id)], nullptr) << id;
            EXPECT_EQ(table->slots[static_cast<size_t>(id)]->GetId(), id);
        }
        if (c.report)
            EXPECT_TRUE(reports.Shown(c.report));
        else
            EXPECT_TRUE(reports.texts.empty());
    }
}

// A later block builds a fresh button and takes nothing over from the earlier one: the second
// BUTTON_VP has shadow 0 although the first said yes. Within one block a bad value leaves what was
// set before it, so BUTTON_GIFT keeps its 1.
TEST_F(InterfaceButtonTest, LaterBlockOfAnIdWinsAndIllegalShadowKeepsTheFlag) {
    auto table = Read("press = { id = \"BUTTON_VP\" shortcut = \"a\" shadow = yes }\n"
                      "press = { id = \"BUTTON_VP\" shortcut = \"b\" shadow = maybe }\n"
                      "press = { id = \"BUTTON_GIFT\" shadow = yes shadow = maybe }\n");
    EXPECT_EQ(CountButtons(*table), 2u);
    EXPECT_EQ(table->Get(BUTTON_VP)->hotkey, 'b');
    EXPECT_EQ(table->Get(BUTTON_VP)->shadow, 0);
    EXPECT_EQ(table->Get(BUTTON_GIFT)->shadow, 1);
    EXPECT_TRUE(boxes.Shown("Illegal Argument"));
}

TEST_F(InterfaceButtonTest, UnknownNamesAreLeftOutOfUpLists) {
    auto table = Read("press = { id = \"BUTTON_VP\" up = { \"BUTTON_GIFT\", BUTTON_NONE, "
                      "\"BUTTON_PAUSE\" } }\n");
    ASSERT_NE(table->Get(BUTTON_VP), nullptr);
    // The known names keep their order in the list, and the bad entry between them neither ends
    // the list nor drops the button.
    EXPECT_EQ(table->Get(BUTTON_VP)->upList, (std::vector<int32_t>{BUTTON_GIFT, BUTTON_PAUSE}));
    EXPECT_TRUE(boxes.Shown("Unknown button name"));
}

TEST_F(InterfaceButtonTest, ClickReleasesTheUpListAndStaysDownOrReleasesItself) {
    auto table =
        Read("press = { id = \"BUTTON_MAPMODE_NORMAL\" background = \"face.bmp\" up = { "
             "\"BUTTON_MAPMODE_RESOURCE\", \"BUTTON_MAPMODE_POLITICAL\", \"BUTTON_VP\" } }\n"
             "press = { id = \"BUTTON_MAPMODE_RESOURCE\" background = \"face.bmp\" }\n"
             "press = { id = \"BUTTON_MAPMODE_POLITICAL\" background = \"face.bmp\" }\n");
    Recorder recorder;
    CInterfaceButton* normal = table->Get(BUTTON_MAPMODE_NORMAL);
    CInterfaceButton* resource = table->Get(BUTTON_MAPMODE_RESOURCE);
    CInterfaceButton* political = table->Get(BUTTON_MAPMODE_POLITICAL);
    normal->listener = &recorder;
    resource->listener = &recorder;
    // Press only puts the button down and tells the listener nothing; the recorder is still empty
    // when the click on the normal button begins.
    resource->Press();
    political->Press();

    normal->SetPosition(100, 100);
    // The global pointer and the events name the same point, 2 pixels inside the 8 x 8 face placed
    // at (100, 100).
    g_mousePos = {102, 102};
    CInputEvent down(EVT_MOUSELBDOWN, ObjectId{}, 0, 0, 102, 102);
    CInputEvent up(EVT_MOUSELBUP, ObjectId{}, 0, 0, 102, 102);
    normal->HandleEvent(down);
    normal->HandleEvent(up);
    // The press and release together give one command. Resource shares this recorder, so the list
    // also shows that being released by an up list sends no command. BUTTON_VP is in the up list
    // without having a button, and is passed over.
    EXPECT_EQ(recorder.commands, std::vector<int32_t>{BUTTON_MAPMODE_NORMAL});
    EXPECT_TRUE(normal->IsPressed());
    EXPECT_FALSE(resource->IsPressed());
    EXPECT_FALSE(political->IsPressed());

    // Without an up list the button comes back up after its click.
    resource->Click();
    EXPECT_FALSE(resource->IsPressed());
    EXPECT_EQ(recorder.commands.back(), BUTTON_MAPMODE_RESOURCE);
}

// The repeats are driven by EVT_TIMER_TICK_LOOP events, so the test sends the ticks itself and
// counts the commands each one brings. The global timer is set up before the button goes down and
// taken away at the end.
TEST_F(InterfaceButtonTest, HoldButtonRepeatsFasterTheLongerItIsHeld) {
    g_gameTimer = std::make_unique<CGameTimer>(15);
    auto table = Read("hold = { id = \"BUTTON_ZOOM_IN\" background = \"face.bmp\" }\n");
    CInterfaceButton* zoom = table->Get(BUTTON_ZOOM_IN);
    Recorder recorder;
    zoom->listener = &recorder;
    zoom->SetPosition(100, 100);
    g_mousePos = {102, 102};
    // Marks the left mouse button as held in the global input state as well, to agree with the
    // press event and the pointer over the button.
    g_inputState.leftHeld = 1;
    CInputEvent down(EVT_MOUSELBDOWN, ObjectId{}, 0, 0, 102, 102);
    zoom->HandleEvent(down);
    ASSERT_TRUE(zoom->IsPressed());
    CInputEvent tick(EVT_TIMER_TICK_LOOP, ObjectId{});
    std::vector<size_t> firedPerTick;
    for (int i = 0; i < 20; ++i) {
        const size_t before = recorder.commands.size();
        zoom->HandleEvent(tick);
        firedPerTick.push_back(recorder.commands.size() - before);
    }
    // Six ticks pass without a command, the next seven fire once each and the last seven twice
    // each: 7 + 14 = 21 commands in 20 ticks.
    EXPECT_EQ(firedPerTick,
              (std::vector<size_t>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2}));
    // Disabled while held: released at the next tick, and nothing fires.
    table->Disable(BUTTON_ZOOM_IN);
    // Disable lets the button up at once, before any tick.
    EXPECT_FALSE(zoom->IsPressed());
    // Puts the disabled button down again by hand, to reach the state that the tick itself has to
    // clear.
    zoom->Press();
    const size_t before = recorder.commands.size();
    zoom->HandleEvent(tick);
    EXPECT_FALSE(zoom->IsPressed());
    EXPECT_EQ(recorder.commands.size(), before);
    g_gameTimer.reset();
}

TEST_F(InterfaceButtonTest, EnableDisableHideAndDeletion) {
    auto table =
        Read("press = { id = \"BUTTON_VP\" background = \"face.bmp\" bitmap = \"icon.bmp\" }\n"
             "press = { id = \"BUTTON_GIFT\" background = \"face.bmp\" }\n");
    CInterfaceButton* vp = table->Get(BUTTON_VP);
    vp->SetPosition(40, 50);
    // The background is a sprite of its own and has to move along with its button, both when
    // placed and when hidden.
    EXPECT_EQ(vp->background.GetPosition().x, 40);
    vp->Press();
    table->Disable(BUTTON_VP);
    // Disabling also releases a button that was down, so enabling it later brings back the plain
    // frame and not the pressed one.
    EXPECT_FALSE(vp->IsPressed());
    EXPECT_EQ(vp->disabled, 1);
    EXPECT_EQ(vp->frame, CButton::kFrameDisabled);
    table->Enable(BUTTON_VP);
    EXPECT_EQ(vp->disabled, 0);
    EXPECT_EQ(vp->frame, CButton::kFramePlain);
    table->Hide(BUTTON_VP);
    // Hiding is done by position alone, and the old place of (40, 50) is overwritten; to show the
    // button again it must be given a position.
    EXPECT_EQ(vp->GetPosition().x, -1000);
    EXPECT_EQ(vp->background.GetPosition().y, -1000);
    table->Get(BUTTON_GIFT)->SetPosition(5, 5);
    table->HideAll();
    EXPECT_EQ(table->Get(BUTTON_GIFT)->GetPosition().x, -1000);
    // Ids without a button are only logged.
    table->Enable(BUTTON_PAUSE);
    // Ids outside the table, such as -1 and 200, have to be as harmless to these calls as an empty
    // slot.
    table->Disable(-1);
    table->Hide(200);
    delete vp;
    // Deleting a button empties its slot, so the table keeps no pointer to it. The local vp is no
    // longer valid here.
    EXPECT_EQ(table->slots[BUTTON_VP], nullptr);
}

// A missing file is no obstacle to building the table: the constructor returns normally and every
// lookup gives null.
TEST_F(InterfaceButtonTest, FileThatCannotBeOpenedLeavesTheTableEmpty) {
    CInterfaceButtonTable table("config\\missing.txt");
    EXPECT_EQ(CountButtons(table), 0u);
    EXPECT_EQ(table.Get(BUTTON_VP), nullptr);
}

// Runs without the fixture and so does its own set-up, in order: the keyword index, then the
// world's folder, since the paths are relative to it, then the texts, and the buttons last.
TEST(GeneratedButtonsTest, AllNinetyNineButtonsLoadAndEveryIdIsFound) {
    BuildKeywordIndex();
    test::InFolder inWorld(test::DemoWorldDir());
    test::BoxRecorder boxes;
    ASSERT_TRUE(g_textDatabase.Load(0));
    CInterfaceButtonTable table("config\\buttons.txt");
    EXPECT_EQ(table.readResult, FIELD_END_OF_FILE);
    int32_t found = 0;
    for (int32_t id = 0; id < kInterfaceButtonCount; ++id) {
        // Some ids in the range have no name and need no button. The total of 99 below makes sure
        // that this skip does not hide missing ones.
        if (!GetInterfaceButtonName(id))
            continue;
        CInterfaceButton* button = table.Get(id);
        ASSERT_NE(button, nullptr) << GetInterfaceButtonName(id);
        EXPECT_EQ(button->GetId(), id);
        EXPECT_FALSE(button->upper.empty()) << id;
        // Only buttons that are not text buttons are required to have a width here.
        if (!button->IsTextButton()) {
            EXPECT_GT(button->GetWidth(), 0) << id;
        }
        ++found;
    }
    EXPECT_EQ(found, 99);
    EXPECT_NE(dynamic_cast<CHoldButton*>(table.Get(BUTTON_ZOOM_IN)), nullptr);
    EXPECT_EQ(table.Get(BUTTON_MAPMODE_NORMAL)->upList,
              (std::vector<int32_t>{BUTTON_MAPMODE_RESOURCE, BUTTON_MAPMODE_POLITICAL}));
    EXPECT_TRUE(boxes.texts.empty());
}

} // namespace
