#pragma once
// The host's deeds inside a message that every machine carries out.
//
// A message that every machine carries out is one sent from here and run
// here (the host's day message, its deeds, a request it passes on), one
// received from another machine, or one of the clock's day, month, year
// and tick messages; a request to the host's servers (receiver type 2) is
// not one: the host decides there, and the handler reads at once what it
// carried out. The other machines receive what the host decides and carries
// out itself (a message with both flags set, COVEvent::Execute, or a
// request to its servers) after that whole message. So, while such a message runs on the host, the
// dispatch sends such a deed at once, in its place among the host's
// messages, and holds a copy of it: the copy runs here as soon as the
// outermost such message is done, the held deeds in the order they were
// made (a deed a held one makes runs after those made before it). Execute
// answers EVENT_NOT_HANDLED for a held deed. A held request runs whole
// after the message, what it carries out at once within it. What a handler decides, its
// rolls and its id draws stay where they were; only the deed's effect comes
// after the message, where every machine carries it out. One loop at the
// outermost message's end runs the held entries one after another (the
// stack stays flat however many there are); an exception out of an entry
// or out of the message that held them drops what is still held and closes
// the hold. The dispatch sees deeds only: a change a handler makes on the
// host itself and announces with SendEventOnly is there at once, so a
// host's decision inside such a message is carried out as a deed.
#include <cstdint>
#include <functional>

class COVEvent;

// True while a message that every machine carries out runs here, up to the
// end of the deeds it held.
bool IsSharedMessageRunning();
// The host's work that decides from what it carries out at once (a combat
// server that makes a combat and fills it): while a message that every
// machine carries out runs on the host, it is held and runs after that
// message, what it carries out at once within it. It sends as it runs, so
// it runs (as a held request does) only once every held deed has run here,
// one held work or request at a time; answers whether it was held
// (otherwise the caller does it now).
bool HoldHostWork(std::function<void()> work);
// The host's deeds held now, not yet carried out here.
uint32_t HeldHostDeedCount();
// The game ends: what is still held is dropped with the world it was made
// for (a deed that ended the game leaves the rest of its message's deeds);
// answers how many entries were dropped. Outside every message nothing is
// held (each outermost message runs or drops what it held): a debug build
// stops when a game ends there with something held.
uint32_t DropHeldHostDeeds();
// Told of a host's deed carried out at once while a message that every
// machine carries out runs here (one the hold could not copy), with the
// type of the outermost such message; a debug build also traces it. Null:
// nobody is told. The tests and the long run name what passes the hold.
extern void (*g_immediateHostDeedWitness)(const COVEvent& deed, uint32_t outerType);
