#pragma once
// The religious history events: the reformation (101), the reformed
// religion (204), the counter-reformation (102), its end (302) and event
// 401. Each fires once, on the host, when the game server's progress toward
// its flag passes 100; its event then sets the flag on every machine.
#include <string>

// On the host: starts the events that are due, in their order. The main
// game screen calls it every month.
void CheckReligiousEvents();
// The name of the next of the events 101, 204, 102, 302 whose flag (1 to 4)
// is not set; empty when all have happened.
std::string GetNextReligiousEventName();
// The progress toward that event, 1.0 when due; 0 when all have happened.
float GetNextReligiousEventProgress();
