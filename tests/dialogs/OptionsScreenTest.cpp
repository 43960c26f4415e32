// The options of a running game: what OK stores into "config.ov" and applies,
// what CANCEL gives back, the rows of a multiplayer game, the message
// settings page it opens, and its pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/frame/OptionsScreen.h"
#include "dialogs/messages/MessageSettingsPage.h"
#include "engine/Config.h"
#include "engine/DirectSound.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "net/Session.h"
#include "tests/TestSupport.h"
#include "tests/ui/PopupScreen.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/Slider.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "world/GameSwitches.h"

namespace {

// Records the master volume it is given.
class VolumeSound : public CDirectSound {
public:
    // Plays nothing, so volume changes are the one thing a test can read back from this sound
    // object.
    void PlaySound(uint32_t, uint32_t, int32_t, int32_t) override {}
    void SetMasterVolume(uint32_t level) override { levels.push_back(level); }
    std::vector<uint32_t> levels;
};

// Gives each test its own config, sound object and fog switch in place of the program's globals,
// and puts the config and sound back afterwards. A test that needs other settings changes g_config
// before it builds its COptionsScreen, because the constructor already takes its values from
// there.
class OptionsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_keptConfig = std::move(g_config);
        g_config = std::make_unique<CConfig>();
        // The defaults come first and the words the tests rely on after them, so the starting
        // values hold whatever the defaults are.
        g_config->FillDefaults();
        g_config->SetWord(ConfigOffset::kGameSpeed, 2);
        g_config->SetWord(ConfigOffset::kFogOfWar, 1);
        g_config->SetWord(ConfigOffset::kAutosave, 1);
        // The volume tests count from this 200: three clicks on the left arrow give 197, one on
        // the right arrow gives 201.
        g_config->SetWord(ConfigOffset::kSoundVolume, 200);
        g_config->SetWord(ConfigOffset::kMusic, 1);
        m_keptSound = g_sound;
        g_sound = &sound;
        g_noFogOfWar = false;
        background.SetPosition(220, 80);
    }
    void TearDown() override {
        // The fixture's sound dies with the fixture, so the global must stop pointing at it here.
        g_sound = m_keptSound;
        // The multiplayer test points this at a local of its own body, which has already been
        // destroyed when TearDown runs.
        g_netSession = nullptr;
        g_noFogOfWar = false;
        // The move also destroys the test's config.
        g_config = std::move(m_keptConfig);
    }

    void Target(COptionsScreen& screen) { world.screen.SetTarget(screen); }
    void Click(CButton& button) {
        const SpritePoint at = button.GetPosition();
        world.screen.Click(at.x + button.GetWidth() / 2, at.y + button.GetHeight() / 2);
    }
    // The click lands 4 pixels inside the row's left edge at half its height. It moves the focus
    // and leaves the row's value alone: the volume still ends at exactly 197 after a row click and
    // three arrow clicks.
    void ClickRow(COptionsScreen& screen, size_t row) {
        const CLabelledControl& control = screen.RowAt(row);
        world.screen.Click(control.x + 4, control.y + control.GetHeight() / 2);
    }
    // Focuses the radio row and clicks its choice.
    void Choose(COptionsScreen& screen, size_t row, int32_t value) {
        ClickRow(screen, row);
        // A row that is not a radio row makes the reference cast throw, which fails the test
        // instead of clicking something else.
        auto& radio = dynamic_cast<CInGameOptionRow&>(screen.RowAt(row));
        // The value doubles as the index of the button, so 6 clicks the seventh one; it must be
        // below the number of buttons.
        Click(*radio.Buttons()[static_cast<size_t>(value)]);
    }
    CSlider& Slider(COptionsScreen& screen) {
        return dynamic_cast<CSliderRow&>(screen.RowAt(COptionsScreen::kRowVolume)).Slider();
    }
    // The u32 word of the file's settings block.
    static uint32_t FileWord(const std::string& file, size_t word) {
        uint32_t value = 0;
        // A word that the file doesn't fully hold reads as 0. Word 143 covers bytes 572 to 575, so
        // the file needs at least 576 bytes. A missing file would therefore match an expected 0,
        // and a test that expects zeros has to check the size first.
        if (file.size() >= word * 4 + 4)
            std::memcpy(&value, file.data() + word * 4, 4);
        return value;
    }

    test::TempDir saves;
    popuptest::PopupScreen world;
    VolumeSound sound;
    CSprite background{"gfx\\settings\\setupscreen_bg.bmp"};

private:
    std::unique_ptr<CConfig> m_keptConfig;
    CDirectSound* m_keptSound = nullptr;
};

TEST_F(OptionsScreenTest, OkStoresWritesAndAppliesEveryRow) {
    COptionsScreen screen(&background);
    Target(screen);
    Choose(screen, COptionsScreen::kRowSpeed, 6);
    Choose(screen, COptionsScreen::kRowFog, 0);
    Choose(screen, COptionsScreen::kRowAutosave, 4);
    Choose(screen, COptionsScreen::kRowMusic, 0);
    ClickRow(screen, COptionsScreen::kRowVolume);
    for (int i = 0; i < 3; ++i)
        Click(Slider(screen).LeftArrow());
    EXPECT_EQ(screen.FocusedRow(), &screen.RowAt(COptionsScreen::kRowVolume));
    EXPECT_EQ(screen.RowAt(COptionsScreen::kRowSpeed).selected, 0) << "one row focused";
    // The chosen 6 lives only in the screen so far; the config still has the 2 from SetUp.
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kGameSpeed), 2u) << "nothing stored before OK";
    {
        // OK writes "config.ov" by its bare name, so the click has to happen while the temporary
        // folder is the current one.
        test::InFolder inSaves(saves.Path());
        Click(screen.OkButton());
    }
    EXPECT_TRUE(screen.finished);
    const std::string file = saves.ReadFile("config.ov");
    // Stops the test here on a missing or short file, since the fog and music checks below expect
    // 0, which FileWord also returns for absent words.
    ASSERT_EQ(file.size(), kConfigSize);
    EXPECT_EQ(FileWord(file, 143), 6u) << "speed";
    EXPECT_EQ(FileWord(file, 144), 0u) << "fog of war";
    EXPECT_EQ(FileWord(file, 152), 4u) << "autosave";
    EXPECT_EQ(FileWord(file, 150), 197u) << "effect volume";
    EXPECT_EQ(FileWord(file, 151), 0u) << "music";
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kGameSpeed), 6u);
    // Applied at once: the map's fog switch and the effect volume.
    EXPECT_TRUE(g_noFogOfWar);
    // Calling back() on an empty vector is undefined, so an empty record must end the test first.
    ASSERT_FALSE(sound.levels.empty());
    EXPECT_EQ(sound.levels.back(), 197u);
}

TEST_F(OptionsScreenTest, FogOnAgainClearsTheSwitch) {
    g_config->SetWord(ConfigOffset::kFogOfWar, 0);
    // SetUp leaves the switch false, so it is raised here; otherwise the last check would pass
    // even if OK applied nothing. The switch is the row's opposite: choice 1 clears it, choice 0
    // sets it.
    g_noFogOfWar = true;
    COptionsScreen screen(&background);
    Target(screen);
    Choose(screen, COptionsScreen::kRowFog, 1);
    test::InFolder inSaves(saves.Path());
    Click(screen.OkButton());
    EXPECT_FALSE(g_noFogOfWar);
}

TEST_F(OptionsScreenTest, TheSliderIsHeardAtOnceAndCancelGivesTheVolumeBack) {
    COptionsScreen screen(&background);
    Target(screen);
    ClickRow(screen, COptionsScreen::kRowVolume);
    Click(Slider(screen).RightArrow());
    // The arrow click changes the screen's volume, and the sound object is given it by the next
    // event. This mouse move, well away from the background at 220, 80, is that event.
    world.screen.Move(1, 1);
    EXPECT_EQ(screen.volume, 201);
    EXPECT_EQ(sound.levels.back(), 201u) << "the next event plays at the new volume";
    Click(screen.CancelButton());
    EXPECT_TRUE(screen.finished);
    // The last recorded level was 201, so a 200 here means that CANCEL set the volume once more.
    EXPECT_EQ(sound.levels.back(), 200u);
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kSoundVolume), 200u);
    EXPECT_EQ(saves.ReadFile("config.ov"), "") << "CANCEL writes nothing";
}

TEST_F(OptionsScreenTest, AMusicSwitchAboveOneIsOne) {
    g_config->SetWord(ConfigOffset::kMusic, 7);
    COptionsScreen screen(&background);
    EXPECT_EQ(screen.music, 1);
    // The constructor writes the corrected 1 back into the config, before any click on OK.
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kMusic), 1u);
    Target(screen);
    test::InFolder inSaves(saves.Path());
    Click(screen.OkButton());
    EXPECT_EQ(FileWord(saves.ReadFile("config.ov"), 151), 1u);
}

TEST_F(OptionsScreenTest, SpeedOutOfRangeIsHeldToTheRows) {
    // 40 lies beyond the last speed choice, and the constructor lowers it to 7.
    g_config->SetWord(ConfigOffset::kGameSpeed, 40);
    COptionsScreen screen(&background);
    EXPECT_EQ(screen.speed, 7);
}

TEST_F(OptionsScreenTest, MultiplayerRowsFocusButKeepTheirValues) {
    CNetSession session;
    session.m_active = 1;
    session.m_isHost = 1;
    session.m_slotCount = 2;
    session.GetSlot(0).playerId = 1;
    session.GetSlot(1).playerId = 2;
    session.GetSlot(0).present = 1;
    session.GetSlot(1).present = 1;
    // Set before the screen is built, so that its constructor and its clicks both see the running
    // session.
    g_netSession = &session;
    COptionsScreen screen(&background);
    Target(screen);
    // The same two clicks store 6 and 0 in a single-player game; here the speed stays 2 and the
    // fog stays 1.
    Choose(screen, COptionsScreen::kRowSpeed, 6);
    Choose(screen, COptionsScreen::kRowFog, 0);
    EXPECT_EQ(screen.FocusedRow(), &screen.RowAt(COptionsScreen::kRowFog));
    EXPECT_EQ(screen.speed, 2);
    EXPECT_EQ(screen.fogOfWar, 1);
    test::InFolder inSaves(saves.Path());
    // OK still writes the file in a session, with the unchanged values.
    Click(screen.OkButton());
    const std::string file = saves.ReadFile("config.ov");
    EXPECT_EQ(FileWord(file, 143), 2u);
    EXPECT_EQ(FileWord(file, 144), 1u);
}

TEST_F(OptionsScreenTest, MessagesOpensTheSettingsPageUntilItAnswersOne) {
    COptionsScreen screen(&background);
    Target(screen);
    Click(screen.MessagesButton());
    ASSERT_TRUE(screen.MessageSettingsOpen());
    EXPECT_TRUE(g_messageSettingsPage.IsOpen());
    // Draws once with the page open; nothing is compared, the call only has to get through.
    screen.Draw(0);
    Click(*g_messageSettingsPage.CancelButton());
    EXPECT_FALSE(screen.MessageSettingsOpen());
    EXPECT_FALSE(g_messageSettingsPage.IsOpen());
    EXPECT_FALSE(screen.finished) << "the options stay open";
}

// On the menu's own background, the message settings page keeps its parts
// apart: the list's frame holds the list with its scrollbar and arrows and
// ends above the first radio row, and every radio row with its text ends
// above the three buttons.
TEST_F(OptionsScreenTest, TheMessageSettingsPartsDoNotOverlap) {
    COptionsScreen screen(&background);
    Target(screen);
    Click(screen.MessagesButton());
    ASSERT_TRUE(g_messageSettingsPage.IsOpen());
    const CMessageSettingsPage& page = g_messageSettingsPage;
    const CSprite& frame = *page.Background();
    const SpritePoint at = frame.GetPosition();
    // The first pixel row below the frame, so a part that starts exactly here touches the frame
    // without overlapping it.
    const int32_t frameBottom = at.y + frame.GetHeight();
    const CTextArea& list = *page.TypeList();
    const SpritePoint up = list.UpArrow().GetPosition();
    const SpritePoint down = list.DownArrow().GetPosition();
    EXPECT_GE(list.x, at.x);
    EXPECT_GE(up.y, at.y) << "the up arrow inside the frame";
    EXPECT_LE(up.x + list.UpArrow().GetWidth(), at.x + frame.GetWidth()) << "the scrollbar inside";
    EXPECT_LE(down.y + list.DownArrow().GetHeight(), frameBottom) << "the down arrow inside";
    const CFont* font = g_fonts.Get("gfx\\fonts\\garamond14.bmp");
    ASSERT_NE(font, nullptr);
    // Starts at the background's lower edge and is lowered to the top of the highest button, so
    // the rows must also end within the background.
    int32_t buttonsTop = background.GetPosition().y + background.GetHeight();
    for (const CTextButton* button : {page.OkButton(), page.CancelButton(), page.DefaultButton()})
        buttonsTop = std::min(buttonsTop, button->GetPosition().y);
    for (int32_t setting = 1; setting <= 4; ++setting) {
        SCOPED_TRACE(setting);
        const CRadioButton& radio = *page.RadioButton(setting);
        const SpritePoint row = radio.GetPosition();
        EXPECT_GE(row.y, frameBottom) << "the row lies below the list's frame";
        // The text may be taller than its radio button, so the taller of the two decides where the
        // row ends.
        const int32_t rowBottom = row.y + std::max(radio.GetHeight(), font->cellHeight);
        EXPECT_LE(rowBottom, buttonsTop) << "the row and its text end above the buttons";
    }
    // The page is a global object that outlives this screen, so it is closed before the test ends.
    Click(*g_messageSettingsPage.CancelButton());
    EXPECT_FALSE(g_messageSettingsPage.IsOpen());
}

TEST_F(OptionsScreenTest, Pictures) {
    COptionsScreen screen(&background);
    Target(screen);
    ClickRow(screen, COptionsScreen::kRowSpeed);
    background.Draw(0);
    screen.Draw(0);
    world.screen.CheckGolden("options_radio_row", 220, 80, 580, 536);
    ClickRow(screen, COptionsScreen::kRowVolume);
    // The background is painted again so that the focus drawn for the first picture doesn't show
    // through in the second.
    background.Draw(0);
    screen.Draw(0);
    world.screen.CheckGolden("options_slider_row", 220, 80, 580, 536);
}

} // namespace
