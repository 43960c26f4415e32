// The random events table, "db\RandomEvents.csv": a header, then one row per
// event number 1..100, the number and the event's name. The demo world names
// the fifty random events the game draws and leaves the other numbers
// nameless.
#include <string>

#include "tools/DemoWorld.h"

namespace {

// Builds the random events table in memory and writes it below the game directory. The sparse list
// of numbers and names is spread over a dense run of rows, so a number missing from the list still
// gets its row. The writer object at the end ties the function to the table's path.
struct NamedEvent {
    int number;
    const char* name;
};

// Order does not matter here, since rows are placed by number. A number outside 1..100 would be
// dropped silently, and a semicolon in a name would split its cell.
constexpr NamedEvent kEvents[] = {
    {1, "Bountiful harvest"},
    {2, "Failed harvest"},
    {3, "Flood in the lowlands"},
    {7, "Guild quarrel"},
    {8, "Silver vein found"},
    {9, "Pirate scare"},
    {10, "Court intrigue"},
    {11, "Learned visitor"},
    {12, "Bridge collapses"},
    {13, "Peasant petition"},
    {14, "Fair season"},
    {15, "Comet sighted"},
    {16, "Debased coinage"},
    {17, "Merchant fleet returns"},
    {18, "Great fire"},
    {20, "Noble feud"},
    {21, "Monastery endowed"},
    {22, "Bandits on the roads"},
    {24, "Royal wedding feast"},
    {25, "Harsh winter"},
    {26, "Printing press arrives"},
    {27, "Mutiny in the garrison"},
    {28, "Tax revolt"},
    {29, "New trade route"},
    {30, "Outbreak of sickness"},
    {31, "Relic procession"},
    {32, "Shipwright's invention"},
    {33, "Forest fire"},
    {34, "Foreign adventurer"},
    {35, "Smuggling ring"},
    {36, "Border incident"},
    {37, "Generous patron"},
    {38, "Locust swarm"},
    {39, "Heretic preacher"},
    {40, "Good fishing year"},
    {41, "Spy unmasked"},
    {42, "Drought"},
    {43, "Mercenary captain"},
    {44, "Treasury miscount"},
    {45, "Famous duel"},
    {46, "Canal dug"},
    {47, "Wool glut"},
    {48, "Earthquake"},
    {49, "Pilgrims arrive"},
    {50, "Windmill boom"},
    {52, "Royal hunt"},
    {54, "Salt works flooded"},
    {57, "Cartographer's gift"},
    {58, "Horse plague"},
    {59, "Lucky prize at sea"},
};

std::string RandomEventsTable() {
    std::string text = "event;name\r\n";
    for (int number = 1; number <= 100; ++number) {
        // Stays empty when no entry matches: number 4 gives "4;", number 3 gives "3;Flood in the
        // lowlands".
        const char* name = "";
        // The search runs on after a match, so of two entries with the same number the later one
        // wins.
        for (const NamedEvent& event : kEvents)
            if (event.number == number)
                name = event.name;
        text += std::to_string(number) + ";" + name + "\r\n";
    }
    return text;
}

// The result is that of the file write alone; building the text reports no failure.
bool WriteRandomEvents(const std::filesystem::path& game) {
    return demo::WriteFile(game / "db" / "RandomEvents.csv", RandomEventsTable());
}

const demo::DemoWriter kRandomEventsWriter("db/RandomEvents.csv", &WriteRandomEvents);

} // namespace
