// The scene tests' assets folder and the registry of engine, mission and test classes.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/runner/Game.h"
#include "engine/reflect/Registry.h"
#include "tests/engine/scene/Marker.h"
#include "tests/engine/scene/Probe.h"
#include "tests/support/TempAssets.h"

namespace scene_test {

inline const engine::Registry& TestRegistry() {
    static const engine::Registry registry = [] {
        engine::Registry r;
        // The game's one list of classes.
        runner::Game::RegisterClasses(r);
        r.Add<Probe>("test::Probe");
        r.Add<Marker>("test::Marker");
        return r;
    }();
    return registry;
}

using SceneAssets = testing_support::TempAssets;

}  // namespace scene_test
