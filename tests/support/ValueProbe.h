// A behaviour with a field and an operation of every kind a script can write: the runner's
// `expect field`, `call` and `expect result`, and the reflection of operations with
// several arguments, are tested against it.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/Registry.h"
#include "mission/Objectives.h"

namespace testing_support {

enum class Mood : int { Calm = 0, Busy = 1 };

constexpr auto EnumEntries(Mood*) {
    return std::array{std::pair{"Calm", 0}, std::pair{"Busy", 1}};
}

class ValueProbe : public engine::Behaviour {
  public:
    int lives = 3;
    float speed = 1.5f;
    std::string title = "Probe";
    bool ready = false;
    Mood mood = Mood::Calm;
    engine::Ref<engine::GameObject> target;
    glm::vec3 offset{1.0f, 2.0f, 3.0f};
    std::vector<int> counts{1, 2};
    std::vector<mission::Objectives> records;  // no script writes a record

    int Add(int a, int b) { return a + b; }
    std::string Join(std::vector<std::string> parts, std::string separator);
    void Aim(glm::vec3 at, engine::GameObject* who);
    engine::GameObject* Target() const { return target.Get(); }
    void SetMood(Mood m) { mood = m; }
    float Half(float v) const { return v / 2.0f; }
    void Reset() { lives = 0; }

    // The engine's and the game's classes and this probe as "test::ValueProbe".
    static const engine::Registry& Classes();

    static void Describe(engine::ClassBuilder<ValueProbe>& c) {
        c.field("lives", &ValueProbe::lives);
        c.field("speed", &ValueProbe::speed);
        c.field("title", &ValueProbe::title);
        c.field("ready", &ValueProbe::ready);
        c.field("mood", &ValueProbe::mood);
        c.field("target", &ValueProbe::target);
        c.field("offset", &ValueProbe::offset);
        c.field("counts", &ValueProbe::counts);
        c.field("records", &ValueProbe::records);
        c.op("Add", &ValueProbe::Add);
        c.op("Join", &ValueProbe::Join);
        c.op("Aim", &ValueProbe::Aim);
        c.op("Target", &ValueProbe::Target);
        c.op("SetMood", &ValueProbe::SetMood);
        c.op("Half", &ValueProbe::Half);
        c.op("Reset", &ValueProbe::Reset);
    }
};

}  // namespace testing_support
