/*
 * Routes a finished message either into the scheduler, to wait for its date or the next pass, or
 * straight into Execute. Flags and date are written while the function still holds the message,
 * since queueing gives it away. A copy for a single player goes through the scheduler's send list
 * instead, and flushing that list comes back here to StampAndExecute.
 */
#include "net/Posting.h"

#include "engine/GameTimer.h"
#include "net/NetEvent.h"
#include "net/Scheduler.h"
#include "net/Session.h"

namespace {

// On the host a request runs here with its send flag as built; on a client
// it is only sent.
void MarkAsRequest(COVEvent& event) {
    if (IsHost()) {
        event.SetLocalFlag(1);
    } else {
        event.SetSendFlag(1);
        event.SetLocalFlag(0);
    }
}

void SetFlags(COVEvent& event, uint8_t send, uint8_t local) {
    event.SetSendFlag(send);
    event.SetLocalFlag(local);
}

int Queue(std::unique_ptr<COVEvent> event, bool immediate) {
    g_scheduler.Post(std::move(event), immediate);
    return EVENT_NOT_HANDLED;
}

} // namespace

// A date whose day count is below 1 never enters the heap: Post puts such a message on the ready
// list.
int PostEventAt(std::unique_ptr<COVEvent> event, const CDate& date) {
    if (!event)
        return EVENT_NOT_HANDLED;
    SetFlags(*event, 0, 1);
    event->SetDueDate(date);
    return Queue(std::move(event), false);
}

int PostEventAtAndSend(std::unique_ptr<COVEvent> event, const CDate& date) {
    if (!event)
        return EVENT_NOT_HANDLED;
    SetFlags(*event, 1, 1);
    event->SetDueDate(date);
    return Queue(std::move(event), false);
}

int PostRequestAt(std::unique_ptr<COVEvent> event, const CDate& date) {
    if (!event)
        return EVENT_NOT_HANDLED;
    MarkAsRequest(*event);
    event->SetDueDate(date);
    return Queue(std::move(event), false);
}

int PostEventNow(std::unique_ptr<COVEvent> event) {
    if (!event)
        return EVENT_NOT_HANDLED;
    // Immediate posting skips the heap even when the message carries a later due date.
    return Queue(std::move(event), true);
}

int PostAndSendEventNow(std::unique_ptr<COVEvent> event) {
    if (!event)
        return EVENT_NOT_HANDLED;
    SetFlags(*event, 1, 1);
    return Queue(std::move(event), true);
}

int PostRequestNow(std::unique_ptr<COVEvent> event) {
    if (!event)
        return EVENT_NOT_HANDLED;
    MarkAsRequest(*event);
    return Queue(std::move(event), true);
}

int ExecuteEvent(std::unique_ptr<COVEvent> event) {
    if (!event)
        return EVENT_NOT_HANDLED;
    // The parameter owns the message, so it lives until Execute has answered.
    return event->Execute();
}

int ExecuteAndSendEvent(std::unique_ptr<COVEvent> event) {
    if (!event)
        return EVENT_NOT_HANDLED;
    SetFlags(*event, 1, 1);
    return event->Execute();
}

int ExecuteRequest(std::unique_ptr<COVEvent> event) {
    if (!event)
        return EVENT_NOT_HANDLED;
    MarkAsRequest(*event);
    return event->Execute();
}

int SendEventOnly(std::unique_ptr<COVEvent> event) {
    if (!event)
        return EVENT_NOT_HANDLED;
    SetFlags(*event, 1, 0);
    return event->Execute();
}

// The copy is dated when FlushSend runs, not here; with no session active by then it is deleted
// unsent.
void SendEventOnlyTo(const COVEvent& event, uint32_t player) {
    auto copy = std::make_unique<COVNetEvent>(event);
    copy->SetAddressee(player);
    g_scheduler.QueueSend(std::move(copy));
}

int StampAndExecute(COVEvent& event) {
    // Without a game timer the message keeps the date it already had.
    if (g_gameTimer)
        event.SetDueDate(g_gameTimer->GetDate());
    return event.Execute();
}
