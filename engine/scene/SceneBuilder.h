// Builds objects from scene and template files, and copies of live objects. A build
// that finds any error returns nothing and every error it found (file, object path,
// field): nothing half-built is ever handed out. Safe to run off the main thread: it
// creates objects in no live scene, so no lifecycle hook runs until the world adopts them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/AssetFiles.h"
#include "engine/reflect/LoadContext.h"

namespace engine {

class World;

class SceneBuilder {
  public:
    SceneBuilder(World& world, const AssetFiles& files) : world_(world), files_(files) {}

    struct SceneResult {
        std::unique_ptr<Scene> scene;
        std::vector<LoadError> errors;
    };
    struct ObjectResult {
        std::unique_ptr<GameObject> object;
        std::vector<LoadError> errors;
    };
    using Progress = std::function<void(float)>;

    // "scenes/<name>.json". From its second build on, while the file reads the same, a
    // scene is a copy of a kept build, as a fresh build would make it.
    SceneResult BuildScene(const std::string& name, const Progress& progress = {});
    SceneResult BuildSceneFrom(const std::string& name, const nlohmann::json& doc,
                               const std::string& file, const Progress& progress = {});
    // An instance of "templates/<name>.json"; references starting with '/' are resolved
    // against `sceneForAbsolute` (null: the world's active scene).
    // `checkOnly`: a template checked on its own, with no scene for its '/' references,
    // which are then left unset instead of reported.
    ObjectResult BuildTemplate(const std::string& name, const Scene* sceneForAbsolute = nullptr,
                               bool checkOnly = false);
    // A deep copy; references inside the copied subtree point into the copy.
    ObjectResult Copy(const GameObject& original);

    // Templates are read and built once and kept; instances are copies of the built one.
    // This drops them and the kept scenes (the assets folder changed).
    void ForgetTemplates();

    // Parses a file through the strict reader (duplicate keys and deep nesting refused).
    std::optional<nlohmann::json> ReadJson(const std::string& relative,
                                           std::vector<LoadError>& errors);

    // Writes an object the way scene files hold it (used by copies and by tools).
    static nlohmann::json Encode(const GameObject& go, SaveContext& ctx);

    static constexpr int kMaxTemplateDepth = 16;
    // Objects one build may make, templates and their copies included: far above any
    // scene the game ships, low enough that templates fanning out into each other are
    // refused long before they exhaust memory.
    static constexpr std::size_t kMaxObjects = 200'000;

  private:
    struct Build;
    struct Prototype;
    struct ScenePrototype;
    // Originals and their copies, for pointing references into a copy.
    using CloneMap = std::vector<std::pair<const Object*, Object*>>;
    // A copy made object by object and field by field (see FieldCopy.h), or null when
    // something in it must go through the text (asText) or cannot be copied directly.
    std::unique_ptr<GameObject> Clone(const GameObject& original, bool asText);
    std::unique_ptr<GameObject> CloneTree(const GameObject& src, bool asText, bool isRoot,
                                          CloneMap& map, std::vector<Component*>& made);
    // Every root of the scene, with references between them pointed into the copy.
    std::unique_ptr<Scene> CloneScene(const Scene& original);
    static void PointIntoCopy(CloneMap& map, const std::vector<Component*>& made);
    ObjectResult CopyThroughText(const GameObject& original);
    std::optional<std::string> ReadText(const std::string& relative,
                                        std::vector<LoadError>& errors) const;
    static std::optional<nlohmann::json> ParseJson(const std::string& text,
                                                   const std::string& relative,
                                                   std::vector<LoadError>& errors);
    // A copy of the built template, or null when there is none to copy at this depth.
    // With a build, the copy's objects count against its cap; null and the cap reported
    // when they would break it.
    std::unique_ptr<GameObject> FromPrototype(const std::string& templateName, int depth,
                                              int& height, Build* build = nullptr);
    std::unique_ptr<GameObject> BuildObject(const nlohmann::json& j, Build& b, GameObject* parent,
                                            const std::string& parentPath);
    std::unique_ptr<GameObject> Instantiate(const std::string& templateName, Build& b,
                                            const std::string& pathForErrors);
    void ApplyObjectKeys(GameObject& go, const nlohmann::json& j, Build& b, bool isTemplateUse);
    void AddComponents(GameObject& go, const nlohmann::json& list, Build& b);
    void ApplyFields(Component& c, const nlohmann::json& fields, Build& b);
    void ApplyOverrides(GameObject& root, const nlohmann::json& overrides, Build& b);
    static void Resolve(LoadContext& ctx,
                        const std::function<GameObject*(const std::string&)>& find,
                        LoadContext* absoluteSink);

    World& world_;
    const AssetFiles& files_;
    std::mutex cacheMutex_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> templateCache_;
    std::map<std::string, std::shared_ptr<const Prototype>> prototypes_;
    std::map<std::string, std::shared_ptr<const ScenePrototype>> scenePrototypes_;
};

}  // namespace engine
