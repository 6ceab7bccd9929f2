// The performers of the asynchronous and networking passes: the passes are
// the io layer's, the events they raise the objects'. Tests put recorders in
// their place.
#include "runner/io/async_requests.h"
#include "runner/io/network.h"
#include "runner/object/event_dispatch.h"
#include "runner/object/events.h"
#include "runner/object/instance.h"

namespace {
constexpr int32_t kNetworkingEvent = 68;
}  // namespace

void (*Async_EventPerformer)(int32_t number) = Async_PerformEvent;
void (*Network_EventPerformer)() = Network_PerformEvent;

void Async_PerformEvent(int32_t number)
{
    const bool performed = (number >= 60 && number <= 64) || number == 67 || (number >= 69 && number <= 75);
    if (!performed) return;
    Event_ForEventInstances(kEventOther, number, EventStamp++, [number](CInstance* i) {
        PerformEvent(i, i, i->object_index, kEventOther, number);
    });
}

void Network_PerformEvent()
{
    Event_ForEventInstances(kEventOther, kNetworkingEvent, EventStamp++, [](CInstance* i) {
        PerformEvent(i, i, i->object_index, kEventOther, kNetworkingEvent);
    });
}
