/*
 * Keeps the enabled flag and passes everything else on to the world: sequences to its scheduler,
 * delayed calls to its invoke list. The behaviour itself is the key by which both find what to
 * stop or cancel.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    // Set before the world is told, so code it calls already sees the new value.
    enabled_ = on;
    world().OnEnabledChanged(*this, on);
}

SequenceHandle Behaviour::StartSequence(Sequence sequence) {
    // Like the engines designers know: an inactive object cannot start sequences.
    if (!gameObject().activeInHierarchy()) {
        world().log().Error("Sequence couldn't be started because the object '" +
                            gameObject().Path() + "' is inactive!");
        // The sequence is dropped unrun and the caller gets an empty handle.
        return {};
    }
    return world().scheduler().Start(this, std::move(sequence));
}

void Behaviour::StopSequence(SequenceHandle handle) {
    world().scheduler().Stop(handle);
}

void Behaviour::StopAllSequences() {
    world().scheduler().StopAllOf(this);
}

void Behaviour::Invoke(const std::string& operation, float delay) {
    world().invokes().Add(*this, operation, Time::FromFloat(delay), -1.0);
}

// A negative interval becomes 0, so it cannot be taken for the -1 that Invoke passes for a single
// call.
void Behaviour::InvokeRepeating(const std::string& operation, float delay, float interval) {
    world().invokes().Add(*this, operation, Time::FromFloat(delay),
                          interval < 0 ? 0.0 : Time::FromFloat(interval));
}

void Behaviour::CancelInvoke() {
    world().invokes().Cancel(*this);
}

void Behaviour::CancelInvoke(const std::string& operation) {
    world().invokes().Cancel(*this, operation);
}

bool Behaviour::IsInvoking(const std::string& operation) const {
    return gameObject().world().invokes().IsInvoking(*this, operation);
}

}  // namespace engine
