// A behaviour for lifecycle tests: every hook it receives goes into one shared list as
// "label:Hook" (label: the object's name unless set), and a test can hang an action on
// a hook to make it do something at exactly that moment of the frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/Registry.h"

namespace testing_support {

class HookProbe : public engine::Behaviour {
  public:
    using Action = std::function<void(HookProbe&)>;

    // Shared by every probe of the test binary; a test clears it first.
    static std::vector<std::string>& Events();
    // The events so far, and a clean list for what follows.
    static std::vector<std::string> TakeEvents();
    // The engine's classes and this probe as "test::HookProbe".
    static const engine::Registry& Classes();
    // Appends "label:what".
    void Record(const std::string& what);
    std::string Label() const;

    std::string label;
    Action onStart, onUpdate, onFixedUpdate, onLateUpdate, onDisable, onDestroy, onMouseDown;
    int updates = 0;

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Hook("Start", onStart); }
    void Update() override {
        ++updates;
        Hook("Update", onUpdate);
    }
    void FixedUpdate() override { Hook("FixedUpdate", onFixedUpdate); }
    void LateUpdate() override { Hook("LateUpdate", onLateUpdate); }
    void OnDisable() override { Hook("OnDisable", onDisable); }
    void OnDestroy() override { Hook("OnDestroy", onDestroy); }
    void OnMouseDown() override { Hook("OnMouseDown", onMouseDown); }

    // Operations for messages and delayed calls; each records its name and argument.
    void Ping() { Record("Ping"); }
    void Pong() { Record("Pong"); }
    void TakeInt(int v) { Record("TakeInt " + std::to_string(v)); }
    void TakeFloat(float v) { Record("TakeFloat " + std::to_string(v)); }
    void TakeString(std::string v) { Record("TakeString " + v); }
    // Runs onPoke: a delayed call or message that does something chosen by the test.
    Action onPoke;
    void Poke() { Hook("Poke", onPoke); }

    static void Describe(engine::ClassBuilder<HookProbe>& c);

  private:
    void Hook(const char* what, const Action& action);
};

}  // namespace testing_support
