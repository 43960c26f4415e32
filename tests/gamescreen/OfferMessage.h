#pragma once
// Hands the player's main screen an offer message as it arrives from
// another machine: the type, the receiver (the player's country) and the
// payload after the head, given as 32-bit words at their byte offsets.
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/ObjectId.h"
#include "gamescreen/MainScreen.h"
#include "net/Event.h"

namespace screentest {

struct OfferWord {
    size_t offset;
    uint32_t value;
};

// The words of an object id at the offset: its type, then its number.
inline std::vector<OfferWord> IdWords(size_t offset, const ObjectId& id) {
    return {{offset, id.type}, {offset + 4, id.number}};
}

inline std::unique_ptr<COVEvent> MakeOffer(uint32_t type, const ObjectId& receiver,
                                           const std::vector<OfferWord>& words, size_t size = 64) {
    auto event = std::make_unique<COVEvent>(std::make_unique<COVEventData>(size));
    COVEventData& payload = event->Payload();
    payload.SetTypeId(type);
    payload.SetReceiver(receiver);
    for (const OfferWord& word : words)
        if (word.offset + 4 <= size)
            std::memcpy(payload.Bytes() + word.offset, &word.value, 4);
    return event;
}

inline int HandOffer(CMainScreen& screen, uint32_t type, const std::vector<OfferWord>& words,
                     size_t size = 64) {
    auto event = MakeOffer(type, screen.GetId(), words, size);
    return screen.HandleMessage(*event);
}

} // namespace screentest
