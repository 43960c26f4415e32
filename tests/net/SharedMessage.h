#pragma once
// For tests of net/ and above: runs a piece of a test as the handler of a
// message that every machine carries out (one the host sends and runs), so
// that the host's deeds it makes are held until the message is done
// (net/HostDeeds.h). Needs the id registries (InitIdRegistries).
#include <functional>
#include <memory>
#include <utility>

#include "engine/ObjectId.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/Posting.h"

namespace nettest {

inline void RunInsideSharedMessage(std::function<void()> body) {
    // A receiver of its own, under an id no game draws.
    class Runner : public CIdObject, public CMessageReceiver {
    public:
        explicit Runner(std::function<void()> run)
            : CIdObject(ObjectId(kFirstPlayerIdType, 0x7FFFFF00u)), m_run(std::move(run)) {}
        int HandleMessage(COVEvent&) override {
            m_run();
            return EVENT_CONSUMED;
        }

    private:
        std::function<void()> m_run;
    };
    Runner runner(std::move(body));
    ExecuteAndSendEvent(std::make_unique<COVSimpleEvent>(EVT_GAME_WINNER, runner.GetId()));
}

} // namespace nettest
