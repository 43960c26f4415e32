// The file browser over a temporary folder tree: folders first, then the
// files of the extension shown without their final extension; entering
// folders (a folder named "a.b" too), going up, picking, typing, cancelling,
// and the refusal of a path over 255 characters.
#include "ui/widgets/FileBrowser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "tests/ui/PopupScreen.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/ListBox.h"

namespace {

// Swaps each "/" for "\" in its own copy of the path, so that folders built from the temporary
// tree can be compared as plain strings with those the browser answers: "/tmp/t/saves" becomes
// "\tmp\t\saves".
std::string GameStyle(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

class FileBrowserTest : public ::testing::Test {
protected:
    // The tree is written before any browser is made. Two entries are there to be left out of the
    // list: notes.txt has another extension, and .hidden begins with a dot. What remains gives the
    // row numbers the tests click: 0 the parent, 1 "a.b", 2 "sub", 3 the file "x.v2".
    FileBrowserTest() : window(400, 420, 16) {
        tree.WriteFile("saves/x.v2.ovg", "game");
        tree.WriteFile("saves/notes.txt", "text");
        tree.WriteFile("saves/a.b/inner.ovg", "game");
        tree.WriteFile("saves/sub/deep.ovg", "game");
        tree.WriteFile("saves/.hidden/secret.ovg", "game");
        folder = GameStyle(tree.Path().string() + "/saves");
        window.SetPosition(200, 40);
    }

    // Reads fullText, which still holds the colour prefix, so expected rows are written with
    // "%070" for the parent and folders and "%067" for files.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < browser->List().GetRowCount(); ++i)
            rows.push_back(browser->List().GetRow(i)->fullText);
        return rows;
    }
    // The point inside the list's visible row.
    int32_t RowX() const { return browser->List().x0 + 40; }
    // RowTop counts visible rows, so this number equals the list's row number only while the list
    // is not scrolled, as with the four rows here.
    int32_t RowY(int32_t row) const { return browser->List().RowTop(row) + 2; }
    // Builds the new browser before the old one is destroyed, then aims the harness at it; input
    // sent before SetTarget would go to the old one. The member folder is read at this call, so a
    // test that changes it must do so before Open.
    void Open(const char* name = "") {
        browser =
            std::make_unique<CFileBrowser>("Load a game", &window, name, folder.c_str(), "ovg");
        screen.SetTarget(*browser);
    }

    // The order of the members matters: screen refers into world, and browser comes last so that
    // it is destroyed first, while the window it was given still exists.
    popuptest::PopupScreen world;
    uitest::ScreenHarness& screen = world.screen;
    test::TempDir tree;
    std::string folder;
    CSprite window;
    std::unique_ptr<CFileBrowser> browser;
};

TEST_F(FileBrowserTest, ListsParentFoldersThenFilesWithoutTheirExtension) {
    Open();
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"%070[ . . ]", "%070[a.b]", "%070[sub]", "%067x.v2"}));
    // The data value tells the kinds of row apart: a mark for the parent, a mark for files, and a
    // number for a folder, 0 for the first.
    EXPECT_EQ(browser->List().GetRow(0)->data, CFileBrowser::kParentRow);
    EXPECT_EQ(browser->List().GetRow(1)->data, 0u);
    EXPECT_EQ(browser->List().GetRow(3)->data, CFileBrowser::kFileRow);
    EXPECT_EQ(FileNameWithoutExtension("x.v2.ovg"), "x.v2");
    // A name whose only dot is its first character is kept whole instead of becoming empty.
    EXPECT_EQ(FileNameWithoutExtension(".ovg"), ".ovg");
    browser->Draw(0);
    screen.CheckGolden("file_browser", 220, 40, 520, 460);
}

TEST_F(FileBrowserTest, DoubleClicksEnterFoldersByTheirWholeNameAndGoUp) {
    Open();
    screen.DoubleClick(RowX(), RowY(1));
    EXPECT_EQ(browser->GetFolder(), folder + "\\a.b");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"%070[ . . ]", "%067inner"}));
    screen.DoubleClick(RowX(), RowY(0));
    EXPECT_EQ(browser->GetFolder(), folder);
    // Choosing a folder and OK enters it as well.
    screen.Click(RowX(), RowY(2));
    const SpritePoint ok = browser->OkButton().GetPosition();
    screen.Click(ok.x + 5, ok.y + 5);
    EXPECT_EQ(browser->GetFolder(), folder + "\\sub");
    // OK on a folder row only moves into it; the browser stays open.
    EXPECT_EQ(browser->finished, 0);
    // A folder with no "\" after its first character has no parent.
    CFileBrowser top("Load", &window, "", "\\tmp", "ovg");
    EXPECT_FALSE(top.GoUp(true));
    // What "\tmp" holds is not set by the test, so the list may be empty; the 0 stands in then,
    // and GetRow(0) is not called without a row.
    EXPECT_NE(top.List().GetRowCount() > 0 ? top.List().GetRow(0)->data : 0,
              CFileBrowser::kParentRow);
}

TEST_F(FileBrowserTest, ClickingAFileNamesItAndOkAnswersFolderAndName) {
    Open();
    screen.Click(RowX(), RowY(3));
    EXPECT_EQ(browser->NameField().GetText(), "x.v2");
    const SpritePoint ok = browser->OkButton().GetPosition();
    screen.Click(ok.x + 5, ok.y + 5);
    EXPECT_EQ(browser->finished, 1);
    EXPECT_EQ(browser->accepted, 1);
    // The answered path has no extension either: the row "x.v2" stands for x.v2.ovg on disk, yet
    // ".ovg" is not added back.
    EXPECT_EQ(browser->GetSelectedPath(), folder + "\\x.v2");
}

TEST_F(FileBrowserTest, DoubleClickOnAFilePicksItAndEnterTakesATypedName) {
    Open();
    screen.DoubleClick(RowX(), RowY(3));
    EXPECT_EQ(browser->finished, 1);
    EXPECT_EQ(browser->pickedFromList, 1);

    // A second Open starts with a new browser, so the flags set by the double click above do not
    // carry over.
    Open("autosave");
    screen.Key(CEditField::kKeyEnd);
    screen.TypeText("Two");
    screen.Type(13);
    EXPECT_EQ(browser->accepted, 1);
    EXPECT_EQ(browser->pickedFromList, 0);
    EXPECT_EQ(browser->GetSelectedPath(), folder + "\\autosaveTwo");
}

// A proposed name and a name picked from the list are taken by Enter as
// they stand, and typing goes on after them.
TEST_F(FileBrowserTest, EnterTakesTheProposedOrPickedNameAsItStands) {
    Open("England_March_1560");
    screen.Type(13);
    EXPECT_EQ(browser->accepted, 1);
    EXPECT_EQ(browser->GetSelectedPath(), folder + "\\England_March_1560");

    Open("kept");
    screen.TypeText("2");
    EXPECT_EQ(browser->NameField().GetText(), "kept2");

    Open();
    screen.Click(RowX(), RowY(3));
    screen.Type(13);
    EXPECT_EQ(browser->accepted, 1);
    EXPECT_EQ(browser->GetSelectedPath(), folder + "\\x.v2");
}

TEST_F(FileBrowserTest, CancelAnswersNotAccepted) {
    Open("kept");
    const SpritePoint cancel = browser->CancelButton().GetPosition();
    screen.Click(cancel.x + 5, cancel.y + 5);
    EXPECT_EQ(browser->finished, 1);
    // A cancelled browser is finished too, so a caller has to look at accepted before it uses the
    // path.
    EXPECT_EQ(browser->accepted, 0);
}

TEST_F(FileBrowserTest, PathOverTwoHundredFiftyFiveCharactersIsRefusedWithAMessage) {
    // The length is over the limit wherever the temporary folder lies: 240 letters, two separators
    // and a name of 20 already make 262. The folder need not exist on disk.
    folder += "\\" + std::string(240, 'f');
    Open(std::string(20, 'n').c_str());
    EXPECT_EQ(browser->GetSelectedPath(), std::nullopt);
    screen.Key(CEditField::kKeyEnd);
    screen.Type(13);
    // The refusal leaves the browser open, so the player can still shorten the name.
    EXPECT_EQ(browser->finished, 0);
    EXPECT_EQ(browser->accepted, 0);
    ASSERT_EQ(world.popups.GetCount(), 1u) << "the player is told";
}

} // namespace
