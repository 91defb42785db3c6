#include "app/runner/SceneCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/runner/Game.h"
#include "app/runner/LevelChainCheck.h"
#include "engine/anim/AnimatorAsset.h"
#include "engine/audio/ClipSynth.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/SceneManager.h"

namespace runner {

namespace fs = std::filesystem;

namespace {
// Scenes and templates sit one folder below the assets root (scenes/, templates/,
// examples/); a template a file uses is looked up in that root.
fs::path AssetsRootFor(const fs::path& file) {
    fs::path root = file.parent_path().parent_path();
    std::error_code ec;
    if (fs::is_directory(root / "templates", ec) || fs::is_directory(root / "scenes", ec))
        return root;
    return engine::AssetFiles::DefaultRoot();
}

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Warnings are printed and not counted.
int CheckLevels(const engine::Scene& scene, const engine::World& world, const fs::path& file,
                std::ostream& out) {
    int errors = 0;
    for (const auto& f : LevelChainCheck::Check(scene, world.registry(), file.string())) {
        out << (f.error ? "" : "warning: ") << f.message << "\n";
        errors += f.error ? 1 : 0;
    }
    return errors;
}

int CheckFile(const fs::path& file, std::ostream& out) {
    engine::JsonReader reader;
    auto parsed = reader.ReadFile(file);
    if (!parsed.ok) {
        out << parsed.error << "\n";
        return 1;
    }
    // Sound recipes sit among the scenes: checked by the reader the game uses for them.
    if (parsed.value.is_object() &&
        (parsed.value.contains("notes") || parsed.value.contains("voices"))) {
        const std::string text = ReadWhole(file);
        std::vector<std::string> soundErrors;
        engine::ClipSynth::Parse(text, file.string(), soundErrors);
        for (const auto& e : soundErrors)
            out << e << "\n";
        return static_cast<int>(soundErrors.size());
    }
    // Animator controllers likewise.
    if (parsed.value.is_object() && parsed.value.contains("layers")) {
        const std::string text = ReadWhole(file);
        const engine::AnimatorAssetResult result =
            engine::AnimatorAsset::Parse(text, file.string());
        if (result.asset) return 0;
        out << result.error << "\n";
        return 1;
    }
    engine::World world(Game::Classes());
    world.scenes().SetAssets(engine::AssetFiles(AssetsRootFor(file)));
    const auto& doc = parsed.value;
    std::vector<engine::LoadError> errors;
    std::unique_ptr<engine::Scene> scene;
    if (doc.is_object() && doc.contains("objects")) {
        auto built =
            world.scenes().builder().BuildSceneFrom(file.stem().string(), doc, file.string());
        errors = std::move(built.errors);
        scene = std::move(built.scene);
    } else if (doc.is_object() && (doc.contains("name") || doc.contains("template"))) {
        if (file.parent_path().filename() != "templates") {
            out << file.string() << ": a template file belongs in a templates/ folder\n";
            return 1;
        }
        errors = world.scenes().builder().BuildTemplate(file.stem().string(), nullptr, true).errors;
    } else {
        out << file.string() << ": neither a scene (an object with \"objects\") nor a template "
            << "(one object with a \"name\")\n";
        return 1;
    }
    for (const auto& e : errors)
        out << e.Format() << "\n";
    const int levelErrors = scene ? CheckLevels(*scene, world, file, out) : 0;
    return static_cast<int>(errors.size()) + levelErrors;
}
}  // namespace

int SceneCheck::Run(const std::vector<std::string>& paths, std::ostream& out) {
    std::vector<fs::path> files;
    int errors = 0;
    for (const auto& p : paths) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            for (auto& entry : fs::recursive_directory_iterator(p, ec))
                if (entry.is_regular_file() && entry.path().extension() == ".json")
                    files.push_back(entry.path());
        } else if (fs::is_regular_file(p, ec)) {
            files.emplace_back(p);
        } else {
            out << p << ": no such file or folder\n";
            ++errors;
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
        errors += CheckFile(f, out);
    out << files.size() << " file(s) checked, " << errors << " error(s)\n";
    return errors;
}

}  // namespace runner
