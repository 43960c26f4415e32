#pragma once
// The scheduler: the single queue through which every game message passes
// between being posted and being carried out.
//
//   timed heap   messages with a due date, released when the game date
//                reaches that date;
//   ready list   messages to run as soon as possible, first in, first out;
//                a ready message runs before any timed one, except a day
//                message, which waits for the timed messages due by today;
//   send list    network copies waiting to go out at the end of the frame;
//   input list   input events of the window, run at the start of the frame.
//
// The scheduler owns every message it holds and deletes it after it has run
// or when it is cleared. Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/ObjectId.h"

class COVEvent;

// A binary min-heap by due date with no second key. Positions are numbered
// from 1 (the root); the children of p are 2p and 2p + 1. Insertion and
// removal follow fixed steps, so messages with equal due dates leave the heap
// in an order given by the heap's shape alone: the same order on every
// machine that posted the same messages in the same order (it is not first
// in, first out).
class CEventHeap {
public:
    CEventHeap() = default;
    CEventHeap(const CEventHeap&) = delete;
    CEventHeap& operator=(const CEventHeap&) = delete;
    virtual ~CEventHeap() { Clear(); }

    // The root's message (the earliest), or null.
    COVEvent* Peek() const { return m_nodes.empty() ? nullptr : m_nodes.front().event; }
    // Whether the root's due date has come on the day of the given day count
    // (CDate::GetDayCount); false when empty. Reads the key kept in the heap,
    // not the message.
    bool IsRootDueBy(int32_t dayCount) const {
        return !m_nodes.empty() && dayCount >= m_nodes.front().dueDays;
    }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_nodes.size()); }
    bool IsEmpty() const { return m_nodes.empty(); }

    void Insert(std::unique_ptr<COVEvent> event);
    // Removes and answers the root's message; null when empty.
    std::unique_ptr<COVEvent> PopTop();
    // Deletes every message.
    void Clear();
    // Calls the function on every message in pre-order: node, left subtree,
    // right subtree.
    void ForEach(const std::function<void(COVEvent*)>& function) const;

protected:
    // Calls the function, in no order the caller may rely on, on every
    // message that was queued with the type and receiver and still has that
    // receiver.
    template <class Function>
    void ForEachQueuedAs(uint32_t type, const ObjectId& receiver, const Function& function) const;

private:
    // The due date is kept beside its message as a key that orders like
    // (year, month, day), and as its day count for the question whether it
    // is due: a queued message's date never changes. So are its type and
    // the number of the receiver it was queued with (a queued message only
    // ever trades its receiver for the null one). The node owns its
    // message: a plain pointer, so that the steps of the heap move nodes as
    // bare copies.
    struct Node {
        int32_t key;
        int32_t dueDays;
        uint32_t type;
        uint32_t receiverNumber;
        COVEvent* event;
    };

    // m_nodes[p - 1] holds position p.
    std::vector<Node> m_nodes;
};

class CScheduler : public CEventHeap {
public:
    CScheduler();
    ~CScheduler() override;

    // With immediate false and a due date whose day count
    // ((year x 12 + month) x 30 + day) is at least 1, the message goes into
    // the heap; otherwise to the tail of the ready list. A null message is
    // ignored.
    void Post(std::unique_ptr<COVEvent> event, bool immediate);

    // The next message to run, taken out of the scheduler: the head of the
    // ready list (but a day message only once no timed message is due);
    // else the heap's earliest message once the game date has reached its
    // due date; else null.
    std::unique_ptr<COVEvent> PopDue();
    // PopDue and ExecuteEvent until nothing is due.
    void RunDue();
    // One PopDue; true when it gave a message, which has then run.
    bool RunOne();

    // The ready list's head, else the heap's root, else null. Removes nothing.
    COVEvent* PeekNext() const;
    // The heap's root (the earliest dated message) or null.
    COVEvent* PeekTimed() const { return Peek(); }

    // Heap and ready list together.
    uint32_t GetCount() const;
    bool IsEmpty() const;
    bool IsHeapEmpty() const { return CEventHeap::IsEmpty(); }
    bool IsReadyEmpty() const { return m_ready.empty(); }

    // Deletes every message of the ready list, the heap and the send list;
    // the input list is kept.
    void Clear();
    // Calls the function on every ready message, head to tail, then on every
    // heap message in pre-order. Send and input lists are not visited.
    void ForEachEvent(const std::function<void(COVEvent*)>& function) const;
    // Every queued message of the type and receiver for which the predicate
    // answers true gets the null receiver, so that it is dropped when it
    // runs; the heap's order is not touched. Answers how many were marked.
    // The predicate only reads: the messages are asked in no fixed order.
    uint32_t RemoveEvents(uint32_t type, const ObjectId& receiver,
                          const std::function<bool(COVEvent*)>& predicate);

    // Appends a network copy to the send list.
    void QueueSend(std::unique_ptr<COVEvent> event);
    // Sends every queued copy (stamped with the current game date) when a
    // session is active, and deletes it in any case.
    void FlushSend();
    uint32_t GetSendCount() const { return static_cast<uint32_t>(m_send.size()); }
    // Each copy queued for sending, oldest first.
    void ForEachSend(const std::function<void(const COVEvent&)>& function) const {
        for (const auto& event : m_send)
            function(*event);
    }

    // Appends an input event to the input list.
    void QueueInput(std::unique_ptr<COVEvent> event);
    // Runs and deletes every input event, head to tail.
    void RunInput();
    uint32_t GetInputCount() const { return static_cast<uint32_t>(m_input.size()); }

private:
    std::deque<std::unique_ptr<COVEvent>> m_ready;
    std::deque<std::unique_ptr<COVEvent>> m_send;
    std::deque<std::unique_ptr<COVEvent>> m_input;
    // "Scheduler mutex": created with the scheduler; nothing waits on it.
    std::mutex& m_mutex;
};

extern CScheduler g_scheduler;
