#include "app/runner/SceneCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/runner/Game.h"
#include "app/runner/LevelChainCheck.h"
#include "app/runner/NavMeshCheck.h"
#include "app/runner/RoadCheck.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorAsset.h"
#include "engine/audio/ClipSynth.h"
#include "engine/net/UrlFetch.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiLooks.h"
#include "quiz/QuestionList.h"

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
    for (const auto& w : NavMeshCheck::Check(scene, file.string()))
        out << "warning: " << w << "\n";
    for (const auto& w : RoadCheck::Check(scene, file.string()))
        out << "warning: " << w << "\n";
    return errors;
}

// A question list is checked by the reader the quiz uses, with its size cap, and each
// record for what makes it a question a player can answer.
int CheckQuestionList(const fs::path& file, std::ostream& out) {
    const std::string text = ReadWhole(file);
    if (text.size() > engine::UrlFetch::kMaxBody) {
        out << engine::AssetSource::TooLarge(file.string(), text.size(), engine::UrlFetch::kMaxBody)
            << "\n";
        return 1;
    }
    const auto result = quiz::QuestionList::Read(text, 4);
    if (!result.ok) {
        out << file.string() << ": " << result.error << "\n";
        return 1;
    }
    for (const auto& w : result.warnings)
        out << "warning: " << file.string() << ": " << w << "\n";
    int errors = 0;
    for (std::size_t i = 0; i < result.questions.size(); ++i) {
        const auto& q = result.questions[i];
        const bool correct = std::any_of(q.answers.begin(), q.answers.end(),
                                         [](const quiz::Answer& a) { return a.isCorrect; });
        if (q.question.empty() || !correct) {
            out << file.string() << ": record " << i + 1
                << ": a question needs a text and at least one correct answer\n";
            ++errors;
        }
    }
    return errors;
}

int CheckFile(const fs::path& file, std::ostream& out) {
    if (file.extension() == ".xml") return CheckQuestionList(file, out);
    // The game refuses files over this size, so the check does too, in the same words.
    std::error_code sizeError;
    const auto size = fs::file_size(file, sizeError);
    if (!sizeError && size > engine::AssetFiles::kMaxFileSize) {
        out << engine::AssetSource::TooLarge(file.string(), size, engine::AssetFiles::kMaxFileSize)
            << "\n";
        return 1;
    }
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
    // The look file likewise.
    if (parsed.value.is_object() &&
        (parsed.value.contains("looks") || parsed.value.contains("icons"))) {
        const engine::UiLooksResult result = engine::UiLooks::Parse(ReadWhole(file), file.string());
        if (result.looks) return 0;
        out << result.error << "\n";
        return 1;
    }
    // Clips of the animation component, one clip object each, read as the game reads them.
    if (file.parent_path().filename() == "clips") {
        std::string error;
        if (engine::AnimationClip::Parse(ReadWhole(file), file.string(), &error)) return 0;
        out << error << "\n";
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
// Why a path that is there cannot be followed: "symlink loop", "dangling link", or the
// system's words.
std::string Unfollowable(const fs::path& path, const std::error_code& ec) {
    std::error_code linkError;
    if (!fs::is_symlink(fs::symlink_status(path, linkError))) return ec.message();
    if (ec == std::errc::too_many_symbolic_link_levels) return "symlink loop";
    std::error_code targetError;
    const fs::path target = fs::read_symlink(path, targetError);
    return "dangling link (to " + (targetError ? std::string("?") : target.string()) + ")";
}

// Folders nest no deeper than this: a mount loop cannot walk forever.
constexpr int kMaxFolderDepth = 64;

// Collects the .json files (and the .xml question lists) under `folder`. Links to files are
// followed, links to folders are not (that is how loops are kept out); whatever cannot be read is
// an error, and the walk goes on with the rest.
void Walk(const fs::path& folder, int depth, std::vector<fs::path>& files, std::ostream& out,
          int& errors) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        out << folder.string() << ": cannot read folder: " << ec.message() << "\n";
        ++errors;
        return;
    }
    std::vector<fs::path> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        entries.push_back(it->path());
    }
    if (ec) {
        out << folder.string() << ": cannot read folder: " << ec.message() << "\n";
        ++errors;
    }
    std::sort(entries.begin(), entries.end());
    for (const fs::path& path : entries) {
        std::error_code statusError;
        const fs::file_status own = fs::symlink_status(path, statusError);
        if (fs::is_directory(own)) {
            if (depth >= kMaxFolderDepth) {
                out << path.string() << ": folders nested more than " << kMaxFolderDepth
                    << " deep\n";
                ++errors;
                continue;
            }
            Walk(path, depth + 1, files, out, errors);
            continue;
        }
        // A link that leads nowhere is said whatever its name: it may stand for a folder.
        const fs::file_status target = fs::is_symlink(own) ? fs::status(path, statusError) : own;
        if (statusError) {
            out << path.string() << ": " << Unfollowable(path, statusError) << "\n";
            ++errors;
            continue;
        }
        if (path.extension() != ".json" && path.extension() != ".xml") continue;
        if (fs::is_regular_file(target)) {
            files.push_back(path);
        } else if (!fs::is_directory(target)) {
            out << path.string() << ": not a regular file\n";
            ++errors;
        }
    }
}

}  // namespace

int SceneCheck::Run(const std::vector<std::string>& paths, std::ostream& out) {
    std::vector<fs::path> files;
    int errors = 0;
    for (const auto& p : paths) {
        std::error_code ec;
        const fs::file_status status = fs::status(p, ec);
        if (fs::is_directory(status)) {
            Walk(p, 0, files, out, errors);
        } else if (fs::is_regular_file(status)) {
            files.emplace_back(p);
        } else if (fs::exists(status)) {
            out << p << ": not a regular file\n";
            ++errors;
        } else if (std::error_code linkError; fs::is_symlink(fs::symlink_status(p, linkError))) {
            out << p << ": " << Unfollowable(p, ec) << "\n";
            ++errors;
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
