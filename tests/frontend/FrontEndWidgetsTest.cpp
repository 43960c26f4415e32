// The front end's small widgets: the labelled control's cut label and its
// click box, the file list filled from a folder, the option row's column of
// choices and its locked and guest states, and the country shield button's
// lag dots and lag text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/core/CountryTags.h"
#include "engine/Font.h"
#include "frontend/widgets/CountryShieldButton.h"
#include "frontend/widgets/FileList.h"
#include "frontend/widgets/LabelledControl.h"
#include "frontend/widgets/OptionRadioGroup.h"
#include "net/Session.h"
#include "platform/Files.h"
#include "tests/TestSupport.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/widgets/RadioGroup.h"

namespace {

// Exercises the front end's widgets one by one on the screen harness: they are built with a real
// font, clicked at computed positions, and then asked for their state or compared as pixels. The
// tests that need a font or a drawing surface set up the harness before the widget. Network
// behaviour is steered through the global g_netSession, which FakeSession fills for the length of
// a scope, so a widget meant to see a session must be used inside that scope. File lists read a
// temporary game folder instead of the real one.
constexpr const char* kFont = "gfx\\fonts\\garamond14bold.bmp";

// Adds up the bare glyph widths as a yardstick for the cut. The cast keeps characters above 127
// from becoming negative where char is signed.
int32_t SumOfGlyphs(const CFont& font, const std::string& text) {
    int32_t sum = 0;
    for (char c : text)
        sum += GlyphWidth(font, static_cast<unsigned char>(c));
    return sum;
}

// A session of two machines on which this one is the guest or the host.
struct FakeSession {
    // Makes the session visible to the widgets through the global pointer. The destructor sets
    // that pointer to null instead of restoring an earlier one, so two of these must not overlap.
    explicit FakeSession(bool host) {
        session.m_active = 1;
        session.m_isHost = host ? 1 : 0;
        g_netSession = &session;
    }
    ~FakeSession() { g_netSession = nullptr; }
    CNetSession session;
};

TEST(LabelledControlTest, LabelIsCutOnReachingTheLimit) {
    uitest::ScreenHarness screen;
    CFont* font = uitest::ScreenHarness::Font(kFont);
    ASSERT_NE(font, nullptr);
    const std::string label = "Deri Zov Oru Daru";
    // The limit itself is already too wide: at exactly this width the 17-character label keeps 16
    // characters and gains the dots, and one pixel more keeps it whole. The dots are not counted
    // against the limit, which is why a limit of 1 still gives all three.
    const int32_t whole = SumOfGlyphs(*font, label);
    // Reaching the limit with the last character cuts before it.
    EXPECT_EQ(CutTextToWidth(font, label, whole), label.substr(0, label.size() - 1) + "...");
    EXPECT_EQ(CutTextToWidth(font, label, whole + 1), label);
    EXPECT_EQ(CutTextToWidth(font, label, 1), "...");
    EXPECT_EQ(CutTextToWidth(font, "", 1), "");

    // The control keeps the whole label and shows it cut to 130 pixels.
    std::string longLabel;
    // Grows the label to at least 200 pixels in whatever widths the font has, so that it is
    // certain to be cut at 130.
    while (SumOfGlyphs(*font, longLabel) < 200)
        longLabel += "Mw";
    CLabelledControl control(font, longLabel, "scenarios", -1);
    EXPECT_EQ(control.GetLabel(), longLabel);
    EXPECT_EQ(control.GetSecondText(), "scenarios");
    EXPECT_EQ(control.GetDisplayText(), CutTextToWidth(font, longLabel, 130));
    // The three dots are taken off before measuring, since only the kept characters have to stay
    // below the limit.
    EXPECT_LT(
        SumOfGlyphs(*font, control.GetDisplayText().substr(0, control.GetDisplayText().size() - 3)),
        130);
}

TEST(LabelledControlTest, ClickBoxReachesTwentyPixelsRightOfTheText) {
    uitest::ScreenHarness screen;
    CLabelledControl control(uitest::ScreenHarness::Font(kFont), "Saved game", "", -1);
    control.SetPosition(100, 200);
    screen.SetTarget(control);
    // The right and bottom edges belong to the box. With a text 60 pixels wide, a release at x 180
    // selects and one at x 181 does not.
    const int32_t right = 100 + control.GetWidth() + 20;
    const int32_t bottom = 200 + control.GetHeight();
    ASSERT_GT(control.GetWidth(), 0);

    EXPECT_EQ(screen.Release(right + 1, 205), 0);
    EXPECT_EQ(screen.Release(150, bottom + 1), 0);
    EXPECT_EQ(screen.Release(99, 205), 0);
    EXPECT_EQ(control.selected, 0);
    screen.Held(right, bottom); // only a release selects
    EXPECT_EQ(control.selected, 0);
    EXPECT_EQ(screen.Release(right, bottom), 0); // never taken
    EXPECT_EQ(control.selected, 1);
}

// The label is the file name up to its last dot, so my.save.ovg gives my.save, and the extension
// matches in either case. Names that begin with a dot, folders and files in subfolders are left
// out, and the labels come in name order whatever order the files were written in.
TEST(FileListTest, AddFilesListsBaseNamesOfTheExtension) {
    uitest::ScreenHarness screen;
    CFont* font = uitest::ScreenHarness::Font(kFont);
    test::ScopedGameDir dir;
    dir.WriteFile("scenarios/Deri Zov.ovg", "x");
    dir.WriteFile("scenarios/my.save.ovg", "x");
    dir.WriteFile("scenarios/LOUD.OVG", "x");
    dir.WriteFile("scenarios/.hidden.ovg", "x");
    dir.WriteFile("scenarios/.ovg", "x");
    dir.WriteFile("scenarios/notes.txt", "x");
    dir.WriteFile("scenarios/save games.ovg/inside.ovg", "x"); // a folder that matches
    dir.WriteFile("scenarios/empty/readme.txt", "x");
    dir.WriteFile("top.ovg", "x");
    // The remembered paths are dropped once the files exist, and again at the end, so that no
    // lookup is answered from a different state of the folder.
    platform::ForgetPathCache();

    const struct {
        const char* folder;
        const char* extension;
        bool found;
        std::vector<std::string> labels;
    } cases[] = {
        {"scenarios", "ovg", true, {"Deri Zov", "LOUD", "my.save"}},
        {"scenarios", "txt", true, {"notes"}},
        {"scenarios", "cfg", false, {}},
        {"scenarios\\empty", "ovg", false, {}},
        {"scenarios\\missing", "ovg", false, {}},
        {"", "ovg", true, {"top"}},
    };
    for (const auto& c : cases) {
        CFileList list(134, 220, 1, font);
        EXPECT_EQ(list.AddFiles(c.folder, c.extension), c.found) << c.folder << " " << c.extension;
        std::vector<std::string> labels;
        for (size_t i = 0; i < list.GetLineCount(); ++i) {
            ASSERT_NE(list.GetEntry(i), nullptr);
            labels.push_back(list.GetEntry(i)->GetLabel());
            // Each entry carries the folder as it was passed in, which keeps entries from
            // different folders apart in one list.
            EXPECT_EQ(list.GetEntry(i)->GetSecondText(), c.folder);
            EXPECT_EQ(list.GetEntry(i)->id, -1);
        }
        EXPECT_EQ(labels, c.labels) << c.folder << " " << c.extension;
    }

    // A second folder's files follow the first's; a folder without matches
    // leaves the list as it was.
    CFileList list(134, 220, 1, font);
    list.AddFiles("scenarios", "ovg");
    list.AddFiles("", "ovg");
    EXPECT_FALSE(list.AddFiles("scenarios", "sav"));
    // Three matches from scenarios and one from the top folder make four, so the last one stands
    // at index 3.
    ASSERT_EQ(list.GetLineCount(), 4u);
    EXPECT_EQ(list.GetEntry(3)->GetLabel(), "top");
    platform::ForgetPathCache();
}

TEST(FileListTest, ClickedEntryBecomesTheCurrentItem) {
    uitest::ScreenHarness screen;
    CFont* font = uitest::ScreenHarness::Font(kFont);
    CFileList list(134, 220, 1, font);
    list.AddItem(std::make_unique<CLabelledControl>(font, "First", "scenarios", -1));
    list.AddItem(std::make_unique<CLabelledControl>(font, "Second", "scenarios", -1));
    list.SetPosition(36, 110);
    screen.SetTarget(list);
    screen.Frame();
    // One cell height below the list's top begins the second line, and two more pixels land inside
    // it. With cells 16 high the click goes to y 128.
    const int32_t secondY = 110 + font->cellHeight + 2;
    EXPECT_NE(screen.Click(40, secondY), 0);
    ASSERT_NE(list.GetCurrentItem(), nullptr);
    EXPECT_EQ(list.GetCurrentItem()->GetLabel(), "Second");
    EXPECT_EQ(list.GetCurrentItem()->selected, 1);
    list.ClearMarks();
    EXPECT_EQ(list.GetEntry(1)->selected, 0);
}

class OptionRowTest : public ::testing::Test {
protected:
    // The value is an index into the choices, not the number in the text key: index 0 is FE_DIFFI5
    // and index 4 is FE_DIFFI1.
    std::unique_ptr<COptionRadioGroup> MakeRow(int32_t value) {
        auto row = std::make_unique<COptionRadioGroup>(
            uitest::ScreenHarness::Font(kFont), "Difficulty", value, 5,
            std::vector<std::string>{"FE_DIFFI5", "FE_DIFFI4", "FE_DIFFI3", "FE_DIFFI2",
                                     "FE_DIFFI1"},
            0);
        row->SetPosition(246, 150);
        return row;
    }
    // Selects the row, then clicks the choice.
    void Choose(COptionRadioGroup& row, int32_t index) {
        // Two clicks are needed because the choices are open only while the row is selected. The
        // second lands 8 pixels inside the button: choice 4 begins at y 252 and is clicked at y
        // 260. The row may be selected already; the first click must then leave it so.
        m_screen.SetTarget(row);
        m_screen.Click(250, 155);
        m_screen.Click(COptionRadioGroup::kButtonX + 8,
                       COptionRadioGroup::kFirstButtonY + 24 * index + 8);
    }
    uitest::ScreenHarness m_screen;
};

TEST_F(OptionRowTest, ChoicesStandInOneColumnShownOnlyWhileSelected) {
    auto row = MakeRow(2);
    ASSERT_EQ(row->Buttons().size(), 5u);
    for (int32_t i = 0; i < 5; ++i) {
        // These are screen coordinates, not offsets from the row's own position at 246, 150.
        EXPECT_EQ(row->Buttons()[static_cast<size_t>(i)]->GetPosition().x, 534);
        EXPECT_EQ(row->Buttons()[static_cast<size_t>(i)]->GetPosition().y, 156 + 24 * i);
    }
    EXPECT_EQ(row->GetValue(), 2);

    const uint16_t background = 0x0841;
    m_screen.Fill(background);
    row->Draw(0);
    // The probe lies inside the first button, so an unchanged background pixel means that the
    // closed row did not draw it.
    EXPECT_EQ(m_screen.PixelAt(534 + 8, 156 + 8), background);
    row->selected = 1;
    row->Draw(0);
    EXPECT_NE(m_screen.PixelAt(534 + 8, 156 + 8), background);

    Choose(*row, 4);
    EXPECT_EQ(row->GetValue(), 4);
    Choose(*row, 0);
    EXPECT_EQ(row->GetValue(), 0);

    // A value out of the row's range shows its nearest choice.
    EXPECT_EQ(MakeRow(9)->GetValue(), 4);
    EXPECT_EQ(MakeRow(-3)->GetValue(), 0);
}

TEST_F(OptionRowTest, LockedRowAndGuestShowButKeepTheirValue) {
    auto locked = MakeRow(1);
    // Locking does not stop the row from being selected, so the player can still open it and read
    // the choices. It is the disabled buttons that keep the click from changing the value.
    locked->enabled = 0;
    Choose(*locked, 3);
    EXPECT_EQ(locked->selected, 1);
    EXPECT_EQ(locked->GetValue(), 1);
    for (CRadioButton* button : locked->Buttons())
        EXPECT_EQ(button->disabled, 1);

    {
        // An active session without the host flag is what makes this machine a guest. The scope
        // ends before the host's session is made, as both use the same global pointer.
        FakeSession guest(false);
        auto row = MakeRow(1);
        Choose(*row, 3);
        EXPECT_EQ(row->selected, 1);
        EXPECT_EQ(row->GetValue(), 1);
    }
    FakeSession host(true);
    auto row = MakeRow(1);
    Choose(*row, 3);
    EXPECT_EQ(row->GetValue(), 3);
}

// Every 20 of wait costs one dot, and the upper bound belongs to the better step: 40 still gives 4
// dots and 41 gives 3. Above 100 none is left.
TEST(CountryShieldButtonTest, DotsFollowTheWait) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 5},   {20, 5},  {21, 4}, {40, 4},
                                                 {41, 3},  {60, 3},  {80, 2}, {81, 1},
                                                 {100, 1}, {101, 0}, {999, 0}};
    for (auto [wait, dots] : cases)
        EXPECT_EQ(CCountryShieldButton::DotsForWait(wait), dots) << wait;
}

class ShieldGoldenTest : public ::testing::Test {
protected:
    void Draw(int32_t wait) {
        // The plain fill also wipes the previous drawing, so the dots of one call cannot show in
        // the picture of the next.
        m_screen.Fill(CGraphicsBase::RgbToPixel(40, 30, 20));
        FakeSession session(true);
        session.session.m_slotCount = 2;
        // The local machine takes slot 0, which makes slot 1 the other player. Its country matches
        // the button's, linking the wait to this shield.
        session.session.m_localSlot = 0;
        session.session.GetSlot(1).country = kCountry;
        session.session.GetSlot(1).wait = wait;
        CCountryShieldButton button(kShield, kCountry);
        button.SetPosition(300, 200);
        button.Draw(0);
        // The button is gone when this returns, so its size is kept for the golden rectangle.
        m_width = button.GetWidth();
        m_height = button.GetHeight();
    }
    // Members are initialised in order of declaration, so this lookup runs before the harness
    // exists and must not depend on it.
    const int32_t kCountry = FindCountryByTag("ARA");
    static constexpr const char* kShield = "gfx\\map\\shields\\shield_ARA.bmp";
    uitest::ScreenHarness m_screen;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

TEST_F(ShieldGoldenTest, LagShowsAsDotsAndPastAHundredAsText) {
    Draw(30);
    ASSERT_GT(m_width, 0);
    // A wait of 30 gives four dots, while 101 gives none and shows text. The rectangle reaches 20
    // pixels past the left, right and bottom edges, so marks drawn beyond the shield are compared
    // too.
    m_screen.CheckGolden("shield_lag_dots", 300 - 20, 200, 300 + m_width + 20, 200 + m_height + 20);
    Draw(101);
    m_screen.CheckGolden("shield_lag_text", 300 - 20, 200, 300 + m_width + 20, 200 + m_height + 20);
}

} // namespace
