// A private assets folder for one test (scenes/ and templates/ under a fresh temp
// directory, removed afterwards) and the registry of engine, mission and test classes.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineClasses.h"
#include "engine/platform/AssetFiles.h"
#include "engine/reflect/Registry.h"
#include "mission/MissionClasses.h"
#include "tests/engine/scene/Marker.h"
#include "tests/engine/scene/Probe.h"

namespace scene_test {

inline const engine::Registry& TestRegistry() {
    static const engine::Registry registry = [] {
        engine::Registry r;
        engine::RegisterEngineClasses(r);
        mission::RegisterMissionClasses(r);
        r.Add<Probe>("test::Probe");
        r.Add<Marker>("test::Marker");
        return r;
    }();
    return registry;
}

class SceneAssets {
  public:
    SceneAssets() {
        static std::atomic<int> next{0};
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "x";
        for (char& ch : test)
            if (ch == '/') ch = '_';
        root_ =
            std::filesystem::temp_directory_path() / ("homeday_scene_" + std::to_string(getpid()) +
                                                      "_" + std::to_string(next++) + "_" + test);
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "templates");
    }
    ~SceneAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    SceneAssets(const SceneAssets&) = delete;
    SceneAssets& operator=(const SceneAssets&) = delete;

    const std::filesystem::path& root() const { return root_; }
    engine::AssetFiles files() const { return engine::AssetFiles(root_); }

    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void Scene(const std::string& name, const std::string& text) const {
        Write("scenes/" + name + ".json", text);
    }
    void Template(const std::string& name, const std::string& text) const {
        Write("templates/" + name + ".json", text);
    }

  private:
    std::filesystem::path root_;
};

}  // namespace scene_test
