/*
 * Wires one event to a handler that replies at once to the sending connection, reading no fields
 * and touching no store.
 */
#include "server/areas/heartbeat.h"

namespace vd::server {

namespace {
constexpr EventRow<Heartbeat> kEvents[] = {
    {"ContinueSockets", Access::Anyone, &Heartbeat::OnContinueSockets},
};
}  // namespace

void Heartbeat::Register(Dispatcher& dispatcher) { dispatcher.AddTable(*this, kEvents); }

void Heartbeat::OnContinueSockets(const Call& call) { services_.Emit(call.from, "ContinueSockets", "{}"); }

}  // namespace vd::server
