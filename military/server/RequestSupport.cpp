/*
 * Gives the request servers their common checks, which turn a bad request into one log line and a
 * false or null answer, and builds the message to execute from a sound one.
 */
#include "military/server/RequestSupport.h"

#include <string>

#include "country/core/Country.h"
#include "engine/CriticalError.h"
#include "net/EventTypes.h"
#include "net/PayloadRoles.h"
#include "net/PeerLog.h"

void LogRefusedRequest(const COVEvent& request, const char* server, const char* reason) {
    LogPeerLine(std::string(server) + ": " + GetEventTypeName(request) + " (" +
                std::to_string(request.GetType()) + ") refused: " + reason);
}

bool IsSoundRequest(const COVEvent& request, const char* server) {
    const std::optional<PayloadFault> fault = CheckPayloadRoles(request.Payload());
    if (!fault)
        return true;
    // The temporary string lives until the call returns, so the pointer must not be kept beyond
    // it.
    LogRefusedRequest(request, server, DescribePayloadFault(*fault).c_str());
    return false;
}

CCountry* ExistingCountry(const COVEvent& request, const char* server, int64_t number) {
    CCountry* country = CountryOfNumber(number);
    // Number 99, for example, is logged with the reason "no country 99", and the caller gets null.
    if (!country)
        LogRefusedRequest(request, server, ("no country " + std::to_string(number)).c_str());
    return country;
}

std::unique_ptr<COVEvent> CopyRequestAs(const COVEvent& request, uint32_t type,
                                        const ObjectId& receiver) {
    std::unique_ptr<COVEvent> event = CreateEventCopy(request);
    // Without a copy a plain data event stands in, so the result is never null.
    if (!event)
        event = std::make_unique<COVDataEvent>(type, receiver);
    // The type changes only after the copying, so the object keeps the class chosen by the
    // request's type.
    event->Payload().SetTypeId(type);
    event->SetReceiver(receiver);
    event->SetDueDate(CDate());
    return event;
}
