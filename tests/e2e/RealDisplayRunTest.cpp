// The real program on a real display: an X server of the test's own
// (Xvfb, on a display number it picks free), the SDL video driver for X11
// in a window and SDL's sound output (on its dummy device, so no sound card
// is needed). The menus are walked into the demo scenario as on the null
// display, and the started game's picture must equal the null display's
// golden one: the SDL path draws the same game. Without Xvfb installed
// (scripts/install-deps adds it) the test is skipped. Another client
// destroying the game's window ends the game as a lost display does.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/XWindows.h"

namespace {

// The briefing's button, which starts the clock; the hint popup follows.
constexpr const char* kBriefingButton = "511 402";
constexpr int kShrink = 4;

bool XvfbInstalled() {
    return std::system("command -v Xvfb > /dev/null 2>&1") == 0;
}

// An Xvfb server for the life of the object. Xvfb itself picks a free
// display number and writes it (-displayfd) once it takes connections.
class VirtualXServer {
public:
    VirtualXServer() {
        const std::string dir = m_dir.Path().string();
        const std::string command =
            "cd '" + dir +
            "' && { Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "
            "< /dev/null > /dev/null 3> display.txt 2> xvfb_stderr.txt & echo $! > xvfb_pid.txt; }";
        std::system(command.c_str());
        m_pid = m_dir.ReadFile("xvfb_pid.txt");
        while (!m_pid.empty() && (m_pid.back() == '\n' || m_pid.back() == ' '))
            m_pid.pop_back();
        // The number is written with a line end once the server is ready.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            const std::string text = m_dir.ReadFile("display.txt");
            if (!text.empty() && text.back() == '\n') {
                m_display.assign(1, ':').append(text, 0, text.size() - 1);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~VirtualXServer() {
        if (m_pid.empty() || m_pid.find_first_not_of("0123456789") != std::string::npos)
            return;
        // Ended and waited for (at most five seconds), so that its display
        // number is free again. Whoever reaps it may be slow: a server that
        // is only a zombie has ended.
        const std::string stat = "/proc/" + m_pid + "/stat";
        const std::string command = "kill " + m_pid +
                                    " 2> /dev/null; for i in $(seq 250); do [ -e " + stat +
                                    " ] && [ \"$(cut -d' ' -f3 " + stat +
                                    " 2> /dev/null)\" != Z ] || break; sleep 0.02; done";
        std::system(command.c_str());
    }
    VirtualXServer(const VirtualXServer&) = delete;
    VirtualXServer& operator=(const VirtualXServer&) = delete;

    // ":<n>"; empty when the server did not start.
    const std::string& Display() const { return m_display; }
    std::string Errors() const { return m_dir.ReadFile("xvfb_stderr.txt"); }

private:
    test::TempDir m_dir;
    std::string m_pid;
    std::string m_display;
};

// The program in a window on the server's display. No leak check at the
// end: the libraries SDL loads for X (D-Bus, the GL driver, unloaded before
// the check) keep blocks to the end that cannot be told apart by their
// source, and the check of their large mappings would add half to the run's
// time. The same walks on the null display check the game's own leaks.
void RunInAWindowOf(e2e::ProgramRun& run, const VirtualXServer& server) {
    run.env["ORVANDEL_DISPLAY"] = "x11";
    // A string, not a literal: GCC 12's release build warns falsely of an
    // overlapping copy for the literal's assignment here.
    run.env["ORVANDEL_WINDOW"] = std::string("1");
    run.env["DISPLAY"] = server.Display();
    const char* asan = std::getenv("ASAN_OPTIONS");
    run.env["ASAN_OPTIONS"] =
        std::string(asan && *asan ? asan + std::string(":") : "") + "detect_leaks=0";
}

TEST(ProgramRealDisplay, TheGameRunsInAnXWindowWithSdlSound) {
    if (!XvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps adds it): the run on a "
                        "real X display is skipped";
    VirtualXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start: " << server.Errors();

    e2e::ProgramRun run;
    RunInAWindowOf(run, server);
    run.env["ORVANDEL_AUDIO"] = "sdl";
    run.env["SDL_AUDIODRIVER"] = "dummy";
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t pass = walk.gamePass;
    for (const std::string& line : {std::to_string(pass + 10) + " click " + kBriefingButton,
                                    std::to_string(pass + 20) + " click " + e2e::kHintClose,
                                    std::to_string(pass + 30) + " screenshot started.bmp",
                                    std::to_string(pass + 32) + " close"})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_TRUE(run.Has("scenario started scenarios\\amber_coast.ovg running")) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    // SDL's sound output opened: no fall-back to silence.
    EXPECT_EQ(run.Stderr().find("sound: no sound device"), std::string::npos) << run.Stderr();

    const e2e::Picture started = e2e::ReadPicture(run.PathOf("started.bmp").string());
    ASSERT_EQ(started.width, 800) << run.Stderr();
    ASSERT_EQ(started.height, 600);
    // The null display's golden, read only: that run owns it. The picture
    // is the game's screen, without the cursor the game draws only into the
    // picture it shows (the null display keeps that one, cursor and all):
    // the cursor's place, where the hint's Close was clicked, is left out.
    const e2e::Picture small = e2e::CropAndShrink(started, 0, 0, 800, 600, kShrink);
    const e2e::Picture golden =
        e2e::ReadPicture(std::string(ORV_GOLDEN_DIR) + "/main_screen_started.bmp");
    ASSERT_EQ(small.width, golden.width);
    ASSERT_EQ(small.height, golden.height);
    constexpr int kCursorLeft = 400 / kShrink, kCursorTop = 344 / kShrink;
    constexpr int kCursorRight = 432 / kShrink, kCursorBottom = 380 / kShrink;
    int worst = 0;
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            if (x >= kCursorLeft && x < kCursorRight && y >= kCursorTop && y < kCursorBottom)
                continue;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(small.At(x, y)[c]) - int(golden.At(x, y)[c])));
        }
    EXPECT_LE(worst, 8);
}

// The game's window destroyed under the running game by another client:
// the next request on it fails, and the game ends as on a lost display,
// with its own exit code and its shutdown in order. Xlib's own handler
// would end the program from inside that request, with the world still
// standing, and the exit handlers would free the scenario's pictures after
// the picture cache (a use after free).
TEST(ProgramRealDisplay, AWindowDestroyedUnderTheGameEndsItAsALostDisplay) {
    if (!XvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps adds it): the run on a "
                        "real X display is skipped";
    VirtualXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start: " << server.Errors();

    e2e::ProgramRun run;
    RunInAWindowOf(run, server);
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    // The game runs on until the window goes; the close only ends a run
    // whose window was never destroyed.
    walk.lines.push_back(std::to_string(walk.gamePass + 100000) + " close");

    bool destroyed = false;
    std::thread killer([&run, &server, &destroyed] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (std::chrono::steady_clock::now() < until) {
            if (e2e::ReadAll(run.PathOf("e2e_stderr.txt")).find("scenario started") !=
                std::string::npos) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                destroyed = e2e::DestroyTopLevelWindows(server.Display());
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const int code = run.Run(walk.lines);
    killer.join();
    ASSERT_TRUE(destroyed) << run.Stderr();
    EXPECT_EQ(code, 2) << run.Stderr();
    const int lost = run.IndexOf("display lost: the game's window was destroyed; the game ends");
    EXPECT_GE(lost, 0) << run.Stderr();
    EXPECT_GT(run.IndexOf("shutdown done"), lost) << run.Stderr();
    EXPECT_EQ(run.Stderr().find("AddressSanitizer"), std::string::npos) << run.Stderr();
}

} // namespace
