/*
 * Keeps the lifecycle events of the probes as text in one shared list, so a test can check their
 * order across objects. A hook is recorded before its action runs, so events caused by the action
 * come after it.
 */
#include "tests/support/HookProbe.h"

#include "engine/EngineClasses.h"
#include "engine/core/GameObject.h"

namespace testing_support {

std::vector<std::string> HookProbe::TakeEvents() {
    std::vector<std::string> out = std::move(Events());
    // A moved-from vector has unspecified contents, so the clear is what guarantees an empty list.
    Events().clear();
    return out;
}

const engine::Registry& HookProbe::Classes() {
    static const engine::Registry registry = [] {
        engine::Registry r;
        engine::RegisterEngineClasses(r);
        r.Add<HookProbe>("test::HookProbe");
        return r;
    }();
    return registry;
}

std::vector<std::string>& HookProbe::Events() {
    static std::vector<std::string> events;
    return events;
}

std::string HookProbe::Label() const {
    return label.empty() ? gameObject().name() : label;
}

void HookProbe::Record(const std::string& what) {
    Events().push_back(Label() + ":" + what);
}

void HookProbe::Hook(const char* what, const Action& action) {
    Record(what);
    // Calling an empty std::function throws, so a hook without an action only records.
    if (action) action(*this);
}

void HookProbe::Describe(engine::ClassBuilder<HookProbe>& c) {
    c.op("Ping", &HookProbe::Ping);
    c.op("Pong", &HookProbe::Pong);
    c.op("TakeInt", &HookProbe::TakeInt);
    c.op("TakeFloat", &HookProbe::TakeFloat);
    c.op("TakeString", &HookProbe::TakeString);
    c.op("Poke", &HookProbe::Poke);
}

}  // namespace testing_support
