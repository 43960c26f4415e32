#include "net/Scheduler.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/CriticalError.h"
#include "engine/Date.h"
#include "engine/GameTimer.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "platform/System.h"

CScheduler g_scheduler;

namespace {

// Due dates compare year first (signed 16-bit), then month, then day (signed
// bytes); the key packs them in that order (every date fits 32 bits).
int32_t DueKey(const CDate& due) {
    return static_cast<int32_t>(static_cast<int64_t>(due.year) * 65536 + (due.month + 128) * 256 +
                                (due.day + 128));
}

CDate CurrentGameDate() {
    return g_gameTimer ? g_gameTimer->GetDate() : CDate();
}

} // namespace

// ---------------------------------------------------------------------------
// CEventHeap

void CEventHeap::Insert(std::unique_ptr<COVEvent> event) {
    const CDate due = event->GetDueDate();
    Node node{DueKey(due), due.GetDayCount(), event->GetType(), event->GetReceiver().number,
              nullptr};
    m_nodes.push_back(node);
    node.event = event.release();
    // Back up the path from the new position to the root: a message rises
    // only past a strictly later one, so it never passes an earlier-posted
    // message of the same date on its path. The later ones move down a step
    // each into the place the message leaves.
    size_t position = m_nodes.size();
    for (; position > 1; position /= 2) {
        const Node& parent = m_nodes[position / 2 - 1];
        if (!(node.key < parent.key))
            break;
        m_nodes[position - 1] = parent;
    }
    m_nodes[position - 1] = node;
}

std::unique_ptr<COVEvent> CEventHeap::PopTop() {
    if (m_nodes.empty())
        return nullptr;
    // The last position leaves the tree; its message sinks from the root.
    const Node last = m_nodes.back();
    m_nodes.pop_back();
    if (m_nodes.empty())
        return std::unique_ptr<COVEvent>(last.event);

    std::unique_ptr<COVEvent> top(m_nodes.front().event);
    const size_t count = m_nodes.size();
    size_t position = 1;
    for (;;) {
        const size_t left = 2 * position;
        if (left > count)
            break;
        size_t candidate = left;
        // The right child only when strictly earlier: equal dates take the left.
        if (left + 1 <= count && m_nodes[left].key < m_nodes[left - 1].key)
            candidate = left + 1;
        if (!(m_nodes[candidate - 1].key < last.key))
            break;
        m_nodes[position - 1] = m_nodes[candidate - 1];
        position = candidate;
    }
    m_nodes[position - 1] = last;
    return top;
}

void CEventHeap::Clear() {
    for (const Node& node : m_nodes)
        delete node.event;
    m_nodes.clear();
}

void CEventHeap::ForEach(const std::function<void(COVEvent*)>& function) const {
    // Pre-order without recursion: a stack of positions, right pushed first.
    std::vector<size_t> stack;
    if (!m_nodes.empty())
        stack.push_back(1);
    while (!stack.empty()) {
        const size_t position = stack.back();
        stack.pop_back();
        function(m_nodes[position - 1].event);
        if (2 * position + 1 <= m_nodes.size())
            stack.push_back(2 * position + 1);
        if (2 * position <= m_nodes.size())
            stack.push_back(2 * position);
    }
}

template <class Function>
void CEventHeap::ForEachQueuedAs(uint32_t type, const ObjectId& receiver,
                                 const Function& function) const {
    // The heap's messages are passed over by the type and receiver kept
    // beside them, not read one by one.
    for (const Node& node : m_nodes) {
#ifndef NDEBUG
        // A debug build checks what was kept against the message.
        const ObjectId now = node.event->GetReceiver();
        if (node.type != node.event->GetType() ||
            !(now.number == node.receiverNumber || now.IsNull())) {
            std::fprintf(stderr, "a queued message changed its type or receiver\n");
            std::abort();
        }
#endif
        if (node.type == type && node.receiverNumber == receiver.number &&
            node.event->GetReceiver() == receiver)
            function(node.event);
    }
}

// ---------------------------------------------------------------------------
// CScheduler

CScheduler::CScheduler() : m_mutex(platform::NamedMutex("Scheduler mutex")) {}

CScheduler::~CScheduler() = default;

void CScheduler::Post(std::unique_ptr<COVEvent> event, bool immediate) {
    if (!event)
        return;
    if (!immediate && event->GetDueDate().GetDayCount() >= 1)
        Insert(std::move(event));
    else
        m_ready.push_back(std::move(event));
}

std::unique_ptr<COVEvent> CScheduler::PopDue() {
    const bool timedDue = IsRootDueBy(CurrentGameDate().GetDayCount());
    // The calendar never passes a due timed message: a day message waits at
    // the head of the ready list until the messages due by today have run.
    // The host's clock makes one only then; a client receives the host's day
    // messages among the host's other messages, several days in one batch
    // when its frames run behind, and its own timed messages (a battle's
    // phases) run on the day they are due, before the next day message, as
    // on the host.
    if (!m_ready.empty() && !(timedDue && m_ready.front()->GetType() == EVT_TIMER_DATE)) {
        std::unique_ptr<COVEvent> event = std::move(m_ready.front());
        m_ready.pop_front();
        return event;
    }
    if (!timedDue)
        return nullptr;
    return PopTop();
}

void CScheduler::RunDue() {
    while (std::unique_ptr<COVEvent> event = PopDue())
        ExecuteEvent(std::move(event));
}

bool CScheduler::RunOne() {
    std::unique_ptr<COVEvent> event = PopDue();
    if (!event)
        return false;
    ExecuteEvent(std::move(event));
    return true;
}

COVEvent* CScheduler::PeekNext() const {
    if (!m_ready.empty())
        return m_ready.front().get();
    return Peek();
}

uint32_t CScheduler::GetCount() const {
    return CEventHeap::GetCount() + static_cast<uint32_t>(m_ready.size());
}

bool CScheduler::IsEmpty() const {
    return CEventHeap::IsEmpty() && m_ready.empty();
}

void CScheduler::Clear() {
    m_ready.clear();
    m_send.clear();
    CEventHeap::Clear();
}

void CScheduler::ForEachEvent(const std::function<void(COVEvent*)>& function) const {
    for (const auto& event : m_ready)
        function(event.get());
    ForEach(function);
}

uint32_t CScheduler::RemoveEvents(uint32_t type, const ObjectId& receiver,
                                  const std::function<bool(COVEvent*)>& predicate) {
    uint32_t removed = 0;
    const auto mark = [&](COVEvent* event) {
        if (!predicate(event))
            return;
        event->SetReceiver(g_nullId);
        ++removed;
        const CDate due = event->GetDueDate();
        DebugPrint("Scheduler: Event removed! (%s, Receiver %d.%d, Timestamp %d-%d-%d\n",
                   GetEventTypeName(*event).c_str(), receiver.type,
                   static_cast<int>(receiver.number), due.year, due.month, due.day);
    };
    for (const auto& event : m_ready)
        if (event->GetType() == type && event->GetReceiver() == receiver)
            mark(event.get());
    ForEachQueuedAs(type, receiver, mark);
    return removed;
}

void CScheduler::QueueSend(std::unique_ptr<COVEvent> event) {
    if (event)
        m_send.push_back(std::move(event));
}

void CScheduler::FlushSend() {
    // Copies queued while flushing wait for the next flush.
    auto send = std::move(m_send);
    m_send.clear();
    for (auto& event : send)
        if (IsSessionActive())
            StampAndExecute(*event);
}

void CScheduler::QueueInput(std::unique_ptr<COVEvent> event) {
    if (event)
        m_input.push_back(std::move(event));
}

void CScheduler::RunInput() {
    // Input queued by an input event runs in the same pass, as it did when
    // it was appended to the list being walked.
    for (size_t i = 0; i < m_input.size(); ++i)
        ExecuteEvent(std::move(m_input[i]));
    m_input.clear();
}
