#include "net/GuestStart.h"

namespace {

// The bytes a held message takes.
size_t HeldSize(const platform::net::Message& message) {
    return message.data.size() + message.name.size();
}

} // namespace

void CGuestStart::StartHere(const Settings& settings, Slots slots) {
    if (Holds())
        return;
    m_state = State::StartedHere;
    m_startSettings = settings;
    m_startSlots = std::move(slots);
}

bool CGuestStart::ChangedSinceStart(const Settings& settings, const Slots& slots) const {
    return GameStartedHere() && (m_startSettings != settings || m_startSlots != slots);
}

bool CGuestStart::FollowHost(const Settings& settings, const Slots& slots) {
    if (m_state != State::StartedHere && m_state != State::HostStartedToWaitingGame)
        return false;
    if (!ChangedSinceStart(settings, slots))
        return false;
    m_state = m_state == State::StartedHere ? State::Undone : State::HostStartedToUndoneGame;
    return true;
}

void CGuestStart::HostStartArrives() {
    switch (m_state) {
    case State::Lobby:
        m_state = State::HostStarted;
        return;
    case State::StartedHere:
        m_state = State::HostStartedToWaitingGame;
        return;
    case State::Undone:
        m_state = State::HostStartedToUndoneGame;
        return;
    case State::HostStarted:
    case State::HostStartedToWaitingGame:
    case State::HostStartedToUndoneGame:
    case State::Playing:
        return;
    }
}

bool CGuestStart::GameRunsHostStart() {
    if (Undone()) {
        m_state = State::HostStartedToUndoneGame;
        return false;
    }
    m_state = State::HostStarted;
    m_startSettings = {};
    m_startSlots.clear();
    return true;
}

bool CGuestStart::BackInLobby() {
    m_startSettings = {};
    m_startSlots.clear();
    m_playerStartedEarly = false;
    if (m_state == State::Undone) {
        m_state = State::Lobby;
        return false;
    }
    if (m_state == State::HostStartedToUndoneGame) {
        m_state = State::HostStarted;
        return true;
    }
    return false;
}

bool CGuestStart::Keep(const platform::net::Message& message) {
    const size_t size = HeldSize(message);
    if (m_held.size() >= kMaxHeldAfterHostStart || size > kMaxHeldBytesAfterHostStart - m_heldBytes)
        return false;
    m_held.push_back(message);
    m_heldBytes += size;
    return true;
}

std::vector<platform::net::Message> CGuestStart::TakeHeld() {
    m_state = State::Playing;
    m_heldBytes = 0;
    std::vector<platform::net::Message> held;
    held.swap(m_held);
    return held;
}
