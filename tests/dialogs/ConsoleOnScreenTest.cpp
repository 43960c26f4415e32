// The console in the demo scenario started with the player's screen: the
// god-mode word changes the banner and the sidebar's shield with it.
#include "dialogs/console/Console.h"
#include "net/Event.h"
#include "tests/dialogs/ScenarioDialogs.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/widgets/InterfaceButton.h"

namespace screentest {
namespace {

class ConsoleOnScreenTest : public MainScreenTest {
protected:
    void TearDown() override {
        MainScreenTest::TearDown();
        test::FreeScenarioDialogs();
    }
    std::string ShieldPicture() const {
        CInterfaceButton* shield = screen->buttons ? screen->buttons->Get(64) : nullptr;
        return shield ? shield->GetImageName() : std::string();
    }
    void Run(const std::string& line) {
        ASSERT_NE(g_console, nullptr);
        g_console->SetInput(line);
        g_console->Execute();
    }
};

TEST_F(ConsoleOnScreenTest, TheGodModeWordRefreshesTheSidebarsShield) {
    // The game's start gives the sidebar the country's shield.
    COVSimpleEvent started(EVT_GAME_STARTED, screen->GetId());
    screen->HandleMessage(started);
    const std::string own = ShieldPicture();
    ASSERT_NE(own.find("ENG"), std::string::npos) << own;
    Run("wetmarko");
    EXPECT_EQ(screen->m_alternativeBanner, 1);
    EXPECT_NE(ShieldPicture().find("BAF"), std::string::npos) << ShieldPicture();
    Run("wetmarko");
    EXPECT_EQ(screen->m_alternativeBanner, 0);
    EXPECT_EQ(ShieldPicture(), own);
}

} // namespace
} // namespace screentest
