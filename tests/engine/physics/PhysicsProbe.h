// Helpers for the physics tests: a component that writes down the trigger events its
// object hears, and builders for objects with colliders.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

// Lines "enter Door@3": the hook, the other collider's object and the physics step.
class TriggerProbe : public engine::Behaviour {
  public:
    std::vector<std::string> lines;
    std::vector<engine::Collider*> others;
    // Runs inside the hook, after the line is written.
    std::function<void(const std::string& hook, engine::Collider& other)> onEvent;

    void OnTriggerEnter(engine::Collider& other) override { Note("enter", other); }
    void OnTriggerStay(engine::Collider& other) override { Note("stay", other); }
    void OnTriggerExit(engine::Collider& other) override { Note("exit", other); }

    int Count(const std::string& hook) const {
        int n = 0;
        for (const auto& l : lines)
            n += l.rfind(hook + " ", 0) == 0 ? 1 : 0;
        return n;
    }

  private:
    void Note(const std::string& hook, engine::Collider& other) {
        engine::PhysicsWorld* physics = engine::Physics::Find(world());
        lines.push_back(hook + " " + other.gameObject().name() + "@" +
                        std::to_string(physics ? physics->stepCount() : -1));
        others.push_back(&other);
        if (onEvent) onEvent(hook, other);
    }
};

inline engine::GameObject& Place(engine::World& world, const std::string& name,
                                 const glm::vec3& position, engine::GameObject* parent = nullptr) {
    engine::GameObject& go = world.CreateGameObject(name, parent);
    go.transform().setPosition(position);
    return go;
}

inline engine::BoxCollider& AddBox(engine::GameObject& go, const glm::vec3& size,
                                   bool trigger = false) {
    auto* box = go.AddComponent<engine::BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return *box;
}

inline engine::GameObject& Box(engine::World& world, const std::string& name,
                               const glm::vec3& position, const glm::vec3& size,
                               bool trigger = false) {
    // The collider goes on before it comes alive, so that it starts with its real size.
    engine::GameObject& go = world.CreateGameObject(name);
    go.SetActive(false);
    go.transform().setPosition(position);
    AddBox(go, size, trigger);
    go.SetActive(true);
    return go;
}

}  // namespace physics_test
