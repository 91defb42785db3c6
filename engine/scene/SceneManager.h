// Scene loads by name. A load is a request carried out at the end of the frame; requests
// of one frame are carried out in the order made and the last one is the scene that
// remains. Background loads build off the main thread and activate on it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/platform/AssetFiles.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

class World;

class SceneManager {
  public:
    explicit SceneManager(World& world);
    ~SceneManager();

    // Not while a background load runs. Templates and cached files of the old folder are
    // forgotten.
    void SetAssets(AssetFiles files);
    const AssetFiles& assets() const { return files_; }
    SceneBuilder& builder() { return builder_; }

    // A file read by many components (an animator controller named by every button of a
    // screen) is read and made into its value once, until the assets folder changes.
    template <class T>
    std::shared_ptr<const T> Cached(const std::string& file,
                                    const std::function<T(const AssetFiles&)>& make) {
        std::shared_ptr<const void>& slot = cache_[{typeid(T).name(), file}];
        if (!slot) slot = std::make_shared<const T>(make(files_));
        return std::static_pointer_cast<const T>(slot);
    }
    // On the hand-driven clock the end of a frame waits for background builds to finish,
    // so a run takes the same frames on any machine; the player leaves this off.
    void SetWaitForBuilds(bool on) { waitForBuilds_ = on; }
    // Blocks until every background build has finished (not activated).
    void WaitForBuilds();

    void LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Loads at once, outside the frame: for start-up, tests and tools. False on errors.
    bool LoadNow(const std::string& name);
    std::string activeSceneName() const;

    // Copies of templates and live objects, added to the active scene (or under parent).
    GameObject* InstantiateTemplate(const std::string& name, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);

    // End-of-frame phase.
    void ProcessRequests();
    std::size_t PendingRequests() const { return requests_.size(); }

  private:
    void Adopt(std::unique_ptr<Scene> scene);
    void LogErrors(const std::string& what, const std::vector<LoadError>& errors);

    World& world_;
    AssetFiles files_;
    SceneBuilder builder_;
    std::vector<std::string> requests_;
    std::vector<std::shared_ptr<AsyncOperation>> async_;
    bool waitForBuilds_ = false;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const void>> cache_;
};

}  // namespace engine
