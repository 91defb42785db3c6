// The behaviours whose Update the dispatch benchmarks call: trivial bodies that each touch
// a member, so what is measured is the call. Shared so that every comparison runs the very
// same classes.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

namespace bench {

class Walker : public engine::Behaviour {
  public:
    int steps = 0;
    void Update() override { ++steps; }
};

class Blinker : public engine::Behaviour {
  public:
    bool lit = false;
    void Update() override { lit = !lit; }
};

class Ager : public engine::Behaviour {
  public:
    float age = 0.0f;
    void Update() override { age += 0.02f; }
};

inline void RegisterUpdateActors(engine::Registry& registry) {
    registry.Add<Walker>("bench::Walker");
    registry.Add<Blinker>("bench::Blinker");
    registry.Add<Ager>("bench::Ager");
}

// The i-th actor of an interleaved crowd: the call site sees all three classes.
inline engine::Component* AddUpdateActor(engine::GameObject& go, int i) {
    switch (i % 3) {
        case 0:
            return go.AddComponent<Walker>();
        case 1:
            return go.AddComponent<Blinker>();
        default:
            return go.AddComponent<Ager>();
    }
}

}  // namespace bench
