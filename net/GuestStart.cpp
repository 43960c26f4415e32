/*
 * Looks up each event in a constant table of moves and turns it into a new state and an answer for
 * the caller. The predicates read flags of the current state's row, so they change with every
 * move. The kept settings and slots live only as long as the state's row keeps a start, while the
 * held messages are untouched by moves and leave through TakeHeld or Reset.
 */
#include "net/GuestStart.h"

#include <algorithm>
#include <string>

#include "platform/ScriptedInput.h"

namespace {

using namespace guest_start_table;

// Indexing by the enum's value is sound because a static_assert in the header ties row order to
// enum order.
const CGuestStart::StateRow& Of(State state) {
    return kStates[static_cast<size_t>(state)];
}

const CGuestStart::Row* Find(State from, Event event) {
    const auto row = std::find_if(std::begin(kMoves), std::end(kMoves), [&](const auto& move) {
        return move.from == from && move.event == event;
    });
    return row == std::end(kMoves) ? nullptr : row;
}

// The bytes a held message takes.
size_t HeldSize(const platform::net::Message& message) {
    return message.data.size() + message.name.size();
}

} // namespace

std::span<const CGuestStart::Row> CGuestStart::Table() {
    return kMoves;
}

const char* CGuestStart::StateName(State state) {
    return Of(state).name;
}

const char* CGuestStart::EventName(Event event) {
    return kEvents[static_cast<size_t>(event)].name;
}

const char* CGuestStart::AnswerName(Answer answer) {
    return kAnswers[static_cast<size_t>(answer)].name;
}

bool CGuestStart::GameStartedHere() const {
    return Of(m_state).keepsStart;
}

bool CGuestStart::LeavesForLobby() const {
    return Of(m_state).undone;
}

bool CGuestStart::Holds() const {
    return Of(m_state).holds;
}

bool CGuestStart::ReadyDue() const {
    // Asks the table without moving, so a query is neither traced nor refused.
    return Find(m_state, Event::StartupFrame) != nullptr;
}

CGuestStart::Answer CGuestStart::Move(Event event) {
    const Row* row = Find(m_state, event);
    if (!row) {
        platform::Trace(std::string("guest start: ") + EventName(event) + " refused while " +
                        StateName(m_state));
        return Answer::Refused;
    }
    m_state = row->to;
    // A state that keeps no START forgets what one kept.
    if (!Of(m_state).keepsStart) {
        m_startSettings = {};
        m_startSlots.clear();
    }
    return row->answer;
}

CGuestStart::Answer CGuestStart::StartHere(const Settings& settings, Slots slots) {
    const Answer answer = Move(Event::PlayerStarts);
    // Undone refuses this event yet still keeps a start, so both tests are needed: without the
    // first, a refused START would overwrite the kept settings.
    if (answer != Answer::Refused && GameStartedHere()) {
        m_startSettings = settings;
        m_startSlots = std::move(slots);
    }
    return answer;
}

bool CGuestStart::ChangedSinceStart(const Settings& settings, const Slots& slots) const {
    return GameStartedHere() && (m_startSettings != settings || m_startSlots != slots);
}

CGuestStart::Answer CGuestStart::FollowHost(const Settings& settings, const Slots& slots) {
    // Undone still keeps the old settings, so a lasting difference calls HostChanged again, which
    // then answers Nothing: LeaveGame comes once.
    return ChangedSinceStart(settings, slots) ? HostChanged() : Answer::Nothing;
}

bool CGuestStart::Keep(const platform::net::Message& message) {
    const size_t size = HeldSize(message);
    // Subtracting cannot wrap, as m_heldBytes never exceeds the limit; with 100 bytes left, a
    // message of 100 fits and one of 101 is refused.
    if (m_held.size() >= kMaxHeldAfterHostStart || size > kMaxHeldBytesAfterHostStart - m_heldBytes)
        return false;
    m_held.push_back(message);
    m_heldBytes += size;
    return true;
}

std::vector<platform::net::Message> CGuestStart::TakeHeld() {
    m_heldBytes = 0;
    std::vector<platform::net::Message> held;
    held.swap(m_held);
    return held;
}
