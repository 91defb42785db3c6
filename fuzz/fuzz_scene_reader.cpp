// Scene files from designers' hands, through the strict reader into the scene builder with
// every engine and mission class. A build either yields a scene and no errors, or errors
// and nothing; whatever it builds copies and writes out again. Never a crash or a leak.
// A few templates sit in a private assets folder so that "template" keys reach real files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner/Game.h"
#include "engine/core/World.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TempAssets.h"

namespace {

struct Template {
    const char* name;
    const char* text;
};

// Names the seed corpus uses: a plain one, one with references inside and to the scene,
// one inside another, one that uses itself and one with an error.
constexpr Template kTemplates[] = {
    {"box", R"({"name": "Box", "children": [{"name": "Lid"}]})"},
    {"panel", R"({"name": "Panel", "components": [
        {"type": "mission::ObjectiveManager", "fields": {"objectives": [{"ObjectiveName": "a"}]}},
        {"type": "engine::Button", "fields": {"onClick": [
            {"target": "", "function": "getObjectivesCount"},
            {"target": "Knob", "function": "Press"},
            {"target": "/Root", "function": "Press"}]}}],
        "children": [{"name": "Knob", "components": [{"type": "engine::Button"}]}]})"},
    {"house", R"({"name": "House", "children": [{"name": "Door", "template": "panel",
        "overrides": [{"path": "Knob", "active": false}]}, {"name": "Box", "template": "box"}]})"},
    {"loop", R"({"name": "Loop", "children": [{"name": "Again", "template": "loop"}]})"},
    {"broken", R"({"name": "Broken", "components": [{"type": "engine::Button",
        "fields": {"onClick": [{"target": "/Root"}], "interactable": 1}}]})"},
};

struct Fixture {
    testing_support::TempAssets assets;
    Fixture() : world(std::make_unique<engine::World>(runner::Game::Classes())) {
        for (const auto& t : kTemplates)
            assets.Template(t.name, t.text);
        world->scenes().SetAssets(assets.files());
    }
    // The world goes before its assets folder.
    ~Fixture() { world.reset(); }
    std::unique_ptr<engine::World> world;
};

Fixture& Get() {
    static Fixture fixture;
    return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const engine::JsonReader reader;
    Fixture& f = Get();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::JsonReadResult parsed = reader.Parse(text, "scenes/fuzz.json");
    if (!parsed.ok) return 0;

    engine::SceneBuilder& builder = f.world->scenes().builder();
    auto result = builder.BuildSceneFrom("fuzz", parsed.value, "scenes/fuzz.json");
    if (result.scene == nullptr) {
        if (result.errors.empty()) __builtin_trap();
        for (const auto& e : result.errors) {
            if (e.file.empty() || e.message.empty()) __builtin_trap();
            // Error texts go to logs and JSON reports: they must stay valid UTF-8.
            (void)nlohmann::json(e.Format()).dump();
        }
        return 0;
    }
    if (!result.errors.empty()) __builtin_trap();

    // What the file built can be copied, and written out again.
    for (const auto& root : result.scene->roots()) {
        auto copy = builder.Copy(*root);
        if (copy.object == nullptr || !copy.errors.empty()) __builtin_trap();
        engine::SaveContext save(nullptr);
        (void)engine::SceneBuilder::Encode(*copy.object, save).dump();
    }
    return 0;
}
