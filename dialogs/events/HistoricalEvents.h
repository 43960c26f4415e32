#pragma once
// The historical monarch events of "db\historical events monarchs.csv",
// loaded at start-up and freed at shutdown: per historical monarch, events
// that come a fixed time after the monarch takes the throne.
//
// Rows after a header line, semicolon-separated:
//   monarch;delay in months (0: five days);event;value;p1;p2;p3;text;name;...
// The parameter cells are read by event number: event 10 takes three
// numbers and a text, event 24 three country tags, event 50 a number and a
// tag, event 57 a number. The name is read for the events that show one.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ObjectId.h"

class CCountry;
class CCsvReader;

// The longest text and name a record keeps (the terminating byte left out).
constexpr size_t kEventTextLength = 63;

struct CEventRecord {
    uint32_t number = 0; // the event number
    uint32_t value = 0;
    uint32_t delay = 0; // months after the monarch's start; 0: five days
    ObjectId monarch;   // {6, monarch number}
    uint32_t p1 = 0;
    uint32_t p2 = 0;
    uint32_t p3 = 0;
    std::string text; // event 10's text, or the last tag read (events 24, 50)
    std::string name;
};

// Every record, in file order.
extern std::vector<CEventRecord> g_monarchEvents;

bool LoadHistoricalMonarchEvents();
// Reads the rows of an open table into g_monarchEvents (emptied first);
// answers the records kept.
uint32_t ReadHistoricalMonarchEvents(CCsvReader& reader);
void FreeHistoricalMonarchEvents();

// Records loaded (0 when none).
extern uint32_t g_historicalEventCount;

// Posts the monarch's events for the country as "_COVEVT_START_EVENT_" at
// their dates: delay 0 five days after the monarch's start, a delay of n
// months n months after it when that lies after today (earlier ones are
// dropped). Only while the historical-events option is on.
void PostMonarchEvents(CCountry& country, uint32_t monarchNumber);
// A saved game has been read: the events due after the saved day of every
// reigning monarch whose events come due at this machine
// (TakesMonarchEventsHere, country/messages/MonarchEventsHere.h) are posted
// again; the messages that held them waited in the queue, which no saved
// game keeps.
void PostReigningMonarchEventsOfSavedGame();
// The names of the monarch's events: "a", "a & b", "a, b & c" ...; the
// "FEOPT_EVENS_NO" text when historical events are off.
std::string ListCountryEventNames(uint32_t monarchNumber);
