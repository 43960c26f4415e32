#include "net/GuestStart.h"

#include <string>

#include "platform/ScriptedInput.h"

namespace {

// The bytes a held message takes.
size_t HeldSize(const platform::net::Message& message) {
    return message.data.size() + message.name.size();
}

} // namespace

const char* CGuestStart::StateName(State state) {
    switch (state) {
    case State::Lobby:
        return "lobby";
    case State::StartedHere:
        return "started here";
    case State::Undone:
        return "undone";
    case State::HostStarted:
        return "host started";
    case State::HostStartedToWaitingGame:
        return "host started to the waiting game";
    case State::HostStartedToUndoneGame:
        return "host started to the undone game";
    case State::BackInLobby:
        return "back in the lobby";
    case State::BackInLobbyHostStarted:
        return "back in the lobby, host started";
    case State::Playing:
        return "playing";
    }
    return "?";
}

const char* CGuestStart::EventName(Event event) {
    switch (event) {
    case Event::PlayerStarts:
        return "the player's START";
    case Event::HostChanged:
        return "a change of the host's";
    case Event::HostStartArrives:
        return "the host's start";
    case Event::GameBegins:
        return "a game's start-up";
    case Event::GameRunsHostStart:
        return "the host's start run by the game";
    case Event::StartupFrame:
        return "a start-up frame";
    case Event::GameLeft:
        return "the game left for the lobby";
    case Event::LobbyOpens:
        return "a lobby opening";
    }
    return "?";
}

void CGuestStart::ForgetStart() {
    m_startSettings = {};
    m_startSlots.clear();
}

CGuestStart::Answer CGuestStart::Move(Event event) {
    using enum State;
    const State from = m_state;
    // Moves to `to` with the answer.
    const auto go = [this](State to, Answer answer) {
        m_state = to;
        return answer;
    };
    switch (event) {
    case Event::PlayerStarts:
        switch (from) {
        case Lobby:
        case StartedHere: // a START again (a new game's start-up follows)
            return go(StartedHere, Answer::Nothing);
        case HostStarted: // the game that starts takes the held start
            return Answer::Nothing;
        default:
            break;
        }
        break;
    case Event::HostChanged:
        switch (from) {
        case StartedHere:
            m_readyDue = false;
            return go(Undone, Answer::Nothing);
        case HostStartedToWaitingGame:
            m_readyDue = false;
            return go(HostStartedToUndoneGame, Answer::Nothing);
        default:
            break;
        }
        break;
    case Event::HostStartArrives:
        switch (from) {
        case Lobby:
            return go(HostStarted, Answer::Nothing);
        case StartedHere:
            return go(HostStartedToWaitingGame, Answer::Nothing);
        case Undone:
            return go(HostStartedToUndoneGame, Answer::Nothing);
        case BackInLobby:
            return go(BackInLobbyHostStarted, Answer::Nothing);
        default:
            // Held already (a start among what is held runs once the game
            // took the first), or a game here took a start: not followed.
            break;
        }
        break;
    case Event::GameBegins:
        switch (from) {
        case Lobby: // a game here without a START's kept settings
        case StartedHere:
        case HostStarted:
        case HostStartedToWaitingGame:
            m_playerStartedEarly = false;
            m_readyDue = true;
            return Answer::Nothing;
        case Undone: // the game of an undone START goes before it reports
        case HostStartedToUndoneGame:
            m_playerStartedEarly = false;
            return Answer::Nothing;
        default:
            break;
        }
        break;
    case Event::GameRunsHostStart:
        switch (from) {
        case HostStartedToWaitingGame:
        case HostStarted:
            ForgetStart();
            m_readyDue = true;
            return go(HostStarted, Answer::TakeHostStart);
        case HostStartedToUndoneGame:
            return Answer::LeaveHostStart;
        default:
            break;
        }
        break;
    case Event::StartupFrame:
        if (!m_readyDue)
            return Answer::Nothing;
        switch (from) {
        case Lobby:
        case StartedHere:
            m_readyDue = false;
            return Answer::ReportReady;
        case HostStartedToWaitingGame:
            return Answer::Wait;
        case HostStarted:
            m_readyDue = false;
            return go(Playing, m_playerStartedEarly ? Answer::ReleaseAndReportReadyAndStart
                                                    : Answer::ReleaseAndReportReady);
        default:
            break;
        }
        break;
    case Event::GameLeft:
        switch (from) {
        case Undone:
        case HostStartedToUndoneGame:
            ForgetStart();
            m_playerStartedEarly = false;
            m_readyDue = false;
            return go(from == Undone ? BackInLobby : BackInLobbyHostStarted, Answer::Nothing);
        default:
            break;
        }
        break;
    case Event::LobbyOpens:
        switch (from) {
        case Lobby:
        case HostStarted:
            return Answer::Nothing;
        case BackInLobby:
            return go(Lobby, Answer::TakeSettingsAgain);
        case BackInLobbyHostStarted:
            return go(HostStarted, Answer::TakeSettingsAgainAndHostStart);
        default:
            break;
        }
        break;
    }
    platform::Trace(std::string("guest start: ") + EventName(event) + " refused while " +
                    StateName(from));
    return Answer::Refused;
}

CGuestStart::Answer CGuestStart::StartHere(const Settings& settings, Slots slots) {
    const State from = m_state;
    const Answer answer = Move(Event::PlayerStarts);
    if (answer == Answer::Refused || from == State::HostStarted)
        return answer;
    m_startSettings = settings;
    m_startSlots = std::move(slots);
    return answer;
}

bool CGuestStart::ChangedSinceStart(const Settings& settings, const Slots& slots) const {
    return GameStartedHere() && (m_startSettings != settings || m_startSlots != slots);
}

bool CGuestStart::FollowHost(const Settings& settings, const Slots& slots) {
    if (m_state != State::StartedHere && m_state != State::HostStartedToWaitingGame)
        return false;
    if (!ChangedSinceStart(settings, slots))
        return false;
    return Move(Event::HostChanged) != Answer::Refused;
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
    m_heldBytes = 0;
    std::vector<platform::net::Message> held;
    held.swap(m_held);
    return held;
}
