// Outcome popups lie over every other canvas of a shipped level: the start texts, the HUD,
// the on-foot and the car's controls, the dashboard, a speech bubble and the cutscene's
// skip button never draw over them (nor take a press meant for
// them), whatever else is switched on when they show.
#include <gtest/gtest.h>

#include <string>

#include "app/runner/Game.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

namespace {

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool Within(const engine::GameObject* go, const engine::GameObject* ancestor) {
    for (; go; go = go->parent())
        if (go == ancestor) return true;
    return false;
}

void SwitchOn(engine::World& world, const std::string& path) {
    engine::GameObject* go = world.Find(path, true);
    if (!go) return;  // a level without it (no dashboard on foot)
    go->SetActive(true);
    if (auto* canvas = go->GetComponent<engine::Canvas>()) canvas->setEnabled(true);
}

TEST(PopupLayeringTest, OutcomePopupsDrawOverEveryOtherCanvasOfEveryLevel) {
    for (int level = 1; level <= 4; ++level)
        for (const char* popup : {"LevelUpPopup", "LevelFailPopup"}) {
            SCOPED_TRACE("Level" + std::to_string(level) + " " + popup);
            runner::Game::Options options;
            options.memoryStore = true;
            options.handDrivenClock = true;
            runner::Game game(options);
            engine::World& world = game.world();
            game.store().SetInt("openlevel", level);
            game.store().SetInt("key", level);
            ASSERT_TRUE(world.scenes().LoadNow("1"));
            world.RunFrame(0.02);
            const std::string root = "Level" + std::to_string(level);
            const std::string hud = root + "/GameManager/";
            for (const char* piece : {"HUD", "PlayerControls", "VehicleCanvas", "PopCanvas",
                                      "PopCanvas/LevelDescptionT", "PopCanvas/StartOKButton"})
                SwitchOn(world, hud + piece);
            SwitchOn(world, root + "/Dashboard");
            SwitchOn(world, root + "/Dialogues/MumSays");
            SwitchOn(world, hud + "CutSceneSkip");
            SwitchOn(world, hud + "PopCanvas/" + popup);
            world.RunFrame(0.02);

            const engine::GameObject* shown = world.Find(hud + "PopCanvas/" + popup);
            ASSERT_NE(shown, nullptr);
            const auto layout = engine::UiLayout::Compute(world, {1280, 720});
            const auto& nodes = layout.nodes();
            std::size_t first = nodes.size();
            for (std::size_t i = 0; i < nodes.size(); ++i)
                if (nodes[i].object == shown) first = std::min(first, i);
            ASSERT_LT(first, nodes.size()) << "the popup is not laid out";
            const engine::UiRect card = nodes[first].rect;
            for (std::size_t i = first + 1; i < nodes.size(); ++i) {
                const engine::GameObject* go = nodes[i].object;
                if (Within(go, shown) || !Overlap(nodes[i].rect, card)) continue;
                ADD_FAILURE() << go->Path() << " is drawn over the popup";
            }
        }
}

}  // namespace
