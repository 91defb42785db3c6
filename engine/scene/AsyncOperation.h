// A scene load running in the background. Progress climbs to 0.9 while the scene is read
// and built off the main thread; it stays there until activation is allowed, then the
// scene is activated on the main thread at the end of a frame and progress becomes 1.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Scene.h"
#include "engine/reflect/LoadContext.h"

namespace engine {

class AsyncOperation {
  public:
    explicit AsyncOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}
    ~AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    float progress() const { return progress_.load(); }
    bool isDone() const { return done_.load(); }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return sceneName_; }
    // True when the build failed; the errors were logged and the scene stays as it was.
    bool failed() const { return failed_; }

  private:
    friend class SceneManager;
    std::string sceneName_;
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> built_{false};
    std::atomic<bool> done_{false};
    bool failed_ = false;
    std::unique_ptr<Scene> scene_;
    std::vector<LoadError> errors_;
    std::thread worker_;
};

}  // namespace engine
