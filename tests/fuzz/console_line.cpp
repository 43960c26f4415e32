// Fuzz target: bytes typed into the open console, each one key (13 runs the
// line, 8 deletes, 1 and 2 browse the history), in a small world: the
// player's country and a computer country, a scenario and, by the first
// byte, no session, a host's or a client's. The console keeps its limits
// and the scenario's file stays a game of the scenario folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "country/core/Country.h"
#include "dialogs/console/Console.h"
#include "military/server/Natives.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "tests/fuzz/FuzzSupport.h"
#include "world/GameSwitches.h"
#include "world/Scenario.h"

namespace {

using fuzz::Check;

constexpr uint32_t kPlayer = 5;
constexpr uint32_t kComputer = 6;
constexpr uint32_t kOther = 7;
const std::string kRunningGame = "scenarios\\running.ovg";

struct World {
    World() {
        fuzz::AnswerBoxesWithIgnore();
        g_countryController.fill(0);
        g_countryController[kPlayer] = 1;
        g_countryController[kOther] = 2;
        player = std::make_unique<CCountry>(kPlayer);
        computer = std::make_unique<CCountry>(kComputer);
        other = std::make_unique<CCountry>(kOther);
        g_countries[kPlayer] = player.get();
        g_countries[kComputer] = computer.get();
        g_countries[kOther] = other.get();
        session.m_slotCount = 2;
        session.GetSlot(0).playerId = 1;
        session.GetSlot(0).country = kPlayer;
        session.GetSlot(0).present = 1;
        session.GetSlot(1).playerId = 2;
        session.GetSlot(1).country = kOther;
        session.GetSlot(1).present = 1;
    }
    std::unique_ptr<CCountry> player;
    std::unique_ptr<CCountry> computer;
    std::unique_ptr<CCountry> other;
    CNetSession session;
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

// A game of the scenario folder or of its saved games: "scenarios\<name>.ovg"
// or "scenarios\save games\<name>.ovg", with a name that names no folder.
bool StaysInTheScenarioFolder(const std::string& file) {
    for (const std::string folder : {"scenarios\\save games\\", "scenarios\\"}) {
        if (file.rfind(folder, 0) != 0)
            continue;
        const std::string name = file.substr(folder.size());
        return !name.empty() && name[0] != '.' && name.find("..") == std::string::npos &&
               name.find_first_of("\\/:") == std::string::npos;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    World& world = TheWorld();
    fuzz::InScratchFolder folder;
    // 0: no session; 1: a host's; 2: a client's; 3: a session not active.
    const uint8_t mode = data[0] & 3;
    world.session.m_active = mode == 1 || mode == 2 ? 1 : 0;
    world.session.m_isHost = mode == 1 ? 1 : 0;
    g_netSession = mode == 0 ? nullptr : &world.session;
    g_scenario = std::make_unique<CScenario>();
    g_scenario->fileName = kRunningGame;

    CConsole console;
    g_console = &console;
    CInputEvent toggle(EVT_TOGGLE_CONSOLE, g_broadcastId, 0, 0, 0, 0);
    console.HandleInput(toggle);
    for (size_t i = 1; i < size; ++i) {
        CInputEvent key(EVT_KEYUP, g_broadcastId, data[i], 1, 0, 0);
        key.SetKeyKind(CInputEvent::kTypedCharacter);
        Check(console.HandleInput(key) == EVENT_CONSUMED);
        Check(console.GetInput().size() <= static_cast<size_t>(CConsole::kMaxInput));
        for (const char c : console.GetInput())
            Check(IsConsoleCharacter(static_cast<unsigned char>(c)));
        Check(console.GetLineCount() >= 0 && console.GetLineCount() <= CConsole::kRingSize);
        int32_t typed = 0;
        for (int32_t line = 0; line < console.GetLineCount(); ++line)
            typed += console.GetEntry(line).kind == CConsole::kTypedCommand ? 1 : 0;
        Check(typed == console.GetCommandCount());
        Check(StaysInTheScenarioFolder(g_scenario->fileName));
    }
    // Only a local game takes cheats.
    if (mode == 1 || mode == 2)
        Check(!g_totalControl && !g_noFogOfWar && !g_noTroopLimits && !g_rebelsDefeated &&
              !g_nativesAsleep);

    g_console = nullptr;
    g_scenario.reset();
    g_netSession = nullptr;
    g_scheduler.Clear();
    g_totalControl = g_noFogOfWar = g_noTroopLimits = g_rebelsDefeated = false;
    g_nativesAsleep = false;
    return 0;
}
