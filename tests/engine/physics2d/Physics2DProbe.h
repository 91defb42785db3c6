// Builders for the 2D physics tests: objects with bodies and flat colliders, made whole
// before they come alive so that they start with their real settings.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace physics2d_test {

// These helpers put objects into a test's world and read its log. Flat makes a bare object that is
// active at once, while Wall and Crate hold theirs inactive until position, collider and body are
// in place. No helper runs a frame, so a test can still change settings such as gravityScale or
// bodyType on the result before the first step. Positions are in world space, also under a parent.
inline engine::GameObject& Flat(engine::World& world, const std::string& name, glm::vec3 at,
                                engine::GameObject* parent = nullptr) {
    engine::GameObject& go = world.CreateGameObject(name, parent);
    go.transform().setPosition(at);
    return go;
}

// The size is the full width and height before the object's scale, not half extents. On an active
// object the component exists with its default settings until the lines below have run.
inline engine::BoxCollider2D& AddBox(engine::GameObject& go, glm::vec2 size, bool trigger = false) {
    auto* box = go.AddComponent<engine::BoxCollider2D>();
    box->size = size;
    box->isTrigger = trigger;
    return *box;
}

inline engine::CircleCollider2D& AddCircle(engine::GameObject& go, float radius,
                                           bool trigger = false) {
    auto* circle = go.AddComponent<engine::CircleCollider2D>();
    circle->radius = radius;
    circle->isTrigger = trigger;
    return *circle;
}

// A static box, e.g. a floor.
inline engine::GameObject& Wall(engine::World& world, const std::string& name, glm::vec3 at,
                                glm::vec2 size, bool trigger = false) {
    engine::GameObject& go = world.CreateGameObject(name);
    go.SetActive(false);
    go.transform().setPosition(at);
    AddBox(go, size, trigger);
    go.SetActive(true);
    return go;
}

// A dynamic body, with a 1 m box unless `withBox` is false.
inline engine::Rigidbody2D& Crate(engine::World& world, const std::string& name, glm::vec3 at,
                                  bool withBox = true) {
    engine::GameObject& go = world.CreateGameObject(name);
    go.SetActive(false);
    go.transform().setPosition(at);
    if (withBox) AddBox(go, {1, 1});
    auto* rb = go.AddComponent<engine::Rigidbody2D>();
    go.SetActive(true);
    return *rb;
}

// Matches the level exactly, so errors do not count as warnings.
inline int Count(const engine::Log& log, engine::LogLevel level) {
    int n = 0;
    for (const engine::LogLine& line : log.Lines())
        n += line.level == level ? 1 : 0;
    return n;
}

// Used as the message of a failed expectation, to show what was logged instead of a bare count.
inline std::string Text(const engine::Log& log) {
    std::string text;
    for (const engine::LogLine& line : log.Lines())
        text += engine::Log::Format(line) + "\n";
    return text;
}

}  // namespace physics2d_test
