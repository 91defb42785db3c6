/*
 * Turns scene requests into scenes handed to the world, and logs the errors of builds that fail.
 * Plain loads only queue a name; background loads build on a thread and park the result in their
 * operation. ProcessRequests picks up both, background results first, so a plain request due in
 * the same call is adopted after them. Template instances and object copies skip the queue.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/World.h"

namespace engine {

AsyncOperation::~AsyncOperation() {
    if (worker_.joinable()) worker_.join();
}

SceneManager::SceneManager(World& world) : world_(world), builder_(world, files_) {}

SceneManager::~SceneManager() {
    // The worker threads use builder_ through this, and a caller may still hold an operation after
    // async_ is gone, so builds must end before the members do.
    WaitForBuilds();
}

void SceneManager::WaitForBuilds() {
    for (auto& op : async_)
        if (op->worker_.joinable()) op->worker_.join();
}

void SceneManager::SetAssets(AssetFiles files) {
    // Assigned in place: builder_ holds a reference to files_ and reads the new folder from here
    // on.
    files_ = std::move(files);
    builder_.ForgetTemplates();
    cache_.clear();
}

std::string SceneManager::activeSceneName() const {
    return world_.activeScene().name();
}

void SceneManager::LoadScene(const std::string& name) {
    requests_.push_back(name);
}

void SceneManager::LogErrors(const std::string& what, const std::vector<LoadError>& errors) {
    world_.log().Error(what + ": " + std::to_string(errors.size()) + " error(s)");
    for (const auto& e : errors)
        world_.log().Error(e.Format());
}

void SceneManager::Adopt(std::unique_ptr<Scene> scene) {
    world_.AdoptScene(std::move(scene));
}

bool SceneManager::LoadNow(const std::string& name) {
    auto result = builder_.BuildScene(name);
    if (!result.scene) {
        LogErrors("Scene '" + name + "' couldn't be loaded", result.errors);
        return false;
    }
    Adopt(std::move(result.scene));
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>(name);
    AsyncOperation* raw = op.get();
    // Captures a raw pointer because async_ keeps the operation alive until ProcessRequests has
    // joined the thread.
    op->worker_ = std::thread([this, raw] {
        // 0.9 only once the result is in place: a caller that sees it may allow activation
        // and expect it at the end of that frame.
        auto result = builder_.BuildScene(raw->sceneName_, [raw](float p) {
            // A build at 0.5 shows as 0.45; the final 1.0 is skipped.
            if (p < 1.0f) raw->progress_.store(0.9f * p);
        });
        raw->scene_ = std::move(result.scene);
        raw->errors_ = std::move(result.errors);
        // Set after scene_ and errors_ are written: ProcessRequests touches them only once this
        // reads true.
        raw->built_.store(true);
        raw->progress_.store(0.9f);
    });
    async_.push_back(op);
    return op;
}

void SceneManager::ProcessRequests() {
    if (waitForBuilds_)
        for (auto& op : async_)
            if (!op->built_.load() && op->worker_.joinable()) op->worker_.join();
    // Background loads whose build is over and whose activation is allowed.
    for (std::size_t i = 0; i < async_.size();) {
        auto op = async_[i];
        // A failed build has no scene to hold back, so it is reported even while activation is not
        // allowed.
        if (!op->built_.load() || (!op->allowSceneActivation && op->scene_)) {
            ++i;
            continue;
        }
        // The worker may still be storing 0.9 after built_; joining first keeps that from
        // overwriting the 1.0 below.
        if (op->worker_.joinable()) op->worker_.join();
        async_.erase(async_.begin() + static_cast<long>(i));
        if (op->scene_) {
            Adopt(std::move(op->scene_));
        } else {
            op->failed_ = true;
            LogErrors("Scene '" + op->sceneName_ + "' couldn't be loaded", op->errors_);
        }
        op->progress_.store(1.0f);
        op->done_.store(true);
    }
    // Requests made while these run (by Awake or OnEnable of the new scene) wait for the
    // next frame.
    auto requests = std::move(requests_);
    requests_.clear();
    for (const auto& name : requests)
        LoadNow(name);
}

GameObject* SceneManager::InstantiateTemplate(const std::string& name, GameObject* parent) {
    auto result = builder_.BuildTemplate(name);
    if (!result.object) {
        LogErrors("Template '" + name + "' couldn't be made", result.errors);
        return nullptr;
    }
    return &world_.AddBuilt(std::move(result.object), parent);
}

GameObject* SceneManager::Instantiate(const GameObject& original, GameObject* parent) {
    auto result = builder_.Copy(original);
    if (!result.object) {
        LogErrors("'" + original.Path() + "' couldn't be copied", result.errors);
        return nullptr;
    }
    return &world_.AddBuilt(std::move(result.object), parent);
}

}  // namespace engine
