/*
 * Builds a level with a chain of trigger checkpoints and drives it frame by frame. Build comes
 * first, since it sets the pointers that the other methods use without checking; Add then fills
 * the chain, and Begin starts the level.
 */
#include "tests/support/CheckpointFixture.h"

#include <limits>

#include "engine/core/World.h"
#include "engine/platform/AssetFiles.h"

namespace testing_support {

CheckpointFixture::CheckpointFixture() {
    // The shipped effect, so that tests see the duration level designers get.
    std::string error;
    // If the file cannot be read, the template is not registered and construction goes on.
    auto sparkle = engine::AssetFiles().ReadText("templates/sparkle.json", &error);
    if (sparkle) f.assets.Template("sparkle", *sparkle);
    f.assets.Scene("select_map", R"({"objects": []})");
}

Level& CheckpointFixture::Build(LevelOptions options) {
    L = &f.Build(options);
    engine::World& world = f.world();

    playerBody = L->player->AddComponent<engine::BoxCollider>();
    playerBody->size = {0.6f, 1.8f, 0.6f};
    L->player->transform().setPosition(kAway);
    carBody = L->car->AddComponent<engine::BoxCollider>();
    carBody->size = {1.8f, 1.4f, 4.0f};
    // 10 m to the side of the player, so that the two boxes do not overlap while parked.
    L->car->transform().setPosition(kAway + glm::vec3(10.0f, 0.0f, 0.0f));

    chain = &world.CreateGameObject("Checkpoints", L->root);
    dialogue = &world.CreateGameObject("Dialogue", L->root);
    dialogue->SetActive(false);
    return *L;
}

Checkpoint& CheckpointFixture::Add(
    const std::string& name, glm::vec3 at,
    const std::function<void(mission::CheckPointSystem&)>& configure) {
    engine::World& world = f.world();
    Checkpoint c;
    c.at = at;
    engine::GameObject& go = world.CreateGameObject(name, chain);
    c.object = &go;
    // The new object is already counted as a child, so a count of 1 means it is the first.
    go.SetActive(chain->childCount() == 1);
    go.transform().setPosition(at);
    auto* box = go.AddComponent<engine::BoxCollider>();
    box->size = {2.0f, 2.0f, 2.0f};
    box->isTrigger = true;
    c.marker = &world.CreateGameObject("Marker", &go);
    c.cp = go.AddComponent<mission::CheckPointSystem>();
    // Runs last, so the callback finds the box and marker in place.
    if (configure) configure(*c.cp);
    checkpoints.push_back(c);
    return checkpoints.back();
}

void CheckpointFixture::Begin() {
    f.Begin();
    f.RunFor(2.0);
    L->hud->onShowHUD();
}

double CheckpointFixture::RunUntil(const std::function<bool()>& holds, double limit) {
    const double end = f.Now() + limit;
    // The condition is tested only after a frame, so one that already holds still costs a frame.
    while (f.Now() < end) {
        f.Frames(1);
        if (holds()) return f.Now();
    }
    return std::numeric_limits<double>::infinity();
}

void CheckpointFixture::MoveTo(engine::GameObject& who, glm::vec3 to) {
    who.transform().setPosition(to);
    f.Frames(1);
}

std::vector<std::string> CheckpointFixture::ActiveChain() const {
    std::vector<std::string> names;
    // Looks at each child's own flag, so the result does not depend on whether the level above is
    // active.
    for (const auto& child : chain->children())
        if (child->activeSelf()) names.push_back(child->name());
    return names;
}

}  // namespace testing_support
